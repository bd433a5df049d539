// The special member picker's confirm fixture, shared with the pickers
// built on it: the peer's company stored and in memory, the user logged in.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "chat/chat_message_view_controller.h"
#include "chat/talk_session_view_controller.h"
#include "connection/group_features.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/uvarlo_config.h"
#include "members/chosen_members_view_controller.h"
#include "members/member_screens.h"
#include "members/special_choose_member_confirm.h"
#include "members/special_choose_member_view_controller.h"
#include "chat/talk_session_util2.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/screen_by_name.h"
#include "store/advanced_query.h"
#include "store/conv_record.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/user_data_sync.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_protocol.h"
#include "testpeer/peer_requests.h"

namespace members::special_testing {


namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using Picker = specialChooseMemberViewController;

// Plays the screen whose people the picker extends. The same vector serves as the list read
// through dataArray() and the place where appended people land, so a test can seed it and then
// compare the whole result. The counter tells how often the picker asked for a redraw.
class SpecialRecordingCaller : public MemberPickerCaller {
 public:
  std::vector<std::shared_ptr<store::Emp>> members;
  int redrawn = 0;
  std::vector<std::shared_ptr<store::Emp>> dataArray() override { return members; }
  void appendToDataArray(const std::vector<std::shared_ptr<store::Emp>>& emps) override {
    members.insert(members.end(), emps.begin(), emps.end());
  }
  void showMemberScrollow() override { ++redrawn; }
};

// A web screen that opened the picker.
class SpecialRecordingPage : public ui::ViewController, public apps::ChooseMemberDelegate {
 public:
  void didSelectContacts(const std::string&) override {}
};

// Keeps the order and turns a null entry into 0, so a person who was not found shows up as a wrong
// id in the comparison instead of crashing the test.
inline std::vector<int> idsOf(const std::vector<std::shared_ptr<store::Emp>>& emps) {
  std::vector<int> ids;
  for (const auto& e : emps) ids.push_back(e ? e->emp_id : 0);
  return ids;
}

class SpecialPickerConfirmTest : public contacts::testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A fatal assertion in the base ends just the base's own function, so without this check the
    // setup would carry on with no logged-in user.
    if (HasFatalFailure()) return;
    connection::installGroupFeatures(c());
    installMemberScreens();
    // The peer's company, stored and in memory as the tree has it once the
    // organisation sync settles: Head office (dave) > Stores (alice, bob),
    // Finance (bob, carol); carol and dave are managers (rank 3).
    using store::testing::deptRecord;
    using store::testing::linkRecord;
    auto& config = foundation::uVarloConfig::getConfig();
    // The stored order is sub-departments, parents, counts; TearDown reads the array back by the
    // same indexes 0, 1 and 2.
    saved_ = {config.needCalculateDeptSubDept(), config.needCalculateDeptParentDept(),
              config.needCalculateDeptEmpCount()};
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    ASSERT_TRUE(db().addDept(
        {deptRecord(1, 0, "Head office", "", 1), deptRecord(2, 1, "Stores", "", 2), deptRecord(3, 1, "Finance", "", 3)}));
    ASSERT_TRUE(db().saveDeptSubDept() && db().saveDeptParentDept());
    // Bob has two links, to Stores and to Finance. Totals above both must count him once, which
    // the tests of the chosen list rely on.
    ASSERT_TRUE(db().saveEmpDepts({linkRecord(1001, 2, "alice", "Alice Varga", 2), linkRecord(1002, 2, "bob", "Bob Lind", 1),
                                   linkRecord(1002, 3, "bob", "Bob Lind", 2), linkRecord(1003, 3, "carol", "Carol Ek", 1),
                                   linkRecord(1004, 1, "dave", "Dave Holm", 1)}));
    ASSERT_TRUE(db().updateDeptEmpCount());
    // The rank is set apart from the links, before the directory is loaded just below. The filter
    // test picks carol and dave by this 3.
    db().querySql("UPDATE emp_dept SET rank_id=3 WHERE emp_id IN (1003, 1004)");
    db().getEmployeeList();
    db().getAllDeptId();
    showRoot();
  }
  void TearDown() override {
    // A null handler gives the command back to the peer's own answer, so a silent peer from one
    // test does not leave the next one waiting.
    im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
    im().setHandler(testpeer::cmd::kModiMember, nullptr);
    im().setRoamingModiResult(0);
    // The limit test lowers this to 3, and the offline test sets the user's status to 2; both go
    // back to the values other tests expect.
    c().maxGroupMember = 80;
    c().userStatus = 0;
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(saved_[0]);
    config.setNeedCalculateDeptParentDept(saved_[1]);
    config.setNeedCalculateDeptEmpCount(saved_[2]);
    ContactsPeerTest::TearDown();
  }
  std::array<bool, 3> saved_{};

  // Pushed on the caller's stack, as the organisation screens push it.
  std::shared_ptr<Picker> open(int mode, const std::function<void(Picker&)>& set = {}) {
    return openAs<Picker>(mode, set);
  }
  // A picker built on the special one.
  template <class P>
  std::shared_ptr<P> openAs(int mode, const std::function<void(P&)>& set = {}) {
    // The mode and whatever the callback sets are in place before the push, so the picker already
    // has them when it is shown. Setting them after the push could be too late for what the screen
    // prepares on opening.
    auto picker = std::make_shared<P>();
    picker->typeTag = mode;
    if (set) set(*picker);
    nav_->pushViewController(picker, false);
    driver_.settle();
    return picker;
  }
  static std::shared_ptr<store::Emp> person(int id) { return db().getEmpInfo(std::to_string(id)); }
  // Demands that the choice grows by exactly one per id, so a refused tick or an id given twice
  // fails here and not in a later comparison. The assertion leaves just this helper; the calling
  // test goes on.
  void choose(Picker& p, std::initializer_list<int> ids) {
    for (int id : ids) {
      const std::size_t before = p.nowSelectedEmpArray().size();
      p.selectByEmployee(id, true);
      ASSERT_EQ(p.nowSelectedEmpArray().size(), before + 1) << id;
    }
  }
  // Presses the add button, then lets queued work and animations finish, so the caller can read
  // the top screen and the alerts right away. Requests to the peer may still be open afterwards;
  // tests that send one wait for it themselves.
  void confirm(Picker& p) {
    p.addButtonPressed();
    driver_.settle();
    driver_.waitForAnimations();
  }
  bool pickerShown(const ui::ViewController& p) const { return nav_->topViewController() == &p; }
  // Gives one "title|message" string per visible dialog, so a single comparison checks the number
  // of alerts as well as their text.
  static std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (auto* d : ui::visibleDialogs()) out.push_back(d->dialogTitle() + "|" + d->dialogMessage());
    return out;
  }
  static std::string limitAlert(int limit) {
    return foundation::StringUtil::getAlertTitle() + "|" +
           platform::format(getLocalizableString("specialChoose_max_members"), {limit});
  }
  static std::shared_ptr<chat::talkSessionViewController> talk() {
    return chat::talkSessionViewController::getTalkSession();
  }
  // The last message id decides what kind of group this is: kGroupNotCreated leaves it known on
  // the device alone, and other values also set the created flag, which makes it a server group.
  // The id doubles as the title.
  static void storeGroup(const std::string& id, std::int32_t lastMsgId, const std::vector<std::int32_t>& members) {
    storeGroupConversation(id, id, lastMsgId, members);
    if (lastMsgId != chat::kGroupNotCreated) db().setGroupCreateFlag(id);
  }
  // The member screen of a conversation, with the chat screen behind it.
  std::shared_ptr<chat::chatMessageViewController> details(const std::string& convId, int talkType,
                                                           const std::vector<int>& members) {
    auto d = std::make_shared<chat::chatMessageViewController>();
    d->convId = convId;
    d->talkType = talkType;
    for (int m : members) d->dataArray.push_back(person(m));
    d->predelegete = chat::chatScreenDetailsOpener(talk());
    talk()->setConvId(convId);
    talk()->talkType = talkType;
    talk()->convEmps = d->dataArray;
    return d;
  }
  // Starts in a conversation that no test opens, so a changed conv_id shows that the forward
  // readdressed the record.
  std::shared_ptr<store::ConvRecord> textRecord(const std::string& body) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msg_type = store::kMsgTypeText;
    r->msg_body = body;
    r->conv_id = "elsewhere";
    return r;
  }
};

}  // namespace members::special_testing
