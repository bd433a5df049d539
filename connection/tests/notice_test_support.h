// Shared set-up of the incoming-feature tests, on top of the connection
// tests' peer environment (conn_peer_env.h): a file server for long
// messages, the incoming features installed, and alice (1001) logged in
// through the real access step, login answer, synchronisation chain and
// offline phase, so every notice takes the road it takes in the
// application: peer, agent, dispatcher, work queue, store.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/incoming_features.h"
#include "connection/tests/conn_peer_env.h"
#include "platform/notification_center.h"
#include "platform/testsupport/http_test_server.h"
#include "store/org_dao.h"
#include "testpeer/peer_protocol.h"
#include "testpeer/peer_requests.h"

namespace connection::testing {

inline constexpr std::uint32_t kAlice = 1001;
inline constexpr std::uint32_t kBob = 1002;

// A file payload (types 1 to 4): 0 u32 size (big-endian), 4 char[301]
// name, 305 char[41] server key.
inline std::string filePayload(std::uint32_t size, const std::string& name, const std::string& key) {
  testpeer::Out o;
  o.u32(size).field(name, 301).field(key, 41);
  const auto& b = o.bytes();
  return std::string(b.begin(), b.end());
}

// A long-message payload (type 7): 10 zero bytes, 10 u32 size, 315 key,
// 356 summary.
inline std::string longPayload(std::uint32_t size, const std::string& key, const std::string& summary) {
  testpeer::Out o;
  o.zeros(10).u32(size).zeros(301).field(key, 41).text(summary);
  const auto& b = o.bytes();
  return std::string(b.begin(), b.end());
}

inline std::vector<int> cmdIds(const platform::NotificationRecorder& rec, std::string_view name) {
  std::vector<int> out;
  for (const auto& r : rec.named(name)) out.push_back(cmdOf(r));
  return out;
}

class NoticePeerTest : public ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    files_ = std::make_unique<platform::HttpTestServer>();
    ASSERT_TRUE(files_->start().isOk());
    configure(platform::Dictionary{
        {"FileServerUrl", "127.0.0.1"}, {"FileServerPort", files_->port()}, {"FileServerPath", "/"}});
    setIncomingHooks({});
    features_ = &installIncomingFeatures(c());
  }

  void TearDown() override {
    // As ConnPeerTest's, but the peer's faults are filtered by what the
    // test allowed.
    c().shutdown();
    c().setSessionHooks(nullptr);
    c().userId.set("");
    setIncomingHooks({});
    closeStores();
    if (peer_) {
      std::vector<std::string> unexpected;
      for (const auto& v : peer_->im().violations()) {
        bool allowed = false;
        for (const auto& a : allowedViolations_) allowed = allowed || v.find(a) != std::string::npos;
        if (!allowed) unexpected.push_back(v);
      }
      EXPECT_EQ(unexpected, std::vector<std::string>{});
    }
    peer_.reset();
    files_.reset();
  }

  // Logs alice in, waits for the end of the offline phase and for her own
  // information (her employee row). The people she talks to (bob and carol;
  // 4242 stays unknown) are stored as soon as her database is open, before
  // any offline message is processed.
  bool loginAlice() {
    holdOrgStamps("1001");
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, foundation::LOGIN, platform::Value(), [](const platform::Notification& n) {
      auto payload = foundation::uVarloNotification::of(n);
      if (!payload || payload->cmdId() != foundation::kLoginSucceeded) return;
      store::OrgDAO().addEmp({platform::Dictionary{{"emp_id", "1002"}, {"emp_name", "Bob Lind"}, {"emp_code", "bob"}},
                              platform::Dictionary{{"emp_id", "1003"}, {"emp_name", "Carol Ek"}, {"emp_code", "carol"}}});
    });
    const bool ready = connectAndLogin() && waitReady() &&
                       platform::VirtualTime::runUntil([&] { return features().userInfo().curUser() != nullptr; }, 10);
    center.removeObserver(this);
    return ready && waitIdle();
  }

  // A notice to alice with a fresh message id, the given type and field,
  // and delivery mode 0 (no desktop client takes care of it).
  testpeer::MessageSpec from(std::uint32_t sender, std::uint8_t type, std::string field) {
    testpeer::MessageSpec m;
    m.sender = sender;
    m.receiver = kAlice;
    m.msgId = nextMsgId()++;
    m.type = type;
    m.parts = 0;
    m.time = 1700001000;
    m.body = std::move(field);
    return m;
  }
  testpeer::MessageSpec text(const std::string& t, std::uint32_t sender = kBob) {
    return from(sender, 0, textField(t));
  }
  testpeer::MessageSpec groupText(const std::string& groupId, const std::string& t, std::uint32_t sender = kBob) {
    auto m = text(t, sender);
    m.receiver = 0;
    m.groupId = groupId;
    m.groupFlag = 1;
    return m;
  }

  // Routes the notice to alice through the peer's post office (net id
  // assigned there, receipts recorded).
  std::uint32_t deliver(testpeer::MessageSpec m) { return im().post(kAlice, std::move(m)); }

  static bool waitFor(const std::function<bool()>& pred, double seconds = 10) {
    return platform::VirtualTime::runUntil(pred, seconds);
  }
  // Lets the session run `seconds` of virtual time.
  static void runFor(double seconds) { platform::VirtualTime::advance(seconds); }

  // Receipts of `msgId` the peer saw.
  std::size_t acksOf(std::uint64_t msgId) const {
    std::size_t n = 0;
    for (const auto& a : peer_->im().acks()) n += a.msgId == msgId ? 1 : 0;
    return n;
  }
  // The group creations (47) the peer read, in order.
  std::vector<testpeer::CreateGroupSeen> createGroupsSeen() const {
    std::vector<testpeer::CreateGroupSeen> out;
    for (const auto& p : peer_->im().received(testpeer::cmd::kCreateGroup)) {
      std::string error;
      if (auto seen = testpeer::readCreateGroup(p.body, error)) out.push_back(*seen);
    }
    return out;
  }
  // A group conversation and its member rows, as a chat screen that made
  // the group on this device leaves them (last_msg_id -1) or a group the
  // server knows (any other).
  static void storeGroupConversation(const std::string& id, const std::string& title, std::int32_t lastMsgId,
                                     const std::vector<std::int32_t>& members) {
    auto& dao = store::uVarloDAO::getDatabase();
    dao.addConversation(platform::Array{platform::Dictionary{{"conv_id", id},
                                                             {"conv_type", "1"},
                                                             {"conv_title", title},
                                                             {"recv_flag", "0"},
                                                             {"create_emp_id", "1001"},
                                                             {"create_time", "1700000000"},
                                                             {"last_msg_id", std::to_string(lastMsgId)}}});
    platform::Array rows;
    for (auto m : members) rows.push_back(platform::Dictionary{{"conv_id", id}, {"emp_id", std::to_string(m)}});
    dao.addConvEmp(rows);
  }
  // The first column of each row of `sql` on the user's database, as text.
  static std::vector<std::string> column(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    std::vector<std::string> out;
    for (const auto& row : store::uVarloDAO::getDatabase().querySql(sql, values)) {
      out.push_back(row.size() == 0 ? "" : row.begin()->second.stringValue());
    }
    return out;
  }
  static std::string one(const std::string& sql, const std::vector<platform::Value>& values = {}) {
    auto c = column(sql, values);
    return c.empty() ? "<none>" : c[0];
  }
  // Stored rows of a notice in insertion order:
  // "conv|type|body|file_name|file_size|receipt flag|read flag".
  static std::vector<std::string> recordsOf(std::uint64_t msgId) {
    const std::string id = std::to_string(static_cast<std::int64_t>(msgId));
    return column(
        "SELECT conv_id || '|' || msg_type || '|' || msg_body || '|' || ifnull(file_name,'') || '|' || "
        "ifnull(file_size,'') || '|' || ifnull(receipt_msg_flag,0) || '|' || read_flag AS r "
        "FROM conv_records WHERE origin_msg_id=? OR origin_msg_id LIKE ? ORDER BY id",
        {id, id + "|%"});
  }
  static std::size_t rowCount(std::uint64_t msgId) { return recordsOf(msgId).size(); }

  IncomingFeatures& features() { return *features_; }
  // The peer does not know the notices a test sent outside its post office
  // (service-account messages): their receipts are not faults.
  void allowViolations(std::string containing) { allowedViolations_.push_back(std::move(containing)); }

  // Unique across the tests of a binary: conn (and its last receipt) lives
  // for the process.
  static std::uint64_t& nextMsgId() {
    static std::uint64_t next = 0x2000000000000100ull;
    return next;
  }

  std::unique_ptr<platform::HttpTestServer> files_;
  IncomingFeatures* features_ = nullptr;
  std::vector<std::string> allowedViolations_;
};

}  // namespace connection::testing
