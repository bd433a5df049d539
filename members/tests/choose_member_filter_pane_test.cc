// The main member picker's filter pane in the Qemra build, on a small
// company in the real store: conditions from the choosers, the rerun rule
// when coming back, the result tree, and a department of 120 matching people
// ticked under the limit of 80 (all chosen; confirming in mode 0 refuses).
#include "members/choose_member_filter_pane.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "contacts/contact_screens.h"
#include "contacts/filter_choosers.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "members/member_screens.h"
#include "members/new_choose_member_view_controller.h"
#include "members/tests/picker_store_fixture.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/advanced_query.h"
#include "store/tests/fixtures/org_test_support.h"

namespace members {
namespace {

namespace ui = platform::ui;
using store::testing::deptRecord;
using store::testing::linkRecord;

constexpr int kShopDept = 20;
constexpr int kShopFirst = 100;
constexpr int kShopCount = 120;

// The company (rank 1 clerks, rank 2 leads):
//   总部 (1)
//     研发 (2)     吴一 41 (lead), 吴二 42 (clerk)
//     门店 (20)    120 clerks, 100 … 219
//   the user 1001, a lead in 研发
class FilterPaneTest : public picker_testing::PickerStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    ASSERT_TRUE(ui::loadPinnedFonts().isOk());
    // The Qemra build with the shipped pictures and texts.
    const std::string bundle = useOwnMainBundle("QemraBundle");
    const std::string shipped = foundation::testing::resourcesRoot() + "/VESKBundle.bundle";
    auto names = platform::listFolder(shipped);
    ASSERT_TRUE(names.ok());
    for (const auto& name : *names) {
      if (name.ends_with(".plist")) continue;
      ASSERT_TRUE(platform::copyItem(shipped + "/" + name, bundle + "/" + name, platform::ExistingTarget::Replace).isOk());
    }
    std::vector<store::EmpDeptDL> links = {linkRecord(41, 2, "e41", "吴一", 2), linkRecord(42, 2, "e42", "吴二", 1),
                                           linkRecord(1001, 2, "ada", "Ada", 3)};
    for (int i = 0; i < kShopCount; ++i) {
      const int id = kShopFirst + i;
      links.push_back(linkRecord(id, kShopDept, "p" + std::to_string(id), "店员" + std::to_string(id), kShopCount - i));
    }
    startCompany({deptRecord(1, 0, "总部", "", 1), deptRecord(2, 1, "研发", "", 1), deptRecord(kShopDept, 1, "门店", "", 2)},
                 links, [this] {
                   exec("UPDATE emp_dept SET rank_id=1, prof_id=1, area_id=1");
                   exec("UPDATE emp_dept SET rank_id=2 WHERE emp_id IN (41, 1001)");
                   auto& aq = store::AdvanceQueryDAO::getDataBase();
                   ASSERT_TRUE(aq.saveRank({store::Rank{1, "店员 Clerk"}, store::Rank{2, "主管 Lead"}}));
                 });
  }

  std::shared_ptr<NewChooseMemberViewController> open(int typeTag) {
    auto picker = std::dynamic_pointer_cast<NewChooseMemberViewController>(
        ui::makeScreen(NewChooseMemberViewController::kClassName));
    EXPECT_NE(picker, nullptr);
    if (!picker) return nullptr;
    picker->typeTag = typeTag;
    pickerNav_ = std::make_shared<ui::NavigationController>(picker);
    nav_->presentViewController(pickerNav_, false);
    driver_.settle();
    return picker;
  }
  // The rank chooser pushed from condition row 0, its row `row` ticked and
  // confirmed, back on the pane.
  void chooseRank(ChooseMemberFilterPane& pane, std::size_t row) {
    pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(0, ChooseMemberFilterPane::kConditionSection));
    driver_.waitForAnimations();
    driver_.settle();
    auto* chooser = dynamic_cast<contacts::rankChooseViewController*>(pickerNav_->topViewController());
    ASSERT_NE(chooser, nullptr);
    chooser->tapRow(row);
    chooser->highButtonPressed();
    driver_.waitForAnimations();
    driver_.settle();
  }
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (auto* d : ui::visibleDialogs()) out.push_back(d->dialogTitle() + "/" + d->dialogMessage());
    return out;
  }

  std::shared_ptr<ui::NavigationController> pickerNav_;
};

TEST_F(FilterPaneTest, OnlyTheQemraPickerHasThePaneAndTheHundredRightShowsItsButton) {
  auto picker = open(0);
  ASSERT_TRUE(picker);
  ASSERT_NE(picker->filterPane(), nullptr);
  // The tree and its search bar stand on the first page.
  EXPECT_EQ(picker->tableView()->superview(), &picker->filterPane()->treePage());
  EXPECT_EQ(picker->filterPane()->filterButton(), nullptr) << "no hundred right before a login";

  auto pane = std::make_shared<ChooseMemberFilterPane>(*picker);
  ui::View root;
  pane->install(root, ui::Rect{0, 0, 375, 500}, true);
  ASSERT_NE(pane->filterButton(), nullptr);
  EXPECT_DOUBLE_EQ(pane->searchBarWidth(), 320);
  EXPECT_EQ(pane->rankLabel->text(), "级别");

  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
  auto plain = open(0);
  EXPECT_EQ(plain->filterPane(), nullptr);
}

