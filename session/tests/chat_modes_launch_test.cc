// The chat's message modes, recall and voice to text in the launched client
// against the peer: the receipt flag of every 61 by mode (1 surviving a
// reopening, 100 lasting one message), the bar's flash on the test clock,
// the recall's answers and time limit, and the voice-to-text view with a
// stored text, the recogniser's answer and its failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "broadcast/receipt_dao.h"
#include "chat/audio_to_text_view.h"
#include "chat/chat_modes.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/msg_recall.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "message/voice/audio_txt_dao.h"
#include "platform/files.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_requests.h"

namespace session::testing {
namespace {

using chat::talkSessionViewController;
using platform::VirtualTime;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Runs the launched client with recall and voice to text switched on and drives the real chat
// screen through it. The screen is one shared controller: open() fills its fields and pushes it,
// send() goes through its input, and the tests then compare the screen's rows, the stored mode and
// what the peer received. Time is virtual, so a limit is crossed by advancing the clock and not by
// waiting.
class ChatModesLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The peer's HTTP port is known only once the base SetUp has run, and it has to be in the
    // settings before the launch below reads them.
    useServersOfPeer({{"OtherServerUrl", "127.0.0.1"}, {"OtherServerPort", peer_->http().port()}});
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    // The launch reads the configuration afresh.
    auto& config = foundation::uVarloConfig::getConfig();
    config.setSupportRecallMsg(true);
    config.setSupportAudioToTxt(true);
    nav_ = showEmptyNavigation(true);
  }
  void TearDown() override {
    // The view in the key window, the shared edit menu and the chat controller outlive a single
    // test. Whatever one test leaves in them, such as a visible menu, a mode or an edited record,
    // would show up in the next, so they are reset before the base class tears down.
    chat::AudioToTextView::removeFromKeyWindow();
    ui::EditMenu::sharedMenuController().resetForTesting();
    talk()->modes().resetForTesting();
    talk()->resetForTesting();
    dismissDialogs();
    window_->setRootViewController(nullptr);
    SessionPeerTest::TearDown();
  }

  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static chat::ChatModes& modes() { return talk()->modes(); }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  void open(const std::string& convId) {
    // The same controller object is pushed on each call, so it has to leave the navigation stack
    // first. This also makes a second open("1002") a true reopening, which the mode tests use to
    // see what was stored.
    nav_->popToRootViewController(false);
    driver_.settle();
    auto t = talk();
    t->talkType = chat::kTalkTypeSingle;
    t->convId = convId;
    t->titleStr = "Bob";
    t->convEmps = {dao().getEmployeeById(convId)};
    t->needUpdateTag = true;
    nav_->pushViewController(t, false);
    driver_.settle();
    VirtualTime::advance(0.1);
  }
  bool waitSends(std::size_t n) {
    // Counts the messages since the start of the test, not since the call, so a caller that wants
    // one more passes the earlier count plus one. Gives false after 10 virtual seconds.
    return VirtualTime::runUntil([&] { return sends().size() >= n; }, 10);
  }
  // A sent, acknowledged text of the open chat (the newest row).
  RecordPtr sentRow(const std::string& text) {
    const std::size_t before = sends().size();
    EXPECT_TRUE(send(text));
    EXPECT_TRUE(waitSends(before + 1));
    // The peer having the message is not enough: the acknowledgement must also have reached the
    // row on screen. Recall is refused while send_flag is still 0, so callers would otherwise
    // start too early.
    EXPECT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.back()->send_flag == 1; }, 10));
    return talk()->convRecordArray.back();
  }
  // A received voice of the open chat with its file on the device.
  RecordPtr receivedVoice(const std::string& convId) {
    // The counter keeps file names and origin ids apart: the first call gives modes_voice1.amr
    // with 77001, the second modes_voice2.amr with 77002. The content is 600 filler bytes, which
    // will do because the peer answers with a preset text or status.
    talk()->createSingleConversation();
    const std::string name = "modes_voice" + std::to_string(++voices_) + ".amr";
    EXPECT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFilePath() + "/" + name, std::string(600, 'v')).isOk());
    auto row = dao().addConvRecord_temp(platform::Dictionary{{"conv_id", convId},
                                                              {"emp_id", convId},
                                                              {"msg_type", "2"},
                                                              {"msg_body", "voicekey"},
                                                              {"msg_time", std::to_string(c().getCurrentTime())},
                                                              {"msg_flag", "1"},
                                                              {"send_flag", "0"},
                                                              {"read_flag", "0"},
                                                              {"file_name", name},
                                                              {"file_size", "3"},
                                                              {"origin_msg_id", std::to_string(77000 + voices_)}});
    // EXPECT and not ASSERT, since a gtest ASSERT cannot be used in a function that returns a
    // value. On failure the result is null, otherwise the record as read back from the store.
    EXPECT_TRUE(row);
    return row ? dao().getConvRecordByMsgId((*row)["msg_id"].stringValue()) : nullptr;
  }
  // Reads the application's block on touches as the sign that the loading indicator is up.
  static bool loadingShows() { return platform::Application::shared().isIgnoringInteractionEvents(); }
  static std::string text(const char* key) { return foundation::StringUtil::getLocalizableString(key); }

  std::shared_ptr<ui::NavigationController> nav_;
  int voices_ = 0;
};

