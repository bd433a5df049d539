// The special member picker on a small company in the real store with the
// directory in memory: the recent section and the tree opening in place with
// their offsets, the search on the test clock, ticking people, departments,
// recent contacts and groups under the limits, the strip, and the filter
// page's department tick.
#include "members/tests/special_picker_fixture.h"

#include "contacts/select_cells.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/ui/snapshot.h"

namespace members {
namespace {

using namespace special_testing;  // NOLINT: the fixture and its company
using foundation::StringUtil::getLocalizableString;

TEST_F(SpecialPickerTest, OneTableRecentAboveTreeOpeningInPlaceWithItsOffsets) {
  auto p = open(Picker::kModeNewChat);
  ASSERT_NE(p, nullptr);
  ui::TableView& table = *p->organizationalTable();
  EXPECT_EQ(p->numberOfSections(table), 2u);
  EXPECT_EQ(p->typeArray().size(), 2u);
  EXPECT_EQ(p->itemArray().size(), 2u) << "总部 and 分部, closed";
  EXPECT_FALSE(p->addButton()->isEnabled()) << "the user is old, not chosen";

  // Headers 20 + two categories of 45, header 20: 总部 stands at 130.
  tapOrg(*p, "总部");
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 130 - 20);
  tapOrg(*p, "研发");
  EXPECT_EQ(p->itemArray().size(), 2u + 4 + 3);
  // 研发 (175) is open above 市场 (220 + 3 × 60): 市场's y less 3 × 58 less 20.
  table.setContentOffset(ui::Point{0, 150}, false);
  driver_.settle();
  tapOrg(*p, "市场");
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 400 - 3 * 58 - 20);
  EXPECT_FALSE(p->itemArray()[orgRow(*p, "研发")].dept->isExtended);
  EXPECT_EQ(p->itemArray()[orgRow(*p, "Ada")].level, 2);
  // A sibling below: the opened row goes to the top.
  tapOrg(*p, "研发");
  EXPECT_DOUBLE_EQ(table.contentOffset().y, 175);
  // Closing 总部 removes everything under it and stops at 分部.
  tapOrg(*p, "总部");
  EXPECT_EQ(p->itemArray().size(), 2u);

  // Top-level departments have no box; their sub-departments have one.
  tapOrg(*p, "总部");
  auto top = std::dynamic_pointer_cast<contacts::DeptSelectCell>(p->cellForRow(table, {1, 0}));
  auto sub = std::dynamic_pointer_cast<contacts::DeptSelectCell>(p->cellForRow(table, {1, 1}));
  ASSERT_TRUE(top && sub);
  EXPECT_TRUE(top->selectButton().isHidden());
  EXPECT_FALSE(sub->selectButton().isHidden());
}

TEST_F(SpecialPickerTest, SearchDebouncedOnTheTestClockStaleDroppedClearingRestoresTheTree) {
  contacts::testing::HeldOrgSearch held;
  auto p = open(Picker::kModeNewChat,
                [&](Picker& picker) { picker.setQueries(held.wrap(contacts::OrgTreeQueries::fromStore())); });
  ASSERT_NE(p, nullptr);
  tapOrg(*p, "总部");
  p->searchBar()->setText("吴");
  platform::VirtualTime::advance(0.2);
  p->searchBar()->setText("吴一");
  platform::VirtualTime::advance(0.2);
  EXPECT_EQ(held.askedCount(), 0u);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return p->isSearch(); }, 1));
  EXPECT_EQ(held.asked, std::vector<std::string>{"吴一"}) << "two edits within 0.3 s, one search";
  ASSERT_EQ(p->itemArray().size(), 1u);

  // The text changes while the search runs: its answer is dropped.
  held.hold("研发");
  p->searchBar()->setText("研发");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return held.askedCount() == 2; }, 1));
  p->searchBar()->setText("钱五");
  held.release();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return held.doneCount() == 3; }, 2));
  platform::VirtualTime::advance(0.5);
  ASSERT_EQ(p->itemArray().size(), 1u);
  EXPECT_EQ(p->itemArray()[0].emp->emp_id, 45);

  p->searchBar()->setText("");
  EXPECT_FALSE(p->isSearch());
  EXPECT_EQ(p->itemArray().size(), 2u) << "the top level, closed";
  EXPECT_EQ(p->numberOfSections(*p->organizationalTable()), 2u);
}

TEST_F(SpecialPickerTest, LimitsTitleAndDepartmentBox) {
  auto p = open(Picker::kModeNewChat);
  ASSERT_NE(p, nullptr);
  tapOrg(*p, "总部");
  tickBig(*p, 60);
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 60u);
  // 小部门 holds 30: 1 + 60 + 30 passes 80; refused before anyone is ticked.
  p->selectAction(orgRow(*p, "小部门"));
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 60u);
  EXPECT_EQ(alerts(), std::vector<std::string>{platform::format(getLocalizableString("specialChoose_max_members"), {80})});
  closeDialogs();

  for (int i = 60; i < 79; ++i) tapOrg(*p, "大" + std::to_string(i));
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 79u);
  tapOrg(*p, "大79");
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 79u) << "the 80th with the user passes the limit";
  EXPECT_EQ(alerts().size(), 1u);
  closeDialogs();
  EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(79)");
  EXPECT_EQ(p->addButton()->titleLabel().font(), ui::Font::boldSystemFont(12));

  // A department tick leaves out the old, the muted and the hidden.
  tapOrg(*p, "大0");
  tapOrg(*p, "大部门");  // closes it
  for (int i = 1; i < 79; ++i) p->iconbuttonAction(0);
  ASSERT_TRUE(p->nowSelectedEmpArray().empty());
  p->selectAction(orgRow(*p, "市场"));
  EXPECT_EQ(chosen(*p), std::vector<int>{43}) << "not the user, not 孙四";
}

