// The launch installs the service-account store: pushed service-account
// messages from the server are stored, acknowledged and shown in the
// conversation list with their unread counts, which the unread total holds.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "apps/public_service_dao.h"
#include "store/service_account_hooks.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_service_accounts.h"

namespace session::testing {
namespace {

class ServiceAccountLaunchTest : public SessionPeerTest {};

TEST_F(ServiceAccountLaunchTest, PushedMessagesReachTheConversationList) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(store::serviceAccountHooks().unreadOfService);
  auto ps = apps::PublicServiceDAO::getDatabase();
  for (auto [id, type] : {std::pair{11, apps::kServiceTypeNormal}, {30, apps::kServiceTypeOwnEntry}}) {
    apps::ServiceModel s;
    s.serviceId = id;
    s.serviceName = "acct" + std::to_string(id);
    s.serviceType = type;
    ASSERT_TRUE(ps->addOneService(s));
  }
  auto& dao = store::uVarloDAO::getDatabase();
  const std::int32_t before = dao.getAllNumNotReadedMessge();

  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000001,
                                      R"({"MsgType":"text","FromUserName":"11","CreateTime":1400000000,"content":"hi"})");
  testpeer::sendServiceAccountMessage(
      im(), 1001, 0x7300000000000002,
      R"({"MsgType":"news","FromUserName":30,"CreateTime":1400000001,"ArticleCount":1,
          "Articles":[{"title":"Headline","description":"summary"}]})");
  testpeer::sendServiceAccountMessage(im(), 1001, 0x7300000000000003,
                                      R"({"MsgType":"text","FromUserName":99,"content":"unknown account"})");
  // A push is acknowledged only once it is stored and its entry updated; the
  // unread count alone turns 2 between a message's insert and its entry.
  const std::set<std::uint64_t> pushed{0x7300000000000001, 0x7300000000000002, 0x7300000000000003};
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        std::set<std::uint64_t> acked;
        for (const auto& a : im().acks()) {
          if (pushed.count(a.msgId)) acked.insert(a.msgId);
        }
        return acked == pushed;
      },
      10));
  EXPECT_EQ(ps->getUnreadMsgCountOfPS(apps::kUnreadOfActiveServices), 2);

  std::map<std::string, std::pair<std::int32_t, std::int32_t>> entries;  // id -> (type, unread)
  for (const auto& conv : dao.getRecentConversation()) {
    if (conv->conv_type == 2 || conv->conv_type == 3) entries[conv->conv_id] = {conv->conv_type, conv->unread};
  }
  EXPECT_EQ(entries, (std::map<std::string, std::pair<std::int32_t, std::int32_t>>{{"11", {3, 1}}, {"30", {2, 1}}}));
  EXPECT_EQ(dao.getAllNumNotReadedMessge(), before + 2);
  EXPECT_EQ(ps->getMessageByServiceMsgId(2).detail.at(0).msgBody, "Headline");
}

}  // namespace
}  // namespace session::testing
