/*
 * Shows one local picture in a gallery pushed above this screen and saves it to the album on
 * request. Two values must describe the same picture: preImageFullPath, which the gallery reads
 * back through the photo source methods, and imageData, which goes to the album. Either the opener
 * sets both, or setOpenArguments fills them from one bundle picture. They have to be in place
 * before viewDidLoad, which hands the path to the gallery. Back and save presses return here
 * through weak pointers, so a press after the screen is gone does nothing.
 */
#include "chat/talk_pre_image_view_controller.h"

#include "foundation/log_util.h"
#include "foundation/resource_images.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/media/ui/photo_library.h"
#include "platform/files.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"

namespace chat {

namespace ui = platform::ui;

// Null once the last owner has let go, or when no shared_ptr owns the screen, because
// weak_from_this then has nothing to lock.
std::shared_ptr<talkPreImageViewController> talkPreImageViewController::self() {
  return std::dynamic_pointer_cast<talkPreImageViewController>(weak_from_this().lock());
}

// Both members are set after the last check, so a refused name leaves the previous path and image
// as a matching pair.
platform::Status talkPreImageViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "image") return platform::Status::invalidArgument("unknown argument " + key);
  }
  const std::string name = arguments.stringForKey("image");
  // A plain resource name only: no folder part reaches the bundle lookup.
  auto plain = platform::sanitizeOutsideName(name);
  // A name that sanitizing would alter is refused rather than used in its altered form.
  if (!plain.ok() || plain.value() != name) return platform::Status::invalidArgument("image names a bundle picture");
  auto path = foundation::StringUtil::getImagePathByResName(name);
  if (!path) return platform::Status::notFound("no picture " + name + " in the bundle");
  auto image = ui::Image::load(*path);
  if (!image.ok()) return platform::Status::invalidArgument(name + " is no picture");
  preImageFullPath = *path;
  imageData = *image;
  return platform::Status::ok();
}

void talkPreImageViewController::viewDidLoad() {
  auto me = self();
  std::weak_ptr<talkPreImageViewController> weak = me;
  // The gallery holds its source weakly; this screen outlives it on the stack.
  localGallery_ = std::make_shared<message::FGalleryViewController>(
      std::shared_ptr<message::FGalleryViewControllerDelegate>(me, static_cast<message::FGalleryViewControllerDelegate*>(this)));
  localGallery_->imagePath = preImageFullPath;
  localGallery_->saveAction = [weak] {
    if (auto s = weak.lock()) s->saveButtonPressed();
  };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "返回", [weak] {
    if (auto s = weak.lock()) s->backButtonPressed();
  });
  if (auto* nav = navigationController()) {
    nav->navigationBar().setBarTintColor(ui::Color::blackColor());
    nav->pushViewController(localGallery_, true);
  }
}

// After this a save finds a null imageData and ends in the failure alert.
void talkPreImageViewController::viewDidUnload() {
  imageData = {};
  imageView.reset();
  delegete.reset();
}

unsigned talkPreImageViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

void talkPreImageViewController::backButtonPressed() {
  // When presented, the dismissal is the whole job; the stack is searched only for a pushed
  // screen.
  if (presentingViewController()) {
    dismissViewController(true);
    return;
  }
  auto* nav = navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  // The gallery lies above this screen, so popping one level would only uncover this screen. With
  // the stack [A, this, gallery], i is 1 and the pop goes to stack[0], taking both away. As the
  // root (i is 0) there is nothing beneath to return to, and the press is ignored.
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].get() != this) continue;
    if (i == 0) return;
    nav->popToViewController(stack[i - 1].get(), true);
    return;
  }
}

void talkPreImageViewController::saveButtonPressed() {
  if (imageData.isNull()) {
    lastAlert_ = foundation::UserTipsUtil::showAlertWithTitle(kSaveFailedTitle, "");
    return;
  }
  std::weak_ptr<talkPreImageViewController> weak = self();
  // The callback holds the screen weakly: if it closes before the album answers, the alert is
  // still shown and just not kept in lastAlert_.
  platform::media::imageWriteToSavedPhotosAlbum(imageData, [weak](const std::optional<platform::media::MediaError>& error) {
    auto s = weak.lock();
    if (error) foundation::LogUtil::debug("saveButtonPressed: the album refused the picture: " + error->description);
    auto alert = std::make_shared<ui::AlertView>(error ? kSaveFailedTitle : kSavedTitle, "",
                                                 std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                 std::vector<std::string>{});
    alert->show();
    if (s) s->lastAlert_ = alert;
  });
}

int talkPreImageViewController::numberOfPhotosForPhotoGallery(message::FGalleryViewController&) { return 1; }

int talkPreImageViewController::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeLocal;
}

std::string talkPreImageViewController::photoGalleryFilePathForPhotoSize(message::FGalleryViewController&, int,
                                                                         std::size_t) {
  return preImageFullPath;
}

std::string talkPreImageViewController::photoGalleryUrlForPhotoSize(message::FGalleryViewController&, int,
                                                                    std::size_t) {
  return {};
}

std::string talkPreImageViewController::photoGalleryCaptionForPhotoAtIndex(message::FGalleryViewController&,
                                                                           std::size_t) const {
  return " ";
}

}  // namespace chat
