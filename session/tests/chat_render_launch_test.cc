// Message rendering as the running client has it: what the launch installs
// (the store's display steps, the read notices' pending marks and their
// listeners) serving the chat screen's list against the peer, with nothing
// installed by the test; the conversation list's preview of a robot answer.
#include <gtest/gtest.h>

#include "chat/render/read_notice.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "chat/talk_session_view_controller.h"
#include "connection/tests/notice_test_support.h"
#include "conversations/query_result_cell.h"
#include "session/tests/session_test_env.h"
#include "store/msg_search.h"
#include "testpeer/peer_answers.h"

namespace session::testing {
namespace {

using connection::testing::kAlice;
using connection::testing::kBob;
constexpr std::uint32_t kDave = 1004;

class ChatRenderLaunchTest : public SessionPeerTest {
 protected:
  void TearDown() override {
    window_->setRootViewController(nullptr);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    chat::ReadNoticeMarks::shared().clear();
    SessionPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  // `sender`'s text to alice, stored by the connection; its local id.
  std::string arrives(std::uint32_t sender, std::uint64_t originId, const std::string& body, std::uint8_t receipt = 0) {
    testpeer::MessageSpec m;
    m.sender = sender;
    m.receiver = kAlice;
    m.msgId = originId;
    m.receipt = receipt;
    m.time = im().serverTime();  // sent now, on the server's clock
    m.body = connection::testing::textField(body);
    im().post(kAlice, m);
    std::string id;
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] {
          const auto ids = dao().getMsgIdArrayByOriginMsgId(std::to_string(originId), static_cast<std::int32_t>(sender));
          if (!ids.empty()) id = ids.front();
          return !id.empty();
        },
        5));
    EXPECT_TRUE(waitIdle());
    return id;
  }
  // The chat screen opened on the conversation, as a row tap opens it.
  std::shared_ptr<chat::talkSessionViewController> openChat(const std::string& convId) {
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->convId = convId;
    talk->talkType = chat::kTalkTypeSingle;
    talk->needUpdateTag = true;
    // The peer first, as the conversation list sets it.
    auto peer = dao().getEmployeeById(convId);
    talk->convEmps = peer ? std::vector<std::shared_ptr<store::Emp>>{peer} : std::vector<std::shared_ptr<store::Emp>>{};
    window_->setRootViewController(nullptr);
    show(talk);
    // The table is emptied at once and reads the conversation right after.
    platform::VirtualTime::advance(0.01);
    return talk;
  }
  // The body of the newest row's cell: a face text, a link text or a plain
  // text's label.
  static platform::ui::View* lastBody() {
    auto talk = chat::talkSessionViewController::getTalkSession();
    if (talk->convRecordArray.empty() || !talk->chatTableView) return nullptr;
    talk->chatTableView->layoutIfNeeded();
    auto* cell = talk->chatTableView->cellForRow(
        talk->getIndexPathByIndex(static_cast<std::int32_t>(talk->convRecordArray.size()) - 1));
    if (!cell) return nullptr;
    for (int tag : {601, 700, 600}) {
      if (auto* body = cell->viewWithTag(tag)) return body;
    }
    return nullptr;
  }
  std::size_t noticesFor(std::uint64_t originId) {
    std::size_t n = 0;
    for (const auto& seen : im().readNotices()) n += seen.originMsgId == originId ? 1 : 0;
    return n;
  }
};

TEST_F(ChatRenderLaunchTest, SearchHitsAndQuotedRecordsArePreparedByTheRendering) {
  store::setSearchDisplaySteps(nullptr);
  store::ConvRecord answer;
  answer.msg_body = "<soap:Body><robotResponse><commands><name>text</name></commands>"
                    "<content>Choose:[link]Yes[/link]</content><type>0</type></robotResponse></soap:Body>";
  store::applyRobotAndTextSteps(answer);
  EXPECT_FALSE(answer.robotModel) << "the store's own steps know no robot answers";
  ASSERT_NO_FATAL_FAILURE(launchManager());
  store::applyRobotAndTextSteps(answer);
  ASSERT_TRUE(answer.robotModel);
  EXPECT_EQ(answer.robotModel->msgType(), 0);
}

