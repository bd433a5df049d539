// The broadcast member chooser: its recipient count, and the screen driven
// from an owner over a small company in the real store.
#include "broadcast/ui/broadcast_choose_member_view_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "broadcast/ui/broadcast_chooser_owner.h"
#include "broadcast/ui/broadcast_chooser_selection.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/ui/ui_adapter_util.h"
#include "members/tests/picker_store_fixture.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
using Chooser = broadcastChooseMemberViewController;

// ---- The count, on its own ------------------------------------------------------------------

std::shared_ptr<store::Emp> countPerson(int id, int dept) {
  // Just the id and the department are filled in, which is all the counting needs to tell a person
  // inside a checked department from one outside.
  auto e = std::make_shared<store::Emp>();
  e->setEmp_id(id);
  e->emp_dept = dept;
  return e;
}

std::shared_ptr<store::Dept> countDept(int id, int total) {
  auto d = std::make_shared<store::Dept>();
  d->dept_id = id;
  d->totalNum = total;
  return d;
}

// 总部 1 (7 people in all) holds 研发 2 (3) and 市场 3 (4); 大部门 20 has
// 80 people, 特大 21 has 81. Person 41 is in 2, 45 in 10 (no department of
// the list), 46 in 20.
struct CountStep {
  // Person picks by id from the loaded list, while PersonCopies hands in a separate object with
  // the same id.
  enum Kind { Dept, Person, PersonCopies } kind;
  int id;
  // Left out, the step checks the entry; {Dept, 2, false} unchecks department 2.
  bool on = true;
};
// One row of the table: the steps run in order on a fresh selection, and the other fields are what
// the count and the confirm button must show after the last step.
struct CountCase {
  const char* name;
  std::vector<CountStep> steps;
  int count;
  bool enabled;
  std::string title;
  double font;
};

