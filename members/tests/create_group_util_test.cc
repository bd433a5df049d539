// The group-creation engine against the local peer: alice (1001) logged in
// with bob (1002) and carol (1003) stored. What a choice of people turns
// into (single chat, stored group, new group), what the server's answers
// store, adding people, forwarding, and the hand-over of one person.
#include "members/create_group_util.h"

#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "connection/group_features.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "members/choose_member_forward.h"
#include "message/lauch_chat_util.h"
#include "chat/talk_session_util2.h"
#include "platform/ui/alert.h"
#include "platform/ui/ui_driver.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_protocol.h"
#include "testpeer/peer_requests.h"

namespace members {
namespace {

namespace ui = platform::ui;
using connection::testing::kAlice;

// The fixture drives one CreateGroupUtil per test and judges it from three sides: the packets the
// peer received, the rows in the store, and the chat screen behind talk(). That screen comes from
// a static getter, so a test can set its chat before a call and read back there what the util
// opened. Each job starts by setting typeTag and then calling one entry method; answers arrive
// later, so tests wait before they check.
class CreateGroupUtilTest : public connection::testing::NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    connection::installGroupFeatures(c());
    // A failed login ends SetUp here with util_ still null; gtest then skips the test body but
    // still runs TearDown, where resetting a null pointer does nothing.
    ASSERT_TRUE(loginAlice());
    util_ = CreateGroupUtil::make();
  }
  void TearDown() override {
    // Dialogs are closed from the topmost down with button 0; the forward tests press button 1 to
    // send. The bound of five keeps the loop finite should a press bring up another dialog.
    for (int i = 0; i < 5 && !ui::visibleDialogs().empty(); ++i) ui::visibleDialogs().back()->pressButton(0);
    // The fixture's hold on the util ends before the base class takes down what the util works
    // with.
    util_.reset();
    NoticePeerTest::TearDown();
  }

  // Reads the stored row anew on each call, so a change made to the store beforehand shows in the
  // result. A missing person is reported with the id, but the test goes on with null.
  static std::shared_ptr<store::Emp> person(std::int32_t id) {
    auto e = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(id));
    EXPECT_NE(e, nullptr) << id;
    return e;
  }
  // Someone the directory has never heard of.
  static std::shared_ptr<store::Emp> stranger(std::int32_t id) {
    // Only the id is set and nothing is stored, so code that needs a name finds an empty one.
    auto e = std::make_shared<store::Emp>();
    e->emp_id = id;
    return e;
  }
  static std::vector<std::string> alerts() {
    std::vector<std::string> out;
    // Only messages are collected, not titles; comparing the whole vector therefore also checks
    // how many dialogs are up.
    for (auto* d : ui::visibleDialogs()) out.push_back(d->dialogMessage());
    return out;
  }
  static std::shared_ptr<chat::talkSessionViewController> talk() {
    return chat::talkSessionViewController::getTalkSession();
  }
  // Counts conversation rows, so a test can tell nothing stored (0) from stored once (1) and from
  // a duplicate (2).
  int convRows(const std::string& id) { return std::stoi(one("SELECT count(*) FROM conversation WHERE conv_id='" + id + "'")); }

  std::shared_ptr<CreateGroupUtil> util_;
};

TEST_F(CreateGroupUtilTest, TheChoiceDecidesTheKindOfChat) {
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<store::Emp>> people;
    // How many times a chat is expected to open; with 0 here, conv is not looked at.
    std::size_t opened;
    const char* conv;  // the chat shown: the person's id, or "group"
    std::size_t creations;
  };
  const std::vector<Case> cases = {
      {"the user and bob", {person(kAlice), person(1002)}, 1, "1002", 0},
      {"bob alone", {person(1002)}, 1, "1002", 0},
      {"the user alone", {person(kAlice)}, 0, "", 0},
      {"nobody", {}, 0, "", 0},
      {"the user and a null entry", {person(kAlice), nullptr}, 0, "", 0},
      {"bob and carol: a group of three", {person(1002), person(1003)}, 1, "group", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    platform::NotificationRecorder rec;
    // The peer's list of creations grows over the whole test, so each case compares against the
    // count taken before it. The recorder is new in each pass and starts at zero.
    const std::size_t before = createGroupsSeen().size();
    // One util serves all cases; without the reset, a case would start on what the previous one
    // left behind.
    util_->resetJob();
    util_->typeTag = kJobNewChat;
    util_->createGroup(k.people);
    // A fixed wait rather than waitFor: the cases that expect no chat have no event to wait for,
    // and a wrong one needs time to show up.
    runFor(1);
    EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), k.opened);
    if (std::string(k.conv) == "group") {
      EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
      EXPECT_EQ(talk()->convId, util_->freshConvId());
      // Two people were chosen but three are sent, because the user is added to the group.
      EXPECT_EQ(createGroupsSeen().back().members.size(), 3u);
    } else if (k.opened == 1) {
      EXPECT_EQ(talk()->convId, k.conv);
      EXPECT_EQ(talk()->talkType, chat::kTalkTypeSingle);
    }
    EXPECT_EQ(createGroupsSeen().size() - before, k.creations);
  }
}

