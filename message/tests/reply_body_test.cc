// Quoting: the reply body, the one-line description of a message, the read
// of a received reply body and the reply row's heights.
#include <gtest/gtest.h>

#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "chat/reply_one_msg_util.h"
#include "platform/json.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "store/msg_search.h"
#include "store/tests/conv_test_support.h"

namespace message {
namespace {

using foundation::StringUtil::getLocalizableString;

std::shared_ptr<store::ConvRecord> record(std::int32_t type, std::string body, std::string fileName = "") {
  auto r = std::make_shared<store::ConvRecord>();
  r->msg_type = type;
  r->msg_body = std::move(body);
  r->file_name = std::move(fileName);
  return r;
}

platform::Dictionary replyBody(std::int32_t userId, const std::string& msgId, const std::string& content = "@x hi") {
  return {{"type", kReplyType}, {"userId", userId}, {"msgId", msgId}, {"content", content}};
}

class ReplyBodyTest : public store::testing::ConvStoreTest {
 protected:
  ~ReplyBodyTest() override {
    util().setSendConvRecord(nullptr);
    store::setSearchDisplaySteps(nullptr);
  }
  static ZRReplyOneMsgUtil& util() { return ZRReplyOneMsgUtil::getUtil(); }
};

TEST_F(ReplyBodyTest, BodyNamesTheQuotedMessageAndKeepsTheTypedText) {
  auto quoted = record(store::kMsgTypeText, "lunch?");
  quoted->emp_id = 1001;
  quoted->setEmp_name("Ada");
  quoted->origin_msg_id = -2;  // written as the unsigned id
  util().setSendConvRecord(quoted);
  foundation::testing::LogCapture log;

  const std::string body = util().formatReplyMsg("ok ");
  auto parsed = platform::parseJson(body);
  ASSERT_TRUE(parsed.ok()) << body;
  EXPECT_EQ((*parsed)["type"].stringValue(), "replyTo");
  EXPECT_EQ((*parsed)["userId"].kind(), platform::Value::Kind::Int);
  EXPECT_EQ((*parsed)["userId"].intValue(), 1001);
  EXPECT_TRUE((*parsed)["msgId"].isString());
  EXPECT_EQ((*parsed)["msgId"].stringValue(), "18446744073709551614");
  EXPECT_EQ((*parsed)["content"].stringValue(), "@Ada ok ");
  EXPECT_EQ(body.find("\": "), std::string::npos) << "compact: " << body;
  // The log names the message, not what the user wrote.
  EXPECT_TRUE(log.contains("18446744073709551614")) << log.text();
  EXPECT_FALSE(log.contains("ok ")) << log.text();
  EXPECT_FALSE(log.contains("@Ada")) << log.text();
}

TEST_F(ReplyBodyTest, BlankTextIsEmptyAndOtherTextPassesWhenNotQuoting) {
  struct Case {
    bool quoting;
    std::string typed;
    std::string expected;
  };
  const Case cases[] = {
      {false, "   ", ""},
      {true, "   ", ""},
      {true, " \n\t", ""},
      {false, " hi \n", " hi \n"},
  };
  for (const Case& c : cases) {
    util().setSendConvRecord(c.quoting ? record(store::kMsgTypeText, "x") : nullptr);
    EXPECT_EQ(util().formatReplyMsg(c.typed), c.expected) << c.quoting << " [" << c.typed << "]";
  }
}

TEST_F(ReplyBodyTest, DescriptionByTheTypeAMessageShowsAs) {
  auto reply = record(store::kMsgTypeText, "");
  ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, replyBody(2002, "1", "@Bob fine")));
  struct Case {
    std::shared_ptr<store::ConvRecord> record;
    std::string expected;
  };
  const Case cases[] = {
      {record(store::kMsgTypeText, "plain words"), "plain words"},
      {record(store::kMsgTypeText, R"({"type":"location","location":{"latitude":1,"longitude":2}})"),
       getLocalizableString("msg_type_location")},
      {record(store::kMsgTypeText, R"({"type":"cloudFile","FileName":"plan.pdf","FileUrl":"u","FileSize":3})"),
       getLocalizableString("msg_type_file") + "plan.pdf"},
      {reply, "@Bob fine"},
      {record(store::kMsgTypePic, "k1"), getLocalizableString("msg_type_pic")},
      {record(store::kMsgTypeRecord, "v"), getLocalizableString("msg_type_record")},
      {record(store::kMsgTypeVideo, "v"), getLocalizableString("msg_type_video")},
      {record(store::kMsgTypeFile, "token", "a.doc"), getLocalizableString("msg_type_file") + "a.doc"},
      {record(store::kMsgTypeLongMsg, "k2"), getLocalizableString("msg_type_long_msg")},
      {record(store::kMsgTypeGroupInfo, "Bob joined"), "Bob joined"},
      {record(store::kMsgTypeImgtxt, "x"), getLocalizableString("msg_type_imgtxt")},
      {record(store::kMsgTypeWiki, "x"), getLocalizableString("msg_type_wiki")},
      {record(store::kMsgTypeRecall, "x"), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZRReplyOneMsgUtil::getMsgBodyWithConvRecord(*c.record), c.expected) << c.record->msg_body;
  }
  EXPECT_NE(getLocalizableString("msg_type_pic"), "msg_type_pic");  // the table has the keys
}