TEST(BroadcastChooserCountTest, CountTable) {
  // Each list starts with the department itself, followed by its descendants; an id without a list
  // stands for itself alone.
  const std::vector<std::vector<int>> subtree = {{1, 2, 3}, {2}, {3}, {20}, {21}};
  auto childrenOf = [&](int id) {
    for (const auto& s : subtree) {
      if (s.front() == id) return s;
    }
    return std::vector<int>{id};
  };
  auto parentsOf = [](int id) { return id == 2 || id == 3 ? std::vector<int>{1} : std::vector<int>{}; };
  // Checking 总部 gives 7, the 3 of 研发 plus the 4 of 市场, and not 14 with its own total added on top.
  // Person 41 belongs to 研发, so checking both gives 3; person 45 lies outside it, so 1 + 3 gives
  // 4. The font shrinks above 80, so 80 still gets 12 points and 81 gets 9.
  const std::vector<CountCase> cases = {
      {"nothing", {}, 0, false, "确定", 12},
      {"department without sub-departments", {{CountStep::Dept, 2}}, 3, true, "确定(3)", 12},
      {"department with sub-departments counts its descendants", {{CountStep::Dept, 1}}, 7, true, "确定(7)", 12},
      {"employee inside a checked department", {{CountStep::Person, 41}, {CountStep::Dept, 2}}, 3, true, "确定(3)", 12},
      {"employee outside", {{CountStep::Person, 45}, {CountStep::Dept, 2}}, 4, true, "确定(4)", 12},
      {"one person by search and by recent contacts", {{CountStep::Person, 45}, {CountStep::PersonCopies, 45}}, 1, true,
       "确定(1)", 12},
      {"unchecking a sub-department leaves its sibling", {{CountStep::Dept, 1}, {CountStep::Dept, 2, false}}, 4, true,
       "确定(4)", 12},
      {"existing member", {{CountStep::Person, 1001}}, 0, false, "确定", 12},
      {"80 keeps 12 points", {{CountStep::Dept, 20}}, 80, true, "确定(80)", 12},
      {"81 shrinks to 9 points", {{CountStep::Dept, 21}}, 81, true, "确定(81)", 9},
      {"back to 0", {{CountStep::Dept, 2}, {CountStep::Dept, 2, false}}, 0, false, "确定", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BroadcastChooserSelection s;
    // The arguments are the existing members, the known people and the departments. Person 1001 is
    // in both of the first two, which is why the "existing member" step leaves the count at 0.
    s.reset({countPerson(1001, 3)},
            {countPerson(41, 2), countPerson(45, 10), countPerson(46, 20), countPerson(1001, 3)},
            {countDept(1, 7), countDept(2, 3), countDept(3, 4), countDept(20, 80), countDept(21, 81)});
    for (const auto& step : c.steps) {
      switch (step.kind) {
        case CountStep::Dept:
          // The caller passes in the descendants and ancestors, so the selection can update
          // related departments without walking a tree itself.
          s.selectByDept(step.id, step.on, childrenOf(step.id), parentsOf(step.id));
          break;
        case CountStep::Person:
          s.selectByEmployee(step.id, step.on);
          break;
        // The copy is a new object with department 0, so its id is all that links it to the 45
        // chosen a step earlier. Matching by object would count that person twice.
        case CountStep::PersonCopies:
          // A store copy, as the recent contacts list it.
          s.selectPeople({countPerson(step.id, 0)}, step.on);
          break;
      }
    }
    const auto look = s.confirmLook();
    EXPECT_EQ(s.all_result_sum(), c.count);
    EXPECT_EQ(look.enabled, c.enabled);
    EXPECT_EQ(look.title, c.title);
    EXPECT_EQ(look.fontSize, c.font);
    // No case picks more than one person individually, so a second entry here would mean a
    // duplicate or a person of a checked department that was listed separately.
    EXPECT_LE(s.nowSelectedEmpArray().size(), 1u);
  }
}

// Works on department totals alone, without people. Departments 2 and 3 are checked first and then
// their parent 1, so that unchecking 2 has an ancestor to clear and a sibling to keep.
TEST(BroadcastChooserCountTest, UncheckingASubDepartmentUnchecksItsAncestors) {
  BroadcastChooserSelection s;
  s.reset({}, {}, {countDept(1, 7), countDept(2, 3), countDept(3, 4)});
  s.selectByDept(2, true, {2}, {1});
  s.selectByDept(3, true, {3}, {1});
  s.selectByDept(1, true, {1, 2, 3}, {});
  s.selectByDept(2, false, {2}, {1});
  EXPECT_FALSE(s.isDeptChecked(1));
  EXPECT_FALSE(s.isDeptChecked(2));
  EXPECT_TRUE(s.isDeptChecked(3));
  // What is handed over must agree with the checks: department 3 alone, neither the cleared parent
  // nor the unchecked 2.
  const BroadcastChoice choice = s.gathered();
  ASSERT_EQ(choice.depts.size(), 1u);
  EXPECT_EQ(choice.depts[0]->dept_id, 3);
}

// ---- The screen ---------------------------------------------------------------------------------

class RecordingChat : public BroadcastChooserChat {
 public:
  // A start value that the chooser does not send in these tests, so a call with an empty string
  // can be told apart from no call at all. The group test expects it untouched and the single-chat
  // test expects "".
  std::string convId = "unset";
  std::string title;
  std::int32_t talkType = -1;
  std::vector<int> emps;
  int needUpdate = 0;
  int refreshed = 0;
  void setConvId(const std::string& c) override { convId = c; }
  void setTitleStr(const std::string& t) override { title = t; }
  void setTalkType(std::int32_t t) override { talkType = t; }
  // Keeps the ids in the order received, so tests can compare order as well as membership.
  void setConvEmps(const std::vector<std::shared_ptr<store::Emp>>& e) override { emps = store::testing::ids(e); }
  void setNeedUpdateTag(int tag) override { needUpdate = tag; }
  void refresh() override { ++refreshed; }
};

// Plays the screen that opened the chooser: it supplies the conversation and its members, and
// records what comes back. The setters overwrite the same fields the getters read, so after a
// member change a test reads the new state from conv and members.
class RecordingOwner : public BroadcastChooserOwner {
 public:
  std::string conv;
  std::vector<std::shared_ptr<store::Emp>> members;
  std::shared_ptr<RecordingChat> chat = std::make_shared<RecordingChat>();
  // A list rather than a single value, so that a choice delivered twice would show.
  std::vector<BroadcastChoice> chosen;
  int redraws = 0;
  std::string convId() const override { return conv; }
  std::vector<std::shared_ptr<store::Emp>> dataArray() const override { return members; }
  std::shared_ptr<BroadcastChooserChat> predelegete() override { return chat; }
  void setConvId(const std::string& c) override { conv = c; }
  void setDataArray(const std::vector<std::shared_ptr<store::Emp>>& m) override { members = m; }
  void showMemberScrollow() override { ++redraws; }
  void membersChosen(const BroadcastChoice& choice) override { chosen.push_back(choice); }
};

// The picker company (总部 1: 研发 2, 市场 3; 分部 10), conversations: the
// group g1 (1001, 41, 42), the group g2 (1001, 42, 45), a single chat with 45.
class BroadcastChooserTest : public members::picker_testing::PickerStoreTest {
 protected:
  void SetUp() override {
    setUpCompany(baseDepts({}), baseLinks("e42", {}), [this] {
      auto& dao = store::uVarloDAO::getDatabase();
      dao.addConversation(
          {platform::Dictionary{{"conv_id", "g1"}, {"conv_type", 1}, {"conv_title", "项目组"}, {"create_emp_id", 1001}},
           platform::Dictionary{{"conv_id", "g2"}, {"conv_type", 1}, {"conv_title", "周会"}, {"create_emp_id", 1001}},
           platform::Dictionary{{"conv_id", "45"}, {"conv_type", 0}, {"conv_title", "钱五"}, {"create_emp_id", 1001}}});
      platform::Array rows;
      // Conversation and person pairs, one membership row each. Person 42 is in both groups on
      // purpose, for the test that marks one group and not the other.
      for (auto [conv, emp] : std::vector<std::pair<const char*, int>>{
               {"g1", 1001}, {"g1", 41}, {"g1", 42}, {"g2", 1001}, {"g2", 42}, {"g2", 45}, {"45", 45}, {"45", 1001}}) {
        rows.push_back(platform::Dictionary{{"conv_id", conv}, {"emp_id", emp}});
      }
      dao.addConvEmp(rows);
      // Gives the filter test its two matches for rank 3. Person 41 is already in g1 and 43 is
      // not, so the filter finds two people but can add just one.
      exec("UPDATE emp_dept SET rank_id=3 WHERE emp_id IN (41, 43)");
    });
    // open() makes the chooser by its class name, so the screen has to be installed before a test
    // calls it.
    installBroadcastChooserScreen();
    // The default owner matches the stored rows of g1. A test for another conversation has to
    // change both fields before open().
    owner_->conv = "g1";
    owner_->members = {emp(1001), emp(41), emp(42)};
  }

  static std::string title(const Chooser& c) { return c.addButton()->titleForState(ui::kControlStateNormal).value_or(""); }
  static std::shared_ptr<store::Emp> emp(int id) {
    return store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(id));
  }

  std::shared_ptr<Chooser> open() {
    auto chooser = std::dynamic_pointer_cast<Chooser>(ui::makeScreen(Chooser::kClassName));
    // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_NE(chooser, nullptr);
    // The type and the owner are set before the push, so both are there when the chooser's view
    // loads.
    chooser->typeTag = 1;
    chooser->delegete = owner_;
    nav_->pushViewController(chooser, false);
    driver_.settle();
    return chooser;
  }
  // Row of a department, group or person by its text in a list.
  static std::size_t rowOf(const contacts::InPlaceTree& list, const std::string& text) {
    // The first match from the top wins, which matters for a person listed under two groups. Rows
    // under a closed parent are not in the list, so a test opens the parents first.
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto& r = list[i];
      if ((r.dept && r.dept->dept_name == text) || (r.emp && r.emp->emp_name().value_or("") == text) ||
          (r.group && r.group->type_name.value_or("") == text) || (r.category && r.category->type_name == text)) {
        return i;
      }
    }
    // Marks the test as failed but lets it go on, and the returned size() is no valid row. Callers
    // that index with the result depend on the text being there.
    ADD_FAILURE() << "no row " << text;
    return list.size();
  }
  void tapOrg(Chooser& c, const std::string& text) {
    // On the contacts page the department tree is section 1 and the recent contacts are section 0.
    // The row is looked up at each tap, since opening or closing a branch shifts the rows below
    // it.
    c.tapTreeRow(1, rowOf(c.itemArray(), text));
    driver_.settle();
  }
  void tapRecent(Chooser& c, const std::string& text) {
    c.tapTreeRow(0, rowOf(c.typeArray(), text));
    driver_.settle();
  }
  // Back from a pushed screen over the chooser.
  void popOver(Chooser& c) {
    nav_->popToViewController(&c, false);
    driver_.settle();
  }

  std::shared_ptr<RecordingOwner> owner_ = std::make_shared<RecordingOwner>();
};

