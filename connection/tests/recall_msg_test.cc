// Recalling messages: the recall the user sends (packet, answer, refusal,
// time-out) and recalls received online and during the offline phase.
#include <gtest/gtest.h>

#include "connection/msg_recall.h"
#include "connection/tests/notice_test_support.h"

namespace connection::testing {
namespace {

using platform::Dictionary;
using platform::NotificationRecorder;

class RecallMsgTest : public NoticePeerTest {
 protected:
  // Stores a message alice sent to `convId` with origin id `origin`; its
  // record as the chat screen holds it.
  std::shared_ptr<store::ConvRecord> ownMessage(const std::string& convId, int convType, std::int64_t origin) {
    // Goes through the store's own calls, conversation before message, and reads the record back
    // so that it carries the row's `msgId`. Gives null if the insert fails, which callers check
    // before using the record.
    auto& dao = store::uVarloDAO::getDatabase();
    dao.addConversation({Dictionary{{"conv_id", convId}, {"conv_type", std::to_string(convType)}, {"conv_title", "t"}}});
    auto stored = dao.addConvRecord({Dictionary{{"conv_id", convId},
                                                {"emp_id", "1001"},
                                                {"msg_type", "0"},
                                                {"msg_body", "oops"},
                                                {"msg_time", "1700000000"},
                                                {"read_flag", "0"},
                                                {"msg_flag", "0"},
                                                {"send_flag", "1"},
                                                {"origin_msg_id", std::to_string(origin)}}});
    if (!stored) return nullptr;
    return dao.getConvRecordByMsgId((*stored)["msg_id"].stringValue());
  }
  // The row's message type: "0" for the untouched text, "8" once recalled. The sender is part of
  // the lookup, and only the first matching row is read.
  static std::string typeOf(std::int64_t origin, int sender) {
    auto ids = store::uVarloDAO::getDatabase().getMsgIdArrayByOriginMsgId(std::to_string(origin), sender);
    return ids.empty() ? "<none>" : one("SELECT msg_type FROM conv_records WHERE id=?", {ids[0]});
  }
  MsgConn& recall() { return features().msgConn(); }
};

TEST_F(RecallMsgTest, ASentRecallIsCheckedByThePeerAndAppliedOnSuccess) {
  ASSERT_TRUE(loginAlice());
  auto single = ownMessage("1002", 0, 555);
  auto group = ownMessage("g-team-0001", 1, 556);
  ASSERT_TRUE(single && group);
  NotificationRecorder rec;
  ASSERT_TRUE(recall().recallMsg(*single));
  // Waits for the first recall to be applied before the second is sent, which fixes the order of
  // the packets and results checked below.
  ASSERT_TRUE(waitFor([&] { return typeOf(555, 1001) == "8"; }));
  ASSERT_TRUE(recall().recallMsg(*group));
  ASSERT_TRUE(waitFor([&] { return typeOf(556, 1001) == "8"; }));

  const auto sent = im().sent();
  // Stops here if a packet is lacking, because the checks below index into the list.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].type, 50);
  EXPECT_EQ(sent[0].receiver, kBob);
  EXPECT_EQ(sent[0].kind, 0);
  // The recall is a message of its own; this field names the origin id of the message to take
  // back.
  EXPECT_EQ(sent[0].extraId, 555u);
  EXPECT_EQ(sent[0].body, MsgConn::recallBody());
  // The text starts after the first 10 bytes of the body.
  EXPECT_EQ(std::string(sent[0].body.begin() + 10, sent[0].body.end()), "recall msg");
  EXPECT_EQ(sent[1].groupId, "g-team-0001");
  EXPECT_EQ(sent[1].kind, 1);
  EXPECT_EQ(sent[1].extraId, 556u);
  EXPECT_EQ(cmdIds(rec, foundation::RECALL_MSG_RESULT), (std::vector<int>{200, 200}));
  EXPECT_FALSE(conn::getConn().isRecallMsgCmd.load());
  // Six seconds is past the five-second time-out; a timer left running would add a 202 to the
  // list.
  runFor(6);  // the answered recall's timer is gone
  EXPECT_EQ(cmdIds(rec, foundation::RECALL_MSG_RESULT), (std::vector<int>{200, 200}));
}

TEST_F(RecallMsgTest, ARefusedRecallOrAVanishedMessagePosts201) {
  ASSERT_TRUE(loginAlice());
  auto mine = ownMessage("1002", 0, 600);
  ASSERT_TRUE(mine);
  NotificationRecorder rec;
  // A result other than 0 stands for the server's refusal, and the message then keeps its type.
  im().setSendResult(7);
  ASSERT_TRUE(recall().recallMsg(*mine));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::RECALL_MSG_RESULT) == 1; }));
  EXPECT_EQ(typeOf(600, 1001), "0");
  // Accepted, but the message is no longer stored.
  im().setSendResult(0);
  // `mine` still holds the record in memory, so the recall can be sent and accepted, but there is
  // no row left to change. The user gets the same 201 as for a refusal.
  store::uVarloDAO::getDatabase().deleteOneMsg(std::to_string(mine->msgId));
  ASSERT_TRUE(recall().recallMsg(*mine));
  ASSERT_TRUE(waitFor([&] { return rec.count(foundation::RECALL_MSG_RESULT) == 2; }));
  EXPECT_EQ(cmdIds(rec, foundation::RECALL_MSG_RESULT), (std::vector<int>{201, 201}));
}

