// The minutes screen against the peer's files: the rows' states with their
// icons and texts, a download to its end, a pause kept by a reopened screen
// and resumed, a reopened screen joining a running file, the sheet opening
// the preview or the open-in menu, deleting, and an empty list.
#include <memory>
#include <string>

#include "platform/files.h"
#include "platform/media/ui/document_preview.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/file_down_tool.h"
#include "subapps/business/meetings/minutes_screen.h"
#include "subapps/business/meetings/tests/meetings_peer.h"
#include "testpeer/peer_meeting_files.h"

namespace meetings {
namespace {

namespace ui = platform::ui;
using platform::Value;
using FilesMode = testpeer::PeerMeetingFiles::Mode;

// The extension is matched by case, so "a.PDF" gets the same fallback icon as a name with no
// extension. In the last URL, neither the spaces in the name nor the text after the extension
// hides "pdf".
TEST(MinutesTextsTest, IconsSizesAndPercentages) {
  struct Case {
    const char* url;
    const char* icon;
  } cases[] = {{"http://h/a.pdf", "pdf_icon"},        {"http://h/a.docx", "word_icon"}, {"http://h/a.wps", "word_icon"},
               {"http://h/a.xls", "excel_icon"},      {"http://h/a.ppt", "ppt_icon"},   {"http://h/a.jpeg", "image_icon"},
               {"http://h/a.rar", "press_icon"},      {"http://h/a.PDF", "txt_icon"},   {"http://h/a", "txt_icon"},
               {"http://h/纪 要 a.pdf x", "pdf_icon"}};
  for (const auto& c : cases) EXPECT_EQ(minutesIconName(c.url), c.icon) << c.url;
  // Sizes count 1024 bytes to the KB, so 2048 gives 2.0, and 1024 of 2048 bytes gives 50%.
  EXPECT_EQ(minutesSizeText(2048), "2.0KB");
  EXPECT_EQ(minutesProgressText(1024, 2048), "已下载：50%");
}

// Adds the peer's files to the meeting service, so that a row's URL leads to a real transfer over
// the loopback server.
class MinutesScreenTest : public testing::MeetingPeerTest {
 protected:
  // The base set-up must run first, as it starts the server and fills the model that files_ is
  // attached to. The preview and open-in records are kept for the whole process and are cleared so
  // each test counts from zero. A plain root screen lies below, so the minutes screen can be
  // popped and opened again.
  void SetUp() override {
    MeetingPeerTest::SetUp();
    ASSERT_TRUE(testpeer::loadMeetingFilesFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", files_).isOk());
    files_.install(http_);
    files_.attach(service_, model_);
    platform::media::PreviewController::resetForTesting();
    platform::media::DocumentInteractionController::resetForTesting();
    window_->makeKeyAndVisible();
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
  }
  // A transfer goes on after its screen is gone, so the ones of this meeting are cancelled by URL
  // before the peer stops. Otherwise a stalled file would still be running in the next test.
  void TearDown() override {
    for (const auto& row : files_.minutes("C401")) FileDownTool::cancelDownloadWithUrl(row["minuteUrl"].stringValue());
    window_->setRootViewController(nullptr);
    nav_.reset();
    platform::VirtualTime::advance(20);
    MeetingPeerTest::TearDown();
  }
  // Loading is over when the reminder is hidden, because there are rows, or when it shows another
  // text, because there are none or the call failed. The caller shares ownership, so a screen can
  // still be read after it is popped.
  std::shared_ptr<JiYaoViewController> open(const char* confId) {
    auto screen = std::make_shared<JiYaoViewController>();
    EXPECT_TRUE(screen->setOpenArguments({{"confId", Value(confId)}}).isOk());
    nav_->pushViewController(screen, false);
    driver_.settle();
    EXPECT_TRUE(waitFor([&] { return screen->remindLabel()->isHidden() || screen->remindLabel()->text() != "加载中..."; }));
    return screen;
  }
  // The cell is looked up anew on each call, so a check never reads one the table has since
  // replaced.
  JiYaoCell& cell(JiYaoViewController& s, std::size_t row) {
    auto* c = dynamic_cast<JiYaoCell*>(s.tableView()->cellForRow({0, row}));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // In these tests "0" is downloaded, "1" not started, "2" paused, "3" running and "4" failed.
  std::string state(JiYaoViewController& s, std::size_t row) { return s.datas()[row]["state"].stringValue(); }

  testpeer::PeerMeetingFiles files_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  std::shared_ptr<ui::NavigationController> nav_;
};

// Follows one row from untouched to downloaded, then takes both ways of opening the file.
TEST_F(MinutesScreenTest, AFileDownloadsToItsEndAndOpens) {
  auto s = open("C401");
  ASSERT_EQ(s->datas().size(), 3u);
  EXPECT_EQ(cell(*s, 0).titleLabel().text(), "五月门店销售复盘纪要.pdf");
  EXPECT_EQ(cell(*s, 0).sizeLabel().text(), "2.0KB");
  EXPECT_EQ(cell(*s, 0).progressLabel().text(), "未下载");
  EXPECT_EQ(cell(*s, 0).stateLabel().text(), "开始");
  driver_.tap(cell(*s, 0).operationBtn());
  // The state is part of the row's data, so the test waits on that and then checks that the cell
  // has followed.
  ASSERT_TRUE(waitFor([&] { return state(*s, 0) == "0"; }));
  EXPECT_EQ(cell(*s, 0).progressLabel().text(), "已完成");
  EXPECT_TRUE(cell(*s, 0).operationBtn().isHidden());
  // Only a downloaded row opens the sheet.
  s->didSelectRow(*s->tableView(), {0, 1});
  EXPECT_TRUE(ui::visibleDialogs().empty());
  s->didSelectRow(*s->tableView(), {0, 0});
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogTitle(), "打开方式");
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogButtonTitles(),
            (std::vector<std::string>{"直接打开", "使用其他应用打开", "取消"}));
  ASSERT_TRUE(driver_.pressDialogButton("使用其他应用打开"));
  driver_.waitForAnimations();
  const auto offers = platform::media::DocumentInteractionController::openInRecords();
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_TRUE(offers[0].offered);
  EXPECT_EQ(offers[0].uti, "public.text");
  EXPECT_EQ(offers[0].anchor, ui::Rect(86, 20, 100, 100));
  // The sheet closes with each choice, so the row is selected again for the second way of opening.
  s->didSelectRow(*s->tableView(), {0, 0});
  ASSERT_TRUE(driver_.pressDialogButton("直接打开"));
  driver_.waitForAnimations();
  // The preview is pushed on the same navigation stack, and so becomes its top screen.
  ASSERT_NE(dynamic_cast<platform::media::PreviewController*>(nav_->topViewController()), nullptr);
  const auto shown = platform::media::PreviewController::records();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].shown);
  EXPECT_EQ(shown[0].title, "五月门店销售复盘纪要.pdf");
}

