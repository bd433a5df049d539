// OrgDeptCell: the department row of the contacts tab's directory tree. It
// can carry one swipe button (add the department to, or remove it from, the
// user's frequent departments): addRightButton makes it the cell's only
// right-side button, and a tap on it goes to the swipe delegate the tab sets
// when it makes the cell. The platform has no swipeable cell of its own, so
// this cell keeps the list of right-side buttons and reports their taps.
// Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/table_view.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace contacts {

class OrgDeptCell;

class OrgDeptCellDelegate {
 public:
  virtual ~OrgDeptCellDelegate() = default;
  // The right-side button at `index` was tapped.
  virtual void swipeTableCellTappedButtonAtIndex(OrgDeptCell& cell, std::size_t index) = 0;
};

class OrgDeptCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 45;

  explicit OrgDeptCell(const std::string& reuseIdentifier);
  ~OrgDeptCell() override;
  const char* className() const override { return "OrgDeptCell"; }

  // A new plain button (white 0.9, black title of 14 points, "设为常用联系人",
  // 114 × 40) replaces the previous one as the cell's one right-side button.
  void addRightButton();
  // The row gets no swipe button (a reused row may have had one).
  void removeRightButtons();
  // The tab passes the localised "add_common_dept" or "delete_common_dept".
  void setOptionButtonTitle(std::string title);
  const std::string& optionButtonTitle() const { return optionButtonTitle_; }
  void setName(std::string name);
  const std::string& name() const { return name_; }

  platform::ui::Button* button() const { return button_.get(); }
  platform::ui::Label& nameLabel() const { return *nameLabel_; }
  const std::vector<std::shared_ptr<platform::ui::Button>>& rightButtons() const { return rightButtons_; }
  void setSwipeDelegate(std::weak_ptr<OrgDeptCellDelegate> delegate) { swipeDelegate_ = std::move(delegate); }

 private:
  std::string optionButtonTitle_;
  std::string name_;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::vector<std::shared_ptr<platform::ui::Button>> rightButtons_;
  std::weak_ptr<OrgDeptCellDelegate> swipeDelegate_;
};

}  // namespace contacts