TEST_F(ChatRenderLaunchTest, AShownReceiptRowSendsOneReadNoticeUntilTheServerAnswers) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  const std::uint64_t origin = 0x4000000000091001;
  const std::string id = arrives(kBob, origin, "please confirm[/wx]", 1);
  ASSERT_FALSE(id.empty());
  im().setHandler(testpeer::cmd::kMsgRead, testpeer::answerWith({}));  // the answer waits

  for (int shown = 0; shown < 3; ++shown) openChat("1002");
  auto* body = dynamic_cast<chat::TextMessageView*>(lastBody());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->message(), (std::vector<std::string>{"please confirm", "[/wx]"}));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return noticesFor(origin) == 1; }, 5));
  // A later notice of another message arrives after any repeat would have.
  const std::uint64_t later = 0x4000000000091002;
  arrives(kBob, later, "and this", 1);
  openChat("1002");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return noticesFor(later) == 1; }, 5));
  EXPECT_EQ(noticesFor(origin), 1u) << "a row rebuilt before the answer is not acknowledged again";
  EXPECT_TRUE(chat::ReadNoticeMarks::shared().isPending(platform::intValueOf(id)));

  // The answer reaches the listener the launch installed.
  im().sendPacketTo(kAlice, testpeer::cmd::kMsgReadAck, testpeer::buildMsgReadAck(0, kBob, origin));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return !chat::ReadNoticeMarks::shared().isPending(platform::intValueOf(id)); }, 5));
}

TEST_F(ChatRenderLaunchTest, AMessageArrivingWhileTheChatIsShownJoinsTheList) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_FALSE(arrives(kBob, 0x4000000000093001, "before").empty());
  auto talk = openChat("1002");
  const std::size_t shown = talk->convRecordArray.size();
  ASSERT_FALSE(arrives(kBob, 0x4000000000093002, "while[/wx]shown").empty());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return talk->convRecordArray.size() == shown + 1; }, 5));
  auto* body = dynamic_cast<chat::TextMessageView*>(lastBody());
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->message(), (std::vector<std::string>{"while", "[/wx]", "shown"}));
}

TEST_F(ChatRenderLaunchTest, ATappedRobotChoiceGoesToTheRobotAsAText) {
  // Dave is the chat robot of this company.
  im().updateFixture([](testpeer::PeerFixture& f) {
    for (auto& e : f.employees) {
      if (e.id == kDave) e.code = "iRobot";
    }
    f.robots = {{kDave, 0, 1, "Hi, I am Dave"}};
  });
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_FALSE(arrives(kDave, 0x4000000000092001,
                       "<soap:Body><ns1:askResponse><robotResponse><commands><name>text</name></commands>"
                       "<content>Choose:[link]Yes[/link][link]No[/link]</content><type>0</type>"
                       "</robotResponse></ns1:askResponse></soap:Body>")
                   .empty());
  // The conversation list's row shows the answer's text, not its XML.
  auto conv = dao().getConversationByConvId(std::to_string(kDave));
  ASSERT_TRUE(conv);
  auto cell = std::make_shared<conversations::QueryResultCell>();
  cell->initSubView();
  cell->configCell(*conv);
  EXPECT_EQ(cell->detailView()->shownBody().rfind("Choose:", 0), 0u) << cell->detailView()->shownBody();

  auto talk = openChat(std::to_string(kDave));
  auto* answer = dynamic_cast<chat::TextLinkView*>(lastBody());
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer->textstr(), "Choose:[link]Yes[/link][link]No[/link]");
  const std::size_t shown = talk->convRecordArray.size();

  answer->attributedLabelExDidClickLinkWithURL(*answer->labelEx(), "www.1.qorvcom");
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        for (const auto& m : im().sent()) {
          if (m.sender == kAlice && m.receiver == kDave && m.text == "No") return true;
        }
        return false;
      },
      5));
  // The sent choice joins the rows once, and the robot's answer to it after.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return talk->convRecordArray.size() >= shown + 2; }, 5));
  platform::VirtualTime::advance(1);
  ASSERT_EQ(talk->convRecordArray.size(), shown + 2);
  EXPECT_EQ(talk->convRecordArray[shown]->msg_body, "No");
  EXPECT_EQ(talk->convRecordArray[shown]->msg_flag, 0);
  EXPECT_EQ(talk->convRecordArray[shown + 1]->msg_flag, 1) << "the robot's answer";
}

}  // namespace
}  // namespace session::testing
