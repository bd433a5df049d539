// The member picker's confirm with alice logged in against the peer: a
// single chat opens without any request, the web page's people go out in
// their fixed form to the page that opened the picker only, light apps,
// delegates and the caller's list get the choice, and the frequent lists'
// change (177) takes only its own answer, refuses more than one change can
// carry, and ends at its own 15 s.
#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"

#include <memory>
#include <string>
#include <vector>

#include "apps/web_app_pickers.h"
#include "chat/talk_session_view_controller.h"
#include "connection/group_features.h"
#include "connection/login_conn.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "members/new_choose_member_view_controller.h"
#include "message/lauch_chat_util.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/user_data_sync.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_protocol.h"

namespace members {
namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

// Stands in for whoever opened the picker and records what it is handed, codes and records apart.
// takesRecords_ is its reply to answersDidFinishSelectContacts(), so one class plays both a
// delegate that accepts records and one that does not.
class RecordingChooser : public apps::ChooseMemberDelegate {
 public:
  explicit RecordingChooser(bool takesRecords = false) : takesRecords_(takesRecords) {}
  void didSelectContacts(const std::string& codes) override { codesSeen.push_back(codes); }
  bool answersDidFinishSelectContacts() const override { return takesRecords_; }
  // Keeps just the ids, in the order handed over, so a test can compare both the choice and its
  // order.
  void didFinishSelectContacts(const std::vector<std::shared_ptr<store::Emp>>& emps) override {
    std::vector<int> ids;
    for (const auto& e : emps) ids.push_back(e->emp_id);
    recordsSeen.push_back(ids);
  }
  std::vector<std::string> codesSeen;
  std::vector<std::vector<int>> recordsSeen;

 private:
  bool takesRecords_;
};

// Plays the screen whose list the picker starts from and adds to. dataArray() hands out a copy of
// the vector, so the list here grows through appendToDataArray() alone, while the Emp records in
// it stay shared.
class RecordingCaller : public MemberPickerCaller {
 public:
  std::vector<std::shared_ptr<store::Emp>> members;
  int redrawn = 0;
  std::vector<std::shared_ptr<store::Emp>> dataArray() override { return members; }
  void appendToDataArray(const std::vector<std::shared_ptr<store::Emp>>& emps) override {
    members.insert(members.end(), emps.begin(), emps.end());
  }
  void showMemberScrollow() override { ++redrawn; }
};

class PickerConfirmTest : public contacts::testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function only. Without this check the
    // root would be shown on a half-built fixture.
    if (HasFatalFailure()) return;
    showRoot();
  }
  void TearDown() override {
    // The process's one chat screen, pushed on the picker's stack by a
    // confirm, leaves it with the test: a later push elsewhere finds it free.
    if (pickerNav_) pickerNav_->popToRootViewController(false);
    // Whatever a test left presented is dismissed and settled while the fixture is still whole,
    // before the base class tears it down.
    if (nav_ && nav_->presentedViewController()) nav_->dismissViewController(false);
    driver_.settle();
    // The scripted handler and the refusal result are undone here as well, since a row that fails
    // on an ASSERT leaves its test with them still set.
    im().setHandler(testpeer::cmd::kRoamingDataModi, nullptr);
    im().setRoamingModiResult(0);
    ContactsPeerTest::TearDown();
    // The pickers of later tests in this program put their own user first.
    c().loginConn().setCurUser(nullptr);
  }

  // The picker presented in its own navigation controller, as the "+" menu
  // and the chat details open it.
  std::shared_ptr<NewChooseMemberViewController> open(int typeTag,
                                                      const std::function<void(NewChooseMemberViewController&)>& set = {}) {
    // `set` runs before the picker gets its navigation controller and is presented, so the
    // delegates and the caller's list are in place from the start. Setting them after open()
    // returns would be too late for a preselected list.
    auto picker = std::make_shared<NewChooseMemberViewController>();
    picker->typeTag = typeTag;
    if (set) set(*picker);
    pickerNav_ = std::make_shared<ui::NavigationController>(picker);
    nav_->presentViewController(pickerNav_, false);
    driver_.settle();
    return picker;
  }
  static std::shared_ptr<store::Emp> person(int id) { return db().getEmpInfo(std::to_string(id)); }
  // The ASSERT leaves this helper, not the test: with an unknown id the test goes on with nobody
  // selected, and the failure names the id.
  void choose(NewChooseMemberViewController& p, int id) {
    auto emp = person(id);
    ASSERT_NE(emp, nullptr) << id;
    p.selectByEmployee(id, true, emp);
  }
  // Settles and waits out the animations, so that pickerShown() and the alert helpers read the
  // final state and not one in mid-transition.
  void confirm(NewChooseMemberViewController& p) {
    p.addButtonPressed();
    driver_.settle();
    driver_.waitForAnimations();
  }
  // Looks at what nav_ presents. A chat screen pushed on the picker's own stack therefore still
  // counts as the picker being shown.
  bool pickerShown() const { return nav_->presentedViewController() != nullptr; }
  // Reads the last of the visible dialogs. "(none)" tells no dialog at all from a dialog whose
  // message is empty.
  std::string topAlertMessage() const {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? std::string("(none)") : dialogs.back()->dialogMessage();
  }
  std::string topAlertTitle() const {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? std::string("(none)") : dialogs.back()->dialogTitle();
  }

  // The stack of the latest open(), null before the first. Each open() replaces it, so a test that
  // opens twice has to clear the first stack itself; TearDown pops this one only.
  std::shared_ptr<ui::NavigationController> pickerNav_;
};

