#include "settings/ui/chat_background_view_controller.h"

#include <cmath>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/build_switches.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/chat_background_util.h"
#include "settings/setting_item.h"
#include "settings/ui/settings_table_support.h"

namespace settings {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kBackgroundRowHeight = 45;
constexpr const char* kBackgroundChangedKey = "is_chat_backgroud_change";
constexpr const char* kChatScreenName = "talkSessionViewController";
constexpr const char* kSettingsScreenName = "settingViewController";

// A name handed in by an opener names a file of the background folder only
// in the one form the util makes: a plain component.
bool isPlainBackgroundName(const std::string& name) {
  return name.empty() || (name.find('/') == std::string::npos && name != "." && name != "..");
}

platform::Status writeBackgroundJpeg(const ui::Image& picture, double quality, const std::string& path) {
  auto jpeg = picture.encodeJpeg(quality);
  if (!jpeg) return jpeg.status();
  return platform::atomicWrite(path, jpeg.value());
}

void markBackgroundChanged() {
  foundation::UserDefaults::setStringValueWithKey(kBackgroundChangedKey, platform::Value(true));
}

// The stack's chat screen, if any.
ui::ViewController* chatScreenIn(ui::NavigationController* nav) {
  if (!nav) return nullptr;
  for (const auto& screen : nav->viewControllers()) {
    if (std::string_view(screen->className()) == kChatScreenName) return screen.get();
  }
  return nullptr;
}

void popToChatScreen(ui::NavigationController* nav) {
  if (auto* chat = chatScreenIn(nav)) nav->popToViewController(chat, true);
}

std::string currentChatConvId() { return chat::talkSessionViewController::getTalkSession()->getConvid(); }

platform::Status backgroundNameArgument(const platform::Dictionary& arguments, std::string& name) {
  if (arguments.contains("convId")) {
    name = ChatBackgroundUtil::getCustomBackgroundNameOfConv(arguments.stringForKey("convId"));
  } else if (arguments.contains("one_chat_imagename")) {
    name = arguments.stringForKey("one_chat_imagename");
  }
  if (!isPlainBackgroundName(name)) {
    name.clear();
    return platform::Status::error(platform::Status::Code::InvalidArgument, "a background name is one file name");
  }
  return platform::Status::ok();
}

}  // namespace

std::string chatBackgroundTarget(const std::string& oneChatImageName) {
  if (oneChatImageName.empty()) return ChatBackgroundUtil::getCommonBackgroundPath();
  return foundation::StringUtil::newChatBackgroudPath() + "/" + oneChatImageName;
}

void recordBackgroundSelection(const std::vector<std::shared_ptr<ui::ViewController>>& stack, std::int32_t selection) {
  for (const auto& screen : stack) {
    const std::string_view name = screen->className();
    if (name == kSettingsScreenName) {
      foundation::UserDefaults::setBackgroundSelected(selection);
      return;
    }
    if (name == kChatScreenName) {
      foundation::UserDefaults::setConvBackgroundSelected(currentChatConvId(), selection);
      return;
    }
  }
}

// ---- the background screen ----

platform::Status chatBackgroudViewController::setOpenArguments(const platform::Dictionary& arguments) {
  return backgroundNameArgument(arguments, one_chat_imagename);
}

void chatBackgroudViewController::viewDidLoad() {
  setTitle(getLocalizableString("chatBackground_title"));
  setPopBackButton(*this, "");
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  tableView_ = addGroupedTable(*this, view()->bounds());
}

void chatBackgroudViewController::viewWillAppear(bool) { foundation::UIAdapterUtil::setStatusBar(); }

void chatBackgroudViewController::openBuiltInPictures() {
  auto* nav = navigationController();
  if (!nav) return;
  auto grid = std::make_shared<chooseChatBackGroudViewController>();
  grid->one_chat_imagename = one_chat_imagename;
  nav->pushViewController(grid, true);
}

void chatBackgroudViewController::showAlert(std::string title, std::string message, std::string button) {
  lastAlert_ = std::make_shared<ui::AlertView>(std::move(title), std::move(message),
                                               std::weak_ptr<ui::AlertViewDelegate>(), std::move(button),
                                               std::vector<std::string>{});
  lastAlert_->show();
}

void chatBackgroudViewController::presentPicker(media::PickerSourceType source) {
  auto picker = std::make_shared<media::ImagePickerController>();
  picker->setSourceType(source);
  picker->setPickerDelegate(sharedAs<media::ImagePickerDelegate>());
  foundation::UIAdapterUtil::presentVC(picker);
}

void chatBackgroudViewController::selectExistingPicture() {
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::PhotoLibrary)) {
    showAlert("访问图片库错误", "设备不支持图片库", "确定");
    return;
  }
  presentPicker(media::PickerSourceType::PhotoLibrary);
}

