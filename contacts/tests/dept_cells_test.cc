// The department cells and the navigation column's sizes: OrgSizeUtil's
// table by device, DeptCell's arrow and name width by depth, NewDeptCell's
// swipe menu thresholds (flicks, half and 30 % of the menu, the bounce
// limit) and its non-editable form, OrgDeptCell's one swipe button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contacts/dept_cell.h"
#include "contacts/new_dept_cell.h"
#include "contacts/org_dept_cell.h"
#include "contacts/org_size_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace contacts {
namespace {

namespace ui = platform::ui;

// No device is fixed here. Tests that depend on the screen install their own profile, and the size
// table goes through several.
class DeptCellsTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
  }
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
};

TEST_F(DeptCellsTest, NavigationColumnSizesByDevice) {
  // Sets only the screen size and leaves every other field at its default. The small tablet below
  // starts from this and then changes the idiom.
  auto phone = [](double w, double h) {
    platform::DeviceProfile p;
    p.screenWidth = w;
    p.screenHeight = h;
    return p;
  };
  platform::DeviceProfile smallPad = phone(320, 480);
  smallPad.idiom = platform::UserInterfaceIdiom::Pad;
  struct Case {
    const char* name;
    platform::DeviceProfile device;
    float font;
    float width;
  };
  // In this order: phone 667, tablet, long side 736, the rest.
  const std::vector<Case> cases = {
      {"phone 667", platform::DeviceProfile::iPhone6(), 17, 45},
      {"tablet", platform::DeviceProfile::iPad(), 14, 32},
      {"tablet of a phone's size", smallPad, 14, 32},
      {"long side 736", platform::DeviceProfile::iPhone6Plus(), 17, 50},
      {"long side 736, landscape", phone(736, 414), 17, 50},
      {"phone 568", platform::DeviceProfile::iPhone5(), 14, 32},
      {"phone 480", platform::DeviceProfile::iPhone4s(), 14, 32},
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so each case is measured under its own device.
    platform::ScopedDeviceProfile device(c.device);
    EXPECT_EQ(OrgSizeUtil::getSpaceBetweenDeptNavAndContent(), 10) << c.name;
    EXPECT_EQ(OrgSizeUtil::getFontSizeOfDeptNav(), c.font) << c.name;
    EXPECT_EQ(OrgSizeUtil::getLeftScrollViewWidth(), c.width) << c.name;
    // The height scales with the width by 70 / 32: a width of 32 gives 70, 45 gives 98.4375 and 50
    // gives 109.375. Dividing by 32 is exact in binary, so plain equality works.
    EXPECT_EQ(OrgSizeUtil::getLeftScrollViewHeight(), c.width * 70 / 32) << c.name;
  }
  platform::ScopedDeviceProfile small(platform::DeviceProfile::iPhone5());
  // A literal value, so that the ratio is also checked once without repeating the formula.
  EXPECT_EQ(OrgSizeUtil::getLeftScrollViewHeight(), 70);
}

TEST_F(DeptCellsTest, DeptCellArrowAndNameWidthByDepth) {
  DeptCell cell("deptCellID");
  // The two views are reached by tag. The cast gives null for a missing view as well as for one of
  // the wrong type, and the assertion below stops the test before either pointer is used.
  auto* arrow = dynamic_cast<ui::ImageView*>(cell.contentView().viewWithTag(DeptCell::kArrowTag));
  auto* name = dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(DeptCell::kNameTag));
  ASSERT_TRUE(arrow && name);
  EXPECT_EQ(cell.selectionStyle(), ui::TableViewCellSelectionStyle::None);
  const ui::Size arrowSize = arrow->image().size();
  // Without the picture the size would be zero and the frame checks after this would prove little.
  ASSERT_GT(arrowSize.width, 0) << "the bundle has arrow_down";
  // The arrow is centred in a 45-point row, and the name starts 10 points after it.
  EXPECT_EQ(arrow->frame(), ui::Rect(10, (45 - arrowSize.height) / 2, arrowSize.width, arrowSize.height));
  EXPECT_EQ(name->frame().x(), 10 + arrowSize.width + 10);
  EXPECT_EQ(name->numberOfLines(), 2);

  store::Dept dept;
  dept.dept_name = "研发";
  dept.dept_level = 2;
  dept.isExtended = true;
  cell.setIndentationWidth(10);
  cell.configCell(dept);
  EXPECT_EQ(name->text(), "研发");
  // Two levels at 10 points each take 20 from the full 280.
  EXPECT_EQ(name->frame().width(), 260);
  EXPECT_EQ(arrow->image().name(), "arrow_down");
  dept.isExtended = false;
  dept.dept_level = 0;
  cell.configCell(dept);
  // Back at the top level the same row regains all 280 points, so the width is worked out afresh
  // for each record and not reduced further each time.
  EXPECT_EQ(name->frame().width(), 280);
  EXPECT_EQ(arrow->image().name(), "arrow_right");

  // The pickers' department rows get the same two views.
  ui::TableViewCell picker;
  // Works on a plain table cell, so a picker row need not derive from DeptCell; it finds the views
  // again by the same tags.
  DeptCell::addCommonView(picker);
  EXPECT_TRUE(picker.contentView().viewWithTag(DeptCell::kArrowTag));
  EXPECT_TRUE(picker.contentView().viewWithTag(DeptCell::kNameTag));
}