TEST_F(MinutesScreenTest, APauseLastsAcrossScreensAndResumes) {
  // The peer sends 20480 bytes and then holds the connection, which stops the file at a known
  // point. The row shows 50% there, so the file is about twice that long.
  files_.setMode(FilesMode::StallAfter, 20480);
  auto s = open("C401");
  s->onOperationBtnClick(1);
  EXPECT_EQ(cell(*s, 1).progressLabel().text(), "准备下载...");
  ASSERT_TRUE(waitFor([&] { return cell(*s, 1).progressLabel().text() == "已下载：50%"; }));
  driver_.tap(cell(*s, 1).operationBtn());
  EXPECT_EQ(state(*s, 1), "2");
  EXPECT_EQ(cell(*s, 1).stateLabel().text(), "继续");
  EXPECT_EQ(cell(*s, 1).progressLabel().text(), "已下载：50%");
  nav_->popViewController(false);
  driver_.settle();
  // The peer must be back to normal before the resume, or the second request would stall as well.
  files_.setMode(FilesMode::Normal);
  auto again = open("C401");
  // The new screen has no memory of the old one, so the pause and its percentage come from what
  // was kept outside the screen.
  EXPECT_EQ(state(*again, 1), "2");
  EXPECT_EQ(cell(*again, 1).progressLabel().text(), "已下载：50%");
  driver_.tap(cell(*again, 1).operationBtn());
  ASSERT_TRUE(waitFor([&] { return state(*again, 1) == "0"; }));
  const auto gets = files_.requests("C401-2");
  ASSERT_EQ(gets.size(), 2u);
  // Bytes 0 to 20479 are already stored, so the resumed request asks from 20480 on.
  EXPECT_EQ(gets[1].headers.value("Range"), "bytes=20480-");
  // Comparing the full contents catches a gap or an overlap where the two parts meet, which a
  // finished state alone would not show.
  auto copy = platform::readWholeText(*FileDownTool::getFilePath(s->datas()[1]["minuteUrl"].stringValue()));
  EXPECT_EQ(*copy, files_.bytes("C401-2"));
}