TEST_F(BroadcastChooserTest, TableHeightFollowsTheScreenMode) {
  // One device and its expected table height, where 0 selects the check against the bottom bar
  // instead of a fixed number.
  struct Profile {
    platform::DeviceProfile device;
    double height;  // 0: reaches the bottom bar
  };
  for (const auto& p : std::vector<Profile>{{platform::DeviceProfile::iPhone5(), Chooser::kTallTableHeight},
                                            {platform::DeviceProfile::iPhone6(), 0},
                                            {platform::DeviceProfile::iPhone6Plus(), 0}}) {
    SCOPED_TRACE(p.device.name);
    // The profile has to be in force before the window exists, so window, root and navigation
    // stack are rebuilt for each device in place of the fixture's own.
    platform::ScopedDeviceProfile device(p.device);
    window_ = std::make_shared<ui::Window>();
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
    auto c = open();
    const double width = p.device.screenWidth;
    EXPECT_EQ(c->organizationalTable()->frame().width(), width);
    EXPECT_EQ(c->chooseTable()->frame().x(), width) << "the filter page stands one page to the right";
    const ui::Rect bar = c->addButton()->superview()->frame();
    if (p.height > 0) {
      EXPECT_EQ(c->organizationalTable()->frame().height(), p.height);
    } else {
      // On these devices the table may grow beyond its standard height but not fall below it, and
      // its lower edge must meet the top of the bar with no gap or overlap.
      EXPECT_GE(c->organizationalTable()->frame().height(), Chooser::kTableHeight);
      EXPECT_EQ(c->organizationalTable()->frame().maxY(), bar.y());
    }
    EXPECT_EQ(bar.maxY(), c->view()->bounds().height()) << "the bottom bar ends at the view's bottom";
    // The confirm button keeps 10 points to the right edge; on a screen 375 points wide it ends at
    // 365.
    EXPECT_EQ(c->addButton()->frame().maxX(), width - 10);
  }
}

