// The fair's encrypted wire against the peer's fair server: the known
// answers of the cipher and signature, the envelopes, the time-out, and the
// data tool's kinds and addresses.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.h"
#include "subapps/news/fair/data_tool.h"
#include "subapps/news/fair/tests/fair_test_support.h"

namespace fair::testing {
namespace {

// Pins the exact ciphertext and signature for fixed keys, then has the peer's own code check both,
// so client and peer can't drift apart unnoticed.
TEST(FairCipher, KnownAnswersTheServerReadsBack) {
  const FairSettings settings{"http://fair", kKey, kIv, kSuffix};
  const struct {
    platform::Dictionary params;
    const char* hex;
    const char* sign;
  } cases[] = {
      {{}, "97aa8db57bf389edb28b825b8c874e28", "4A6E74F175BD676AF71E77FC7735E3C1"},
      {{{"userId", "1001"}}, "585e188cfb07a8b6984dfeb50b5e959710c355fd788df86a8b74cf449fd00151",
       "2427ED2057DC374DBFA33DC4F2DE9F3A"},
  };
  for (const auto& c : cases) {
    const FairForm form = buildForm(c.params, settings);
    EXPECT_EQ(form.params, c.hex);
    EXPECT_EQ(form.sign, c.sign);
    // The signature covers the hex text of the ciphertext followed by the suffix, not the plain
    // parameters. The peer computes it here independently of buildForm().
    EXPECT_EQ(testpeer::PeerFair::upperMd5(form.params + kSuffix), form.sign);
    EXPECT_TRUE(testpeer::PeerFair::decryptParams(form.params, kKey, kIv).has_value());
  }
  // 16 bytes of JSON take a whole block of padding.
  const platform::Dictionary fifteen{{"userId", "12"}};
  const platform::Dictionary exactly{{"userId", "123"}};
  const FairForm form = buildForm(exactly, settings);
  // The JSON for "123" is 16 bytes; with 16 of padding that makes 32 bytes, or 64 hex digits. The
  // JSON for "12" is 15 bytes, needs one byte of padding, stays in one block and gives 32 digits.
  EXPECT_EQ(form.params.size(), 64u);
  EXPECT_EQ(*testpeer::PeerFair::decryptParams(form.params, kKey, kIv), R"({"userId":"123"})");
  EXPECT_EQ(buildForm(fifteen, settings).params.size(), 32u);
  EXPECT_EQ(md5Encrypt("").size(), 32u);
}

class FairWireTest : public FairServerTest {
 protected:
  // A success fills payload and leaves code and message empty; a failure does the reverse. An
  // empty code therefore also tells that the success handler ran.
  struct Outcome {
    bool done = false;
    platform::Value payload;
    std::string code;
    std::string message;
  };
  // Turns a call with two handlers into a returned value. It starts the request, drives the
  // virtual clock until either handler has run, and checks that exactly one outcome came. The
  // default limit of 40 leaves room for the client's own time-out to fire first.
  Outcome call(const std::function<void(FairSuccess, FairFailure)>& start, double limit = 40) {
    auto out = std::make_shared<Outcome>();
    int outcomes = 0;
    start(
        [out, &outcomes](const platform::Value& v) {
          ++outcomes;
          out->done = true;
          out->payload = v;
        },
        [out, &outcomes](const std::string& code, const std::string& message) {
          ++outcomes;
          out->done = true;
          out->code = code;
          out->message = message;
        });
    EXPECT_TRUE(runUntil([&] { return out->done; }, limit));
    // Lets work that is still queued finish, so a second, late callback would be counted by the
    // check below.
    platform::VirtualTime::settle();
    EXPECT_EQ(outcomes, 1);
    return *out;
  }
  QVHTTPPyPirServer& server() { return QVHTTPPyPirServer::shareServer(); }
};

TEST_F(FairWireTest, EnvelopesEndInOneOutcomeEach) {
  // 200 as a number (the list) and as text (the count) alike.
  Outcome list = call([&](auto ok, auto fail) { server().getInternalPurchaseList("1001", ok, fail); });
  ASSERT_TRUE(list.payload.isArray());
  EXPECT_EQ(list.payload.size(), 3u);
  Outcome count = call([&](auto ok, auto fail) { server().getNotCheckNumByUserId("1001", ok, fail); });
  // The three fairs installed by SetUp() are all unseen at this point, hence 3.
  EXPECT_EQ(count.payload["count"].intValue(), 3);

  using Mode = testpeer::PeerFair::Mode;
  peer_.setAllModes(Mode::Code2003);
  // This code goes to the success handler, with the code itself as a text payload instead of a
  // list.
  EXPECT_EQ(call([&](auto ok, auto fail) { server().getInternalPurchaseList("1001", ok, fail); }).payload.stringValue(),
            kCode2003);
  peer_.setAllModes(Mode::Code500);
  // Other refusals reach the failure handler with the server's own code and message, not the
  // client's generic ones.
  Outcome refused = call([&](auto ok, auto fail) { server().getNotCheckNumByUserId("1001", ok, fail); });
  EXPECT_EQ(refused.code, "500");
  EXPECT_EQ(refused.message, "服务器繁忙");
  peer_.setAllModes(Mode::Array);
  // The ticket check hands over the whole envelope while the list call hands over only its data,
  // so both paths need their own proof that a reply of the wrong shape is a failure.
  for (bool verify : {false, true}) {
    Outcome bad = call([&](auto ok, auto fail) {
      if (verify) {
        server().verifyInternalPurchaseTesserae("T1", "IM_IOS", ok, fail);
      } else {
        server().getInternalPurchaseList("1001", ok, fail);
      }
    });
    EXPECT_EQ(bad.code, kFailureCode);
    EXPECT_EQ(bad.message, kBadFormatMessage);
  }
  EXPECT_TRUE(peer_.violations().empty());
}

// The peer accepts the request and never answers. The wait is on the manual clock, so the test
// doesn't take that long in real time.
TEST_F(FairWireTest, AStallFailsAtTwentySeconds) {
  peer_.setMode(testpeer::PeerFair::Method::Count, testpeer::PeerFair::Mode::Stall);
  const double start = platform::monotonicNow();
  Outcome stalled = call([&](auto ok, auto fail) { server().getNotCheckNumByUserId("1001", ok, fail); });
  EXPECT_EQ(stalled.code, kFailureCode);
  // The lower bound shows that the client didn't give up early; the two extra seconds below allow
  // for the steps in which the clock advances. The single recorded request shows that the time-out
  // causes no retry.
  EXPECT_GE(platform::monotonicNow() - start, kTimeoutSeconds);
  EXPECT_LT(platform::monotonicNow() - start, kTimeoutSeconds + 2);
  EXPECT_EQ(peer_.requestsOf(kNotCheckNumPath).size(), 1u);
}

TEST_F(FairWireTest, TicketChecksGoOnceAndAnswerWhole) {
  Outcome first = call([&](auto ok, auto fail) { server().verifyInternalPurchaseTesserae("T1", "IM_IOS", ok, fail); });
  EXPECT_EQ(first.payload["code"].stringValue(), "200");
  EXPECT_EQ(first.payload["msg"].stringValue(), "核销成功");
  // The second check of the same ticket is refused by the peer, yet it arrives as a success: the
  // caller gets the envelope and must read its code. Two calls must leave exactly two requests,
  // since a silent repeat would use up a ticket and then report it as refused.
  Outcome again = call([&](auto ok, auto fail) { server().verifyInternalPurchaseTesserae("T1", "IM_IOS", ok, fail); });
  EXPECT_EQ(again.payload["code"].stringValue(), "4001");
  const auto checks = peer_.requestsOf(kVerifyPath);
  ASSERT_EQ(checks.size(), 2u);
  EXPECT_EQ(checks[0].params["tesseraeId"].stringValue(), "T1");
  EXPECT_EQ(checks[0].params["verifySource"].stringValue(), "IM_IOS");
  EXPECT_TRUE(checks[0].signatureHolds);
}

TEST_F(FairWireTest, AWrongSuffixIsRefusedAndFails) {
  // The peer keeps the suffix from SetUp(), so the signatures no longer match. It records one
  // violation and the client sees a plain failure. TearDown() removes this override.
  setFairSettingsOverride(FairSettings{server_.url("/vesk-qrm-web"), kKey, kIv, "zzzzzzzzz"});
  Outcome out = call([&](auto ok, auto fail) { server().getNotCheckNumByUserId("1001", ok, fail); });
  EXPECT_EQ(out.code, kFailureCode);
  EXPECT_EQ(peer_.violations().size(), 1u);
}

// Ids and counts may come as numbers or as text. "12" and 12 both give 12, "x" gives 0, "3人" gives
// its leading 3, and a missing count gives 0.
TEST(FairDataTool, BuildsItemsFromEitherKindOfNumber) {
  const auto items = QVShoppingDataTool::buildPurchaseData(
      {fairObject("12", "甲", 5), fairObject(12, "乙", platform::Value()), fairObject("x", "丙", "3人")});
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].ticketID, 12);
  EXPECT_EQ(items[0].count, 5);
  EXPECT_EQ(items[1].ticketID, 12);
  EXPECT_EQ(items[1].count, 0);
  EXPECT_EQ(items[2].ticketID, 0);
  EXPECT_EQ(items[2].count, 3);
  EXPECT_EQ(items[1].name, "乙");
  EXPECT_EQ(items[1].description_, "乙的介绍");
  EXPECT_EQ(items[1].imageUrl, "pic/fair.png");
}