TEST_F(CreateGroupUtilTest, PersonDictionariesThatAreNotPeopleAreDroppedBeforeDeciding) {
  platform::NotificationRecorder rec;
  util_->typeTag = kJobNewChat;
  // [the user, something unreadable]: no chat with himself.
  util_->createGroup(platform::Array{platform::Value::object(person(kAlice)), platform::Value("nobody")});
  runFor(1);
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 0u);
  EXPECT_TRUE(createGroupsSeen().empty());
}

TEST_F(CreateGroupUtilTest, ANewGroupIsAskedForAndStoredOnTheAnswer) {
  platform::NotificationRecorder rec;
  util_->typeTag = kJobNewChat;
  int closed = 0;
  // Counts how often the caller is closed; the check below expects exactly one call for one
  // finished creation.
  util_->closeCaller = [&](bool) { ++closed; };
  util_->createGroup({person(kAlice), person(1002), person(1003)});
  ASSERT_TRUE(waitFor([&] { return rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE) == 1; }));
  const auto made = createGroupsSeen();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].members, (std::vector<std::uint32_t>{1001, 1002, 1003}));
  // No name was given, so the request must carry the default title built from the same people in
  // the same order.
  EXPECT_EQ(made[0].name, message::talkSessionUtil2::getDefaultTitle(1, {person(kAlice), person(1002), person(1003)}));
  const std::string id = made[0].groupId;
  EXPECT_EQ(util_->freshConvId(), id);
  EXPECT_TRUE(store::uVarloDAO::getDatabase().isGroupCreate(id));
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='" + id + "'"), "3");
  // The flag is set because the group went out under its default title; the stored group in the
  // next test, which has its own name, must not get it.
  EXPECT_TRUE(foundation::UserDefaults::isGroupNameModify(id));
  EXPECT_EQ(talk()->convId, id);
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(util_->pending().waiting());

  // The same people again: the group the server knows opens, no request.
  util_->createGroup({person(1003), person(1002)});
  runFor(1);
  EXPECT_EQ(createGroupsSeen().size(), 1u);
  EXPECT_EQ(rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE), 2u);
  EXPECT_EQ(talk()->convId, id);
}

TEST_F(CreateGroupUtilTest, AGroupKnownOnlyHereIsCreatedUnderItsStoredIdWithoutASecondRow) {
  storeGroupConversation("g-local-1", "本地群", -1, {1001, 1002, 1003});
  platform::NotificationRecorder rec;
  util_->typeTag = kJobNewChat;
  // The two people plus the user are exactly the three stored members, so the stored group is
  // picked, and its id and name go into the request in place of fresh ones.
  util_->createGroup({person(1002), person(1003)});
  ASSERT_TRUE(waitFor([&] { return rec.count(message::BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE) == 1; }));
  const auto made = createGroupsSeen();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].groupId, "g-local-1");
  EXPECT_EQ(made[0].name, "本地群");
  // One row means that the answer was taken into the existing conversation; a second insert would
  // give 2.
  EXPECT_EQ(convRows("g-local-1"), 1);
  EXPECT_TRUE(store::uVarloDAO::getDatabase().isGroupCreate("g-local-1"));
  // Its own name, not the default title: no rename flag.
  EXPECT_FALSE(foundation::UserDefaults::isGroupNameModify("g-local-1"));
}