// The "筛选" button stands beside the search bar, not over its field, with
// its white title and arrow on the build's bar colour; its tap opens the
// filter page.
TEST_F(BroadcastChooserTest, TheFilterButtonStandsBesideTheSearchBarAndReads) {
  auto c = open();
  ui::Button* button = c->filterButton();
  ASSERT_NE(button, nullptr);
  const double width = c->view()->bounds().width();
  EXPECT_EQ(button->frame(), ui::Rect(width - Chooser::kFilterButtonWidth, 0, Chooser::kFilterButtonWidth,
                                      Chooser::kSearchBarHeight));
  ui::SearchBar* bar = c->searchBar();
  ASSERT_NE(bar, nullptr);
  // The field's frame is relative to the search bar and the button's to its own superview, so the
  // field is converted first; comparing raw x values would mix two coordinate systems.
  const ui::Rect field = bar->convertRectToView(bar->searchField().frame(), button->superview());
  EXPECT_LE(field.x() + field.width(), button->frame().x()) << "the field ends before the button";
  EXPECT_EQ(button->titleForState(ui::kControlStateNormal), "筛选");
  EXPECT_EQ(button->titleColorForState(ui::kControlStateNormal), ui::Color::whiteColor());
  EXPECT_EQ(button->backgroundColor(), foundation::UIAdapterUtil::getDominantColor());
  ASSERT_TRUE(driver_.tap(*button));
  // The filter page slides in, so the title is read after the animation ends.
  driver_.waitForAnimations();
  EXPECT_EQ(c->title(), "筛选");
}

