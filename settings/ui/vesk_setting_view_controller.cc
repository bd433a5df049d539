/*
 * Drives a grouped table from settingItemArray_, a list of sections whose items carry the look of
 * a row, its tap action and an optional hook that decorates its cell. Each appearance rebuilds the
 * list and reloads the table, and building the cells then runs the hooks, so the tab's badge is
 * updated as a side effect of drawing the settings row. Section 0 is special throughout: its cell
 * comes from getUserInfoCell and its heights are fixed, and only its tap action is taken from the
 * list. A tap runs the item's action and hides the tab bar, which the next appearance shows again.
 */
#include "settings/ui/vesk_setting_view_controller.h"

#include "connection/conn.h"
#include "contacts/new_org_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/window.h"
#include "settings/emp_logo_person.h"
#include "settings/my_cell.h"
#include "settings/new_my_view_controller.h"
#include "settings/ui/new_version_tag.h"
#include "settings/ui/setting_view_controller.h"
#include "settings/ui/vesk_qrcode_view_controller.h"
#include "store/emp.h"

namespace settings {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;

namespace {

constexpr double kVeskTabNewTagWidth = 34;
constexpr double kVeskTabNewTagHeight = 20;

// The clamp comes before the cast because a negative index would turn into a huge unsigned
// position; -1 becomes tab 0 instead.
std::size_t veskSettingTabPosition() {
  return static_cast<std::size_t>(std::max(0, foundation::uVarloConfig::getConfig().settingIndex()));
}

}  // namespace

// Builds the table once and leaves it without sections, since settingItemArray_ stays empty until
// viewWillAppear fills it. On a screen 667 high with a status bar of 20 the table starts 559 high,
// and the autoresizing mask lets it follow later size changes.
void VESKSettingViewController::viewDidLoad() {
  Adapter::setBackGroundColorOfController(*this);
  Adapter::processController(*this);
  const ui::Rect screen = ui::Screen::bounds();
  settingTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, screen.size.width, screen.size.height - foundation::StringUtil::getStatusBarHeight() - 44 - 44),
      ui::TableViewStyle::Grouped);
  settingTable_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  settingTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  settingTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  Adapter::setPropertyOfTableView(*settingTable_);
  Adapter::setExtraCellLineHidden(*settingTable_);
  settingTable_->setShowsVerticalScrollIndicator(false);
  settingTable_->setShowsHorizontalScrollIndicator(false);
  settingTable_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(settingTable_);
}

void VESKSettingViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  displayTabBar();
  setTitle(foundation::StringUtil::getAppLocalizableString("main_settings"));
  // The rows have to be rebuilt before the reload, because the data source methods read
  // settingItemArray_ directly.
  prepareSettingItems();
  settingTable_->reloadData();
}

void VESKSettingViewController::prepareSettingItems() {
  std::weak_ptr<VESKSettingViewController> weak = sharedAs<VESKSettingViewController>();
  // Wraps a member function as a row action. The controller owns the items that hold these
  // closures, so they keep only a weak pointer; a strong one would keep the controller alive for
  // good. An action called after the controller is gone does nothing.
  auto call = [weak](void (VESKSettingViewController::*action)()) {
    return [weak, action] {
      if (auto self = weak.lock()) ((*self).*action)();
    };
  };
  auto row = [&](const char* name, const char* image, void (VESKSettingViewController::*action)()) {
    SettingItem item = SettingItem::opening(name, call(action));
    item.imageName = image;
    return item;
  };
  // Carries nothing but the tap action, as cellForRow never reads this item for its text or
  // picture.
  SettingItem header;
  header.clickSelector = call(&VESKSettingViewController::openUserInfo);
  SettingItem settingRow = row("settings_settings", "setting_setting.png", &VESKSettingViewController::openSetting);
  settingRow.customCellSelector = [weak](ui::TableViewCell& cell) {
    if (auto self = weak.lock()) self->customCellOfSetting(cell);
  };
  // The order matters: the header has to stay first, because the cell, height and spacing methods
  // test for section 0. The other rows can move freely, since their hooks and actions travel with
  // the item.
  settingItemArray_ = {
      {header},
      {row("me_file_assistant", "setting_file.png", &VESKSettingViewController::openFileAssistant)},
      {settingRow},
      {row("settings_download_website", "setting_qrcode.png", &VESKSettingViewController::openQRCode)},
  };
}

std::shared_ptr<ui::TableViewCell> VESKSettingViewController::getUserInfoCell() {
  auto cell = std::make_shared<myCutomCell>(ui::TableViewCellStyle::Default, "myCutomCell");
  // Without a current user the cell is still returned, only with no name or picture set here, so
  // the header row keeps its place.
  if (auto user = connection::conn::getConn().curUser()) {
    cell->nameLable().setText(user->emp_name().value_or(""));
    foundation::LogoPerson person = logoPersonOf(*user);
    // Set after logoPersonOf so that the picture is looked up with the logo value stored on the
    // user's own record.
    person.empLogo = user->emp_logo();
    cell->iconView().setImage(foundation::ImageUtil::getOnlineEmpLogo(person));
  }
  cell->hideNewButton();
  return cell;
}

