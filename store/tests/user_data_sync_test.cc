#include "store/user_data_sync.h"

#include <gtest/gtest.h>

#include "agent/commands.h"
#include "agent/received_bodies.h"
#include "agent/wire.h"
#include "foundation/conn_events.h"
#include "store/tests/conv_test_support.h"
#include "store/tests/user_data_sync_test_support.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_user.h"

namespace store {
namespace {

using platform::Dictionary;
using testing::cmds;

// Network-order body bytes, written here apart from the agent's writers.
class Wire {
 public:
  Wire& u8(std::uint32_t v) { return put(v, 1); }
  Wire& u16(std::uint32_t v) { return put(v, 2); }
  Wire& u32(std::uint32_t v) { return put(v, 4); }
  Wire& text(const std::string& s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) b.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    return *this;
  }
  std::vector<std::uint8_t> b;

 private:
  Wire& put(std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
};

// The record the agent hands over for a packet of `command` with `body`.
agent::HostRecord received(std::uint16_t command, const Wire& body) {
  struct One : agent::HostRecordSink {
    void put(const agent::HostRecord& r) override { record = r; }
    agent::HostRecord record;
  } sink;
  std::vector<std::uint8_t> packet(8);
  agent::writePacketHeader(packet, {static_cast<std::uint16_t>(8 + body.b.size()), command, 1});
  packet.insert(packet.end(), body.b.begin(), body.b.end());
  agent::HostRecord scratch;
  EXPECT_EQ(agent::convertReceivedPacket(packet, 1001, scratch, sink).records, 1u);
  return sink.record;
}

// Four presence groups of a contact id block.
Wire& contacts(Wire& w, std::vector<std::vector<std::uint32_t>> groups) {
  groups.resize(4);
  for (const auto& g : groups) w.u16(static_cast<std::uint32_t>(g.size()));
  for (const auto& g : groups)
    for (std::uint32_t id : g) w.u32(id);
  return w;
}
Wire& depts(Wire& w, const std::vector<std::uint32_t>& ids) {
  w.u16(static_cast<std::uint32_t>(ids.size()));
  for (std::uint32_t id : ids) w.u32(id);
  return w;
}

class UserDataSyncTest : public testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    setConnServices(std::make_shared<testing::AgentBridge>([this](const auto&) {
      ++agentCalls;
      return agentCode;
    }));
    host = std::make_shared<testing::RecordingHost>();
    setUserDataHost(host);
    testing::startUserDataSession({.oldCommonEmp = 100, .newCommonEmp = 200,
                                   .oldCommonDept = 300, .newCommonDept = 300,
                                   .oldDefaultCommonEmp = 0, .newDefaultCommonEmp = 50,
                                   .oldVgroupTime = "9", .VgroupTime = "10"});
    addEmp(4004, "Di");
  }
  void TearDown() override {
    setUserDataHost(nullptr);
    uVarloUser::releaseDatabase();
    ConvStoreTest::TearDown();
  }
  static UserDataConn& sync() { return UserDataConn::getConn(); }
  static UserDataDAO& data() { return UserDataDAO::getDatabase(); }
  std::string commonEmps() { return q("SELECT group_concat(emp_id||':'||is_default,' ') FROM common_emp"); }
  std::string commonDepts() { return q("SELECT group_concat(dept_id,' ') FROM common_dept"); }
  std::string stamp(const char* column) {
    auto rows = uVarloUser::getDatabase()->querySql(std::string("SELECT ") + column + " AS v FROM user_info");
    return rows.empty() ? "<none>" : rows[0]["v"].stringValue();
  }

  // Requests reach no real agent here; the peer test checks their bytes.
  int agentCalls = 0;
  agent::AgentCode agentCode = agent::kAgentOk;
  std::shared_ptr<testing::RecordingHost> host;
};

