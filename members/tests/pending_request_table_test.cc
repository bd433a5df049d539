// The waits of the group requests (creation 47, member change 57 both ways,
// rename 51), the frequent-list change (177) and a screen's user
// information (45), through the real session: alice logged in at the local
// peer, each request sent by conn as the screens send it and answered,
// refused or left unanswered by the peer. Only the request's own answer ends
// its wait; each wait ends at its own deadline on the test clock, whatever
// conn's one request timer does meanwhile.
#include "connection/pending_request.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "agent/commands.h"
#include "connection/group_features.h"
#include "connection/group_notices.h"
#include "connection/tests/notice_test_support.h"
#include "store/emp.h"
#include "store/user_data_sync.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_protocol.h"

namespace connection::testing {
namespace {

using testpeer::Bytes;

std::vector<std::shared_ptr<store::Emp>> pendingPeople(std::vector<std::int32_t> ids) {
  std::vector<std::shared_ptr<store::Emp>> out;
  for (auto id : ids) {
    auto e = std::make_shared<store::Emp>();
    e->emp_id = id;
    out.push_back(e);
  }
  return out;
}

// One kind of request: how conn sends it, what the peer answers (result 0
// or 1, for the request's own target or another one) and what the waiter
// should then see.
struct PendingRow {
  const char* name;
  PendingKind kind;
  std::string key;
  int operType;
  std::uint16_t request;
  std::uint16_t answerCommand;
  std::function<bool(conn&)> send;
  std::function<Bytes(std::int32_t result, bool otherTarget)> answer;
  int acceptedCmd;
  int refusedCmd;
  int timeoutCmd;
  double wait;
};

constexpr std::uint32_t kAnswerTime = 1700002000;

std::vector<PendingRow> pendingRows() {
  const std::string g = "g-pending-1";
  const std::string other = "g-pending-2";
  auto groupOf = [g, other](bool otherTarget) { return otherTarget ? other : g; };
  return {
      {"create", PendingKind::CreateGroup, g, 0, testpeer::cmd::kCreateGroup, testpeer::cmd::kCreateGroupAck,
       [g](conn& c) { return c.createConversation(g, "A,B,C", pendingPeople({1001, 1002, 1003})); },
       [groupOf](std::int32_t result, bool otherTarget) {
         return testpeer::buildGroupCreation(static_cast<std::uint32_t>(result),
                                             testpeer::PeerGroup{groupOf(otherTarget), "A,B,C", 1001, {1001, 1002, 1003}},
                                             kAnswerTime);
       },
       6, 7, 8, 30},
      {"add members", PendingKind::GroupMembers, g, kGroupMemberAdd, testpeer::cmd::kModiMember,
       testpeer::cmd::kModiMemberAck,
       [g](conn& c) { return c.modifyGroupMember(g, pendingPeople({1003}), kGroupMemberAdd); },
       [groupOf](std::int32_t result, bool otherTarget) {
         return testpeer::buildMemberChange(static_cast<std::uint32_t>(result), groupOf(otherTarget), kGroupMemberAdd,
                                            kAnswerTime, {1003});
       },
       9, 10, 0, 30},
      // The other answer here is a removal's for the same group: the picker
      // and the grid both wait on 57.
      {"remove members", PendingKind::GroupMembers, g, kGroupMemberRemove, testpeer::cmd::kModiMember,
       testpeer::cmd::kModiMemberAck,
       [g](conn& c) { return c.modifyGroupMember(g, pendingPeople({1003}), kGroupMemberRemove); },
       [g](std::int32_t result, bool otherTarget) {
         return testpeer::buildMemberChange(static_cast<std::uint32_t>(result), g,
                                            otherTarget ? kGroupMemberAdd : kGroupMemberRemove, kAnswerTime, {1003});
       },
       9, 10, 0, 30},
      {"rename", PendingKind::RenameGroup, g, 0, testpeer::cmd::kModiGroup, testpeer::cmd::kModiGroupAck,
       [g](conn& c) { return c.modifyGroupInfo(g, "新名字", 0); },
       [groupOf](std::int32_t result, bool otherTarget) {
         return testpeer::buildRenameAck(result, groupOf(otherTarget), 0, "新名字", kAnswerTime);
       },
       11, 12, 0, 30},
      {"frequent contacts", PendingKind::UserData, "1", 0, testpeer::cmd::kRoamingDataModi,
       testpeer::cmd::kRoamingDataModiRsp,
       [](conn&) {
         return store::UserDataConn::getConn().sendModiRequestWithDataType(1, 1, platform::Array{"1002"});
       },
       [](std::int32_t result, bool otherTarget) {
         const std::uint8_t type = otherTarget ? 2 : 1;
         return testpeer::buildRoamingModiAnswer(result, kAnswerTime, type, 1,
                                                 testpeer::roamingIdBlock(type, {1002}, nullptr));
       },
       200, 201, 202, 15},
      {"user information", PendingKind::UserInfo, "1003", 0, testpeer::cmd::kGetEmployeeInfo,
       testpeer::cmd::kGetEmployeeInfoAck, [](conn& c) { return c.getUserInfo(1003); },
       [](std::int32_t result, bool otherTarget) {
         if (result != 0) return testpeer::buildEmployeeInfo(result, otherTarget ? 0 : 1, testpeer::PeerEmployee{});
         testpeer::PeerEmployee e;
         e.id = otherTarget ? 1002 : 1003;
         e.code = otherTarget ? "bob" : "carol";
         e.name = otherTarget ? "Bob Lind" : "Carol Ek";
         return testpeer::buildEmployeeInfo(0, 1, e);
       },
       25, 26, 27, 15},
  };
}

class PendingRequestTableTest : public NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    installGroupFeatures(c());
    c().dispatcher().registerHandler(agent::CMD_ROAMINGDATA_MODI_RSP, RunOn::MessageThread,
                                     [](const agent::HostRecord& r) {
                                       store::UserDataConn::getConn().processUserDataModiAck(r);
                                     });
    ASSERT_TRUE(loginAlice());
  }