TEST_F(FilterPaneTest, AReturnWithoutAConditionRunsNothingAndALaterOneRuns) {
  auto picker = open(0);
  ASSERT_TRUE(picker);
  auto& pane = *picker->filterPane();
  pane.chooseButtonPressed();
  driver_.settle();
  EXPECT_TRUE(pane.isAdvancedSearch());
  EXPECT_DOUBLE_EQ(pane.changeScrollview()->contentOffset().x, 375);

  // The chooser cancelled: no condition, nothing ran, the next return runs.
  pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(0, ChooseMemberFilterPane::kConditionSection));
  driver_.waitForAnimations();
  driver_.settle();
  auto* chooser = dynamic_cast<contacts::FilterChooserScreen*>(pickerNav_->topViewController());
  ASSERT_NE(chooser, nullptr);
  chooser->backButtonPressed();
  driver_.waitForAnimations();
  driver_.settle();
  EXPECT_TRUE(alerts().empty());
  EXPECT_TRUE(pane.isNeedSearchAgain());
  EXPECT_EQ(pane.results().size(), 0u);

  chooseRank(pane, 2);  // 主管 Lead
  EXPECT_FALSE(pane.isNeedSearchAgain());
  EXPECT_EQ(pane.rank_list_str, "2");
  EXPECT_EQ(pane.results().count(), 2);
  ASSERT_EQ(pane.results().size(), 1u);
  EXPECT_EQ(pane.results()[0].dept->dept_name, "总部");
  EXPECT_EQ(pane.numLabel()->text(), "2");
  // The choice made on the tree survives the chooser's round trip.
  EXPECT_TRUE(picker->isAdvancedSearch);

  // Opening the head office and 研发: the user's row carries no box.
  pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(0, ChooseMemberFilterPane::kResultSection));
  pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(1, ChooseMemberFilterPane::kResultSection));
  driver_.settle();
  ASSERT_EQ(pane.results().size(), 4u);
  pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(2, ChooseMemberFilterPane::kResultSection));
  pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(3, ChooseMemberFilterPane::kResultSection));
  // Mode 0 puts the user first; the user's own row takes no tap.
  ASSERT_EQ(picker->nowSelectedEmpArray().size(), 2u);
  EXPECT_EQ(picker->nowSelectedEmpArray()[1]->emp_id, 41);

  // The conditions and the whole result tree in view.
  pane.chooseTable()->setContentOffset({0, 0}, false);
  driver_.settle();
  const ui::GoldenResult shot =
      ui::checkGolden(ui::Window::renderScreen(), "members/tests/goldens/picker-qemra-filter.png");
  EXPECT_TRUE(shot.passed) << shot.message;

  // Two areas give two ids; one swiped away leaves the other at the next return.
  pane.addZone({"a", "1"});
  pane.addZone({"b", "2"});
  pane.viewWillAppear();
  EXPECT_EQ(pane.cityListStr(), "1,2");
  pane.commitEditingStyle(*pane.chooseTable(), ui::TableViewCellEditingStyle::Delete,
                          ui::IndexPath::forRow(ChooseMemberFilterPane::kFirstAreaRow, 0));
  pane.viewWillAppear();
  EXPECT_EQ(pane.cityListStr(), "2");
}

TEST_F(FilterPaneTest, ADepartmentOfAHundredAndTwentyIsChosenWholeAndConfirmRefusesIt) {
  auto picker = open(0);
  ASSERT_TRUE(picker);
  auto& pane = *picker->filterPane();
  pane.chooseButtonPressed();
  driver_.settle();
  chooseRank(pane, 1);  // 店员 Clerk: 吴二 and the 120 in 门店
  EXPECT_EQ(pane.results().count(), kShopCount + 1);
  pane.didSelectRow(*pane.chooseTable(), ui::IndexPath::forRow(0, ChooseMemberFilterPane::kResultSection));
  ASSERT_EQ(pane.results()[2].dept->dept_name, "门店");
  pane.selectChooseAction(2);
  EXPECT_TRUE(alerts().empty()) << "no limit on a department box";
  // Mode 0 puts the user first among the chosen.
  EXPECT_EQ(picker->nowSelectedEmpArray().size(), static_cast<std::size_t>(kShopCount + 1));
  picker->addButtonPressed();
  driver_.settle();
  EXPECT_FALSE(alerts().empty());
  EXPECT_EQ(pickerNav_->topViewController(), picker.get());
}

}  // namespace
}  // namespace members