// Runs from cellForRow through the item's hook and sets the badge in both cases, so a badge left
// from an earlier reload goes away once no newer version is known.
void VESKSettingViewController::customCellOfSetting(ui::TableViewCell& cell) {
  if (!connection::conn::getConn().hasNewVersion) {
    conversations::TabbarUtil::setTabbarBage("", veskSettingTabPosition());
    return;
  }
  // The tag is placed after the title, so the cell's text and font must already be set when this
  // runs. A title 60 wide puts the tag at x 115; the y of 12.5 centres its height of 20 in a row
  // of 45.
  const double textWidth = NewMyViewControllerOfCustomTableview::widthOfString(
      cell.textLabel().text(), cell.textLabel().font(), kVeskTabNewTagHeight);
  std::weak_ptr<VESKSettingViewController> weak = sharedAs<VESKSettingViewController>();
  cell.contentView().addSubview(makeNewVersionTag(
      ui::Rect(textWidth + 55, 12.5, kVeskTabNewTagWidth, kVeskTabNewTagHeight), kNewTagTag, [weak] {
        if (auto self = weak.lock()) self->openSetting();
      }));
  conversations::TabbarUtil::setTabbarBage("new", veskSettingTabPosition());
}

// Without a navigation controller nothing is shown and the new screen is simply released.
void VESKSettingViewController::push(std::shared_ptr<ui::ViewController> screen) {
  if (auto* nav = navigationController()) nav->pushViewController(std::move(screen), true);
}

void VESKSettingViewController::openUserInfo() {
  contacts::NewOrgViewController::openUserInfoById(connection::conn::getConn().userId.get(), *this);
}

// The screen is created from its class name, so this code does not depend on that class's header.
void VESKSettingViewController::openFileAssistant() { push(ui::makeScreen("FileAssistantViewController")); }

void VESKSettingViewController::openSetting() { push(std::make_shared<settingViewController>()); }

void VESKSettingViewController::openQRCode() { push(std::make_shared<VESKQRCodeViewController>()); }

void VESKSettingViewController::displayTabBar() {
  Adapter::showTabar(*this);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void VESKSettingViewController::hideTabBar() { Adapter::hideTabBar(*this); }

std::size_t VESKSettingViewController::numberOfSections(ui::TableView&) { return settingItemArray_.size(); }

// A section past the end has no rows, which also covers the time before the list is first filled.
std::size_t VESKSettingViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section < settingItemArray_.size() ? settingItemArray_[section].size() : 0;
}

std::shared_ptr<ui::TableViewCell> VESKSettingViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == 0) {
    auto header = getUserInfoCell();
    header->setTag(kRowTagBase);
    return header;
  }
  // Checked access: an index outside the list throws instead of reading past its end, so the list
  // and the table's counts have to agree.
  const SettingItem& item = settingItemArray_.at(indexPath.section).at(indexPath.row);
  // A new cell is made for every request rather than reused, so a "new" tag added on an earlier
  // reload cannot linger or be added twice.
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "settingCell");
  // With the base of 3140, the settings row in section 2 gets tag 3142; the header has 3140
  // itself.
  cell->setTag(kRowTagBase + static_cast<int>(indexPath.section));
  cell->setFrame(ui::Rect(0, 0, ui::Screen::bounds().size.width, kRowHeight));
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setTextColor(ui::Color::rgb255(102, 102, 102));
  cell->textLabel().setText(foundation::StringUtil::getLocalizableString(item.itemName));
  if (!item.imageName.empty()) cell->imageView().setImage(foundation::StringUtil::getImageByResName(item.imageName));
  cell->setSelectionStyle(item.selectionStyle);
  if (item.selectionStyle == ui::TableViewCellSelectionStyle::Gray) Adapter::customSelectBackgroundOfCell(*cell);
  cell->setAccessoryType(item.accessoryType);
  // Has to come after the text and font are set, because the settings row's hook measures them to
  // place its tag.
  if (item.customCellSelector) item.customCellSelector(*cell);
  return cell;
}

double VESKSettingViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == 0 ? kHeaderRowHeight : kRowHeight;
}

std::optional<double> VESKSettingViewController::heightForHeader(ui::TableView&, std::size_t section) {
  if (section == 0) return 25.0;
  // A header height of 0 in the section's first item counts as not given and falls back to 5. The
  // empty check protects front(), which is undefined on an empty vector.
  if (section < settingItemArray_.size() && !settingItemArray_[section].empty() &&
      settingItemArray_[section].front().headerHight != 0) {
    return settingItemArray_[section].front().headerHight;
  }
  return 5.0;
}

std::optional<double> VESKSettingViewController::heightForFooter(ui::TableView&, std::size_t section) {
  return section == 0 ? 20.0 : 5.0;
}

void VESKSettingViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.section < settingItemArray_.size() && indexPath.row < settingItemArray_[indexPath.section].size()) {
    // A copy: the action may rebuild the rows.
    const auto click = settingItemArray_[indexPath.section][indexPath.row].clickSelector;
    if (click) click();
  }
  // Follows the action for every tap, even on a row without one; displayTabBar in viewWillAppear
  // undoes it when the page comes back.
  hideTabBar();
  table.deselectRow(indexPath, true);
}

}  // namespace settings
