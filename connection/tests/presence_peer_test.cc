// Presence over a real session with the local peer: the status list after
// login (66) in parts, the full-status answer (183) that the agent turns
// into notices, and the poll's requests (182) on the platform clock.
#include <gtest/gtest.h>

#include "connection/directory.h"
#include "connection/presence.h"
#include "connection/status_conn.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/user_defaults.h"
#include "store/org_memory.h"
#include "testpeer/peer_bytes.h"

namespace connection::testing {
namespace {

// A presence request as the server read it (big-endian on the wire).
struct StatusRequestSeen {
  // `company` and `own` name the asker: alice's requests carry 7 and 1001.
  std::uint32_t company = 0, own = 0;
  std::uint8_t terminal = 0, kind = 0;
  // Stays empty when the request names nobody, as the one for the common contacts does.
  std::vector<std::uint32_t> ids;
};

// Reads `n` bytes from offset `at`, highest byte first: 00 00 03 E9 with n = 4 gives 1001. `n` may
// be at most 4, or the upper bytes are shifted out. `at()` throws on a body that is too short, so
// a cut-off request fails the test instead of yielding a made-up number.
std::uint32_t be(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | b.at(at + i);
  return v;
}

class PresencePeerTest : public ConnPeerTest {
 protected:
  // The base set-up comes first because presence is installed on its `c()`. OrgMemory is shared by
  // the whole process, so people loaded by an earlier test are dropped here.
  void SetUp() override {
    ConnPeerTest::SetUp();
    presence_ = &installPresence(c());
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
  }
  // The timer, the shown screen and the common contacts sit on the shared StatusConn and would
  // outlive the test, so they are reset while the session still exists.
  void TearDown() override {
    StatusConn::getConn().stopGetStatusTimer();
    StatusConn::getConn().setCurViewController({});
    StatusConn::getConn().setCommonEmpArray({});
    ConnPeerTest::TearDown();
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
  }

  // Alice ready, with four colleagues in department 10 held in memory.
  void readyWithColleagues() {
    // The rows are written after the login so that they replace what it stored for these ids.
    // Alice and Dan start at 0|1, Bob and Carol at 2|3, and the tests choose their answers to
    // differ from these values. A failed ASSERT in here leaves only this helper, not the calling
    // test.
    loginReady();
    auto& dao = store::uVarloDAO::getDatabase();
    for (const char* sql :
         {"INSERT OR REPLACE INTO department(dept_id,dept_name,dept_parent) VALUES(10,'Ten',0)",
          "INSERT OR REPLACE INTO employee(emp_id,emp_name,emp_code,emp_status,emp_login_type) VALUES"
          "(1001,'Alice','alice',0,1),(1002,'Bob','bob',2,3),(1003,'Carol','carol',2,3),(1004,'Dan','dan',0,1)",
          "INSERT INTO emp_dept(emp_id,dept_id) VALUES(1001,10),(1002,10),(1003,10),(1004,10)"}) {
      ASSERT_TRUE(dao.operateSql(sql, dao.getDbHandle(), nullptr)) << sql;
    }
    // Without this the wait below could be satisfied by people loaded before the rows above were
    // written.
    store::OrgMemory::shared().clearEmployees();
    directory()->getAllEmpArray();
    ASSERT_TRUE(platform::VirtualTime::runUntil([] { return store::OrgMemory::shared().employees() != nullptr; }, 10));
  }

  // Gives "status|login type" from the database, where status 0 is online, 1 away and 2 offline.
  static std::string stored(int empId) {
    auto rows = store::uVarloDAO::getDatabase().querySql(
        "SELECT emp_status || '|' || emp_login_type AS v FROM employee WHERE emp_id=?", {empId});
    return rows.empty() ? "<none>" : rows[0]["v"].stringValue();
  }
  // The same form as `stored`, taken from the person's first record in memory. Comparing the two
  // shows whether database and memory were both updated.
  static std::string inMemory(int empId) {
    auto r = store::OrgMemory::shared().recordsOf(empId);
    return r.empty() ? "<none>" : std::to_string(r[0]->emp_status()) + "|" + std::to_string(r[0]->loginType());
  }

  // Decodes the body by fixed offsets: company at 0, terminal at 4, own id at 5, kind at 9, count
  // at 10, ids from 12.
  std::vector<StatusRequestSeen> statusRequests() {
    std::vector<StatusRequestSeen> out;
    for (const auto& p : im().received(agent::CMD_GETUSERSTATUS)) {
      StatusRequestSeen s;
      s.company = be(p.body, 0, 4);
      s.terminal = static_cast<std::uint8_t>(be(p.body, 4, 1));
      s.own = be(p.body, 5, 4);
      s.kind = static_cast<std::uint8_t>(be(p.body, 9, 1));
      const std::uint32_t n = be(p.body, 10, 2);
      // The length must match the count exactly: two ids make 20 bytes. A longer body is reported
      // here, since the loop below would not notice trailing bytes.
      EXPECT_EQ(p.body.size(), 12 + 4 * n);
      for (std::uint32_t i = 0; i < n; ++i) s.ids.push_back(be(p.body, 12 + 4 * i, 4));
      out.push_back(std::move(s));
    }
    return out;
  }
  std::vector<std::uint8_t> kinds() {
    std::vector<std::uint8_t> out;
    for (const auto& s : statusRequests()) out.push_back(s.kind);
    return out;
  }