// Five texts go out while the mode changes between them, and are compared at the end in sending
// order. The mode in force at the moment of sending decides the flags, so a later switch must not
// alter an earlier message.
TEST_F(ChatModesLaunchTest, EverySendCarriesTheModeAndTheReceiptModeSurvivesReopening) {
  open("1002");
  ASSERT_TRUE(send("plain"));
  modes().switchYHBYMsgMode();
  EXPECT_EQ(broadcast::ReceiptDAO::getDataBase().getConvStatus("1002"), chat::kReceiptModeYhby);
  EXPECT_FALSE(talk()->receiptModeBar->isHidden());
  ASSERT_TRUE(send("receipt one"));
  open("1002");
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeYhby) << "stored, so it comes back";
  ASSERT_TRUE(send("receipt two"));
  // Goes straight from mode 1 to mode 100 without passing through normal; the bar stays up and
  // only its title changes.
  modes().switchReceiptMsgMode();
  EXPECT_EQ(talk()->receiptModeBar->currentTitle(),
            foundation::StringUtil::getAppLocalizableString("change_conv_status_to_normal_1"));
  ASSERT_TRUE(send("confirm once"));
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeNormal) << "read confirmation lasts one message";
  EXPECT_TRUE(talk()->receiptModeBar->isHidden());
  ASSERT_TRUE(send("plain again"));

  // The loop below indexes five entries, so it must not start before all five have arrived.
  ASSERT_TRUE(waitSends(5));
  const auto sent = sends();
  struct Want {
    const char* text;
    int receiptByte;
    int privateFlag;
  };
  // Mode 1 travels as receiptByte 1 and mode 100 as privateFlag 1, not both: "receipt two" gives 1
  // and 0, "confirm once" gives 0 and 1. "plain again" has neither, because sending "confirm once"
  // put the mode back to normal.
  const Want wants[] = {{"plain", 0, 0}, {"receipt one", 1, 0}, {"receipt two", 1, 0}, {"confirm once", 0, 1},
                        {"plain again", 0, 0}};
  for (std::size_t i = 0; i < std::size(wants); ++i) {
    SCOPED_TRACE(wants[i].text);
    EXPECT_EQ(sent[i].text, wants[i].text);
    EXPECT_EQ(sent[i].receiptByte, wants[i].receiptByte);
    EXPECT_EQ(sent[i].privateFlag, wants[i].privateFlag);
  }
  // Leaving read confirmation by sending ends the stored mode too.
  EXPECT_EQ(broadcast::ReceiptDAO::getDataBase().getConvStatus("1002"), chat::kReceiptModeNormal);
}

// Pressing the key of the mode already in force keeps that mode and flashes the bar; pressing the
// other key switches without a flash.
TEST_F(ChatModesLaunchTest, AModeChosenAgainFlashesTheBarForEightTenthsOfASecond) {
  open("1002");
  const auto normal = chat::talkSessionUtil::getBgColorOfReceiptModelColor();
  const auto highlight = chat::talkSessionUtil::getHLBgColorOfReceiptModelColor();
  modes().switchReceiptMsgMode();
  EXPECT_FALSE(modes().isReceiptBarFlashing()) << "the first press only switches";
  modes().switchReceiptMsgMode();
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeReadConfirm);
  EXPECT_TRUE(modes().isReceiptBarFlashing());
  EXPECT_EQ(talk()->receiptModeBar->backgroundColor(), highlight);
  // 0.79 s is just inside the flash and 0.79 + 0.02 = 0.81 s just past its end at 0.8 s, so the
  // pair pins the length from both sides.
  VirtualTime::advance(0.79);
  EXPECT_EQ(talk()->receiptModeBar->backgroundColor(), highlight);
  VirtualTime::advance(0.02);
  EXPECT_FALSE(modes().isReceiptBarFlashing());
  EXPECT_EQ(talk()->receiptModeBar->backgroundColor(), normal);

  // From read confirmation the receipt key switches without a flash, and
  // from receipt mode the read-confirm key does too.
  modes().switchYHBYMsgMode();
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeYhby);
  EXPECT_FALSE(modes().isReceiptBarFlashing());
  modes().switchReceiptMsgMode();
  EXPECT_FALSE(modes().isReceiptBarFlashing());
  // The first press switches from read confirmation to receipt mode, the second repeats it and
  // flashes. It also leaves receipt mode as the stored one, which the reopening below relies on.
  modes().switchYHBYMsgMode();
  modes().switchYHBYMsgMode();
  EXPECT_TRUE(modes().isReceiptBarFlashing());

  // A location leaves the mode for now; the stored one comes back.
  talk()->setConvStatusToNormal();
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeNormal);
  EXPECT_TRUE(talk()->receiptModeBar->isHidden());
  open("1002");
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeYhby);
}