TEST_F(CreateGroupUtilTest, RefusalAndSilenceAlertAndStoreNothing) {
  for (const char* how : {"refuse", "silent"}) {
    SCOPED_TRACE(how);
    // An empty reply list leaves the request unanswered. The other handler answers at once,
    // echoing the request's group id and time so that the reply can be matched, with a result of
    // 1, which the util must treat as a refusal.
    im().setHandler(testpeer::cmd::kCreateGroup,
                    std::string(how) == "silent"
                        ? testpeer::answerWith({})
                        : [](const testpeer::ReceivedPacket& r) {
                            std::string error;
                            auto seen = testpeer::readCreateGroup(r.body, error);
                            return std::vector<testpeer::Reply>{
                                {testpeer::cmd::kCreateGroupAck,
                                 testpeer::buildGroupCreation(1, testpeer::PeerGroup{seen->groupId, seen->name, 1001, {}},
                                                              seen->time)}};
                          });
    util_->typeTag = kJobNewChat;
    util_->createGroup({person(1002), person(1003)});
    // The silent case is measured on both sides of the limit: no alert after 29 seconds, one after
    // 30.5, so the timeout must fall between them. A refusal needs no such wait.
    runFor(std::string(how) == "silent" ? 29 : 1);
    if (std::string(how) == "silent") {
      EXPECT_TRUE(alerts().empty());
      runFor(1.5);
    }
    const auto text = foundation::StringUtil::getLocalizableString(std::string(how) == "silent" ? "group_creat_group_timeout"
                                                                                               : "group_creat_group_fail");
    EXPECT_EQ(alerts(), std::vector<std::string>{text});
    // freshConvId still names the group that was asked for, which lets the test prove that no row
    // was written under it.
    EXPECT_EQ(convRows(util_->freshConvId()), 0);
    // The alert must be gone before the second pass, or alerts() would return two messages there
    // and the comparison would fail.
    for (int i = 0; i < 3 && !ui::visibleDialogs().empty(); ++i) ui::visibleDialogs().back()->pressButton(0);
  }
}

TEST_F(CreateGroupUtilTest, IdleItObservesNothingAndLeavesTheLoadingViewAlone) {
  // The loading view is put up here, not by the util. Neither of the two notifications below
  // belongs to a job of its own, so it must not react by hiding the view or showing an alert.
  foundation::UserTipsUtil::showLoadingView("x");
  platform::NotificationCenter::defaultCenter().post(
      foundation::CONVERSATION_NOTIFICATION,
      foundation::uVarloNotification::make(6, platform::Dictionary{{foundation::kConvIdInfoKey, "g-any"}}));
  platform::NotificationCenter::defaultCenter().post(foundation::TIMEOUT_NOTIFICATION,
                                                     foundation::uVarloNotification::make(0));
  EXPECT_TRUE(foundation::KVRLoadingView::currentIndicator()->isBlockingTouches());
  EXPECT_TRUE(alerts().empty());
  // TearDown closes dialogs but not the loading view, so the test takes it down itself.
  foundation::UserTipsUtil::hideLoadingView();
}

TEST_F(CreateGroupUtilTest, PeopleAddedToAGroupAreStoredUnderThatGroupWithTheInvitationTip) {
  // A group the server knows, shown in the chat screen.
  util_->typeTag = kJobNewChat;
  // Three members are needed to get a group rather than a single chat, and carol has to stay out
  // because she is added later; the unknown 1004 fills the place.
  util_->createGroup({person(kAlice), person(1002), stranger(1004)});
  // Both conditions are needed: not waiting is also true of a util that has started nothing, while
  // a group id alone does not show that the answer has been handled.
  ASSERT_TRUE(waitFor([&] { return !util_->pending().waiting() && !util_->freshConvId().empty(); }));
  // Copied before resetJob and the next job, so the later checks do not depend on what the util
  // then holds.
  const std::string id = util_->freshConvId();
  ASSERT_TRUE(store::uVarloDAO::getDatabase().isGroupCreate(id));

  util_->resetJob();
  util_->typeTag = kJobAddMembers;
  // Meanwhile another chat is opened: the rows still go to the group asked for.
  util_->addConvEmp({person(1003)});
  // The switch falls between the request and its answer. If the util looked up the current chat
  // only when the answer came, carol would land in 1002, which the second count below rules out.
  talk()->setConvId("1002");
  ASSERT_TRUE(waitFor([&] { return !util_->pending().waiting(); }));
  const auto changes = im().received(testpeer::cmd::kModiMember);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='" + id + "' AND emp_id='1003'"), "1");
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='1002' AND emp_id='1003'"), "0");
  // The invitation tip names the people added.
  EXPECT_EQ(one("SELECT count(*) FROM conv_records WHERE conv_id='" + id + "' AND msg_type=8 AND msg_body LIKE '%Carol Ek%'"),
            "1");
}