TEST_F(MinutesScreenTest, AReopenedScreenJoinsTheRunningFile) {
  // The stall keeps the file unfinished, so the second screen is sure to find it still running.
  files_.setMode(FilesMode::StallAfter, 4096);
  auto first = open("C401");
  driver_.tap(cell(*first, 2).operationBtn());
  // The request has to reach the peer before the screen is popped, or the count below would prove
  // nothing.
  ASSERT_TRUE(waitFor([&] { return files_.requests("C401-3").size() == 1; }));
  nav_->popViewController(false);
  driver_.settle();
  auto second = open("C401");
  EXPECT_EQ(state(*second, 2), "3");
  EXPECT_EQ(cell(*second, 2).stateLabel().text(), "暂停");
  // Two more seconds give a second request the time to turn up, if the new screen were to start
  // one.
  driver_.wait(2);
  EXPECT_EQ(files_.requests("C401-3").size(), 1u) << "no second GET";
}

// Deleting is offered only for a row whose file is there, and asks first. The handlers are called
// directly in place of the swipe.
TEST_F(MinutesScreenTest, ADownloadedRowSwipesToDelete) {
  auto s = open("C401");
  driver_.tap(cell(*s, 0).operationBtn());
  ASSERT_TRUE(waitFor([&] { return state(*s, 0) == "0"; }));
  EXPECT_FALSE(s->canEditRow(*s->tableView(), {0, 1}));
  ASSERT_TRUE(s->canEditRow(*s->tableView(), {0, 0}));
  const auto actions = s->editActionsForRow(*s->tableView(), {0, 0});
  ASSERT_EQ(actions.size(), 2u);
  EXPECT_EQ(actions[0].title, "删除");
  EXPECT_EQ(actions[1].title, "转发");
  EXPECT_EQ(actions[1].backgroundColor, ui::Color::rgb255(42, 132, 255));
  actions[1].handler(actions[1], {0, 0});
  EXPECT_TRUE(ui::visibleDialogs().empty()) << "forwarding does nothing";
  actions[0].handler(actions[0], {0, 0});
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  EXPECT_EQ(ui::visibleDialogs()[0]->dialogMessage(), "确定删除？");
  ASSERT_TRUE(driver_.pressDialogButton("删除"));
  driver_.settle();
  EXPECT_NE(driver_.findByText("删除成功"), nullptr);
  // The meeting's row stays in the list and goes back to its first state, ready for a new
  // download.
  EXPECT_EQ(state(*s, 0), "1");
  EXPECT_EQ(cell(*s, 0).progressLabel().text(), "未下载");
}

// A dropped connection is a failure, unlike a pause, yet the bytes received before it are kept.
TEST_F(MinutesScreenTest, AFailedFileSaysSoInRedAndResumes) {
  files_.setMode(FilesMode::DropAfter, 1024);
  auto s = open("C401");
  driver_.tap(cell(*s, 1).operationBtn());
  ASSERT_TRUE(waitFor([&] { return state(*s, 1) == "4"; }));
  EXPECT_EQ(cell(*s, 1).progressLabel().text(), "下载异常");
  EXPECT_EQ(cell(*s, 1).progressLabel().textColor(), ui::Color::redColor());
  EXPECT_EQ(cell(*s, 1).stateLabel().text(), "继续");
  files_.setMode(FilesMode::Normal);
  driver_.tap(cell(*s, 1).operationBtn());
  ASSERT_TRUE(waitFor([&] { return state(*s, 1) == "0"; }));
  // The latest request starts at 1024, right after the part that arrived before the drop.
  EXPECT_EQ(files_.requests("C401-2").back().headers.value("Range"), "bytes=1024-");
  const auto result =
      ui::checkGolden(ui::Window::renderScreen(), "subapps/business/meetings/tests/goldens/minutes.png");
  EXPECT_TRUE(result.passed) << result.message;
}

TEST_F(MinutesScreenTest, AMeetingWithoutMinutesSaysSo) {
  auto s = open("C403");
  EXPECT_TRUE(s->datas().empty());
  // The label stays visible and only changes its text, so open() ends its wait through the text
  // and not through the hidden label.
  EXPECT_EQ(s->remindLabel()->text(), "暂无会议纪要");
  EXPECT_FALSE(s->remindLabel()->isHidden());
}

}  // namespace
}  // namespace meetings
