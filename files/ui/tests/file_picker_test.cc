// The file picker: pages of ten at each appearance, picking and the send
// bar, the agent web screen's one-file mode, the mobile-data question, the
// short-search alert, and leaving at "UploadFilesFinished".
#include "files/ui/file_picker_view_controller.h"

#include <limits>

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "files/ui/tests/file_screens_test_support.h"
#include "files/file_services.h"
#include "foundation/encrypted_file_store.h"
#include "store/record_deletion.h"
#include "files/file_transfer_service.h"
#include "files/ui/file_assistant_cells.h"
#include "files/ui/file_preview.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace files {
namespace {

namespace ui = platform::ui;
using RecordPtr = FileListViewController::RecordPtr;

// Stands in for the screen that opened the picker. Each call adds one list of names, so
// calls.size() tells how often files were handed over and calls[0] which ones, in the order they
// came.
class Opener : public FileListViewControllerDelegate {
 public:
  void fileListViewControllerClickOnBackBtn(FileListViewController&, const std::vector<RecordPtr>& files) override {
    std::vector<std::string> names;
    for (const auto& f : files) names.push_back(f->file_name);
    calls.push_back(names);
  }
  std::vector<std::vector<std::string>> calls;
};

class FilePickerTest : public store::testing::ConvStoreTest {
 protected:
  // The conversation must exist before file() is used, because that helper puts its messages into
  // "2002".
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", store::kConvSingle);
  }
  // Pending work on the virtual clock runs out first, while the window and the picker still exist.
  // The loading view, the session hooks and the file store are reached through static calls and
  // would outlive the fixture, so each is put back by hand before the base class takes its own
  // part down.
  void TearDown() override {
    platform::VirtualTime::settle();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    connection::conn::getConn().setSessionHooks(nullptr);
    // What installFileServices plugged in.
    store::setRecordDeletionHook(kTransferRowsOwner, nullptr);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  // A received file message; the newest is the last added.
  void file(const std::string& name, const std::string& size, const std::string& body) {
    // The counter gives each message its own id and a later time: the first file gets "o1" and
    // 1001, the 23rd "o23" and 1023. Files added later are therefore newer, which the order of the
    // list rests on.
    ++added_;
    auto r = msg("2002", 2002, "o" + std::to_string(added_), std::to_string(1000 + added_), body, store::kMsgTypeFile);
    r.set("file_name", name);
    // The size is stored as text, just as a message brings it, so a test can also store a size
    // that is negative or too large for a number.
    r.set("file_size", size);
    // A fatal assertion in a helper leaves only the helper. The test body goes on, but is reported
    // as failed.
    ASSERT_TRUE(dao().addConvRecord_temp(r));
  }
  // Puts the picker above a plain root, so that it can be popped and the root found beneath it.
  // The mode and the delegate are set before the push, since the push makes the screen load and
  // appear, and that already loads the first page.
  void show(const std::string& fromCtrl = "") {
    screen_ = std::make_shared<FileListViewController>();
    screen_->fromCtrl = fromCtrl;
    screen_->setLocaLFilesDelegate(opener_);
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen_, false);
    driver_.settle();
  }
  // The screen comes into view again (a screen above it goes).
  void appearAgain() {
    // The same picker object is covered and uncovered, so what it has loaded so far carries over.
    // Settling after the push lets the picker leave the screen fully before it comes back, which
    // makes the pop count as an appearance of its own.
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver_.settle();
    nav_->popViewController(false);
    driver_.settle();
  }
  // Rows run newest first, the reverse of the order in which files were added, so tests look a row
  // up by name. A missing name fails the test without stopping it, and the caller goes on with row
  // 0.
  std::size_t rowOf(const std::string& name) {
    const auto& items = screen_->itemArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]->file_name == name) return i;
    }
    ADD_FAILURE() << name;
    return 0;
  }

  int added_ = 0;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<FileListViewController> screen_;
  // Held by the fixture, so the recorded calls can still be read after the picker has been popped.
  std::shared_ptr<Opener> opener_ = std::make_shared<Opener>();
  ui::UIDriver driver_;
};

TEST_F(FilePickerTest, EachAppearanceLoadsTheNextPageOfTen) {
  // 23 files make two full pages and a rest of three: 10, 20, then 23 rows.
  for (int i = 0; i < 23; ++i) file("f" + std::to_string(i) + ".txt", "10", "tok" + std::to_string(i));
  show();
  // The total counts what is stored, not what is loaded, so it is 23 while the list holds only
  // ten.
  EXPECT_EQ(screen_->totalCount(), 23);
  EXPECT_EQ(screen_->itemArray().size(), 10u);
  EXPECT_EQ(screen_->itemArray()[0]->file_name, "f22.txt");  // newest first
  appearAgain();
  EXPECT_EQ(screen_->itemArray().size(), 20u);
  appearAgain();
  EXPECT_EQ(screen_->itemArray().size(), 23u);
  // With nothing left to load, one more appearance neither repeats rows nor drops them.
  appearAgain();
  EXPECT_EQ(screen_->itemArray().size(), 23u);
  EXPECT_EQ(screen_->title(), "文件助手");
}