TEST_F(RecallMsgTest, NoAnswerWithinFiveSecondsPosts202) {
  ASSERT_TRUE(loginAlice());
  auto mine = ownMessage("1002", 0, 700);
  ASSERT_TRUE(mine);
  // The server takes the packet and replies nothing, which leaves only the timer to end the
  // recall.
  im().setHandler(agent::CMD_SENDMSG, [](const testpeer::ReceivedPacket&) { return std::vector<testpeer::Reply>{}; });
  NotificationRecorder rec;
  ASSERT_TRUE(recall().recallMsg(*mine));
  // Nothing may be posted at 4.5 s; one second later, at 5.5 s, the 202 must be there. The message
  // itself stays as it was.
  runFor(kRecallTimeout - 0.5);
  EXPECT_EQ(rec.count(foundation::RECALL_MSG_RESULT), 0u);
  runFor(1);
  EXPECT_EQ(cmdIds(rec, foundation::RECALL_MSG_RESULT), std::vector<int>{202});
  EXPECT_EQ(typeOf(700, 1001), "0");
}

TEST_F(RecallMsgTest, UnsendableRecallsStartNothing) {
  ASSERT_TRUE(loginAlice());
  store::ConvRecord broken;
  // In a single conversation the id is the receiver's number, so text that is no number cannot be
  // addressed.
  broken.conv_id = "not-a-number";
  broken.conv_type = 0;
  broken.origin_msg_id = 1;
  EXPECT_FALSE(recall().recallMsg(broken));
  // A group id of 20 characters is refused, while one of 11 such as "g-team-0001" is sent in the
  // first test.
  broken.conv_id = std::string(20, 'g');
  broken.conv_type = 1;
  EXPECT_FALSE(recall().recallMsg(broken));
  // The flag marks a recall that awaits its answer. A refused call must not leave it raised, as no
  // answer would come to lower it.
  EXPECT_FALSE(conn::getConn().isRecallMsgCmd.load());
  // A send answer that is not the outstanding recall's is left alone.
  agent::HostRecord answer;
  answer.reset(agent::CMD_SENDMSGACK);
  answer.setBodyLength(12);
  // False tells the caller that this answer was not for a recall, as none is outstanding.
  EXPECT_FALSE(recall().processMsgCancelAck(answer));
  EXPECT_TRUE(im().sent().empty());
}

