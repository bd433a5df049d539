// The web apps' video helper and the two video screens: a clip is
// remembered only once the album has taken it, playVideo before any
// recording shows an empty screen that goes back, and a video message's
// player fills the screen again after a rotation.
#include "chat/pictures/video_util.h"

#include <gtest/gtest.h>

#include "platform/url.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "chat/pictures/display_video_view_controller.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/media/capture_devices.h"
#include "platform/media/tests/demo_media.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::StringUtil::getLocalizableString;

// Plain file path of the bundled clip. The tests use the same path as a camera answer, as the
// remembered path and as a message, and wrap it in fileUrlOfPath where a player reports a URL.
std::string demoMovie() { return media::demoMedia("CameraRoll/MOV_0005.mp4"); }

// Each test gets its own window with nav_ as root, but the picker script, photo library, device
// list and VideoUtil are shared by the whole process. SetUp and TearDown therefore both reset the
// first three, so a test neither inherits scripted answers nor leaves any behind.
class VideoScreensTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    media::ImagePickerController::resetForTesting();
    media::PhotoLibraryScript::shared().resetForTesting();
    media::MediaDevices::shared().resetForTesting();
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    // VideoUtil is never handed a controller, yet the tests look for its screens on nav_, so nav_
    // has to be the root of the key window before a test body runs.
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
  }
  void TearDown() override {
    // The no-camera test ends with its alert still showing, so dialogs are closed first, before
    // the presented screen and the window's root go away.
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    // Tests that end with the player open rely on this. Dismissing without animation leaves no
    // transition running when the root is removed.
    if (nav_->presentedViewController()) nav_->dismissViewController(false);
    driver_.settle();
    window_->setRootViewController(nullptr);
    media::ImagePickerController::resetForTesting();
    media::PhotoLibraryScript::shared().resetForTesting();
    media::MediaDevices::shared().resetForTesting();
    platform::VirtualTime::settle();
    ConvStoreTest::TearDown();
  }

  // One recording the camera hands over as `answer`; returns the picker.
  std::shared_ptr<media::ImagePickerController> record(media::PickerAnswer answer) {
    // The answer has to be queued before startVideo, since the picker takes it from this script
    // when it opens.
    media::ImagePickerController::script().push(std::move(answer));
    VideoUtil::getUtil()->startVideo();
    // Holding a shared pointer keeps the picker alive after it closes, so callers can still read
    // its settings.
    auto picker = VideoUtil::getUtil()->pickerVideo();
    // EXPECT is used because ASSERT can't be used in a function that returns a value. A failure
    // here is recorded and the helper still returns the picker.
    EXPECT_TRUE(driver_.waitForAnimations());
    platform::VirtualTime::advance(1);
    EXPECT_EQ(nav_->presentedViewController(), nullptr) << "the picker closes in every case";
    return picker;
  }
  // The screen's own back button (a custom left item).
  bool tapBack(ui::ViewController& screen) {
    // The first item with a custom view decides the result. With no such item nothing is tapped
    // and false comes back, which the callers turn into a failure with ASSERT_TRUE.
    for (const auto& item : screen.navigationItem().leftBarButtonItems()) {
      if (item->customView()) return driver_.tap(*item->customView());
    }
    return false;
  }
  static std::string remembered() { return platform::UserDefaults::standard()->stringForKey(kVideoPathKey); }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

TEST_F(VideoScreensTest, WithoutACameraTheHelperSaysSoAndRecordsNothing) {
  VideoUtil::getUtil()->startVideo();
  driver_.settle();
  EXPECT_EQ(nav_->presentedViewController(), nullptr);
  auto dialogs = ui::visibleDialogs();
  // Stops the test on a wrong count, because the next lines index dialogs[0].
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->dialogTitle(), getLocalizableString("chats_talksession_message_camera_not_support_warning"));
  EXPECT_EQ(dialogs[0]->dialogMessage(), getLocalizableString("chats_talksession_message_camera_not_support"));
  EXPECT_EQ(dialogs[0]->dialogButtonTitles(), std::vector<std::string>{getLocalizableString("confirm")});
}