TEST_F(SpecialPickerTest, DepartmentTickReadsTheStoredTreeWhenMemoryLacksIt) {
  // This build keeps no sub_dept in memory.
  foundation::uVarloConfig::getConfig().setNeedGetDeptSubDeptToMemory(false);
  org->getAllDeptId();
  ASSERT_TRUE(store::uVarloDAO::getDatabase().getChildDepts("1").empty());
  auto p = open(Picker::kModeNewChat);
  ASSERT_NE(p, nullptr);
  tapOrg(*p, "总部");
  p->selectAction(orgRow(*p, "研发"));
  EXPECT_EQ(chosen(*p), (std::vector<int>{41, 42, 43}));
}

TEST_F(SpecialPickerTest, RecentGroupAndContactsAndTheStrip) {
  auto caller = std::make_shared<SpecialCaller>();
  caller->members = {store::uVarloDAO::getDatabase().getEmpInfo("41")};
  auto p = open(Picker::kModeSchedule, [&](Picker& picker) { picker.delegete = caller; });
  ASSERT_NE(p, nullptr);
  // 吴二 ticked by hand in the tree first.
  tapOrg(*p, "总部");
  tapOrg(*p, "研发");
  tapOrg(*p, "吴二");
  ASSERT_EQ(chosen(*p), std::vector<int>{42});

  // Opening the recent contacts shows the choice as it stands: 吴二 stays
  // ticked and chosen.
  p->tapTreeRow(0, 1);
  driver_.settle();
  ASSERT_EQ(p->typeArray().size(), 4u);
  EXPECT_TRUE(p->typeArray()[3].emp->isSelected);
  EXPECT_EQ(chosen(*p), std::vector<int>{42});
  p->tapTreeRow(0, 1);  // closed again
  driver_.settle();

  // Recent groups, then g1: ticking it skips the user, 吴一 (old) and 孙四
  // (may not be messaged).
  p->tapTreeRow(0, 0);
  driver_.settle();
  ASSERT_EQ(p->typeArray().size(), 3u);
  p->selectTypeAction(1);
  EXPECT_EQ(chosen(*p), (std::vector<int>{42, 45}));
  EXPECT_EQ(marked(), (std::set<int>{42, 45}));
  // Unticking clears all of its members, 吴二 ticked before too.
  p->selectTypeAction(1);
  EXPECT_TRUE(chosen(*p).empty());
  EXPECT_TRUE(marked().empty());

  // The recent contacts box: 吴二 only (吴一 is old).
  p->selectTypeAction(2);
  EXPECT_EQ(chosen(*p), std::vector<int>{42});
  tapOrg(*p, "郑三");
  ASSERT_EQ(chosen(*p), (std::vector<int>{42, 43}));
  // The strip's first picture unticks 吴二 everywhere.
  EXPECT_EQ(p->bottomScrollview()->subviews().size(), 1u);
  p->iconbuttonAction(0);
  EXPECT_EQ(chosen(*p), std::vector<int>{43});
  EXPECT_EQ(marked(), std::set<int>{43}) << "both of 郑三's records, and no 吴二";
  EXPECT_FALSE(p->itemArray()[orgRow(*p, "吴二")].emp->isSelected);

  // Cancel in mode 2 shows the bar again; the marks go.
  nav_->setNavigationBarHidden(true, false);
  p->backButtonPressed();
  driver_.settle();
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_TRUE(marked().empty());
}

// With the hundred right the "筛选" button stands beside the search bar, not
// over its field, and reads: white title and arrow on the build's bar colour.
TEST_F(SpecialPickerTest, TheFilterButtonStandsBesideTheSearchBarAndReads) {
  conn->rights = 1u << 6;  // the hundred right of the last login
  store::setConnServices(conn);
  auto p = open(Picker::kModeNewChat);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->filterButton(), nullptr);
  const double width = p->view()->bounds().width();
  EXPECT_EQ(p->filterButton()->frame(), ui::Rect(width - Picker::kFilterButtonWidth, 0, Picker::kFilterButtonWidth,
                                                 Picker::kSearchBarHeight));
  ASSERT_NE(p->searchBar(), nullptr);
  const ui::Rect field =
      p->searchBar()->convertRectToView(p->searchBar()->searchField().frame(), p->filterButton()->superview());
  EXPECT_LE(field.x() + field.width(), p->filterButton()->frame().x()) << "the field ends before the button";
  EXPECT_EQ(p->filterButton()->titleForState(ui::kControlStateNormal), getLocalizableString("specialChoose_filter"));
  EXPECT_EQ(p->filterButton()->titleColorForState(ui::kControlStateNormal), ui::Color::whiteColor());
  EXPECT_EQ(p->filterButton()->backgroundColor(), foundation::UIAdapterUtil::getDominantColor());
  EXPECT_NE(p->filterButton()->backgroundColor(), foundation::UIAdapterUtil::getSearchBarColor());
  const ui::GoldenResult shot =
      ui::checkGolden(ui::Window::renderScreen(), "members/tests/goldens/special-picker-filter-button.png");
  EXPECT_TRUE(shot.passed) << shot.message;
  conn->rights = 0;
}