// What the menu's delegate heard.
class MenuRecorder : public MenuCellDelegate {
 public:
  void contextMenuCellDidSelectDeleteOption(NewDeptCell&) override { heard.push_back("delete"); }
  // The only callback that returns an answer. It notes the question before replying, so the list
  // shows where in the order the cell asked.
  bool shouldShowMenuOptionsViewInCell(NewDeptCell&) override {
    heard.push_back("should show");
    return allowShow;
  }
  void contextMenuWillHideInCell(NewDeptCell&) override { heard.push_back("will hide"); }
  void contextMenuDidShowInCell(NewDeptCell&) override { heard.push_back("did show"); }
  void contextMenuDidHideInCell(NewDeptCell&) override { heard.push_back("did hide"); }
  bool allowShow = true;
  // Tests compare the whole list, so an extra, missing or reordered call fails them.
  std::vector<std::string> heard;
};

class NewDeptCellMenuTest : public DeptCellsTest {
 protected:
  void SetUp() override {
    // The base set-up provides the bundle, so it runs before the cell is built.
    DeptCellsTest::SetUp();
    cell_ = std::make_shared<NewDeptCell>("deptCellID");
    // The width has to be known before the menu is laid out, because the delete button is placed
    // from the right edge: 375 - 114 = 261.
    cell_->setFrame(ui::Rect(0, 0, 375, 45));
    // The fixture owns the recorder as well, so it lives through the test whether or not the cell
    // keeps its delegate alive.
    cell_->setDelegate(recorder_);
    cell_->setDeleteButtonTitle(std::string("删除"));
    cell_->configContextMenuView();
    cell_->layoutSubviews();
  }
  // One pan: began at x 300, then each step (velocity, touch x), then lifted.
  void pan(const std::vector<std::pair<double, double>>& steps, double beganVelocity = -50) {
    // The touch begins at x 300, so a later x of 200 means 100 points to the left. Negative
    // velocities point left too.
    cell_->handlePanStep(ui::GestureState::Began, beganVelocity, 300);
    for (const auto& [v, x] : steps) cell_->handlePanStep(ui::GestureState::Changed, v, x);
    cell_->handlePanStep(ui::GestureState::Ended, 0, steps.empty() ? 300 : steps.back().second);
    // Time is virtual, so the slide finishes only when the clock is moved, and 0.1 s is enough for
    // it.
    platform::VirtualTime::advance(0.1);  // the 0.08 s slide
  }
  // 0 when the menu is closed and -114 when it is fully open.
  double front() const { return cell_->cellView().frame().x(); }

  std::shared_ptr<NewDeptCell> cell_;
  std::shared_ptr<MenuRecorder> recorder_ = std::make_shared<MenuRecorder>();
};

TEST_F(NewDeptCellMenuTest, StartsClosedWithA114PointMenu) {
  EXPECT_TRUE(cell_->isContextMenuHidden());
  // This is the decision taken during a pan, while isContextMenuHidden tells the settled state.
  // Both start out closed.
  EXPECT_FALSE(cell_->shouldDisplayContextMenuView());
  EXPECT_TRUE(cell_->contextMenuView().isHidden());
  EXPECT_EQ(cell_->cellView().tag(), NewDeptCell::kCellViewTag);
  EXPECT_EQ(cell_->menuOptionsAnimationDuration(), 0.08);
  EXPECT_EQ(cell_->bounceValue(), 20);
  EXPECT_EQ(cell_->contextMenuWidth(), 114);
  ASSERT_TRUE(cell_->deleteButton());
  EXPECT_EQ(cell_->deleteButton()->frame(), ui::Rect(375 - 114, 0, 114, 45));
  EXPECT_EQ(cell_->deleteButton()->currentTitle(), "删除");
  cell_->setDeleteButtonTitle(std::nullopt);
  EXPECT_EQ(cell_->deleteButtonTitle(), "删除") << "none is ignored";
}

