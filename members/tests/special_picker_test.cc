// The special member picker on a small company in the real store with the
// directory in memory: the recent section and the tree opening in place with
// their offsets, the search on the test clock, ticking people, departments,
// recent contacts and groups under the limits, the strip, and the filter
// page's department tick.
#include "members/special_choose_member_view_controller.h"

#include <gtest/gtest.h>

#include <set>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/presence.h"
#include "contacts/contact_screens.h"
#include "contacts/tests/held_org_search.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "members/member_screens.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/advanced_query.h"
#include "store/org_memory.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/uvarlo_dao.h"

namespace members {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using Picker = specialChooseMemberViewController;
using store::testing::deptRecord;
using store::testing::linkRecord;

constexpr int kBig = 20;     // 100 people, 100 … 199
constexpr int kSmall = 21;   // 30 people, 200 … 229

class SpecialCaller : public MemberPickerCaller {
 public:
  std::vector<std::shared_ptr<store::Emp>> members;
  std::vector<std::shared_ptr<store::Emp>> dataArray() override { return members; }
};

// 总部 (1): 研发 (2) 吴一 41, 吴二 42, 郑三 43; 市场 (3) the user 1001,
// 郑三 43, 孙四 44 (may not be messaged); 大部门 (20); 小部门 (21).
// 分部 (10): 钱五 45. Recent: single chats with 41 and 42, the group g1 of
// 1001, 41, 42, 44 and 45.
class SpecialPickerTest : public store::testing::OrgStoreTest {
 protected:
  void SetUp() override {
    OrgStoreTest::SetUp();
    ASSERT_TRUE(ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    c().userId.set("1001");
    c().loginConn().setCurUser(nullptr);
    c().maxGroupMember = 80;
    ASSERT_TRUE(syncDepts({deptRecord(1, 0, "总部", "", 1), deptRecord(10, 0, "分部", "", 2),
                           deptRecord(2, 1, "研发", "", 1), deptRecord(3, 1, "市场", "", 2),
                           deptRecord(kBig, 1, "大部门", "", 3), deptRecord(kSmall, 1, "小部门", "", 4)}));
    std::vector<store::EmpDeptDL> links = {
        linkRecord(41, 2, "e41", "吴一", 3),  linkRecord(42, 2, "e42", "吴二", 2), linkRecord(43, 2, "e43", "郑三", 1),
        linkRecord(1001, 3, "ada", "Ada", 3), linkRecord(43, 3, "e43", "郑三", 2), linkRecord(44, 3, "e44", "孙四", 1),
        linkRecord(45, 10, "e45", "钱五")};
    for (int i = 0; i < 100; ++i) links.push_back(linkRecord(100 + i, kBig, "p" + std::to_string(100 + i), "大" + std::to_string(i), 100 - i));
    for (int i = 0; i < 30; ++i) links.push_back(linkRecord(200 + i, kSmall, "q" + std::to_string(200 + i), "小" + std::to_string(i), 30 - i));
    ASSERT_TRUE(syncLinks(links));
    exec("UPDATE emp_dept SET is_special=1, permission=8 WHERE emp_id IN (44)");
    auto& dao = store::uVarloDAO::getDatabase();
    dao.addConversation({platform::Dictionary{{"conv_id", "41"}, {"conv_type", 0}, {"conv_title", "吴一"}, {"create_emp_id", 1001}},
                         platform::Dictionary{{"conv_id", "42"}, {"conv_type", 0}, {"conv_title", "吴二"}, {"create_emp_id", 1001}},
                         platform::Dictionary{{"conv_id", "g1"}, {"conv_type", 1}, {"conv_title", "项目组"}, {"create_emp_id", 1001}}});
    dao.addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}}, platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 41}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 42}}, platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 45}},
                    platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 44}}});
    org->getEmployeeList();
    org->getAllDeptId();
    static bool presenceInstalled = false;
    if (!presenceInstalled) {
      connection::installPresence(c());
      presenceInstalled = true;
    }
    contacts::installContactScreens();
    installMemberScreens();
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }

  void TearDown() override {
    closeDialogs();
    window_->setRootViewController(nullptr);
    driver_.settle();
    c().userId.set("");
    OrgStoreTest::TearDown();
  }

  static connection::conn& c() { return connection::conn::getConn(); }

  std::shared_ptr<Picker> open(int typeTag, const std::function<void(Picker&)>& set = {}) {
    auto picker = std::dynamic_pointer_cast<Picker>(ui::makeScreen(Picker::kClassName));
    EXPECT_NE(picker, nullptr);
    if (!picker) return nullptr;
    picker->typeTag = typeTag;
    if (set) set(*picker);
    nav_->pushViewController(picker, false);
    driver_.settle();
    return picker;
  }
  void closeDialogs() {
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }
  std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (auto* d : ui::visibleDialogs()) out.push_back(d->dialogMessage());
    return out;
  }
  static std::size_t orgRow(const Picker& p, const std::string& name) {
    const auto& rows = p.itemArray().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if ((rows[i].dept && rows[i].dept->dept_name == name) ||
          (rows[i].emp && rows[i].emp->emp_name().value_or("") == name)) {
        return i;
      }
    }
    ADD_FAILURE() << "no row " << name;
    return rows.size();
  }
  void tapOrg(Picker& p, const std::string& name) {
    p.tapTreeRow(p.isSearch() ? 0 : 1, orgRow(p, name));
    driver_.settle();
  }
  static std::vector<int> chosen(const Picker& p) {
    std::vector<int> out;
    for (const auto& e : p.nowSelectedEmpArray()) out.push_back(e->emp_id);
    return out;
  }
  static std::set<int> marked() {
    std::set<int> out;
    if (auto table = store::OrgMemory::shared().employees()) {
      for (const auto& e : table->list) {
        if (e->isSelected) out.insert(e->emp_id);
      }
    }
    return out;
  }
  // Ticks the first `n` people of 大部门 by tapping their rows.
  void tickBig(Picker& p, int n) {
    tapOrg(p, "大部门");
    for (int i = 0; i < n; ++i) tapOrg(p, "大" + std::to_string(i));
  }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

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
