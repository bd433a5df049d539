// Sending from the chat screen of the launched client against the peer:
// a typed text's row, its send and the server's answers; the text limits
// (ordinary, long, refused); and new groups, whose first messages wait for
// the server's creation answer of their own group.
#include <gtest/gtest.h>

#include "apps/public_service_dao.h"
#include "broadcast/mass_dao.h"
#include "chat/chat_message_table.h"
#include "chat/chat_sender.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "chat/talk_session_util2.h"
#include "foundation/localized_strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "session/tests/session_test_env.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_public_service.h"
#include "testpeer/peer_send_results.h"

namespace session::testing {
namespace {

using chat::talkSessionViewController;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Builds a member from an id and a name alone, without a store lookup. The tests pass such members
// to open() just as an opener passes the people it has picked.
std::shared_ptr<store::Emp> chatSendEmp(std::int32_t id, const std::string& name) {
  auto emp = std::make_shared<store::Emp>();
  emp->setEmpId(id);
  emp->setEmp_name(name);
  return emp;
}

// Sends from the one shared chat screen and compares three places that can differ for a while: the
// rows on screen, the rows in the store and the messages the peer received. A test opens a chat
// with open(), sends, and then either lets the peer answer or sends the answer packet by hand.
class ChatSendLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(launchUnderEmptyNavigation(nav_));
  }
  void TearDown() override {
    // The group tests make the peer refuse creations or keep silent; its ordinary answer is put
    // back here.
    talk()->resetForTesting();
    testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Create);
    SessionPeerTest::TearDown();
  }

  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  // As an opener does: the fields set and the one screen pushed, replacing
  // the chat on top.
  void open(std::int32_t talkType, const std::string& convId, const std::string& title,
            std::vector<std::shared_ptr<store::Emp>> emps = {}, std::int32_t lastMsgId = 0) {
    // The one controller is pushed again each time, so it must be off the stack before its fields
    // are changed for another conversation.
    nav_->popToRootViewController(false);
    driver_.settle();
    auto t = talk();
    t->talkType = talkType;
    t->convId = convId;
    t->titleStr = title;
    t->convEmps = std::move(emps);
    // Stays 0 for a conversation that exists. For a group opened without an id the screen replaces
    // it with kGroupNotCreated.
    t->last_msg_id = lastMsgId;
    t->needUpdateTag = true;
    nav_->pushViewController(t, false);
    driver_.settle();
    // The first page and the draft come right after the chat shows.
    platform::VirtualTime::advance(0.1);
    // The input bar's views, when the bar does not build them.
    if (!t->messageTextField) t->messageTextField = std::make_shared<ui::TextView>();
    // A visible label means that a message is being quoted, so a newly built one starts hidden;
    // otherwise each send would count as quoting.
    if (!t->messageLabel) {
      t->messageLabel = std::make_shared<ui::Label>();
      t->messageLabel->setHidden(true);
    }
  }
  bool indicatorBlocks() { return platform::Application::shared().isIgnoringInteractionEvents(); }
  // Reads up to 1000 rows from the store, the newest last, so back() is the latest message. The
  // records come from the store and not from the screen's list, which is why some tests wait for
  // both.
  std::vector<RecordPtr> records(const std::string& convId) { return dao().getConvRecordBy(convId, 1000, 0); }

  std::shared_ptr<ui::NavigationController> nav_;
};

