/*
 * Runs a photo grid in which the toolbar's send and preview buttons follow the number of ticks.
 * Each WoALAsset stands at the index of its grid item, and a tick change that reaches
 * didSelectedAsset is copied to it. That method also enforces the limits, for ticks made in the
 * grid and in a preview alike, since previews toggle the same items. A preview reads its photos
 * back from this controller, which must have set isPreViewAllPhotoes_ first. Sending gathers the
 * ticked WoALAssets for the opener, and the finish notification closes the picker.
 */
#include "chat/pictures/kvr_share_thumb_controller.h"

#include <algorithm>
#include <string>

#include "chat/talk_session_view_controller.h"
#include "foundation/build_switches.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace message {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

constexpr ui::Color kThumbVeskBlue = ui::Color::rgb255(2, 139, 230);
constexpr const char* kGridUntickedImage = "photo_Selection.png";
constexpr const char* kGridTickedImage = "photo_Selection_ok.png";

// Every "%i" of a localised format filled with the same number.
std::string fillEveryThumbCount(std::string format, int n) {
  const std::string value = std::to_string(n);
  // The search resumes behind the inserted digits, so each pass works on text not yet seen and the
  // loop ends. With n = 9, "%i of %i" first becomes "9 of %i", the search goes on from position 1
  // and the result is "9 of 9".
  for (std::size_t at = format.find("%i"); at != std::string::npos; at = format.find("%i", at + value.size())) {
    format.replace(at, 2, value);
  }
  return format;
}

void showThumbLimitAlert(const std::string& title, const std::string& button) {
  auto alert = std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(), button,
                                               std::vector<std::string>{});
  alert->show();
}

}  // namespace

void ChatScreenPicsOpener::uploadManyPics(const WoALAssetList& assets) {
  chat::talkSessionViewController::getTalkSession()->uploadManyPics(assets);
}

KVRShareThumbController::KVRShareThumbController() = default;