TEST_F(ReplyBodyTest, ReadingAReplyFindsTheQuotedPartsOfExactlyThatMessage) {
  addConv("g1", 1);
  dao().addConvRecord_temp(msg("g1", 2002, "123", "1700000000", "first part"));
  dao().addConvRecord_temp(msg("g1", 2002, "123|2", "1700000001", "k1", store::kMsgTypePic));
  dao().addConvRecord_temp(msg("g1", 2002, "1234", "1700000002", "another message"));

  auto reply = record(store::kMsgTypeText, "");
  ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, replyBody(2002, "123", "@Bob ok ")));
  auto model = ZRReplyOneMsgUtil::replyModelOf(*reply);
  ASSERT_TRUE(model);
  EXPECT_EQ(reply->msg_body, "@Bob ok ");
  EXPECT_EQ(model->senderName, "Bob");
  ASSERT_EQ(model->senderRecords.size(), 2u) << "\"1234\" is another message";
  EXPECT_EQ(model->senderRecords[0]->msg_time, "1700000001");  // newest first
  EXPECT_EQ(model->sendTimeDsp, foundation::StringUtil::getDisplayTime_day("1700000001"));
  EXPECT_EQ(model->sendMsgBody, getLocalizableString("msg_type_pic") + "first part");

  // Built once per record object.
  ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, replyBody(3003, "999", "@Cy other")));
  EXPECT_EQ(ZRReplyOneMsgUtil::replyModelOf(*reply), model);

  auto plain = record(store::kMsgTypeText, "x");
  EXPECT_FALSE(ZRReplyOneMsgUtil::parseReply(*plain, {{"type", "location"}}));
  EXPECT_FALSE(ZRReplyOneMsgUtil::replyModelOf(*plain));
}

TEST_F(ReplyBodyTest, AReplyFindsTheMessageItWasWrittenFor) {
  addConv("g1", 1);
  // From 2^63 on an id is stored signed and written unsigned.
  for (const char* origin : {"77", "-2"}) dao().addConvRecord_temp(msg("g1", 2002, origin, "1700000000", origin));
  for (const auto& quoted : dao().getConvRecordBy("g1", 10, 0)) {
    util().setSendConvRecord(quoted);
    auto body = platform::parseJson(util().formatReplyMsg("ok"));
    ASSERT_TRUE(body.ok());
    auto reply = record(store::kMsgTypeText, "");
    ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, body->dictionary()));
    const auto model = ZRReplyOneMsgUtil::replyModelOf(*reply);
    ASSERT_EQ(model->senderRecords.size(), 1u) << quoted->localSrcMsgId;
    EXPECT_EQ(model->senderRecords[0]->msgId, quoted->msgId);
  }
}

TEST_F(ReplyBodyTest, AQuoteNotOnThisDeviceReadsUnknown) {
  struct Case {
    std::int32_t userId;
    std::string msgId;
    std::string sender;
  };
  const Case cases[] = {{4040, "77", kUnknownSender}, {2002, "77", "Bob"}};
  for (const Case& c : cases) {
    auto reply = record(store::kMsgTypeText, "");
    ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, replyBody(c.userId, c.msgId)));
    auto model = ZRReplyOneMsgUtil::replyModelOf(*reply);
    EXPECT_EQ(model->senderName, c.sender);
    EXPECT_TRUE(model->senderRecords.empty());
    EXPECT_EQ(model->sendTimeDsp, kUnknownTime);
    EXPECT_EQ(model->sendMsgBody, kUnknownMessage);
  }
}

