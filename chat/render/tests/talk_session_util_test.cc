// Record preparation and file paths of rendering, with the user's
// received-files folder in a fresh home.
#include "chat/render/talk_session_util.h"

#include <gtest/gtest.h>

#include "chat/render/message_view.h"
#include "connection/long_msg_summary.h"
#include "connection/private_chat_text.h"
#include "foundation/folder_layout.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"

namespace chat {
namespace {

class RobotPicture final : public store::RobotAnswer {
 public:
  std::int32_t msgType() const override { return 1; }
  std::size_t imgtxtCount() const override { return 0; }
};

class TalkSessionUtilTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    folder_ = foundation::StringUtil::newRcvFilePath();
    ASSERT_FALSE(folder_.empty());
    setRenderHooks({});
  }
  void TearDown() override {
    setRenderHooks({});
    store::ConvRecord::setRaZevuConvTest(nullptr);
  }
  void touch(const std::string& name) { ASSERT_TRUE(platform::atomicWrite(folder_ + "/" + name, "x").isOk()); }
  static std::unique_ptr<store::ConvRecord> record(std::int32_t type, const std::string& body,
                                                   const std::string& fileName = "") {
    auto r = std::make_unique<store::ConvRecord>();
    r->msg_type = type;
    r->msg_body = body;
    r->file_name = fileName;
    return r;
  }
  std::string folder_;
};

TEST_F(TalkSessionUtilTest, PicturesAndLongTextsLiveInTheReceivedFilesFolder) {
  EXPECT_EQ(talkSessionUtil::getBigPicPath(*record(1, "k1")), folder_ + "/k1.png");
  EXPECT_EQ(talkSessionUtil::getBigPicPath(*record(1, "http://robot/imgmsg/1", "cat.jpg")), folder_ + "/cat.jpg");
  auto robot = record(1, "http://robot/pic/2", "dog.jpg");
  robot->robotModel = std::make_shared<RobotPicture>();
  EXPECT_EQ(talkSessionUtil::getBigPicPath(*robot), folder_ + "/dog.jpg");
  EXPECT_EQ(talkSessionUtil::getLongMsgPath(*record(7, "k2")), folder_ + "/k2.txt");
  // Bodies come from the network: nothing outside the folder.
  for (const char* body : {"../k", "a/b", ""}) {
    EXPECT_EQ(talkSessionUtil::getBigPicPath(*record(1, body)), "") << body;
  }
  EXPECT_EQ(talkSessionUtil::getLongMsgPath(*record(7, "../k")), folder_ + "/" + connection::longMsgFileName("../k"))
      << "the name the download keeps it under";
}

TEST_F(TalkSessionUtilTest, PreparingARecordFindsItsFiles) {
  touch("p1.png");
  touch("smallp2.png");
  touch("l1.txt");
  touch("v.amr");
  touch("f_tok.pdf");
  struct Case {
    std::int32_t type;
    const char* body;
    const char* fileName;
    bool store::ConvRecord::*flag;
    bool exists;
  };
  for (const Case& k : {Case{1, "p1", "", &store::ConvRecord::isBigPicExist, true},
                        Case{1, "p1", "", &store::ConvRecord::isSmallPicExist, false},
                        Case{1, "p2", "", &store::ConvRecord::isSmallPicExist, true},
                        Case{1, "p2", "", &store::ConvRecord::isBigPicExist, false},
                        Case{7, "l1", "", &store::ConvRecord::isLongMsgExist, true},
                        Case{7, "l2", "", &store::ConvRecord::isLongMsgExist, false},
                        Case{2, "key", "v.amr", &store::ConvRecord::isAudioExist, true},
                        Case{4, "tok_123", "f.pdf", &store::ConvRecord::isFileExists, true},
                        Case{4, "tok", "f.pdf", &store::ConvRecord::isFileExists, true},
                        Case{4, "tok", "g.pdf", &store::ConvRecord::isFileExists, false}}) {
    auto r = record(k.type, k.body, k.fileName);
    (*r).*k.flag = !k.exists;  // a stale flag is replaced
    talkSessionUtil::setPropertyOfConvRecord(*r);
    EXPECT_EQ((*r).*k.flag, k.exists) << k.type << " " << k.body << " " << k.fileName;
  }
}

TEST_F(TalkSessionUtilTest, ReceivedFilesAreNamedWithTheBodysToken) {
  struct Case {
    const char* body;
    const char* fileName;
    const char* local;
  };
  for (const Case& k : {Case{"tok_99", "report.pdf", "report_tok.pdf"}, Case{"tok", "README", "README_tok"},
                        Case{"t.k_1", "a.b.txt", "a.b_t.k"}, Case{"", "x.doc", "x_.doc"}}) {
    EXPECT_EQ(talkSessionUtil::getFileName(*record(4, k.body, k.fileName)), k.local) << k.body << " " << k.fileName;
  }
}

TEST_F(TalkSessionUtilTest, OnlyAReplyBodyGoesToTheReplyHook) {
  std::vector<std::string> parsed;
  RenderHooks hooks;
  hooks.parseReply = [&](store::ConvRecord&, const platform::Dictionary& json) {
    parsed.push_back(json["content"].stringValue());
  };
  setRenderHooks(hooks);
  struct Case {
    std::int32_t type;
    std::string body;
    bool modelled;
    bool expected;
  };
  const std::string reply = R"({"type":"replyTo","content":"ok"})";
  for (const Case& k : {Case{0, reply, false, true}, Case{0, "  " + reply, false, true}, Case{0, reply, true, false},
                        Case{1, reply, false, false}, Case{0, R"({"type":"location","location":{}})", false, false},
                        Case{0, "{not json", false, false}, Case{0, "plain", false, false}}) {
    parsed.clear();
    auto r = record(k.type, k.body);
    if (k.modelled) r->replyOneMsgModel = platform::Value(1);
    talkSessionUtil::preProcessTextMsg(*r);
    EXPECT_EQ(parsed, k.expected ? std::vector<std::string>{"ok"} : std::vector<std::string>{}) << k.body;
  }
}

TEST_F(TalkSessionUtilTest, APrivateRecordTakesTheRunningCountdown) {
  store::ConvRecord::setRaZevuConvTest([](const std::string& id) { return connection::private_chat::isRaZevuConv(id); });
  updateRenderHooks([](RenderHooks& h) { h.setRaZevuProperty = [](store::ConvRecord& r) { r.raZevuMsgLeftTime = 17; }; });
  for (const char* convId : {"m_2002", "2002"}) {
    auto r = record(0, "hi");
    r->conv_id = convId;
    talkSessionUtil::setPropertyOfConvRecord(*r);
    EXPECT_EQ(r->raZevuMsgLeftTime, std::string(convId) == "m_2002" ? 17 : 0) << convId;
  }
}

TEST(MessageViewTest, FaceCodesBecomeAWord) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (const Case& k : {Case{"", ""}, Case{"[/微笑]", "[表情]"}, Case{"a[/x]b[/yy]c", "a[表情]b[表情]c"},
                        Case{"[x] and [/open", "[x] and [/open"}, Case{"][/a]]", "][表情]]"}}) {
    EXPECT_EQ(MessageView::replaceFaceStrWithText(k.in), k.out) << k.in;
  }
}

}  // namespace
}  // namespace chat
