#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "testpeer/peer_schedule.h"

namespace testpeer {
namespace {

ScheduleSeen heldSchedule(const ScheduleService& service, std::uint32_t user, std::size_t index) {
  const std::vector<Bytes> bodies = service.heldFor(user);
  EXPECT_GT(bodies.size(), index);
  if (bodies.size() <= index) return {};
  std::string error;
  auto s = readScheduleSave(bodies[index], error);
  EXPECT_TRUE(s.has_value()) << error;
  return s.value_or(ScheduleSeen{});
}

// A fixed schedule keeps its times; a relative one starts its offset after
// the loading hour, so a run never meets it in the past.
TEST(PeerScheduleFixture, RelativeTimesCountFromTheLoadingHour) {
  const std::string path = ::testing::TempDir() + "/peer_schedule_fixture.json";
  ASSERT_TRUE(platform::atomicWrite(path, R"({"schedules": [
    {"id": "1", "creator": 7, "title": "fixed", "start": 1700000000, "end": 1700003600, "ring": 0, "members": [7, 8]},
    {"id": "2", "creator": 7, "title": "ahead", "startIn": 7200, "length": 3600, "ring": 1, "members": [7, 8]}]})")
                  .isOk());
  ScheduleService service;
  const std::int64_t now = 1766000000 + 1234;  // 37 min past an hour
  ASSERT_TRUE(loadScheduleFixture(path, service, now).isOk());
  const ScheduleSeen fixed = heldSchedule(service, 8, 0);
  EXPECT_EQ(fixed.start, 1700000000u);
  EXPECT_EQ(fixed.end, 1700003600u);
  const ScheduleSeen ahead = heldSchedule(service, 8, 1);
  EXPECT_EQ(ahead.title, "ahead");
  EXPECT_EQ(ahead.start, 1766000000u - 1766000000u % 3600 + 7200);
  EXPECT_GT(static_cast<std::int64_t>(ahead.start), now + 3600);
  EXPECT_EQ(ahead.end, ahead.start + 3600);
  EXPECT_TRUE(service.heldFor(7).empty());
}

// The demo's schedule lies ahead of whatever day the demo runs on.
TEST(PeerScheduleFixture, TheDemoScheduleStaysAhead) {
  for (std::int64_t now : {std::int64_t{1766000000}, std::int64_t{1830000000}}) {
    ScheduleService service;
    ASSERT_TRUE(loadScheduleFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", service, now).isOk());
    const ScheduleSeen s = heldSchedule(service, 2001, 0);
    EXPECT_EQ(s.title, "门店例会");
    EXPECT_GT(static_cast<std::int64_t>(s.start), now);
    EXPECT_GT(s.end, s.start);
  }
}

// Held again before the participant logs in, a schedule waits once, in its
// newer form; the control line holds the controlled fixture again.
TEST(PeerScheduleFixture, HeldAgainTheNewerRecordWaitsOnce) {
  ScheduleService service;
  const std::string demo = std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json";
  ASSERT_TRUE(loadScheduleFixture(demo, service, 1766000000).isOk());
  setControlledSchedules(&service, demo);
  ASSERT_TRUE(holdControlledSchedulesAgain().isOk());
  setControlledSchedules(nullptr, "");
  ASSERT_EQ(service.heldFor(2001).size(), 1u);
  EXPECT_GT(heldSchedule(service, 2001, 0).start, 1766000000u + 86400);
  EXPECT_FALSE(holdControlledSchedulesAgain().isOk());
}

}  // namespace
}  // namespace testpeer