class FairDataToolTest : public FairServerTest {
 protected:
  // The optional tells "no answer yet" from an empty answer, so the wait ends on the callback and
  // not on its text.
  std::string unread() {
    std::optional<std::string> answer;
    getUnReadInternalPurchaseNum("1001", [&](const std::string& a) { answer = a; });
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); }));
    return answer.value_or("");
  }
};

TEST_F(FairDataToolTest, TheCountIsTextOrFail) {
  EXPECT_EQ(unread(), "3");
  using Mode = testpeer::PeerFair::Mode;
  // The tool reduces each of these replies to the one text kCountFail, including the 2003 reply
  // that the server class passes on as a success.
  for (Mode mode : {Mode::Code500, Mode::Code2003, Mode::Array}) {
    peer_.setMode(testpeer::PeerFair::Method::Count, mode);
    EXPECT_EQ(unread(), kCountFail);
  }
  // "data" a number: no count to show.
  server_.route("POST", "/vesk-qrm-web/" + std::string(kNotCheckNumPath), [](const platform::TestHttpRequest&) {
    // The envelope is well formed and its code is "200", but the count is expected inside an
    // object, as in {"count":3}. A bare number must not be taken for the count.
    return platform::TestHttpResponse::text(200, R"({"code":"200","data":3})", "text/html");
  });
  EXPECT_EQ(unread(), kCountFail);
}

