// The launch installs the reply parser into the message rendering: a reply
// received by the launched client is read into its quote of the message it
// answers.
#include <gtest/gtest.h>

#include "chat/render/talk_session_util.h"
#include "chat/reply_one_msg_util.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

class ReplyLaunchTest : public SessionPeerTest {};

TEST_F(ReplyLaunchTest, AReceivedReplyQuotesTheMessageItAnswers) {
  // The launch installs it, after an earlier launch in this process too.
  chat::updateRenderHooks([](chat::RenderHooks& hooks) { hooks.parseReply = nullptr; });
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(chat::renderHooks().parseReply);

  testpeer::MessageSpec m;
  m.sender = 1002;
  m.receiver = 1001;
  m.msgId = 0x7200000000000011;
  m.time = im().serverTime();
  m.body = connection::testing::textField("lunch?");
  im().post(1001, m);
  const std::string reply = R"({"type":"replyTo","userId":1002,"msgId":")" + std::to_string(m.msgId) +
                            R"(","content":"@Bob yes"})";
  m.msgId += 1;
  m.body = connection::testing::textField(reply);
  im().post(1001, m);
  auto& dao = store::uVarloDAO::getDatabase();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return dao.getConvRecordBy("1002", 10, 0).size() == 2; }, 10));

  auto records = dao.getConvRecordBy("1002", 10, 0);
  store::ConvRecord& received = *records[1];
  chat::talkSessionUtil::setPropertyOfConvRecord(received);  // as the chat shows it
  auto model = message::ZRReplyOneMsgUtil::replyModelOf(received);
  ASSERT_TRUE(model);
  EXPECT_EQ(received.msg_body, "@Bob yes");
  ASSERT_EQ(model->senderRecords.size(), 1u);
  EXPECT_EQ(model->senderRecords[0]->msgId, records[0]->msgId);
  EXPECT_EQ(model->sendMsgBody, "lunch?");
}

}  // namespace
}  // namespace session::testing
