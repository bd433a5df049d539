// showPreImageViewController: a picture picked from the photo library shown
// full screen before it is sent, pushed on the image picker's own
// navigation stack. The send key hands the picture, encoded as JPEG at 0.5,
// to the receiver half a second later; the back key drops it. Portrait only.
// Main thread.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform {
class Timer;
}

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace chat {

class showPreImageViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "showPreImageViewController";
  // The wait between the send key and the hand-over.
  static constexpr double kSendDelay = 0.5;
  static constexpr double kJpegQuality = 0.5;

  showPreImageViewController() = default;
  ~showPreImageViewController() override;
  const char* className() const override { return kClassName; }

  // Set by the opener before the push.
  platform::ui::Image imageData;
  // The receiver of the encoded picture (the chat's displayAndUploadPic).
  std::function<void(const platform::Data& jpeg)> delegete;
  std::shared_ptr<platform::ui::ImageView> imageView;

  void viewDidLoad() override;
  void viewDidUnload();
  void backButtonPressed();
  void sendButtonPressed();
  void delaySend();
  unsigned supportedInterfaceOrientations() const override;
  bool shouldAutorotateToInterfaceOrientation(int orientation) const { return orientation == 1; }

  // The height the layout uses: 548 on a 640 × 1136 pixel screen, else 460.
  static double layoutHeight();
  platform::ui::Button* sendButton() const { return sendButton_.get(); }
  platform::ui::Label* bottomBar() const { return bottomBar_.get(); }

 private:
  std::shared_ptr<platform::ui::Button> sendButton_;
  std::shared_ptr<platform::ui::Label> bottomBar_;
  std::shared_ptr<platform::Timer> sendTimer_;
};

}  // namespace chat
