// The older member picker with alice logged in against the peer: the tree
// drawn by the picker itself (old members without a box, reused rows
// showing theirs again), the limit of 80 with the user counted, the
// choosing rule, and confirming by mode: the chat screen (0), adding to a
// conversation by its type (1: 57 for a server group, the member rows for a
// group only on the device), the caller's list (2).
#include "members/choose_member_view_controller.h"

#include <gtest/gtest.h>

#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/group_features.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "foundation/uvarlo_config.h"
#include "members/member_screens.h"
#include "members/new_choose_member_view_controller.h"
#include "members/tests/special_picker_confirm_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "store/tests/fixtures/org_test_support.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_protocol.h"
#include "testpeer/peer_requests.h"

namespace members {
namespace {

namespace ui = platform::ui;
using Older = chooseMemberViewController;

// Department 4 has 85 people, more than the limit of 80 on its own, with ids 5000 to 5084. That
// range stays clear of 1001 to 1005, so rows found or chosen by id cannot be mixed up with the
// named colleagues.
constexpr int kOlderManyDept = 4;
constexpr int kOlderFirstMany = 5000;
constexpr int kOlderMany = 85;
constexpr int kOlderMuted = 1005;

using special_testing::SpecialRecordingCaller;
using special_testing::idsOf;

// Each test starts from the same small company in the local database, opens a picker with open(),
// drives it through taps or its public toggles, and then reads the picker's lists, the visible
// dialogs, the shared chat screen and the requests the peer received.
class OlderPickerTest : public contacts::testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so the failure has to
    // be checked here before the code below uses the login and the database.
    if (HasFatalFailure()) return;
    connection::installGroupFeatures(c());
    installMemberScreens();
    // Head office (dave) > Stores (alice, bob, erin who may not be
    // messaged), Finance (bob, carol); Many: 85 people.
    using store::testing::deptRecord;
    using store::testing::linkRecord;
    auto& config = foundation::uVarloConfig::getConfig();
    // getConfig() hands out a shared object, so both flags are kept for TearDown to put back;
    // otherwise later tests would run with the values set here.
    saved_ = {config.needCalculateDeptSubDept(), config.needCalculateDeptEmpCount()};
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    ASSERT_TRUE(db().addDept({deptRecord(1, 0, "Head office", "", 1), deptRecord(2, 1, "Stores", "", 2),
                              deptRecord(3, 1, "Finance", "", 3), deptRecord(kOlderManyDept, 0, "Many", "", 4)}));
    ASSERT_TRUE(db().saveDeptSubDept());
    // Bob has two links, to Stores and to Finance, so one person can appear in two places of the
    // tree. Dave hangs directly under Head office, next to its two subdepartments.
    std::vector<store::EmpDeptDL> links{linkRecord(1001, 2, "alice", "Alice Varga", 3),
                                        linkRecord(1002, 2, "bob", "Bob Lind", 2),
                                        linkRecord(kOlderMuted, 2, "erin", "Erin Muted", 1),
                                        linkRecord(1002, 3, "bob", "Bob Lind", 2),
                                        linkRecord(1003, 3, "carol", "Carol Ek", 1),
                                        linkRecord(1004, 1, "dave", "Dave Holm", 1)};
    for (int i = 0; i < kOlderMany; ++i) {
      links.push_back(linkRecord(kOlderFirstMany + i, kOlderManyDept, "m" + std::to_string(i), "M " + std::to_string(i),
                                 kOlderMany - i));
    }
    ASSERT_TRUE(db().saveEmpDepts(links));
    // The counts come after the links are stored, because they are worked out from them. Two tests
    // later overwrite emp_count by hand to make the count disagree with the real membership.
    ASSERT_TRUE(db().updateDeptEmpCount());
    // Restricted people are special links, whose rights the memory keeps.
    db().querySql("UPDATE emp_dept SET permission=8, is_special=1 WHERE emp_id=?", {kOlderMuted});
    // The lists are read after the UPDATE above, so that what is held in memory includes erin's
    // changed permission.
    db().getEmployeeList();
    db().getAllDeptId();
    showRoot();
  }
  void TearDown() override {
    im().setHandler(testpeer::cmd::kModiMember, nullptr);
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(saved_[0]);
    config.setNeedCalculateDeptEmpCount(saved_[1]);
    ContactsPeerTest::TearDown();
  }
  // Index 0 holds the subdepartment flag and index 1 the employee count flag; SetUp and TearDown
  // must agree on this order.
  std::array<bool, 2> saved_{};

