// The member picker on a small company in the real store, with the
// directory's shared records in memory: what each mode holds when it
// appears, who may enter the choice, the limits and their alerts, single
// choice, department ticks, the chosen-people bar, and that no record keeps
// a mark once the picker is closed in any way.
#include "members/new_choose_member_view_controller.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/presence.h"
#include "contacts/contact_screens.h"
#include "contacts/select_cells.h"
#include "contacts/tests/held_org_search.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/uvarlo_config.h"
#include "members/member_screens.h"
#include "members/tests/picker_store_fixture.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/ui/window.h"
#include "store/org_memory.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace members {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using store::testing::deptRecord;
using store::testing::linkRecord;

// The big department's people have ids 100 to 499, clear of the named people (41 to 45) and of the
// user (1001). With 400 of them, one department is enough to pass the limit of 80.
constexpr int kBigDept = 20;
constexpr int kBigFirst = 100;
constexpr int kBigCount = 400;

// Stands in for the screen that opens the picker. dataArray answers with what members holds at the
// time of the call, so a test can change the list between two pickers and keep the same caller.
class CallerList : public MemberPickerCaller {
 public:
  std::vector<std::shared_ptr<store::Emp>> members;
  std::vector<std::shared_ptr<store::Emp>> dataArray() override { return members; }
};

// Does nothing with the codes: the host test only checks that the picker holds this very object.
class ChosenCodes : public apps::ChooseMemberDelegate {
 public:
  void didSelectContacts(const std::string&) override {}
};

// The company:
//   总部 (1)
//     研发 (2)     吴一 41, 吴二 42, 郑三 43
//     市场 (3)     the user 1001, 郑三 43 (in both), 孙四 44 (may not be messaged)
//     大部门 (20)  400 people, 100 … 499
//   分部 (10)      钱五 45
class MemberPickerTest : public picker_testing::PickerStoreTest {
 protected:
  void SetUp() override {
    std::vector<store::EmpDeptDL> links;
    for (int i = 0; i < kBigCount; ++i) {
      const int id = kBigFirst + i;
      links.push_back(linkRecord(id, kBigDept, "p" + std::to_string(id), "员工" + std::to_string(id), kBigCount - i));
    }
    // "b02" is the account of person 42, which the mode 8 test looks up in capitals. The big
    // department goes below 总部 (1).
    setUpCompany(baseDepts({deptRecord(kBigDept, 1, "大部门", "", 3)}), baseLinks("b02", std::move(links)));
  }

  static store::UserDataDAO& userData() { return store::UserDataDAO::getDatabase(); }

  // The picker as the "+" menu opens it: the root of a new navigation
  // controller presented over the screen.
  std::shared_ptr<NewChooseMemberViewController> open(int typeTag,
                                                      const std::function<void(NewChooseMemberViewController&)>& set = {}) {
    // The screen is made from its class name and checked by a cast. A wrong type is a non-fatal
    // failure and gives nullptr, so callers that go on to use the picker assert on it first.
    auto screen = ui::makeScreen(NewChooseMemberViewController::kClassName);
    auto picker = std::dynamic_pointer_cast<NewChooseMemberViewController>(screen);
    EXPECT_NE(picker, nullptr);
    if (!picker) return nullptr;
    // The mode and whatever set changes must be in place before the picker is presented, because
    // it works out who is already in and who comes chosen as it appears. set runs after typeTag
    // and so could replace it.
    picker->typeTag = typeTag;
    if (set) set(*picker);
    pickerNav_ = std::make_shared<ui::NavigationController>(picker);
    nav_->presentViewController(pickerNav_, false);
    driver_.settle();
    return picker;
  }

  // Enters the department or list named `name` of the level shown.
  static void enter(NewChooseMemberViewController& p, const std::string& name) {
    // The root keeps its entries in sections, and deeper levels keep theirs in one flat list of
    // rows. The first entry with the name wins, and the function returns at once because entering
    // replaces the level being looped over. An unknown name is a non-fatal failure: the test goes
    // on at the old level.
    if (p.displayRootOrg()) {
      for (const auto& section : p.orgItemArray()) {
        for (const auto& item : section) {
          auto dept = contacts::NewOrgViewController::deptOfItem(item);
          if (dept && dept->dept_name == name) return p.processTableViewDidSelect({nullptr, dept, nullptr});
        }
      }
    }
    for (const auto& row : p.itemArray()) {
      if (row.dept && row.dept->dept_name == name) return p.processTableViewDidSelect(row);
    }
    ADD_FAILURE() << "no level " << name;
  }
  // Opens 总部 and then `name` below it.
  static void enterBelowHeadOffice(NewChooseMemberViewController& p, const std::string& name) {
    // Works only from a level that lists 总部, which is the root. A test that is already deeper goes
    // back with jumpToLevel(1) and then calls enter.
    enter(p, "总部");
    enter(p, name);
  }
  // Hands the row to the picker's own selection handler, without a touch on screen. It finds only
  // people of the level shown, so the department must be entered first. A second tap on a chosen
  // person removes him.
  static void tap(NewChooseMemberViewController& p, int empId) {
    for (const auto& row : p.itemArray()) {
      if (row.emp && row.emp->emp_id == empId) return p.processTableViewDidSelect(row);
    }
    ADD_FAILURE() << "no row " << empId;
  }
  // Reads the ticks from the shared department records in memory and not from the picker, so it
  // still tells what is left after the picker has closed. It looks at the company's five
  // departments only, and one that is not in memory counts as not ticked.
  static std::set<int> tickedDepts() {
    std::set<int> out;
    for (int id : {1, 2, 3, 10, kBigDept}) {
      if (auto d = c().getDeptInMemoryByDeptId(id); d && d->isChecked) out.insert(id);
    }
    return out;
  }
  // The first n people of the big department, read from the store: 80 gives ids 100 to 179. n must
  // not exceed kBigCount, since the ids after that belong to nobody in this company.
  static std::vector<std::shared_ptr<store::Emp>> bigDeptPeople(int n) {
    std::vector<std::shared_ptr<store::Emp>> out;
    for (int i = 0; i < n; ++i) out.push_back(store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(kBigFirst + i)));
    return out;
  }

  // The controller of the picker opened last. Each open replaces it, so a test that opens several
  // pickers dismisses this one before the next.
  std::shared_ptr<ui::NavigationController> pickerNav_;
};