// Holds the answers back to look at the row between sending and acknowledgement, then gives one
// success and one refusal by hand.
TEST_F(ChatSendLaunchTest, ATypedTextShowsAtOnceAndFollowsTheServersAnswers) {
  // The peer's answers are sent by hand below.
  im().setHandler(testpeer::cmd::kSendMsg, testpeer::answerWith({}));
  open(chat::kTalkTypeSingle, "2002", "王芳");
  // Set after opening, because opening a chat brings back its stored mode.
  talk()->receiptMsgFlag = chat::kReceiptModeYhby;
  ASSERT_TRUE(send("你好"));

  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sends().size() == 1; }, 10));
  const testpeer::SentMessage hello = sends()[0];
  EXPECT_EQ(hello.receiver, 2002u);
  EXPECT_EQ(hello.receiptByte, 1);
  // The body is ten zero bytes followed by the UTF-8 text. "你好" takes 6 bytes, so the whole is 16
  // bytes long.
  EXPECT_EQ(std::string(hello.body.begin(), hello.body.end()), std::string(10, '\0') + "你好");
  EXPECT_EQ(testpeer::sendFaults(hello, 1001), std::vector<std::string>{});

  // The row is there at once, its spinner running; the input is empty.
  ASSERT_FALSE(talk()->convRecordArray.empty());
  const RecordPtr row = talk()->convRecordArray.back();
  EXPECT_EQ(row->msg_body, "你好");
  // 0 means sent but not answered yet; an acknowledgement makes it 1 and a refusal 3.
  EXPECT_EQ(row->send_flag, 0);
  const std::int32_t index = talk()->getArrayIndexByMsgId(row->msgId);
  auto* cell = talk()->chatTableView->cellForRow(talk()->getIndexPathByIndex(index));
  ASSERT_NE(cell, nullptr);
  // In a row's cell, tag 302 finds the spinner and tag 301 the failure mark.
  auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell->viewWithTag(302));
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  // The input is cleared in two steps: a single space right after the send, then nothing once
  // kClearInputDelay has passed. A check for an empty field straight after sending would fail.
  EXPECT_EQ(talk()->messageTextField->text(), " ");
  platform::VirtualTime::advance(chat::kClearInputDelay);
  EXPECT_EQ(talk()->messageTextField->text(), "");
  // Receipt mode 1 stays for the next message.
  EXPECT_EQ(talk()->receiptMsgFlag, chat::kReceiptModeYhby);

  im().sendPacketTo(1001, testpeer::cmd::kSendMsgAck, testpeer::buildSendAck(0, hello.msgId));
  // The store is waited for first and the screen's row after it, as each holds its own send_flag.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return records("2002").back()->send_flag == 1; }, 10));
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return talk()->convRecordArray.back()->send_flag == 1; }, 10));

  // Refused for a service desk that cannot answer now: one tip.
  talk()->receiptMsgFlag = chat::kReceiptModeNormal;
  ASSERT_TRUE(send("在吗"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sends().size() == 2; }, 10));
  // Result 68 refuses the text and also adds a tip as a row of its own to the conversation.
  im().sendPacketTo(1001, testpeer::cmd::kSendMsgAck, testpeer::buildSendAck(68, sends()[1].msgId));
  const auto tips = [&] {
    std::size_t n = 0;
    for (const auto& r : records("2002")) n += r->msg_body == message::kVirtualUserTips ? 1 : 0;
    return n;
  };
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return tips() == 1; }, 10));
  // One more second gives a second tip the chance to appear, so the count shows that there is just
  // one.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(tips(), 1u);
  EXPECT_EQ(sends()[1].receiptByte, 0);
  // And the text itself failed.
  for (const auto& r : records("2002")) {
    // Looked up by its text and not with back(), because the tip is stored in the same
    // conversation.
    if (r->msg_body == "在吗") EXPECT_EQ(r->send_flag, 3);
  }
}

