// A failed own picture re-sent from the history view against both local
// servers: the file server takes the upload on its signed address, and the
// IM server receives the message (61) carrying the file server's answer.
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/chat_seams.h"
#include "chat/history/chat_history_media.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/talk_session_util.h"
#include "connection/tests/conn_peer_env.h"
#include "files/file_assistant_conn.h"
#include "files/file_services.h"
#include "files/file_transfer_service.h"
#include "foundation/secrets.h"
#include "foundation/session_facts.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace chat {
namespace {

constexpr std::int32_t kHrBob = 1002;

// Joins the peer connection to a file server on local HTTP. http_ is declared before files_, so it
// is destroyed after the server installed on it.
class ChatHistoryResendPeerTest : public connection::testing::ConnPeerTest {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    // The file server gets the same signing key the application reads from its secrets; with
    // another key the signed upload address would not match.
    files_.install(http_, foundation::Secrets::get(foundation::secret::kFileServerSigningKey));
    // Server time comes from the session, so both ends measure a signed address against one clock.
    files_.setClock([] { return static_cast<std::int64_t>(foundation::sessionFacts()->currentServerTime()); });
    ASSERT_TRUE(http_.start().isOk());
    files::installFileServices();
    installRecordPreparation();
    installChatHistoryMedia();
  }
  void TearDown() override {
    nav_->popToRootViewController(false);
    window_->setRootViewController(nullptr);
    ChatHistoryView::getTalkSession()->resetForTesting();
    // Whatever the file server objected to during the test becomes a test failure here, even if
    // the upload itself appeared to succeed.
    for (const auto& v : files_.violations()) ADD_FAILURE() << v;
    ConnPeerTest::TearDown();
  }
  // Call this after SetUp, because the port is known only once the HTTP server has started.
  void pointAtFileServer() {
    auto& config = foundation::uVarloConfig::getConfig();
    config.setFileServerUrl("127.0.0.1");
    config.setFileServerPort(platform::Value(http_.port()));
    config.setFileServerPath("/");
  }

  testpeer::PeerHttp http_;
  testpeer::PeerFileServer files_;
  std::shared_ptr<platform::ui::NavigationController> nav_ =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<platform::ui::Window> window_ = std::make_shared<platform::ui::Window>();
  platform::ui::UIDriver driver_;
};

TEST_F(ChatHistoryResendPeerTest, AFailedPictureGoesToTheFileServerThenAsAMessageWithItsAnswer) {
  loginReady();
  pointAtFileServer();
  foundation::UserDefaults::setMaxSendFileSize(20);
  auto& dao = store::uVarloDAO::getDatabase();
  dao.addConversation({platform::Dictionary{{"conv_id", std::to_string(kHrBob)},
                                            {"conv_type", 0},
                                            {"conv_title", "Bob"},
                                            {"create_emp_id", 1001},
                                            {"create_time", "100"},
                                            {"last_msg_id", 0}}});
  // send_flag 3 marks the picture as failed. Its body is still the local name 1797000000777, which
  // the upload later replaces with the server's answer.
  auto stored = dao.addConvRecord(platform::Array{platform::Dictionary{
      {"conv_id", std::to_string(kHrBob)}, {"emp_id", 1001}, {"msg_type", store::kMsgTypePic},
      {"msg_body", "1797000000777"}, {"file_name", "1797000000777.png"}, {"file_size", "3000"},
      {"msg_time", "1700000100"}, {"msg_flag", 0}, {"send_flag", 3}, {"read_flag", 1},
      {"origin_msg_id", c().getSNewMsgId()}}});
  ASSERT_TRUE(stored);
  const std::int32_t id = (*stored)["msg_id"].intValue();
  auto record = dao.getConvRecordByMsgId(std::to_string(id));
  ASSERT_TRUE(record) << platform::Value(*stored).description();
  // Asks the upload code itself where it expects the picture, so the test file lands exactly where
  // the re-send will read it.
  auto places = files::FileAssistantConn::uploadPlacesOf(*record);
  ASSERT_TRUE(places.ok());
  // 3000 bytes, matching the file_size stored with the record.
  ASSERT_TRUE(platform::atomicWrite(places->finalPath, std::string(3000, 'p')).isOk());

  window_->makeKeyAndVisible();
  window_->setRootViewController(nav_);
  auto view = ChatHistoryView::getTalkSession();
  ASSERT_TRUE(ChatHistoryView::openAtHit(*nav_, std::to_string(kHrBob), "Bob", 0, id, false));
  driver_.settle();
  // The view knows its media helper only through the port; the cast reaches the concrete class
  // that holds the re-send alert.
  auto* media = dynamic_cast<ChatHistoryMedia*>(view->media());
  ASSERT_NE(media, nullptr);
  const std::int32_t index = view->getArrayIndexByMsgId(id);
  // A record that is not shown gives a negative index, which must be stopped before the cast to an
  // unsigned type below.
  ASSERT_GE(index, 0);
  // For a failed picture of one's own this raises a question first; the upload starts only after
  // button 1 is pressed.
  media->reUploadOrDownload(view->convRecordArray[static_cast<std::size_t>(index)]);
  ASSERT_NE(media->reSendAlert(), nullptr);
  ASSERT_TRUE(media->reSendAlert()->pressButton(1));

  const std::size_t before = im().sent().size();
  std::string answer;
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        auto again = dao.getConvRecordByMsgId(std::to_string(id));
        // Three things mean not finished yet: no record, send_flag 2, or a body that still holds
        // the local name. Once the body changes, it is taken as the file server's answer.
        if (!again || again->send_flag == 2 || again->msg_body == "1797000000777") return false;
        answer = again->msg_body;
        for (const auto& m : im().sent()) {
          if (m.type != store::kMsgTypePic) continue;
          const std::string body(m.body.begin(), m.body.end());
          // The stored answer alone is not enough; a picture message containing that same answer
          // must also have reached the IM server.
          if (body.find(answer) != std::string::npos) return true;
        }
        return false;
      },
      30));
  EXPECT_GT(im().sent().size(), before);
  // Exactly one upload, so a repeated transfer would fail here even though the message is right.
  EXPECT_EQ(files_.olderUploads(), 1u);
  // The answer is also the key to the stored file, which ties the message to the very bytes that
  // were uploaded.
  EXPECT_EQ(files_.olderFile(answer), std::string(3000, 'p'));
}

}  // namespace
}  // namespace chat