TEST_F(UserDataSyncTest, OwnAndCompanyEntriesKeepEachOther) {
  data().addCommonEmp({"1001", "2002"}, false);
  data().addDefalutCommonEmp({"2002", "3003"});
  EXPECT_EQ(commonEmps(), "1001:0 2002:2 3003:1");
  ASSERT_TRUE(data().replaceCommonEmps({"3003"}, false));  // the user's own list is now only 3003
  EXPECT_EQ(commonEmps(), "2002:1 3003:2");
  data().removeCommonEmps({"3003"});
  EXPECT_EQ(commonEmps(), "2002:1 3003:1");
  data().removeAllDefaultCommonEmp();
  EXPECT_EQ(commonEmps(), "NULL");

  data().addCommonEmp({"1001", "9999"}, false);  // 9999 has no employee row
  data().addDefalutCommonEmp({"2002"});
  auto all = data().getAllCommonEmp();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_FALSE(all[0]->isDefaultCommonEmp);
  EXPECT_TRUE(all[1]->isDefaultCommonEmp);
  EXPECT_TRUE(data().isCommonEmp("9999"));
  EXPECT_FALSE(data().isDefaultCommonEmp("1001"));
  EXPECT_TRUE(data().isDefaultCommonEmp("2002"));
}

TEST_F(UserDataSyncTest, AFixedGroupIsStoredWholeAndItsMembersReplaced) {
  platform::NotificationRecorder rec;
  const Dictionary values{{"create_emp_id", 2002}, {"conv_id", "fg1"}, {"conv_title", "Fixed"}, {"create_time", "500"}};
  ASSERT_TRUE(data().addSystemGroup(values, {Dictionary{{"emp_id", 1001}, {"conv_id", "fg1"}, {"is_admin", 0}},
                                             Dictionary{{"emp_id", 2002}, {"conv_id", "fg1"}, {"is_admin", 1}}}));
  EXPECT_EQ(q("SELECT conv_type||'/'||recv_flag||'/'||group_type||'/'||conv_title||'/'||create_emp_id "
              "FROM conversation"),
            "1/0/1/Fixed/2002");
  EXPECT_TRUE(data().isSystemGroup("fg1"));
  EXPECT_EQ(data().getAllAdminOfSystemGroup("fg1"), (Dictionary{{"2002", "1"}}));

  Dictionary renamed = values;
  renamed.set("conv_title", "Renamed");
  ASSERT_TRUE(data().addSystemGroup(renamed, {Dictionary{{"emp_id", 2002}, {"conv_id", "fg1"}, {"is_admin", 0}},
                                              Dictionary{{"emp_id", 3003}, {"conv_id", "fg1"}, {"is_admin", 1}}}));
  EXPECT_EQ(q("SELECT group_concat(emp_id||':'||is_valid||':'||is_admin,' ') FROM "
              "(SELECT * FROM conv_emp WHERE conv_id='fg1' ORDER BY emp_id)"),
            "1001:1:0 2002:0:0 3003:0:1");
  EXPECT_EQ(q("SELECT conv_title FROM conversation"), "Renamed");
  std::vector<int> posted;
  for (const auto& [cmd, info] : cmds(rec, foundation::NEW_CONVERSATION_NOTIFICATION)) posted.push_back(cmd);
  EXPECT_EQ(posted, (std::vector<int>{kNewConvAnnounced, kNewConvUpdated, kNewConvAnnounced}));

  Dictionary unsafe = values;
  unsafe.set("conv_id", "../fg2");
  EXPECT_FALSE(data().addSystemGroup(unsafe, {}));
  data().deleteSystemGroup("fg1");
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "0");
}

TEST_F(UserDataSyncTest, ASyncIsSentOnlyForAListWhoseStampIsOlder) {
  struct Case {
    std::uint8_t type;
    bool sent;
  } cases[] = {{kCommonEmps, true}, {kCommonDepts, false}, {kDefaultCommonEmps, true}, {3, false}};
  for (const Case& c : cases) {
    const int before = agentCalls;
    EXPECT_EQ(sync().sendUserDataSync(c.type), c.sent) << int(c.type);
    EXPECT_EQ(agentCalls - before, c.sent ? 1 : 0) << int(c.type);
  }
  agentCode = agent::kAgentNoHandle;
  EXPECT_FALSE(sync().sendUserDataSync(kCommonEmps));
  EXPECT_EQ(sync().stamps().oldCommonEmp, 100);
}