TEST_F(BroadcastChooserTest, TreeOpensOneDepartmentPerLevelAndUncheckingClimbs) {
  auto c = open();
  tapOrg(*c, "总部");
  ASSERT_TRUE(c->itemArray()[rowOf(c->itemArray(), "研发")].dept);
  tapOrg(*c, "分部");
  EXPECT_FALSE(c->itemArray()[rowOf(c->itemArray(), "总部")].dept->isExtended) << "the other open top department closes";
  // Three rows also prove that 研发 and 市场, listed while 总部 was open, were taken out when it closed.
  EXPECT_EQ(c->itemArray().size(), 3u) << "分部, its person and 总部";
  tapOrg(*c, "总部");
  // Opened again first, so that the rows of the sub-departments exist and can show the check.
  c->selectAction(rowOf(c->itemArray(), "总部"));
  EXPECT_TRUE(c->itemArray()[rowOf(c->itemArray(), "研发")].dept->isChecked) << "the check goes down the rows";
  // Row marks and selection differ here: the row of 总部 looks checked, while the selection holds 2
  // and 3 in its place. Unchecking 研发 can then drop 2 and leave 3 as it is.
  EXPECT_FALSE(c->selection().isDeptChecked(1)) << "a department with sub-departments stands for them";
  EXPECT_TRUE(c->selection().isDeptChecked(2));
  c->selectAction(rowOf(c->itemArray(), "研发"));
  EXPECT_FALSE(c->itemArray()[rowOf(c->itemArray(), "总部")].dept->isChecked) << "the ancestor row above unchecks";
  EXPECT_FALSE(c->selection().isDeptChecked(2));
  EXPECT_TRUE(c->selection().isDeptChecked(3));
  EXPECT_EQ(title(*c), "确定(" + std::to_string(c->selection().select_emp_sum()) + ")");
}

TEST_F(BroadcastChooserTest, ExistingMembersCannotBeChosenAndTreePeopleIgnoreTaps) {
  auto c = open();
  tapOrg(*c, "总部");
  tapOrg(*c, "研发");
  const std::size_t wu = rowOf(c->itemArray(), "吴一");
  tapOrg(*c, "吴一");
  EXPECT_TRUE(c->nowSelectedEmpArray().empty()) << "an employee row of the tree takes no tap";
  auto cell = c->cellForRow(*c->organizationalTable(), ui::IndexPath{1, wu});
  EXPECT_EQ(cell->accessoryView(), nullptr) << "吴一 is already a member: no box";
  // Through the search: a member stays out, another person goes in once.
  c->textDidChange(*c->searchBar(), "吴一");
  // Must hold before the tap below: during a search, section 0 row 0 is the first hit, whereas
  // otherwise it would be a row of the recent contacts.
  ASSERT_TRUE(c->isSearch());
  c->tapTreeRow(0, 0);
  EXPECT_TRUE(c->nowSelectedEmpArray().empty());
  c->textDidChange(*c->searchBar(), "钱五");
  c->tapTreeRow(0, 0);
  c->textDidChange(*c->searchBar(), "");
  EXPECT_FALSE(c->isSearch());
  // Ending the search rebuilds the tree closed, although 总部 and 研发 had been opened before it.
  EXPECT_EQ(c->itemArray().size(), 2u) << "the root departments, closed";
  tapRecent(*c, "最近联系人");
  const std::size_t qian = rowOf(c->typeArray(), "钱五");
  // 钱五 was chosen through the search, yet the recent contacts must show it too; the list and the
  // count below stay at one for the same person.
  EXPECT_TRUE(c->typeArray()[qian].emp->isSelected) << "the recent row shows the choice";
  ASSERT_EQ(c->nowSelectedEmpArray().size(), 1u);
  EXPECT_EQ(c->selection().all_result_sum(), 1);
  EXPECT_EQ(title(*c), "确定(1)");
}