// A refused message counts as answered, so the automatic resend passes it over and the user has to
// ask for it through the failure mark.
TEST_F(ChatSendLaunchTest, ARefusedTextShowsItsFailureAndGoesAgainOnlyFromItsMark) {
  open(chat::kTalkTypeSingle, "2002", "王芳");
  im().setSendResult(7);
  ASSERT_TRUE(send("refused once"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return records("2002").back()->send_flag == 3; }, 10));
  driver_.settle();
  const RecordPtr row = talk()->convRecordArray.back();
  ASSERT_EQ(row->msg_body, "refused once");
  EXPECT_EQ(row->send_flag, 3);
  // Finds the row's cell anew on each call, since the table may show the row in another cell after
  // a reload.
  const auto cell = [&] {
    return talk()->chatTableView->cellForRow(talk()->getIndexPathByIndex(talk()->getArrayIndexByMsgId(row->msgId)));
  };
  ASSERT_NE(cell(), nullptr);
  auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell()->viewWithTag(302));
  ASSERT_NE(spinner, nullptr);
  EXPECT_FALSE(spinner->isAnimating());
  ui::View* mark = cell()->viewWithTag(301);
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(ui::UIDriver::isShown(*mark));

  // The end of the offline phase resends only what was never answered.
  im().setSendResult(0);
  const std::size_t sent = sends().size();
  c().sender().autoSendMsgAndGetGroupInfo();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(sends().size(), sent);

  // The mark asks, and the confirmed question sends it again.
  ASSERT_TRUE(driver_.tap(*mark));
  driver_.settle();
  ASSERT_TRUE(driver_.pressDialogButton(foundation::StringUtil::getLocalizableString("confirm")));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sends().size() == sent + 1; }, 10));
  // The repeat carries the same message id as the first attempt, so it is the old message sent
  // again and not a new one.
  EXPECT_EQ(sends().back().msgId, static_cast<std::uint64_t>(row->origin_msg_id));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return records("2002").back()->send_flag == 1; }, 10));
  // This waits on the record taken before the resend, so the screen must update that object and
  // not put another in its place.
  EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return row->send_flag == 1; }, 10));
  driver_.settle();
  EXPECT_FALSE(ui::UIDriver::isShown(*cell()->viewWithTag(301)));
}

// Covers both ways to a read confirmation: chosen by mode, where it ends with the message, and
// given by the conversation, where it needs no choice.
TEST_F(ChatSendLaunchTest, ReadConfirmationLastsOneMessageAndAPrivateChatAlwaysConfirms) {
  open(chat::kTalkTypeSingle, "1002", "Bob");
  talk()->receiptMsgFlag = chat::kReceiptModeReadConfirm;
  ASSERT_TRUE(send("first"));
  ASSERT_TRUE(send("second"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().sent().size() == 2; }, 10));
  EXPECT_EQ(im().sent()[0].privateFlag, 1);
  // Nothing touches the mode between the two sends, so the 0 here shows that the first send reset
  // it.
  EXPECT_EQ(im().sent()[1].privateFlag, 0);
  auto stored = records("1002");
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0]->receiptMsgFlag, 100);
  EXPECT_EQ(stored[1]->receiptMsgFlag, 0);

  // The mode is back to normal by now. The "m_" at the start of the conversation id is what makes
  // this message go out with 100 in its row and privateFlag 1.
  open(chat::kTalkTypeSingle, "m_1002", "Bob");
  ASSERT_TRUE(send("secret"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().sent().size() == 3; }, 10));
  EXPECT_EQ(records("m_1002").back()->receiptMsgFlag, 100);
  EXPECT_EQ(im().sent()[2].privateFlag, 1);
}

TEST_F(ChatSendLaunchTest, ARobotQuestionIsStoredAsPreparedAndANonMemberSendsNothing) {
  open(chat::kTalkTypeSingle, "1002", "Bob");
  // A prepared question goes before the typed text. The row keeps the full sentence with its
  // lead-in and quotation marks, while the peer gets just the part between the quotes. It is used
  // up by the send.
  talk()->audioMessage = "您的问题：\"年假有几天？\"";
  talk()->messageTextField->setText("typed, not sent");
  ASSERT_TRUE(talk()->sendMessage_Click());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().sent().size() == 1; }, 10));
  EXPECT_EQ(im().sent()[0].text, "年假有几天？");
  EXPECT_EQ(records("1002").back()->msg_body, "您的问题：\"年假有几天？\"");
  EXPECT_TRUE(talk()->audioMessage.empty());

  talk()->sendMsgEnable = false;
  EXPECT_FALSE(send("hello?"));
  // topAlert() gives "title/message", and cutting after the slash leaves the message. Without a
  // slash, find() gives npos and npos + 1 wraps to 0, so the whole string is compared.
  EXPECT_EQ(topAlert().substr(topAlert().find('/') + 1), "您已不是该群组成员，无法发送消息");
  // The one row is the question from above; the refused "hello?" left none.
  EXPECT_EQ(records("1002").size(), 1u);
  dismissDialogs();
}

