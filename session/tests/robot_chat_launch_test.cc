// The robot's chat as the running client has it, against the peer's chat
// robot and its answer files: the topics behind the right button and the
// menu-bar items' questions, questions without topics, each answer kind
// shown, files fetched when shown or tapped (asked first on Wi-Fi, at once
// on mobile data), stopped, failed, and results for records no longer shown.
#include <gtest/gtest.h>

#include "broadcast/robot_conn.h"
#include "broadcast/ui/audio_view_controller.h"
#include "broadcast/ui/robot_display_util.h"
#include "broadcast/ui/robot_file_util.h"
#include "chat/chat_menu_bar.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/talk_session_view_controller.h"
#include "foundation/notification_util.h"
#include "chat/pictures/display_video_view_controller.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "platform/files.h"
#include "platform/ui/button.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/table_view.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_robot.h"

namespace session::testing {
namespace {

// Turns this employee into a chat robot at the peer, opens its chat in the launched client and
// plays through questions, answers and file downloads. A test first launches with or without
// topics, then opens the chat, then asks. Results are read from the questions the peer received,
// the records in the chat's array, and the controller on top of the navigation stack. The chat
// screen and the robot helpers are process-wide objects, so the fixture resets them around each
// test. Waits run on virtual time and end on a condition or a limit.
constexpr std::uint32_t kDave = 1004;

// The input area's menu bar as a test stands it in.
class TestMenuBar : public broadcast::IMMenuView {
 public:
  void setBottomItems(std::vector<std::string> titles) override { items = std::move(titles); }
  // Held weakly, so the bar does not keep its delegate alive; the test locks it for each click.
  void setMenuDelegate(std::weak_ptr<broadcast::IMMenuViewDelegate> d) override { delegate = std::move(d); }
  std::vector<std::string> items;
  std::weak_ptr<broadcast::IMMenuViewDelegate> delegate;
};

class RobotChatLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The fetched menu is the process's: none from an earlier test.
    broadcast::RobotConn::getConn().reset();
    // The peer's data is changed before any test launches, so the login already finds the employee
    // code and the robot entry.
    im().updateFixture([](testpeer::PeerFixture& f) {
      for (auto& e : f.employees) {
        if (e.id == kDave) e.code = "iRobot";
      }
      f.robots = {{kDave, 0, 1, "Hi, I am Dave"}};
    });
    useServersOfPeer({{"OtherServerUrl", "127.0.0.1"}, {"OtherServerPort", peer_->http().port()}});
  }
  void TearDown() override {
    // The chat screen is taken off the window before the shared instance behind it is reset.
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    broadcast::RobotFileUtil::getUtil()->resetForTesting();
    broadcast::RobotDisplayUtil::getUtil()->resetForTesting();
    broadcast::AudioUtil::resetForTesting();
    SessionPeerTest::TearDown();
  }