TEST_F(BroadcastChooserTest, CheckingAGroupMarksOnlyItsOwnRows) {
  auto c = open();
  // The order matters: the group rows exist once the category is open, and the member rows once
  // their group is open.
  tapRecent(*c, "最近讨论组");
  tapRecent(*c, "项目组");
  tapRecent(*c, "周会");
  c->selectTypeAction(rowOf(c->typeArray(), "周会"));
  driver_.settle();
  // 吴二 42 is in both groups: only 周会's row is marked.
  const std::size_t group1 = rowOf(c->typeArray(), "项目组");
  // The row index is looked up after the check and points at the second member row under 项目组. The
  // message prints that person's id if the wrong row got marked.
  EXPECT_FALSE(c->typeArray()[group1 + 2].emp->isSelected) << c->typeArray()[group1 + 2].emp->emp_id;
  const std::size_t group2 = rowOf(c->typeArray(), "周会");
  bool marked = false;
  // Reads emp on each row down to the end of the list, so it relies on nothing but people
  // following 周会. A further group or category below it would have no emp to read.
  for (std::size_t i = group2 + 1; i < c->typeArray().size(); ++i) marked = marked || c->typeArray()[i].emp->isSelected;
  EXPECT_TRUE(marked);
  EXPECT_EQ(store::testing::ids(c->nowSelectedEmpArray()), std::vector<int>{45}) << "members 1001, 41, 42 stay out";
}

TEST_F(BroadcastChooserTest, ConfirmHandsTheListToTheOwner) {
  auto c = open();
  tapOrg(*c, "分部");
  // Checked before the search on purpose: the search replaces the tree rows, and the department
  // still has to be in the choice delivered at the end.
  c->selectAction(rowOf(c->itemArray(), "分部"));
  c->textDidChange(*c->searchBar(), "郑三");
  c->tapTreeRow(0, 0);
  c->addButtonPressed();
  // One press gives one delivery, with the whole department and the single person kept in separate
  // lists.
  ASSERT_EQ(owner_->chosen.size(), 1u);
  ASSERT_EQ(owner_->chosen[0].depts.size(), 1u);
  EXPECT_EQ(owner_->chosen[0].depts[0]->dept_id, 10);
  EXPECT_EQ(store::testing::ids(owner_->chosen[0].people), std::vector<int>{43});
  EXPECT_EQ(nav_->topViewController(), c.get()) << "the chooser waits for the member change";
}

TEST_F(BroadcastChooserTest, MemberChangeAnswersOfTheOwnersGroupOnly) {
  auto c = open();
  c->textDidChange(*c->searchBar(), "钱五");
  c->tapTreeRow(0, 0);
  // Another group's answer: nothing.
  connection::conn::post(foundation::MODIFYMEBER_NOTIFICATION, Chooser::kCmdMembersAdded,
                         platform::Dictionary{{foundation::kGrpIdKey, "g2"}});
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), c.get());
  EXPECT_TRUE(alertMessages().empty());
  // An answer that must not add anybody: the notification, its command id and the alert text the
  // user sees.
  struct Refusal {
    const char* name;
    int cmdId;
    const char* message;
  };
  for (const auto& r : std::vector<Refusal>{{foundation::MODIFYMEBER_NOTIFICATION, 10, "添加成员失败"},
                                            {foundation::TIMEOUT_NOTIFICATION, 0, "通讯超时"}}) {
    // Both refusals carry g1, the owner's own group, and so get past the check that ignored g2
    // above.
    connection::conn::post(r.name, r.cmdId, platform::Dictionary{{foundation::kGrpIdKey, "g1"}});
    driver_.settle();
    // The whole list of alerts is compared, so each dialog is closed before the next round; one
    // left open would make the second comparison fail.
    EXPECT_EQ(alertMessages(), std::vector<std::string>{r.message});
    closeDialogs();
    EXPECT_EQ(c->nowSelectedEmpArray().size(), 1u) << "the selection stays";
  }
  connection::conn::post(foundation::MODIFYMEBER_NOTIFICATION, Chooser::kCmdMembersAdded,
                         platform::Dictionary{{foundation::kGrpIdKey, "g1"}});
  driver_.settle();
  // The three stored members plus 45 make 4, so the new member was written to the store and not
  // merely shown.
  EXPECT_EQ(store::testing::ids(store::uVarloDAO::getDatabase().getAllConvEmpBy("g1")).size(), 4u);
  EXPECT_EQ(q("SELECT msg_body FROM conv_records WHERE conv_id='g1' AND msg_type=8"), "你邀请钱五加入了群聊");
  // The order is part of the check: the new member comes first, followed by the old ones in the
  // order the owner gave them. The owner's own list below must match.
  EXPECT_EQ(owner_->chat->emps, (std::vector<int>{45, 1001, 41, 42}));
  EXPECT_EQ(owner_->chat->needUpdate, 1);
  EXPECT_EQ(owner_->chat->refreshed, 1);
  EXPECT_EQ(owner_->chat->convId, "unset") << "a group keeps its conversation";
  EXPECT_EQ(store::testing::ids(owner_->members), (std::vector<int>{45, 1001, 41, 42}));
  EXPECT_EQ(owner_->redraws, 1);
  EXPECT_EQ(nav_->topViewController(), root_.get());
}