KVRShareThumbController::~KVRShareThumbController() {
  // The observer's callback holds a bare this, so the registration must not outlive the
  // controller. viewWillDisappear leaves it in place, which makes this the only removal.
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void KVRShareThumbController::setAssets(const WoALAssetList& assets) {
  woAssets_ = assets;
  std::vector<std::shared_ptr<media::Asset>> photos;
  photos.reserve(assets.size());
  // A null entry still takes up a place, so photos[i] and woAssets_[i] stay a pair; woAssetOf
  // depends on this.
  for (const auto& a : assets) photos.push_back(a ? a->asset : nullptr);
  platform::media::AssetGridController::setAssets(std::move(photos));
  // The ticks wear the preview's choose pictures: the facility's thin text
  // marks vanish on light photos. The marks stay as the ticks' names.
  const ui::Image unticked = foundation::StringUtil::getImageByResName(kGridUntickedImage);
  const ui::Image ticked = foundation::StringUtil::getImageByResName(kGridTickedImage);
  for (const auto& item : items()) {
    ui::Button& tick = item->tickButton();
    tick.setBackgroundImage(unticked, ui::kControlStateNormal);
    tick.setBackgroundImage(ticked, ui::kControlStateSelected);
    tick.setTitleColor(ui::Color::clearColor(), ui::kControlStateNormal);
    tick.setTitleColor(ui::Color::clearColor(), ui::kControlStateSelected);
    // A photo chosen earlier in the same scan shows ticked.
    if (auto wo = woAssetOf(*item)) item->setSelected(wo->isSelected);
  }
}

std::shared_ptr<WoALAsset> KVRShareThumbController::woAssetOf(const media::AssetGridItem& item) const {
  const int index = item.index();
  if (index < 0 || static_cast<std::size_t>(index) >= woAssets_.size()) return nullptr;
  return woAssets_[static_cast<std::size_t>(index)];
}

// Copies the item's present tick to its WoALAsset. Call it after each change of the tick, also
// when a refused one is taken back, or the next setAssets with the same objects would show the old
// state.
void KVRShareThumbController::syncWoAsset(const media::AssetGridItem& item) {
  if (auto wo = woAssetOf(item)) wo->isSelected = item.isSelected();
}

ui::NavigationController* KVRShareThumbController::picker() const { return navigationController(); }

std::vector<std::shared_ptr<media::AssetGridItem>> KVRShareThumbController::chosenItems() const {
  return selectedItems();
}

// ---- Appearance ---------------------------------------------------------------------

void KVRShareThumbController::viewDidLoad() {
  platform::media::AssetGridController::viewDidLoad();
  if (auto* nav = picker()) {
    nav->setToolbarHidden(false, false);
    foundation::UIAdapterUtil::customToolBar(nav->toolbar());
  }
}

void KVRShareThumbController::makeToolbarButtons() {
  auto* nav = picker();
  // Runs at each appearance but builds once. With no navigation yet it leaves sendbutton_ null, so
  // a later viewWillAppear tries again. Both buttons are made in the same pass, so a non-null
  // sendbutton_ tells refreshButtons that previewbutton_ exists too.
  if (!nav || sendbutton_) return;
  // The view may have loaded before the grid was in its navigation.
  nav->setToolbarHidden(false, false);
  ui::Toolbar& bar = nav->toolbar();
  foundation::UIAdapterUtil::customToolBar(bar);
  const bool vesk = foundation::UIAdapterUtil::isVESKApp();
  const ui::Font font = ui::Font::boldSystemFont(vesk ? 16 : 14);

  // In a view 320 wide, x is 320 - 74 = 246; the button is 70 wide and ends at 316, 4 points from
  // the edge.
  sendbutton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect(view()->bounds().width() - kSendButtonRightInset, 8, 70, 30));
  sendbutton_->setTitle(foundation::StringUtil::getLocalizableString("chats_talksession_message_send"));
  sendbutton_->titleLabel().setFont(font);
  sendbutton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { next(); });
  if (vesk) {
    sendbutton_->setTitleColor(kThumbVeskBlue.withAlpha(0.4), ui::kControlStateDisabled);
    sendbutton_->setTitleColor(kThumbVeskBlue, ui::kControlStateNormal);
  } else {
    sendbutton_->setBackgroundImage(foundation::StringUtil::getImageByResName("blue_button.png"));
  }
  bar.setTintColor(ui::Color::blackColor());
  bar.addSubview(sendbutton_);

  previewbutton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10, 8, 54, 30));
  previewbutton_->setTitle(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_preview"));
  previewbutton_->titleLabel().setFont(font);
  previewbutton_->addTarget(this, ui::kControlEventTouchUpInside,
                            [this](ui::Control&, ui::ControlEvent) { clickOnPreviewbutton(); });
  if (vesk) {
    // In the VESK look the selected state means that something is ticked: didSelectedAsset sets
    // it, and the title turns from grey to blue.
    previewbutton_->setTitleColor(kThumbVeskBlue, ui::kControlStateSelected);
    previewbutton_->setTitleColor(ui::Color::grey(0.6), ui::kControlStateNormal);
    // The toolbar's plain light background of the VESK build.
    bar.setBarTintColor(ui::Color::rgb255(243, 243, 243));
  } else {
    previewbutton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_ico.png"));
  }
  bar.addSubview(previewbutton_);
}

void KVRShareThumbController::viewWillAppear(bool animated) {
  platform::media::AssetGridController::viewWillAppear(animated);
  maxSelectedCount_ = kMaxSelectedCount;
  setTitle(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_title"));
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), "", [this] { back(); }, true);
  navigationItem().setRightBarButtonItems({});
  makeToolbarButtons();
  if (previewbutton_) previewbutton_->setHidden(false);
  refreshButtons(selectedCount());
  // The grid appears again after a preview is popped; the flag keeps it to one registration, so
  // uploadPicFinished runs once per post. The registration lasts while a preview covers the grid,
  // because the choice can be sent from there as well.
  if (!observing_) {
    observing_ = true;
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kUploadPicFinishedNotification, platform::Value(),
        [this](const platform::Notification&) { uploadPicFinished(); });
  }
}

