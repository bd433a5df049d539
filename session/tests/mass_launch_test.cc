// The launch installs the mass-message services: after the application's
// own start-up and login, a mass message sent is marked sent by the
// server's answer and a received one is stored as its conversation.
#include <gtest/gtest.h>

#include "broadcast/mass_conn.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_mass.h"

namespace session::testing {
namespace {

class MassLaunchTest : public SessionPeerTest {};

TEST_F(MassLaunchTest, TheLaunchedClientSendsAndReceivesMassMessages) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());

  auto& mass = broadcast::MassDAO::getDatabase();
  ASSERT_TRUE(mass.addConversation(platform::Dictionary{
      {"conv_id", "launch"}, {"conv_title", "t"}, {"create_time", "1"}, {"last_msg_id", -1}, {"emp_count", 1}}));
  auto stored = mass.addConvRecord(platform::Dictionary{{"conv_id", "launch"}, {"emp_id", 1001}, {"msg_type", 0},
                                                        {"msg_body", "hello"}, {"msg_time", "2"}, {"msg_flag", 0},
                                                        {"send_flag", 0}});
  ASSERT_TRUE(stored);
  auto record = mass.getConvRecordByMsgId((*stored)["msg_id"].longLongValue());
  auto bob = std::make_shared<store::Emp>();
  bob->setEmpId(1002);
  ASSERT_TRUE(broadcast::MassConn::sendMassMsg(c(), {bob}, *record));
  EXPECT_TRUE(platform::VirtualTime::runUntil(
      [&] { return mass.getSendFlagByMsgId(record->msgId) == broadcast::kMassSendSent; }, 10));

  testpeer::BroadcastSpec b;
  b.sender = 1002;
  b.receiver = 1001;
  b.msgId = 0x7100000000000001;
  b.time = im().serverTime();
  b.massId = 0x7000000000000001;
  b.body = testpeer::massTextBody("from bob to many");
  im().sendPacketTo(1001, testpeer::cmd::kBroadcastNotice, testpeer::buildBroadcastNotice(b));
  const std::string convId = std::to_string(b.massId) + "|1002";
  EXPECT_TRUE(platform::VirtualTime::runUntil(
      [&] { return store::uVarloDAO::getDatabase().searchConversationBy(convId).has_value(); }, 10));
}

}  // namespace
}  // namespace session::testing
