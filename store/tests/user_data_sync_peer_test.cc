// The roaming user data and fixed groups against the local peer: requests
// leave through a real agent handle (logged in as alice, user 1001, company
// 7) and are checked byte for byte on the peer's side; answers and notices
// come back through the agent's receive thread as host records.
#include <gtest/gtest.h>

#include "agent/client_agent.h"
#include "agent/conn_cb.h"
#include "foundation/conn_events.h"
#include "store/tests/store_peer_test_support.h"
#include "store/tests/user_data_sync_test_support.h"
#include "store/user_data_sync.h"
#include "store/uvarlo_user.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_bytes.h"
#include "testpeer/peer_protocol.h"

namespace store {
namespace {

using testpeer::Bytes;
using testpeer::Out;

class UserDataPeerTest : public testing::StorePeerTest {
 protected:
  void SetUp() override {
    StorePeerTest::SetUp();
    if (HasFatalFailure()) return;
    setConnServices(std::make_shared<testing::AgentBridge>([h = h()](const auto& call) { return call(h); }));
    host = std::make_shared<testing::RecordingHost>();
    setUserDataHost(host);
    testing::startUserDataSession({.oldCommonEmp = 1700000010, .newCommonEmp = 1700000011,
                                   .oldCommonDept = 1700000012, .newCommonDept = 1700000013,
                                   .oldDefaultCommonEmp = 5, .newDefaultCommonEmp = 1700000014,
                                   .oldVgroupTime = "1600000000", .VgroupTime = "1700000015"});
    addEmp(4004, "Di");
  }
  void TearDown() override {
    setUserDataHost(nullptr);
    setConnServices(nullptr);
    StorePeerTest::TearDown();
  }

  std::string commonEmps() { return q("SELECT group_concat(emp_id||':'||is_default,' ') FROM common_emp"); }

  std::shared_ptr<testing::RecordingHost> host;
};

TEST_F(UserDataPeerTest, SyncRequestsAreByteExactAndTheirAnswersReplaceTheLists) {
  im().updateFixture([](testpeer::PeerFixture& f) {
    f.userData = {{1001, 1, 0, {2002, 3003}}, {1001, 2, 0, {12}}, {1001, 6, 0, {3003}}};
  });
  UserDataConn& sync = UserDataConn::getConn();
  ASSERT_TRUE(sync.sendUserDataSync(kCommonEmps));
  ASSERT_TRUE(sync.sendUserDataSync(kCommonDepts));
  ASSERT_TRUE(sync.sendUserDataSync(kDefaultCommonEmps));
  auto bodies = seen(testpeer::cmd::kRoamingDataSync, 3);
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_EQ(bodies[0], Out().u32(1001).u32(7).u8(2).u8(1).u32(1700000010).take());
  EXPECT_EQ(bodies[1], Out().u32(1001).u32(7).u8(2).u8(2).u32(1700000012).take());
  EXPECT_EQ(bodies[2], Out().u32(1001).u32(7).u8(2).u8(6).u32(5).take());
  ASSERT_EQ(im().roamingSyncs().size(), 3u);
  EXPECT_EQ(im().roamingSyncs()[2].stamp, 5u);

  for (int i = 0; i < 3; ++i) {
    auto r = nextOf(agent::CMD_ROAMINGDATA_SYNC_RSP);
    ASSERT_TRUE(r) << i;
    sync.processUserDataSyncAck(*r);
  }
  EXPECT_EQ(commonEmps(), "2002:0 3003:2");
  EXPECT_EQ(q("SELECT group_concat(dept_id) FROM common_dept"), "12");
  EXPECT_EQ(sync.stamps().oldCommonDept, 1700000013);
}

TEST_F(UserDataPeerTest, AChangeRequestIsByteExactAndItsAnswerReportsSuccess) {
  platform::NotificationRecorder rec;
  UserDataConn& sync = UserDataConn::getConn();
  ASSERT_TRUE(sync.sendModiRequestWithDataType(kCommonEmps, kUserDataAdd, {2002, "3003"}));
  auto bodies = seen(testpeer::cmd::kRoamingDataModi, 1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Out().u32(1001).u32(0).u8(2).u8(1).u8(1).u16(2).u32(2002).u32(3003).take());
  ASSERT_EQ(im().roamingModis().size(), 1u);
  EXPECT_EQ(im().roamingModis()[0].ids, (std::vector<std::uint32_t>{2002, 3003}));

  auto r = nextOf(agent::CMD_ROAMINGDATA_MODI_RSP);
  ASSERT_TRUE(r);
  sync.processUserDataModiAck(*r);
  auto posted = testing::cmds(rec, foundation::UPDATE_USER_DATA_NOTIFICATION);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].first, kUserDataChanged);
  EXPECT_EQ(host->statusLists.size(), 1u);
  EXPECT_GT(sync.stamps().newCommonEmp, 1700000011);
  auto saved = uVarloUser::getDatabase()->querySql("SELECT common_emp_updatetime AS v FROM user_info");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["v"].longLongValue(), sync.stamps().newCommonEmp);

  im().setRoamingModiResult(5);
  ASSERT_TRUE(sync.sendModiRequestWithDataType(kCommonDepts, kUserDataDelete, {12}));
  r = nextOf(agent::CMD_ROAMINGDATA_MODI_RSP);
  ASSERT_TRUE(r);
  sync.processUserDataModiAck(*r);
  posted = testing::cmds(rec, foundation::UPDATE_USER_DATA_NOTIFICATION);
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].first, kUserDataRefused);
}