TEST_F(SpecialPickerTest, FilterPageTicksAResultDepartmentWithoutLimit) {
  exec("UPDATE emp_dept SET rank_id=7 WHERE dept_id IN (2, 3, 20)");
  c().maxGroupMember = 50;
  auto p = open(Picker::kModeNewChat);
  ASSERT_NE(p, nullptr);
  p->chooseButtonPressed();
  EXPECT_EQ(p->title(), getLocalizableString("specialChoose_filter"));
  EXPECT_FALSE(p->leftButton()->isHidden());
  p->chooseRanks("七级", "7");
  p->tapFilterRow(0, 0);  // the rank chooser is pushed; the filter is due
  driver_.waitForAnimations();
  nav_->popViewController(false);
  driver_.waitForAnimations();
  ASSERT_GT(p->chooseArray().size(), 0u);
  EXPECT_EQ(p->numlabel()->text(), "105") << "研发 3, 市场 2 more, 大部门 100";
  const std::size_t top = 0;
  p->tapFilterRow(1, top);  // 总部 opens
  driver_.settle();
  std::size_t big = p->chooseArray().size();
  for (std::size_t i = 0; i < p->chooseArray().size(); ++i) {
    if (p->chooseArray()[i].dept && p->chooseArray()[i].dept->dept_id == kBig) big = i;
  }
  ASSERT_LT(big, p->chooseArray().size());
  p->selectChooseAction(big);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 100u) << "no limit on this box";
  EXPECT_TRUE(alerts().empty());
  // The old and those who may not be messaged stay out of a result box.
  p->selectChooseAction(big);
  EXPECT_TRUE(p->nowSelectedEmpArray().empty());
  std::size_t market = p->chooseArray().size();
  for (std::size_t i = 0; i < p->chooseArray().size(); ++i) {
    if (p->chooseArray()[i].dept && p->chooseArray()[i].dept->dept_id == 3) market = i;
  }
  ASSERT_LT(market, p->chooseArray().size());
  p->selectChooseAction(market);
  EXPECT_EQ(chosen(*p), std::vector<int>{43}) << "not the user, not 孙四";
  p->selectChooseAction(big);
  p->toLeftPressed();
  EXPECT_EQ(p->chooseArray().size(), 0u);
  EXPECT_FALSE(p->rank_list_str);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 101u) << "the choice stays";
}

TEST_F(SpecialPickerTest, CardAndAdvancedSearchKeepTheChoice) {
  auto p = open(Picker::kModeNewChat);
  ASSERT_NE(p, nullptr);
  tapOrg(*p, "总部");
  tapOrg(*p, "研发");
  tapOrg(*p, "吴一");
  const std::size_t rows = p->itemArray().size();
  // Neither is wired to a control; both push a screen and come back to the
  // choice and the open rows as they were.
  p->detailButtonPressed(42);
  driver_.waitForAnimations();
  EXPECT_NE(nav_->topViewController(), p.get());
  nav_->popViewController(false);
  driver_.waitForAnimations();
  EXPECT_EQ(chosen(*p), std::vector<int>{41});
  EXPECT_EQ(p->itemArray().size(), rows);
  p->highButtonPressed();
  driver_.waitForAnimations();
  EXPECT_STREQ(nav_->topViewController()->className(), "AdvancedSearchViewController");
  nav_->popViewController(false);
  driver_.waitForAnimations();
  EXPECT_EQ(chosen(*p), std::vector<int>{41});
}

TEST_F(SpecialPickerTest, FrequentContactsKeepTheirLimitAfterACard) {
  c().maxGroupMember = 2;
  auto p = open(Picker::kModeCommonEmps);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->maxGroupNum(), Picker::kCommonEmpLimit);
  tapOrg(*p, "总部");
  tapOrg(*p, "研发");
  tapOrg(*p, "吴一");
  p->detailButtonPressed(42);
  driver_.waitForAnimations();
  nav_->popViewController(false);
  driver_.waitForAnimations();
  EXPECT_EQ(p->maxGroupNum(), Picker::kCommonEmpLimit);
  tapOrg(*p, "吴二");
  EXPECT_EQ(chosen(*p), (std::vector<int>{41, 42})) << "the group limit of 2 does not apply here";
  EXPECT_TRUE(alerts().empty());
}

}  // namespace
}  // namespace members