TEST_F(UserDataSyncTest, ASyncAnswerReplacesOneListAndSavesItsStamp) {
  data().addCommonEmp({"1001"}, false);
  data().addDefalutCommonEmp({"2002"});
  Wire w;
  w.u32(0).u8(0).u8(kCommonEmps);
  depts(w, {2002, 3003});
  sync().processUserDataSyncAck(received(agent::CMD_ROAMINGDATA_SYNC_RSP, w));
  EXPECT_EQ(commonEmps(), "2002:2 3003:0");
  EXPECT_EQ(stamp("common_emp_updatetime"), "200");
  EXPECT_EQ(sync().stamps().oldCommonEmp, 200);

  Wire empty;
  empty.u32(0).u8(0).u8(kDefaultCommonEmps).u16(0);
  sync().processUserDataSyncAck(received(agent::CMD_ROAMINGDATA_SYNC_RSP, empty));
  EXPECT_EQ(commonEmps(), "2002:0 3003:0");
  EXPECT_EQ(stamp("default_common_emp_updatetime"), "50");
}

TEST_F(UserDataSyncTest, AChangeRequestNeedsTheConnectionAndValidArguments) {
  host->online = false;
  EXPECT_FALSE(sync().sendModiRequestWithDataType(kCommonEmps, kUserDataAdd, {2002}));
  EXPECT_EQ(host->alerts.load(), 1);
  host->online = true;
  platform::Array tooMany(401, platform::Value(5));
  struct Case {
    std::uint8_t type, update;
    platform::Array ids;
  } bad[] = {{kDefaultCommonEmps, kUserDataAdd, {1}}, {kCommonEmps, 3, {1}}, {kCommonDepts, kUserDataDelete, tooMany}};
  for (const Case& c : bad) EXPECT_FALSE(sync().sendModiRequestWithDataType(c.type, c.update, c.ids));
  EXPECT_EQ(agentCalls, 0);
  EXPECT_TRUE(host->timer.empty());

  EXPECT_TRUE(sync().sendModiRequestWithDataType(kCommonDepts, kUserDataAdd, {"12", 13}));
  agentCode = agent::kAgentSendFailed;
  EXPECT_FALSE(sync().sendModiRequestWithDataType(kCommonDepts, kUserDataAdd, {12}));
  EXPECT_EQ(host->timer, (std::vector<int>{15, 15, 0}));
}

