// LookOverPhotoViewController: one picture full screen, zoomable, that a tap
// takes back (pops). It shows the navigation bar again when it goes.
#pragma once

#include <memory>

#include "platform/media/ui/photo_views.h"
#include "platform/ui/image.h"
#include "platform/ui/view_controller.h"

namespace message {

class LookOverPhotoViewController : public platform::ui::ViewController,
                                    public platform::media::ZoomingPhotoViewDelegate {
 public:
  explicit LookOverPhotoViewController(platform::ui::Image image);
  ~LookOverPhotoViewController() override;
  const char* className() const override { return "LookOverPhotoViewController"; }

  platform::media::ZoomingPhotoView* photoView() const { return photoView_.get(); }
  // Pops the screen (the photo view's tap).
  void popToLastController();

  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void didTapPhotoView(platform::media::ZoomingPhotoView& view) override;

 private:
  platform::ui::Image image_;
  std::shared_ptr<platform::media::ZoomingPhotoView> photoView_;
};

}  // namespace message