TEST_F(PickerConfirmTest, ANewChatWithOneColleagueOpensTheSingleChatWithoutARequest) {
  platform::NotificationRecorder rec;
  auto p = open(kModeNewChat);
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 1u);  // the user
  confirm(*p);
  // The recorder has been listening since before the picker opened, so the count of 1 further down
  // covers both confirms together.
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 0u);
  EXPECT_TRUE(pickerShown()) << "only the user chosen: nothing happens";

  choose(*p, 1002);
  confirm(*p);
  const auto posted = rec.named(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE);
  ASSERT_EQ(posted.size(), 1u);
  auto talk = chat::talkSessionViewController::getTalkSession();
  // The notification carries the shared chat screen itself, already set up for 1002 by the time it
  // is posted.
  EXPECT_EQ(posted[0].object.object<ui::ViewController>().get(), talk.get());
  EXPECT_EQ(talk->convId, "1002");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeSingle);
  EXPECT_EQ(talk->titleStr, "Bob Lind");
  EXPECT_TRUE(talk->needUpdateTag);
  EXPECT_FALSE(pickerShown());
  EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty());
}

TEST_F(PickerConfirmTest, AWebPageGetsThePeopleWithTheUserLastAndOnlyItsOwnPickerAnswers) {
  platform::NotificationRecorder rec;
  auto opener = std::make_shared<RecordingChooser>();
  auto caller = std::make_shared<RecordingCaller>();
  caller->members = {person(1002), person(1003)};  // the page's list comes chosen
  auto p = open(kModeWebChoice, [&](NewChooseMemberViewController& picker) {
    picker.delegete = caller;
    picker.chooseMemberDelegate = opener;
  });
  // Two, not three: in this mode the user is not preselected as in a new chat, but is added at the
  // end when the choice is written out.
  ASSERT_EQ(p->nowSelectedEmpArray().size(), 2u);
  // Changed on the picker's own record after opening, so the expected JSON also shows that the
  // mail is read from the chosen records at confirm.
  p->nowSelectedEmpArray()[0]->emp_mail = "bob@vesk.test";
  confirm(*p);
  const auto posted = rec.named(apps::kJsChooseNotification);
  ASSERT_EQ(posted.size(), 1u);
  auto json = platform::writeJson(posted[0].object);
  ASSERT_TRUE(json.ok());
  // Carol has no mail: "email" is "", never missing.
  EXPECT_EQ(json.value(),
            R"([{"usercode":"bob","userid":1002,"email":"bob@vesk.test","username":"Bob Lind"},)"
            R"({"usercode":"carol","userid":1003,"email":"","username":"Carol Ek"},)"
            R"({"usercode":")" + c().user_code.get() + R"(","userid":1001,"email":"","username":")" +
                c().curUser()->emp_name().value_or("") + R"("}])");
  // The notification reaches every listener, so it names its opener in userInfo; by that a page
  // can tell its own picker's answer from another's.
  const auto named = posted[0].userInfo.get(apps::kJsChooseOpenerKey).object<apps::ChooseMemberDelegate>();
  EXPECT_EQ(named.get(), opener.get());
  EXPECT_FALSE(pickerShown());
}