// A service account's messages have a request and a store of their own, so the test looks there
// and checks that the ordinary conversation store stays empty.
TEST_F(ChatSendLaunchTest, AServiceAccountChatSendsItsTextAsTheAccountsMessage) {
  testpeer::PublicServicePeer accounts;
  accounts.install(im());
  apps::ServiceModel service;
  service.serviceId = 77;
  service.serviceName = "Canteen";
  auto store = apps::PublicServiceDAO::getDatabase();
  ASSERT_TRUE(store->addOneService(service));
  // The conversation id is "ps-77", but the request is addressed to the bare service id 77, which
  // comes from the service model.
  open(chat::kTalkTypeServiceAccount, "ps-77", "Canteen");
  talk()->serviceModel = service;
  ASSERT_TRUE(send("  menu today?  "));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return accounts.requests("upMessage").size() == 1; }, 10));
  const auto request = accounts.requests("upMessage")[0];
  EXPECT_EQ(request.toUser, 77);
  // The blanks around the text are removed before sending and storing. Input made of blanks alone
  // is empty after that and is not sent, as the end of the test shows.
  EXPECT_EQ(request.text.stringValue(), "menu today?");
  ASSERT_EQ(store->getServiceMsgCountByServiceId(77), 1);
  const apps::ServiceMessage sent = store->getLastPSMsg(77);
  EXPECT_EQ(sent.msgBody, "menu today?");
  EXPECT_EQ(sent.msgFlag, 0);
  EXPECT_EQ(sent.sendFlag, 1);
  platform::VirtualTime::advance(chat::kClearInputDelay);
  EXPECT_EQ(talk()->messageTextField->text(), "");
  // Nothing of it in the conversation store, and a blank input sends nothing.
  EXPECT_TRUE(records("ps-77").empty());
  EXPECT_FALSE(send("   "));
  EXPECT_EQ(store->getServiceMsgCountByServiceId(77), 1);
  EXPECT_EQ(accounts.faults(), std::vector<std::string>{});
  // The peer object for the accounts is local to this test, so its handler is taken off before it
  // goes.
  im().setHandler(testpeer::cmd::kPublicServiceRequest, {});
}