TEST_F(UserDataSyncTest, ChangeAnswersSaveTheStampAndReportTheResult) {
  platform::NotificationRecorder rec;
  auto answer = [](std::int32_t result, std::uint8_t type, std::uint8_t update, std::uint32_t stampValue) {
    Wire w;
    w.u32(static_cast<std::uint32_t>(result)).u32(0).u8(0).u32(stampValue).u8(type).u8(update);
    return w;
  };
  Wire refused = answer(7, kCommonEmps, kUserDataAdd, 999);
  contacts(refused, {{2002}});
  sync().processUserDataModiAck(received(agent::CMD_ROAMINGDATA_MODI_RSP, refused));
  Wire added = answer(0, kCommonEmps, kUserDataAdd, 210);
  contacts(added, {{2002}, {}, {3003}, {}});
  sync().processUserDataModiAck(received(agent::CMD_ROAMINGDATA_MODI_RSP, added));
  Wire removed = answer(0, kCommonEmps, kUserDataDelete, 220);
  contacts(removed, {{2002}});
  sync().processUserDataModiAck(received(agent::CMD_ROAMINGDATA_MODI_RSP, removed));
  Wire dept = answer(0, kCommonDepts, kUserDataAdd, 330);
  depts(dept, {12});
  sync().processUserDataModiAck(received(agent::CMD_ROAMINGDATA_MODI_RSP, dept));

  std::vector<int> posted;
  for (const auto& [cmd, info] : cmds(rec, foundation::UPDATE_USER_DATA_NOTIFICATION)) posted.push_back(cmd);
  EXPECT_EQ(posted, (std::vector<int>{kUserDataRefused, kUserDataChanged, kUserDataChanged, kUserDataChanged}));
  EXPECT_EQ(host->timer, (std::vector<int>{0, 0, 0, 0}));
  ASSERT_EQ(host->statusLists.size(), 1u);  // only the addition carries presence
  const auto& list = host->statusLists[0];
  EXPECT_EQ(agent::loadHost<std::uint32_t>(list.data()), 2u);
  EXPECT_EQ(agent::loadHost<std::uint32_t>(list.data() + 10), 3003u);
  EXPECT_EQ(list[14], 2);  // group 3: offline
  EXPECT_EQ(stamp("common_emp_updatetime"), "220");
  EXPECT_EQ(stamp("common_dept_updatetime"), "330");
  EXPECT_EQ(commonEmps(), "NULL");  // the asking screen writes the rows
}

TEST_F(UserDataSyncTest, ChangeNoticesFromAnotherDeviceApplyTheirChange) {
  auto notice = [](std::uint8_t type, std::uint8_t update, std::uint32_t stampValue) {
    Wire w;
    w.u32(0).u8(0).u32(stampValue).u8(type).u8(update);
    return w;
  };
  Wire addDepts = notice(kCommonDepts, kUserDataAdd, 310);
  sync().processUserDataModiNotice(received(agent::CMD_ROAMINGDATA_MODI_NOTICE, depts(addDepts, {12, 13})));
  Wire dropDept = notice(kCommonDepts, kUserDataDelete, 320);
  sync().processUserDataModiNotice(received(agent::CMD_ROAMINGDATA_MODI_NOTICE, depts(dropDept, {12})));
  EXPECT_EQ(commonDepts(), "13");
  EXPECT_EQ(stamp("common_dept_updatetime"), "320");

  Wire addEmps = notice(kCommonEmps, kUserDataAdd, 230);
  sync().processUserDataModiNotice(received(agent::CMD_ROAMINGDATA_MODI_NOTICE, contacts(addEmps, {{2002}, {3003}})));
  Wire dropEmp = notice(kCommonEmps, kUserDataDelete, 240);
  sync().processUserDataModiNotice(received(agent::CMD_ROAMINGDATA_MODI_NOTICE, contacts(dropEmp, {{}, {}, {2002}})));
  EXPECT_EQ(commonEmps(), "3003:0");
  EXPECT_EQ(host->statusLists.size(), 1u);
  EXPECT_EQ(stamp("common_emp_updatetime"), "240");

  Wire other = notice(kDefaultCommonEmps, kUserDataAdd, 999);
  sync().processUserDataModiNotice(received(agent::CMD_ROAMINGDATA_MODI_NOTICE, contacts(other, {{4004}})));
  EXPECT_EQ(commonEmps(), "3003:0");
  EXPECT_EQ(stamp("default_common_emp_updatetime"), "0");
}

// One page of a fixed group: members [first, first + n), every tenth an
// administrator.
Wire page(const std::string& groupId, std::uint16_t total, std::uint32_t first, std::uint16_t n) {
  Wire w;
  w.u32(2002).text(groupId, 20).text("Fixed group", 50).text("", 50).u32(600).u16(0).u16(0).u16(total).u16(n);
  for (std::uint32_t id = first; id < first + n; ++id) w.u32(id).u8(id % 10 == 0 ? 1 : 0);
  return w;
}