// ---- Modes ---------------------------------------------------------------------------

TEST_F(MemberPickerTest, ModeZeroCountsTheUserAsChosen) {
  // The user takes one of the places, which is why the button already reads (1) and is enabled
  // before anyone is tapped.
  auto p = open(kModeNewChat);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(chosen(*p), std::vector<int>{1001});
  EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(1)");
  EXPECT_TRUE(p->addButton()->isEnabled());
  EXPECT_EQ(p->title(), getLocalizableString("main_contacts"));
  EXPECT_TRUE(p->rightBtn()->isHidden());  // nothing to select at the root
}

// The same caller, with 41 and 42, is handed to every mode, so a mode that ignores it shows as
// well. Adding to a group takes the two as already in, the web choice takes them as chosen with
// the user already in, and the common contacts use only the stored contact 43 and the user.
TEST_F(MemberPickerTest, WhoIsAlreadyInAndWhoComesChosenByMode) {
  auto caller = std::make_shared<CallerList>();
  caller->members = {store::uVarloDAO::getDatabase().getEmpInfo("41"), store::uVarloDAO::getDatabase().getEmpInfo("42")};
  userData().addCommonEmp({"43"}, false);
  struct Case {
    int mode;
    std::vector<int> old;
    std::vector<int> chosen;
    int limit;
  };
  const Case cases[] = {
      {kModeNewChat, {}, {1001}, 80},          {kModeAddToGroup, {41, 42}, {}, 80},
      {kModeAppendToCaller, {41, 42}, {}, 80}, {kModeWebChoice, {1001}, {41, 42}, 80},
      {kModeChatOrGroup, {}, {}, 80},          {kModeCommonContacts, {43, 1001}, {}, 400},
      {kModeDelegateEmps, {}, {1001}, 80},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.mode);
    auto p = open(k.mode, [&](NewChooseMemberViewController& picker) { picker.delegete = caller; });
    ASSERT_NE(p, nullptr);
    std::vector<int> old;
    for (const auto& e : p->oldEmpIdArray()) old.push_back(e->emp_id);
    EXPECT_EQ(old, k.old);
    EXPECT_EQ(chosen(*p), k.chosen);
    EXPECT_EQ(p->maxGroupNum(), k.limit);
    // The marks sit on records that all pickers share, and the next picker is presented from the
    // same screen, so this one has to be gone first.
    pickerNav_->dismissViewController(false);
    driver_.settle();
  }
}

// The limit of 400 counts the people already in: 398 contacts and the user make 399, person 41 is
// the 400th, and person 42 would be the 401st and gets the alert.
TEST_F(MemberPickerTest, ModeFiveAllowsOneMoreBesideThreeHundredNinetyEightFrequentContacts) {
  std::vector<std::string> ids;
  for (int i = 0; i < 398; ++i) ids.push_back(std::to_string(kBigFirst + i));
  userData().addCommonEmp(ids, false);
  auto p = open(kModeCommonContacts);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->oldEmpIdArray().size(), 399u);  // the contacts and the user
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 41);
  EXPECT_EQ(chosen(*p), std::vector<int>{41});
  EXPECT_TRUE(alertMessages().empty());
  tap(*p, 42);
  EXPECT_EQ(chosen(*p), std::vector<int>{41});
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{platform::format(getLocalizableString("specialChoose_max_common_contacts"), {400})});
}