// The chat's preparation of the records a search returns: a reply body is
// read into its model, as the rendering does.
class ReadRepliesToo final : public store::SearchDisplaySteps {
 public:
  void preProcessRobotMsg(store::ConvRecord&) override {}
  void preProcessredPacketMsg(store::ConvRecord&) override {}
  void preProcessTextMsg(store::ConvRecord& record) override {
    auto parsed = platform::parseJson(record.msg_body);
    if (parsed.ok() && parsed->isDictionary()) ZRReplyOneMsgUtil::parseReply(record, parsed->dictionary());
  }
};

TEST_F(ReplyBodyTest, AReplyQuotingItselfIsReadOnce) {
  store::setSearchDisplaySteps(std::make_shared<ReadRepliesToo>());
  addConv("g1", 1);
  const std::string body = R"({"type":"replyTo","userId":2002,"msgId":"55","content":"@Bob me"})";
  dao().addConvRecord_temp(msg("g1", 2002, "55", "1700000000", body));
  auto reply = record(store::kMsgTypeText, body);
  ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, platform::parseJson(body)->dictionary()));
  auto model = ZRReplyOneMsgUtil::replyModelOf(*reply);
  ASSERT_EQ(model->senderRecords.size(), 1u);
  EXPECT_EQ(model->sendMsgBody, "@Bob me");
  EXPECT_TRUE(ZRReplyOneMsgUtil::replyModelOf(*model->senderRecords[0])->senderRecords.empty());
}

TEST_F(ReplyBodyTest, HeightsOfTheReplyRow) {
  platform::ui::ScopedTextMeasurer measurer{std::make_shared<platform::ui::FakeTextMeasurer>()};
  installReplyServices();  // the reply cell sizes the row through the model
  const double screen = platform::ui::Screen::bounds().size.width;
  // 14-point letters are 7 points wide: one line holds this many.
  const auto perLine = static_cast<std::size_t>((screen - 171) / 7);
  const std::string oneLine(perLine / 2, 'a');
  const std::string twoLines(perLine + 4, 'a');
  struct Case {
    std::string sender;
    std::string quote;
    std::string reply;
    std::int32_t fontSize;  // 0: not chosen
    bool followSystem;      // the system's body size (17 on this device)
    float senderHeight;
    float quoteHeight;
    double replyHeight;  // lines × 1.2 × font size
  };
  const Case cases[] = {
      {"Bob", oneLine, "ok", 0, false, 25, 25, 1.2 * 16},
      {twoLines, twoLines, "ok", 22, false, 50, 50, 1.2 * 22},
      {"Bob", twoLines, std::string(static_cast<std::size_t>((screen - 131) / 8) + 1, 'b'), 16, false, 25, 50,
       2 * 1.2 * 16},
      {"Bob", oneLine, "ok", 22, true, 25, 25, 1.2 * 17},
  };
  for (const Case& c : cases) {
    foundation::UserDefaults::setIntValueWithKey("custom_font_size", c.fontSize);
    foundation::UserDefaults::setStringValueWithKey("refer_os_font_size", platform::Value(c.followSystem));
    auto reply = record(store::kMsgTypeText, "");
    ASSERT_TRUE(ZRReplyOneMsgUtil::parseReply(*reply, replyBody(4040, "1", c.reply)));
    auto model = ZRReplyOneMsgUtil::replyModelOf(*reply);
    model->senderName = c.sender;
    model->sendTimeDsp = "10:00";
    model->sendMsgBody = c.quote;
    const auto size = ZRReplyOneMsgUtil::sizeOfReplyRecord(*reply);
    EXPECT_EQ(model->senderNameHeight, c.senderHeight) << c.sender;
    EXPECT_EQ(model->sendMsgHeight, c.quoteHeight) << c.quote;
    EXPECT_NEAR(model->replayMsgHeight, c.replyHeight, 1e-4) << c.reply;
    EXPECT_EQ(size.width, screen - 111);
    EXPECT_NEAR(size.height, c.senderHeight + c.quoteHeight + 11 + c.replyHeight, 1e-4);
    EXPECT_EQ(reply->msgSize(), size);
  }
  auto plain = record(store::kMsgTypeText, "x");
  EXPECT_EQ(ZRReplyOneMsgUtil::sizeOfReplyRecord(*plain), store::ConvRecord::Size{});
}

}  // namespace
}  // namespace message
