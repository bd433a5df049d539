/*
 * Checks the record of played system sounds: its order and times, its size limit, and sounds made
 * from files. SystemSound keeps its state in statics, so the fixture resets it on both sides of a
 * test.
 */
#include "platform/media/system_sound.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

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
  // Times come from the manual clock: the first sound is at 0, and the other two share 1.5 because
  // the clock did not move between them.
  EXPECT_EQ(SystemSound::played(), (std::vector<SystemSoundEvent>{{1012, 0}, {kSystemSoundVibrate, 1.5}, {1003, 1.5}}));
  SystemSound::resetForTesting();
  EXPECT_TRUE(SystemSound::played().empty());
}

TEST_F(SystemSoundTest, TheRecordKeepsOnlyTheNewestEvents) {
  // Ids 0 to limit + 2 are played, three more than fit. The oldest three drop out, so the record
  // starts at id 3.
  for (int i = 0; i < static_cast<int>(SystemSound::kRecordLimit) + 3; ++i) SystemSound::play(i);
  const auto played = SystemSound::played();
  ASSERT_EQ(played.size(), SystemSound::kRecordLimit);
  EXPECT_EQ(played.front().soundId, 3);
  EXPECT_EQ(played.back().soundId, static_cast<int>(SystemSound::kRecordLimit) + 2);
}

TEST_F(SystemSoundTest, ASoundMadeFromAFileNamesItWhenPlayed) {
  platform::ScopedTestHome home;
  const std::string path = home.root() + "/scanVoice.mp3";
  ASSERT_TRUE(platform::atomicWrite(path, std::string(417, '\0')).isOk());
  // An id of 0 means no sound was made, here because the file is missing.
  EXPECT_EQ(SystemSound::createSystemSound(home.root() + "/missing.mp3"), 0);
  const int id = SystemSound::createSystemSound(path);
  ASSERT_NE(id, 0);
  // Registering the same file again gives a new id, so ids identify registrations, not files.
  EXPECT_NE(SystemSound::createSystemSound(path), id);
  SystemSound::play(id);
  ASSERT_EQ(SystemSound::played().size(), 1u);
  EXPECT_EQ(SystemSound::played()[0].soundId, id);
  EXPECT_EQ(SystemSound::fileOf(id), "scanVoice.mp3");
  SystemSound::disposeSystemSound(id);
  // After disposal the id has no file name, the same answer as for 1012, which was not made from a
  // file.
  EXPECT_EQ(SystemSound::fileOf(id), "");
  EXPECT_EQ(SystemSound::fileOf(1012), "");
}

}  // namespace
}  // namespace platform::media
