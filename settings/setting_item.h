// SettingItem: one row of a settings-style table. The row's text and value,
// what a tap runs, what is added to the filled cell (a switch, a picture),
// and the cell's look. Several screens share it; each reads the fields it
// needs and leaves the others at their defaults.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class View;
}

namespace settings {

struct SettingItem {
  std::string itemName;
  std::string itemValue;
  std::string imageName;
  // Run on a tap of the row; none: the tap only deselects.
  std::function<void()> clickSelector;
  // Run with the filled cell, to add a control to it.
  std::function<void(platform::ui::TableViewCell& cell)> customCellSelector;
  platform::ui::TableViewCellAccessoryType accessoryType = platform::ui::TableViewCellAccessoryType::None;
  platform::ui::TableViewCellSelectionStyle selectionStyle = platform::ui::TableViewCellSelectionStyle::None;
  // The value's colour; unset: the build's default (detailColor()).
  std::optional<platform::ui::Color> detailValueColor;
  // The value label's size; unset or a height of 0: the table's default frame.
  std::optional<platform::ui::Size> detailValueSize;
  // Row height, for tables that honour it; 0: the table's default.
  double cellHeight = 0;
  // Rows that stand for a record (an organisation tree's department).
  std::any dataObject;
  std::shared_ptr<platform::ui::View> headerView;
  double headerHight = 0;

  // Grey (102, 102, 102) in the VESK build, black in the others.
  static platform::ui::Color defaultDetailValueColor();
  platform::ui::Color detailColor() const { return detailValueColor.value_or(defaultDetailValueColor()); }
  // The value label's size when one was measured (height above 0).
  bool hasDetailSize() const { return detailValueSize && detailValueSize->height > 0; }

  // A row that opens something: disclosure indicator, grey selection.
  static SettingItem opening(std::string name, std::function<void()> click) {
    SettingItem item;
    item.itemName = std::move(name);
    item.clickSelector = std::move(click);
    item.accessoryType = platform::ui::TableViewCellAccessoryType::DisclosureIndicator;
    item.selectionStyle = platform::ui::TableViewCellSelectionStyle::Gray;
    return item;
  }
};

}  // namespace settings