TEST_F(CreateGroupUtilTest, PeopleAddedToASingleChatMakeANewGroupWithoutAMemberChange) {
  // addConvEmp takes its starting point from the chat screen, so id, type and members are set
  // there by hand. Bob, the user and the added carol make the three members expected below.
  talk()->setConvId("1002");
  talk()->talkType = chat::kTalkTypeSingle;
  talk()->convEmps = {person(1002), person(kAlice)};
  util_->typeTag = kJobAddMembers;
  util_->addConvEmp({person(1003)});
  ASSERT_TRUE(waitFor([&] { return !createGroupsSeen().empty() && !util_->pending().waiting(); }));
  EXPECT_TRUE(im().received(testpeer::cmd::kModiMember).empty());
  EXPECT_EQ(createGroupsSeen()[0].members.size(), 3u);
  EXPECT_EQ(talk()->convId, util_->freshConvId());
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
}

TEST_F(CreateGroupUtilTest, PeopleAddedToAGroupKnownOnlyHereCreateItUnderItsOwnId) {
  // The stored group has two members and the server has not heard of it, so there is nothing there
  // to change: adding carol must send a creation with all three members instead of a member
  // change.
  storeGroupConversation("g-local-3", "本地群", -1, {1001, 1002});
  talk()->setConvId("g-local-3");
  talk()->talkType = chat::kTalkTypeGroup;
  talk()->titleStr = "本地群";
  talk()->convEmps = {person(kAlice), person(1002)};
  util_->typeTag = kJobAddMembers;
  util_->addConvEmp({person(1003)});
  ASSERT_TRUE(waitFor([&] { return !createGroupsSeen().empty() && !util_->pending().waiting(); }));
  EXPECT_TRUE(im().received(testpeer::cmd::kModiMember).empty());
  EXPECT_EQ(createGroupsSeen()[0].groupId, "g-local-3");
  EXPECT_EQ(createGroupsSeen()[0].members, (std::vector<std::uint32_t>{1001, 1002, 1003}));
  // The conversation row existed before the request, so the answer may add carol's member row but
  // no second conversation.
  EXPECT_EQ(convRows("g-local-3"), 1);
  EXPECT_EQ(one("SELECT count(*) FROM conv_emp WHERE conv_id='g-local-3' AND emp_id='1003'"), "1");
}

TEST_F(CreateGroupUtilTest, AForwardToOnePersonSendsEveryRecordAfterTheAlert) {
  auto record = [](const std::string& body) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msg_type = 0;
    r->msg_body = body;
    // A source chat that differs from the target, so the check at the end shows that the util
    // rewrote conv_id on the record itself.
    r->conv_id = "elsewhere";
    return r;
  };
  util_->typeTag = kJobForward;
  util_->forwardRecordsArray = {record("一"), record("二")};
  // The user is left out of the choice, which makes bob the one target; the alert names him alone.
  util_->forwardRecordsToUsers({person(kAlice), person(1002)});
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogMessage(), "Bob Lind");
  // Button 1 confirms. Each of the two records then goes out as its own message, hence two
  // packets.
  ui::visibleDialogs()[0]->pressButton(1);
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kSendMsg).size() == 2; }));
  EXPECT_EQ(util_->forwardRecordsArray[0]->conv_id, "1002");
}

TEST_F(CreateGroupUtilTest, AnEmptyForwardIsRefusedBeforeTheAlert) {
  // forwardRecordsArray is left empty on purpose; the refusal must be the one dialog shown, with
  // no confirmation for bob.
  util_->typeTag = kJobForward;
  util_->forwardRecordsToUsers({person(kAlice), person(1002)});
  EXPECT_EQ(alerts(), std::vector<std::string>{foundation::StringUtil::getLocalizableString("forward_nothing_to_send")});
  EXPECT_TRUE(im().received(testpeer::cmd::kSendMsg).empty());
}

TEST_F(CreateGroupUtilTest, AnEmptyForwardToSeveralPeopleAsksTheServerForNoGroup) {
  util_->typeTag = kJobForward;
  // With three people the target would be a new group, so the check for records has to come before
  // the creation; otherwise the server would gain a group that receives nothing.
  util_->forwardRecordsToUsers({person(kAlice), person(1002), person(1003)});
  EXPECT_EQ(alerts(), std::vector<std::string>{foundation::StringUtil::getLocalizableString("forward_nothing_to_send")});
  // Looked at right after the call to show that no request is pending; the second that follows
  // then shows that none reached the peer.
  EXPECT_FALSE(util_->pending().waiting());
  runFor(1);
  EXPECT_TRUE(createGroupsSeen().empty());
}