TEST_F(VideoScreensTest, TheClipIsRememberedOnlyAfterTheAlbumTookIt) {
  // After the reset in SetUp there is no camera, so one has to be switched on before startVideo
  // can open a picker.
  media::MediaDevices::shared().setCameraDevices(true, false);

  auto picker = record(media::PickerAnswer::pickMovie(demoMovie()));
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->sourceType(), media::PickerSourceType::Camera);
  EXPECT_EQ(picker->cameraDevice(), media::CameraDevice::Rear);
  EXPECT_EQ(picker->mediaTypes(), std::vector<std::string>{media::kMediaTypeMovie});
  EXPECT_EQ(picker->videoQuality(), media::VideoQuality::Medium);
  EXPECT_EQ(picker->cameraCaptureMode(), media::CaptureMode::Video);
  EXPECT_TRUE(picker->allowsEditing());
  const std::string first = remembered();
  ASSERT_FALSE(first.empty());
  auto saved = media::PhotoLibraryScript::shared().saved();
  ASSERT_EQ(saved.size(), 1u);
  // The remembered path must be the very path given to the album, not merely some non-empty
  // string.
  EXPECT_EQ(saved[0].path, first);
  EXPECT_TRUE(saved[0].succeeded);

  // A failed save, a cancelled camera and a file the album refuses change nothing.
  media::PhotoLibraryScript::shared().failNextSave(media::MediaError{"ALAssetsLibraryErrorDomain", -3301, "failed"});
  // The scripted failure covers one save only: the last recording below succeeds without any
  // reset.
  record(media::PickerAnswer::pickMovie(demoMovie()));
  EXPECT_EQ(remembered(), first);
  record(media::PickerAnswer::cancel());
  EXPECT_EQ(remembered(), first);
  const std::string notAMovie = platform::AppHome::documents() + "/clip.txt";
  // A real file is written so that the refusal comes from what the file is, not from a missing
  // path.
  ASSERT_TRUE(platform::atomicWrite(notAMovie, std::string("no movie")).isOk());
  record(media::PickerAnswer::pickMovie(notAMovie));
  EXPECT_EQ(remembered(), first);
  // The list holds failed saves too: the first clip and the failed one make 2, while the cancelled
  // and the refused recordings add nothing.
  EXPECT_EQ(media::PhotoLibraryScript::shared().saved().size(), 2u) << "the refused file never reached the album";

  // Recording again keeps only the second clip.
  record(media::PickerAnswer::pickMovie(demoMovie()));
  EXPECT_FALSE(remembered().empty());
  // The same demo movie is handed over both times, so differing paths show that each recording is
  // stored under its own path.
  EXPECT_NE(remembered(), first);
  EXPECT_EQ(remembered(), media::PhotoLibraryScript::shared().saved().back().path);
}

TEST_F(VideoScreensTest, PlayingBeforeAnyRecordingShowsAnEmptyScreenThatGoesBack) {
  VideoUtil::getUtil()->playVideo();
  ASSERT_TRUE(driver_.waitForAnimations());
  // The player screen is presented inside a navigation controller of its own, so it is reached in
  // two steps: the presented controller, then its top screen.
  auto* presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_NE(presented, nullptr);
  auto* player = dynamic_cast<PlayVideoViewController*>(presented->topViewController());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->photo(), nullptr);
  EXPECT_EQ(player->player(), nullptr);
  EXPECT_TRUE(player->view()->subviews().empty());
  ASSERT_TRUE(tapBack(*player));
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_EQ(nav_->presentedViewController(), nullptr);

  // With a remembered clip it plays on a full-screen view.
  platform::UserDefaults::standard()->set(kVideoPathKey, platform::Value(demoMovie()));
  VideoUtil::getUtil()->playVideo();
  ASSERT_TRUE(driver_.waitForAnimations());
  // Both pointers are looked up again because the earlier screen was dismissed and this is a new
  // one.
  presented = dynamic_cast<ui::NavigationController*>(nav_->presentedViewController());
  ASSERT_NE(presented, nullptr);
  player = dynamic_cast<PlayVideoViewController*>(presented->topViewController());
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->photo(), nullptr);
  EXPECT_EQ(player->photo()->frame(), ui::Screen::bounds());
  ASSERT_NE(player->player(), nullptr);
  EXPECT_EQ(player->player()->url(), platform::fileUrlOfPath(demoMovie()));
  EXPECT_EQ(player->player()->rate(), 1);
}