// Runs a table of texts on both sides of the limits. An ordinary text is stored and sent at once,
// a long one becomes a file to upload, and one too long while quoting is refused with the input
// kept.
TEST_F(ChatSendLaunchTest, TextLimitsChooseOrdinaryLongOrRefused) {
  auto& mass = broadcast::MassDAO::getDatabase();
  // Mass chats have a separate store, so the conversation has to exist there before a message can
  // be added to it.
  ASSERT_TRUE(mass.addConversation(platform::Dictionary{
      {"conv_id", "mass-1"}, {"conv_title", "t"}, {"create_time", "1"}, {"last_msg_id", -1}, {"emp_count", 1}}));
  std::vector<RecordPtr> uploads;
  // This uploader records what it is given and transfers nothing, so a long message stops at the
  // point where its upload would begin.
  talk()->setFileUploader([&](const RecordPtr& r) { uploads.push_back(r); });

  enum class Goes { Ordinary, Long, Refused, Nothing };
  struct Case {
    std::int32_t talkType;
    std::string text;
    bool quoting;
    Goes goes;
    std::string longName;  // the long message's name
    std::size_t longBytes;
  };
  // 600 characters of 3 bytes each make 1800 bytes, above the limit of 1790. The text goes as a
  // long message although it has far fewer than 1790 characters, which shows that bytes are
  // counted.
  const std::string chinese600 = [] {
    std::string s;
    for (int i = 0; i < 600; ++i) s += "中";
    return s;
  }();
  // The long message's name is cut by characters: 16 of these are 48 bytes, whereas 16 letters "a"
  // are 16 bytes.
  const std::string head16 = [] {
    std::string s;
    for (int i = 0; i < 16; ++i) s += "中";
    return s;
  }();
  // The limits are met exactly: 1790 bytes are ordinary and 1791 long in a single chat, 990 and
  // 991 in a mass chat. 12000 bytes are cut to 10000 in the file. 1791 bytes, long on their own,
  // are refused while quoting.
  const std::vector<Case> cases{
      {chat::kTalkTypeSingle, std::string(1790, 'a'), false, Goes::Ordinary, "", 0},
      {chat::kTalkTypeSingle, std::string(1791, 'a'), false, Goes::Long, std::string(16, 'a'), 1791},
      {chat::kTalkTypeMassChat, std::string(990, 'm'), false, Goes::Ordinary, "", 0},
      {chat::kTalkTypeMassChat, std::string(991, 'm'), false, Goes::Long, std::string(16, 'm'), 991},
      {chat::kTalkTypeSingle, chinese600, false, Goes::Long, head16, 1800},
      {chat::kTalkTypeSingle, std::string(12000, 'b'), false, Goes::Long, std::string(16, 'b'), 10000},
      {chat::kTalkTypeSingle, " \n \t ", false, Goes::Nothing, "", 0},
      {chat::kTalkTypeSingle, std::string(1791, 'q'), true, Goes::Refused, "", 0},
  };
  for (const Case& c : cases) {
    // Cutting at 12 bytes ends after four whole Chinese characters, so the trace stays valid
    // UTF-8.
    SCOPED_TRACE(std::to_string(c.talkType) + ": " + c.text.substr(0, 12) + "… (" + std::to_string(c.text.size()) +
                 " bytes)");
    const bool isMass = c.talkType == chat::kTalkTypeMassChat;
    const std::string convId = isMass ? "mass-1" : "1002";
    open(c.talkType, convId, "Bob", {chatSendEmp(1002, "Bob")});
    talk()->messageLabel->setHidden(!c.quoting);
    const auto count = [&] {
      return isMass ? mass.getConvRecordCountBy(convId) : dao().getConvRecordCountBy(convId);
    };
    // The cases share their conversations and add to them, so the counts are taken afresh and
    // compared as differences.
    const auto storedBefore = count();
    // A mass message goes out as command 69, the other chats here use 61.
    const auto sendsBefore = im().received(isMass ? 69 : 61).size();
    const auto uploadsBefore = uploads.size();
    talk()->messageTextField->setText(c.text);
    // The result is not looked at, since the cases expect different outcomes and are judged by
    // rows, packets and uploads.
    talk()->sendMessage_Click();
    driver_.settle();
    platform::VirtualTime::advance(1);
    switch (c.goes) {
      case Goes::Ordinary:
        EXPECT_EQ(count(), storedBefore + 1);
        EXPECT_EQ(im().received(isMass ? 69 : 61).size(), sendsBefore + 1);
        EXPECT_EQ(talk()->convRecordArray.back()->msg_type, store::kMsgTypeText);
        if (!isMass) {
          EXPECT_EQ(im().sent().back().text, c.text);
        }
        break;
      case Goes::Long: {
        EXPECT_EQ(count(), storedBefore + 1);
        EXPECT_EQ(im().received(isMass ? 69 : 61).size(), sendsBefore);  // after the upload
        ASSERT_EQ(uploads.size(), uploadsBefore + 1);
        const RecordPtr& longRecord = uploads.back();
        EXPECT_EQ(longRecord->msg_type, store::kMsgTypeLongMsg);
        EXPECT_EQ(longRecord->file_name, c.longName);
        EXPECT_EQ(longRecord->file_size, std::to_string(c.longBytes));
        // 2 marks a row whose file still has to be uploaded.
        EXPECT_EQ(longRecord->send_flag, 2);
        EXPECT_EQ(talk()->convRecordArray.back()->msgId, longRecord->msgId);
        // The text is read back from the row's file, whose size must agree with the file_size
        // stored in the row.
        auto written = files::EncryptFileManege::getDataWithPath(chat::talkSessionUtil::getLongMsgPath(*longRecord));
        ASSERT_TRUE(written);
        EXPECT_EQ(written->size(), c.longBytes);
        EXPECT_EQ(talk()->messageTextField->text(), "");
        break;
      }
      case Goes::Refused:
        EXPECT_EQ(topAlert().substr(topAlert().find('/') + 1), "输入超长！");
        // The refused text stays in the input, so the user can shorten it instead of typing it
        // again.
        EXPECT_EQ(talk()->messageTextField->text(), c.text);
        EXPECT_EQ(count(), storedBefore);
        dismissDialogs();
        break;
      case Goes::Nothing:
        EXPECT_EQ(count(), storedBefore);
        EXPECT_EQ(im().received(61).size(), sendsBefore);
        break;
    }
    // Checked for each case: only a long message may reach the uploader.
    EXPECT_EQ(uploads.size(), uploadsBefore + (c.goes == Goes::Long ? 1 : 0));
  }
  // The chat screen lives for the process: the next test's chat shows no
  // quote bar and no refused text of this one.
  talk()->messageLabel->setHidden(true);
  talk()->messageTextField->setText("");
}