  // Logged in with the robot's menu fetched (or its fetch ended).
  void launchWithTopics(const std::vector<std::pair<std::string, std::string>>& topics) {
    if (topics.empty()) {
      // No topics means the peer answers the menu request with not found, rather than with a
      // document that lists nothing.
      peer_->robotMenu().setMenu("", testpeer::RobotMenuService::Serve::NotFound);
    } else {
      peer_->robotMenu().setMenu(testpeer::robotMenuDocument("T1", topics));
    }
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    // Waits for a fetch to have ended, not for a menu to exist, because the case without topics
    // never gets one.
    ASSERT_TRUE(platform::VirtualTime::runUntil(
        [] { return broadcast::RobotConn::getConn().menuFetchesEnded() > 0; }, 30));
    ASSERT_TRUE(waitIdle());
  }
  // The robot's chat opened as a row of the conversation list opens it.
  std::shared_ptr<chat::talkSessionViewController> openRobotChat() {
    // The chat screen is one shared instance, so its conversation, type and members are set by
    // hand before it is shown. If the robot is not in the database, the member list is empty.
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->convId = std::to_string(kDave);
    talk->talkType = chat::kTalkTypeSingle;
    talk->needUpdateTag = true;
    auto robot = store::uVarloDAO::getDatabase().getEmployeeById(talk->convId);
    talk->convEmps = robot ? std::vector<std::shared_ptr<store::Emp>>{robot} : std::vector<std::shared_ptr<store::Emp>>{};
    show(talk);
    platform::VirtualTime::advance(0.01);
    driver_.settle();
    return talk;
  }
  // Waits for the peer to see `n` questions in all; the last one.
  testpeer::RobotQuestionSeen question(std::size_t n) {
    // n is a total counted from 1, so the n-th question is at index n - 1. On a timeout the
    // failure is recorded and a blank question is returned, so the caller's comparisons go on
    // without reading past the end.
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return im().robotQuestions().size() >= n; }, 10)) << n;
    driver_.settle();
    const auto seen = im().robotQuestions();
    return seen.size() >= n ? seen[n - 1] : testpeer::RobotQuestionSeen{};
  }
  // Asks the robot `text` and waits for its answer's row; the answer.
  std::shared_ptr<store::ConvRecord> ask(chat::talkSessionViewController& talk, const std::string& text) {
    // Two new rows are awaited, the user's question and the robot's answer: with 4 rows before,
    // the wait ends at 6 and the last one is the answer. The count must be taken before sending.
    const std::size_t rows = talk.convRecordArray.size();
    EXPECT_TRUE(talk.sendRobotChoice(text, false)) << text;
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return talk.convRecordArray.size() >= rows + 2; }, 10)) << text;
    driver_.settle();
    // Laying out the table brings the new row on screen, which is what starts the fetch of a
    // picture.
    talk.chatTableView->layoutIfNeeded();
    return talk.convRecordArray.empty() ? nullptr : talk.convRecordArray.back();
  }
  // Scrolls to the end and lays out first, so that a recent record's row is on screen when its
  // cell is looked up. The lookup goes from message id to array index to index path, and callers
  // must allow for a null cell.
  platform::ui::TableViewCell* cellOf(chat::talkSessionViewController& talk, const store::ConvRecord& record) {
    talk.scrollToEnd();
    talk.chatTableView->layoutIfNeeded();
    return talk.chatTableView->cellForRow(talk.getIndexPathByIndex(talk.getArrayIndexByMsgId(record.msgId)));
  }
  bool tapBody(chat::talkSessionViewController& talk, const store::ConvRecord& record, int tag) {
    auto* cell = cellOf(talk, record);
    auto* body = cell ? cell->viewWithTag(tag) : nullptr;
    const bool tapped = body && driver_.tap(*body);
    if (!tapped) {
      // On a failed tap, this looks up what lies at the body's top left corner in screen
      // coordinates, so the message can name a view that covers it. Without a body there is no
      // point to test, and an empty pair stands in.
      auto hit = body ? platform::ui::Window::hitTestScreen(
                            body->convertRectToView(body->bounds(), nullptr).origin) : std::pair<platform::ui::Window*, platform::ui::View*>{};
      ADD_FAILURE() << "view " << tag << " takes no tap; " << (hit.second ? hit.second->className() : "nothing")
                    << " lies there";
    }
    driver_.settle();
    return tapped;
  }
  void backToChat(chat::talkSessionViewController& talk) {
    talk.navigationController()->popToViewController(&talk, false);
    driver_.wait(1);
  }
  // An empty result means that no menu is shown; the tests use it to check that choosing a topic
  // closes the menu.
  std::vector<std::string> menuTitles(chat::talkSessionViewController& talk) {
    std::vector<std::string> titles;
    if (auto menu = platform::ui::DropDownMenu::shownIn(*talk.view())) {
      for (const auto& item : menu->items()) titles.push_back(item.title);
    }
    return titles;
  }
};

