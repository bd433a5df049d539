// The local files screen: which stored files it lists, the send limit, the
// mobile-data question, what the chat is handed (plain bytes, also for files
// kept encrypted), the preview's title and bytes, and leaving at
// "UploadFilesFinished".
#include "files/ui/local_files_view_controller.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "files/ui/tests/file_screens_test_support.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace files {
namespace {

namespace ui = platform::ui;
using platform::media::PreviewController;

// Stands in for the chat. Each call keeps the full list of dictionaries, so tests can count the
// handovers and read "fileName" and "fileFullPath" from each entry.
class Receiver : public LocaLFilesViewControllerDelegate {
 public:
  void locaLFilesViewControllerClickOnBackBtn(LocaLFilesViewController&,
                                              const std::vector<platform::Dictionary>& files) override {
    calls.push_back(files);
  }
  std::vector<std::vector<platform::Dictionary>> calls;
};

class LocalFilesTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();  // made first: it installs its own session facts
    loginAs("2001");
    // The removal of handed-over copies at "UploadFilesFinished" depends on this, so it comes
    // before any screen is shown.
    installFilePreviewHousekeeping();
    PreviewController::resetForTesting();
    folder_ = foundation::StringUtil::newRcvFilePath();
  }
  // Network type, encryption switch and size limit are shared by the whole process, so each goes
  // back to its neutral value. For the limit that is 0, which means no limit.
  void TearDown() override {
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    connection::conn::getConn().setSessionHooks(nullptr);
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    foundation::UserDefaults::setMaxSendFileSize(0);
  }

  // Writes the bytes straight to the folder, past the encrypting save. The given time becomes the
  // file's access and modification time, since the files are all written within moments and their
  // own times could not settle the order.
  void file(const std::string& name, std::size_t size, double created) {
    const std::string path = folder_ + "/" + name;
    ASSERT_TRUE(platform::atomicWrite(path, std::string(size, 'x')).isOk());
    // The first entry is the access time, the second the modification time. Fractions of a second
    // are dropped.
    const timespec times[2] = {{static_cast<time_t>(created), 0}, {static_cast<time_t>(created), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
  // Shows the screen on a stack above a plain root.
  std::shared_ptr<LocaLFilesViewController> show() {
    // A new screen for each call, so a test can change the folder or the limit and show it again.
    // Both must be set before the call to be seen from the start.
    screen_ = std::make_shared<LocaLFilesViewController>();
    screen_->setLocaLFilesDelegate(receiver_);
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen_, false);
    driver_.settle();
    return screen_;
  }
  std::vector<std::string> listed() const {
    std::vector<std::string> names;
    for (const auto& e : screen_->dirArray()) names.push_back(e.fileName);
    return names;
  }
  std::size_t row(const std::string& name) const {
    const auto& list = screen_->dirArray();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].fileName == name) return i;
    }
    // A missing name fails the test without stopping it; the caller then works on row 0.
    ADD_FAILURE() << name;
    return 0;
  }

  std::string folder_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<LocaLFilesViewController> screen_;
  std::shared_ptr<Receiver> receiver_ = std::make_shared<Receiver>();
  ui::UIDriver driver_;
};

// A name needs a token to be listed but no extension: "new_tok2" is in, while "plain.txt" stays
// out although it is the newest. The rest follow their times 3000, 2000, 1000.
TEST_F(LocalFilesTest, ListsStoredNamesWithTheirTokenNewestFirst) {
  file("old_tok1.pdf", 10, 1000);
  file("new_tok2", 20, 3000);
  file("plain.txt", 5, 4000);  // no token: not a received file
  file("mid_tok3.doc", 30, 2000);
  show();
  EXPECT_EQ(listed(), (std::vector<std::string>{"new_tok2", "mid_tok3.doc", "old_tok1.pdf"}));
  EXPECT_EQ(screen_->dirArray()[0].fileSize, 20);
  EXPECT_EQ(screen_->tableView().numberOfRowsInSection(0), 3u);
  EXPECT_NE(driver_.findByText("mid_tok3.doc"), nullptr);
  EXPECT_FALSE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->title(), "本地文件");
}