TEST_F(UserDataPeerTest, NoticesFromAnotherDeviceAddAndDelete) {
  UserDataConn& sync = UserDataConn::getConn();
  im().sendUserDataNotice(1001, kCommonEmps, kUserDataAdd, {2002, 4004});
  auto r = nextOf(agent::CMD_ROAMINGDATA_MODI_NOTICE);
  ASSERT_TRUE(r);
  sync.processUserDataModiNotice(*r);
  EXPECT_EQ(commonEmps(), "2002:0 4004:0");
  EXPECT_EQ(host->statusLists.size(), 1u);

  im().sendUserDataNotice(1001, kCommonEmps, kUserDataDelete, {2002});
  im().sendUserDataNotice(1001, kCommonDepts, kUserDataAdd, {12, 13});
  for (int i = 0; i < 2; ++i) {
    r = nextOf(agent::CMD_ROAMINGDATA_MODI_NOTICE);
    ASSERT_TRUE(r) << i;
    sync.processUserDataModiNotice(*r);
  }
  EXPECT_EQ(commonEmps(), "4004:0");
  EXPECT_EQ(q("SELECT group_concat(dept_id) FROM common_dept"), "12,13");
  EXPECT_GT(sync.stamps().oldCommonEmp, 1700000010);
}

TEST_F(UserDataPeerTest, AFixedGroupOf700MembersArrivesInThreePackets) {
  testpeer::PeerFixedGroup group{"fg700", "Seven hundred", 2002, 1700000015, {}};
  for (std::uint32_t id = 20000; id < 20700; ++id) group.members.emplace_back(id, id % 100 == 0 ? 1 : 0);
  im().updateFixture([&](testpeer::PeerFixture& f) { f.fixedGroups = {group}; });
  UserDataConn& sync = UserDataConn::getConn();
  ASSERT_TRUE(sync.sendSystemGroupSync());
  auto bodies = seen(testpeer::cmd::kSyncRegularGroup, 1);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0], Out().u32(1001).u32(1600000000).take());
  ASSERT_EQ(im().regularGroupSyncs().size(), 1u);
  EXPECT_EQ(im().regularGroupSyncs()[0].userId, 1001u);

  auto ack = nextOf(agent::CMD_SYNCREGULARGROUPACK);
  ASSERT_TRUE(ack);
  sync.processSystemGroupSyncAck(*ack);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(q("SELECT count(*) FROM conversation"), "0") << i;
    auto r = nextOf(agent::CMD_CREATEREGULARGROUPNOTICE2);
    ASSERT_TRUE(r) << i;
    sync.processSystemGroupCreatePage(*r);
  }
  EXPECT_EQ(q("SELECT count(*)||'/'||sum(is_admin) FROM conv_emp WHERE conv_id='fg700' AND is_valid=0"), "700/7");
  EXPECT_EQ(q("SELECT conv_title||'/'||group_type FROM conversation"), "Seven hundred/1");
  EXPECT_EQ(host->finished.load(), 1);
  EXPECT_EQ(sync.stamps().VgroupTime, "1700000015");

  // Deleted by an administrator later: outside a sync, nothing is counted.
  im().sendFixedGroupDelete(1001, "fg700", 1700000099);
  auto del = nextOf(agent::CMD_DELETEREGULARGROUPNOTICE);
  ASSERT_TRUE(del);
  sync.processSystemGroupDeleteNotice(*del);
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "0");
  EXPECT_EQ(sync.stamps().VgroupTime, "1700000099");
  EXPECT_EQ(host->finished.load(), 1);
}

}  // namespace
}  // namespace store
