/*
 * Holds the image from construction until viewDidLoad builds a screen-sized zooming view for it
 * and registers the controller as that view's delegate. A reported tap then goes through
 * popToLastController to the navigation controller.
 */
#include "message/pictures/look_over_photo_view_controller.h"

#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace message {

namespace ui = platform::ui;

LookOverPhotoViewController::LookOverPhotoViewController(ui::Image image) : image_(std::move(image)) {}

LookOverPhotoViewController::~LookOverPhotoViewController() = default;

void LookOverPhotoViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::blackColor());
  photoView_ = std::make_shared<platform::media::ZoomingPhotoView>(ui::Rect(ui::Point(), ui::Screen::bounds().size));
  photoView_->setImage(image_);
  photoView_->setPhotoDelegate(sharedAs<platform::media::ZoomingPhotoViewDelegate>());
  view()->addSubview(photoView_);
}

void LookOverPhotoViewController::viewWillDisappear(bool animated) {
  // With no navigation controller there is no bar to bring back, so nothing happens; `animated` is
  // passed on to match the transition.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void LookOverPhotoViewController::didTapPhotoView(platform::media::ZoomingPhotoView&) { popToLastController(); }

void LookOverPhotoViewController::popToLastController() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

}  // namespace message
