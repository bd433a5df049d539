// The file preview: what it is given to read with the encrypted file store
// off and on, where decrypted copies live and when they go (closing, logout,
// start-up, the chat's "UploadFilesFinished"), and robot files.
#include "files/ui/file_preview.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "broadcast/robot_answer.h"
#include "connection/conn.h"
#include "files/ui/tests/file_screens_test_support.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/files.h"
#include "platform/media/ui/movie_player.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace files {
namespace {

namespace ui = platform::ui;
using platform::media::PreviewController;

platform::Data bytesOf(std::string_view s) { return platform::Data(s.begin(), s.end()); }

// Keeps only the permission bits, dropping the file type that st_mode also carries. A path that
// cannot be read gives 0, which matches neither 0700 nor 0600, so a missing file fails the
// comparison.
mode_t modeOf(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class FilePreviewTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();  // made first: it installs its own session facts
    loginAs("2001");
    PreviewController::resetForTesting();
    // Previews are opened from this root, so it must already sit in a navigation controller in the
    // visible window.
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    driver_.settle();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    // The switch belongs to the shared configuration and would otherwise carry over into the next
    // test.
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
  }

  // The stored name puts the token between stem and extension: "报告.pdf" with body "tok1_" is
  // looked for as "报告_tok1.pdf". Whether the bytes are encrypted depends on the switch at the
  // moment of saving, so a test that wants the store on must set it before calling this.
  std::shared_ptr<store::ConvRecord> fileRecord(const std::string& content) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = 7;
    r->msg_type = store::kMsgTypeFile;
    r->file_name = "报告.pdf";
    r->msg_body = "tok1_";
    const std::string path = foundation::StringUtil::newRcvFilePath() + "/报告_tok1.pdf";
    EXPECT_TRUE(EncryptFileManege::saveFileWithPath(path, bytesOf(content)));
    return r;
  }
  // Opens a preview of the record; answers the path the preview read.
  std::string open(const std::shared_ptr<store::ConvRecord>& record) {
    // Kept in a member so the source lives on while the preview is shown; the next call replaces
    // it.
    source_ = std::make_shared<OneFilePreviewSource>(record);
    openFilePreview(*root_, source_);
    driver_.wait(1);
    const auto records = PreviewController::records();
    EXPECT_FALSE(records.empty());
    // The expectation above does not stop the helper, and back() on an empty list is undefined, so
    // an empty path is returned instead.
    return records.empty() ? "" : records.back().path;
  }
  // Worked out at each call from the current file folder, not remembered from SetUp.
  std::string copies() const { return foundation::StringUtil::getFileDir() + "/plainCopies"; }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<OneFilePreviewSource> source_;
  ui::UIDriver driver_;
};

// With nothing encrypted, the preview gets the stored path itself, and the folder for copies is
// not even created.
TEST_F(FilePreviewTest, WithTheStoreOffTheReceivedFileIsReadDirectly) {
  auto record = fileRecord("plain");
  EXPECT_EQ(open(record), foundation::StringUtil::newRcvFilePath() + "/报告_tok1.pdf");
  EXPECT_TRUE(PreviewController::records().back().shown);
  EXPECT_EQ(PreviewController::records().back().title, "报告.pdf");
  EXPECT_FALSE(platform::pathExists(copies()));
}

TEST_F(FilePreviewTest, WithTheStoreOnAPlainCopyInTheUsersFolderGoesWhenThePreviewCloses) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  auto record = fileRecord("secret bytes");
  const std::string stored = foundation::StringUtil::newRcvFilePath() + "/报告_tok1.pdf";
  // Checks first that the file on disk really is in an envelope. Otherwise the plain text read
  // below would prove nothing about decryption.
  ASSERT_TRUE(EncryptFileManege::hasEnvelopeHeader(*platform::readWholeFile(stored)));

  const std::string read = open(record);
  EXPECT_EQ(read, copies() + "/报告_tok1.pdf");
  EXPECT_TRUE(PreviewController::records().back().shown);
  EXPECT_EQ(*platform::readWholeText(read), "secret bytes");
  // The folder and the copy are open to their owner alone, since the copy holds the decrypted
  // text.
  EXPECT_EQ(modeOf(copies()), 0700u);
  EXPECT_EQ(modeOf(read), 0600u);
  // The copy must lie in the user's folder and not in the temporary one, where the clean-up at
  // logout and launch would not look for it.
  EXPECT_EQ(read.find(platform::AppHome::tmp()), std::string::npos);

  testing::closePreview(*nav_, driver_);
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_FALSE(platform::pathExists(read));
  // Closing removes only the copy; the encrypted original stays and can be opened again.
  EXPECT_TRUE(platform::pathExists(stored));
}