  // The mode and whatever `set` assigns are in place before the push, because the picker works out
  // its old members while it appears. Setting a delegate after open() would be too late for
  // oldEmpIdArray.
  std::shared_ptr<Older> open(int mode, const std::function<void(Older&)>& set = {}) {
    auto picker = std::make_shared<Older>();
    picker->typeTag = mode;
    if (set) set(*picker);
    nav_->pushViewController(picker, false);
    settle();
    return picker;
  }
  void settle() {
    driver_.settle();
    driver_.waitForAnimations();
  }
  static std::shared_ptr<store::Emp> person(int id) { return db().getEmpInfo(std::to_string(id)); }
  // Gives the first row whose department or person has this name, or itemArray().size() when there
  // is none, so callers compare the result with the size before using it as an index.
  static std::size_t rowOf(const Older& p, const std::string& name) {
    for (std::size_t i = 0; i < p.itemArray().size(); ++i) {
      const auto& r = p.itemArray()[i];
      if ((r.dept && r.dept->dept_name == name) || (r.emp && r.emp->emp_name().value_or("") == name)) return i;
    }
    return p.itemArray().size();
  }
  // Opens departments by name, one after the other.
  void openPath(Older& p, std::initializer_list<const char*> names) {
    // The row is looked up afresh for each name, since the tap before it inserts or removes rows.
    // A failed ASSERT_LT leaves this helper but not the calling test.
    for (const char* name : names) {
      const std::size_t row = rowOf(p, name);
      ASSERT_LT(row, p.itemArray().size()) << name;
      p.tapRow(row);
      settle();
    }
  }
  ui::TableViewCell* cellAt(Older& p, std::size_t row) {
    // A table that reuses cells holds them for rows on show, so the row is scrolled into view
    // before its cell is asked for.
    driver_.scrollToRow(*p.tableView(), ui::IndexPath{0, row});
    return p.tableView()->cellForRow(ui::IndexPath{0, row});
  }
  static ui::Button* boxOf(ui::TableViewCell* cell) {
    return cell ? Older::selectBox(*cell) : nullptr;
  }
  // Each dialog becomes "title|message", the same form limitAlert() builds. Comparing the whole
  // vector therefore checks the text and also that exactly one dialog is up.
  static std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (auto* d : ui::visibleDialogs()) out.push_back(d->dialogTitle() + "|" + d->dialogMessage());
    return out;
  }
  static std::string limitAlert() { return foundation::StringUtil::getAlertTitle() + "|群组的成员个数最多为80个"; }
  static std::shared_ptr<chat::talkSessionViewController> talk() {
    return chat::talkSessionViewController::getTalkSession();
  }
  // Calls togglePerson directly, so the people need not be on screen. It is a toggle: a second
  // pass over the same range takes them out again.
  void tapMany(Older& p, int from, int count) {
    for (int i = from; i < from + count; ++i) p.togglePerson(person(kOlderFirstMany + i));
  }
};