  // Not owned; set from the reference that installPresence returns, so it is valid only after
  // SetUp.
  Presence* presence_ = nullptr;
};

// Each entry is an id, the server's status and the login type, six bytes in all. `more` set to
// true announces a further part; the part with 0 there closes the list.
testpeer::Bytes stateList(bool more, const std::vector<std::array<std::uint32_t, 3>>& entries) {
  testpeer::Out o;
  o.u32(0).u16(more ? 1 : 0).u16(entries.size());
  for (const auto& e : entries) o.u32(e[0]).u8(e[1]).u8(e[2]);
  return o.take();
}

// The server's status 1 is stored as 0 (online) and 2 as 1 (away), so {1002, 1, 1} ends as "0|1".
// Whoever is in no part becomes offline, which is why Dan goes from 0|1 to 2|3.
TEST_F(PresencePeerTest, TheStatusListInThreePartsIsSavedOnceAndFinishesTheSync) {
  readyWithColleagues();
  // The login answer's part (wired by the session's start-up).
  presence_->sessionStarted();
  platform::NotificationRecorder rec;
  im().sendPacketTo(1001, agent::CMD_GETUSERSTATELISTACK, stateList(true, {{1002, 1, 1}}));
  im().sendPacketTo(1001, agent::CMD_GETUSERSTATELISTACK, stateList(true, {{1003, 2, 3}}));
  platform::VirtualTime::advance(1);
  ASSERT_TRUE(waitIdle());
  // Still the value from the set-up: parts are gathered and nothing is written before the closing
  // one.
  EXPECT_EQ(stored(1002), "2|3");
  EXPECT_TRUE(kinds().empty());
  // The status requests the list's end starts go unanswered here: their
  // answers (everyone but alice offline at the peer) would overwrite what
  // this test reads, as soon as they arrive.
  im().setHandler(agent::CMD_GETUSERSTATUS, testpeer::answerWith({}));
  // The closing part may be empty; its flag alone ends the list.
  im().sendPacketTo(1001, agent::CMD_GETUSERSTATELISTACK, stateList(false, {}));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !kinds().empty(); }, 10));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(stored(1002), "0|1");
  EXPECT_EQ(stored(1003), "1|3");
  EXPECT_EQ(stored(1004), "2|3");
  EXPECT_EQ(inMemory(1002), "0|1");
  EXPECT_EQ(inMemory(1004).front(), '2');  // not in the list: offline
  // One notice for the whole list, not one for each part.
  EXPECT_EQ(rec.count(foundation::ORG_NOTIFICATION), 1u);
  // The sync's last steps start with the common contacts' request.
  const auto requests = statusRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].company, 7u);
  EXPECT_EQ(requests[0].terminal, 2);
  EXPECT_EQ(requests[0].own, 1001u);
  EXPECT_EQ(requests[0].kind, kStatusOfCommonEmps);
  EXPECT_TRUE(requests[0].ids.empty());
}

// Values are matched to ids by position: 1002 gets 3, 1003 gets 2, 1004 gets 0. An id with no news
// is left out of the notice and keeps its old status.
TEST_F(PresencePeerTest, AFullStatusAnswerReachesTheDirectoryAsNotices) {
  readyWithColleagues();
  platform::NotificationRecorder rec;
  // One value per id from 1002: 3 online on a phone, 2 away, 0 no news.
  const std::vector<std::uint8_t> values = {3, 2, 0};
  im().sendStatusBitmap(1002, 1004, values);
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return rec.count(foundation::EMP_STATUS_CHANGE_NOTIFICATION) > 0; }, 10));
  // Lets pending work end first, so that a second notice would be counted below.
  ASSERT_TRUE(waitIdle());
  const auto posts = rec.named(foundation::EMP_STATUS_CHANGE_NOTIFICATION);
  ASSERT_EQ(posts.size(), 1u);
  std::vector<std::string> changed;
  for (const auto& e : posts[0].userInfo["status_change_array"].array()) {
    changed.push_back(e["emp_id"].stringValue() + ":" + e["emp_status"].stringValue() + ":" +
                      e["emp_login_type"].stringValue());
  }
  EXPECT_EQ(changed, (std::vector<std::string>{"1002:0:1", "1003:1:3"}));
  EXPECT_EQ(inMemory(1002), "0|1");
  EXPECT_EQ(inMemory(1003), "1|3");
  // Unchanged from the set-up, because 0 does not mean offline here.
  EXPECT_EQ(inMemory(1004), "0|1");
  EXPECT_EQ(stored(1002), "0|1");
  EXPECT_EQ(stored(1003), "1|3");
}