TEST_F(MemberPickerTest, ModeEightChoosesTheAccountsFoundIgnoringCaseAndCountsTheOthersInTheLog) {
  // The capture starts before the picker opens, because the line about missing accounts is written
  // while the defaults are being looked up.
  foundation::testing::LogCapture log;
  // "a" belongs to nobody and is the one account counted as missing, while "B02" finds the stored
  // "b02" of person 42.
  auto p = open(kModeLightApp, [](NewChooseMemberViewController& picker) { picker.defaultSelectedUserAccounts = "a,B02"; });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(chosen(*p), std::vector<int>{42});
  EXPECT_EQ(markedPeople(), std::set<int>{42});
  const std::string text = log.text();
  // Counted, never named: employee codes stay out of the log.
  const std::string line = "用户没找到 1 个账号\n";
  const auto first = text.find(line);
  EXPECT_NE(first, std::string::npos) << text;
  // Searching on from just after the first hit proves that the line was written once. If there was
  // no first hit, first + 1 wraps round to 0 and the whole text is searched again, which does no
  // harm.
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
  EXPECT_EQ(text.find("账号为a"), std::string::npos) << text;
}

TEST_F(MemberPickerTest, ModeFourOpensWithTheInvitedPeopleChosen) {
  // The lookup gives a list, and its first record is used below, so an empty list has to end the
  // test here.
  const auto invited = c().getEmpByEmpId(42);
  ASSERT_FALSE(invited.empty());
  auto p = open(kModeChatOrGroup, [&](NewChooseMemberViewController& picker) { picker.invitedEmps = {invited[0]}; });
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(chosen(*p), std::vector<int>{42});
  EXPECT_EQ(markedPeople(), std::set<int>{42});
  pickerNav_->dismissViewController(false);
  driver_.settle();
  // Only mode 4 takes them.
  p = open(kModeAddToGroup, [&](NewChooseMemberViewController& picker) { picker.invitedEmps = {invited[0]}; });
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(chosen(*p).empty());
}

// Popping the card makes the picker appear a second time. If it set up its mode's starting choice
// again, person 41 would be lost and only the user would be left. markedPeople reports 41 alone
// although the user is chosen too.
TEST_F(MemberPickerTest, ComingBackFromACardKeepsTheChoice) {
  auto p = open(kModeNewChat);
  ASSERT_NE(p, nullptr);
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 41);
  ASSERT_EQ(chosen(*p), (std::vector<int>{1001, 41}));
  p->clickOnInfoButton(0);
  driver_.settle();
  ASSERT_EQ(pickerNav_->viewControllers().size(), 2u);  // the card
  pickerNav_->popViewController(false);
  driver_.settle();
  EXPECT_EQ(chosen(*p), (std::vector<int>{1001, 41}));
  EXPECT_EQ(markedPeople(), std::set<int>{41});
}

// Each case first makes a mark and asserts that it is there, so that finding none after the close
// proves something. Person 43 is tapped because he is in two departments, and the department mode
// ticks a department instead.
TEST_F(MemberPickerTest, NoRecordKeepsAMarkAfterAnyClose) {
  struct Case {
    const char* how;
    int mode;
    std::function<void(NewChooseMemberViewController&)> close;
  };
  const Case cases[] = {
      {"cancel, dismissal", kModeNewChat, [](NewChooseMemberViewController& p) { p.backButtonPressed(); }},
      {"cancel, pop", kModeChatOrGroup, [](NewChooseMemberViewController& p) { p.backButtonPressed(); }},
      {"cancel from the map", kModeForward,
       [](NewChooseMemberViewController& p) {
         // Set only now, so that this picker is opened and used like the others and differs just
         // in how it is cancelled.
         p.fromWhere = NewChooseMemberViewController::kFromMapScreen;
         p.backButtonPressed();
       }},
      {"back to the list", kModeAddToGroup,
       [](NewChooseMemberViewController&) {
         platform::NotificationCenter::defaultCenter().post("BACK_TO_CONV_LIST_NOTIFICATION");
       }},
      {"departments, cancel", kModeCommonDepts, [](NewChooseMemberViewController& p) { p.backButtonPressed(); }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.how);
    auto p = open(k.mode);
    ASSERT_NE(p, nullptr);
    enter(*p, "总部");
    if (k.mode == kModeCommonDepts) {
      p->selectAction(0);
      ASSERT_FALSE(tickedDepts().empty());
    } else {
      enter(*p, "研发");
      tap(*p, 43);
      ASSERT_EQ(markedPeople(), std::set<int>{43});
    }
    k.close(*p);
    // A close may be animated. Until the animation has ended the picker can still be the presented
    // controller, and the checks below would run too early.
    driver_.waitForAnimations();
    driver_.settle();
    EXPECT_EQ(markedPeople(), std::set<int>{});
    EXPECT_EQ(tickedDepts(), std::set<int>{});
    EXPECT_EQ(nav_->presentedViewController(), nullptr);
  }
  // A picker opened afterwards starts with nothing chosen.
  auto again = open(kModeNewChat);
  EXPECT_EQ(chosen(*again), std::vector<int>{1001});
}