void KVRShareThumbController::viewWillDisappear(bool animated) {
  platform::media::AssetGridController::viewWillDisappear(animated);
  if (previewbutton_) previewbutton_->setHidden(true);
  // The toolbar belongs to the navigation and stays in use under a pushed preview. Send is enabled
  // there even with nothing ticked, because next() can then take the photo on show.
  if (sendbutton_) sendbutton_->setEnabled(true);
}

void KVRShareThumbController::viewDidLayoutSubviews() {
  platform::media::AssetGridController::viewDidLayoutSubviews();
  if (sendbutton_) {
    ui::Rect frame = sendbutton_->frame();
    frame.origin.x = ui::Screen::bounds().width() - kSendButtonRightInset;
    sendbutton_->setFrame(frame);
  }
}

std::string KVRShareThumbController::sendTitle(int n) const {
  // The counted mode shows the limit even at zero: with sorbiNum_ 5, n = 0 gives 确定(0/5) and n = 3
  // gives 确定(3/5). Otherwise three ticks give the send text followed by (3).
  if (isForSorbiFly_) return "确定(" + std::to_string(n) + "/" + std::to_string(sorbiNum_) + ")";
  const std::string send = foundation::StringUtil::getLocalizableString("chats_talksession_message_send");
  return n > 0 ? send + "(" + std::to_string(n) + ")" : send;
}

void KVRShareThumbController::refreshButtons(int n) {
  if (!sendbutton_) return;
  sendbutton_->setTitle(sendTitle(n));
  if (isForSorbiFly_) sendbutton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  sendbutton_->setEnabled(n > 0);
  previewbutton_->setEnabled(n > 0);
}

// ---- Selection ----------------------------------------------------------------------

void KVRShareThumbController::didSelectedAsset(media::AssetGridItem& item) {
  // The item already carries its new tick here, so selectedCount() includes it. A tick beyond a
  // limit is therefore undone after the fact, not prevented.
  syncWoAsset(item);
  const int n = selectedCount();
  if (foundation::UIAdapterUtil::isVESKApp() && previewbutton_) previewbutton_->setSelected(n > 0);
  // With sorbiNum_ 3, a fourth tick gives n = 4, is taken back and copied again as unticked. The
  // return skips refreshButtons because the title still holds the 3 that applies. A limit above
  // nine does not raise the maximum: the tenth tick passes this test but falls through to the
  // general refusal below.
  if (isForSorbiFly_ && n > sorbiNum_) {
    item.setSelected(false);
    syncWoAsset(item);
    showThumbLimitAlert(fillEveryThumbCount("你最多只能选择%i张照片", sorbiNum_), "我知道了");
    return;
  }
  if (n > 0 && n <= kMaxSelectedCount) {
    refreshButtons(n);
    return;
  }
  if (n == 0) {
    auto* nav = picker();
    // With the grid on top no preview is on show, so both are forgotten and send is disabled.
    // Under an open preview they must stay: unticking the last photo there leaves send enabled for
    // the photo on show.
    if (!nav || nav->topViewController() == this) {
      eLCImagePreCtr_ = nullptr;
      eLCSelectedImagePreCtr_ = nullptr;
    }
    if (!sendbutton_) return;
    sendbutton_->setTitle(sendTitle(0));
    if (isForSorbiFly_) sendbutton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
    previewbutton_->setEnabled(false);
    // A preview still open sends the photo it shows.
    sendbutton_->setEnabled(eLCImagePreCtr_ || eLCSelectedImagePreCtr_);
    return;
  }
  // Reached only with n above kMaxSelectedCount: the tenth tick is undone, and the buttons still
  // show nine.
  item.setSelected(false);
  syncWoAsset(item);
  showLimitAlert();
}

void KVRShareThumbController::showLimitAlert() {
  showThumbLimitAlert(
      fillEveryThumbCount(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_maximum"),
                          kMaxSelectedCount),
      foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_maximum_confirm"));
}

// ---- Previews -----------------------------------------------------------------------

void KVRShareThumbController::didSelectedAssetDetail(media::AssetGridItem& item) {
  // Set before the push, since the photo source methods choose their list by this flag. The
  // preview pages through the whole grid and starts at the touched photo, or at the first one if
  // the item is not found.
  isPreViewAllPhotoes_ = true;
  long index = 0;
  const auto& all = items();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].get() == &item) {
      index = static_cast<long>(i);
      break;
    }
  }
  auto preview = std::make_shared<ELCImagePreViewViewController>(index);
  preview->setPhotoSource(sharedAs<ELCImagePreViewViewControllerDelegate>());
  eLCImagePreCtr_ = preview;
  if (auto* nav = picker()) nav->pushViewController(preview, true);
}

