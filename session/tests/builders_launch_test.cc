// The launch installs the conversation builders' connection hook: a private
// message from a new partner opens the private chat with its tip just above
// the message (both join the countdown list; the tip is never read, so it
// never expires); a plain one from a new partner gets no tip.
#include <gtest/gtest.h>

#include "connection/private_chat_text.h"
#include "connection/service_hooks.h"
#include "chat/ra_zevu_util.h"
#include "chat/talk_session_util2.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

class BuildersLaunchTest : public SessionPeerTest {};

TEST_F(BuildersLaunchTest, ANewPrivateChatGetsItsTipFiveSecondsBeforeTheMessage) {
  forgetIncomingHook(&connection::IncomingHooks::singleConversationCreated);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(connection::incomingHooks().singleConversationCreated);

  const std::uint32_t time = im().serverTime();
  struct Case {
    std::uint32_t sender;
    std::string body;
    std::string convId;
    std::vector<std::string> rows;  // "type|body|time" by time
  };
  const std::string tips = message::kRaZevuTips;
  for (const Case& k : {Case{1002, connection::private_chat::formatRaZevuMsg("psst"), "m_1002",
                             {"8|" + tips + "|" + std::to_string(time - 5), "0|psst|" + std::to_string(time)}},
                        Case{1003, "hello", "1003", {"0|hello|" + std::to_string(time)}}}) {
    testpeer::MessageSpec m;
    m.sender = k.sender;
    m.receiver = 1001;
    m.msgId = 0x7300000000000001ull + k.sender;
    m.time = time;
    m.body = connection::testing::textField(k.body);
    im().post(1001, m);
    auto stored = [&] {
      std::vector<std::string> out;
      for (const auto& row : store::uVarloDAO::getDatabase().querySql(
               "SELECT msg_type, msg_body, msg_time FROM conv_records WHERE conv_id=? ORDER BY msg_time, id",
               {k.convId})) {
        out.push_back(row["msg_type"].stringValue() + "|" + row["msg_body"].stringValue() + "|" +
                      row["msg_time"].stringValue());
      }
      return out;
    };
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return stored().size() == k.rows.size(); }, 10)) << k.convId;
    EXPECT_EQ(stored(), k.rows) << k.convId;
  }
  EXPECT_EQ(message::RaZevuUtilArc::getUtil().pendingCount(), 2u) << "the private message and its tip";
  EXPECT_TRUE(message::RaZevuUtilArc::getUtil().isTimerRunning());
}

}  // namespace
}  // namespace session::testing