// Here the picker is pushed onto the main stack by hand, since open always presents it. The plain
// screen below gives the pop somewhere to land.
TEST_F(MemberPickerTest, CancelInModeTwoBringsTheBarBackAndLeaves) {
  auto below = std::make_shared<ui::ViewController>();
  nav_->pushViewController(below, false);
  auto picker = std::dynamic_pointer_cast<NewChooseMemberViewController>(ui::makeScreen(NewChooseMemberViewController::kClassName));
  picker->typeTag = kModeAppendToCaller;
  nav_->pushViewController(picker, false);
  // The bar is hidden after the push, so only the picker's Cancel can account for its being
  // visible again at the end.
  nav_->setNavigationBarHidden(true, false);
  driver_.settle();
  picker->backButtonPressed();
  driver_.settle();
  EXPECT_FALSE(nav_->isNavigationBarHidden());
  EXPECT_EQ(nav_->topViewController(), below.get());
}

TEST_F(MemberPickerTest, APickerPushedOntoItsCallersStackLeavesByAPop) {
  auto below = std::make_shared<ui::ViewController>();
  nav_->pushViewController(below, false);
  auto picker = std::dynamic_pointer_cast<NewChooseMemberViewController>(ui::makeScreen(NewChooseMemberViewController::kClassName));
  nav_->pushViewController(picker, false);  // mode 0, as the launch-chat utility pushes it
  driver_.settle();
  picker->backButtonPressed();
  driver_.waitForAnimations();
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), below.get());
  // Together with the check on the top screen this tells a pop from a dismissal: nothing was
  // presented at any time in this test.
  EXPECT_EQ(nav_->presentedViewController(), nullptr);
}

// All pickers mark the same shared records. One that was never shown has chosen nobody, so its
// destruction must not clear marks that belong to the picker on screen.
TEST_F(MemberPickerTest, ReleasingAnOlderPickerLeavesTheShownPickersChoice) {
  auto older = std::make_shared<NewChooseMemberViewController>();
  auto p = open(kModeNewChat);
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 41);
  // This was the only reference, so the older picker is destroyed on this line while the other is
  // still open.
  older.reset();
  EXPECT_EQ(markedPeople(), std::set<int>{41});
  EXPECT_EQ(chosen(*p), (std::vector<int>{1001, 41}));
}

// ---- Choosing and limits -------------------------------------------------------------

TEST_F(MemberPickerTest, ModeZeroTakesSeventyNineColleaguesBesideTheUser) {
  auto p = open(kModeNewChat);
  ASSERT_NE(p, nullptr);
  enterBelowHeadOffice(*p, "大部门");
  // Ids 100 to 178, which with the user make exactly 80. The tap after the loop is on id 179,
  // would make 81, and is refused with the choice unchanged.
  for (int i = 0; i < 79; ++i) tap(*p, kBigFirst + i);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 80u);
  EXPECT_TRUE(alertMessages().empty());
  tap(*p, kBigFirst + 79);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 80u);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{platform::format(getLocalizableString("specialChoose_max_members"), {80})});
}

TEST_F(MemberPickerTest, AFullGroupRefusesTheFirstTapAndAnOverfullOneRefusesAtOnce) {
  auto caller = std::make_shared<CallerList>();
  // Eighty members fill the limit of 80 without passing it: the picker opens quietly and refuses
  // the first tap, which would make 81. With 81 members the limit is already passed, so the alert
  // comes on opening.
  caller->members = bigDeptPeople(80);
  auto p = open(kModeAddToGroup, [&](NewChooseMemberViewController& picker) { picker.delegete = caller; });
  enterBelowHeadOffice(*p, "研发");
  EXPECT_FALSE(p->needShowAlert());
  tap(*p, 41);
  EXPECT_TRUE(chosen(*p).empty());
  EXPECT_EQ(alertMessages().size(), 1u);
  // Closes the first alert so that the count of one at the end is the second picker's own.
  closeDialogs();
  pickerNav_->dismissViewController(false);
  driver_.settle();

  caller->members = bigDeptPeople(81);
  auto full = open(kModeAddToGroup, [&](NewChooseMemberViewController& picker) { picker.delegete = caller; });
  EXPECT_TRUE(full->needShowAlert());
  EXPECT_EQ(alertMessages().size(), 1u);
}

TEST_F(MemberPickerTest, SelectAllAddsOnlyThoseWhoMayEnterTheChoice) {
  // 大部门's first five people, one of them already a member; 孙四 of 市场
  // may not be messaged.
  auto caller = std::make_shared<CallerList>();
  caller->members = {store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(kBigFirst))};
  // With the usual limit of 80 the whole department would be refused. It has to be raised before
  // the picker opens, as it is one of the things the mode is set up with.
  c().maxGroupMember = 1000;
  auto p = open(kModeAddToGroup, [&](NewChooseMemberViewController& picker) { picker.delegete = caller; });
  enterBelowHeadOffice(*p, "大部门");
  p->selectAllBtnPressed();
  // 400 people less the one who is already a member. Everybody who may be chosen is chosen, so the
  // level counts as fully selected although that one is not in the choice.
  EXPECT_EQ(p->nowSelectedEmpArray().size(), static_cast<std::size_t>(kBigCount - 1));
  EXPECT_EQ(p->getEmpInSelectArrayByEmptId(kBigFirst), nullptr);
  EXPECT_TRUE(p->isSelectAll());
  // On a level that counts as fully selected the button takes everyone off again.
  p->selectAllBtnPressed();
  EXPECT_TRUE(chosen(*p).empty());

  // Level 1 is 总部, the level that lists 市场. The choice is empty at this point, so what is found
  // below was added by 市场 alone.
  p->jumpToLevel(1);
  enter(*p, "市场");
  p->selectAllBtnPressed();
  EXPECT_EQ(chosen(*p), std::vector<int>{43});  // neither the user nor 孙四
  EXPECT_TRUE(p->isSelectAll());
}