// Runs the same steps with the setting off and on, so the wait alone is shown not to remove the
// button.
TEST_F(FilePreviewTest, WithGuidePagesSupportedThePreviewsShareButtonGoes) {
  for (const bool guidePages : {false, true}) {
    SCOPED_TRACE(guidePages);
    foundation::uVarloConfig::getConfig().setSupportGuidePages(guidePages);
    open(fileRecord("x"));
    auto* preview = nav_->topViewController();
    ASSERT_NE(dynamic_cast<CustomQLPreviewController*>(preview), nullptr);
    // Twice the interval, so the hiding has had its chance before the button is looked at.
    driver_.wait(CustomQLPreviewController::kHideInterval * 2);
    EXPECT_EQ(preview->navigationItem().rightBarButtonItem() == nullptr, guidePages);
    // Closes this round's preview, so that the top of the stack is the new one in the next round.
    // The preview pointer must not be used after this.
    testing::closePreview(*nav_, driver_);
  }
  foundation::uVarloConfig::getConfig().setSupportGuidePages(false);
}

// Main tabs that record the watermark calls.
class WaterMarkTabs : public foundation::UIAdapterUtil::MainTabsAccess {
 public:
  void showTabar() override {}
  void hideTabar() override {}
  void showChatPage() override {}
  // These tabs have no conversation list to offer; only the two watermark calls matter here.
  ui::ViewController* conversationListRoot() const override { return nullptr; }
  // Both calls append to one string, so a single comparison checks their number and their order,
  // as in "hide show ".
  void hideWaterMark() override { calls += "hide "; }
  void showWaterMark() override { calls += "show "; }
  std::string calls;
};

TEST_F(FilePreviewTest, TheMainWatermarkHidesWhileThePreviewShows) {
  auto tabs = std::make_shared<WaterMarkTabs>();
  foundation::UIAdapterUtil::setMainTabsAccess(tabs);
  open(fileRecord("x"));
  EXPECT_EQ(tabs->calls, "hide ");
  testing::closePreview(*nav_, driver_);
  EXPECT_EQ(tabs->calls, "hide show ");
  // Takes the tabs out again, as the access is shared by the whole process and TearDown does not
  // reset it.
  foundation::UIAdapterUtil::setMainTabsAccess({});
}

// Two previews of one record share one copy on disk, and the file goes only when the last of them
// lets go.
TEST_F(FilePreviewTest, ACopyStillShownElsewhereIsKeptUntilItsLastPreviewCloses) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  auto record = fileRecord("x");
  const std::string first = open(record);
  auto second = std::make_shared<CustomQLPreviewController>();
  auto source = std::make_shared<OneFilePreviewSource>(record);
  second->setDataSource(source);
  // This preview is never pushed, so loading its view and asking its source have to be triggered
  // by hand.
  second->view();  // loads, then asks its source
  second->reloadData();
  ASSERT_EQ(second->heldCopies(), std::vector<std::string>{first});
  testing::closePreview(*nav_, driver_);
  EXPECT_TRUE(platform::pathExists(first));
  // Destroying the controller is enough to release the copy. Its source is still alive here, so
  // the hold belongs to the preview and not to the source.
  second.reset();
  EXPECT_FALSE(platform::pathExists(first));
}

TEST_F(FilePreviewTest, CopiesAreEmptiedAtStartUpForEveryUserAndAtTheUsersLogout) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  // User 2002 is not the one logged in, so this copy stands for one left by somebody else's
  // earlier run.
  const std::string other = foundation::StringUtil::getHomeDir() + "/2002/plainCopies/left.pdf";
  foundation::testing::writeText(other, "left behind");
  auto record = fileRecord("x");
  const std::string shown = open(record);
  ASSERT_TRUE(platform::pathExists(shown));

  // Emptying happens within the call itself and covers all users. It takes even the copy of the
  // preview that is still open, which is why it belongs at launch, before anything is shown.
  installFilePreviewHousekeeping();  // the launch
  EXPECT_FALSE(platform::pathExists(other));
  EXPECT_FALSE(platform::pathExists(shown));

  // The copy is made anew on the next opening, at the same place, so the logout below has
  // something to remove.
  const std::string again = open(record);
  ASSERT_TRUE(platform::pathExists(again));
  connection::conn::getConn().logout(1);  // the user logs out
  EXPECT_FALSE(platform::pathExists(copies()));
}