void KVRShareThumbController::clickOnPreviewbutton() {
  isPreViewAllPhotoes_ = false;
  // A copy taken now: unticking a photo in the preview does not shorten the list, so the indexes
  // hold still and the photo can be ticked again.
  selectedAssetsArray_ = chosenItems();
  auto preview = std::make_shared<ELCImagePreViewViewController>(0);
  preview->setPhotoSource(sharedAs<ELCImagePreViewViewControllerDelegate>());
  eLCSelectedImagePreCtr_ = preview;
  if (auto* nav = picker()) nav->pushViewController(preview, true);
}

long KVRShareThumbController::numberOfPhotosForELCImagePreViewViewController(ELCImagePreViewViewController&) {
  return static_cast<long>(isPreViewAllPhotoes_ ? items().size() : selectedAssetsArray_.size());
}

media::AssetGridItem* KVRShareThumbController::imagePreViewViewControllerELCAssetAtIndex(
    ELCImagePreViewViewController&, long index) {
  const auto& list = isPreViewAllPhotoes_ ? items() : selectedAssetsArray_;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(index)].get();
}

bool KVRShareThumbController::imagePreViewViewControllerDidSelectAtIndex(ELCImagePreViewViewController& preview,
                                                                         long index) {
  auto* item = imagePreViewViewControllerELCAssetAtIndex(preview, index);
  if (!item) return false;
  // The item is owned by the grid; a toggle runs the grid's rules.
  item->toggleSelection();
  // Read again after the toggle instead of assuming true: with nine ticked, a tenth is refused and
  // the preview must hear false.
  return item->isSelected();
}

// ---- Sending ------------------------------------------------------------------------

void KVRShareThumbController::next() {
  auto collect = [this] {
    selectedAssetsImages_.clear();
    for (const auto& item : chosenItems()) {
      if (auto wo = woAssetOf(*item)) selectedAssetsImages_.push_back(wo);
    }
  };
  collect();
  // With nothing ticked, the preview remembered for the current mode is asked to choose the photo
  // it shows, and the list is gathered again. If it is still empty, it is handed over as it is.
  if (selectedAssetsImages_.empty()) {
    auto& remembered = isPreViewAllPhotoes_ ? eLCImagePreCtr_ : eLCSelectedImagePreCtr_;
    if (remembered) {
      remembered->selectCurrentImage();
      collect();
    }
  }
  // The shared_ptr keeps the opener alive until the call returns. If the opener is already gone,
  // nothing is sent and the picker stays open.
  auto opener = pre_delegete();
  if (!opener) return;
  if (opener->isPictureUtil() || isForSorbiFly_) {
    opener->showSelectedPic(selectedAssetsImages_);
    return;
  }
  // The spinner goes up before the upload call, so a finish posted from inside that call finds it
  // and can hide it. Nothing in next() hides it; that is left to uploadPicFinished.
  auto loading = foundation::KVRLoadingView::currentIndicator();
  loading->setCenterMessage(foundation::StringUtil::getLocalizableString("chats_talksession_message_photo_sending"));
  loading->showSpinner();
  loading->show();
  opener->uploadManyPics(selectedAssetsImages_);
}

void KVRShareThumbController::uploadPicFinished() {
  // Hidden before the navigation is looked up, so the spinner goes even when there is no picker
  // left to close.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  auto* nav = picker();
  if (!nav) return;
  if (dynamic_cast<ELCImagePreViewViewController*>(nav->topViewController())) nav->popViewController(false);
  nav->dismissViewController(true);
}

void KVRShareThumbController::back() {
  if (auto* nav = picker()) nav->dismissViewController(true);
}

}  // namespace message