// The user and 400 people are far above 80. Select all is accepted or refused as a whole: it does
// not fill the free places, and it raises one alert, not one for each person.
TEST_F(MemberPickerTest, SelectAllOverTheLimitAlertsAndChoosesNothing) {
  auto p = open(kModeNewChat);
  enterBelowHeadOffice(*p, "大部门");
  p->selectAllBtnPressed();
  EXPECT_EQ(chosen(*p), std::vector<int>{1001});
  EXPECT_FALSE(p->isSelectAll());
  EXPECT_EQ(alertMessages().size(), 1u);
}

TEST_F(MemberPickerTest, APersonInTwoDepartmentsIsChosenInBothAndOnceInTheBar) {
  auto p = open(kModeNewChat);
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 43);
  p->jumpToLevel(1);
  enter(*p, "市场");
  bool shown = false;
  // The person was tapped in 研发, and this looks at his row in 市场, so the mark has to reach
  // whichever record the second department shows.
  for (const auto& row : p->itemArray()) shown = shown || (row.emp && row.emp->emp_id == 43 && row.emp->isSelected);
  EXPECT_TRUE(shown);
  EXPECT_EQ(chosen(*p), (std::vector<int>{1001, 43}));
  // One picture for the user and one for person 43, who must not get a second through his other
  // department.
  EXPECT_EQ(p->bottomScrollview()->subviews().size(), 2u);
  // Tapping it here removes the person everywhere.
  tap(*p, 43);
  EXPECT_EQ(markedPeople(), std::set<int>{});
}

// The second tap replaces the first person instead of adding to him, and 41 must lose his mark as
// well as his place. The user is not part of the exchange: mode 8 starts without him and ends with
// 42 alone, while the delegate mode starts with him and ends with both.
TEST_F(MemberPickerTest, SingleChoiceReplacesThePersonAndKeepsTheUser) {
  struct Case {
    int mode;
    std::vector<int> after;
  };
  for (const Case& k : {Case{kModeLightApp, {42}}, Case{kModeDelegateEmps, {1001, 42}}}) {
    SCOPED_TRACE(k.mode);
    auto p = open(k.mode, [](NewChooseMemberViewController& picker) { picker.isSingleSelect = true; });
    enterBelowHeadOffice(*p, "研发");
    tap(*p, 41);
    tap(*p, 42);
    EXPECT_EQ(chosen(*p), k.after);
    EXPECT_EQ(markedPeople(), std::set<int>{42});
    pickerNav_->dismissViewController(false);
    driver_.settle();
  }
}

TEST_F(MemberPickerTest, OverEightyChosenShrinkTheConfirmTitleOutsideTheVeskBuild) {
  // The bundle has to be switched before the picker is made, as the size of the title depends on
  // the build.
  useOwnMainBundle("PlaHuBundle");
  // The usual limit of 80 would refuse the 81st person, and the smaller title could not be
  // reached.
  c().maxGroupMember = 100;
  auto p = open(kModeNewChat);
  enterBelowHeadOffice(*p, "大部门");
  // 79 people and the user make 80, the last count shown at size 12. The next tap makes 81 and
  // brings size 9.
  for (int i = 0; i < 79; ++i) tap(*p, kBigFirst + i);
  EXPECT_EQ(p->addButton()->titleLabel().font().pointSize(), 12);
  tap(*p, kBigFirst + 80);
  EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(81)");
  EXPECT_EQ(p->addButton()->titleLabel().font().pointSize(), 9);
}

TEST_F(MemberPickerTest, TheUsersPictureInTheBarRemovesNothingAnotherRemovesThatPerson) {
  auto p = open(kModeNewChat);
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 41);
  // The pictures stand in the order of choosing, so index 0 is the user and index 1 is person 41.
  p->iconbuttonAction(0);
  EXPECT_EQ(chosen(*p), (std::vector<int>{1001, 41}));
  p->iconbuttonAction(1);
  EXPECT_EQ(chosen(*p), std::vector<int>{1001});
  EXPECT_EQ(markedPeople(), std::set<int>{});
}