TEST_F(NewDeptCellMenuTest, PanThresholds) {
  struct Case {
    const char* name;
    bool startOpen;
    std::vector<std::pair<double, double>> steps;  // (velocity, touch x)
    bool open;
    double lastFront;  // the front view's x after the last step
  };
  // Half the menu is 57 points, so a slow drag of 50 stays closed and one of 58 opens. From open,
  // the 30 % is the part still uncovered, not the distance dragged: moving back 80.8 leaves 33.2,
  // under the 34.2 limit, and closes, while moving back 30 leaves 84 and stays open.
  const double w = 114;
  const std::vector<Case> cases = {
      // A quick leftward flick opens though the front moved only a little.
      {"flick left", false, {{-150, 290}}, true, -10},
      // A slow leftward drag: not past half the menu stays closed, past it opens.
      {"slow left short", false, {{-50, 250}}, false, -50},
      {"slow left past half", false, {{-50, 300 - (0.5 * w + 1)}}, true, -(0.5 * w + 1)},
      // The front never goes right of closed, nor past the menu plus 20.
      {"dragged right from closed", false, {{-50, 280}, {50, 400}}, false, 0},
      {"dragged far left", false, {{-400, 0}}, true, -(w + 20)},
      // From open: a rightward flick closes; a slow drag back past 30 % closes,
      // short of it the menu stays open.
      {"flick right", true, {{150, 305}}, false, -w + 5},
      {"slow right past 30 %", true, {{50, 300 + (0.7 * w + 1)}}, false, -(0.3 * w - 1)},
      {"slow right short", true, {{50, 330}}, true, -w + 30},
  };
  for (const auto& c : cases) {
    // All cases share one cell, so each first puts it in its starting state. The clock is not
    // advanced before the next check, so this change has to take effect at once.
    cell_->setMenuOptionsViewHidden(!c.startOpen, false);
    ASSERT_EQ(cell_->isContextMenuHidden(), !c.startOpen) << c.name;
    cell_->handlePanStep(ui::GestureState::Began, c.steps.front().first, 300);
    for (const auto& [v, x] : c.steps) cell_->handlePanStep(ui::GestureState::Changed, v, x);
    // Compared with a tolerance because values such as 0.3 * w - 1 are not exact in floating
    // point. The front is read before the lift, while it still follows the finger within its
    // limits: 300 points to the left stops at -134.
    EXPECT_DOUBLE_EQ(front(), c.lastFront) << c.name;
    EXPECT_EQ(cell_->shouldDisplayContextMenuView(), c.open) << c.name;
    // The lift reports x 0, far to the left, yet cases that decided to stay closed must still
    // close. The last move decides, not the place of the lift.
    cell_->handlePanStep(ui::GestureState::Ended, 0, 0);
    platform::VirtualTime::advance(0.1);
    EXPECT_EQ(cell_->isContextMenuHidden(), !c.open) << c.name;
    // After the slide the front rests at one of its two ends, wherever the finger left it.
    EXPECT_EQ(front(), c.open ? -w : 0) << c.name;
  }
}

TEST_F(NewDeptCellMenuTest, DelegateHearsAndMayRefuse) {
  recorder_->allowShow = false;
  pan({{-150, 200}});
  EXPECT_TRUE(cell_->isContextMenuHidden()) << "the delegate refused the menu";
  EXPECT_EQ(front(), 0);
  // "did show" arrives before the delegate is asked, so it does not mean that the menu was
  // allowed. A refusal is followed by "did hide", with no "will hide" before it.
  EXPECT_EQ(recorder_->heard, (std::vector<std::string>{"did show", "should show", "did hide"}));

  recorder_->heard.clear();
  recorder_->allowShow = true;
  pan({{-150, 200}});
  EXPECT_FALSE(cell_->isContextMenuHidden());
  // When the delegate agrees, "did show" comes a second time, after the question. A delegate must
  // cope with hearing it twice in one pan.
  EXPECT_EQ(recorder_->heard, (std::vector<std::string>{"did show", "should show", "did show"}));
  // Open: selection and highlighting are ignored.
  cell_->setSelected(true, false);
  EXPECT_FALSE(cell_->isSelected());
  // The button is pressed while the menu is open, and the delegate hears of it last.
  cell_->deleteButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  EXPECT_EQ(recorder_->heard.back(), "delete");

  // Reuse closes it at once.
  recorder_->heard.clear();
  cell_->prepareForReuse();
  // Checked without moving the clock: a reused row must not slide shut while it already shows
  // another department.
  EXPECT_TRUE(cell_->isContextMenuHidden());
  EXPECT_EQ(front(), 0);
  EXPECT_EQ(recorder_->heard, std::vector<std::string>{"did hide"});
}

