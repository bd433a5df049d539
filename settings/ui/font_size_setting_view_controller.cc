#include "settings/ui/font_size_setting_view_controller.h"

#include <cstdlib>

#include "foundation/build_switches.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "settings/font_size_util.h"
#include "settings/setting_item.h"
#include "settings/ui/settings_table_support.h"

namespace settings {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kFontRowHeight = 45;
constexpr double kFontFooterHeight = 80;

}  // namespace

bool FontSizeSettingViewController::hasFollowSection() {
  return std::strtod(platform::deviceProfile().systemVersion.c_str(), nullptr) >= 7;
}

bool FontSizeSettingViewController::isSizeSection(std::size_t section) const {
  if (!hasFollowSection()) return section == 0;
  return section == 1 && !FontSizeUtil::referOsFontSize();
}

void FontSizeSettingViewController::viewDidLoad() {
  setTitle(getLocalizableString("font_title"));
  setPopBackButton(*this, "");
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  const ui::Rect screen = ui::Screen::bounds();
  tableView_ = addGroupedTable(
      *this, ui::Rect(0, 0, screen.size.width, screen.size.height - foundation::StringUtil::getStatusBarHeight() - 44));
}

void FontSizeSettingViewController::viewWillLayoutSubviews() {
  if (tableView_) tableView_->reloadData();
}

void FontSizeSettingViewController::followSystemChanged(ui::Switch& sender) {
  FontSizeUtil::setReferOsFontSize(sender.isOn());
  tableView_->reloadData();
}

std::size_t FontSizeSettingViewController::numberOfSections(ui::TableView&) {
  if (!hasFollowSection()) return 1;
  return FontSizeUtil::referOsFontSize() ? 1 : 2;
}

std::size_t FontSizeSettingViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return isSizeSection(section) ? std::size(kSizeRows) : 1;
}

std::shared_ptr<ui::TableViewCell> FontSizeSettingViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  const double width = ui::Screen::bounds().size.width;
  if (!isSizeSection(indexPath.section)) {
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "followCell");
    cell->setFrame(ui::Rect(0, 0, width, kFontRowHeight));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto label = std::make_shared<ui::Label>(ui::Rect(15, (kFontRowHeight - 30) / 2, 200, 30));
    label->setFont(ui::Font::boldSystemFont(17));
    label->setBackgroundColor(ui::Color::clearColor());
    label->setText(getLocalizableString("font_follow_system"));
    cell->contentView().addSubview(label);
    std::weak_ptr<FontSizeSettingViewController> weak = sharedAs<FontSizeSettingViewController>();
    addRowSwitch(*cell, kFollowSystemSwitchTag, FontSizeUtil::referOsFontSize(), [weak](ui::Switch& s) {
      if (auto self = weak.lock()) self->followSystemChanged(s);
    });
    return cell;
  }
  const SizeRow& row = kSizeRows[indexPath.row];
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "sizeCell");
  cell->setFrame(ui::Rect(0, 0, width, kFontRowHeight));
  cell->textLabel().setFont(ui::Font::systemFont(row.size));
  cell->textLabel().setTextColor(SettingItem::defaultDetailValueColor());
  cell->textLabel().setText(getLocalizableString(row.key));
  foundation::UIAdapterUtil::customSelectBackgroundOfCell(*cell);
  cell->setAccessoryType(row.size == FontSizeUtil::getFontSize() ? ui::TableViewCellAccessoryType::Checkmark
                                                                  : ui::TableViewCellAccessoryType::None);
  return cell;
}

double FontSizeSettingViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kFontRowHeight; }

std::optional<double> FontSizeSettingViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == 0 ? 20.0 : 0.0;
}

std::optional<double> FontSizeSettingViewController::heightForFooter(ui::TableView&, std::size_t section) {
  return hasFollowSection() && section == 0 ? kFontFooterHeight : 0.0;
}

std::shared_ptr<ui::View> FontSizeSettingViewController::viewForFooter(ui::TableView&, std::size_t section) {
  if (!hasFollowSection() || section != 0) return nullptr;
  const double width = view()->bounds().size.width;
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, kFontFooterHeight));
  auto tip = std::make_shared<ui::Label>(ui::Rect(20, 10, width - 40, 0));
  tip->setFont(ui::Font::systemFont(14));
  tip->setTextColor(ui::Color::grayColor());
  tip->setTextAlignment(ui::TextAlignment::Center);
  tip->setNumberOfLines(0);
  tip->setBackgroundColor(ui::Color::clearColor());
  tip->setText(getLocalizableString("font_tipstr"));
  const ui::Size fits = tip->sizeThatFits(ui::Size(width - 40, kFontFooterHeight));
  tip->setFrame(ui::Rect(20, 10, width - 40, std::min(fits.height, kFontFooterHeight)));
  footer->addSubview(tip);
  return footer;
}

std::optional<ui::IndexPath> FontSizeSettingViewController::willSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  if (!isSizeSection(indexPath.section)) return std::nullopt;
  return indexPath;
}

void FontSizeSettingViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (!isSizeSection(indexPath.section) || indexPath.row >= std::size(kSizeRows)) return;
  FontSizeUtil::setFontSize(kSizeRows[indexPath.row].size);
  table.reloadData();
}

}  // namespace settings