TEST_F(MemberPickerTest, ModeSixTicksDepartmentsWithoutTheBar) {
  auto p = open(kModeCommonDepts);
  EXPECT_EQ(p->title(), getLocalizableString("main_contacts"));
  enter(*p, "总部");
  ASSERT_GE(p->itemArray().size(), 3u);
  // Rows 0, 1 and 2 are ticked and row 1 is unticked again, which leaves two departments. The
  // assertion above guards these three indexes.
  p->selectAction(0);
  p->selectAction(1);
  p->selectAction(2);
  p->selectAction(1);
  EXPECT_EQ(p->selectedDepts().size(), 2u);
  EXPECT_EQ(tickedDepts().size(), 2u);
  EXPECT_EQ(p->bottomScrollview()->subviews().size(), 0u);
  // A department without sub-departments cannot be entered here.
  const std::size_t depth = p->deptNavArray.size();
  enter(*p, "研发");
  EXPECT_EQ(p->deptNavArray.size(), depth);
}

// The boxes as the user reaches them: each shown department's box takes a
// tap on screen, whatever row the table reuses for it.
TEST_F(MemberPickerTest, ModeSixTicksEveryShownDepartmentByItsBox) {
  auto p = open(kModeCommonDepts);
  enter(*p, "总部");
  driver_.settle();
  // 市场 comes twice, so its second tap takes the tick off and only 研发 (2) and 大部门 (20) are left.
  for (const char* name : {"研发", "市场", "大部门", "市场"}) {
    SCOPED_TRACE(name);
    ui::Window::layoutVisibleWindows();
    // The box is looked up afresh in every round, after a layout. A tap may make the table reuse
    // its cells, and a pointer kept from the round before could then belong to another department.
    ui::View* box = nullptr;
    for (ui::View* v : driver_.findAllByClass("NewDeptSelectCell")) {
      // The cast is unchecked and relies on the class name asked for in the line above. The two
      // must be changed together.
      auto* cell = static_cast<contacts::NewDeptSelectCell*>(v);
      if (cell->nameLabel().text() == name) box = &cell->selectButton();
    }
    ASSERT_NE(box, nullptr);
    // Goes through a real touch on screen, unlike the calls to selectAction in the test before, so
    // a box that is covered or out of place fails here.
    EXPECT_TRUE(driver_.tap(*box));
    driver_.settle();
  }
  EXPECT_EQ(tickedDepts(), (std::set<int>{2, kBigDept}));
  EXPECT_EQ(p->selectedDepts().size(), 2u);
}

TEST_F(MemberPickerTest, AGroupRowForwardsInModeSevenAndOpensAsALevelInModeOne) {
  // The group is built by hand and is not stored: both modes work from the row they are given.
  auto group = std::make_shared<store::Conversation>();
  group->conv_id = "g-1";
  group->conv_type = 1;
  group->conv_title = "项目组";

  auto forward = open(kModeForward);
  std::vector<std::string> forwarded;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, NewChooseMemberViewController::kForwardToExistGroup, platform::Value(), [&](const platform::Notification& n) {
        if (const auto* ref = n.object.objectRef()) {
          // The notification carries the conversation as an untyped pointer, so this cast holds
          // only while the sender posts a store::Conversation under this name.
          forwarded.push_back(static_cast<const store::Conversation*>(ref->ptr.get())->conv_id);
        }
      });
  forward->processTableViewDidSelect({nullptr, nullptr, group});
  // The observer writes to the local vector by reference, so it must be removed before the test
  // ends, and before anything else could post the same name.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(forwarded, std::vector<std::string>{"g-1"});
  pickerNav_->dismissViewController(false);
  driver_.settle();

  auto add = open(kModeAddToGroup);
  add->processTableViewDidSelect({nullptr, nullptr, group});
  // The path now holds the root and the group, and the group's title has become the screen's.
  EXPECT_EQ(add->deptNavArray.size(), 2u);
  EXPECT_EQ(add->title(), "项目组");
}

TEST_F(MemberPickerTest, AnUnfinishedOrganisationDownloadClearsThePeoplesMarks) {
  auto p = open(kModeNewChat);
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 41);
  ASSERT_EQ(markedPeople(), std::set<int>{41});
  // The first code leaves the mark alone and the second clears it. Posting both shows that the
  // picker goes by the code and not by the mere arrival of the notification.
  connection::conn::post(foundation::ORG_NOTIFICATION, 28);
  EXPECT_EQ(markedPeople(), std::set<int>{41});
  connection::conn::post(foundation::ORG_NOTIFICATION, 29);
  EXPECT_EQ(markedPeople(), std::set<int>{});
  EXPECT_EQ(p->itemArray().size(), 3u);  // the level is built again
}

TEST_F(MemberPickerTest, WebPagesReachThePickerAsItsHost) {
  auto screen = ui::makeScreen(apps::kChooseMemberScreenName);
  // The web pages know the picker only through this interface, so the test sets everything through
  // it and then reads the picker's own fields to see that each value arrived.
  auto* host = dynamic_cast<apps::ChooseMemberHost*>(screen.get());
  ASSERT_NE(host, nullptr);
  auto delegate = std::make_shared<ChosenCodes>();
  host->setTypeTag(apps::kChooseMemberTypeWebApp);
  host->setIsSingleSelect(true);
  host->setChooseMemberDelegate(delegate);
  auto& p = static_cast<NewChooseMemberViewController&>(*screen);
  EXPECT_EQ(p.typeTag, kModeLightApp);
  EXPECT_TRUE(p.isSingleSelect);
  // The picker holds its delegate weakly. The local shared pointer keeps the object alive up to
  // here, and without it lock would give null.
  EXPECT_EQ(p.chooseMemberDelegate.lock(), delegate);
}

