// Schedules through the peer. Alice creates, changes and deletes; the peer
// forwards her records; Bob, logged in on this client after her the way the
// application changes users, gets them as the peer sends them: the notice,
// the stored schedule with its participants and its reminder, and nothing
// from a forged deletion.
#include <gtest/gtest.h>

#include "connection/tests/conn_peer_env.h"
#include "platform/local_notifications.h"
#include "platform/testsupport/notification_recorder.h"
#include "schedule/schedule_conn.h"
#include "testpeer/peer_schedule.h"
#include "testpeer/tests/peer_bare_client.h"

namespace schedule {
namespace {

using platform::LocalNotifications;

// Joins the client under test to the peer's schedule service. The notification list is a
// process-wide singleton, so it is cleared on both sides of each test to keep reminders from
// leaking into the next one.
class SchedulePeerTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    LocalNotifications::shared().resetForTesting();
    service_.install(im());
    installScheduleServices(c());
  }
  void TearDown() override {
    LocalNotifications::shared().resetForTesting();
    ConnPeerTest::TearDown();
  }

  // Every schedule is created by 1001, so listing 1001 among the members makes the creator a
  // participant too. The end is one hour after the start, while start_date is fixed and does not
  // follow start.
  store::helperObject schedule(const std::string& id, std::int32_t ring, std::int64_t start,
                               std::vector<std::int32_t> members) {
    store::helperObject h;
    h.helper_id = id;
    h.helper_name = "Meet";
    h.helper_detail = "room 4";
    h.create_emp_id = 1001;
    h.create_time = "1705000000";
    h.start_time = std::to_string(start);
    h.end_time = std::to_string(start + 3600);
    h.start_date = "20240112";
    h.ring_type = ring;
    h.ring_str = ringText(ring);
    for (std::int32_t m : members) {
      auto e = std::make_shared<store::Emp>();
      e->emp_id = m;
      h.empArray.push_back(e);
    }
    return h;
  }
  // Sorted by id, so expected lists do not depend on insertion order; a doubled row would show as
  // a repeated id.
  static std::vector<std::int64_t> participants(const std::string& id) {
    std::vector<std::int64_t> out;
    for (const auto& r : store::uVarloDAO::getDatabase().querySql(
             "SELECT emp_id FROM helper_emp WHERE helper_id = ? ORDER BY emp_id", {id})) {
      out.push_back(r.longLongForKey("emp_id"));
    }
    return out;
  }
  // Returns all pending reminders of the id rather than the first, so a size check also catches
  // one left over from before a change.
  static std::vector<platform::LocalNotification> reminders(const std::string& id) {
    std::vector<platform::LocalNotification> out;
    for (auto& n : LocalNotifications::shared().scheduledList()) {
      if (n.userInfo[kNoticeIdKey].stringValue() == id) out.push_back(n);
    }
    return out;
  }
  // An entry that is not a local notification becomes an empty text, which keeps the size equal to
  // the number of messages shown.
  static std::vector<std::string> shownBodies() {
    std::vector<std::string> out;
    for (const auto& s : LocalNotifications::shared().shown()) out.push_back(s.local ? s.local->alertBody : "");
    return out;
  }
  static double now() { return platform::wallNow(); }

  testpeer::ScheduleService service_;
};

// Covers two refusals: the agent's, whose code save passes on unchanged, and save's own
// participant limit. The login in between ensures that the second is due to the limit alone.
TEST_F(SchedulePeerTest, RequestsThatCannotLeaveStoreNothing) {
  // Connected but not logged in.
  ASSERT_TRUE(c().initConn());
  auto& s = ScheduleConn::getScheduleConn();
  EXPECT_EQ(s.createHelperSchedule(schedule("s1", 2, 1800000000, {1001, 1002})), 0xE00300ABu);
  loginReady();
  // One more than the limit. The same id repeated is enough, because entries are counted, not
  // distinct people.
  std::vector<std::int32_t> many(501, 1002);
  EXPECT_EQ(s.createHelperSchedule(schedule("s2", 2, 1800000000, many)), 0x80070057u);
  auto& dao = store::uVarloDAO::getDatabase();
  EXPECT_FALSE(dao.getTheDateScheduleByID("s1"));
  EXPECT_FALSE(dao.getTheDateScheduleByID("s2"));
  EXPECT_TRUE(LocalNotifications::shared().scheduledList().empty());
  // The peer saw neither request, so the refusals happened on this side.
  EXPECT_TRUE(service_.saves().empty());
}

