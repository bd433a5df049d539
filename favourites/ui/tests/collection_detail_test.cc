// The favourite detail and the file viewer at a width of 320: picture sizes,
// the voice countdown on the manual clock with its private decrypted copy,
// where each kind of file opens, a delete without a list, and the viewer's
// fallback text, hidden page and refusal of anything but its own file.
#include "favourites/ui/collection_detail_controller.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "favourites/tests/collection_test_support.h"
#include "favourites/ui/collection_cells.h"
#include "favourites/ui/look_file_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "files/ui/file_preview.h"
#include "foundation/display_formats.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/audio_play_for_ios6.h"
#include "chat/pictures/display_video_view_controller.h"
#include "platform/device_profile.h"
#include "platform/media/audio_queue.h"
#include "platform/media/audio_session.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/notification_center.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace favourites {
namespace {

using platform::VirtualTime;

// Puts the screens in a real window and navigation stack, so that pushes, pops and the work they
// queue run as in the application, but on virtual time that the tests advance themselves.
class CollectionDetailTest : public testing::CollectionStoreTest {
 protected:
  void SetUp() override {
    CollectionStoreTest::SetUp();
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    VirtualTime::settle();
  }
  void TearDown() override {
    // The screens go first and the queue is drained while the settings they ran under still hold.
    // The flag, the web view backend and the audio state are process-wide and would otherwise leak
    // into the next test.
    window_->setRootViewController(nullptr);
    VirtualTime::settle();
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    ui::WebView::setDefaultBackend(ui::WebView::Backend::Headless);
    platform::media::AudioOutputQueue::resetForTesting();
    platform::media::AudioSession::shared().resetForTesting();
    CollectionStoreTest::TearDown();
  }
  static CollectionModelPtr item(std::int32_t realType) {
    auto m = std::make_shared<MyCollectionModel>();
    m->realType = realType;
    m->type = realType;
    m->originID = "77";
    m->emp_id = 1002;
    m->userName = "李四";
    return m;
  }
  // The caller gets a strong reference, so the detail outlives a pop until that reference is
  // dropped too.
  std::shared_ptr<CollectionDetailController> open(const CollectionModelPtr& m) {
    auto detail = std::make_shared<CollectionDetailController>();
    detail->setCollectionModel(m);
    nav_->pushViewController(detail, false);
    VirtualTime::settle();
    return detail;
  }
  static std::string rcv(const std::string& name) { return CollectionUtil::pathOf(name); }
  // The speech fixture's frames three times over (about 7.6 s).
  static std::string longAmr() {
    const auto amr = platform::readWholeText(std::string(UVARLO_TEST_SOURCE_ROOT) + "/platform/media/tests/fixtures/voice.amr");
    EXPECT_TRUE(amr.ok());
    // An AMR file opens with a 6-byte magic and then holds nothing but frames. The magic may stand
    // once only, so just the part after it is repeated.
    const std::string frames = amr->substr(6);
    return amr->substr(0, 6) + frames + frames + frames;
  }
  // Needs a screen that has a duration label, since the pointer is used unchecked.
  std::string duration(const CollectionDetailController& d) { return d.durationLabel()->text(); }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::iPhone5()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(CollectionDetailTest, PicturesKeepTheirSizeUpToHalfTheWidthElseFillIt) {
  struct Case {
    ui::Size picture, shown;
  };
  // At 320 the limit is 160. A width of 100 is kept; 300 × 600 becomes 280 wide and 600 · 280 /
  // 300 = 560 high; 161 is just over, and 100 · 280 / 161 = 173.9 is cut to 173. One zero side
  // makes both zero.
  for (const Case& c : {Case{{100, 50}, {100, 50}}, Case{{300, 600}, {280, 560}}, Case{{161, 100}, {280, 173}},
                        Case{{0, 0}, {0, 0}}, Case{{100, 0}, {0, 0}}}) {
    EXPECT_EQ(CollectionDetailController::pictureDisplaySize(c.picture, 320), c.shown)
        << c.picture.width << "x" << c.picture.height;
  }
  // On the screen: placed at (20, 91), the footer's room below it.
  auto m = item(kRealPicture);
  m->picturePath = rcv("p.png");
  ASSERT_TRUE(ui::Image::blank(300, 600).writePng(m->picturePath).isOk());
  auto detail = open(m);
  const ui::ImageView* shown = nullptr;
  // The screen offers no accessor for the picture, so it is recognised among the image views by
  // its top edge at 91.
  for (const auto& v : detail->scrollView().subviews()) {
    if (auto* iv = dynamic_cast<const ui::ImageView*>(v.get()); iv && iv->frame().origin.y == 91) shown = iv;
  }
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->frame(), ui::Rect(20, 91, 280, 560));
  // Of the 126 added to the picture's height, 91 lie above it and 35 are left below.
  EXPECT_EQ(detail->scrollView().contentSize().height, 560 + 126);
}

TEST_F(CollectionDetailTest, VoiceCountsDownASecondApartFromAPrivateCopyGoneWithTheScreen) {
  // With this flag on, the voice is played from a plain copy in the private folder, whose life the
  // rest of the test follows.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  auto m = item(kRealVoice);
  // For a voice this field holds the seconds shown. The sound itself lasts about 7.6 s, so the
  // countdown reaches its end while the sound still plays.
  m->fileSize = "5";
  m->body = rcv("vk1.amr");
  const std::string amr = longAmr();
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(m->body, platform::Data(amr.begin(), amr.end())));
  auto detail = open(m);
  EXPECT_EQ(duration(*detail), "5''");