TEST_F(FairDataToolTest, MarkSeenSendsEveryIdEvenNone) {
  auto& tool = QVShoppingDataTool::shareDataTool();
  tool.setCheckFlagByUserId("1001", {});
  tool.setCheckFlagByUserId("1001", {7, 8});
  ASSERT_TRUE(runUntil([&] { return peer_.requestsOf(kSetCheckFlagPath).size() == 2; }));
  platform::VirtualTime::settle();
  // The two requests go out side by side and may reach the server in either order.
  std::vector<std::size_t> sizes;
  for (const auto& mark : peer_.requestsOf(kSetCheckFlagPath)) {
    EXPECT_TRUE(mark.params["purchaseIds"].isArray());
    sizes.push_back(mark.params["purchaseIds"].size());
  }
  // Sorting makes the comparison independent of arrival order: one request with no ids and one
  // with two.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 2}));
  // Of the fairs 7, 8 and 9, the marks cover 7 and 8, so one stays unseen. The empty request marks
  // nothing.
  EXPECT_EQ(peer_.unseenCount("1001"), 1);
  EXPECT_EQ(unread(), "1");
}

TEST_F(FairDataToolTest, ListFailuresReachTheFailureHandler) {
  auto& tool = QVShoppingDataTool::shareDataTool();
  std::optional<std::vector<PurchaseListItem>> items;
  std::optional<std::string> failed;
  tool.getPurchaseListData("1001", [&](const auto& got) { items = got; }, [&](const std::string& c, const std::string&) {
    failed = c;
  });
  ASSERT_TRUE(runUntil([&] { return items.has_value(); }));
  EXPECT_EQ(items->size(), 3u);
  // This fair's id is the text "8" in the fixture, so the line also checks the conversion on a
  // real reply.
  EXPECT_EQ(items->at(1).ticketID, 8);
  // Clears the first answer; otherwise the last check couldn't show that the failing call left the
  // success handler alone.
  items.reset();
  peer_.setMode(testpeer::PeerFair::Method::List, testpeer::PeerFair::Mode::Code2003);
  tool.getPurchaseListData("1001", [&](const auto& got) { items = got; }, [&](const std::string& c, const std::string&) {
    failed = c;
  });
  ASSERT_TRUE(runUntil([&] { return failed.has_value(); }));
  EXPECT_EQ(*failed, kCode2003);
  EXPECT_FALSE(items.has_value());
}

TEST_F(FairDataToolTest, Addresses) {
  auto& tool = QVShoppingDataTool::shareDataTool();
  const std::string base = server_.url("/vesk-qrm-web");
  EXPECT_EQ(tool.getQRCODEShareURL("1001", 7), base + "/internal_purchase?id=7&introducer_code=1001");
  EXPECT_EQ(tool.getShareImgUrl("pic/fair.png"), base + "/pic/fair.png");
  // An address that can't be formed, here because of the space, gives an empty optional and not a
  // broken link.
  EXPECT_FALSE(tool.getShareImgUrl("a b.png").has_value());
}

}  // namespace
}  // namespace fair::testing