void chatBackgroudViewController::getCameraPicture() {
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
    showAlert(getLocalizableString("chatBackground_warning"), getLocalizableString("chatBackground_warning_message"),
              getLocalizableString("confirm"));
    return;
  }
  presentPicker(media::PickerSourceType::Camera);
}

void chatBackgroudViewController::backToTalkSession() { popToChatScreen(navigationController()); }

void chatBackgroudViewController::willShowViewController(ui::NavigationController&, ui::ViewController&, bool) {
  foundation::UIAdapterUtil::setStatusBar();
}

void chatBackgroudViewController::didFinishPickingMedia(media::ImagePickerController& picker,
                                                       const media::PickedMedia& info) {
  const ui::Image& picked = info.originalImage;
  if (picked.isNull()) return;
  // Fitted to the screen: a wide picture to its width, a tall one to its
  // height; a smaller one as it is.
  const ui::Size fitted = chat::talkSessionUtil::getImageSizeAfterCropForUpload(picked.size());
  const ui::Image reduced =
      fitted.width > 0 && fitted.height > 0 ? foundation::ImageUtil::scaledImage(picked, fitted, 3) : picked;
  const std::string folder = foundation::StringUtil::newChatBackgroudPath();

  if (picker.sourceType() == media::PickerSourceType::Camera) {
    if (auto st = writeBackgroundJpeg(reduced, 0.5, chatBackgroundTarget(one_chat_imagename)); !st.isOk()) {
      foundation::LogUtil::debug("chatBackgroudViewController camera picture not written: " + st.message());
      return;
    }
    markBackgroundChanged();
    if (!one_chat_imagename.empty()) {
      foundation::UserDefaults::setConvBackgroundSelected(currentChatConvId(), -1);
      popToChatScreen(navigationController());
    } else {
      foundation::UserDefaults::setBackgroundSelected(-1);
    }
    picker.dismissViewController(true);
    return;
  }

  const std::string temp = folder + "/" + (one_chat_imagename.empty() ? "TempChatBackground.jpg" : "Temp" + one_chat_imagename);
  if (auto st = writeBackgroundJpeg(reduced, 0.5, temp); !st.isOk()) {
    foundation::LogUtil::debug("chatBackgroudViewController library picture not written: " + st.message());
    return;
  }
  preImageFullPath = temp;
  auto preview = std::make_shared<message::FGalleryViewController>(
      std::static_pointer_cast<message::FGalleryViewControllerDelegate>(sharedAs<chatBackgroudViewController>()));
  preview->is_from_chatbackgroud = true;
  preview->imagePath = temp;
  preview->one_chat_imagename = one_chat_imagename;
  std::weak_ptr<chatBackgroudViewController> weak = sharedAs<chatBackgroudViewController>();
  preview->predelegeteBackToTalkSession = [weak] {
    if (auto self = weak.lock()) self->backToTalkSession();
  };
  picker.pushViewController(preview, true);
}

int chatBackgroudViewController::numberOfPhotosForPhotoGallery(message::FGalleryViewController&) { return 1; }

int chatBackgroudViewController::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeLocal;
}

std::string chatBackgroudViewController::photoGalleryFilePathForPhotoSize(message::FGalleryViewController&, int,
                                                                          std::size_t) {
  return preImageFullPath;
}

std::size_t chatBackgroudViewController::numberOfSections(ui::TableView&) { return 1; }

std::size_t chatBackgroudViewController::numberOfRows(ui::TableView&, std::size_t) { return 3; }

std::shared_ptr<ui::TableViewCell> chatBackgroudViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  static constexpr const char* kRowKeys[] = {"chatBackground_choose", "chatBackground_choose_photos",
                                             "chatBackground_take_photo"};
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "backgroundCell");
  cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, kBackgroundRowHeight));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*cell);
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setTextColor(SettingItem::defaultDetailValueColor());
  if (indexPath.row < std::size(kRowKeys)) cell->textLabel().setText(getLocalizableString(kRowKeys[indexPath.row]));
  return cell;
}

double chatBackgroudViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kBackgroundRowHeight; }

std::optional<double> chatBackgroudViewController::heightForHeader(ui::TableView&, std::size_t) { return 20.0; }

std::optional<double> chatBackgroudViewController::heightForFooter(ui::TableView&, std::size_t) { return 10.0; }

void chatBackgroudViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  switch (indexPath.row) {
    case 0:
      openBuiltInPictures();
      break;
    case 1:
      selectExistingPicture();
      break;
    case 2:
      getCameraPicture();
      break;
    default:
      break;
  }
}

// ---- the grid of built-in pictures ----

platform::Status chooseChatBackGroudViewController::setOpenArguments(const platform::Dictionary& arguments) {
  return backgroundNameArgument(arguments, one_chat_imagename);
}

