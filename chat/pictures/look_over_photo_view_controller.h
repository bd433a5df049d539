// LookOverPhotoViewController: one picture full screen, zoomable, that a tap
// takes back (pops). It shows the navigation bar again when it goes. No
// screen opens it; the shell's `open LookOverPhotoViewController image=NAME`
// shows a picture of the build's bundle by its resource name.
#pragma once

#include <memory>

#include "platform/media/ui/photo_views.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"

namespace message {

class LookOverPhotoViewController : public platform::ui::ViewController,
                                    public platform::media::ZoomingPhotoViewDelegate,
                                    public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "LookOverPhotoViewController";
  LookOverPhotoViewController() : LookOverPhotoViewController(platform::ui::Image()) {}
  explicit LookOverPhotoViewController(platform::ui::Image image);
  ~LookOverPhotoViewController() override;
  const char* className() const override { return "LookOverPhotoViewController"; }

  platform::media::ZoomingPhotoView* photoView() const { return photoView_.get(); }
  // Pops the screen (the photo view's tap).
  void popToLastController();

  // image=NAME: a picture of the build's bundle (a plain resource name); an
  // unknown name or another key is refused.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didTapPhotoView(platform::media::ZoomingPhotoView& view) override;

 private:
  platform::ui::Image image_;
  std::shared_ptr<platform::media::ZoomingPhotoView> photoView_;
};

// Registers the screen for `open`; called by the launch.
void installPictureDisplayScreens();

}  // namespace message