// Adds groups that exist on the device before the server knows them. The first text is held until
// the creation answer for its group arrives, and the tests send that answer by hand to choose its
// time, result and group.
class ChatGroupSendTest : public ChatSendLaunchTest {
 protected:
  // A new group of alice, bob and dave opened as the member picker opens
  // it: no id.
  static std::vector<std::shared_ptr<store::Emp>> members(std::int32_t third = 1004) {
    // The third member can be changed because opening with the same members leads back to the
    // existing group. Another person, such as 1003, gives a second one.
    return {chatSendEmp(1001, "Alice Varga"), chatSendEmp(1002, "Bob Lind"), chatSendEmp(third, "Third")};
  }
  std::string openNewGroup(std::int32_t third = 1004) {
    // The empty id tells the screen to make a local one, and this id is what the caller gets.
    open(chat::kTalkTypeGroup, "", "", members(third));
    return talk()->convId;
  }
  // The server's creation answer (48) sent by hand, the group then known
  // to the peer so that its messages route.
  void answerCreation(const std::string& groupId, std::int32_t result, std::uint32_t time) {
    const testpeer::PeerGroup group{groupId, "g", 1001, {1001, 1002, 1004}};
    // The group is made known to the peer before the answer goes out, because the client sends the
    // held text as soon as it gets that answer. A refused group is not added.
    if (result == 0) im().updateFixture([&](testpeer::PeerFixture& f) { f.groups.push_back(group); });
    im().sendPacketTo(1001, testpeer::cmd::kCreateGroupAck, testpeer::buildGroupCreation(result, group, time));
  }
  std::vector<testpeer::SentMessage> sendsTo(const std::string& groupId) {
    std::vector<testpeer::SentMessage> out;
    for (const auto& m : im().sent()) {
      if (m.groupId == groupId) out.push_back(m);
    }
    return out;
  }
};

