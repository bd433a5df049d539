// talkPreImageViewController: one local picture shown full screen in the
// shared gallery before it is used, with a save to the phone's album. The
// opener sets the picture's file and image (or, opened by name, "image" names
// a picture of the bundle); at load the gallery is pushed onto this screen's
// navigation, and its save key stores the picture here. The alert follows
// the album's answer: "存入相册成功" only when the album took the picture,
// "存入相册失败" otherwise. No screen presents it. Portrait only. Main thread.
#pragma once

#include <memory>
#include <string>

#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/status.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace platform::ui {
class AlertView;
class ImageView;
}  // namespace platform::ui

namespace chat {

class talkPreImageViewController : public platform::ui::ViewController,
                                   public platform::ui::OpenArgumentsReceiver,
                                   public message::FGalleryViewControllerDelegate {
 public:
  static constexpr const char* kClassName = "talkPreImageViewController";
  static constexpr const char* kSavedTitle = "存入相册成功";
  static constexpr const char* kSaveFailedTitle = "存入相册失败";

  talkPreImageViewController() = default;
  const char* className() const override { return kClassName; }

  // Set by the opener before the screen shows.
  std::string preImageFullPath;
  platform::ui::Image imageData;
  // Kept for the opener; this screen shows neither nor calls back.
  std::shared_ptr<platform::ui::ImageView> imageView;
  std::weak_ptr<platform::ui::ViewController> delegete;

  // "image": a picture of the build's bundle, by its plain name.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewDidUnload();
  unsigned supportedInterfaceOrientations() const override;

  // Closes the screen (dismissed when presented, else popped with the
  // gallery above it).
  void backButtonPressed();
  // Saves imageData to the album; the alert comes with the album's answer.
  void saveButtonPressed();

  // ---- the gallery's photo source: one local picture ----
  int numberOfPhotosForPhotoGallery(message::FGalleryViewController& gallery) override;
  int photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) override;
  std::string photoGalleryFilePathForPhotoSize(message::FGalleryViewController& gallery, int size,
                                               std::size_t index) override;
  std::string photoGalleryUrlForPhotoSize(message::FGalleryViewController& gallery, int size,
                                          std::size_t index) override;
  // One space: the caption looks empty.
  std::string photoGalleryCaptionForPhotoAtIndex(message::FGalleryViewController& gallery, std::size_t index) const;
  void handleTrashButtonTouch() {}
  void handleEditCaptionButtonTouch() {}

  const std::shared_ptr<message::FGalleryViewController>& localGallery() const { return localGallery_; }
  // The alert of the last save (tests).
  const std::shared_ptr<platform::ui::AlertView>& lastAlert() const { return lastAlert_; }

 private:
  std::shared_ptr<talkPreImageViewController> self();

  std::shared_ptr<message::FGalleryViewController> localGallery_;
  std::shared_ptr<platform::ui::AlertView> lastAlert_;
};

}  // namespace chat