// The limit is given in MiB and is inclusive: with 1, a file of 1048576 bytes can be selected and
// one of 1048577 cannot. 0 and negative values mean no limit, so 2 MiB pass there.
TEST_F(LocalFilesTest, TheServersLimitRefusesLargerFiles) {
  const struct {
    std::int32_t limitMiB;
    std::size_t bytes;
    bool selectable;
  } cases[] = {
      {1, 2 * 1048576, false}, {1, 1048576, true}, {1, 1048577, false}, {0, 2 * 1048576, true}, {-1, 2 * 1048576, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.limitMiB) + " MiB, " + std::to_string(c.bytes));
    foundation::UserDefaults::setMaxSendFileSize(c.limitMiB);
    // The same name is written in each round, so the folder holds one file and row 0 is always the
    // one under test.
    file("big_tok.bin", c.bytes, 1000);
    show();
    screen_->selectAction(0);
    driver_.settle();
    EXPECT_EQ(screen_->dirArray()[0].isSelected, c.selectable);
    EXPECT_EQ(screen_->sendButton().isEnabled(), c.selectable);
    const auto dialogs = driver_.visibleDialogs();
    EXPECT_EQ(dialogs.size(), c.selectable ? 0u : 1u);
    if (!dialogs.empty()) {
      EXPECT_NE(driver_.findByText("文件超过服务器允许发送的大小"), nullptr);
      // The dialog has to go before the next round, which counts the visible dialogs from zero
      // again.
      driver_.pressDialogButton(0);
      driver_.wait(1);
    }
    window_->setRootViewController(nullptr);
  }
}

TEST_F(LocalFilesTest, SelectingTotalsAndRestoresTheUnselectedPictureInEveryState) {
  file("a_t1.txt", 1024, 2000);
  file("b_t2.txt", 0, 1000);
  show();
  // As the total is 0, the button stays off and its title shows no count, although one file is
  // selected.
  screen_->selectAction(row("b_t2.txt"));  // 0 bytes alone: nothing to send
  EXPECT_FALSE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->sendButton().currentTitle(), "发送");
  // 0 + 1024 bytes is 1.00K; the empty file still counts in the title's 2.
  screen_->selectAction(row("a_t1.txt"));
  EXPECT_TRUE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->sendButton().currentTitle(), "发送(2)");
  EXPECT_EQ(screen_->totalLabel().text(), "已选：1.00K");
  EXPECT_EQ(screen_->allFileSize(), 1024);

  // Row 0 is "a_t1.txt", the newer of the two and selected at this point.
  auto* cell = dynamic_cast<LocalFileListCell*>(screen_->tableView().cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->isSelectBtn->imageForState(ui::kControlStateNormal).name(), "photo_Selection_ok");
  // A tap beside the button, on the select area, presses it.
  ASSERT_TRUE(driver_.tap(*cell->isSelectBtnView));
  EXPECT_FALSE(screen_->dirArray()[0].isSelected);
  // A button keeps a separate picture for each state. If only the normal one were put back, the
  // selected picture could flash up again while the button is pressed.
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
    EXPECT_EQ(cell->isSelectBtn->imageForState(state).name(), "photo_Selection") << state;
  }
  // The empty file is still selected, but it adds nothing, so the button goes off and the label is
  // cleared.
  EXPECT_FALSE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->totalLabel().text(), "");
}

// The question depends on the total and not on single files: 1048576 bytes go without it, 1048577
// do not.
TEST_F(LocalFilesTest, OnMobileDataMoreThanOneMiBAsksFirst) {
  testing::useNetType(1);
  file("a_t1.bin", 1048576, 2000);
  file("b_t2.bin", 1, 1000);
  show();
  screen_->selectAction(row("a_t1.bin"));
  screen_->clickOnSendBtn();  // exactly 1 MiB: sent at once
  EXPECT_TRUE(driver_.visibleDialogs().empty());
  ASSERT_EQ(receiver_->calls.size(), 1u);
  EXPECT_EQ(nav_->topViewController(), screen_.get());  // waits for the chat

  // The first file is still selected after being sent, so the total is now 1048576 + 1 bytes.
  screen_->selectAction(row("b_t2.bin"));
  screen_->clickOnSendBtn();  // one byte more: asks
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogTag(), LocaLFilesViewController::kCellularAlertTag);
  // Still the one call from before; the second handover waits for the answer.
  EXPECT_EQ(receiver_->calls.size(), 1u);
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.wait(1);
  ASSERT_EQ(receiver_->calls.size(), 2u);
  EXPECT_EQ(receiver_->calls[1].size(), 2u);
  // After the confirmed question the screen leaves by itself. After the direct send above it
  // stayed on top, so the two ways differ and a change to one does not cover the other.
  EXPECT_NE(nav_->topViewController(), screen_.get());  // popped at once
}