// Follows one text through the wait: held with the screen blocked and nothing stored, then stored,
// sent and cleared from the input once the group exists.
TEST_F(ChatGroupSendTest, TheFirstTextWaitsForTheGroupAndGoesAtItsCreationTime) {
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Silent);
  const std::string groupId = openNewGroup();
  ASSERT_FALSE(groupId.empty());
  EXPECT_EQ(talk()->last_msg_id, chat::kGroupNotCreated);
  EXPECT_FALSE(dao().isGroupCreate(groupId));
  // The local id: time, the user id's last 8 digits, a rolling digit.
  EXPECT_NE(groupId.find("00001001"), std::string::npos);
  const auto notices = records(groupId);
  // Opening a new group writes one notice row, so in these tests a count of 1 means that the text
  // is not stored yet.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]->msg_type, store::kMsgTypeGroupInfo);

  ASSERT_TRUE(send("大家好"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().received(testpeer::cmd::kCreateGroup).size() == 1; }, 10));
  EXPECT_TRUE(indicatorBlocks());
  EXPECT_EQ(records(groupId).size(), 1u);  // only the notice
  // The text stays in the input while it is held, so it is not lost if the creation fails.
  EXPECT_EQ(talk()->messageTextField->text(), "大家好");
  EXPECT_TRUE(talk()->sender().isHoldingFor(groupId));

  // A time 50 seconds back tells the group's clock from the current one. With a server time of
  // 1000 the group is created at 950, and its first text must carry 951, one second after the
  // creation.
  const std::uint32_t created = im().serverTime() - 50;
  answerCreation(groupId, 0, created);
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendsTo(groupId).size() == 1; }, 10));
  EXPECT_EQ(sendsTo(groupId)[0].text, "大家好");
  EXPECT_EQ(sendsTo(groupId)[0].time, created + 1);
  EXPECT_FALSE(indicatorBlocks());
  EXPECT_EQ(talk()->last_msg_id, 0);
  EXPECT_TRUE(dao().isGroupCreate(groupId));
  EXPECT_EQ(records(groupId).size(), 2u);
  EXPECT_EQ(talk()->convRecordArray.back()->msg_body, "大家好");
  platform::VirtualTime::advance(1);
  EXPECT_EQ(talk()->messageTextField->text(), "");
  EXPECT_FALSE(talk()->sender().isHoldingFor(groupId));

  // The same members again open that group.
  open(chat::kTalkTypeGroup, "", "", members());
  EXPECT_EQ(talk()->convId, groupId);
}

// After a refusal or a timeout the group is still not created, the block is lifted, and the text
// remains to be sent again.
TEST_F(ChatGroupSendTest, ARefusedOrUnansweredCreationAlertsAndKeepsTheText) {
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Refuse);
  const std::string refused = openNewGroup();
  ASSERT_TRUE(send("one"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !topAlert().empty(); }, 10));
  EXPECT_EQ(topAlert(), "提示/创建群组失败");
  EXPECT_FALSE(indicatorBlocks());
  EXPECT_EQ(records(refused).size(), 1u);
  EXPECT_EQ(talk()->messageTextField->text(), "one");
  EXPECT_EQ(talk()->last_msg_id, chat::kGroupNotCreated);
  dismissDialogs();

  // The next send asks again; this time nobody answers.
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Silent);
  // last_msg_id still says the group is not created, so this send makes a second creation request.
  ASSERT_TRUE(send("one"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().received(testpeer::cmd::kCreateGroup).size() == 2; }, 10));
  // One second before the limit the screen must still be blocked without an alert; 1.5 seconds
  // more end half a second past it.
  platform::VirtualTime::advance(chat::kGroupCreateWait - 1);
  EXPECT_TRUE(indicatorBlocks());
  EXPECT_TRUE(topAlert().empty());
  platform::VirtualTime::advance(1.5);
  EXPECT_EQ(topAlert(), "提示/创建群组超时");
  EXPECT_FALSE(indicatorBlocks());
  EXPECT_TRUE(sendsTo(refused).empty());
  dismissDialogs();

  // A late creation still sends the one held text, once.
  answerCreation(refused, 0, im().serverTime());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendsTo(refused).size() == 1; }, 10));
  platform::VirtualTime::advance(1);
  // "one" was entered twice, for the refused and the unanswered request, yet the group gets it a
  // single time.
  EXPECT_EQ(sendsTo(refused).size(), 1u);
  EXPECT_TRUE(topAlert().empty());
}