TEST_F(RecallMsgTest, ReceivedRecallsOnlyTakeBackTheSendersOwnMessages) {
  ASSERT_TRUE(loginAlice());
  auto said = text("take it back [#p.png] later");
  deliver(said);
  // The picture mark splits the message into text, picture and text, stored as three rows. Their
  // origin ids share the message id followed by "|", which is what the LIKE patterns below match.
  ASSERT_TRUE(waitFor([&] { return rowCount(said.msgId) == 3; }));
  NotificationRecorder rec;
  // Carol cannot recall bob's message.
  auto forged = from(1003, 50, textField("recall msg"));
  // `sourceId` names the message to take back; the sender stays 1003, who did not write it.
  forged.sourceId = said.msgId;
  deliver(forged);
  // Even a recall without effect is acknowledged, and that is the only sign here that it has been
  // handled.
  ASSERT_TRUE(waitFor([&] { return acksOf(forged.msgId) == 1; }));
  EXPECT_EQ(column("SELECT msg_type FROM conv_records WHERE origin_msg_id LIKE ? ORDER BY id",
                   {std::to_string(said.msgId) + "|%"}),
            (std::vector<std::string>{"0", "1", "0"}));
  auto real = from(kBob, 50, textField("recall msg"));
  real.sourceId = said.msgId;
  deliver(real);
  ASSERT_TRUE(waitFor([&] { return acksOf(real.msgId) == 1; }));
  EXPECT_EQ(column("SELECT msg_type FROM conv_records WHERE origin_msg_id LIKE ? ORDER BY id",
                   {std::to_string(said.msgId) + "|%"}),
            (std::vector<std::string>{"8", "8", "8"}));
  // One result for each of the three rows, all from bob's recall; Carol's attempt posted nothing.
  EXPECT_EQ(cmdIds(rec, foundation::RECALL_MSG_RESULT), (std::vector<int>{200, 200, 200}));
}

TEST_F(RecallMsgTest, RecallsDuringTheOfflinePhaseWaitForTheBatch) {
  auto first = text("first");
  auto second = text("second");
  auto recallFirst = from(kBob, 50, textField("recall msg"));
  recallFirst.sourceId = first.msgId;
  auto recallSecond = from(kBob, 50, textField("recall msg"));
  recallSecond.sourceId = second.msgId;
  // Delivered before the login, so all four come in the offline batch, with one recall ahead of
  // its message and one behind.
  for (const auto& m : {first, recallSecond, second, recallFirst}) deliver(m);
  NotificationRecorder rec;
  ASSERT_TRUE(loginAlice());
  ASSERT_TRUE(waitFor([&] { return acksOf(recallFirst.msgId) == 1 && acksOf(recallSecond.msgId) == 1; }));
  // The recall of `second` came before `second` itself: still applied.
  EXPECT_EQ(typeOf(first.msgId, kBob), "8");
  EXPECT_EQ(typeOf(second.msgId, kBob), "8");
  // Recalls are held back until the batch is stored; none may remain once they are applied.
  EXPECT_EQ(recall().heldBackRecalls(), 0u);
  // In arrival order: the recall of `second` first.
  const auto results = rec.named(foundation::RECALL_MSG_RESULT);
  ASSERT_EQ(results.size(), 2u);
  auto info = [](const platform::NotificationRecorder::Record& r) {
    return *r.object.object<foundation::uVarloNotification>()->info();
  };
  const std::string secondRow = store::uVarloDAO::getDatabase().getMsgIdArrayByOriginMsgId(
      std::to_string(second.msgId), kBob)[0];
  // The result carries the id of the local row, not the message id from the server, hence the
  // lookup by origin id.
  EXPECT_EQ(info(results[0])["RECALL_MSG_ID"].stringValue(), secondRow);
  // Being recalled in the same batch does not cost a message its acknowledgement, nor add a second
  // one.
  EXPECT_EQ(acksOf(first.msgId), 1u);
  EXPECT_EQ(acksOf(second.msgId), 1u);
}

}  // namespace
}  // namespace connection::testing