TEST_F(PickerConfirmTest, LightAppsAndDelegatesGetTheChoiceInItsOrder) {
  auto light = std::make_shared<RecordingChooser>();
  auto p = open(kModeLightApp, [&](NewChooseMemberViewController& picker) { picker.chooseMemberDelegate = light; });
  // Chosen against id order on purpose: "carol,bob" below can only come from the order of
  // choosing, not from sorting by id.
  choose(*p, 1003);
  choose(*p, 1002);
  // Starts after the choices are made, so the captured text is that of the confirm.
  foundation::testing::LogCapture log;
  confirm(*p);
  EXPECT_EQ(light->codesSeen, std::vector<std::string>{"carol,bob"});
  // The light app gets the codes; the log only their count.
  EXPECT_TRUE(log.contains("需要把选择的 2 个用户传给轻应用")) << log.text();
  EXPECT_FALSE(log.contains("carol")) << log.text();
  EXPECT_FALSE(pickerShown());

  // Mode 11: only a delegate that takes records gets them, the user first.
  auto codesOnly = std::make_shared<RecordingChooser>(false);
  p = open(kModeDelegateEmps, [&](NewChooseMemberViewController& picker) { picker.chooseMemberDelegate = codesOnly; });
  choose(*p, 1002);
  confirm(*p);
  EXPECT_TRUE(codesOnly->recordsSeen.empty());
  // A delegate that declines records gets nothing and the picker stays open, so it has to be
  // dismissed here before the next open() can present another.
  EXPECT_TRUE(pickerShown());
  pickerNav_->dismissViewController(false);
  driver_.settle();
  auto records = std::make_shared<RecordingChooser>(true);
  p = open(kModeDelegateEmps, [&](NewChooseMemberViewController& picker) { picker.chooseMemberDelegate = records; });
  choose(*p, 1002);
  confirm(*p);
  // 1002 is the only one chosen by hand; 1001 is the user, put in front by the picker.
  EXPECT_EQ(records->recordsSeen, (std::vector<std::vector<int>>{{1001, 1002}}));
  EXPECT_FALSE(pickerShown());
}

TEST_F(PickerConfirmTest, FromASingleChatsDetailsOneColleagueIsASingleChatAndMoreAGroupToStart) {
  auto partner = std::make_shared<RecordingCaller>();
  // 1002 is the partner of the chat the picker is opened from. Choosing 1003 alone still gives a
  // single chat with 1003, so the partner is not counted in; the group further down has 1002
  // because it is chosen by hand.
  partner->members = {person(1002)};
  auto p = open(kModeChatOrGroup, [&](NewChooseMemberViewController& picker) { picker.delegete = partner; });
  choose(*p, 1003);
  confirm(*p);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(pickerNav_->topViewController(), talk.get()) << "pushed on the picker's stack";
  EXPECT_EQ(talk->convId, "1003");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeSingle);
  EXPECT_EQ(talk->fromType, 4);
  // Both confirms use the same chat screen object. It is taken off this picker's stack before the
  // next picker pushes it on its own.
  pickerNav_->popViewController(false);
  driver_.settle();
  nav_->dismissViewController(false);
  driver_.settle();
  p = open(kModeChatOrGroup, [&](NewChooseMemberViewController& picker) { picker.delegete = partner; });
  choose(*p, 1003);
  choose(*p, 1002);
  confirm(*p);
  // The chat screen keeps the group on this device until its first message.
  EXPECT_EQ(pickerNav_->topViewController(), talk.get());
  EXPECT_EQ(talk->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(talk->fromType, 4);
  EXPECT_EQ(talk->convEmps.size(), 2u);
  EXPECT_TRUE(im().received(testpeer::cmd::kCreateGroup).empty());
}

TEST_F(PickerConfirmTest, OtherModesAppendToTheCallersListAndRedrawIt) {
  auto caller = std::make_shared<RecordingCaller>();
  caller->members = {person(1002)};
  auto p = open(kModeAppendToCaller, [&](NewChooseMemberViewController& picker) { picker.delegete = caller; });
  choose(*p, 1003);
  confirm(*p);
  // One person was there and one was chosen: a size of 2 shows that the confirm appends the new
  // choice without adding 1002 again.
  ASSERT_EQ(caller->members.size(), 2u);
  EXPECT_EQ(caller->members[1]->emp_id, 1003);
  EXPECT_EQ(caller->redrawn, 1);
}