// An answer is matched to its group by id, not to the chat on screen. It sends that group's text
// and leaves the open chat's rows, input and indicator as they are.
TEST_F(ChatGroupSendTest, EachGroupsFirstTextGoesOnItsOwnAnswerWhicheverChatIsOpen) {
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Silent);
  const std::string first = openNewGroup();
  ASSERT_TRUE(send("to the first"));
  // Another chat is opened before the answer.
  open(chat::kTalkTypeSingle, "1002", "Bob");
  // The block belongs to the waiting group's chat and ends when another chat is opened, although
  // the text is still held.
  EXPECT_FALSE(indicatorBlocks());
  // A draft in the input would show if the first group's success cleared the field of the wrong
  // chat.
  talk()->messageTextField->setText("draft for bob");
  const auto shown = talk()->convRecordArray.size();

  answerCreation(first, 0, im().serverTime());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendsTo(first).size() == 1; }, 10));
  EXPECT_EQ(sendsTo(first)[0].text, "to the first");
  EXPECT_EQ(records(first).back()->msg_body, "to the first");
  // Bob's chat is left alone.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(talk()->convRecordArray.size(), shown);
  EXPECT_EQ(talk()->messageTextField->text(), "draft for bob");
  EXPECT_TRUE(topAlert().empty());

  // Another group's refusal does not touch the open chat's indicator.
  const std::string waiting = openNewGroup(1003);
  ASSERT_TRUE(send("carol?"));
  // Refuses an id that no held text belongs to. The open group goes on waiting, blocked and
  // without an alert, until its own answer comes below.
  answerCreation(first + "x", 1, im().serverTime());
  platform::VirtualTime::advance(1);
  EXPECT_TRUE(indicatorBlocks());
  EXPECT_TRUE(topAlert().empty());
  answerCreation(waiting, 0, im().serverTime());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendsTo(waiting).size() == 1; }, 10));
  EXPECT_FALSE(indicatorBlocks());
}

// Two groups wait at once while the connection has one request timer, so the second group's limit
// has to hold without it.
TEST_F(ChatGroupSendTest, AGroupWhoseRequestTimerAnotherAnswerStoppedStillTimesOut) {
  testpeer::setGroupCreateAnswer(im(), testpeer::GroupCreateAnswer::Silent);
  const std::string first = openNewGroup();
  ASSERT_TRUE(send("first"));
  const std::string second = openNewGroup(1003);
  ASSERT_TRUE(send("second"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().received(testpeer::cmd::kCreateGroup).size() == 2; }, 10));
  platform::VirtualTime::advance(10);
  // The first group's answer stops the connection's one request timer.
  answerCreation(first, 0, im().serverTime());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return sendsTo(first).size() == 1; }, 10));
  // The first group's text has gone, but the open chat is the second one, which still waits and
  // stays blocked.
  EXPECT_TRUE(indicatorBlocks());
  // 10 seconds have already passed since the second send, so this completes kGroupCreateWait
  // counted from that send and not from the first group's answer.
  platform::VirtualTime::advance(chat::kGroupCreateWait - 10);
  EXPECT_EQ(topAlert(), "提示/创建群组超时");
  EXPECT_FALSE(indicatorBlocks());
  // The timeout alerts and lifts the block but does not drop the text, so a late creation can
  // still send it.
  EXPECT_TRUE(talk()->sender().isHoldingFor(second));
  dismissDialogs();
}

}  // namespace
}  // namespace session::testing