TEST_F(RobotChatLaunchTest, TopicsPrefixTheMenuItemsAndChoosingOneAsksForItsKnowledge) {
  ASSERT_NO_FATAL_FAILURE(launchWithTopics({{"全部", "0"}, {"薪资", "3"}}));
  auto talk = openRobotChat();
  ASSERT_TRUE(talk->isTalkWithiRobot());
  auto& display = *broadcast::RobotDisplayUtil::getUtil();
  ASSERT_TRUE(display.selectRobotMenu());
  EXPECT_EQ(display.selectRobotMenu()->menuName, "全部") << "the first topic at opening";
  EXPECT_EQ(talk->robotMenuArray.size(), 2u);
  TestMenuBar bar;
  display.setTopMenuForRobot(bar);
  EXPECT_EQ(bar.items, (std::vector<std::string>{"相关知识", "人工服务"}));

  // Later checks count from this baseline, so questions sent before it do not matter.
  const std::size_t before = im().robotQuestions().size();
  bar.delegate.lock()->clickOrKeyAction(0);
  EXPECT_EQ(question(before + 1).question, "相关知识") << "全部 goes in front of nothing";

  talk->chatMessageAction();
  EXPECT_EQ(menuTitles(*talk), (std::vector<std::string>{"全部", "薪资"}));
  platform::ui::DropDownMenu::shownIn(*talk->view())->choose(1);
  EXPECT_TRUE(menuTitles(*talk).empty());
  // Choosing a topic sends a question by itself, with no click on the bar: the topic's name
  // followed by the first item's title, 薪资 + 相关知识. The theme and value are the name and key of the
  // pair given at launch.
  const auto chosen = question(before + 2);
  EXPECT_EQ(chosen.question, "薪资相关知识");
  EXPECT_EQ(chosen.theme, "薪资");
  EXPECT_EQ(chosen.value, "3");

  bar.delegate.lock()->clickOrKeyAction(1);
  EXPECT_EQ(question(before + 3).question, "薪资人工服务");
  // The bar has two items, so index 2 is one past the last.
  bar.delegate.lock()->clickOrKeyAction(2);
  talk->chatMessageAction();
  platform::ui::DropDownMenu::shownIn(*talk->view())->choose(0);
  // Nothing can be awaited when nothing should be sent, so time is moved on before counting; the
  // total must still be the three questions above.
  platform::VirtualTime::advance(2);
  EXPECT_EQ(im().robotQuestions().size(), before + 3) << "choosing 全部 and a third item send nothing";
  // The first topic sends no question, but it does become the selected one again.
  EXPECT_EQ(display.selectRobotMenu()->menuName, "全部");
}

TEST_F(RobotChatLaunchTest, TheInputLinesMenuBarIsTheRobotsAndItsItemsAskTheirQuestions) {
  ASSERT_NO_FATAL_FAILURE(launchWithTopics({{"全部", "0"}, {"薪资", "3"}}));
  auto talk = openRobotChat();
  ASSERT_TRUE(talk->muneButton);
  EXPECT_EQ(talk->muneButton->superview(), talk->subfooterView.get()) << "the switch key shows";
  // Here the real shared bar is used, driven through its buttons, so the wiring made by opening
  // the chat is tested too.
  chat::IM_MenuView* bar = chat::ChatMenuBar::shared()->menuView();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->bottomItems(), (std::vector<std::string>{"相关知识", "人工服务"}));
  EXPECT_EQ(bar->delegate(), broadcast::RobotDisplayUtil::getUtil()) << "the robot display runs the bar";
  // The same key works both ways: this press shows the bar, and the one at the end hides it and
  // leaves the text input visible.
  talk->muneButton->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  ASSERT_FALSE(bar->isHidden());
  const std::size_t before = im().robotQuestions().size();
  bar->itemButton(0)->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_EQ(question(before + 1).question, "相关知识");
  bar->itemButton(1)->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  // The first topic is still selected, so the title goes out without a prefix.
  EXPECT_EQ(question(before + 2).question, "人工服务");
  // Back to typing.
  talk->muneButton->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(talk->textView->isHidden());
}

TEST_F(RobotChatLaunchTest, WithoutTopicsNothingOpensAndQuestionsGoOutPlain) {
  ASSERT_NO_FATAL_FAILURE(launchWithTopics({}));
  auto talk = openRobotChat();
  EXPECT_FALSE(broadcast::RobotDisplayUtil::selectRobotMenu());
  talk->chatMessageAction();
  EXPECT_FALSE(platform::ui::DropDownMenu::shownIn(*talk->view()));
  const std::size_t before = im().robotQuestions().size();
  ASSERT_TRUE(ask(*talk, "leave"));
  const auto seen = question(before + 1);
  // With no topic selected the question travels as bare text, not wrapped in a document.
  EXPECT_FALSE(seen.document);
  EXPECT_EQ(seen.question, "leave");
}

