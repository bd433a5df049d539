// The launch installs the receipt store and the files layer: after the
// application's own start-up and login, a recipient's read notice is stored
// and announced, files go through the envelope store, and deleting a
// message takes its transfer rows along.
#include <gtest/gtest.h>

#include "files/encrypt_file_manege.h"
#include "files/file_assistant_doa.h"
#include "foundation/encrypted_file_store.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

using platform::Dictionary;

class ReceiptFilesLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    // The deployment's secrets, as the shipped main bundle holds them.
    const std::string root = bundle_.substr(0, bundle_.rfind('/'));
    ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/Secrets.plist", root + "/Secrets.plist",
                                   platform::ExistingTarget::Replace)
                    .isOk());
    SessionPeerTest::SetUp();
  }
  void TearDown() override {
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    SessionPeerTest::TearDown();
  }
};

TEST_F(ReceiptFilesLaunchTest, TheLaunchedClientKeepsReceiptsAndFiles) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  auto& dao = store::uVarloDAO::getDatabase();

  // Alice's receipt message to bob, and bob's read notice.
  const std::int64_t msgId = c().getNewMsgId();
  dao.addConversation({Dictionary{{"conv_id", "1002"}, {"conv_type", "0"}, {"conv_title", "Bob"}, {"recv_flag", "0"},
                                  {"create_emp_id", "1001"}, {"create_time", "1"}}});
  auto stored = dao.addConvRecord_temp(Dictionary{{"conv_id", "1002"}, {"emp_id", 1001}, {"msg_type", 4},
                                                  {"msg_body", "token"}, {"file_name", "plan.pdf"},
                                                  {"msg_time", c().getSCurrentTime()}, {"read_flag", 0},
                                                  {"msg_flag", 0}, {"send_flag", 1},
                                                  {"receipt_msg_flag", store::kReceiptMsgFlag},
                                                  {"origin_msg_id", std::to_string(msgId)}});
  ASSERT_TRUE(stored);
  const std::string id = (*stored)["msg_id"].stringValue();
  platform::NotificationRecorder rec;
  im().sendReadNotice(1001, 1002, static_cast<std::uint64_t>(msgId), 1700000700);
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return rec.count(foundation::CONVERSATION_NOTIFICATION) == 1; }, 10));
  EXPECT_EQ(connection::testing::cmdOf(rec.named(foundation::CONVERSATION_NOTIFICATION)[0]),
            foundation::kReadNoticeOfOther);
  EXPECT_EQ(dao.getConvRecordByMsgId(id)->receiptTips, "回执 已读");

  // The account files' store writes envelopes while the switch is on.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  const std::string path = home_.base() + "/launch-envelope";
  const platform::Data plain = {'o', 'k'};
  ASSERT_TRUE(foundation::encryptedFileStore()->saveFileWithPath(path, plain));
  auto onDisk = platform::readWholeFile(path);
  ASSERT_TRUE(onDisk.ok());
  EXPECT_TRUE(files::EncryptFileManege::hasEnvelopeHeader(*onDisk));
  EXPECT_EQ(foundation::encryptedFileStore()->getDataWithPath(path), plain);

  // The message's transfer rows go with it.
  auto& transfers = files::FileAssistantDOA::getDatabase();
  ASSERT_TRUE(transfers.addOneFileUploadRecord(Dictionary{{"upload_id", id}, {"filemd5", "m"}}));
  ASSERT_TRUE(transfers.addOneFileDownloadRecord(Dictionary{{"download_id", id}, {"download_state", 1}}));
  dao.deleteOneMsg(id);
  EXPECT_EQ(transfers.getUploadFileWithUploadid(id).upload_id, "");
  EXPECT_EQ(transfers.getDownloadFileWithUploadid(id).download_id, "");
}

}  // namespace
}  // namespace session::testing
