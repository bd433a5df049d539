// Decoding of message notices (command 63) of every body kind, through the
// whole road: peer, agent, dispatcher, decoder, the notice kinds, the store.
#include <gtest/gtest.h>

#include "connection/long_msg_summary.h"
#include "connection/notice_kinds.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/file_query.h"
#include "foundation/localized_strings.h"
#include "foundation/msg_util.h"
#include "platform/http.h"

namespace connection::testing {
namespace {

using platform::Value;

// Carol is listed as a robot by the tests that need one.
constexpr std::uint32_t kCarolTheRobot = 1003;

struct Case {
  std::string name;
  testpeer::MessageSpec spec;
  std::vector<std::string> want;  // recordsOf rows
};

// A private-chat body as the private-chat utility writes it.
std::string privateChat(int contentType, const std::string& payload) {
  if (contentType == 0) return R"({"type":"razevu","contentType":0,"data":")" + payload + R"("})";
  return R"({"type":"razevu","contentType":)" + std::to_string(contentType) + R"(,"fileurl":")" + payload +
         R"(","filename":"f.png","filesize":77})";
}

class NoticeDecodeTest : public NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    files_->route("GET", "/FilesService/download/", [](const platform::TestHttpRequest& r) {
      platform::TestHttpResponse out;
      if (r.query.rfind("token=LONGKEY&", 0) == 0) {
        out.body = "Twenty-two characters and then some more";
      } else if (r.query.rfind("token=..%2F..%2Fevil&", 0) == 0) {
        out.body = "outside? no: seventeen+";
      } else {
        out.status = 404;
      }
      return out;
    });
    // A client of the test's own, whose I/O thread ends with the test.
    http_ = std::make_shared<platform::HttpClient>();
    features().kinds().setHttpClient(http_);
    ASSERT_TRUE(loginAlice());
  }
  void TearDown() override {
    NoticePeerTest::TearDown();
    features().kinds().setHttpClient(nullptr);
    http_.reset();
  }

  // Delivers each case and compares what was stored; a case that stores
  // nothing must still be acknowledged.
  std::shared_ptr<platform::HttpClient> http_;

  void run(std::vector<Case> cases) {
    for (auto& c : cases) {
      const std::uint64_t id = c.spec.msgId;
      deliver(c.spec);
      const bool done = waitFor([&] {
        return rowCount(id) >= c.want.size() && (!c.want.empty() || acksOf(id) > 0);
      });
      EXPECT_TRUE(done) << c.name;
      EXPECT_EQ(recordsOf(id), c.want) << c.name;
    }
  }
};

TEST_F(NoticeDecodeTest, TextKinds) {
  auto shortField = from(kBob, 0, std::string(5, '\0'));
  auto robot = text("<soap:Body>say &quot;hi&quot; [AGENT]ask[/AGENT] [#p.png]</soap:Body>");
  auto linked = text("<soap:Body>[link submit=\"2\"][AGENT]a[/AGENT]</soap:Body>");
  auto announcement = from(kBob, 51, textField("meeting at 3"));
  auto imageText = from(kBob, 52, textField("image text"));
  auto wiki = from(kBob, 53, textField("wiki page"));
  run({
      {"text", text("hello"), {"1002|0|hello||0|0|1"}},
      {"length 10", text(""), {}},
      {"length 5", shortField, {}},
      {"group announcement", announcement, {"1002|0|群公告消息:meeting at 3||0|0|1"}},
      // Image-text and wiki bodies are stored as text runs.
      {"image-text", imageText, {"1002|0|image text||0|0|1"}},
      {"wiki", wiki, {"1002|0|wiki page||0|0|1"}},
      // Bob is no robot: his answer-shaped text is an ordinary text.
      {"answer-shaped text",
       robot,
       {"1002|0|<soap:Body>say &quot;hi&quot; [AGENT]ask[/AGENT] ||0|0|1", "1002|1|p|p.png|0|0|1",
        "1002|0|</soap:Body>||0|0|1"}},
      {"answer-shaped text with a link", linked, {"1002|0|<soap:Body>[link submit=\"2\"][AGENT]a[/AGENT]</soap:Body>||0|0|1"}},
  });
}