TEST_F(ChatModesLaunchTest, RecallIsOfferedForOwnSentMessagesYoungerThan181Seconds) {
  open("1002");
  RecordPtr row = sentRow("to recall");
  // The clock is read once and not advanced in the loop, so the ages are exact to the second.
  const std::int64_t now = c().getCurrentTime();
  struct Case {
    std::int64_t age;
    int sendFlag;
    int msgFlag;
    bool offered;
  };
  // The limit lies between 180 and 181 seconds. At age 10 the other conditions decide: send_flag 0
  // is not yet answered, 3 has failed, and msg_flag 1 is a received message.
  const Case cases[] = {{0, 1, 0, true},   {180, 1, 0, true}, {181, 1, 0, false},
                        {10, 0, 0, false}, {10, 3, 0, false}, {10, 1, 1, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.age);
    // Only the record in memory is altered. That is enough because canRecall judges the record it
    // is handed.
    row->msg_time = std::to_string(now - k.age);
    row->send_flag = k.sendFlag;
    row->msg_flag = k.msgFlag;
    EXPECT_EQ(modes().canRecall(*row), k.offered);
  }
}

// Takes one recall through success, refusal and silence. In the first the message's row is
// exchanged for a notice; in the other two it stays and an alert gives the reason.
TEST_F(ChatModesLaunchTest, TheServersRecallAnswersReplaceTheRowOrAlert) {
  open("1002");
  RecordPtr row = sentRow("oops");
  const std::size_t shown = talk()->convRecordArray.size();

  // 200: the row becomes the stored notice.
  talk()->editRecord = row;
  modes().msgRecallAction();
  EXPECT_TRUE(loadingShows());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.back()->msg_type == 8; }, 10));
  // The count is unchanged, so the notice took the message's place and was not added beside it.
  EXPECT_EQ(talk()->convRecordArray.size(), shown);
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, text("you_have_recall_a_message"));
  EXPECT_FALSE(loadingShows());
  const auto recall = sends().back();
  EXPECT_EQ(recall.type, 50);
  // A recall is itself a sent message, of type 50 with an id of its own. It names its target by
  // the original message's origin_msg_id.
  EXPECT_EQ(recall.extraId, static_cast<std::uint64_t>(row->origin_msg_id));

  // 201 and 202 alert, the row stays.
  RecordPtr second = sentRow("refused");
  // Silences the peer from here on. It has to come after sentRow, which waits for an
  // acknowledgement and would run into its 10 second limit.
  im().setHandler(testpeer::cmd::kSendMsg, testpeer::answerWith({}));
  talk()->editRecord = second;
  modes().msgRecallAction();
  // Until the recall has gone out, sends().back() is still the text "refused", and the refusal
  // would be addressed to the wrong id.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return sends().back().type == 50; }, 10));
  im().sendPacketTo(1001, testpeer::cmd::kSendMsgAck, testpeer::buildSendAck(1, sends().back().msgId));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return topAlert() != ""; }, 10));
  EXPECT_NE(topAlert().find(text("msg_recall_fail")), std::string::npos);
  dismissDialogs();
  // The same row again, still in editRecord, and this time nothing answers. Half a second past the
  // limit the timeout alert must be up.
  modes().msgRecallAction();
  VirtualTime::advance(connection::kRecallTimeout + 0.5);
  driver_.settle();
  EXPECT_NE(topAlert().find(text("msg_recall_timeout")), std::string::npos);
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, "refused");
  dismissDialogs();

  // A recall of a row not shown changes nothing on screen.
  const auto before = talk()->convRecordArray;
  // Posts a successful result for an id that no row has. The comparison is between lists of row
  // pointers, so a row added, removed or exchanged would be noticed.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::RECALL_MSG_RESULT,
      foundation::uVarloNotification::make(200, platform::Dictionary{{"RECALL_MSG_ID", "987654"}}));
  EXPECT_EQ(talk()->convRecordArray, before);
}

