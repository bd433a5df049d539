// Schedule records: what the agent sends is read back by the peer byte for
// byte, the peer's notices reach the client's readers through the agent's
// conversion, and the readers refuse what does not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "agent/commands.h"
#include "agent/packet.h"
#include "agent/received_bodies.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/clock.h"
#include "platform/local_notifications.h"
#include "platform/test_clock.h"
#include "schedule/schedule_conn.h"
#include "schedule/schedule_wire.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_schedule.h"

namespace schedule {
namespace {

using platform::LocalNotifications;
using testpeer::Bytes;

// The value has the layout nextScheduleId produces: seconds 1700000000, user 00001234, digit 3.
// Its 19 characters leave one zero byte in the 20-byte id fields of the records.
const std::string kId = "1700000000000012343";  // 19 characters

// Only helper_id is set here, yet the peer reads the same text as the group id, since
// makeScheduleRecord fills both fields from it.
store::helperObject sample(std::vector<std::int32_t> members) {
  store::helperObject h;
  h.helper_id = kId;
  h.helper_name = "ab";
  h.start_time = "1705000000";
  h.end_time = "1705003600";
  h.ring_type = 2;
  h.create_emp_id = 1001;
  for (std::int32_t id : members) {
    auto e = std::make_shared<store::Emp>();
    e->emp_id = id;
    h.empArray.push_back(e);
  }
  return h;
}

// Returns a copy of the sealed packet, because the sealed bytes belong to the local RequestPacket
// and end with it.
Bytes sent(const store::helperObject& h) {
  ScheduleRecord record = makeScheduleRecord(h, 1);
  agent::RequestPacket p;
  const auto size = agent::writeSchedule(record.bind(), p.bodyArea());
  EXPECT_TRUE(size.ok());
  const auto packet = p.seal(agent::CMD_CREATESCHEDULE, size.size, 3);
  return Bytes(packet.begin(), packet.end());
}

struct Sink final : agent::HostRecordSink {
  void put(const agent::HostRecord& r) override { records.push_back(r); }
  std::vector<agent::HostRecord> records;
};

// Sends a peer body through the agent's conversion and returns the first resulting record, cut to
// its bodyLength. If the conversion puts no record into the sink, the result is empty.
Bytes hostBody(std::uint16_t command, const Bytes& body) {
  agent::HostRecord scratch;
  Sink sink;
  agent::convertReceivedPacket(testpeer::makePacket(command, 1, body), 1002, scratch, sink);
  if (sink.records.empty()) return {};
  const auto b = sink.records[0].body().first(sink.records[0].bodyLength());
  return Bytes(b.begin(), b.end());
}

// The packet is an 8-byte header, a 418-byte fixed part and 4 bytes for each member: 8 + 418 + 2 *
// 4 = 434.
TEST(ScheduleWireTest, CreateRecordIs434BytesWithTwoMembers) {
  const Bytes packet = sent(sample({7, 9}));
  ASSERT_EQ(packet.size(), 434u);
  // The header starts with the total length, header included, then the command, both as big-endian
  // 16-bit numbers.
  EXPECT_EQ(packet[0] << 8 | packet[1], 434);
  EXPECT_EQ(packet[2] << 8 | packet[3], 102);
  const auto rec = std::span(packet).subspan(8);
  EXPECT_EQ(std::string(rec.begin() + 4, rec.begin() + 23), kId);
  EXPECT_EQ(std::string(rec.begin() + 386, rec.begin() + 405), kId);
  // Start and end are big-endian 32-bit seconds: 0x65A03C40 is 1705000000 and 0x65A04A50 is
  // 1705003600.
  EXPECT_EQ(Bytes(rec.begin() + 406, rec.begin() + 414), (Bytes{0x65, 0xA0, 0x3C, 0x40, 0x65, 0xA0, 0x4A, 0x50}));
  // These four bytes are the ring type 2, the 1 handed to makeScheduleRecord, and the member count
  // 2 as a big-endian 16-bit number.
  EXPECT_EQ(Bytes(rec.begin() + 414, rec.begin() + 418), (Bytes{2, 1, 0, 2}));
  EXPECT_EQ(Bytes(rec.end() - 8, rec.end()), (Bytes{0, 0, 0, 7, 0, 0, 0, 9}));
  std::string error;
  const auto seen = testpeer::readScheduleSave(rec, error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->id, kId);
  EXPECT_EQ(seen->groupId, kId);
  EXPECT_EQ(seen->title, "ab");
  EXPECT_EQ(seen->members, (std::vector<std::uint32_t>{7, 9}));

  // Without members just the header and the fixed part remain: 8 + 418 = 426.
  EXPECT_EQ(sent(sample({})).size(), 426u);
}

// The body takes 44 bytes, a 4-byte user and two 20-byte ids, and the header adds 8.
TEST(ScheduleWireTest, DeleteRecordIs52Bytes) {
  agent::RequestPacket p;
  const auto size = agent::writeDeleteSchedule(1001, kId, kId, p.bodyArea());
  ASSERT_TRUE(size.ok());
  const auto packet = p.seal(agent::CMD_DELETESCHEDULE, size.size, 4);
  ASSERT_EQ(packet.size(), 52u);
  std::string error;
  const auto seen = testpeer::readScheduleDelete(packet.subspan(8), error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->user, 1001u);
  EXPECT_EQ(seen->id, kId);
}

// The peer writes numbers in network order and the conversion must turn them round: left unswapped
// on a little-endian host, the start 1705000000 would read as 1077715045.
TEST(ScheduleWireTest, NoticesReadInHostOrder) {
  testpeer::ScheduleSeen s;
  s.creator = 1001;
  s.id = kId;
  s.groupId = kId;
  s.title = "一二三四五六七八九十一二三四五六七八九十";  // 20 characters, 60 bytes
  s.detail = "detail";
  s.start = 1705000000;
  s.end = 1705003600;
  s.ringType = 3;
  s.operation = 2;
  s.members = {1002, 1003};
  const auto n = readScheduleNotice(hostBody(agent::CMD_CREATESCHEDULENOTICE, testpeer::buildScheduleNotice(s)));
  ASSERT_TRUE(n);
  EXPECT_EQ(n->creator, 1001u);
  EXPECT_EQ(n->title, s.title);
  EXPECT_EQ(n->start, 1705000000u);
  EXPECT_EQ(n->ringType, 3);
  EXPECT_EQ(n->operation, 2);
  EXPECT_EQ(n->members, s.members);
  const auto d = readDeleteNotice(hostBody(agent::CMD_DELETESCHEDULENOTICE, testpeer::buildScheduleDelete(1001, kId, kId)));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->userId, 1001u);
  EXPECT_EQ(d->id, kId);
}

TEST(ScheduleWireTest, ReadersRefuseWhatDoesNotFit) {
  // Builds a body already in host order, so no conversion is involved. The stated count and the
  // room for members are separate arguments, which lets a case make them disagree.
  auto record = [](std::uint16_t count, std::size_t members) {
    Bytes b(kNoticeHeadSize + 4 * members, 0);
    std::memcpy(&b[416], &count, 2);
    return b;
  };
  EXPECT_TRUE(readScheduleNotice(record(2, 2)));
  // Count and length agree here, so the refusal comes from the limit on members alone.
  EXPECT_FALSE(readScheduleNotice(record(501, 501)));
  // Three members need 12 bytes after the head, but 8 are there.
  EXPECT_FALSE(readScheduleNotice(record(3, 2)));
  EXPECT_FALSE(readScheduleNotice(Bytes(kNoticeHeadSize - 1, 0)));
  Bytes bad = record(0, 0);
  bad[24] = 0xC3;  // a lead byte without its continuation
  bad[25] = 'x';
  // Broken UTF-8 costs the title only; the rest of the record is still accepted.
  EXPECT_EQ(readScheduleNotice(bad)->title, "");
  Bytes full = record(0, 0);
  std::memset(&full[4], '7', 20);  // an id filling its field without a zero byte
  // The id must end at its 20-byte field, not run on into the title that starts at offset 24.
  EXPECT_EQ(readScheduleNotice(full)->id, std::string(20, '7'));
  EXPECT_FALSE(readDeleteNotice(Bytes(43, 0)));
}

// No value means no reminder at all, while a lead of 0 means a reminder at the start itself.
TEST(ScheduleWireTest, ReminderLeadByType) {
  const std::vector<std::pair<std::int32_t, std::optional<std::int64_t>>> cases = {
      {-1, std::nullopt}, {0, std::nullopt}, {1, 0}, {2, 600}, {3, 1800}, {4, 3600}, {5, 86400}, {7, 86400}};
  for (auto [type, lead] : cases) EXPECT_EQ(reminderLead(type), lead) << type;
}

// LocalNotifications is shared by the whole process, so it is emptied before and after each test
// to keep reminders from leaking between them.
class ScheduleReminderTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override { LocalNotifications::shared().resetForTesting(); }
  void TearDown() override { LocalNotifications::shared().resetForTesting(); }
  static std::vector<platform::LocalNotification> reminders(const std::string& id) {
    std::vector<platform::LocalNotification> out;
    for (auto& n : LocalNotifications::shared().scheduledList()) {
      if (n.userInfo[kNoticeIdKey].stringValue() == id) out.push_back(n);
    }
    return out;
  }
  static double now() { return platform::wallNow(); }
};