TEST_F(BroadcastChooserTest, ASingleChatBecomesAMultiPersonChat) {
  // The single chat's conversation id is the other person's id, 45. Both owner fields are replaced
  // before open() so that the chooser starts from this chat and not from g1.
  owner_->conv = "45";
  owner_->members = {emp(45), emp(1001)};
  auto c = open();
  c->textDidChange(*c->searchBar(), "吴一");
  c->tapTreeRow(0, 0);
  connection::conn::post(foundation::MODIFYMEBER_NOTIFICATION, Chooser::kCmdMembersAdded,
                         platform::Dictionary{{foundation::kGrpIdKey, "45"}});
  driver_.settle();
  // Empty and not "unset": the chat was told to drop its conversation id, because the single chat
  // is no longer the one being shown. The owner's id is emptied as well.
  EXPECT_EQ(owner_->chat->convId, "");
  EXPECT_EQ(owner_->chat->title, "多人会话");
  EXPECT_EQ(owner_->chat->talkType, 7);
  EXPECT_EQ(owner_->conv, "");
}

TEST_F(BroadcastChooserTest, FilterRunsOncePerVisitAndGoingBackResetsEveryCondition) {
  auto c = open();
  c->chooseButtonPressed();
  driver_.settle();
  EXPECT_EQ(c->title(), "筛选");
  // The result button before any condition screen: nothing.
  c->resultPressed();
  EXPECT_EQ(c->filterRuns(), 0);
  // A condition screen visited without choosing a rank: refused.
  c->tapFilterRow(0, 1);
  // Coming back from a condition screen makes the next press on the result button count. That is
  // why this press brings an alert while the one before it did nothing.
  popOver(*c);
  c->resultPressed();
  EXPECT_EQ(alertMessages().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs().front()->dialogTitle(), "请选择级别");
  closeDialogs();
  c->tapFilterRow(0, 0);
  // Called directly while the condition screen is open, in place of a tap on it; "3" matches the
  // rank_id that SetUp wrote for 41 and 43.
  c->chooseRanks("三级", "3");
  popOver(*c);
  EXPECT_TRUE(c->isAdvancedSearch()) << "back on the filter page";
  c->resultPressed();
  c->resultPressed();
  // The second press has nothing new to search for and must not query again; one more visit to a
  // condition screen would be needed.
  EXPECT_EQ(c->filterRuns(), 1);
  // Counts both matches, 41 and 43, including the one who is already a member. The selection below
  // leaves 41 out.
  EXPECT_EQ(c->numlabel()->text(), "2");
  EXPECT_GT(c->chooseArray().size(), 0u);
  EXPECT_EQ(c->heightForHeader(*c->chooseTable(), 1), Chooser::kResultsHeaderHeight);
  // A result department checks its matching people; members stay out.
  c->selectChooseAction(0);
  EXPECT_EQ(store::testing::ids(c->nowSelectedEmpArray()), std::vector<int>{43});
  c->expendAction();
  // The first call folds the condition section to zero rows and the second unfolds it, so its rows
  // are back before one is tapped again.
  EXPECT_EQ(c->numberOfRows(*c->chooseTable(), 0), 0u);
  c->expendAction();
  // Put in by hand to give the way back something to clear, and the visit that follows makes a new
  // search due as well. Without these two steps the zone and search-again checks below would prove
  // little.
  c->zoneArray.push_back({"中国/广东/深圳", "7"});
  c->tapFilterRow(0, 2);
  popOver(*c);
  c->toLeftPressed();
  driver_.settle();
  // Going back clears the stored conditions, the captions, the results and the pending search
  // together; a leftover would filter the next visit by a condition the page no longer shows.
  EXPECT_FALSE(c->rank_list_str);
  EXPECT_FALSE(c->business_list_str);
  EXPECT_FALSE(c->cityListStr());
  EXPECT_FALSE(c->isNeedSearchAgain());
  EXPECT_TRUE(c->zoneArray.empty());
  EXPECT_EQ(c->rankLabel->text(), "级别");
  EXPECT_EQ(c->bussinesslLabel->text(), "业务");
  EXPECT_EQ(c->chooseArray().size(), 0u);
  EXPECT_EQ(c->heightForHeader(*c->chooseTable(), 1), Chooser::kResultsHeaderEmptyHeight);
  // The next full appearance queries nothing and alerts nothing.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.settle();
  popOver(*c);
  EXPECT_TRUE(alertMessages().empty());
  // The counter is not reset by going back, so a value still at 1 means that reappearing started
  // no new query.
  EXPECT_EQ(c->filterRuns(), 1);
  EXPECT_EQ(c->title(), "选择联系人");
}

