// The input line's menu bar: entries share the width, an entry with a list
// opens it in 0.3 s and a second tap closes it in 0.2 s without running it,
// an entry without a list runs at every tap, a chosen row runs and closes
// the list, and the last row has no line. Times on the platform clock.
#include "chat/im_menu_view.h"

#include <gtest/gtest.h>

#include <map>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/drop_up_menu.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"

namespace chat {
namespace {

namespace ui = platform::ui;

class RecordingMenuDelegate : public MenuViewDelegate {
 public:
  void clickOrKeyAction(int index) override { runs.push_back(index); }
  std::optional<std::vector<std::string>> upMenuItemsAtBottomIndex(int index) override {
    auto it = lists.find(index);
    if (it == lists.end()) return std::nullopt;
    return it->second;
  }
  void selectedUpMenuItemAtIndex(int index, int bottomIndex) override { chosen.push_back({index, bottomIndex}); }

  std::map<int, std::vector<std::string>> lists;
  std::vector<int> runs;
  std::vector<std::pair<int, int>> chosen;
};

class IMMenuViewTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    useShippedVESKBundle([](const std::string& name) { return name.rfind("Mode_", 0) == 0; });
    window_->makeKeyAndVisible();
    window_->addSubview(display_);
    bar_->setDisplayView(display_);
    display_->addSubview(bar_);
    delegate_->lists[1] = {"入职手续", "工资条", "假期"};
    bar_->setMenuDelegate(delegate_);
    bar_->setBottomItems({"我的假期", "办事指南", "联系"});
  }
  void tap(std::size_t entry) {
    ui::Button* button = bar_->itemButton(entry);
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  }
  static void advance(double seconds) { platform::VirtualTime::advance(seconds); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::View> display_ = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<IM_MenuView> bar_ = std::make_shared<IM_MenuView>(ui::Rect(40, 518, 320, 50));
  std::shared_ptr<RecordingMenuDelegate> delegate_ = std::make_shared<RecordingMenuDelegate>();
};

TEST_F(IMMenuViewTest, ThreeEntriesShareThreeHundredTwentyPointsLessTwoHalfPointGaps) {
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ui::Button* button = bar_->itemButton(i);
    ASSERT_NE(button, nullptr);
    EXPECT_DOUBLE_EQ(button->frame().width(), (320.0 - 1) / 3);
    EXPECT_DOUBLE_EQ(button->frame().x(), ((320.0 - 1) / 3 + 0.5) * static_cast<double>(i));
    EXPECT_EQ(button->tag(), kMenuBarItemTagBase + static_cast<int>(i));
    EXPECT_FALSE(button->imageForState(ui::kControlStateNormal).isNull()) << "the list icon until the owner drops it";
  }
  EXPECT_EQ(bar_->subviews().size(), 6u) << "a separator under each button";
  bar_->setBottomItems({"一"});
  EXPECT_EQ(bar_->subviews().size(), 2u) << "rebuilding removes the old entries";
  EXPECT_DOUBLE_EQ(bar_->itemButton(0)->frame().width(), 320);
}

TEST_F(IMMenuViewTest, AListOpensInAThirdOfASecondAndASecondTapClosesItInAFifthWithoutRunning) {
  tap(1);
  EXPECT_EQ(bar_->upTableItems().size(), 3u);
  advance(0.29);
  EXPECT_TRUE(bar_->itemTableViewHidden()) << "still opening";
  EXPECT_EQ(bar_->selectedBottomIndex(), -1);
  advance(0.01);
  EXPECT_FALSE(bar_->itemTableViewHidden());
  EXPECT_EQ(bar_->selectedBottomIndex(), 1);
  ui::View* list = bar_->subItemBackGroundView();
  ASSERT_NE(list, nullptr);
  // Above the second entry: column (320 - 4) / 3, 41 from the input bar's edge.
  const double k = (320.0 - 4) / 3;
  EXPECT_DOUBLE_EQ(list->frame().x(), k + 1 + 41);
  EXPECT_DOUBLE_EQ(list->frame().width(), k);
  EXPECT_DOUBLE_EQ(list->frame().height(), 3 * 40 + 10);
  EXPECT_DOUBLE_EQ(list->frame().y(), 568 - 50 - 120 - 70 + 64);

  tap(1);
  EXPECT_EQ(bar_->selectedBottomIndex(), -1);
  advance(0.19);
  EXPECT_FALSE(bar_->itemTableViewHidden()) << "still closing";
  advance(0.01);
  EXPECT_TRUE(bar_->itemTableViewHidden());
  EXPECT_DOUBLE_EQ(list->frame().y(), 568);
  EXPECT_TRUE(delegate_->runs.empty()) << "an entry with a list never runs itself";
}

TEST_F(IMMenuViewTest, AnEntryWithoutAListRunsAtEveryTap) {
  tap(0);
  tap(0);
  tap(0);
  tap(2);
  EXPECT_EQ(delegate_->runs, (std::vector<int>{0, 0, 0, 2}));
  EXPECT_TRUE(bar_->itemTableViewHidden());
}

TEST_F(IMMenuViewTest, AChosenRowRunsForItsEntryAndTheLastRowHasNoLine) {
  tap(1);
  advance(0.3);
  ui::TableView* table = bar_->itemTableView();
  ASSERT_NE(table, nullptr);
  table->layoutIfNeeded();
  for (std::size_t row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    auto* cell = dynamic_cast<foundation::IM_GWDropUpCell*>(table->cellForRow(ui::IndexPath::forRow(row, 0)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->nameLabel().text(), delegate_->lists[1][row]);
    EXPECT_EQ(cell->lineImageView().isHidden(), row == 2);
  }
  bar_->selectRow(1);
  EXPECT_EQ(delegate_->chosen, (std::vector<std::pair<int, int>>{{1, 1}}));
  advance(0.2);
  EXPECT_TRUE(bar_->itemTableViewHidden());
  EXPECT_TRUE(delegate_->runs.empty());
}

TEST_F(IMMenuViewTest, AnotherEntryTappedWhileOpeningLeavesTheListClosed) {
  tap(1);
  advance(0.1);
  tap(0);  // runs, and closes the rising list
  advance(0.5);
  EXPECT_TRUE(bar_->itemTableViewHidden()) << "the interrupted opening does not reopen it";
  EXPECT_EQ(bar_->selectedBottomIndex(), 0);
  EXPECT_EQ(delegate_->runs, (std::vector<int>{0}));
}

TEST_F(IMMenuViewTest, WithoutADelegateEveryEntryIsAPlainCommandThatDoesNothing) {
  bar_->setMenuDelegate({});
  tap(1);
  advance(0.3);
  EXPECT_TRUE(bar_->itemTableViewHidden());
  EXPECT_EQ(bar_->selectedBottomIndex(), 1);
}

}  // namespace
}  // namespace chat