TEST_F(NoticeDecodeTest, ARobotsAnswerIsRewrittenAndSplitWithoutAParser) {
  store::OrgDAO().querySql("INSERT INTO robot(robot_id) VALUES(1003)");
  run({{"robot answer",
        text("<soap:Body>say &quot;hi&quot; [AGENT]ask[/AGENT] [#p.png]</soap:Body>", kCarolTheRobot),
        {"1003|0|<soap:Body>say \"hi\" [link submit=\"1\"][AGENT]ask[/AGENT][/link] ||0|0|1",
         "1003|1|p|p.png|0|0|1", "1003|0|</soap:Body>||0|0|1"}},
       {"robot answer with its own link", text("<soap:Body>[link submit=\"2\"][AGENT]a[/AGENT]</soap:Body>", kCarolTheRobot),
        {"1003|0|<soap:Body>[link submit=\"2\"][AGENT]a[/AGENT]</soap:Body>||0|0|1"}}});
}

TEST_F(NoticeDecodeTest, ARobotAnswerWithAModelIsOneRecord) {
  store::OrgDAO().querySql("INSERT INTO robot(robot_id) VALUES(1003)");
  IncomingHooks hooks;
  hooks.parseRobotAnswer = [](const std::string& body) {
    return foundation::StringUtil::isPuriTemMsg(body) ? Value("model") : Value();
  };
  setIncomingHooks(hooks);
  run({{"robot", text("<soap:Body>a [#p.png] b</soap:Body>", kCarolTheRobot), {"1003|0|<soap:Body>a [#p.png] b</soap:Body>||0|0|1"}},
       // The parser is never asked about another sender's text.
       {"not a robot", text("<soap:Body>a [#p.png] b</soap:Body>"),
        {"1002|0|<soap:Body>a ||0|0|1", "1002|1|p|p.png|0|0|1", "1002|0| b</soap:Body>||0|0|1"}}});
}

TEST_F(NoticeDecodeTest, FileKinds) {
  run({
      {"picture", from(kBob, 1, filePayload(1234, "a.jpg", "KEYP")), {"1002|1|KEYP|KEYP.png|1234|0|1"}},
      {"voice 0 s", from(kBob, 2, filePayload(0, "v.amr", "KEYV0")), {"1002|2|KEYV0|v.amr|10|0|1"}},
      {"voice 75 s", from(kBob, 2, filePayload(75, "v.amr", "KEYV75")), {"1002|2|KEYV75|v.amr|10|0|1"}},
      {"voice 30 s", from(kBob, 2, filePayload(30, "v.amr", "KEYV30")), {"1002|2|KEYV30|v.amr|30|0|1"}},
      {"video", from(kBob, 3, filePayload(999, "m.mp4", "KEYM")), {"1002|3|KEYM|m.mp4|999|0|1"}},
      {"file", from(kBob, 4, filePayload(5000, "doc.pdf", "KEYF")), {"1002|4|KEYF|doc.pdf|5000|0|1"}},
      {"file without key", from(kBob, 4, filePayload(5000, "doc.pdf", "")), {}},
  });
}

TEST_F(NoticeDecodeTest, LongMessages) {
  const std::string placeholder = foundation::StringUtil::getLocalizableString("msg_type_long_msg");
  run({
      {"with summary", from(kBob, 7, longPayload(4000, "KEYL", "the summary")), {"1002|7|KEYL|the summary|4000|0|1"}},
      {"fetched", from(kBob, 7, longPayload(4000, "LONGKEY", "")), {"1002|7|LONGKEY|Twenty-two chara|4000|0|1"}},
      {"not found", from(kBob, 7, longPayload(4000, "GONE", "")), {"1002|7|GONE|" + placeholder + "|4000|0|1"}},
      {"key with a path", from(kBob, 7, longPayload(4000, "../../evil", "")),
       {"1002|7|../../evil|outside? no: sev|4000|0|1"}},
  });
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  EXPECT_TRUE(platform::pathExists(folder + "/LONGKEY.txt"));
  // The key with a path became a digest name inside the folder.
  const std::string evilName = foundation::StringUtil::getLongMsgNameByKey("../../evil");
  EXPECT_TRUE(platform::pathExists(folder + "/" + evilName));
  EXPECT_EQ(evilName.find('/'), std::string::npos);
  EXPECT_FALSE(platform::pathExists(folder + "/../../evil.txt"));
  // Every key reached the file server escaped.
  for (const auto& r : files_->requests()) EXPECT_EQ(r.query.find("token=../"), std::string::npos) << r.query;
}

