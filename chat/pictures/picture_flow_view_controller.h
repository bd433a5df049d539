// PictureFlowViewController: runs PictureUtil's own flows from the shell's
// `open` and shows what the helper reports, as a web app would:
//   open PictureUtilSheet                    the take-photo / choose sheet
//   open PictureUtilAlbum                    the album scan, then the grid
//   open PictureUtilPreview urls="A B" cur=B  the gallery on web addresses
//     (paths="/p /q" adds addresses on the file server's host; a cur
//     beginning "/" is one too)
// The screen is PictureUtil's delegate while shown; its buttons upload the
// choice and download the last upload.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chat/pictures/picture_util.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Label;
class Button;
}  // namespace platform::ui

namespace message {

class PictureFlowViewController : public platform::ui::ViewController,
                                  public platform::ui::OpenArgumentsReceiver {
 public:
  enum class Flow { Sheet, Album, Preview };
  explicit PictureFlowViewController(Flow flow);
  const char* className() const override { return "PictureFlowViewController"; }

  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // The last report shown (tests and scripted runs read it on screen).
  std::string statusText() const;

 private:
  class Reports;
  void runFlow();

  Flow flow_;
  std::vector<std::string> urls_;
  std::string curUrl_;
  bool ran_ = false;
  std::shared_ptr<Reports> reports_;
  std::shared_ptr<platform::ui::Label> status_;
};

// Registers the three flow screens for `open`; called by the launch.
void installPictureScreens();

}  // namespace message