TEST_F(ScheduleReminderTest, FireTimesOnTheManualClock) {
  // Two days ahead keeps even the one-day lead in the future, so none of these reminders is due
  // when it is scheduled.
  const auto start = static_cast<std::int64_t>(now()) + 2 * 86400;
  const std::vector<std::pair<std::int32_t, std::optional<std::int64_t>>> cases = {
      {0, std::nullopt}, {1, 0}, {2, 600}, {3, 1800}, {4, 3600}, {5, 86400}, {7, 86400}};
  for (auto [type, lead] : cases) {
    const std::string id = "f" + std::to_string(type);
    ScheduleConn::scheduleReminder(id, "T", start, type);
    const auto r = reminders(id);
    ASSERT_EQ(r.size(), lead ? 1u : 0u) << type;
    if (lead) {
      EXPECT_EQ(*r[0].fireDate, static_cast<double>(start - *lead)) << type;
    }
  }
  // A start already past still gets its reminder, which fires at once.
  ScheduleConn::scheduleReminder("past", "T", static_cast<std::int64_t>(now()) - 60, 2);
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(reminders("past").empty());
  // The one-day reminders fire a day before the start, not before.
  platform::VirtualTime::advance(86400 - 10);
  // The clock has moved 1 + 86390 = 86391 seconds, some nine seconds short of the one-day
  // reminders.
  EXPECT_EQ(reminders("f5").size(), 1u);
  platform::VirtualTime::advance(20);
  EXPECT_TRUE(reminders("f5").empty());
  EXPECT_TRUE(reminders("f7").empty());
  // The one-hour reminder is due 172800 - 3600 = 169200 seconds after the beginning, so it still
  // waits.
  EXPECT_EQ(reminders("f4").size(), 1u);
}

}  // namespace
}  // namespace schedule