TEST_F(NewDeptCellMenuTest, NotEditableHasNoButtonAndNoMenuWidth) {
  auto cell = std::make_shared<NewDeptCell>("deptCellID");
  // Called before anything has asked for the button or laid out the row.
  cell->setEditable(false);
  EXPECT_EQ(cell->deleteButton(), nullptr);
  EXPECT_EQ(cell->contextMenuWidth(), 0);
  cell->setFrame(ui::Rect(0, 0, 375, 45));
  cell->layoutSubviews();
  // Asked again after layout, since laying out the row must not create the button after all.
  EXPECT_EQ(cell->deleteButton(), nullptr);
}

TEST_F(DeptCellsTest, NewDeptCellNameBesideTheNavigationColumn) {
  // On this device the column is 45 wide and the screen 375, so the name starts at 55 and is 375 -
  // 55 - 30 = 290 wide.
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone6());
  NewDeptCell cell("deptCellID");
  store::Dept dept;
  dept.dept_name = "财务部";
  cell.configCell(dept);
  EXPECT_EQ(cell.nameLabel().text(), "财务部");
  EXPECT_EQ(cell.nameLabel().frame().x(), 45 + 10);
  EXPECT_EQ(cell.nameLabel().frame().width(), 375 - 55 - 30);
  EXPECT_EQ(cell.nameLabel().lineBreakMode(), ui::LineBreakMode::CharWrap);
  EXPECT_EQ(cell.nameLabel().textColor(), ui::Color::rgba(0.4, 0.4, 0.4, 1)) << "grey in the VESK build";
  cell.configSearchResultCell(dept);
  // A search result has no navigation column beside it, so the same row moves its name back to the
  // plain 10-point margin.
  EXPECT_EQ(cell.nameLabel().frame().x(), 10);
}

TEST_F(DeptCellsTest, OrgDeptCellHasOneSwipeButton) {
  platform::ScopedDeviceProfile device(platform::DeviceProfile::iPhone6());
  struct Tapped : OrgDeptCellDelegate {
    // Keeps the index of each tap, which shows both that the tap arrived once and which button it
    // came from.
    void swipeTableCellTappedButtonAtIndex(OrgDeptCell&, std::size_t index) override { taps.push_back(index); }
    std::vector<std::size_t> taps;
  };
  auto delegate = std::make_shared<Tapped>();
  OrgDeptCell cell("orgDeptCellID");
  cell.setSwipeDelegate(delegate);
  cell.setName("门店运营部");
  EXPECT_EQ(cell.nameLabel().text(), "门店运营部");
  // The width subtracts 58, not the label's x of 55: 375 - 58 - 50 = 267, so the name ends at 322.
  EXPECT_EQ(cell.nameLabel().frame(), ui::Rect(45 + 10, 0, 375 - 58 - 50, 45));
  EXPECT_EQ(cell.accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell.addRightButton();
  // Added twice on purpose, as a reused row would do, to show that buttons do not pile up.
  cell.addRightButton();
  ASSERT_EQ(cell.rightButtons().size(), 1u) << "a new button replaces the previous one";
  EXPECT_EQ(cell.button()->currentTitle(), "设为常用联系人");
  EXPECT_EQ(cell.button()->frame(), ui::Rect(0, 0, 114, 40));
  // Changes the title of the button already there, without adding it again.
  cell.setOptionButtonTitle("移出常用部门");
  EXPECT_EQ(cell.button()->currentTitle(), "移出常用部门");
  cell.button()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  // The only button has index 0, and one press gives exactly one call.
  EXPECT_EQ(delegate->taps, std::vector<std::size_t>{0});
}

}  // namespace
}  // namespace contacts
