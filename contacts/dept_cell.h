// DeptCell: the department row of the expandable organisation tree and of
// the frequent-departments list: an open/closed arrow (tag 101) and the
// name on two lines (tag 102). addCommonView builds the same two views in
// the department rows of the member pickers.
//
// The platform's cell already moves its content view right by indentation
// level × indentation width (and narrows it), so the row's depth indents
// the arrow and the name; configCell narrows the name by the same amount.
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view.h"
#include "store/dept.h"

namespace contacts {

class DeptCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kArrowTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr double kRowHeight = 45;
  static constexpr double kNameWidth = 280;

  explicit DeptCell(const std::string& reuseIdentifier);
  const char* className() const override { return "DeptCell"; }

  // Adds the arrow ("arrow_down", x 10, centred in a 45-point row) and the
  // name label (x = arrow's right edge + 10, 280 × 45) to the cell's content
  // view.
  static void addCommonView(platform::ui::TableViewCell& cell);

  // The arrow "arrow_down" when the department is open, else "arrow_right";
  // the name, 280 − depth × indentation width wide.
  void configCell(const store::Dept& dept);

  void setSelected(bool selected, bool animated) override;
};

}  // namespace contacts