TEST_F(SchedulePeerTest, ParticipantRowsAndRemindersOfTheCreator) {
  loginReady();
  auto& s = ScheduleConn::getScheduleConn();
  // Two hours ahead, so the type 3 reminder, 1800 seconds before the start, is still 5400 seconds
  // away.
  const auto start = static_cast<std::int64_t>(now()) + 7200;
  struct Case {
    std::string id;
    std::vector<std::int32_t> members;
    std::vector<std::int64_t> rows;
  };
  // Traces the creator's row: 1001 alone gives one row; 1001 with 1002 adds the creator again yet
  // must end as two rows; 1002 alone gets no row for creator 1001.
  const std::vector<Case> cases = {
      {"p1", {1001}, {1001}}, {"p2", {1001, 1002}, {1001, 1002}}, {"p3", {1002}, {1002}}};
  for (const Case& k : cases) {
    ASSERT_EQ(s.createHelperSchedule(schedule(k.id, 3, start, k.members)), 0u);
    EXPECT_EQ(participants(k.id), k.rows) << k.id;
  }
  // A create returns as soon as the agent takes it, so arrival at the peer has to be waited for.
  // The third save is p3, and its member list must not have gained the creator.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return service_.saves().size() == 3; }, 10));
  EXPECT_EQ(service_.saves()[2].members, (std::vector<std::uint32_t>{1002}));
  ASSERT_EQ(reminders("p2").size(), 1u);
  EXPECT_EQ(*reminders("p2")[0].fireDate, static_cast<double>(start - 1800));
  // Modify to no reminder: the reminder goes; delete: the rows go.
  ASSERT_EQ(s.modifyHelperSchedule(schedule("p2", 0, start, {1001, 1002})), 0u);
  EXPECT_TRUE(reminders("p2").empty());
  ASSERT_EQ(s.createHelperSchedule(schedule("p4", 1, start, {1001})), 0u);
  ASSERT_EQ(s.deleteHelperSchedule("p4", "p4", 1001), 0u);
  EXPECT_TRUE(reminders("p4").empty());
  EXPECT_FALSE(store::uVarloDAO::getDatabase().getTheDateScheduleByID("p4"));
  EXPECT_TRUE(participants("p4").empty());
}

// Bob is a second, bare connection that reads raw packets, so this checks what the peer sends
// without this client's receiving code taking part.
TEST_F(SchedulePeerTest, ThePeerForwardsToParticipantsOnline) {
  loginReady();
  testpeer::baretest::BareClient bob(im().port());
  ASSERT_TRUE(bob.connected());
  ASSERT_TRUE(bob.login("bob", "bob-pass"));
  auto& s = ScheduleConn::getScheduleConn();
  ASSERT_EQ(s.createHelperSchedule(schedule("s5", 2, 1800000000, {1001, 1002})), 0u);
  const auto notice = bob.next(testpeer::cmd::kScheduleNotice);
  ASSERT_TRUE(notice);
  std::string error;
  // The forwarded notice is parsed with the reader for saves, so the fields can be compared
  // directly with what Alice sent.
  const auto seen = testpeer::readScheduleSave(notice->body, error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->creator, 1001u);
  EXPECT_EQ(seen->id, "s5");
  EXPECT_EQ(seen->members, (std::vector<std::uint32_t>{1001, 1002}));
  ASSERT_EQ(s.deleteHelperSchedule("s5", "s5", 1001), 0u);
  const auto deletion = bob.next(testpeer::cmd::kDeleteScheduleNotice);
  ASSERT_TRUE(deletion);
  const auto d = testpeer::readScheduleDelete(deletion->body, error);
  ASSERT_TRUE(d) << error;
  EXPECT_EQ(d->user, 1001u);
  EXPECT_EQ(d->id, "s5");
  // Bob's notice and deletion account for both deliveries, so Alice gets no copy although she is
  // listed as a participant.
  EXPECT_EQ(service_.delivered(), 2u);
  EXPECT_TRUE(service_.faults().empty());
}