TEST_F(NoticeDecodeTest, ASlowFileServerDoesNotHoldOtherPackets) {
  files_->stall("GET", "/FilesService/download/");
  auto slow = from(kBob, 7, longPayload(4000, "SLOW", ""));
  deliver(slow);
  // A broadcast behind it is dispatched at once, before the fetch gives up.
  testpeer::Out b;
  b.u32(kBob).u32(kAlice).u64(0x1234567890ull).u32(1700001000).u8(0).u8(0).u64(0).field("T", 300).u16(14).zeros(10).text("abc").zeros(1);
  im().sendPacketTo(kAlice, agent::CMD_BROADCASTNOTICE, b.take());
  EXPECT_TRUE(waitFor([] { return one("SELECT count(*) FROM system_broadcast") == "1"; }, kLongMsgFetchTimeout - 1));
  EXPECT_EQ(rowCount(slow.msgId), 0u);
  EXPECT_TRUE(waitFor([&] { return rowCount(slow.msgId) == 1; }, 2 * kLongMsgFetchTimeout));
}

TEST_F(NoticeDecodeTest, PrivateChatReceiptsAndRecalls) {
  auto receipt = text("please read");
  receipt.receipt = 1;
  auto confirm = text("read me");
  confirm.mass = 1;  // the read-confirmation byte
  auto recall = from(kBob, 50, textField("recall msg"));
  recall.sourceId = 42;
  // Alice's own private message to bob, sent from her other device.
  auto own = text(privateChat(0, "mine"), kAlice);
  own.receiver = kBob;
  run({
      {"private text", text(privateChat(0, "secret")), {"m_1002|0|secret||0|0|1"}},
      {"own private text from another device", own, {"m_1002|0|mine||0|0|0"}},
      {"private picture", text(privateChat(1, "PURL")), {"m_1002|1|PURL|PURL.png|77|0|1"}},
      {"receipt message", receipt, {"1002|0|please read||0|1|1"}},
      {"read confirmation", confirm, {"1002|0|read me||0|100|1"}},
      {"recall", recall, {}},
  });
}

TEST_F(NoticeDecodeTest, AMassReplyGoesToTheMassStore) {
  std::vector<std::int64_t> replies;
  IncomingHooks hooks;
  hooks.saveReplyMessage = [&](const MsgNotice& n) {
    replies.push_back(n.srcMsgIdOfMassMsg);
    return std::make_shared<const NewMsgNotice>(NewMsgNotice::massReply("5", "77|1002"));
  };
  setIncomingHooks(hooks);
  platform::NotificationRecorder rec;
  auto reply = text("yes");
  reply.receipt = 2;
  reply.sourceId = 77;
  // It goes on to the ordinary road too (the mass store's copy of a
  // recipient's reply would make that a duplicate).
  run({{"mass reply", reply, {"1002|0|yes||0|2|1"}}});
  EXPECT_EQ(replies, std::vector<std::int64_t>{77});
  // The mass notice first; the stub kept no copy, so the plain message is
  // stored and announced after it.
  ASSERT_EQ(cmdIds(rec, foundation::CONVERSATION_NOTIFICATION), (std::vector<int>{19, 19}));
  auto notice = rec.named(foundation::CONVERSATION_NOTIFICATION)[0].userInfo["msg_notice"].object<NewMsgNotice>();
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->msgType, 3);
  EXPECT_EQ(acksOf(reply.msgId), 1u);
}

TEST(NoticeKindsText, RobotRewriteAndSummaries) {
  EXPECT_EQ(rewriteRobotAnswer("&quot;a&quot;"), "\"a\"");
  EXPECT_EQ(rewriteRobotAnswer("[AGENT]x[/AGENT][AGENT]y[/AGENT]"),
            "[link submit=\"1\"][AGENT]x[/AGENT][/link][link submit=\"1\"][AGENT]y[/AGENT][/link]");
  EXPECT_EQ(summaryOfLongText("sixteen chars!!!"), "");
  EXPECT_EQ(summaryOfLongText("七个汉字也算字符再来九个汉字一二三四"), "七个汉字也算字符再来九个汉字一二");
  EXPECT_TRUE(mentionsUser("hi @Alice Varga", "Alice Varga"));
  EXPECT_TRUE(mentionsUser("@ALL come", "x"));
  EXPECT_FALSE(mentionsUser("Alice Varga", "Alice Varga"));
}

}  // namespace
}  // namespace connection::testing