int chooseChatBackGroudViewController::pictureCount() {
  const platform::Value configured = foundation::uVarloConfig::getConfig().backgroundPicNum();
  return configured.isAbsent() ? 4 : configured.intValue();
}

ui::Point chooseChatBackGroudViewController::tileOrigin(int number, double screenWidth) {
  const double gap = std::floor((screenWidth - 300) / 4);
  const int column = number % 3;
  const int row = number / 3;
  return ui::Point(gap + column * (kTileSize + gap), 19 + row * (kTileSize + gap));
}

void chooseChatBackGroudViewController::viewDidLoad() {
  setTitle(getLocalizableString("chatBackground_choose"));
  setPopBackButton(*this, "");
  // The grid starts below the navigation bar, not under it.
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  const ui::Rect bounds = view()->bounds();
  scrollView_ = std::make_shared<ui::View>(ui::Rect(0, 10, bounds.size.width, bounds.size.height - 10));
  view()->addSubview(scrollView_);
}

void chooseChatBackGroudViewController::viewWillAppear(bool) { showOldMemberScrollow(); }

std::int64_t chooseChatBackGroudViewController::selectedIndexFromStack() const {
  auto* nav = navigationController();
  if (!nav) return 0;
  for (const auto& screen : nav->viewControllers()) {
    const std::string_view name = screen->className();
    if (name == kChatScreenName) {
      const std::int32_t own = foundation::UserDefaults::getConvBackgroundSelected(currentChatConvId());
      return own < 0 ? foundation::UserDefaults::getBackgroundSelected() : own;
    }
    if (name == kSettingsScreenName) return foundation::UserDefaults::getBackgroundSelected();
  }
  return 0;
}

void chooseChatBackGroudViewController::showOldMemberScrollow() {
  if (!scrollView_) return;
  for (const auto& tile : std::vector<std::shared_ptr<ui::View>>(scrollView_->subviews())) tile->removeFromSuperview();
  checkMark_.reset();
  selctedtag_ = selectedIndexFromStack();
  const int count = pictureCount();
  const double width = ui::Screen::bounds().size.width;
  std::weak_ptr<chooseChatBackGroudViewController> weak = sharedAs<chooseChatBackGroudViewController>();
  for (int number = 0; number < count; ++number) {
    const ui::Point origin = tileOrigin(number, width);
    auto tile = std::make_shared<ui::View>(ui::Rect(origin.x, origin.y, kTileSize, kTileSize));
    tile->setCornerRadius(3);
    tile->setBorderWidth(1);
    tile->setBorderColor(ui::Color::grayColor());
    tile->setClipsToBounds(true);
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, kTileSize, kTileSize));
    button->setImage(foundation::StringUtil::getImageByResName("ChatBackground_" + std::to_string(number) + ".png"));
    button->setTag(number);
    button->addAction(ui::kControlEventTouchUpInside, [weak, number](ui::Control&, ui::ControlEvent) {
      if (auto self = weak.lock()) self->clickAction(number);
    });
    tile->addSubview(button);
    scrollView_->addSubview(tile);
  }
  if (selctedtag_ >= 0 && selctedtag_ < count) {
    const ui::Point origin = tileOrigin(static_cast<int>(selctedtag_), width);
    checkMark_ = std::make_shared<ui::ImageView>(ui::Rect(origin.x + 56, origin.y + 56, 44, 44));
    checkMark_->setTag(kCheckMarkTag);
    checkMark_->setImage(foundation::StringUtil::getImageByResName("photo_Selection_ok.png"));
    scrollView_->addSubview(checkMark_);
  }
}

void chooseChatBackGroudViewController::clickAction(int tag) {
  if (tag < 0 || tag >= pictureCount()) return;
  selctedtag_ = tag;
  const ui::Point origin = tileOrigin(tag, ui::Screen::bounds().size.width);
  if (!checkMark_) {
    checkMark_ = std::make_shared<ui::ImageView>();
    checkMark_->setTag(kCheckMarkTag);
    checkMark_->setImage(foundation::StringUtil::getImageByResName("photo_Selection_ok.png"));
    scrollView_->addSubview(checkMark_);
  }
  checkMark_->setFrame(ui::Rect(origin.x + 56, origin.y + 56, 44, 44));

  const ui::Image picture = foundation::StringUtil::getImageByResName("ChatBackground_" + std::to_string(tag) + ".png");
  if (picture.isNull()) return;
  if (auto st = writeBackgroundJpeg(picture, 1.0, chatBackgroundTarget(one_chat_imagename)); !st.isOk()) {
    foundation::LogUtil::debug("chooseChatBackGroudViewController picture not written: " + st.message());
    return;
  }
  markBackgroundChanged();
  auto* nav = navigationController();
  if (nav) recordBackgroundSelection(nav->viewControllers(), tag);
  if (!one_chat_imagename.empty()) popToChatScreen(nav);
}

}  // namespace settings