  detail->playOrPause();
  EXPECT_TRUE(detail->isPlaying());
  // The tap itself takes off the first second, so the label reads 4 before any time has passed.
  EXPECT_EQ(duration(*detail), "4''");
  // The repeated last value checks that the countdown stops at zero and does not go negative while
  // the sound goes on.
  for (const char* next : {"3''", "2''", "1''", "0''", "0''"}) {
    VirtualTime::advance(1);
    EXPECT_EQ(duration(*detail), next);
  }
  // The plain copy lies in the user's private folder.
  const std::string copy = detail->voiceFile();
  EXPECT_EQ(copy, files::PlainCopies::folder() + "/vk1.amr");
  struct stat st{};
  ASSERT_EQ(::stat(files::PlainCopies::folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The sound ends: the duration shows again.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !detail->isPlaying(); }, 10));
  EXPECT_EQ(duration(*detail), "5''");

  // Again from the same copy; a second tap stops sound and countdown.
  detail->playOrPause();
  EXPECT_EQ(detail->voiceFile(), copy);
  VirtualTime::advance(1);
  EXPECT_EQ(duration(*detail), "3''");
  detail->playOrPause();
  VirtualTime::settle();
  EXPECT_FALSE(detail->isPlaying());
  // Time passes after the stop to show that the timer is gone too: one still running would have
  // changed the label.
  VirtualTime::advance(2);
  EXPECT_EQ(duration(*detail), "5''");

  nav_->popViewController(false);
  // The pop drops the stack's reference and this drops the test's; the files are removed when the
  // screen itself is destroyed.
  detail.reset();
  VirtualTime::settle();
  EXPECT_FALSE(platform::pathExists(copy));
  EXPECT_FALSE(platform::pathExists(files::PlainCopies::folder() + "/amrAudio.wav"));
}

