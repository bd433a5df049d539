// Transfer records: the rows of file_upload and file_download, and their
// deletion together with the messages they belong to.
#include "files/file_assistant_doa.h"

#include <gtest/gtest.h>

#include "files/file_services.h"
#include "store/record_deletion.h"
#include "store/tests/conv_test_support.h"

namespace files {
namespace {

using platform::Dictionary;

class FileAssistantTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    installFileServices();
  }
  void TearDown() override {
    store::setRecordDeletionHook(kTransferRowsOwner, nullptr);
    store::setRecordDeletionHook("failing", nullptr);
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }
  static FileAssistantDOA& doa() { return FileAssistantDOA::getDatabase(); }

  // A stored record of conversation `conv`; its local id as text.
  std::string record(const std::string& conv, const std::string& origin) {
    auto stored = dao().addConvRecord_temp(msg(conv, 1001, origin, "100", "file.txt", store::kMsgTypeFile));
    EXPECT_TRUE(stored);
    return stored ? (*stored)["msg_id"].stringValue() : "";
  }
  void transfers(const std::string& id) {
    EXPECT_TRUE(doa().addOneFileUploadRecord(Dictionary{{"upload_id", id}, {"filemd5", "m"}, {"upload_state", 1}}));
    EXPECT_TRUE(doa().addOneFileDownloadRecord(Dictionary{{"download_id", id}, {"download_state", 1}}));
  }
  std::string rowsOf(const std::string& id) {
    return q("SELECT (SELECT count(*) FROM file_upload WHERE upload_id='" + id +
             "')||'/'||(SELECT count(*) FROM file_download WHERE download_id='" + id + "')");
  }
};

TEST_F(FileAssistantTest, UploadRowsKeepTheirValues) {
  EXPECT_EQ(doa().getUploadFileWithUploadid("7").upload_id, "");  // reading creates nothing
  EXPECT_EQ(q("SELECT count(*) FROM file_upload"), "0");
  const Dictionary row{{"upload_id", "7"},    {"userid", "1001"},   {"filemd5", "0123456789abcdef0123456789abcdef"},
                       {"filename", "Bob's plan.pdf"}, {"filesize", 5000}, {"type", 2},
                       {"token", "tok1"},    {"upload_start_index", 1024}, {"upload_state", 1}};
  ASSERT_TRUE(doa().addOneFileUploadRecord(row));
  EXPECT_FALSE(doa().addOneFileUploadRecord(Dictionary{{"upload_id", "7"}, {"filename", "other"}}));
  ASSERT_TRUE(doa().updateUploadFileModelWithUploadid("7", "tok2", 4096));
  ASSERT_TRUE(doa().updateUploadStateWithUploadid("7", kUploadRunning));
  const UploadFileModel m = doa().getUploadFileWithUploadid("7");
  EXPECT_EQ(m.upload_id, "7");
  EXPECT_EQ(m.userid, "1001");
  EXPECT_EQ(m.filemd5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(m.filename, "Bob's plan.pdf");
  EXPECT_EQ(m.filesize, 5000);
  EXPECT_EQ(m.type, 2);
  EXPECT_EQ(m.token, "tok2");
  EXPECT_EQ(m.upload_start_index, 4096);
  EXPECT_EQ(m.upload_state, kUploadRunning);
  // A missing key stores NULL.
  ASSERT_TRUE(doa().addOneFileUploadRecord(Dictionary{{"upload_id", "8"}}));
  EXPECT_EQ(q("SELECT quote(filemd5)||quote(filesize) FROM file_upload WHERE upload_id='8'"), "NULLNULL");
  ASSERT_TRUE(doa().deleteOneUpload("7"));
  EXPECT_EQ(doa().getUploadFileWithUploadid("7").filemd5, "");
}

TEST_F(FileAssistantTest, DownloadRowsAddOnceAndUpdate) {
  EXPECT_EQ(doa().getDownloadFileWithUploadid("9").download_id, "");
  ASSERT_TRUE(doa().addOneFileDownloadRecord(Dictionary{{"download_id", "9"}, {"download_state", kDownloadRunning}}));
  EXPECT_FALSE(doa().addOneFileDownloadRecord(Dictionary{{"download_id", "9"}, {"download_state", kDownloadFailed}}));
  EXPECT_EQ(doa().getDownloadFileWithUploadid("9").download_state, kDownloadRunning);
  ASSERT_TRUE(doa().updateDownloadStateWithDownloadid("9", kDownloadExpired));
  EXPECT_EQ(doa().getDownloadFileWithUploadid("9").download_state, kDownloadExpired);
  ASSERT_TRUE(doa().deleteOneDownloadRecord("9"));
  EXPECT_EQ(doa().getDownloadFileWithUploadid("9").download_id, "");
}

TEST_F(FileAssistantTest, DeletingMessagesDeletesTheirTransferRows) {
  addConv("2002", store::kConvSingle);
  addConv("3003", store::kConvSingle);
  addConv("4004", store::kConvSingle);
  const std::string one = record("2002", "1");
  const std::string kept = record("2002", "2");
  const std::string ofConv = record("3003", "3");
  const std::string ofDeletedConv = record("4004", "4");
  for (const auto& id : {one, kept, ofConv, ofDeletedConv}) transfers(id);

  dao().deleteOneMsg(one);
  EXPECT_EQ(rowsOf(one), "0/0");
  EXPECT_EQ(rowsOf(kept), "1/1");
  dao().deleteConvRecordBy("3003");
  EXPECT_EQ(rowsOf(ofConv), "0/0");
  dao().deleteConvAndConvRecordsBy("4004");
  EXPECT_EQ(rowsOf(ofDeletedConv), "0/0");
  EXPECT_EQ(rowsOf(kept), "1/1");
  dao().deleteAllConversation();
  EXPECT_EQ(rowsOf(kept), "0/0");
  EXPECT_EQ(q("SELECT count(*) FROM conv_records"), "0");
}

TEST_F(FileAssistantTest, AFailedDeletionKeepsTheMessageWithItsRows) {
  addConv("2002", store::kConvSingle);
  const std::string id = record("2002", "1");
  transfers(id);
  store::setRecordDeletionHook("failing", [](const std::vector<std::int64_t>&) { return false; });
  dao().deleteOneMsg(id);
  EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE id=" + id), "1");
  EXPECT_EQ(rowsOf(id), "1/1");
}

}  // namespace
}  // namespace files