TEST_F(FilePreviewTest, HandedOverCopiesGoAtUploadFilesFinished) {
  // Installed before the notification is posted, so that the clean-up is in place when it arrives.
  installFilePreviewHousekeeping();
  const std::string stored = foundation::StringUtil::newRcvFilePath() + "/a_tok.txt";
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(stored, bytesOf("abc")));
  EXPECT_EQ(PlainCopies::handOver(stored, "a_tok.txt"), stored);  // kept plain: nothing to copy
  EXPECT_EQ(PlainCopies::plainSize(stored), 3);

  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  // Saves to the same path again, this time with the store on. The file on disk grows beyond the 4
  // plain bytes because of the envelope, yet plainSize still answers 4.
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(stored, bytesOf("abcd")));
  EXPECT_GT(platform::itemAttributes(stored)->size, 4u);
  EXPECT_EQ(PlainCopies::plainSize(stored), 4);
  // An encrypted file cannot be handed on as it is, so the result is now a path in the copies
  // folder instead of the stored path.
  const std::string copy = PlainCopies::handOver(stored, "a_tok.txt");
  EXPECT_EQ(copy, copies() + "/a_tok.txt");
  EXPECT_EQ(*platform::readWholeText(copy), "abcd");
  platform::NotificationCenter::defaultCenter().post(kUploadFilesFinished);
  EXPECT_FALSE(platform::pathExists(copy));
}

// Robot files are stored plain even with the store on, so they need no copy. Folder and title
// follow the robot answer's own file name; the record's "ignored.mp3" plays no part.
TEST_F(FilePreviewTest, RobotFilesAreReadFromTheRobotFolderAsTheyAre) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  auto answer = std::make_shared<broadcast::RobotResponseModel>();
  answer->msgType_ = broadcast::kRobotMusic;
  answer->msgFileName = "歌.mp3";
  auto record = std::make_shared<store::ConvRecord>();
  record->robotModel = answer;
  record->file_name = "ignored.mp3";
  foundation::testing::writeText(foundation::StringUtil::getRobotFilePath() + "/歌.mp3", "ID3");

  EXPECT_EQ(open(record), foundation::StringUtil::getRobotFilePath() + "/歌.mp3");
  EXPECT_EQ(PreviewController::records().back().title, "歌.mp3");
  EXPECT_TRUE(PreviewController::records().back().shown);
  EXPECT_FALSE(platform::pathExists(copies()));
}

TEST_F(FilePreviewTest, ARobotFileNameThatIsNoPlainNameNamesNoFile) {
  // The robot's downloads refuse such names, so no cut-down form may name
  // another answer's file.
  foundation::testing::writeText(foundation::StringUtil::getRobotFilePath() + "/歌.mp3", "ID3");
  // The first two end in the name of the file written above, so cutting them down to the last part
  // would find it. The other two name folders. All four must give an empty url, while the title
  // still shows the name unchanged.
  for (const char* name : {"../歌.mp3", "a/歌.mp3", "..", "."}) {
    auto answer = std::make_shared<broadcast::RobotResponseModel>();
    answer->msgType_ = broadcast::kRobotMusic;
    answer->msgFileName = name;
    auto record = std::make_shared<store::ConvRecord>();
    record->robotModel = answer;
    FileRecord file(record);
    EXPECT_EQ(file.previewItem(*std::make_shared<CustomQLPreviewController>()).url, "") << name;
    EXPECT_EQ(file.previewItemTitle(), name);
  }
}

// The slashes stay and all else is escaped where needed: a blank becomes %20, and 报 becomes its
// three UTF-8 bytes E6 8A A5. Left bare, "#" and "?" would start a fragment or a query and cut the
// path short. Decoding must give back the very same path.
TEST_F(FilePreviewTest, FileUrlsEscapeEachSegment) {
  EXPECT_EQ(fileUrlOfPath("/a b/报#?.txt"), "file:///a%20b/%E6%8A%A5%23%3F.txt");
  EXPECT_EQ(platform::media::filePathOfURL(fileUrlOfPath("/a b/报#?.txt")), "/a b/报#?.txt");
}

}  // namespace
}  // namespace files
