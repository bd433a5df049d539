#include "settings/ui/clear_data_view_controller.h"

#include "foundation/build_switches.h"
#include "foundation/device_util.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/setting_item.h"
#include "settings/ui/settings_table_support.h"
#include "store/uvarlo_dao.h"

namespace settings {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kClearRowHeight = 45;
constexpr int kClearPicturesTag = 0;
constexpr int kClearFilesTag = 1;

bool isListedPictureName(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = name.substr(dot + 1);
  // Compared with case, as the folder's own listing is.
  for (const char* picture : {"png", "jpg", "gif", "bmp", "tiff"}) {
    if (extension == picture) return true;
  }
  return false;
}

std::int64_t storedCountOfRow(int row) {
  return (row == kClearPicturesTag ? foundation::UserDefaults::getPicStorage()
                                   : foundation::UserDefaults::getFileStorage())
      .longLongValue();
}

}  // namespace

dataCell::dataCell(const std::string& reuseIdentifier) : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = ui::Screen::bounds().size.width;
  typeLable_ = std::make_shared<ui::Label>(ui::Rect(15, 2.5, 120, 40));
  typeLable_->setFont(ui::Font::systemFont(18));
  typeLable_->setTextColor(SettingItem::defaultDetailValueColor());
  typeLable_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(typeLable_);
  sizeLable_ = std::make_shared<ui::Label>(ui::Rect(85, 2.5, 80, 40));
  sizeLable_->setFont(ui::Font::systemFont(16));
  sizeLable_->setTextColor(ui::Color::grayColor());
  sizeLable_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(sizeLable_);
  clearButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 15 - 40, 2.5, 40, 40));
  clearButton_->setTitle(getLocalizableString("clearData_clear"));
  clearButton_->setTitleColor(ui::Color::rgb255(0, 153, 0));
  clearButton_->setTitleColor(ui::Color::grayColor(), ui::kControlStateDisabled);
  clearButton_->setBackgroundColor(ui::Color::clearColor());
  contentView().addSubview(clearButton_);
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*this);
}

void clearData::run(const std::string& folder, const std::vector<std::string>& paths) {
  if (folder.empty() || !platform::isFolder(folder)) return;
  for (const std::string& path : paths) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.compare(0, slash, folder) != 0 || slash != folder.size()) continue;
    const std::string_view name = std::string_view(path).substr(slash + 1);
    if (name.empty() || name == "." || name == "..") continue;
    if (!platform::pathExists(path)) continue;
    if (auto st = platform::removeItem(path); !st.isOk()) {
      foundation::LogUtil::debug("clearData " + path + " stays: " + st.message());
    }
  }
}

void clearDataViewController::listReceivedFiles(const std::string& folder, std::vector<std::string>& pictures,
                                                std::vector<std::string>& others) {
  pictures.clear();
  others.clear();
  auto names = platform::listFolder(folder);
  if (!names) return;
  for (const std::string& name : names.value()) {
    (isListedPictureName(name) ? pictures : others).push_back(folder + "/" + name);
  }
}

void clearDataViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalStringRelatedWithAppNameByKey("usual_clear_data"));
  setPopBackButton(*this, "");
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  tableView_ = addGroupedTable(*this, view()->bounds());
  listReceivedFiles(foundation::StringUtil::existingRcvFilePath(), picPathArry_, otherPathArry_);
}

void clearDataViewController::viewWillLayoutSubviews() {
  const ui::Rect screen = ui::Screen::bounds();
  if (!tableView_ || tableView_->frame().size.width == screen.size.width) return;
  tableView_->setFrame(
      ui::Rect(0, 0, screen.size.width, screen.size.height - foundation::StringUtil::getStatusBarHeight() - 44));
  tableView_->reloadData();
}

void clearDataViewController::clear(int tag) {
  if (tag == kClearPicturesTag) {
    clearAction(getLocalizableString("clearData_clear_pictures"), tag);
  } else if (tag == kClearFilesTag) {
    clearAction(getLocalizableString("clearData_clear_files"), tag);
  }
}

void clearDataViewController::clearAction(const std::string& message, int tag) {
  lastAlert_ = std::make_shared<ui::AlertView>("", message, sharedAs<ui::AlertViewDelegate>(),
                                               getLocalizableString("cancel"),
                                               std::vector<std::string>{getLocalizableString("confirm")});
  lastAlert_->setTag(tag);
  lastAlert_->show();
}

void clearDataViewController::didDismissWithButtonIndex(ui::AlertView& alert, int index) {
  if (index != 1) return;
  const int tag = alert.tag();
  foundation::UserTipsUtil::showLoadingView(getLocalizableString("please_wait"));
  std::weak_ptr<clearDataViewController> weak = sharedAs<clearDataViewController>();
  platform::dispatchAfterMain(kClearDelay, [weak, tag] {
    auto self = weak.lock();
    if (!self) {
      foundation::UserTipsUtil::hideLoadingView();
      return;
    }
    if (tag == kClearPicturesTag) {
      self->clearPic();
    } else if (tag == kClearFilesTag) {
      self->clearFile();
    } else {
      foundation::UserTipsUtil::hideLoadingView();
    }
  });
}

void clearDataViewController::clearPic() {
  clearData::run(foundation::StringUtil::existingRcvFilePath(), picPathArry_);
  foundation::UserTipsUtil::hideLoadingView();
  foundation::UserDefaults::setPicStorage(platform::Value(std::int64_t{0}));
  tableView_->reloadData();
}

void clearDataViewController::clearFile() {
  clearData::run(foundation::StringUtil::existingRcvFilePath(), otherPathArry_);
  foundation::UserTipsUtil::hideLoadingView();
  foundation::UserDefaults::setFileStorage(platform::Value(std::int64_t{0}));
  tableView_->reloadData();
}

std::size_t clearDataViewController::numberOfSections(ui::TableView&) { return 1; }

std::size_t clearDataViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

std::shared_ptr<ui::TableViewCell> clearDataViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<dataCell>("dataCell");
  cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, kClearRowHeight));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const int row = static_cast<int>(indexPath.row);
  cell->typeLable().setText(getLocalizableString(row == kClearPicturesTag ? "clearData_pictures" : "clearData_files"));
  const std::int64_t stored = storedCountOfRow(row);
  cell->sizeLable().setText(foundation::StringUtil::getDisplayFileSize(stored));
  ui::Button& button = cell->clearButton();
  button.setTag(row);
  button.setEnabled(stored != 0);
  std::weak_ptr<clearDataViewController> weak = sharedAs<clearDataViewController>();
  button.addAction(ui::kControlEventTouchUpInside, [weak, row](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->clear(row);
  });
  return cell;
}

double clearDataViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kClearRowHeight; }

std::optional<double> clearDataViewController::heightForHeader(ui::TableView&, std::size_t) { return 20.0; }

std::optional<ui::IndexPath> clearDataViewController::willSelectRow(ui::TableView&, ui::IndexPath) {
  return std::nullopt;
}

// ---- deleting every conversation ----

void deleteAllChatRecord::deleteAction() {
  alert_ = std::make_shared<ui::AlertView>("", getLocalizableString("clear_all_message_history"), weak_from_this(),
                                           getLocalizableString("cancel"),
                                           std::vector<std::string>{getLocalizableString("confirm")});
  alert_->setTag(kAlertTag);
  alert_->show();
}

void deleteAllChatRecord::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (alert.tag() == kAlertTag && index == 1) store::uVarloDAO::getDatabase().deleteAllConversation();
}

}  // namespace settings