  bool start(PendingRequest& pending, const PendingRow& row) {
    return pending.start(row.kind, row.key, row.operType, [&] { return row.send(c()); },
                         [this](const PendingAnswer& a) { answers_.push_back(a); });
  }
  // The peer answers the row's request with `reply`, or not at all.
  void script(const PendingRow& row, std::vector<testpeer::Reply> replies) {
    im().setHandler(row.request, testpeer::answerWith(std::move(replies)));
  }
  // Traffic that is not the answer: a message to alice and another
  // client's group creation.
  void foreignTraffic() {
    deliver(text("while you wait"));
    im().sendPacketTo(kAlice, testpeer::cmd::kCreateGroupAck,
                      testpeer::buildGroupCreation(0, testpeer::PeerGroup{"g-someone", "x", 1002, {1002, 1003}},
                                                   kAnswerTime));
  }

  std::vector<PendingAnswer> answers_;
};

TEST_F(PendingRequestTableTest, OnlyTheRequestsOwnAnswerActsAndEachWaitEndsAtItsOwnDeadline) {
  for (const PendingRow& row : pendingRows()) {
    SCOPED_TRACE(row.name);
    PendingRequest pending;

    // Accepted.
    answers_.clear();
    script(row, {{row.answerCommand, row.answer(0, false)}});
    ASSERT_TRUE(start(pending, row));
    ASSERT_TRUE(waitFor([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_[0].outcome, PendingOutcome::Accepted);
    EXPECT_EQ(answers_[0].cmdId, row.acceptedCmd);
    EXPECT_FALSE(pending.waiting());

    // Refused.
    answers_.clear();
    script(row, {{row.answerCommand, row.answer(1, false)}});
    ASSERT_TRUE(start(pending, row));
    ASSERT_TRUE(waitFor([&] { return !answers_.empty(); }));
    EXPECT_EQ(answers_[0].outcome, PendingOutcome::Refused);
    EXPECT_EQ(answers_[0].cmdId, row.refusedCmd);

    // Another target's answer and foreign traffic act on nothing; silence
    // ends the wait at its own deadline; a late answer acts on nothing.
    answers_.clear();
    script(row, {{row.answerCommand, row.answer(0, true)}});
    ASSERT_TRUE(start(pending, row));
    foreignTraffic();
    runFor(row.wait - 1);
    EXPECT_TRUE(answers_.empty());
    EXPECT_TRUE(pending.waiting());
    runFor(1.5);
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_EQ(answers_[0].outcome, PendingOutcome::TimedOut);
    EXPECT_EQ(answers_[0].cmdId, row.timeoutCmd);
    im().sendPacketTo(kAlice, row.answerCommand, row.answer(0, false));
    runFor(2);
    EXPECT_EQ(answers_.size(), 1u);
    script(row, {});
    im().setHandler(row.request, {});
  }
}

TEST_F(PendingRequestTableTest, AnotherRequestAnsweredMeanwhileDoesNotStopTheWait) {
  const auto rows = pendingRows();
  const PendingRow& add = rows[1];
  PendingRequest pending;
  script(add, {});
  ASSERT_TRUE(start(pending, add));
  runFor(5);
  // 45 re-arms conn's timer and its answer stops it.
  platform::NotificationRecorder rec;
  ASSERT_TRUE(c().getUserInfo(1003));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::GETUSERINFO_NOTIFICATION) == 1; }));
  runFor(add.wait - 5 - 2);
  EXPECT_TRUE(answers_.empty());
  runFor(2.5);
  ASSERT_EQ(answers_.size(), 1u);
  EXPECT_EQ(answers_[0].outcome, PendingOutcome::TimedOut);
}

TEST_F(PendingRequestTableTest, ARequestNotHandedOverLeavesNothingWaiting) {
  PendingRequest pending;
  int calls = 0;
  EXPECT_FALSE(pending.start(PendingKind::RenameGroup, "g", [] { return false; },
                             [&](const PendingAnswer&) { ++calls; }));
  EXPECT_FALSE(pending.waiting());
  runFor(31);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace connection::testing
