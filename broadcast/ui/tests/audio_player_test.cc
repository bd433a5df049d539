// The audio file player on the test clock: total and elapsed times, play,
// pause and resume on one cached player, the end of the file, leaving the
// screen, the headset's commands, a file no player here plays, and moving
// the views when the screen's height changes.
#include "broadcast/ui/audio_view_controller.h"

#include <gtest/gtest.h>

#include "broadcast/ui/robot_display_util.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/ui/file_preview.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/media/audio_player.h"
#include "platform/media/now_playing.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "testpeer/peer_robot_files.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;

// Each test gets song.wav written under the test's home folder and a key window whose navigation
// stack starts with a plain controller. Tests push the player with open() and press its button
// with tapPlay(). Playback time moves when a test advances VirtualTime, so elapsed times can be
// compared exactly without waiting.
class AudioPlayerTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    // NowPlaying is one shared object for the whole process, so it is cleared both here and in
    // TearDown; otherwise the title left by one test could satisfy the next one's check.
    media::NowPlaying::shared().resetForTesting();
    song_ = home_.base() + "/song.wav";
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its song on
    // disk.
    ASSERT_TRUE(platform::atomicWrite(song_, testpeer::RobotFileServer::bytesOf("music/song.wav")).isOk());
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  void TearDown() override {
    // The window lets go of the navigation stack first, and the shared player cache and
    // now-playing state are cleared after that, so a screen still on the stack is dropped before
    // the resets.
    window_->setRootViewController(nullptr);
    // Put back here rather than at the end of the encrypted test, because an ASSERT there returns
    // early while TearDown still runs.
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    AudioUtil::resetForTesting();
    media::NowPlaying::shared().resetForTesting();
  }

  std::shared_ptr<AudioViewController> open(const std::string& path, const std::string& name = "song.wav") {
    auto player = std::make_shared<AudioViewController>();
    // Name and path are set before the push, so they are in place when the screen loads its view
    // and shows title and duration.
    player->fileName = name;
    player->filePath = path;
    nav_->pushViewController(player, false);
    driver_.settle();
    return player;
  }
  void tapPlay(AudioViewController& screen) {
    // ASSERT returns from this helper alone, not from the calling test. Callers therefore check
    // the player themselves before they dereference it.
    ASSERT_TRUE(driver_.tap(*screen.playOrPauseButton()));
    driver_.settle();
  }

  std::string song_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UIDriver driver_;
};

// Follows one player through its whole life. The song lasts 125.4 s, shown as 2:05 because the
// fraction is dropped, and 10.2 s of play shows as 0:10.
TEST_F(AudioPlayerTest, PlaysPausesResumesAndResetsAtTheEnd) {
  auto screen = open(song_);
  EXPECT_EQ(screen->title(), "song.wav");
  EXPECT_EQ(screen->durationLabel()->text(), "2:05");
  EXPECT_EQ(screen->currentTimeLabel()->text(), "0:00");
  EXPECT_FALSE(screen->player()) << "nothing plays by itself";

  tapPlay(*screen);
  ASSERT_TRUE(screen->player());
  EXPECT_TRUE(screen->playOrPauseButton()->isSelected());
  EXPECT_TRUE(screen->isTimerRunning());
  EXPECT_EQ(media::NowPlaying::shared().nowPlayingInfo().stringForKey(media::MPMediaItemPropertyTitle), "song.wav");
  platform::VirtualTime::advance(10.2);
  EXPECT_EQ(screen->currentTimeLabel()->text(), "0:10");

  tapPlay(*screen);
  EXPECT_FALSE(screen->player()->isPlaying());
  EXPECT_FALSE(screen->isTimerRunning());
  // Thirty seconds pass while paused; a timer or player still running would move the label to
  // 0:40.
  platform::VirtualTime::advance(30);
  EXPECT_EQ(screen->currentTimeLabel()->text(), "0:10") << "paused";

  // Kept for two comparisons: resuming must give this same player, and playing again after the end
  // must give a different one.
  const auto paused = screen->player();
  tapPlay(*screen);
  EXPECT_EQ(screen->player(), paused) << "the cached player resumes";
  EXPECT_EQ(AudioUtil::cachedPlayer(song_), paused);
  EXPECT_NEAR(paused->currentTime(), 10.2, 0.2) << "resumed where it paused";

  // 115.2 s are left after the pause at 10.2 s; the extra second carries the clock safely past the
  // end, 116.2 s in all.
  platform::VirtualTime::advance(125.4 - 10.2 + 1);
  driver_.settle();
  EXPECT_FALSE(screen->player());
  EXPECT_FALSE(AudioUtil::cachedPlayer(song_));
  EXPECT_FALSE(screen->playOrPauseButton()->isSelected());
  EXPECT_FALSE(screen->isTimerRunning());
  // At the end the label keeps the full length instead of going back to 0:00, although the player
  // is already gone.
  EXPECT_EQ(screen->currentTimeLabel()->text(), "2:05");

  tapPlay(*screen);
  ASSERT_TRUE(screen->player());
  EXPECT_NE(screen->player(), paused) << "after the end a new player from the start";
  EXPECT_LT(screen->player()->currentTime(), 1);
}

TEST_F(AudioPlayerTest, LeavingStopsAndForgetsThePlayer) {
  auto screen = open(song_);
  tapPlay(*screen);
  // The test holds the player itself, since after the pop the cache has forgotten it and it must
  // still be asked whether it stopped.
  auto player = screen->player();
  ASSERT_TRUE(player);
  nav_->popViewController(false);
  driver_.settle();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(AudioUtil::cachedPlayer(song_));
  EXPECT_FALSE(screen->isTimerRunning());
}