// The send button follows the total size, not the number of picks: two files of 0 bytes leave it
// off although both count as chosen.
TEST_F(FilePickerTest, PickingTotalsTheSizesAndTwoEmptyFilesCannotBeSent) {
  file("a.txt", "0", "t1");
  file("b.txt", "0", "t2");
  file("c.pdf", "2048", "t3");
  show();
  screen_->clickOnSelectButton(rowOf("a.txt"));
  screen_->clickOnSelectButton(rowOf("b.txt"));
  EXPECT_EQ(screen_->chooseResults().size(), 2u);
  EXPECT_FALSE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->selectLabel().text(), "");

  // 0 + 0 + 2048 bytes is 2.00K, and the title counts all three picks, the empty ones included.
  screen_->clickOnSelectButton(rowOf("c.pdf"));
  EXPECT_TRUE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->sendButton().currentTitle(), "发送(3)");
  EXPECT_EQ(screen_->selectLabel().text(), "已选：2.00K");
  // The total falls back to 0, so the title loses its count too, although two files are still
  // picked.
  screen_->clickOnSelectButton(rowOf("c.pdf"));  // picked again: dropped
  EXPECT_FALSE(screen_->sendButton().isEnabled());
  EXPECT_EQ(screen_->sendButton().currentTitle(), "发送");

  // The row's select button picks the same way.
  auto* cell = screen_->tableView().cellForRow(ui::IndexPath::forRow(rowOf("c.pdf"), 0));
  ASSERT_NE(cell, nullptr);
  auto* select = cell->contentView().viewWithTag(kFileCellSelectButtonTag);
  ASSERT_NE(select, nullptr);
  ASSERT_TRUE(driver_.tap(*select));
  // The two empty files were still chosen, so the tap on the third row's button makes three.
  EXPECT_EQ(screen_->chooseResults().size(), 3u);
}

// Sizes come from the sender as text and may be anything. A negative one counts as 0, and one
// beyond 64 bits is held at the largest int64 value, so the total here is 0 plus that maximum and
// cannot wrap to a negative number.
TEST_F(FilePickerTest, ReceivedSizeTextsAreReadWithoutOverflow) {
  file("huge.bin", "99999999999999999999999", "t1");  // more than 64 bits hold
  file("odd.bin", "-5", "t2");
  show();
  screen_->clickOnSelectButton(rowOf("odd.bin"));
  EXPECT_EQ(screen_->allFileSize(), 0);
  EXPECT_FALSE(screen_->sendButton().isEnabled());
  screen_->clickOnSelectButton(rowOf("huge.bin"));
  EXPECT_EQ(screen_->allFileSize(), std::numeric_limits<std::int64_t>::max());
  EXPECT_TRUE(screen_->sendButton().isEnabled());
}

TEST_F(FilePickerTest, TheAgentScreenPicksOneFileWithoutIconActionsOrQuestions) {
  // Set before the screen is shown. In the chat's mode this network makes sending ask first, so
  // the missing dialog below is due to the agent mode alone.
  testing::useNetType(1);
  file("a.txt", "100", "t1");
  file("b.txt", "200", "t2");
  show(FileListViewController::kAgentMode);
  screen_->clickOnSelectButton(rowOf("a.txt"));
  screen_->clickOnSelectButton(rowOf("b.txt"));  // a second file is refused
  ASSERT_EQ(screen_->chooseResults().size(), 1u);
  EXPECT_EQ(screen_->chooseResults()[0]->file_name, "a.txt");

  const auto& b = screen_->itemArray()[rowOf("b.txt")];
  // Flag 0 means the file is not on the device yet, so in another mode a tap on the icon would
  // have a download to start. Without this check the next expectations could pass for the wrong
  // reason.
  ASSERT_EQ(b->download_flag, 0);
  screen_->clickOnIconButton(rowOf("b.txt"));  // would download elsewhere
  EXPECT_FALSE(FileTransferService::shared().isDownloading(b->msgId));
  EXPECT_TRUE(driver_.visibleDialogs().empty());

  screen_->clickOnSendBtn();  // on mobile data, without a question
  EXPECT_TRUE(driver_.visibleDialogs().empty());
  ASSERT_EQ(opener_->calls.size(), 1u);
  EXPECT_EQ(opener_->calls[0], std::vector<std::string>{"a.txt"});
}