// ---- Search ------------------------------------------------------------------------------

class MemberPickerSearchTest : public MemberPickerTest {
 protected:
  void TearDown() override {
    // The configuration is shared by the whole process. Left as a search test set it, it would
    // change what later tests find, so both settings are put back before the base class tears
    // down.
    auto& config = foundation::uVarloConfig::getConfig();
    config.setSearchTextMinLen(platform::Value());
    config.setNeedSearchDept(false);
    MemberPickerTest::TearDown();
  }
  // Types `text` and presses the search key.
  void search(NewChooseMemberViewController& p, const std::string& text) {
    // The tap starts the editing, and the search key is reported to the picker directly. The
    // results come later from a query, so callers wait for them with waitFor.
    ui::SearchBar& bar = *p.searchBar();
    driver_.tap(bar);
    bar.setText(text);
    p.searchButtonClicked(bar);
    driver_.settle();
  }
  // Runs virtual time until the condition holds and gives false once the limit of 10 is used up,
  // so callers wrap it in an assertion.
  static bool waitFor(const std::function<bool()>& pred) { return platform::VirtualTime::runUntil(pred, 10); }
  // Joins the rows' names with commas, in the order shown, such as "吴一,吴二". A person without a
  // name, or a row with neither person nor department, appears as "?".
  static std::string names(const std::vector<contacts::OrgLevelRow>& rows) {
    std::string out;
    for (const auto& row : rows) {
      if (!out.empty()) out += ",";
      out += row.emp ? row.emp->emp_name().value_or("?") : (row.dept ? row.dept->dept_name : "?");
    }
    return out;
  }
  ui::TableView& results(NewChooseMemberViewController& p) { return p.searchDisplay()->searchResultsTableView(); }
  void tapResult(NewChooseMemberViewController& p, std::size_t row) {
    p.didSelectRow(results(p), ui::IndexPath{0, row});
    driver_.settle();
  }
  static bool loadingShown() {
    auto indicator = foundation::KVRLoadingView::currentIndicator();
    // Both conditions are needed: the indicator may still be attached to a view after it has faded
    // out.
    return indicator->superview() != nullptr && indicator->alpha() > 0;
  }
};

TEST_F(MemberPickerSearchTest, SearchesOnTheKeyAboveTheMinimumAndChoosesInTheResults) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setSearchTextMinLen(platform::Value("2"));
  auto caller = std::make_shared<CallerList>();
  caller->members = {store::uVarloDAO::getDatabase().getEmpInfo("41")};
  auto p = open(kModeAddToGroup, [&](NewChooseMemberViewController& picker) { picker.delegete = caller; });
  ASSERT_NE(p, nullptr);
  contacts::testing::HeldOrgSearch held;
  // The wrapper passes the queries on to the real store and counts them, which lets the test tell
  // a search that found nothing from one that was not made.
  p->search().setQueries(held.wrap(contacts::OrgTreeQueries::fromStore()));

  // Shorter than the minimum (spaces do not count): the tip, no query.
  search(*p, " 吴 ");
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs().back()->dialogTitle(), getLocalizableString("search_tip"));
  closeDialogs();
  // Typing alone searches nothing.
  p->searchBar()->setText("吴一");
  driver_.settle();
  // Covers both attempts so far: the text that was too short and the text typed without the search
  // key.
  EXPECT_EQ(held.askedCount(), 0u);

  config.setSearchTextMinLen(platform::Value("1"));
  search(*p, "吴");
  ASSERT_TRUE(waitFor([&] { return p->isSearch(); }));
  EXPECT_EQ(held.askedCount(), 1u);
  EXPECT_EQ(names(p->searchResults()), "吴一,吴二");
  EXPECT_FALSE(loadingShown());
  driver_.settle();
  auto* old = dynamic_cast<contacts::NewEmpSelectCell*>(results(*p).cellForRow({0, 0}));
  auto* other = dynamic_cast<contacts::NewEmpSelectCell*>(results(*p).cellForRow({0, 1}));
  // Either cast gives null if the row has no cell or a cell of another class, and both pointers
  // are used right after this.
  ASSERT_TRUE(old && other);
  EXPECT_TRUE(old->selectButton().isHidden()) << "a member already in shows no box";
  EXPECT_FALSE(other->selectButton().isHidden());

  // Row 0 is 吴一 (41), whom the caller already has, and row 1 is 吴二 (42).
  tapResult(*p, 0);
  EXPECT_TRUE(chosen(*p).empty()) << "tapping a member already in does nothing";
  tapResult(*p, 1);
  EXPECT_EQ(chosen(*p), std::vector<int>{42});
  EXPECT_EQ(p->addButton()->currentTitle(), getLocalizableString("confirm") + "(1)");
  // A new search's copy of a chosen person shows the choice.
  search(*p, "吴");
  // The first search also left two results, so their number alone would be true at once. The
  // second query is what tells the new results from the old.
  ASSERT_TRUE(waitFor([&] { return held.askedCount() == 2 && p->searchResults().size() == 2; }));
  driver_.settle();
  EXPECT_TRUE(p->searchResults()[1].emp->isSelected);

  // Clearing the text removes the results at once; the choice stays.
  p->searchBar()->setText("");
  driver_.settle();
  EXPECT_TRUE(p->searchResults().empty());
  EXPECT_FALSE(p->isSearch());
  EXPECT_EQ(chosen(*p), std::vector<int>{42});
}

