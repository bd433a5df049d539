#include "platform/media/system_sound.h"

#include <gtest/gtest.h>

#include "platform/test_clock.h"

namespace platform::media {
namespace {

class SystemSoundTest : public ::testing::Test {
 protected:
  void SetUp() override { SystemSound::resetForTesting(); }
  void TearDown() override { SystemSound::resetForTesting(); }
  ScopedManualClock clock_;
};

TEST_F(SystemSoundTest, SoundsAndVibrationsAreKeptInOrderWithTheirClockTimes) {
  SystemSound::play(1012);
  VirtualTime::advance(1.5);
  SystemSound::vibrate();
  SystemSound::play(1003);
  EXPECT_EQ(SystemSound::played(), (std::vector<SystemSoundEvent>{{1012, 0}, {kSystemSoundVibrate, 1.5}, {1003, 1.5}}));
  SystemSound::resetForTesting();
  EXPECT_TRUE(SystemSound::played().empty());
}

TEST_F(SystemSoundTest, TheRecordKeepsOnlyTheNewestEvents) {
  for (int i = 0; i < static_cast<int>(SystemSound::kRecordLimit) + 3; ++i) SystemSound::play(i);
  const auto played = SystemSound::played();
  ASSERT_EQ(played.size(), SystemSound::kRecordLimit);
  EXPECT_EQ(played.front().soundId, 3);
  EXPECT_EQ(played.back().soundId, static_cast<int>(SystemSound::kRecordLimit) + 2);
}

}  // namespace
}  // namespace platform::media
