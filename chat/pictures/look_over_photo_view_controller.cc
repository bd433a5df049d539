/*
 * Shows one image in a zooming photo view, given to the constructor or loaded by name through
 * setOpenArguments. Either must happen before viewDidLoad, which hands image_ to the photo view
 * once. The navigation bar is hidden on appearing and shown on leaving, and a tap pops the screen.
 */
#include "chat/pictures/look_over_photo_view_controller.h"

#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace message {

namespace ui = platform::ui;

LookOverPhotoViewController::LookOverPhotoViewController(ui::Image image) : image_(std::move(image)) {
  setHidesBottomBarWhenPushed(true);
}

LookOverPhotoViewController::~LookOverPhotoViewController() = default;

platform::Status LookOverPhotoViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // Every key is checked before anything is loaded, and image_ is assigned last, so a refused call
  // leaves the earlier picture in place.
  for (const auto& [key, value] : arguments) {
    if (key != "image") return platform::Status::invalidArgument("unknown argument " + key);
  }
  const std::string name = arguments.stringForKey("image");
  // A plain resource name only: no folder part reaches the bundle lookup.
  auto plain = platform::sanitizeOutsideName(name);
  // A name that the sanitizer would change is refused outright, not looked up in its changed form.
  if (!plain.ok() || plain.value() != name) return platform::Status::invalidArgument("image names a bundle picture");
  ui::Image image = foundation::StringUtil::getImageByResName(name);
  if (image.isNull()) return platform::Status::notFound("no picture " + name + " in the bundle");
  image_ = std::move(image);
  return platform::Status::ok();
}

void LookOverPhotoViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::blackColor());
  photoView_ = std::make_shared<platform::media::ZoomingPhotoView>(ui::Rect(ui::Point(), ui::Screen::bounds().size));
  photoView_->setImage(image_);
  photoView_->setPhotoDelegate(sharedAs<platform::media::ZoomingPhotoViewDelegate>());
  view()->addSubview(photoView_);
}

void LookOverPhotoViewController::viewWillAppear(bool animated) {
  // Full screen: the bar returns when the screen goes.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
  foundation::UIAdapterUtil::hideTabBar(*this);
}

void LookOverPhotoViewController::viewWillDisappear(bool animated) {
  // Undoes viewWillAppear; without it the screen below would come back without its bar.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void LookOverPhotoViewController::didTapPhotoView(platform::media::ZoomingPhotoView&) { popToLastController(); }

void LookOverPhotoViewController::popToLastController() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void installPictureDisplayScreens() {
  // Each call of the factory makes a new screen with an empty image, which setOpenArguments can
  // then fill.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      LookOverPhotoViewController::kClassName, [] { return std::make_shared<LookOverPhotoViewController>(); });
}

}  // namespace message