// Here even 100 bytes on mobile data lead to the question, while the local files screen asks only
// above 1 MiB.
TEST_F(FilePickerTest, OnMobileDataTheChatScreenIsHandedTheFilesAfterConfirming) {
  testing::useNetType(1);
  file("a.txt", "100", "t1");
  show();
  screen_->clickOnSelectButton(0);
  screen_->clickOnSendBtn();
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  // Until the dialog is confirmed the delegate hears nothing.
  EXPECT_TRUE(opener_->calls.empty());
  ASSERT_TRUE(driver_.pressDialogButton("确定"));
  driver_.wait(1);
  ASSERT_EQ(opener_->calls.size(), 1u);

  // The chat says it queued them all: the picker goes.
  platform::NotificationCenter::defaultCenter().post(kUploadFilesFinished);
  driver_.wait(1);
  EXPECT_NE(nav_->topViewController(), screen_.get());
  // Only the plain root from show() is left on the stack.
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
}

TEST_F(FilePickerTest, AShortSearchAlertsAndKeepsTheResults) {
  file("周报.txt", "1", "t1");
  file("plan.doc", "1", "t2");
  show();
  auto& bar = screen_->searchDisplay().searchBar();
  // Typing only stores the text, with the blanks at both ends cut off; the search itself starts
  // with the button.
  screen_->textDidChange(bar, "  plan ");
  EXPECT_EQ(screen_->searchStr(), "plan");
  screen_->searchButtonClicked(bar);
  // The results are not there as soon as the button is pressed, so the clock has to move on first.
  driver_.wait(0.5);
  ASSERT_EQ(screen_->searchResults().size(), 1u);
  EXPECT_EQ(screen_->searchResults()[0]->file_name, "plan.doc");

  // With a minimum of 3, the two letters "pl" are too few. The alert appears at once and the one
  // result of the earlier search stays.
  foundation::uVarloConfig::getConfig().setSearchTextMinLen(3);
  screen_->textDidChange(bar, "pl");
  screen_->searchButtonClicked(bar);
  ASSERT_EQ(driver_.visibleDialogs().size(), 1u);
  EXPECT_EQ(driver_.visibleDialogs()[0]->dialogTag(), FileListViewController::kSearchTipAlertTag);
  EXPECT_EQ(screen_->searchResults().size(), 1u);
}

TEST_F(FilePickerTest, IconsDownloadPreviewAndExpireThroughTheTransferService) {
  installFileServices();
  // The login's server time is set to the peer's fixed time, so both sides of the transfer agree
  // on the clock.
  loginAs("1001")->serverTime = static_cast<std::int32_t>(testing::PeerFiles::kTime);
  testing::PeerFiles peer;
  peer.start();
  // Only "tokA" exists on the server. The message body is the token a file is fetched by, so
  // "tokG" and "tokO" name files the server does not have.
  peer.files.putFile("tokA", "a.txt", "hello");
  file("a.txt", "5", "tokA");
  file("gone.doc", "9", "tokG");  // two messages of one server file, which is gone
  file("gone copy.doc", "9", "tokG");
  file("other.doc", "9", "tokO");
  show();
  // Looks the row up afresh at each call, so a list that was reloaded during a transfer does not
  // leave the test with an old record.
  auto listedAs = [&](const std::string& name) { return screen_->itemArray()[rowOf(name)]; };

  screen_->clickOnIconButton(rowOf("a.txt"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return listedAs("a.txt")->download_flag == 1; }, 60));
  // Clears the recorded previews, so the count of one below can only come from the second tap.
  platform::media::PreviewController::resetForTesting();
  screen_->clickOnIconButton(rowOf("a.txt"));  // on the device: the preview
  driver_.wait(1);
  ASSERT_EQ(platform::media::PreviewController::records().size(), 1u);
  EXPECT_EQ(platform::media::PreviewController::records()[0].title, "a.txt");
  EXPECT_EQ(*platform::readWholeText(platform::media::PreviewController::records()[0].path), "hello");
  // The picker has to be on top again before the next icon is used.
  testing::closePreview(*nav_, driver_);

  screen_->clickOnIconButton(rowOf("gone.doc"));
  // The failed fetch ends in download flag 6, and send flag 5 marks the record as expired.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return listedAs("gone.doc")->download_flag == 6; }, 60));
  EXPECT_EQ(listedAs("gone.doc")->send_flag, 5);
  EXPECT_EQ(listedAs("gone copy.doc")->send_flag, 5);  // shown expired as well
  // "tokO" is missing on the server as well, but nobody asked for it. Expiry therefore spreads by
  // shared token, not to every row that could fail.
  EXPECT_EQ(listedAs("other.doc")->send_flag, 1);
  EXPECT_NE(driver_.findByClass("FileAlertView"), nullptr);
  auto* cell = screen_->tableView().cellForRow(ui::IndexPath::forRow(rowOf("gone copy.doc"), 0));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->contentView().viewWithTag(kFileCellSelectButtonTag)->isHidden());  // cannot be picked
}

}  // namespace
}  // namespace files