TEST_F(MemberPickerSearchTest, AnOlderSlowerSearchNeverReplacesTheNewerResults) {
  auto p = open(kModeNewChat);
  contacts::testing::HeldOrgSearch held;
  p->search().setQueries(held.wrap(contacts::OrgTreeQueries::fromStore()));
  // Holds back the answer for this text only, so the search for 钱五 that follows can overtake it.
  held.hold("吴");
  search(*p, "吴");
  ASSERT_TRUE(waitFor([&] { return held.askedCount() == 1; }));
  search(*p, "钱五");
  ASSERT_TRUE(waitFor([&] { return names(p->searchResults()) == "钱五"; }));
  held.release();
  // Both queries must have finished before the check. Otherwise the results would look right
  // merely because the older answer had not come yet.
  ASSERT_TRUE(waitFor([&] { return held.doneCount() == 2; }));
  // Leaves time for the older answer to reach the picker, where it has to be dropped.
  platform::VirtualTime::advance(0.5);
  driver_.settle();
  EXPECT_EQ(names(p->searchResults()), "钱五") << "the older search's answer is dropped";
  EXPECT_FALSE(loadingShown());

  // A search dropped while it runs (the text cleared) gives the touches back.
  held.hold("郑三");
  search(*p, "郑三");
  // The third query has to be running before the text is cleared, or there would be nothing to
  // drop.
  ASSERT_TRUE(waitFor([&] { return held.askedCount() == 3; }));
  p->searchBar()->setText("");
  held.release();
  ASSERT_TRUE(waitFor([&] { return !loadingShown(); }));
  EXPECT_TRUE(p->searchResults().empty());
}

TEST_F(MemberPickerSearchTest, DepartmentsInTheResultsOpenThereAndModeSixSearchesOnlyThem) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setNeedSearchDept(true);
  auto p = open(kModeNewChat);
  search(*p, "研发");
  ASSERT_TRUE(waitFor([&] { return p->isSearch(); }));
  ASSERT_EQ(names(p->searchResults()), "研发");
  // Opening a department from the results replaces the results with its contents, and the tree
  // behind stays at the root.
  tapResult(*p, 0);
  EXPECT_EQ(names(p->searchResults()), "吴一,吴二,郑三") << "its people, then its sub-departments";
  EXPECT_TRUE(p->displayRootOrg()) << "the tree's path does not change";
  pickerNav_->dismissViewController(false);
  driver_.settle();

  // Mode 6 chooses departments: people are never searched.
  p = open(kModeCommonDepts);
  search(*p, "市场");
  ASSERT_TRUE(waitFor([&] { return p->isSearch(); }));
  EXPECT_EQ(names(p->searchResults()), "市场");
  // With departments left out too, mode 6 has nothing to search, so even the full name of an
  // existing person gives the empty result and its label.
  config.setNeedSearchDept(false);
  search(*p, "吴一");
  ASSERT_TRUE(waitFor([&] { return p->searchResults().empty(); }));
  driver_.settle();
  ASSERT_NE(p->searchDisplay()->noResultsLabel(), nullptr);
  EXPECT_EQ(p->searchDisplay()->noResultsLabel()->text(), getLocalizableString("no_search_result"));
}

// ---- Golden pictures ---------------------------------------------------------------------

TEST_F(MemberPickerTest, GoldenPictures) {
  auto p = open(kModeNewChat);
  // Picker and screen are laid out before they are drawn, so the picture does not depend on a
  // layout that is still pending.
  ui::Window::layoutVisibleWindows();
  ui::GoldenResult root = ui::checkGolden(ui::Window::renderScreen(), "members/tests/goldens/picker-mode0.png");
  // A mismatch here does not end the test, so the second picture, with the user and two chosen
  // people in the bar, is compared as well.
  EXPECT_TRUE(root.passed) << root.message;
  enterBelowHeadOffice(*p, "研发");
  tap(*p, 41);
  tap(*p, 43);
  driver_.settle();
  ui::Window::layoutVisibleWindows();
  ui::GoldenResult chosenShot = ui::checkGolden(ui::Window::renderScreen(), "members/tests/goldens/picker-chosen.png");
  EXPECT_TRUE(chosenShot.passed) << chosenShot.message;
}

}  // namespace
}  // namespace members