// The frequent lists: each row one mode, the peer's answer and what follows.
TEST_F(PickerConfirmTest, FrequentListsTakeOnlyTheirOwnAnswerAndEndAtTheirOwnFifteenSeconds) {
  enum class Peer { Accept, Refuse, Silent };
  // sentAtPeer is the peer's record of the change, such as "1/1:1002" for the contact rows and
  // "2/1:12" for the department rows. closes tells whether the picker goes away after the confirm.
  struct Case {
    int mode;
    Peer peer;
    std::string sentAtPeer;
    std::string alertKey;  // "" none
    bool closes;
  };
  const Case cases[] = {
      {kModeCommonContacts, Peer::Accept, "1/1:1002", "", true},
      {kModeCommonContacts, Peer::Refuse, "1/1:1002", "specialChoose_addCommonContacts_fail", false},
      {kModeCommonContacts, Peer::Silent, "1/1:1002", "specialChoose_addCommonContacts_timeout", false},
      {kModeCommonDepts, Peer::Accept, "2/1:12", "", true},
      {kModeCommonDepts, Peer::Refuse, "2/1:12", "me_common_departments_add_failure", false},
      {kModeCommonDepts, Peer::Silent, "2/1:12", "me_common_departments_add_timeout", false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(k.mode) + "/" + k.sentAtPeer + "/" + k.alertKey);
    im().setRoamingModiResult(k.peer == Peer::Refuse ? 1 : 0);
    // A handler with no replies keeps the peer silent. A null one leaves the peer to its own
    // answer, which carries the result set on the line before.
    im().setHandler(testpeer::cmd::kRoamingDataModi, k.peer == Peer::Silent ? testpeer::answerWith({}) : nullptr);
    // The peer's records pile up from row to row, so each row compares with the counts taken here,
    // one more than before, and not with a fixed number.
    const std::size_t before = modis().size();
    const std::size_t sentBefore = im().received(testpeer::cmd::kRoamingDataModi).size();
    // Not yet a frequent contact or department (an earlier row added them).
    userData().removeCommonEmps({"1002"});
    userData().removeCommonDepts({"12"});
    auto p = open(k.mode);
    if (k.mode == kModeCommonDepts) {
      p->selectByDept(12, true);
    } else {
      choose(*p, 1002);
    }
    confirm(*p);
    // Counted for the silent rows too: the request must have reached the peer, or the timeout
    // below would prove nothing about a missing answer.
    ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kRoamingDataModi).size() == sentBefore + 1; }));
    if (k.peer != Peer::Silent) {
      ASSERT_TRUE(waitFor([&] { return modis().size() == before + 1; }));
      EXPECT_EQ(modis().back(), k.sentAtPeer);
    }
    EXPECT_TRUE(p->userDataRequest().waiting() || !k.alertKey.empty() || k.closes);
    if (k.peer == Peer::Silent) {
      // Another list's answer meanwhile is not this wait's.
      connection::conn::post(foundation::UPDATE_USER_DATA_NOTIFICATION, 200);
      // One second short of the 15 s, so the request must still be waiting with no alert up. Its
      // end is then seen by the waitFor below.
      runFor(14);
      EXPECT_TRUE(p->userDataRequest().waiting());
      EXPECT_EQ(topAlertMessage(), "(none)");
    }
    // Accepted, refused and timed out all end the wait, so one condition serves every row; the
    // alert and the picker tell them apart.
    ASSERT_TRUE(waitFor([&] { return !p->userDataRequest().waiting(); }));
    driver_.settle();
    driver_.waitForAnimations();
    EXPECT_FALSE(loadingShown());
    EXPECT_EQ(pickerShown(), !k.closes);
    EXPECT_EQ(topAlertMessage(), k.alertKey.empty() ? "(none)" : getLocalizableString(k.alertKey));
    if (k.closes) {
      // An accepted change must also have reached this device's store, which the removals at the
      // top of the row had cleared of 1002 and 12.
      EXPECT_TRUE(k.mode == kModeCommonContacts ? userData().isCommonEmp("1002") : db().isCommonDept(12));
    }
    // A dialog left up would be read by the next row's topAlertMessage(), and a picker left
    // presented would stand in the way of its open().
    dismissDialogs();
    if (pickerShown()) nav_->dismissViewController(false);
    driver_.settle();
  }
}

TEST_F(PickerConfirmTest, MoreThanOneChangeCarriesIsRefusedAtConfirmAndNoDepartmentAsksForOne) {
  auto p = open(kModeCommonDepts);
  confirm(*p);
  EXPECT_EQ(topAlertTitle(), getLocalizableString("me_common_departments_no_selected"));
  dismissDialogs();
  // 401 departments, one above the 400 that the alert's text is filled with.
  for (int id = 1; id <= 401; ++id) p->selectByDept(id, true);
  confirm(*p);
  EXPECT_EQ(topAlertMessage(), platform::format(getLocalizableString("me_common_departments_max"), {400}));
  // The refusal comes before anything is sent: no wait was started, and the peer has recorded no
  // change from either confirm.
  EXPECT_FALSE(p->userDataRequest().waiting());
  EXPECT_TRUE(modis().empty());
}

}  // namespace
}  // namespace members