// Follows three voices through the view. A converted text is stored with its record, so a repeat
// needs no request, and each later case takes a new voice in order to convert at all.
TEST_F(ChatModesLaunchTest, VoiceToTextShowsAStoredTextAtOnceElseConvertsOrSaysItFailed) {
  open("1002");
  RecordPtr voice = receivedVoice("1002");
  ASSERT_TRUE(voice);
  talk()->editRecord = voice;
  ASSERT_TRUE(modes().canConvertAudio(*voice));

  // Converting, then the recogniser's text; a tap on it closes the view.
  peer_->voiceText().setText("明天上午十点开会");
  modes().audioToTxtAction();
  auto* view = chat::AudioToTextView::inKeyWindow();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->txtLoadingTxt().isAnimating());
  EXPECT_FALSE(view->txtCancelBtn().isHidden());
  // The label stays hidden while converting, so its appearance marks the end of the wait, whether
  // with a text or a failure.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !view->txtLabel().isHidden(); }, 30));
  EXPECT_EQ(view->txtLabel().text(), "明天上午十点开会");
  EXPECT_TRUE(view->txtCancelBtn().isHidden());
  EXPECT_EQ(peer_->voiceText().posts().size(), 1u);
  driver_.tap(view->txtLabel());
  EXPECT_EQ(chat::AudioToTextView::inKeyWindow(), nullptr);

  // Stored now: shown at once, nothing asked.
  modes().audioToTxtAction();
  // The tap took the earlier view away, so the old pointer must not be used and the new view is
  // looked up again.
  view = chat::AudioToTextView::inKeyWindow();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->txtLabel().isHidden());
  EXPECT_EQ(view->txtLabel().text(), "明天上午十点开会");
  EXPECT_TRUE(view->txtLoadingTxt().isHidden());
  // A request sent by mistake would need a moment to reach the peer, so the count is read after a
  // second.
  VirtualTime::advance(1);
  EXPECT_EQ(peer_->voiceText().posts().size(), 1u);
  modes().romoveAudioToTxtViewAction();

  // A failed answer ends the waiting with a text a tap closes.
  RecordPtr other = receivedVoice("1002");
  ASSERT_TRUE(other);
  talk()->editRecord = other;
  // Status 500 makes the peer's answer a failure. The label then carries the failure text, and the
  // spinner must have stopped.
  peer_->voiceText().setStatus(500);
  modes().audioToTxtAction();
  view = chat::AudioToTextView::inKeyWindow();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !view->txtLabel().isHidden(); }, 60));
  EXPECT_EQ(view->txtLabel().text(), text(chat::AudioToTextView::kFailureKey));
  EXPECT_FALSE(view->txtLoadingTxt().isAnimating());
  driver_.tap(view->txtLabel());
  EXPECT_EQ(chat::AudioToTextView::inKeyWindow(), nullptr);

  // Cancel while converting stops and removes it.
  peer_->voiceText().setStatus(200);
  RecordPtr third = receivedVoice("1002");
  talk()->editRecord = third;
  modes().audioToTxtAction();
  view = chat::AudioToTextView::inKeyWindow();
  ASSERT_NE(view, nullptr);
  // No time is advanced between the start and this tap, so the conversion is still under way when
  // it is cancelled.
  driver_.tap(view->txtCancelBtn());
  EXPECT_EQ(chat::AudioToTextView::inKeyWindow(), nullptr);
}

// Reaches recall the way a user does, through the cell's long press and the menu, where the tests
// above call the action directly.
TEST_F(ChatModesLaunchTest, TheMessageLongPressOffersRecallAndVoiceToText) {
  open("1002");
  RecordPtr row = sentRow("long pressed");
  ASSERT_TRUE(talk()->chatTableView);
  const std::int32_t index = talk()->getArrayIndexByMsgId(row->msgId);
  auto* cell = talk()->chatTableView->cellForRow(talk()->getIndexPathByIndex(index));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver_.longPress(*cell));
  VirtualTime::advance(0.1);
  driver_.settle();
  auto& menu = ui::EditMenu::sharedMenuController();
  ASSERT_TRUE(menu.isMenuVisible());
  std::vector<std::string> titles;
  for (const auto& item : menu.shownItems()) titles.push_back(item.title);
  EXPECT_NE(std::find(titles.begin(), titles.end(), text("msg_recall")), titles.end());
  EXPECT_EQ(std::find(titles.begin(), titles.end(), text("audioToTxt")), titles.end()) << "a text is not converted";
  // The press must select the very record shown in the list, since the recall action works on
  // whatever editRecord points to.
  EXPECT_EQ(talk()->editRecord, row);
  // The peer answers as usual here, so the item leads to a completed recall and the row turns into
  // the notice of type 8.
  ASSERT_TRUE(menu.performItem(chat::kMenuActionRecall));
  ASSERT_TRUE(VirtualTime::runUntil([&] { return talk()->convRecordArray.back()->msg_type == 8; }, 10));
}

}  // namespace
}  // namespace session::testing