TEST_F(OlderPickerTest, TheUserHasNoBoxAndAReusedRowShowsItsBoxAgain) {
  auto p = open(Older::kModeNewChat);
  EXPECT_EQ(p->title(), "选择联系人");
  // A new chat starts with the user, 1001, as an old member. She takes one of the 80 places, which
  // leaves 79 for others.
  EXPECT_EQ(idsOf(p->oldEmpIdArray()), std::vector<int>{1001});
  EXPECT_EQ(p->maxGroupNum(), 80);
  openPath(*p, {"Head office", "Stores"});
  const std::size_t alice = rowOf(*p, "Alice Varga");
  ASSERT_LT(alice, p->itemArray().size());
  ui::Button* box = boxOf(cellAt(*p, alice));
  ASSERT_NE(box, nullptr);
  // The box exists in the cell but is hidden, so a cell reused for another row has to show it
  // again; the loop at the end of this test checks that.
  EXPECT_TRUE(box->isHidden());
  p->tapRow(alice);
  EXPECT_TRUE(p->nowSelectedEmpArray().empty()) << "the user is never chosen";
  auto* dept = cellAt(*p, 0);
  ASSERT_NE(dept, nullptr);
  auto* count = dynamic_cast<ui::Label*>(dept->contentView().viewWithTag(Older::kCountLabelTag));
  ASSERT_NE(count, nullptr);
  EXPECT_FALSE(count->isHidden());
  EXPECT_EQ(count->text().substr(0, 1), "[");

  // Stores closes, Finance opens: its rows reuse the cells, boxes shown.
  openPath(*p, {"Finance"});
  for (std::size_t row = 0; row < p->itemArray().size(); ++row) {
    SCOPED_TRACE(row);
    ui::Button* b = boxOf(cellAt(*p, row));
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->isHidden());
  }
}

TEST_F(OlderPickerTest, OneColleagueOpensHisSingleChatByIdMoreALocalGroup) {
  auto p = open(Older::kModeNewChat);
  p->togglePerson(person(1002));
  EXPECT_EQ(p->addButton()->titleForState(ui::kControlStateNormal), "确定(1)");
  p->addButtonPressed();
  settle();
  EXPECT_EQ(nav_->topViewController(), talk().get());
  EXPECT_EQ(talk()->convId, "1002");
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeSingle);
  // Chosen people come first and the user is added last; the group below keeps the same order,
  // 1002, 1003, 1001.
  EXPECT_EQ(idsOf(talk()->convEmps), (std::vector<int>{1002, 1001}));

  nav_->popViewController(false);
  settle();
  EXPECT_TRUE(p->nowSelectedEmpArray().empty()) << "every appearance starts afresh";
  // Popping back emptied the selection, so this tap chooses bob again instead of removing him.
  p->togglePerson(person(1002));
  p->togglePerson(person(1003));
  p->addButtonPressed();
  settle();
  // The chat screen gives the device-only group its id and title.
  EXPECT_EQ(nav_->topViewController(), talk().get());
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
  EXPECT_NE(talk()->convId, "1002");
  EXPECT_EQ(idsOf(talk()->convEmps), (std::vector<int>{1002, 1003, 1001}));
  EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty()) << "no request here";
}

TEST_F(OlderPickerTest, SeventyNineAtMostTheEightiethTapAndAnOversizedDepartmentAreRefused) {
  auto p = open(Older::kModeNewChat);
  // 79 chosen plus the user makes exactly 80, which is allowed. One more would make 81, so the
  // next tap is refused and the selection stays at 79.
  tapMany(*p, 0, 79);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 79u);
  EXPECT_TRUE(alerts().empty());
  tapMany(*p, 79, 1);
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 79u);
  EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert()}) << "at once";
  dismissDialogs();

  // 60 chosen, a department of 30 (its whole count, some of it chosen).
  for (int i = 60; i < 79; ++i) p->togglePerson(person(kOlderFirstMany + i));
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 60u);
  db().querySql("UPDATE department SET emp_count=30 WHERE dept_id=?", {kOlderManyDept});
  // Appearing again reads the changed count and also clears the selection, which is why the 60
  // people are tapped once more afterwards.
  p->viewWillAppear(false);
  tapMany(*p, 0, 60);
  const std::size_t many = rowOf(*p, "Many");
  ASSERT_LT(many, p->itemArray().size());
  ASSERT_EQ(p->itemArray()[many].dept->totalNum, 30);
  // With the user, 60 + 30 + 1 = 91 is over 80. The department's 30 alone would fit, so the
  // refusal depends on those already chosen, and it must leave their 60 untouched.
  p->toggleDept(many);
  EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert()});
  EXPECT_FALSE(p->isDeptChecked(kOlderManyDept));
  EXPECT_EQ(p->nowSelectedEmpArray().size(), 60u);
}

