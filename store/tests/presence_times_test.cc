/*
 * Checks when a presence fetch is due, with virtual time in place of waiting. Asking has a side
 * effect: a true answer also stores the current time for that id and kind, so the same question
 * asked straight afterwards gives false. The tests build on this and cover the interval's exact
 * end, a zero interval, a clock set back and ids containing SQL.
 */
#include "store/presence_times.h"

#include <gtest/gtest.h>

#include "foundation/user_defaults.h"
#include "platform/test_clock.h"
#include "store/tests/conv_test_support.h"

namespace store {
namespace {

class PresenceTimesTest : public testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    foundation::UserDefaults::setGetStatusTimeInterval(3);  // 180 s
  }
  static StatusDAO& times() { return StatusDAO::getDatabase(); }
};

TEST_F(PresenceTimesTest, DueOncePerIntervalPerIdAndKind) {
  EXPECT_TRUE(times().needGetStatus("2002", kStatusOfPerson));
  platform::VirtualTime::advance(1);
  EXPECT_FALSE(times().needGetStatus("2002", kStatusOfPerson));
  // The same id as a group is tracked apart.
  EXPECT_TRUE(times().needGetStatus("2002", kStatusOfGroup));
  // Now 179 s have passed since the first fetch, one short of the interval; at exactly 180 s it is
  // due again.
  platform::VirtualTime::advance(178);
  EXPECT_FALSE(times().needGetStatus("2002", kStatusOfPerson));
  platform::VirtualTime::advance(1);  // 180 s after the first fetch
  EXPECT_TRUE(times().needGetStatus("2002", kStatusOfPerson));
  EXPECT_FALSE(times().needGetStatus("2002", kStatusOfPerson));

  ASSERT_TRUE(times().deleteInvalidStatusTime());
  EXPECT_TRUE(times().needGetStatus("2002", kStatusOfPerson));
  // The group's time is only 179 s old here, so it is due because the deletion removed it and not
  // because it ran out.
  EXPECT_TRUE(times().needGetStatus("2002", kStatusOfGroup));
  EXPECT_FALSE(times().needGetStatus("2002", kStatusOfGroup));
}

TEST_F(PresenceTimesTest, AZeroIntervalIsAlwaysDueAndRewritesTheTime) {
  // The third argument replaces the configured 180 s for this one call.
  ASSERT_TRUE(times().needGetStatus("0", kStatusOfContactList, 0));
  const auto first = times().statusTime("0", kStatusOfContactList);
  platform::VirtualTime::advance(5);
  EXPECT_TRUE(times().needGetStatus("0", kStatusOfContactList, 0));
  ASSERT_TRUE(first);
  EXPECT_EQ(times().statusTime("0", kStatusOfContactList), *first + 5);
}

TEST_F(PresenceTimesTest, AClockSetBackMakesThePresenceDue) {
  ASSERT_TRUE(times().needGetStatus("7", kStatusOfDept));
  const auto stored = times().statusTime("7", kStatusOfDept);
  // The device clock goes back an hour: the stored fetch lies in the future.
  clock_.clock().setWallBase(clock_.clock().wallNow() - 3600 - platform::monotonicNow());
  EXPECT_TRUE(times().needGetStatus("7", kStatusOfDept));
  ASSERT_TRUE(stored);
  // The time in the future is overwritten with the new clock's time, so presence is not held back
  // for an hour.
  EXPECT_EQ(times().statusTime("7", kStatusOfDept), *stored - 3600);
  // From the new time on the interval counts again.
  EXPECT_FALSE(times().needGetStatus("7", kStatusOfDept));
}

TEST_F(PresenceTimesTest, IdsAreValuesNotStatementText) {
  // Joined into the statement text, this id would close the literal and empty the table; the final
  // count of 2 shows that both rows are still there.
  const std::string id = "1'); DELETE FROM get_status_time; --";
  ASSERT_TRUE(times().needGetStatus("5", kStatusOfPerson));
  ASSERT_TRUE(times().needGetStatus(id, kStatusOfPerson));
  EXPECT_FALSE(times().needGetStatus(id, kStatusOfPerson));
  EXPECT_FALSE(times().needGetStatus("5", kStatusOfPerson));
  EXPECT_EQ(q("SELECT count(*) FROM get_status_time"), "2");
}

}  // namespace
}  // namespace store
