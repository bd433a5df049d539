// What the message layer gives the record preparation: the quoted message's
// id in a reply body (only a 64-bit decimal number names a message), the
// reply read once, and the download list a complete file leaves.
#include <gtest/gtest.h>

#include "chat/render/talk_session_util.h"
#include "foundation/folder_layout.h"
#include "chat/reply_one_msg_util.h"
#include "chat/talk_session_util2.h"
#include "platform/json.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

class RecordPreparationTest : public store::testing::ConvStoreTest {
 protected:
  void TearDown() override {
    chat::setRenderHooks({});
    ConvStoreTest::TearDown();
  }
  // The quoted records a reply body with this "msgId" JSON value finds.
  static std::size_t quotedBy(const std::string& msgIdJson) {
    auto body = platform::parseJson(R"({"type":"replyTo","userId":2002,"content":"@Bob ok","msgId":)" + msgIdJson + "}");
    EXPECT_TRUE(body.ok()) << msgIdJson;
    store::ConvRecord reply;
    EXPECT_TRUE(ZRReplyOneMsgUtil::parseReply(reply, body->dictionary()));
    return ZRReplyOneMsgUtil::replyModelOf(reply)->senderRecords.size();
  }
};

TEST_F(RecordPreparationTest, OnlyA64BitNumberNamesTheQuotedMessage) {
  addConv("g1", 1);
  dao().addConvRecord_temp(msg("g1", 2002, "77", "1700000000", "seventy-seven"));
  dao().addConvRecord_temp(msg("g1", 2002, "-1", "1700000001", "the largest id"));
  struct Case {
    const char* msgIdJson;
    std::size_t found;
  };
  for (const Case& k : {Case{R"("77")", 1}, Case{"77", 1}, Case{R"("18446744073709551615")", 1},
                        Case{R"("7")", 0}, Case{R"("77x")", 0}, Case{R"(" 77")", 0}, Case{R"("-77")", 0},
                        Case{R"("")", 0}, Case{R"("77.0")", 0}, Case{R"("18446744073709551616")", 0},
                        Case{"1e20", 0}, Case{"null", 0}, Case{R"("7%")", 0}}) {
    EXPECT_EQ(quotedBy(k.msgIdJson), k.found) << k.msgIdJson;
  }
}

TEST_F(RecordPreparationTest, PreparingAReplyWhoseQuoteIsMissingReadsUnknownOnce) {
  installReplyServices();
  // The reply's own text looks like another reply: it must stay text.
  const std::string content = R"({"type":"replyTo","userId":2002,"msgId":"1","content":"inner"})";
  platform::Dictionary body{{"type", "replyTo"}, {"userId", 2002}, {"msgId", "404"}, {"content", content}};
  store::ConvRecord reply;
  reply.msg_body = *platform::writeJson(platform::Value(body));
  for (int prepared = 0; prepared < 2; ++prepared) chat::talkSessionUtil::setPropertyOfConvRecord(reply);
  auto model = ZRReplyOneMsgUtil::replyModelOf(reply);
  ASSERT_TRUE(model);
  EXPECT_EQ(reply.msg_body, content) << "replaced once";
  EXPECT_EQ(model->senderName, "Bob");
  EXPECT_EQ(model->sendTimeDsp, kUnknownTime);
  EXPECT_EQ(model->sendMsgBody, kUnknownMessage);
}

TEST_F(RecordPreparationTest, AFileFoundCompleteLeavesTheDownloadList) {
  installBuilders();
  auto& lists = talkSessionUtil2::getTalkSessionUtil();
  auto file = std::make_shared<store::ConvRecord>();
  file->msgId = 31;
  file->msg_type = store::kMsgTypeFile;
  file->msg_body = "tok";
  file->file_name = "a.pdf";
  lists.addRecordToDownloadList(file);
  chat::talkSessionUtil::setPropertyOfConvRecord(*file);
  EXPECT_TRUE(lists.isRecordInDownloadList(*file)) << "still downloading";
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFilePath() + "/a_tok.pdf", "x").isOk());
  chat::talkSessionUtil::setPropertyOfConvRecord(*file);
  EXPECT_FALSE(lists.isRecordInDownloadList(*file));
}

}  // namespace
}  // namespace message
