// NewDeptCell: the department row of the contacts tab's directory list and
// of its search results, right of the department navigation column. Its
// name label (tag 102) lies in a sliding front view (cellView, tag 1234567)
// over a menu view holding a delete button; once configContextMenuView is
// called, a horizontal pan slides the front view open or closed:
// - the pan begins only when it is more horizontal than vertical;
// - while it moves, the front view follows the finger, never right of its
//   closed place nor more than bounceValue (20) beyond the open one; a
//   quick flick (speed beyond 100) or a slow drag past half the menu width
//   decides "open", a rightward flick or a drag back past 30 % "close";
// - when the finger lifts, the menu opens or closes as decided.
// A cell that is not editable has no delete button (menu width 0). The
// contacts tab attaches no menu today; the machinery stays for the screens
// that will. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/gesture.h"
#include "platform/ui/table_view.h"
#include "store/dept.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

namespace contacts {

class NewDeptCell;

// What the screen that shows the cells hears of the menu.
class MenuCellDelegate {
 public:
  virtual ~MenuCellDelegate() = default;
  // Optional: the delete button was tapped.
  virtual void contextMenuCellDidSelectDeleteOption(NewDeptCell& /*cell*/) {}
  virtual bool shouldShowMenuOptionsViewInCell(NewDeptCell& cell) = 0;
  virtual void contextMenuWillHideInCell(NewDeptCell& cell) = 0;
  virtual void contextMenuDidShowInCell(NewDeptCell& cell) = 0;
  virtual void contextMenuDidHideInCell(NewDeptCell& cell) = 0;
};

class NewDeptCell : public platform::ui::TableViewCell, public platform::ui::GestureRecognizerDelegate {
 public:
  static constexpr int kNameTag = 102;
  static constexpr int kCellViewTag = 1234567;
  static constexpr double kDeleteButtonWidth = 128;
  static constexpr double kOpenMenuWidth = 114;
  static constexpr double kFlickSpeed = 100;
  static constexpr double kOpenFraction = 0.5;
  static constexpr double kCloseFraction = 0.3;

  explicit NewDeptCell(const std::string& reuseIdentifier);
  ~NewDeptCell() override;
  const char* className() const override { return "NewDeptCell"; }

  // The name label of the member pickers' department rows: (cell x + 40,
  // cell y, cell width − 70, cell height), tag 102.
  static void addCommonView(platform::ui::TableViewCell& cell);

  void configCell(const store::Dept& dept);
  // Search results have no navigation column: the name moves to x = 10.
  void configSearchResultCell(const store::Dept& dept);

  // Attaches the swipe menu (a pan recogniser on the cell).
  void configContextMenuView();
  // The delete button's width; 0 without one.
  double contextMenuWidth();
  // Empty (none) is ignored.
  void setDeleteButtonTitle(std::optional<std::string> title);
  const std::string& deleteButtonTitle() const { return deleteButtonTitle_; }
  bool editable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  bool isContextMenuHidden() const { return contextMenuHidden_; }
  bool shouldDisplayContextMenuView() const { return shouldDisplayContextMenuView_; }
  double menuOptionButtonTitlePadding() const { return menuOptionButtonTitlePadding_; }
  void setMenuOptionButtonTitlePadding(double padding) { menuOptionButtonTitlePadding_ = padding; }
  double menuOptionsAnimationDuration() const { return menuOptionsAnimationDuration_; }
  void setMenuOptionsAnimationDuration(double seconds) { menuOptionsAnimationDuration_ = seconds; }
  double bounceValue() const { return bounceValue_; }
  void setBounceValue(double points) { bounceValue_ = points; }
  void setDelegate(std::weak_ptr<MenuCellDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::ui::View& cellView() const { return *cellView_; }
  platform::ui::View& contextMenuView() const { return *contextMenuView_; }
  platform::ui::Label& nameLabel() const { return *nameLabel_; }
  // Made on first use; null when the cell is not editable.
  platform::ui::Button* deleteButton();

  // Slides the front view to closed (hidden) or open; at the end records the
  // state, tells the delegate and runs `completion`.
  void setMenuOptionsViewHidden(bool hidden, bool animated, std::function<void()> completion = nullptr);
  void handlePan(platform::ui::PanGestureRecognizer& pan);
  // One pan step: the recogniser's state, horizontal speed and touch x in
  // the content view.
  void handlePanStep(platform::ui::GestureState state, double velocityX, double touchX);
  void deleteButtonTapped();

  bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer& recognizer) override;
  void layoutSubviews() override;
  void setHighlighted(bool highlighted, bool animated) override;
  void setSelected(bool selected, bool animated) override;
  void prepareForReuse() override;

 private:
  std::shared_ptr<MenuCellDelegate> menuDelegate() const { return delegate_.lock(); }

  bool contextMenuHidden_ = true;
  bool editable_ = true;
  bool shouldDisplayContextMenuView_ = false;
  std::string deleteButtonTitle_;
  double menuOptionButtonTitlePadding_ = 0;
  double menuOptionsAnimationDuration_ = 0.08;
  double bounceValue_ = 20;
  double initialTouchPositionX_ = 0;
  std::weak_ptr<MenuCellDelegate> delegate_;
  std::shared_ptr<platform::ui::View> cellView_;
  std::shared_ptr<platform::ui::View> contextMenuView_;
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Button> deleteButton_;
  std::shared_ptr<platform::ui::PanGestureRecognizer> pan_;
};

}  // namespace contacts
