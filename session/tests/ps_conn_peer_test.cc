// The service-account protocol through the real launch and the peer: the
// sync and menu-sync requests as the peer decodes them, pages and menus
// stored, typed texts and menu clicks, and pushed messages stored,
// acknowledged and counted against the offline phase.
#include <gtest/gtest.h>

#include "apps/ps_conn.h"
#include "apps/public_service_dao.h"
#include "connection/service_hooks.h"
#include "foundation/conn_events.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/user_defaults.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_public_service.h"
#include "testpeer/peer_service_accounts.h"

namespace session::testing {
namespace {

constexpr std::uint32_t kPSAlice = 1001;

class PSConnPeerTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    foundation::testing::writePlist(
        bundle_ + "/DefaultConfig.plist",
        platform::Dictionary{{"EngineConfig", platform::Dictionary{{"SupportPublicService", true}}}});
    ps_.setUserCode("alice", kPSAlice);
    ps_.install(im());
    apps::PSConn::dropHeldMessages();
  }
  void TearDown() override {
    EXPECT_EQ(ps_.faults(), std::vector<std::string>{});
    SessionPeerTest::TearDown();
  }

  void addAccounts() {
    auto add = [&](std::int32_t gid, const std::string& title, std::int32_t showType, std::int32_t appstatus,
                   std::int32_t stamp) {
      testpeer::PeerPSAccount a;
      a.gid = gid;
      a.name = "acct" + std::to_string(gid);
      a.title = title;
      a.showType = showType;
      a.appstatus = appstatus;
      a.stamp = stamp;
      ps_.addAccount(a);
    };
    add(11, "HR", 1, 1, 5000);
    add(12, "IT 通知", 1, 1, 5001);
    add(13, "Old", 0, 0, 5678);
    ps_.addMenu(platform::Value(platform::Dictionary{
        {"appid", 11}, {"createtime", "77"}, {"button", platform::Array{platform::Dictionary{{"name", "Leave"}, {"key", "K1"}}}}}));
  }
  bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    return platform::VirtualTime::runUntil(done, seconds);
  }
  static apps::PublicServiceDAO& store() { return *apps::PublicServiceDAO::getDatabase(); }

  testpeer::PublicServicePeer ps_;
};

TEST_F(PSConnPeerTest, SyncWithAStampAndNoNewAccounts) {
  platform::UserDefaults::standard()->set("ps_timestamp_key_1001", platform::Value("1234"));
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitFor([&] { return !ps_.requests("updateMenu").empty(); }));
  const auto syncs = ps_.requests("sync");
  ASSERT_FALSE(syncs.empty());
  EXPECT_EQ(syncs[0].json, R"j({"fromUser":"alice","toUser":0,"msgType":"sync","content":{"text":"(null)","sequence":1234}})j");
  EXPECT_EQ(syncs[0].frameType, testpeer::frame::kAesRequest);
  // The packet: its length (text + 8), command 97, then the text without a zero.
  const auto packets = im().received(testpeer::cmd::kPublicServiceRequest);
  ASSERT_FALSE(packets.empty());
  EXPECT_EQ(packets[0].length, syncs[0].json.size() + 8);
  EXPECT_EQ(std::string(packets[0].body.begin(), packets[0].body.end()), syncs[0].json);
  // Total 0: nothing saved, the stamp stays, the menu sync at once with no account.
  for (const auto& menu : ps_.requests("updateMenu")) {
    EXPECT_EQ(menu.json,
              R"j({"fromUser":"alice","toUser":0,"msgType":"updateMenu","content":{"text":"(null)","sequence":0}})j");
  }
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("ps_timestamp_key_1001"), "1234");
  EXPECT_TRUE(store().getAllService(apps::kAllActiveServices).empty());
}

TEST_F(PSConnPeerTest, ThreePagesThenTheMenuSyncOfTheirAccounts) {
  addAccounts();
  ps_.setPageSize(1);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitFor([&] { return store().getPSMenuListByPlatformid(11).platformid == 11; }));
  EXPECT_EQ(ps_.requests("sync").at(0).json,
            R"j({"fromUser":"alice","toUser":0,"msgType":"sync","content":{"text":"(null)","sequence":0}})j");
  // After the third page: every account it brought, none with a stored menu.
  const auto menus = ps_.requests("updateMenu");
  ASSERT_EQ(menus.size(), 1u);
  EXPECT_EQ(menus[0].json,
            R"j({"fromUser":"alice","toUser":0,"msgType":"updateMenu","content":{"text":[{"platformid":"11","updatetime":"0"},{"platformid":"12","updatetime":"0"}],"sequence":0}})j");
  EXPECT_EQ(store().getServiceByServiceId(11)->serviceType, 1);
  EXPECT_EQ(store().getServiceByServiceId(12)->serviceType, 0);  // "通知" keeps it behind the shared entry
  EXPECT_EQ(store().getServiceByServiceId(13)->serviceStatus, 1);
  EXPECT_EQ(apps::PSConn::syncStamp("1001"), 5678);

  // The next menu sync names the stored menu's time; one without a menu "0".
  connection::incomingHooks().syncPSMenuList();
  ASSERT_TRUE(waitFor([&] { return ps_.requests("updateMenu").size() == 2; }));
  EXPECT_EQ(ps_.requests("updateMenu")[1].json,
            R"j({"fromUser":"alice","toUser":0,"msgType":"updateMenu","content":{"text":[{"platformid":"11","updatetime":"77"},{"platformid":"12","updatetime":"0"}],"sequence":0}})j");
}

