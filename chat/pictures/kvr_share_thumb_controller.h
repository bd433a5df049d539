// KVRShareThumbController: the grid of camera-roll photos in which the user
// ticks up to nine pictures, looks at them large (ELCImagePreViewViewController)
// and sends them. It is the root of the photo picker's navigation; its opener
// (pre_delegete) takes the choice: PictureUtil and the counted mode's opener
// through showSelectedPic, a chat screen through uploadManyPics. The opener
// posts "UploadPicFinished" once it has the pictures, which closes the picker.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chat/pictures/elc_image_preview_view_controller.h"
#include "chat/pictures/wo_al_asset.h"
#include "platform/media/ui/photo_views.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace message {

// Posted (no object) by the grid's opener when the chosen pictures have been
// taken or uploaded.
inline constexpr const char* kUploadPicFinishedNotification = "UploadPicFinished";

// What a grid's opener answers to. Both calls are optional (the defaults do
// nothing).
class KVRShareThumbDelegate {
 public:
  virtual ~KVRShareThumbDelegate() = default;
  // PictureUtil and the counted mode's opener take the choice.
  virtual void showSelectedPic(const WoALAssetList& /*assets*/) {}
  // The chat screens upload the choice as picture messages.
  virtual void uploadManyPics(const WoALAssetList& /*assets*/) {}
  // True for PictureUtil's opener: it takes every choice through
  // showSelectedPic, in counted mode or not.
  virtual bool isPictureUtil() const { return false; }
};

// The opener for a grid opened by the shared chat screen: hands the choice to
// its uploadManyPics.
class ChatScreenPicsOpener : public KVRShareThumbDelegate {
 public:
  void uploadManyPics(const WoALAssetList& assets) override;
};

class KVRShareThumbController : public platform::media::AssetGridController,
                                public ELCImagePreViewViewControllerDelegate {
 public:
  static constexpr int kMaxSelectedCount = 9;
  // The send button's distance from the screen's right edge.
  static constexpr double kSendButtonRightInset = 74;

  KVRShareThumbController();
  ~KVRShareThumbController() override;
  const char* className() const override { return "KVRShareThumbController"; }

  // ---- Configured by the opener before showing ----
  void setPre_delegete(std::weak_ptr<KVRShareThumbDelegate> d) { preDelegete_ = std::move(d); }
  std::shared_ptr<KVRShareThumbDelegate> pre_delegete() const { return preDelegete_.lock(); }
  void setIsForSorbiFly(bool on) { isForSorbiFly_ = on; }
  bool isForSorbiFly() const { return isForSorbiFly_; }
  void setSorbi_num(int limit) { sorbiNum_ = limit; }
  int sorbi_num() const { return sorbiNum_; }
  // Fills the grid with the scanned photos, in album order.
  using platform::media::AssetGridController::setAssets;
  void setAssets(const WoALAssetList& assets);
  const WoALAssetList& assets() const { return woAssets_; }
  // The WoALAsset of a grid item (null for an item not filled from one).
  std::shared_ptr<WoALAsset> woAssetOf(const platform::media::AssetGridItem& item) const;

  // ---- Grid item calls ----
  void didSelectedAsset(platform::media::AssetGridItem& item) override;
  void didSelectedAssetDetail(platform::media::AssetGridItem& item) override;

  // ---- Toolbar actions ----
  void clickOnPreviewbutton();
  // Hands the choice over (the send button).
  void next();
  // Closes the picker.
  void back();
  // On "UploadPicFinished": hides the loading view, pops a preview on top
  // without animation and closes the picker.
  void uploadPicFinished();

  // ---- Photo source of the preview ----
  long numberOfPhotosForELCImagePreViewViewController(ELCImagePreViewViewController& preview) override;
  platform::media::AssetGridItem* imagePreViewViewControllerELCAssetAtIndex(ELCImagePreViewViewController& preview,
                                                                            long index) override;
  bool imagePreViewViewControllerDidSelectAtIndex(ELCImagePreViewViewController& preview, long index) override;

  // ---- State ----
  platform::ui::Button* sendbutton() const { return sendbutton_.get(); }
  platform::ui::Button* previewbutton() const { return previewbutton_.get(); }
  const WoALAssetList& selectedAssetsImages() const { return selectedAssetsImages_; }
  const std::vector<std::shared_ptr<platform::media::AssetGridItem>>& selectedAssetsArray() const {
    return selectedAssetsArray_;
  }
  bool isPreViewAllPhotoes() const { return isPreViewAllPhotoes_; }
  int maxSelectedCount() const { return maxSelectedCount_; }
  ELCImagePreViewViewController* eLCImagePreCtr() const { return eLCImagePreCtr_.get(); }
  ELCImagePreViewViewController* eLCSelectedImagePreCtr() const { return eLCSelectedImagePreCtr_.get(); }

  // The send title for n chosen photos (the plain send text for none).
  std::string sendTitle(int n) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidLayoutSubviews() override;

 private:
  void makeToolbarButtons();
  void refreshButtons(int n);
  void showLimitAlert();
  void syncWoAsset(const platform::media::AssetGridItem& item);
  std::vector<std::shared_ptr<platform::media::AssetGridItem>> chosenItems() const;
  // The grid's navigation (the picker), or null.
  platform::ui::NavigationController* picker() const;

  std::weak_ptr<KVRShareThumbDelegate> preDelegete_;
  WoALAssetList woAssets_;
  std::shared_ptr<platform::ui::Button> sendbutton_;
  std::shared_ptr<platform::ui::Button> previewbutton_;
  WoALAssetList selectedAssetsImages_;
  std::vector<std::shared_ptr<platform::media::AssetGridItem>> selectedAssetsArray_;
  bool isPreViewAllPhotoes_ = false;
  int maxSelectedCount_ = kMaxSelectedCount;
  bool isForSorbiFly_ = false;
  int sorbiNum_ = 0;
  std::shared_ptr<ELCImagePreViewViewController> eLCImagePreCtr_;
  std::shared_ptr<ELCImagePreViewViewController> eLCSelectedImagePreCtr_;
  bool observing_ = false;
};

}  // namespace message