TEST_F(AudioPlayerTest, OnlyTheHeadsetsPlayAndPauseAct) {
  auto screen = open(song_);
  tapPlay(*screen);
  ASSERT_TRUE(screen->player());
  auto& remote = media::NowPlaying::shared();
  // The song is playing at this point, so a toggle, next or stop command that was obeyed would
  // show at once as a stopped player or an unselected button.
  for (int ignored : {media::kRemoteControlTogglePlayPause, media::kRemoteControlNextTrack, media::kRemoteControlStop}) {
    remote.raiseRemoteControlEvent(ignored);
    driver_.settle();
    EXPECT_TRUE(screen->player()->isPlaying()) << ignored;
    EXPECT_TRUE(screen->playOrPauseButton()->isSelected()) << ignored;
  }
  remote.raiseRemoteControlEvent(media::kRemoteControlPause);
  driver_.settle();
  EXPECT_FALSE(screen->player()->isPlaying());
  EXPECT_FALSE(screen->playOrPauseButton()->isSelected());
  remote.raiseRemoteControlEvent(media::kRemoteControlPlay);
  driver_.settle();
  EXPECT_TRUE(screen->player()->isPlaying());
}

// The button still takes the tap for an mp3, but the tap leaves no player, timer or cache entry
// behind, and the duration reads 0:00.
TEST_F(AudioPlayerTest, AnMp3PlaysNothing) {
  const std::string mp3 = home_.base() + "/song.mp3";
  ASSERT_TRUE(platform::atomicWrite(mp3, testpeer::RobotFileServer::bytesOf("music/song.mp3")).isOk());
  auto screen = open(mp3, "song.mp3");
  EXPECT_EQ(screen->durationLabel()->text(), "0:00");
  tapPlay(*screen);
  EXPECT_FALSE(screen->player());
  EXPECT_FALSE(screen->isTimerRunning());
  EXPECT_FALSE(AudioUtil::cachedPlayer(mp3));
}

TEST_F(AudioPlayerTest, ViewsFollowTheScreensHeight) {
  auto screen = open(song_);
  const double h = ui::Screen::bounds().size.height;
  EXPECT_DOUBLE_EQ(screen->progressView()->frame().y(), 0.75 * h);
  EXPECT_DOUBLE_EQ(screen->imgView()->frame().y(), h / 3);
  // Moves the bar out of place by hand, so the checks below prove that the layout pass recomputes
  // positions. With a height of 480 the bar returns to 360, the time label goes to 367 and the
  // button to 407.
  screen->progressView()->setFrame({0, 10, 320, 2});
  screen->viewWillLayoutSubviews();
  EXPECT_DOUBLE_EQ(screen->progressView()->frame().y(), 0.75 * h);
  EXPECT_DOUBLE_EQ(screen->currentTimeLabel()->frame().y(), 0.75 * h + 7);
  EXPECT_DOUBLE_EQ(screen->playOrPauseButton()->frame().y(), 0.75 * h + 47);
  // 65.7 s is one minute and 5.7 s; the fraction is cut, as rounding would give 1:06.
  EXPECT_EQ(audioTimeText(65.7), "1:05");
}

TEST_F(AudioPlayerTest, AnEncryptedSongPlaysFromAPrivateCopyThatGoesWithThePlayer) {
  connection::conn::getConn();
  loginAs("2001");
  // Switched on before the song is saved, because the test needs the stored file to be encrypted;
  // the isEncryptedAtRest check below confirms that it is.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  auto record = std::make_shared<store::ConvRecord>();
  record->msgId = 31;
  record->msg_type = store::kMsgTypeFile;
  record->msg_flag = 1;
  record->file_name = "song.wav";
  record->msg_body = "tok31_";
  const std::string song = testpeer::RobotFileServer::bytesOf("music/song.wav");
  // The path is worked out from the record, so its fields have to be filled in before this call.
  const std::string stored = chat::talkSessionUtil::getFilePath(*record);
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(stored, platform::Data(song.begin(), song.end())));
  ASSERT_TRUE(files::PlainCopies::isEncryptedAtRest(stored));
  auto* root = nav_->topViewController();

  RobotDisplayUtil::getUtil()->openReceivedFile(record, *root);
  // The chat pushes the player animated: tap it once it is in place, so the
  // pop below is not queued behind the push.
  ASSERT_TRUE(driver_.waitForAnimations());
  auto* screen = dynamic_cast<AudioViewController*>(nav_->topViewController());
  ASSERT_NE(screen, nullptr);
  const std::string copy = screen->filePath;
  // rfind with start position 0 can match at the very beginning only, so a result of 0 means the
  // path starts with the plain-copy folder.
  EXPECT_EQ(copy.rfind(files::PlainCopies::folder() + "/", 0), 0u) << copy;
  EXPECT_EQ(copy.find(foundation::StringUtil::getTempDir()), std::string::npos);
  EXPECT_EQ(screen->durationLabel()->text(), "2:05");
  tapPlay(*screen);
  EXPECT_TRUE(screen->player());

  nav_->popViewController(false);
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(nav_->topViewController(), root);
  EXPECT_FALSE(platform::pathExists(copy)) << "the copy goes with the player";
  EXPECT_TRUE(platform::pathExists(stored));
}

}  // namespace
}  // namespace broadcast