TEST_F(CreateGroupUtilTest, AForwardToAGroupKnownOnlyHereCreatesItFirstThenSends) {
  storeGroupConversation("g-local-2", "本地群", -1, {1001, 1002, 1003});
  auto r = std::make_shared<store::ConvRecord>();
  r->msg_type = 0;
  r->msg_body = "转发";
  util_->typeTag = kJobForward;
  util_->forwardRecordsArray = {r};
  util_->forwardRecordsToUsers({person(1002), person(1003)});
  // No alert before the server has the group.
  EXPECT_TRUE(ui::visibleDialogs().empty());
  ASSERT_TRUE(waitFor([&] { return !ui::visibleDialogs().empty(); }));
  ASSERT_EQ(createGroupsSeen().size(), 1u);
  EXPECT_EQ(createGroupsSeen()[0].groupId, "g-local-2");
  // The group now exists at the server, but the message still waits for the confirmation:
  // creation, alert and sending must run in that order.
  EXPECT_TRUE(im().received(testpeer::cmd::kSendMsg).empty());
  ui::visibleDialogs().back()->pressButton(1);
  ASSERT_TRUE(waitFor([&] { return im().received(testpeer::cmd::kSendMsg).size() == 1; }));
  // r is the same object that the util holds in forwardRecordsArray, so the new target is visible
  // through it.
  EXPECT_EQ(r->conv_id, "g-local-2");
  EXPECT_EQ(r->conv_type, 1);
}

TEST_F(CreateGroupUtilTest, AnIncompletePersonIsFetchedBeforeTheHandOver) {
  platform::NotificationRecorder rec;
  VeskUserHandOver handOver;
  int closed = 0;
  // Carol's stored row lacks her details: 45 first, then the post.
  one("UPDATE employee SET emp_info_flag='N' WHERE emp_id=1003");
  // Such requests may already have been made during login, so the test counts from here and
  // expects exactly one more.
  const std::size_t asked = im().received(testpeer::cmd::kGetEmployeeInfo).size();
  // The row was updated first, so person() reads it as incomplete. The call returns before the
  // hand-over: the count is still 0 on the next line, and the post follows once the details have
  // arrived.
  handOver.returnSelectUserOfVESK1(person(1003), [&] { ++closed; });
  EXPECT_EQ(rec.count(SEND_USER_TO_VESK_APP_NOTIFICATION), 0u);
  ASSERT_TRUE(waitFor([&] { return rec.count(SEND_USER_TO_VESK_APP_NOTIFICATION) == 1; }));
  EXPECT_EQ(im().received(testpeer::cmd::kGetEmployeeInfo).size(), asked + 1);
  const auto info = rec.named(SEND_USER_TO_VESK_APP_NOTIFICATION)[0].userInfo;
  EXPECT_EQ(info.stringForKey("empId"), "c");  // "carol" cut before its "a"
  EXPECT_EQ(info.stringForKey("empName"), "Carol Ek");
  EXPECT_EQ(closed, 1);
}

// The cut is made at the first a of either case and drops everything from there on: "12A" gives
// "12", a code without an a stays whole, and "a1" gives an empty id.
TEST(ChooseMemberForwardTest, TheSubAppGetsTheCodeCutBeforeItsFirstA) {
  for (const auto& [code, id] : std::vector<std::pair<std::string, std::string>>{
           {"1234a5", "1234"}, {"12A", "12"}, {"1234", "1234"}, {"", ""}, {"a1", ""}}) {
    EXPECT_EQ(veskEmpIdOf(code), id) << code;
  }
}

TEST(ChooseMemberForwardTest, SizesAreSummedBeyondThirtyTwoBits) {
  auto file = [](const std::string& size, std::int32_t sendFlag) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msg_type = store::kMsgTypeFile;
    r->file_size = size;
    r->send_flag = sendFlag;
    return r;
  };
  // 2147483648 is already one more than a signed 32-bit number can hold. With 1073741824 the sum
  // is 3221225472, exactly three times 1024 × 1024 × 1024, hence "3.00G".
  const auto three = forwardFilesTotalSize({file("2147483648", 1), file("1073741824", 1), file("999", 5)});
  ASSERT_TRUE(three.has_value());
  EXPECT_EQ(*three, "3.00G");
  // The file with send flag 5 is left out of the sum, so its 7 bytes do not count; the remaining
  // total is 0, which is returned as no value rather than as a size of zero.
  EXPECT_FALSE(forwardFilesTotalSize({file("0", 1), file("7", 5)}).has_value());
  const auto text = forwardAlertText("Bob", {file("2147483648", 1), file("1073741824", 1)}, true, true);
  EXPECT_NE(text.message.find("3.00G"), std::string::npos);
  // With the last argument false the message is just the name, although the file has a size; with
  // true, as above, the size is part of the text.
  EXPECT_EQ(forwardAlertText("Bob", {file("2147483648", 1)}, true, false).message, "Bob");
}

}  // namespace
}  // namespace members