TEST_F(SchedulePeerTest, BobGetsAlicesScheduleItsChangeAndItsDeletion) {
  loginReady();
  const auto start = static_cast<std::int64_t>(now()) + 86400 * 3;
  ASSERT_EQ(ScheduleConn::getScheduleConn().createHelperSchedule(schedule("s9", 3, start, {1001, 1002})), 0u);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return service_.saves().size() == 1; }, 10));
  // Copied while Alice is still connected; the packet in it is replayed to Bob and its fields are
  // the base for the later change.
  const testpeer::ScheduleSeen created = service_.saves()[0];

  // Bob on this client, as the application changes users.
  c().logout(0);
  c().shutdown();
  // Alice's own create left a reminder for s9, which would otherwise be counted as Bob's.
  LocalNotifications::shared().resetForTesting();
  useAccount("bob", "bob-pass");
  ASSERT_TRUE(connectAndLogin() && waitReady() && waitIdle());
  platform::NotificationRecorder recorder;
  auto& dao = store::uVarloDAO::getDatabase();
  // The notice carries only the creator's id; the name in the message comes from this table.
  dao.querySql("INSERT OR REPLACE INTO employee (emp_id, emp_name, emp_code) VALUES (1001, 'Alice Varga', 'alice')");

  im().sendPacketTo(1002, testpeer::cmd::kScheduleNotice, created.packet);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return dao.getTheDateScheduleByID("s9").has_value(); }, 10));
  // The wait above ends once the schedule row exists, but participants, reminder and the posted
  // notification come after it in the handler. The extra second lets them finish.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(shownBodies(), (std::vector<std::string>{"您收到来自Alice Varga的日程\n标题为:Meet"}));
  auto rows = dao.querySql("SELECT * FROM datehelper_new WHERE helper_id = 's9'");
  ASSERT_EQ(rows.size(), 1u);
  // The creator is 1001 and the user is 1002, so the row is marked as coming from somebody else.
  EXPECT_EQ(rows[0].intForKey("is_read"), 2);
  EXPECT_EQ(participants("s9"), (std::vector<std::int64_t>{1001, 1002}));
  ASSERT_EQ(reminders("s9").size(), 1u);
  EXPECT_EQ(recorder.count(HELPER_MESSAGE_NOTIFICATION), 1u);

  // Changed to no reminder: the reminder goes.
  testpeer::ScheduleSeen changed = created;
  changed.ringType = 0;
  changed.operation = 2;
  im().sendPacketTo(1002, testpeer::cmd::kScheduleNotice, testpeer::buildScheduleNotice(changed));
  // The row for s9 already exists and cannot signal the change, so the wait uses the posted
  // notification, the handler's last step.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.count(HELPER_MESSAGE_NOTIFICATION) == 2; }, 10));
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(reminders("s9").empty());
  EXPECT_EQ(shownBodies().back(), "标题为:Meet 的日程发生修改变动");

  // A deletion from someone else than the creator changes nothing.
  im().sendPacketTo(1002, testpeer::cmd::kDeleteScheduleNotice, testpeer::buildScheduleDelete(1003, "s9", "s9"));
  // An ignored deletion gives no event to wait for, so time is advanced and the connection left to
  // go idle before checking that nothing changed.
  platform::VirtualTime::advance(1);
  ASSERT_TRUE(waitIdle());
  EXPECT_TRUE(dao.getTheDateScheduleByID("s9"));
  // Still the two earlier messages: the creator check returns before the user is told.
  EXPECT_EQ(shownBodies().size(), 2u);

  // Alice's deletion removes it.
  im().sendPacketTo(1002, testpeer::cmd::kDeleteScheduleNotice, testpeer::buildScheduleDelete(1001, "s9", "s9"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !dao.getTheDateScheduleByID("s9"); }, 10));
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(participants("s9").empty());
  EXPECT_EQ(shownBodies().back(), "标题为:Meet 的日程 已被删除");
  EXPECT_EQ(shownBodies().size(), 3u);  // one per notice
  EXPECT_EQ(recorder.count(HELPER_MESSAGE_NOTIFICATION), 3u);

  // A deletion of a schedule not stored here still tells the user, without a title.
  im().sendPacketTo(1002, testpeer::cmd::kDeleteScheduleNotice, testpeer::buildScheduleDelete(1001, "s9", "s9"));
  // There is no row left to watch, so the fourth posted notification marks the end of the handler.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return recorder.count(HELPER_MESSAGE_NOTIFICATION) == 4; }, 10));
  platform::VirtualTime::advance(1);
  EXPECT_EQ(shownBodies().back(), "标题为: 的日程 已被删除");
}

}  // namespace
}  // namespace schedule