TEST_F(LocalFilesTest, AnEncryptedFileIsPreviewedAndHandedOverPlain) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  const std::string stored = folder_ + "/季度报告_tok9.pdf";
  // Saved through the encrypting call instead of file(), which would leave plain bytes on the
  // disk.
  ASSERT_TRUE(EncryptFileManege::saveFileWithPath(stored, platform::Data{'p', 'l', 'a', 'i', 'n'}));
  show();
  ASSERT_EQ(listed(), std::vector<std::string>{"季度报告_tok9.pdf"});
  EXPECT_EQ(screen_->dirArray()[0].fileSize, 5);  // the plain size, not the envelope's

  // The preview: the name without the token, plain bytes from a copy that
  // goes when the preview closes.
  screen_->didSelectRow(screen_->tableView(), ui::IndexPath::forRow(0, 0));
  driver_.wait(1);
  ASSERT_FALSE(PreviewController::records().empty());
  const auto shown = PreviewController::records().back();
  EXPECT_EQ(shown.title, "季度报告.pdf");
  EXPECT_TRUE(shown.shown);
  EXPECT_NE(shown.path, stored);
  EXPECT_EQ(*platform::readWholeText(shown.path), "plain");
  // While the preview is on top the screen carries the title meant for the way back. Its own title
  // returns when the preview closes, as checked below.
  EXPECT_EQ(screen_->title(), "返回");
  testing::closePreview(*nav_, driver_);
  EXPECT_EQ(nav_->topViewController(), screen_.get());
  EXPECT_FALSE(platform::pathExists(shown.path));
  EXPECT_EQ(screen_->title(), "本地文件");

  // Sending hands over a plain copy; the chat's "UploadFilesFinished" ends
  // the screen and the copy.
  screen_->selectAction(0);
  screen_->clickOnSendBtn();
  ASSERT_EQ(receiver_->calls.size(), 1u);
  const auto& handed = receiver_->calls[0].at(0);
  // Copied out of the dictionary, since the path is needed again after the screen and the copy are
  // gone.
  const std::string path = handed.get("fileFullPath").stringValue();
  // The chat gets the stored name with its token, unlike the preview's title, which leaves the
  // token out.
  EXPECT_EQ(handed.get("fileName").stringValue(), "季度报告_tok9.pdf");
  EXPECT_EQ(*platform::readWholeText(path), "plain");
  platform::NotificationCenter::defaultCenter().post(kUploadFilesFinished);
  driver_.wait(1);
  EXPECT_NE(nav_->topViewController(), screen_.get());
  EXPECT_FALSE(platform::pathExists(path));
  // Only the copy is removed after sending; the encrypted original remains in the folder.
  EXPECT_TRUE(platform::pathExists(stored));
}

// The token is cut out only when the name has an extension: "季度报告_tok9.pdf" is shown as
// "季度报告.pdf", but "readme_tok" stays whole. With the store off, the path is the stored file
// itself.
TEST_F(LocalFilesTest, APreviewTitleWithoutADotIsTheStoredName) {
  file("readme_tok", 3, 1000);
  show();
  screen_->didSelectRow(screen_->tableView(), ui::IndexPath::forRow(0, 0));
  driver_.wait(1);
  ASSERT_FALSE(PreviewController::records().empty());
  EXPECT_EQ(PreviewController::records().back().title, "readme_tok");
  EXPECT_EQ(PreviewController::records().back().path, folder_ + "/readme_tok");
}

}  // namespace
}  // namespace files