TEST_F(OlderPickerTest, ConfirmRefusesEightyChosenThatADepartmentsStaleCountLetThrough) {
  // The stored count says 5; the department holds 85.
  db().querySql("UPDATE department SET emp_count=5 WHERE dept_id=?", {kOlderManyDept});
  auto p = open(Older::kModeNewChat);
  const std::size_t many = rowOf(*p, "Many");
  // The tick is judged by the stored count, 5 + 1 = 6, and passes, yet it chooses all 85 people.
  // Confirming counts the people really chosen, 85 + 1 = 86, and refuses while the picker stays on
  // top.
  p->toggleDept(many);
  ASSERT_EQ(p->nowSelectedEmpArray().size(), static_cast<std::size_t>(kOlderMany));
  EXPECT_TRUE(p->isDeptChecked(kOlderManyDept));
  p->addButtonPressed();
  settle();
  EXPECT_EQ(alerts(), std::vector<std::string>{limitAlert()});
  EXPECT_EQ(nav_->topViewController(), p.get());
  dismissDialogs();
  p->toggleDept(many);
  EXPECT_TRUE(p->nowSelectedEmpArray().empty());
}

TEST_F(OlderPickerTest, WhomTheUserMayNotMessageIsNeverChosen) {
  auto p = open(Older::kModeNewChat);
  p->togglePerson(person(kOlderMuted));
  EXPECT_TRUE(p->nowSelectedEmpArray().empty());
  EXPECT_EQ(alerts().size(), 1u) << "the tap says why";
  dismissDialogs();
  openPath(*p, {"Head office"});
  // Stores holds alice, bob and erin. Ticking it leaves out alice as the user and erin by her
  // rights, without the alert that a direct tap on erin raises.
  p->toggleDept(rowOf(*p, "Stores"));
  EXPECT_EQ(idsOf(p->nowSelectedEmpArray()), std::vector<int>{1002}) << "the bulk tick skips erin and the user";
  EXPECT_TRUE(alerts().empty());
}