TEST_F(BroadcastChooserTest, TheLeftButtonLeavesFromTheContactsPageAndReturnsFromTheFilterPage) {
  auto c = open();
  // Asks for the button at each call instead of keeping a pointer, so the title is right even if
  // the chooser swaps the button between pages.
  auto leftTitle = [&c] { return c->leftButton()->titleForState(ui::kControlStateNormal).value_or(""); };
  EXPECT_EQ(leftTitle(), "取消");
  c->chooseButtonPressed();
  driver_.settle();
  EXPECT_EQ(leftTitle(), "联系人");
  // Sends the touch event straight to the button, without a finger position. The same button first
  // returns to the contacts page and, pressed again there, leaves the chooser.
  c->leftButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  driver_.settle();
  EXPECT_FALSE(c->isAdvancedSearch());
  EXPECT_EQ(leftTitle(), "取消");
  c->leftButton()->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  driver_.settle();
  EXPECT_EQ(nav_->topViewController(), root_.get());
}

TEST_F(BroadcastChooserTest, OpenedByNameTakesTheOwnerFromTheConversation) {
  auto c = std::dynamic_pointer_cast<Chooser>(ui::makeScreen(Chooser::kClassName));
  ASSERT_NE(c, nullptr);
  // Refused because no such conversation is stored; the next line is refused for its key, although
  // g1 exists. Both are tried before the valid call, which shows that a refusal does not spoil the
  // screen.
  EXPECT_FALSE(c->setOpenArguments({{"conv", "nope"}}).isOk());
  EXPECT_FALSE(c->setOpenArguments({{"convId", "g1"}}).isOk());
  ASSERT_TRUE(c->setOpenArguments({{"conv", "g1"}}).isOk());
  // The fixture's owner_ plays no part here: the owner comes from the arguments, and its three
  // members from the rows stored for g1.
  ASSERT_NE(c->delegete, nullptr);
  EXPECT_EQ(c->delegete->convId(), "g1");
  EXPECT_EQ(store::testing::ids(c->delegete->dataArray()).size(), 3u);
  nav_->pushViewController(c, false);
  driver_.settle();
  EXPECT_EQ(c->convId(), "g1");
  // After the push the chooser has taken over the owner's three people as existing members, the
  // ones it must not offer again.
  EXPECT_EQ(c->oldEmpIdArray().size(), 3u);
}

}  // namespace
}  // namespace broadcast