// The voice is decoded off the main thread; one longer than its stated
// seconds allow ends as a failed playback, and a tap while decoding stops it.
TEST_F(CollectionDetailTest, AVoiceIsDecodedOffTheMainThreadAndAHostileOneEndsAsAFailedPlayback) {
  auto m = item(kRealVoice);
  m->fileSize = "2";
  m->body = rcv("vk2.amr");
  // AMR runs at 50 frames a second, so 50 · 10 makes ten seconds of sound against the two stated.
  ASSERT_TRUE(platform::atomicWrite(m->body, platform::media::noDataAmr(50 * 10)).isOk());
  auto detail = open(m);
  // Asks the audio player itself, because isPlaying() is already true while the voice is still
  // being decoded. Either player may be missing before a sound has started.
  auto sounding = [&] {
    return detail->player() && detail->player()->player() && detail->player()->player()->isRunning() != 0;
  };
  detail->playOrPause();
  // Back from the tap before any decoding.
  EXPECT_TRUE(detail->isDecoding());
  EXPECT_TRUE(detail->isPlaying());
  // Lets the decoding end and its result reach the main thread; the failure must put the label
  // back and leave no WAV behind.
  VirtualTime::settle();
  EXPECT_FALSE(detail->isDecoding());
  EXPECT_FALSE(detail->isPlaying());
  EXPECT_FALSE(sounding());
  EXPECT_EQ(duration(*detail), "2''");
  EXPECT_FALSE(platform::pathExists(files::PlainCopies::folder() + "/amrAudio.wav"));

  // A sound voice: a second tap while it decodes stops it for good.
  ASSERT_TRUE(platform::atomicWrite(m->body, platform::media::modeFourAmr(100)).isOk());
  detail->playOrPause();
  // No time passes between the two taps, so the second one meets a decode still under way.
  detail->playOrPause();
  EXPECT_FALSE(detail->isPlaying());
  // Gives the abandoned decode time to deliver its result, which must not start the sound after
  // all.
  VirtualTime::advance(0.5);
  EXPECT_FALSE(detail->isPlaying());
  EXPECT_FALSE(sounding());
  // A stopped decode must not block later ones: the next tap starts afresh and is heard.
  detail->playOrPause();
  VirtualTime::advance(0.5);
  EXPECT_TRUE(detail->isPlaying());
  EXPECT_TRUE(sounding());
}

TEST_F(CollectionDetailTest, ASpreadsheetOpensTheViewerAMovTheVideoScreenOthersThePreview) {
  struct Case {
    std::string name;
    bool present;
    const char* screen;  // nullptr: nothing opens
  };
  // The spreadsheet is absent and still opens its viewer, which has a fallback text of its own. A
  // video that is absent opens nothing.
  for (const Case& c : {Case{"表.xlsx", false, LookFileViewController::kClassName},
                        Case{"notes.pdf", true, "CustomQLPreviewController"},
                        Case{"clip.mov", true, message::DisplayVideoViewController::kClassName},
                        Case{"gone.mov", false, nullptr}}) {
    auto m = item(kRealFile);
    m->body = "fk" + std::to_string(c.name.size());
    m->fileName = c.name;
    m->fileSize = "2048";
    if (c.present) {
      ASSERT_TRUE(platform::atomicWrite(CollectionUtil::getTheFilePath(m->body, c.name), "data").isOk());
    }
    auto detail = open(m);
    detail->pushQLPreviewCtl();
    VirtualTime::advance(1);
    auto* top = nav_->topViewController();
    if (c.screen) {
      ASSERT_TRUE(top) << c.name;
      EXPECT_STREQ(top->className(), c.screen) << c.name;
    } else {
      EXPECT_EQ(top, detail.get()) << c.name;
    }
    // Back to the bare root, so the next case does not find this one's screens on the stack.
    nav_->popToRootViewController(false);
    VirtualTime::settle();
  }
}

TEST_F(CollectionDetailTest, DeletingWithoutAListOnlyCloses) {
  // No delegate is set, so there is no list to carry out the delete; what remains is the pop back
  // to the root screen.
  auto detail = open(item(kRealText));
  detail->deleteThisCollect();
  VirtualTime::advance(1);
  EXPECT_EQ(nav_->topViewController(), root_.get());
}

TEST_F(CollectionDetailTest, TheViewerShowsTitleAndSizeForAFileItCannotShow) {
  auto record = std::make_shared<store::ConvRecord>();
  record->file_name = "月报.xlsx";
  // No file is ever written under this key. Whether the path comes back empty or the load fails,
  // the web view is removed and the label takes its place.
  record->msg_body = "missing1";
  record->file_size = "2048";
  auto viewer = std::make_shared<LookFileViewController>();
  viewer->setFileRecord(std::make_shared<files::FileRecord>(record));
  nav_->pushViewController(viewer, false);
  VirtualTime::settle();
  EXPECT_EQ(viewer->title(), "月报.xlsx");
  ASSERT_TRUE(viewer->fallbackLabel());
  // 2048 bytes are 2048 / 1024 = 2, shown with two decimals.
  EXPECT_EQ(viewer->fallbackLabel()->text(), "月报.xlsx\nsize: 2.00K");
  EXPECT_EQ(viewer->webView(), nullptr);
}