TEST_F(PresencePeerTest, TheAnswerToARequestSaysWhatTheServerKnows) {
  im().updateFixture([](testpeer::PeerFixture& f) {
    for (auto& e : f.employees) {
      if (e.id == 1002) e.presence = testpeer::PeerPresence::Online;
      if (e.id == 1003) e.presence = testpeer::PeerPresence::Away;
      if (e.id == 1004) e.presence = testpeer::PeerPresence::Offline;
    }
  });
  readyWithColleagues();
  ASSERT_TRUE(waitIdle());
  // Ids are passed as text, and the answer covers each of the three.
  ASSERT_TRUE(StatusConn::getConn().getEmpStatus({"1002", "1003", "1004"}));
  // Each starts elsewhere (1004 online on a phone): every answer is news.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return stored(1004) == "2|3"; }, 10));
  ASSERT_TRUE(waitIdle());
  // Online with login type 3, unlike the phone's 1 in the bitmap test.
  EXPECT_EQ(stored(1002), "0|3");
  EXPECT_EQ(stored(1003), "1|3");
  EXPECT_EQ(inMemory(1002), "0|3");
  EXPECT_EQ(inMemory(1003), "1|3");
  EXPECT_EQ(inMemory(1004), "2|3");
}

TEST_F(PresencePeerTest, ADepartmentsRequestAwaitsItsAnswerAndOneLeftUnansweredStopsAfterFiveSeconds) {
  readyWithColleagues();
  ASSERT_TRUE(waitIdle());
  auto& status = StatusConn::getConn();
  EXPECT_FALSE(status.awaitsDeptAnswer());
  ASSERT_TRUE(status.getDeptStatus(2));
  EXPECT_TRUE(status.awaitsDeptAnswer());
  // The limit of 4 s lies below the five-second wait, so the flag can only have dropped because
  // the answer came.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !status.awaitsDeptAnswer(); }, 4));

  im().setHandler(testpeer::cmd::kGetUserStatus, [](const testpeer::ReceivedPacket&) {
    return std::vector<testpeer::Reply>{};
  });
  ASSERT_TRUE(status.getDeptStatus(2));
  // Checks both sides of the limit: still waiting at 4.5 s, released at 5.1 s.
  platform::VirtualTime::advance(kDeptAnswerWaitSeconds - 0.5);
  EXPECT_TRUE(status.awaitsDeptAnswer());
  platform::VirtualTime::advance(0.6);
  EXPECT_FALSE(status.awaitsDeptAnswer()) << "a lost answer holds nobody longer";
  im().setHandler(testpeer::cmd::kGetUserStatus, nullptr);
}

class ListScreen final : public StatusScreen {
 public:
  StatusScreenKind statusScreenKind() const override { return StatusScreenKind::ConversationList; }
  // The second value is the conversation type: 0 for a person, 1 for a group.
  std::vector<std::pair<std::string, int>> listedConversations() const override {
    return {{"1002", 0}, {"g-team-0001", 1}, {"1003", 0}, {"1004", 0}};
  }
};

TEST_F(PresencePeerTest, ThePollAsksForTheShownScreenOncePerIntervalWhileActive) {
  // Has to be set before the login, whose answer carries the interval to the client.
  im().updateFixture([](testpeer::PeerFixture& f) { f.session.statusPoll = 1; });
  readyWithColleagues();
  const int interval = foundation::UserDefaults::getStatusTimeInterval();
  ASSERT_EQ(interval, 60);  // the login answer's minute
  auto screen = std::make_shared<ListScreen>();
  auto& status = StatusConn::getConn();
  status.setCurViewController(screen);
  status.setCommonEmpArray({"1003"});
  ASSERT_TRUE(status.getCommonEmpStatus());
  EXPECT_TRUE(status.isPolling());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return kinds().size() == 2; }, 5));
  EXPECT_EQ(kinds(), (std::vector<std::uint8_t>{kStatusOfCommonEmps, kStatusOfEmps}));
  // The group has no presence, and 1003 is already covered as a common contact, so two of the four
  // listed conversations remain.
  EXPECT_EQ(statusRequests()[1].ids, (std::vector<std::uint32_t>{1002, 1004}));

  // At 59 s nothing new may be sent; the next second completes the interval. The third request is
  // for the screen again, and the common contacts are not asked for a second time.
  platform::VirtualTime::advance(interval - 1);
  EXPECT_EQ(kinds().size(), 2u);
  platform::VirtualTime::advance(1);
  ASSERT_EQ(kinds().size(), 3u);
  EXPECT_EQ(statusRequests()[2].ids, (std::vector<std::uint32_t>{1002, 1004}));

  // In the background the poll asks nothing; back in front it asks again.
  hooks_->active = false;
  platform::VirtualTime::advance(interval);
  EXPECT_EQ(kinds().size(), 3u);
  hooks_->active = true;
  // The timer kept running in the background, so one more interval is enough without starting the
  // poll again.
  platform::VirtualTime::advance(interval);
  EXPECT_EQ(kinds().size(), 4u);
}

}  // namespace
}  // namespace connection::testing
