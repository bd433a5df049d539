// The history view's rows against the local peer: which received receipt
// messages showing in the viewer acknowledges. Unlike the chat, a picture
// (even with its big picture here), an image-text and a wiki message send no
// read notice when their rows are built; texts and videos do.
#include <gtest/gtest.h>

#include <map>

#include "broadcast/receipt_dao.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/read_notice.h"
#include "chat/render/talk_session_util.h"
#include "connection/tests/conn_peer_env.h"
#include "files/encrypt_file_manege.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_answers.h"

namespace chat {
namespace {

constexpr std::int32_t kBob = 1002;

// Runs the view inside a real navigation stack on top of the peer connection, so a notice counted
// here went through to the local IM server.
class ChatHistoryPeerTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    broadcast::installReceiptServices(c());
    installRecordPreparation();
    // These marks sit in one shared object that outlives a test, so they are emptied both here and
    // in TearDown; a leftover mark could otherwise influence the next test's count.
    ReadNoticeMarks::shared().clear();
  }
  void TearDown() override {
    // The screens are taken down before the shared view is reset, and the connection underneath
    // goes last.
    nav_->popToRootViewController(false);
    window_->setRootViewController(nullptr);
    ChatHistoryView::getTalkSession()->resetForTesting();
    ReadNoticeMarks::shared().clear();
    ConnPeerTest::TearDown();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }

  std::size_t noticesFor(std::int64_t originId) {
    // Counts instead of returning a flag, so a notice sent twice for one message shows up as 2 and
    // fails the check for exactly one.
    std::size_t n = 0;
    for (const auto& seen : im().readNotices()) n += seen.originMsgId == static_cast<std::uint64_t>(originId) ? 1 : 0;
    return n;
  }
  // Bob's unanswered receipt message of `type` stored in his chat; its id.
  std::int32_t storeReceived(std::int32_t type, std::int64_t origin, const std::string& body, int time) {
    auto stored = dao().addConvRecord(platform::Array{platform::Dictionary{
        {"conv_id", std::to_string(kBob)}, {"emp_id", kBob}, {"msg_type", type}, {"msg_body", body},
        {"msg_time", std::to_string(time)}, {"msg_flag", 1}, {"send_flag", 1}, {"read_flag", 0},
        {"receipt_msg_flag", 1}, {"origin_msg_id", std::to_string(origin)}}});
    // ASSERT_* cannot be used in a function that returns a value, so a failed insert is reported
    // here and yields id 0.
    EXPECT_TRUE(stored);
    return stored ? (*stored)["msg_id"].intValue() : 0;
  }

  std::shared_ptr<platform::ui::ViewController> root_ = std::make_shared<platform::ui::ViewController>();
  std::shared_ptr<platform::ui::NavigationController> nav_ =
      std::make_shared<platform::ui::NavigationController>(root_);
  std::shared_ptr<platform::ui::Window> window_ = std::make_shared<platform::ui::Window>();
  platform::ui::UIDriver driver_;
};

TEST_F(ChatHistoryPeerTest, ShownRowsAcknowledgeTextsAndVideosButNotPicturesOrArticles) {
  loginReady();
  struct Case {
    const char* what;
    std::int32_t type;
    bool sends;
  };
  const Case cases[] = {
      {"text", store::kMsgTypeText, true},
      {"picture with its big picture here", store::kMsgTypePic, false},
      {"video", store::kMsgTypeVideo, true},
      {"image-text", store::kMsgTypeImgtxt, false},
      {"wiki", store::kMsgTypeWiki, false},
  };
  // Keyed by the address of each case, which stays valid because the array lives to the end of the
  // test.
  std::map<const Case*, std::int64_t> origins;
  std::int32_t first = 0;
  int time = 1700000100;
  std::int64_t origin = 0x4000000000070000;
  for (const Case& k : cases) {
    const std::string body = "hv" + std::to_string(++origin);
    if (k.type == store::kMsgTypePic) {
      store::ConvRecord probe;
      probe.msg_type = k.type;
      probe.msg_body = body;
      // The path is worked out from type and body alone, so this probe leads to the same file as
      // the record stored below. It must exist before the view builds its rows.
      ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(talkSessionUtil::getBigPicPath(probe),
                                                             platform::Data{'p', 'n', 'g'}));
    }
    // Times rise by 10 from 1700000110, which keeps the rows in the order of the cases and puts
    // the picture at index 1.
    const std::int32_t id = storeReceived(k.type, origin, body, time += 10);
    if (!first) first = id;
    origins[&k] = origin;
  }
  window_->makeKeyAndVisible();
  window_->setRootViewController(nav_);
  // Opening at the oldest message brings all five into the window, since the other four follow it.
  ASSERT_TRUE(ChatHistoryView::openAtHit(*nav_, std::to_string(kBob), "Bob", 0, first, false));
  driver_.settle();
  const auto& shown = ChatHistoryView::getTalkSession()->convRecordArray;
  ASSERT_EQ(shown.size(), std::size(cases));
  // Proves the picture was found, so its missing notice is not explained by a missing file.
  EXPECT_TRUE(shown[1]->isBigPicExist);
  // A probe text shown the same way: every notice before it has arrived.
  store::ConvRecord probe;
  probe.msgId = 990001;
  probe.origin_msg_id = ++origin;
  probe.emp_id = kBob;
  probe.msg_flag = 1;
  probe.receiptMsgFlag = store::kReceiptMsgFlag;
  talkSessionUtil::sendReadNotice(probe);
  // An absent notice cannot be waited for; the probe's arrival, within 5 virtual seconds, marks
  // the point where counting is meaningful.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return noticesFor(origin) == 1; }, 5));
  for (const auto& [k, o] : origins) EXPECT_EQ(noticesFor(o), k->sends ? 1u : 0u) << k->what;
}

}  // namespace
}  // namespace chat