TEST_F(PSConnPeerTest, TypedTextsAndMenuClicks) {
  addAccounts();
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitFor([&] { return store().getServiceByServiceId(11).has_value(); }));
  platform::NotificationRecorder recorder;

  apps::ServiceMessage typed;
  typed.serviceId = 11;
  typed.msgBody = R"(say "hi" \ now)";
  ASSERT_TRUE(apps::sendPSMsg(typed));
  apps::ServiceMessage click;
  click.serviceId = 11;
  click.msgBody = "K1";
  ASSERT_TRUE(apps::sendPSMenuMsg(click));
  // Over 1023 bytes of JSON: refused before anything goes out.
  apps::ServiceMessage tooLong = typed;
  tooLong.msgBody = std::string(1024, 'x');
  EXPECT_FALSE(apps::sendPSMsg(tooLong));
  tooLong.msgBody = std::string(600, '"');  // 1,200 bytes once escaped
  EXPECT_FALSE(apps::sendPSMsg(tooLong));

  ASSERT_TRUE(waitFor([&] { return store().getServiceMsgCountByServiceId(11) == 1; }));
  const auto texts = ps_.requests("upMessage");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].json,
            R"j({"fromUser":"alice","toUser":11,"msgType":"upMessage","content":{"text":"say \"hi\" \\ now","sequence":0}})j");
  EXPECT_EQ(ps_.requests("menuMessage").at(0).json,
            R"j({"fromUser":"alice","toUser":11,"msgType":"menuMessage","content":{"text":"K1","sequence":0}})j");
  // The click's answer (98) is stored and announced.
  ASSERT_TRUE(waitFor([&] { return recorder.count(foundation::CONVERSATION_NOTIFICATION) > 0; }));
  EXPECT_EQ(store().getServiceMessageByServiceId(11, 10, 0).size(), 1u);
}

TEST_F(PSConnPeerTest, OfflinePushesAreCountedAcknowledgedAndWaitForTheirAccounts) {
  addAccounts();
  // The offline count names two messages; both are service-account pushes.
  im().setHandler(testpeer::cmd::kGetOfflineMsgNum, [](const testpeer::ReceivedPacket&) {
    return std::vector<testpeer::Reply>{{testpeer::cmd::kGetOfflineMsgNumAck, testpeer::buildOfflineCount(2)}};
  });
  launchManager();
  ApplicationManager::getManager().callWhenAppActive();
  ASSERT_TRUE(waitFor([&] { return !im().received(testpeer::cmd::kGetOfflineMsgNum).empty(); }));
  const double sent = platform::monotonicNow();
  const std::string forHr = R"({"MsgType":"text","FromUserName":11,"CreateTime":1400000000,"content":"offline hi"})";
  const std::string forNobody = R"({"MsgType":"text","FromUserName":99,"CreateTime":1400000001,"content":"nobody"})";
  im().sendPacketTo(kPSAlice, testpeer::kServiceAccountPush,
                    testpeer::serviceAccountPushBody(71, 0x7100000000000001, forHr, 2));
  im().sendPacketTo(kPSAlice, testpeer::kServiceAccountPush,
                    testpeer::serviceAccountPushBody(72, 0x7100000000000002, forNobody, 2));
  // The second push ends the phase at once, not the 5 s wait after a message.
  ASSERT_TRUE(waitFor([&] { return c().connStatus() == foundation::kConnStatusReady; }));
  EXPECT_LT(platform::monotonicNow() - sent, 5);
  ASSERT_TRUE(waitLoginThreads());
  // The sync after the phase brings account 11: its message is stored then;
  // 99 never comes and its message is dropped with the round's end.
  ASSERT_TRUE(waitFor([&] { return store().getServiceMsgCountByServiceId(11) == 1 && !ps_.requests("updateMenu").empty(); }));
  ASSERT_TRUE(waitFor([&] { return apps::PSConn::heldMessageCount() == 0; }));
  EXPECT_EQ(store().getServiceMsgCountByServiceId(99), 0);
  std::set<std::uint64_t> acked;
  for (const auto& a : im().acks()) acked.insert(a.msgId);
  EXPECT_TRUE(acked.count(0x7100000000000001) && acked.count(0x7100000000000002));
}

TEST_F(PSConnPeerTest, APushBodyIsReadNoFurtherThanItsArea) {
  addAccounts();
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitFor([&] { return store().getServiceByServiceId(11).has_value(); }));
  // 1,800 bytes of JSON with no zero after them, then more bytes.
  const std::string head = R"({"MsgType":"text","FromUserName":11,"CreateTime":1400000000,"content":")";
  std::string json = head + std::string(1800 - head.size() - 2, 'a') + "\"}";
  ASSERT_EQ(json.size(), 1800u);
  testpeer::Bytes body = testpeer::serviceAccountPushBody(73, 0x7100000000000003, json);
  body.resize(37);
  body.insert(body.end(), json.begin(), json.end());
  for (char ch : std::string("tail}")) body.push_back(static_cast<std::uint8_t>(ch));
  im().sendPacketTo(kPSAlice, testpeer::kServiceAccountPush, body);
  ASSERT_TRUE(waitFor([&] { return store().getServiceMsgCountByServiceId(11) == 1; }));
  EXPECT_EQ(store().getLastPSMsg(11).msgBody, std::string(1800 - head.size() - 2, 'a'));
}

}  // namespace
}  // namespace session::testing
