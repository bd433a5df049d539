// Shared set-up of the conversation store tests: a real per-user database
// opened through the facade, a double of the connection layer and helpers
// that build rows.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "store/conn_services.h"
#include "store/tests/store_test_env.h"
#include "store/uvarlo_dao.h"

namespace store::testing {

// The connection layer as the store sees it: ids, the user, the time, and
// spies on acknowledgements, local notifications and the offline hand-over.
class FakeConn final : public ConnServices {
 public:
  // Increments before returning, so with nextId at 9000 the first id handed out is 9001. The lock
  // keeps ids distinct when several threads ask.
  std::int64_t getNewMsgId() override {
    std::lock_guard<std::mutex> lock(mu);
    return ++nextId;
  }
  std::string userId() const override { return user; }
  std::string userName() const override { return name; }
  std::int32_t getCurrentTime() const override { return now; }
  void sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId) override {
    std::lock_guard<std::mutex> lock(mu);
    acks.emplace_back(msgId, netId);
  }
  void createLocalNotification(const platform::Dictionary& record) override {
    std::lock_guard<std::mutex> lock(mu);
    ++localNotifications;
  }
  // Replaces the array of the previous call and does not append to it. The separate counter lets a
  // test tell a hand-over of nothing from no hand-over.
  void setOffLineMsgs(platform::Array stored) override {
    std::lock_guard<std::mutex> lock(mu);
    offLineMsgs = std::move(stored);
    ++handOvers;
  }
  // Never runs the callback: the caller gets kAgentNoHandle at once, so whatever it wanted to do
  // with the agent does not happen.
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>&) override {
    return agent::kAgentNoHandle;
  }
  std::uint32_t loginRights() const override { return rights; }

  // Guards nextId, acks, localNotifications, offLineMsgs and handOvers. The getters read user,
  // name, now and rights without it, so set those before another thread can call in.
  std::mutex mu;
  std::int64_t nextId = 9000;
  std::string user = "1001";
  std::string name = "Ada";
  std::int32_t now = 0;
  std::uint32_t rights = 0;  // the last login's rights bits
  std::vector<std::pair<std::int64_t, std::int32_t>> acks;
  int localNotifications = 0;
  platform::Array offLineMsgs;
  int handOvers = 0;
};

class ConvStoreTest : public StoreTest {
 protected:
  // The order matters: the user's folder is made before the database file in it is opened, the
  // connection double is in place before the store starts, and raw has to exist before addEmp
  // inserts through it.
  void SetUp() override {
    loginAs("1001");
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    conn = std::make_shared<FakeConn>();
    setConnServices(conn);
    ASSERT_TRUE(dao().initDatabase("1001"));
    raw = std::make_unique<RawDb>(foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite");
    addEmp(1001, "Ada");
    addEmp(2002, "Bob");
    addEmp(3003, "Cy");
  }
  // Undoes SetUp from the outside in: the second connection goes first, then the store's handle is
  // closed before it is dropped, and the connection double is removed last, when the database is
  // already released.
  void TearDown() override {
    raw.reset();
    if (auto db = dao().getDbHandle()) db->close();
    dao().setDBHandleToNil();
    dao().setLastUserId(std::nullopt);
    uVarloDAO::releaseDatabase();
    setConnServices(nullptr);
  }
  static uVarloDAO& dao() { return uVarloDAO::getDatabase(); }

  // The name is pasted into the SQL text between single quotes, so it must not contain one itself.
  void addEmp(int id, const std::string& name) {
    ASSERT_EQ(raw->exec("INSERT INTO employee(emp_id,emp_name) VALUES(" + std::to_string(id) + ",'" + name + "')"), "");
  }
  // Goes through the store's own insert, unlike addEmp. The title is derived from the id:
  // conversation "g1" is titled "tg1".
  void addConv(const std::string& id, int type, int lastMsgId = 0) {
    dao().addConversation({platform::Dictionary{{"conv_id", id},
                                                {"conv_type", type},
                                                {"conv_title", "t" + id},
                                                {"create_emp_id", 1001},
                                                {"create_time", "100"},
                                                {"last_msg_id", lastMsgId}}});
  }
  // Both flags follow from the sender: 1001, the logged-in user, gives read_flag 0 and msg_flag 0,
  // while a row from 2002 gets 1 and 1.
  static platform::Dictionary msg(const std::string& conv, int sender, const std::string& origin,
                                  const std::string& time, const std::string& body = "hello", int type = 0) {
    return platform::Dictionary{{"conv_id", conv},  {"emp_id", sender},       {"msg_type", type},
                                {"msg_body", body}, {"msg_time", time},       {"read_flag", sender == 1001 ? 0 : 1},
                                {"msg_flag", sender == 1001 ? 0 : 1}, {"send_flag", 1}, {"origin_msg_id", origin}};
  }
  // Reads through the second connection, so it sees what the store has committed to the file and
  // not what a running transaction still holds.
  std::string q(const std::string& sql) { return raw->one(sql); }

  std::shared_ptr<FakeConn> conn;
  std::unique_ptr<RawDb> raw;
};

// (cmdId, info) of every NEW_CONVERSATION_NOTIFICATION / named post.
inline std::vector<std::pair<int, platform::Dictionary>> cmds(const platform::NotificationRecorder& rec,
                                                              const std::string& name) {
  std::vector<std::pair<int, platform::Dictionary>> out;
  for (const auto& r : rec.named(name)) {
    auto n = r.object.object<foundation::uVarloNotification>();
    // A post whose object is not a uVarloNotification is kept as -1 with an empty dictionary, so
    // the result has one entry per post and its size can be checked.
    out.emplace_back(n ? n->cmdId() : -1, n && n->info() ? *n->info() : platform::Dictionary{});
  }
  return out;
}

}  // namespace store::testing