TEST_F(UserDataSyncTest, FixedGroupStampsCompareAsNumbers) {
  EXPECT_TRUE(sync().sendSystemGroupSync());  // "9" is older than "10"
  EXPECT_EQ(host->finished.load(), 0);
  UserDataStamps s = sync().stamps();
  s.oldVgroupTime = s.VgroupTime = "10";
  sync().setLoginStamps(s);
  EXPECT_FALSE(sync().sendSystemGroupSync());
  EXPECT_EQ(host->finished.load(), 1);
  EXPECT_EQ(agentCalls, 1);
}

TEST_F(UserDataSyncTest, ALargeFixedGroupIsStoredOnceWhenAllItsMembersArrived) {
  platform::NotificationRecorder rec;
  ASSERT_TRUE(sync().sendSystemGroupSync());
  Wire announce;
  announce.u32(0).u16(2);
  sync().processSystemGroupSyncAck(received(agent::CMD_SYNCREGULARGROUPACK, announce));

  const auto p1 = received(agent::CMD_CREATEREGULARGROUPNOTICE2, page("fg7", 700, 10000, 300));
  sync().processSystemGroupCreatePage(p1);
  sync().processSystemGroupCreatePage(p1);  // repeated: nobody new
  sync().processSystemGroupCreatePage(received(agent::CMD_CREATEREGULARGROUPNOTICE2, page("fg7", 700, 10300, 300)));
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "0");
  EXPECT_EQ(sync().partialGroupCount(), 1u);
  sync().processSystemGroupCreatePage(received(agent::CMD_CREATEREGULARGROUPNOTICE2, page("fg7", 700, 10600, 100)));
  EXPECT_EQ(q("SELECT count(*)||'/'||sum(is_admin) FROM conv_emp WHERE conv_id='fg7' AND is_valid=0"), "700/70");
  EXPECT_EQ(q("SELECT conv_title||'/'||create_time||'/'||create_emp_id FROM conversation"), "Fixed group/600/2002");
  EXPECT_EQ(sync().partialGroupCount(), 0u);
  EXPECT_EQ(rec.count(SYSTEM_GROUP_UPDATE_NOTIFICATION), 1u);
  EXPECT_EQ(stamp("vgroup_updatetime"), "600");
  EXPECT_EQ(host->finished.load(), 0);

  // A repeat of the last page brings no second group.
  sync().processSystemGroupCreatePage(received(agent::CMD_CREATEREGULARGROUPNOTICE2, page("fg7", 700, 10600, 100)));
  EXPECT_EQ(host->finished.load(), 0);
  Wire del;
  del.u32(650).u32(0).text("fg7", 20);
  sync().processSystemGroupDeleteNotice(received(agent::CMD_DELETEREGULARGROUPNOTICE, del));
  EXPECT_EQ(host->finished.load(), 1);
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "0");
  EXPECT_EQ(stamp("vgroup_updatetime"), "650");
}

TEST_F(UserDataSyncTest, AnnouncedZeroEndsTheSyncAndUnsafeGroupIdsAreDropped) {
  ASSERT_TRUE(sync().sendSystemGroupSync());
  Wire none;
  none.u32(0).u16(0);
  sync().processSystemGroupSyncAck(received(agent::CMD_SYNCREGULARGROUPACK, none));
  EXPECT_EQ(host->finished.load(), 1);

  for (const char* id : {"..", "a/b", ""}) {
    sync().processSystemGroupCreatePage(received(agent::CMD_CREATEREGULARGROUPNOTICE2, page(id, 1, 1001, 1)));
    Wire del;
    del.u32(650).u32(0).text(id, 20);
    sync().processSystemGroupDeleteNotice(received(agent::CMD_DELETEREGULARGROUPNOTICE, del));
  }
  EXPECT_EQ(q("SELECT count(*) FROM conversation"), "0");
  EXPECT_EQ(sync().partialGroupCount(), 0u);
  EXPECT_EQ(stamp("vgroup_updatetime"), "");  // never set
}

}  // namespace
}  // namespace store