TEST_F(VideoScreensTest, ThePlayerScreenMatchesItsGolden) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  platform::DeviceProfile small = platform::DeviceProfile::iPhone6();
  small.scale = 1;  // a small golden; the layout is in points
  // The profile must be in force before the window is created, as the window takes its size from
  // Screen::bounds(). The fixture's window was made under the previous profile, hence the
  // replacement.
  platform::ScopedDeviceProfile device(small);
  window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  window_->setRootViewController(nav_);
  window_->makeKeyAndVisible();
  platform::UserDefaults::standard()->set(kVideoPathKey, platform::Value(demoMovie()));
  VideoUtil::getUtil()->playVideo();
  ASSERT_TRUE(driver_.waitForAnimations());
  const ui::GoldenResult r =
      ui::checkGolden(window_->renderImage(), "chat/pictures/tests/goldens/video-player.png");
  EXPECT_TRUE(r.passed) << r.message;
}

TEST_F(VideoScreensTest, AVideoMessagePlaysAndFillsTheScreenAgainAfterARotation) {
  auto screen = std::make_shared<DisplayVideoViewController>();
  screen->setMessage(demoMovie());
  nav_->pushViewController(screen, false);
  driver_.settle();
  EXPECT_EQ(screen->title(), getLocalizableString("video"));
  ASSERT_TRUE(screen->hasMoviePlayer());
  // The reference belongs to the screen, so the assertion above must come first and the screen
  // must outlive its use.
  auto& player = screen->moviePlayerController();
  EXPECT_EQ(player.contentURL(), platform::fileUrlOfPath(demoMovie()));
  EXPECT_EQ(player.playbackState(), media::PlaybackState::Playing);
  EXPECT_EQ(player.repeatMode(), media::MovieRepeatMode::None);
  EXPECT_EQ(player.scalingMode(), media::MovieScalingMode::None);
  EXPECT_EQ(player.controlStyle(), media::MovieControlStyle::Embedded);
  EXPECT_EQ(player.movieSourceType(), media::MovieSourceType::File);
  EXPECT_EQ(player.view()->superview(), screen->view().get());
  EXPECT_EQ(player.view()->frame(), screen->view()->frame());
  platform::VirtualTime::advance(1.5);
  // Playback follows virtual time, so advancing 1.5 seconds gives exactly 1.5 whatever the real
  // speed of the test.
  EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.5);

  platform::DeviceProfile turned = platform::DeviceProfile::golden();
  turned.orientation = platform::InterfaceOrientation::LandscapeLeft;
  platform::ScopedDeviceProfile profile(turned);
  // The new bounds are applied by hand, and layoutIfNeeded runs the layout at once so the player's
  // frame can be compared right away.
  screen->view()->setFrame(ui::Screen::bounds());
  screen->view()->layoutIfNeeded();
  EXPECT_EQ(player.view()->frame(), screen->view()->frame());
  // Equal frames alone would also pass if nothing had turned; a width above the height proves the
  // landscape size arrived.
  EXPECT_GT(player.view()->frame().width(), player.view()->frame().height());

  ASSERT_TRUE(tapBack(*screen));
  ASSERT_TRUE(driver_.waitForAnimations());
  // This screen was pushed, not presented, so going back pops it and leaves just the fixture's
  // plain root.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(VideoScreensTest, TheShellOpensAMessageFileByItsNameInTheReceivedFolder) {
  // Registers the video screens, so that makeScreen can build one from its class name.
  installVideoScreens();
  auto screen = ui::makeScreen(DisplayVideoViewController::kClassName);
  auto* display = dynamic_cast<DisplayVideoViewController*>(screen.get());
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(display->setOpenArguments(platform::Dictionary{{"file", "clip 1.mp4"}}).isOk());
  EXPECT_EQ(display->message(), foundation::StringUtil::newRcvFilePath() + "/clip 1.mp4");
  // A "file" value has to name something inside the received folder; ".." would resolve to the
  // folder's parent and is refused.
  EXPECT_FALSE(display->setOpenArguments(platform::Dictionary{{"file", ".."}}).isOk());
  EXPECT_FALSE(display->setOpenArguments(platform::Dictionary{{"path", "/tmp/x.mp4"}}).isOk());
  // Unlike "file", a "message" value is taken as a complete path and kept unchanged, replacing the
  // one set earlier.
  ASSERT_TRUE(display->setOpenArguments(platform::Dictionary{{"message", demoMovie()}}).isOk());
  EXPECT_EQ(display->message(), demoMovie());
}

}  // namespace
}  // namespace message