TEST_F(OlderPickerTest, AddingDecidesByTheConversationsTypeAndStoresALocalGroupsRows) {
  storeGroupConversation("g-local-2", "g-local-2", chat::kGroupNotCreated, {1001, 1002});
  storeGroupConversation("g-team-0001", "g-team-0001", 0, {1001, 1002, 1003});
  db().setGroupCreateFlag("g-team-0001");
  // Builds the details screen and points the shared chat screen at the same conversation, so both
  // agree on id, type and members before the picker opens.
  auto details = [&](const std::string& convId, int type, const std::vector<int>& members) {
    auto d = std::make_shared<chat::chatMessageViewController>();
    d->convId = convId;
    d->talkType = type;
    for (int m : members) d->dataArray.push_back(person(m));
    talk()->setConvId(convId);
    talk()->talkType = type;
    talk()->convEmps = d->dataArray;
    return d;
  };

  // A group of exactly two known only on this device: no request, rows stored.
  auto local = details("g-local-2", chat::kTalkTypeGroup, {1001, 1002});
  auto p = open(Older::kModeAddMembers, [&](Older& o) { o.delegeteScreen = local; });
  EXPECT_EQ(idsOf(p->oldEmpIdArray()), (std::vector<int>{1001, 1002}));
  p->togglePerson(person(1003));
  p->addButtonPressed();
  settle();
  EXPECT_FALSE(p->isGroupCreate());
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='g-local-2' AND emp_id='1003'"), "1");
  // The new member goes to the front of the details screen's list, unlike mode 2, which appends to
  // the caller's.
  EXPECT_EQ(idsOf(local->dataArray), (std::vector<int>{1003, 1001, 1002}));
  EXPECT_EQ(talk()->convId, "g-local-2") << "still the same group";
  EXPECT_NE(nav_->topViewController(), p.get());
  EXPECT_TRUE(im().received(testpeer::cmd::kModiMember).empty());

  // A group the server knows: 57 (add).
  auto server = details("g-team-0001", chat::kTalkTypeGroup, {1001, 1002, 1003});
  p = open(Older::kModeAddMembers, [&](Older& o) { o.delegeteScreen = server; });
  p->togglePerson(person(1004));
  p->addButtonPressed();
  // The peer receives the request asynchronously, so the test polls for it, and polls again below
  // for the stored row.
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kModiMember).size() == 1; }));
  EXPECT_TRUE(p->isGroupCreate());
  std::string error;
  auto seen = testpeer::readModiMember(im().received(testpeer::cmd::kModiMember).back().body, error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->operation, 0);
  ASSERT_TRUE(waitFor([&] { return one("SELECT count(*) FROM conv_emp WHERE conv_id='g-team-0001' AND emp_id='1004'") == "1"; }));
  settle();
  EXPECT_NE(nav_->topViewController(), p.get());

  // A single chat grows into a group on the device.
  auto single = details("1002", chat::kTalkTypeSingle, {1002, 1001});
  single->predelegete = chat::chatScreenDetailsOpener(talk());
  p = open(Older::kModeAddMembers, [&](Older& o) { o.delegeteScreen = single; });
  p->togglePerson(person(1003));
  p->addButtonPressed();
  settle();
  EXPECT_EQ(talk()->convId, "");
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(single->talkType, chat::kTalkTypeGroup);
  // The one request is still the earlier one for g-team-0001; growing the single chat sent none.
  EXPECT_EQ(im().received(testpeer::cmd::kModiMember).size(), 1u);
}

TEST_F(OlderPickerTest, OtherModesAppendToTheCallersListAndOpenedByNameItTakesItsArguments) {
  auto caller = std::make_shared<SpecialRecordingCaller>();
  caller->members.push_back(person(1002));
  auto p = open(2, [&](Older& o) { o.delegete = caller; });
  // In this mode the old members are the caller's own list; the user is not added to it.
  EXPECT_EQ(idsOf(p->oldEmpIdArray()), std::vector<int>{1002});
  p->togglePerson(person(1002));
  EXPECT_TRUE(p->nowSelectedEmpArray().empty()) << "already in";
  p->togglePerson(person(1003));
  p->addButtonPressed();
  settle();
  EXPECT_EQ(idsOf(caller->members), (std::vector<int>{1002, 1003}));
  EXPECT_EQ(caller->redrawn, 1);
  EXPECT_NE(nav_->topViewController(), p.get());

  auto named = ui::makeScreen(Older::kClassName);
  ASSERT_NE(std::dynamic_pointer_cast<Older>(named), nullptr);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(named.get());
  ASSERT_NE(receiver, nullptr);
  EXPECT_TRUE(receiver->setOpenArguments({{"typeTag", "2"}, {"members", "1002,1003"}}).isOk());
  // No person 99999 exists in the fixture, so the whole argument is refused although 1002 is
  // known. An unknown key is refused as well.
  EXPECT_FALSE(receiver->setOpenArguments({{"members", "1002,99999"}}).isOk());
  EXPECT_FALSE(receiver->setOpenArguments({{"colour", "red"}}).isOk());
}

}  // namespace
}  // namespace members