TEST_F(RobotChatLaunchTest, AnswersShowAndTheirFilesArriveAsTheUserAsks) {
  ASSERT_NO_FATAL_FAILURE(launchWithTopics({}));
  auto talk = openRobotChat();
  auto& manager = ApplicationManager::getManager();
  manager.setNetTypeByStatus(2);  // Wi-Fi

  // A picture is fetched once shown and opens in the gallery.
  auto picture = ask(*talk, "imgmsg");
  ASSERT_TRUE(picture && picture->isRobotPicMsg());
  const std::string picturePath = broadcast::RobotUtil::getDownloadFilePathWithConvRecord(*picture);
  // No tap comes before this wait: showing the row has started the fetch, and the file appearing
  // at the record's path is the sign that it ended.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return platform::pathExists(picturePath); }, 10));
  driver_.settle();
  ASSERT_TRUE(tapBody(*talk, *picture, chat::msgtag::kPic));
  EXPECT_NE(dynamic_cast<message::FGalleryViewController*>(talk->navigationController()->topViewController()), nullptr);
  EXPECT_TRUE(platform::ui::Screen::isStatusBarHidden()) << "the gallery takes the whole screen";
  backToChat(*talk);
  EXPECT_FALSE(platform::ui::Screen::isStatusBarHidden()) << "the chat has its status bar back";
  EXPECT_EQ(talk->chatTableView->convertRectToView(talk->chatTableView->bounds(), nullptr).origin.y, 64)
      << "and lies below it again";

  // Music asks first on Wi-Fi; once there a tap plays it.
  auto music = ask(*talk, "musicwav");
  ASSERT_TRUE(music && music->isRobotFileMsg());
  ASSERT_TRUE(tapBody(*talk, *music, chat::msgtag::kFile));
  ASSERT_FALSE(platform::ui::visibleDialogs().empty());
  EXPECT_EQ(platform::ui::visibleDialogs().back()->dialogMessage(), "确定下载文件【song.wav(0.96M)】?");
  // On Wi-Fi the tap only asks; button 1 of the dialog is the one that starts the download.
  platform::ui::visibleDialogs().back()->pressButton(1);
  // The record is the same object the chat holds, so the test sees the download's progress in its
  // fields.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return music->download_flag == broadcast::kRobotFileDone; }, 10));
  EXPECT_TRUE(music->isFileExists);
  // The same tap on the same view now opens the player, because the file is there.
  ASSERT_TRUE(tapBody(*talk, *music, chat::msgtag::kFile));
  auto* player = dynamic_cast<broadcast::AudioViewController*>(talk->navigationController()->topViewController());
  ASSERT_NE(player, nullptr);
  // Minutes and seconds: 2 × 60 + 5 = 125 seconds.
  EXPECT_EQ(player->durationLabel()->text(), "2:05");
  backToChat(*talk);

  // On mobile data at once; a video plays once there.
  manager.setNetTypeByStatus(1);
  auto video = ask(*talk, "videomsg");
  ASSERT_TRUE(tapBody(*talk, *video, chat::msgtag::kFile));
  EXPECT_TRUE(platform::ui::visibleDialogs().empty());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return video->download_flag == broadcast::kRobotFileDone; }, 10));
  ASSERT_TRUE(tapBody(*talk, *video, chat::msgtag::kFile));
  EXPECT_NE(dynamic_cast<message::DisplayVideoViewController*>(talk->navigationController()->topViewController()),
            nullptr);
  backToChat(*talk);

  // A stalled download stops on a tap; a missing file fails with flag 4.
  auto slow = ask(*talk, "musicslow");
  ASSERT_TRUE(tapBody(*talk, *slow, chat::msgtag::kFile));
  // Checked right after the tap, while the download is still running; the second tap then finds it
  // in progress and stops it instead of starting another.
  EXPECT_TRUE(slow->isDownLoading);
  ASSERT_TRUE(tapBody(*talk, *slow, chat::msgtag::kFile));
  EXPECT_FALSE(slow->isDownLoading);
  EXPECT_EQ(slow->download_flag, broadcast::kRobotFileStopped);
  // Stopping must also take the record out of the download list, not just change its flags.
  EXPECT_FALSE(broadcast::RobotFileUtil::getUtil()->isRecordInDownloadList(*slow));

  auto gone = ask(*talk, "music404");
  ASSERT_TRUE(tapBody(*talk, *gone, chat::msgtag::kFile));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return gone->download_flag == broadcast::kRobotFileFailed; }, 10));
  EXPECT_FALSE(gone->isDownLoading);

  // A result for a record the chat no longer shows changes nothing.
  auto stranger = std::make_shared<store::ConvRecord>();
  stranger->msgId = 987654;
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      broadcast::kDownloadRobotFileResultNotification,
      foundation::uVarloNotification::make(broadcast::kRobotFileDownloaded,
                                           platform::Dictionary{{broadcast::kRobotFileRecordKey,
                                                                 platform::Value::object(stranger)}}));
  EXPECT_EQ(gone->download_flag, broadcast::kRobotFileFailed);
  EXPECT_EQ(slow->download_flag, broadcast::kRobotFileStopped);
}

}  // namespace
}  // namespace session::testing
