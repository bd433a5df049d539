/*
 * Checks the movie player, the document preview and the open-in menu through the records they
 * keep. The movie player runs on the manual clock and logs its calls. The preview and menu classes
 * hold their records in statics, so those tests reset them at the start and at the end. Files are
 * made in a temporary home, which lets readable and unreadable cases sit side by side.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/media/ui/document_preview.h"
#include "platform/media/ui/movie_player.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/media/tests/demo_media.h"

namespace platform::media {
namespace {

std::string demoMovieURL() { return "file://" + demoMedia("CameraRoll/MOV_0005.mp4"); }

TEST(MoviePlayerTest, RecordsUrlPlayAndStopAndKeepsTimeOnTheClock) {
  ScopedManualClock clock;
  MoviePlayerController player;
  player.setRepeatMode(MovieRepeatMode::None);
  player.setScalingMode(MovieScalingMode::None);
  player.setControlStyle(MovieControlStyle::Embedded);
  player.setMovieSourceType(MovieSourceType::File);
  player.setContentURL(demoMovieURL());
  player.prepareToPlay();
  player.play();
  EXPECT_EQ(player.playbackState(), PlaybackState::Playing);
  EXPECT_DOUBLE_EQ(player.duration(), 3.0);
  VirtualTime::advance(1.25);
  EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.25);
  player.pause();
  VirtualTime::advance(10);
  // Time stands still while paused, so the 10 seconds are not added.
  EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 1.25);
  player.play();
  VirtualTime::advance(10);
  // Playback resumes at 1.25, and 10 more seconds would give 11.25, but the position stops at the
  // duration of 3.
  EXPECT_DOUBLE_EQ(player.currentPlaybackTime(), 3.0);
  player.stop();
  EXPECT_EQ(player.playbackState(), PlaybackState::Stopped);
  // Setters and transport calls are logged in call order, with enum values as numbers. Reading the
  // state, duration or position leaves no entry, and play logs the address again on the second
  // start.
  EXPECT_EQ(player.log.summary(),
            (std::vector<std::string>{"setRepeatMode(0)", "setScalingMode(0)", "setControlStyle(1)",
                                      "setMovieSourceType(1)", "setContentURL(" + demoMovieURL() + ")",
                                      "prepareToPlay", "play(" + demoMovieURL() + ")", "pause",
                                      "play(" + demoMovieURL() + ")", "stop"}));

  auto avPlayer = std::make_shared<Player>(demoMovieURL());
  PlayerLayer layer(avPlayer);
  avPlayer->play();
  EXPECT_EQ(layer.player()->rate(), 1);
  // This player logs its address once, on construction, so its play entry carries none, unlike the
  // one above.
  EXPECT_EQ(avPlayer->log.summary(), (std::vector<std::string>{"init(" + demoMovieURL() + ")", "play"}));
  EXPECT_EQ(Player("file:///nowhere.mp4").duration(), 0);
  // Percent escapes are decoded, so %20 becomes a space. An address that is not a file URL gives
  // an empty path.
  EXPECT_EQ(filePathOfURL("file:///a%20b/c.mp4"), "/a b/c.mp4");
  EXPECT_EQ(filePathOfURL("http://host/c.mp4"), "");
}

// Serves one fixed item whatever index is asked for, so a case needs no list of its own.
class OneFile : public PreviewControllerDataSource {
 public:
  explicit OneFile(PreviewItem item) : item_(std::move(item)) {}
  int numberOfPreviewItems(PreviewController&) override { return 1; }
  PreviewItem previewItemAtIndex(PreviewController&, int) override { return item_; }

 private:
  PreviewItem item_;
};

TEST(DocumentPreviewTest, RecordsTitleAndFileAndRefusesUnreadableFiles) {
  ScopedManualClock clock;
  ScopedTestHome home;
  ui::ScopedTextMeasurer measurer{std::make_shared<ui::FakeTextMeasurer>()};
  PreviewController::resetForTesting();
  // The name has non-ASCII characters and a space, so its URL must be percent-encoded. The
  // recorded path is later compared with this plain form, which checks the decoding.
  const std::string file = home.base() + "/报告 1.txt";
  ASSERT_TRUE(atomicWrite(file, std::string("hello")).isOk());
  // A folder with a document's extension shows that the name alone does not make an item
  // previewable.
  ASSERT_TRUE(createFolder(home.base() + "/folder.pdf").isOk());

  auto window = std::make_shared<ui::Window>();
  auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  window->setRootViewController(nav);
  window->makeKeyAndVisible();
  ui::UIDriver driver;
  struct Case {
    PreviewItem item;
    bool shown;
  };
  const Case cases[] = {
      {{"报告 1.txt", "file://" + home.base() + "/%E6%8A%A5%E5%91%8A%201.txt"}, true},
      {{"gone.doc", "file://" + home.base() + "/gone.doc"}, false},
      {{"folder.pdf", "file://" + home.base() + "/folder.pdf"}, false},
      {{"web.doc", "https://example.com/web.doc"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.title);
    // The static check and the screen must agree. The check itself adds no record, which is why
    // four cases leave exactly four records.
    EXPECT_EQ(PreviewController::canPreviewItem(c.item), c.shown);
    auto source = std::make_shared<OneFile>(c.item);
    auto preview = std::make_shared<PreviewController>();
    preview->setDataSource(source);
    nav->pushViewController(preview, true);
    ASSERT_TRUE(driver.waitForAnimations());
    // The title is taken from the item even when the preview is refused.
    EXPECT_EQ(preview->title(), c.item.title);
    EXPECT_EQ(preview->current().shown, c.shown);
    EXPECT_EQ(driver.findByText("No preview") != nullptr, !c.shown);
    // The screen is popped and settled before the next case, so a "No preview" text left from this
    // one cannot be found by the next search.
    nav->popViewController(false);
    driver.settle();
  }
  const auto records = PreviewController::records();
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].path, file);
  EXPECT_EQ(records[0].title, "报告 1.txt");
  EXPECT_FALSE(records[1].shown);
  PreviewController::resetForTesting();
}

TEST(DocumentPreviewTest, TheOpenInMenuRecordsItsOfferAndLaunchesNothing) {
  ScopedManualClock clock;
  ScopedTestHome home;
  DocumentInteractionController::resetForTesting();
  const std::string file = home.base() + "/纪要.pdf";
  ASSERT_TRUE(atomicWrite(file, std::string("%PDF")).isOk());
  ui::View anchor(ui::Rect(0, 0, 320, 480));
  // The same request is made for a file that exists and one that does not. The return value tells
  // whether the menu was offered, and both attempts are recorded.
  for (const std::string& path : {file, home.base() + "/gone.pdf"}) {
    auto menu = DocumentInteractionController::interactionControllerWithURL(fileUrlOfPath(path));
    menu->setUTI("public.text");
    EXPECT_EQ(menu->presentOpenInMenuFromRect(ui::Rect(86, 20, 100, 100), anchor, true), path == file);
  }
  const auto offers = DocumentInteractionController::openInRecords();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0].path, file);
  // The type set by the caller is what gets recorded, even though the file name ends in .pdf.
  EXPECT_EQ(offers[0].uti, "public.text");
  EXPECT_EQ(offers[0].anchor, ui::Rect(86, 20, 100, 100));
  EXPECT_FALSE(offers[1].offered);
  DocumentInteractionController::resetForTesting();
}

}  // namespace
}  // namespace platform::media