// Sizes past 2 GiB read whole in the list's row, the detail and the viewer.
TEST_F(CollectionDetailTest, AThreeGiBFileReadsItsWholeSizeInTheRowTheDetailAndTheViewer) {
  // Three times 2^30, above the signed 32-bit limit of 2147483647. Cut to 32 bits it would turn
  // into -1073741824, which is why a minus sign is ruled out first.
  const std::string bytes = "3221225472";
  const std::string shown = foundation::StringUtil::getDisplayFileSize(3221225472LL);
  ASSERT_EQ(shown.find('-'), std::string::npos);
  auto m = item(kRealFile);
  m->fileName = "big.iso";
  m->fileSize = bytes;

  ui::TableView table(ui::Rect(0, 0, 320, 568), ui::TableViewStyle::Plain);
  auto cell = std::dynamic_pointer_cast<CollectFileCell>(collectionCellFor(table, m));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->fileSize().text(), shown);

  auto detail = open(m);
  bool detailShows = false;
  // The size label has no accessor, so any label in the scroll view with the expected text will
  // do.
  for (const auto& v : detail->scrollView().subviews()) {
    if (auto* label = dynamic_cast<ui::Label*>(v.get())) detailShows = detailShows || label->text() == shown;
  }
  EXPECT_TRUE(detailShows);

  // The record has a name and size but no stored file, so the viewer ends at its fallback label,
  // where the size can be read.
  auto record = std::make_shared<store::ConvRecord>();
  record->file_name = "big.iso";
  record->file_size = bytes;
  auto viewer = std::make_shared<LookFileViewController>();
  viewer->setFileRecord(std::make_shared<files::FileRecord>(record));
  nav_->pushViewController(viewer, false);
  VirtualTime::settle();
  ASSERT_TRUE(viewer->fallbackLabel());
  EXPECT_EQ(viewer->fallbackLabel()->text(), "big.iso\nsize: " + shown);
}

TEST_F(CollectionDetailTest, TheViewersPageStaysHiddenUntilLoadedAndLoadsNothingElse) {
  // This backend keeps a list of its loads and lets the test navigate the page. It must be chosen
  // before the viewer makes its web view.
  ui::WebView::setDefaultBackend(ui::WebView::Backend::Scripted);
  auto record = std::make_shared<store::ConvRecord>();
  record->file_name = "sheet.xls";
  record->msg_body = "k9";
  record->file_size = "10";
  // Stored where the viewer will look, under the same key and name as in the record; otherwise the
  // fallback would remove the web view that the test examines.
  ASSERT_TRUE(platform::atomicWrite(CollectionUtil::getTheFilePath("k9", "sheet.xls"), "<table></table>").isOk());
  auto viewer = std::make_shared<LookFileViewController>();
  viewer->setFileRecord(std::make_shared<files::FileRecord>(record));
  nav_->pushViewController(viewer, false);
  ui::WebView* web = viewer->webView();
  ASSERT_TRUE(web);
  EXPECT_TRUE(web->isHidden());  // the load finishes on a later loop turn
  EXPECT_FALSE(web->scriptsEnabled());
  EXPECT_EQ(web->tag(), LookFileViewController::kWebViewTag);
  VirtualTime::settle();
  EXPECT_FALSE(web->isHidden());
  EXPECT_EQ(web->loads().back().url, viewer->fileUrl());
  // A link to another file or a page goes nowhere.
  const std::size_t loads = web->loads().size();
  web->navigate("file:///etc/passwd", ui::WebNavigationType::LinkClicked);
  web->navigate("http://example.com/", ui::WebNavigationType::LinkClicked);
  EXPECT_EQ(web->loads().size(), loads);
  viewer->shareAction();
  ASSERT_TRUE(viewer->interactionController());
  EXPECT_TRUE(viewer->interactionController()->isShowing());
  // The menu is offered the same location that the page was loaded from.
  EXPECT_EQ(viewer->interactionController()->url(), viewer->fileUrl());
}

}  // namespace
}  // namespace favourites
