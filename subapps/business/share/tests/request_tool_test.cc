// The expense requests: the request document byte for byte on a pinned
// clock, the digest, and every outcome against the peer's expense server
// (which reads the document and checks the digest with its own code), the
// 20 s time-out on the manual clock.
#include "subapps/business/share/http_request_tool.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "subapps/business/share/tests/expense_test_support.h"

namespace business::share::testing {
namespace {

// The digest and the time stamp come first, then method, then the parameters. Both documents with
// other methods and bill numbers carry the same kDigest, so the parameters play no part in it.
TEST_F(ExpenseTest, TheRequestDocumentsAreByteForByte) {
  ParamMap bills = firstPage();
  bills["BillNumber"] = "张<&>\"'";
  // A character outside ASCII becomes a hexadecimal reference and the markup characters become
  // entities, while quotes stay as they are. Empty values keep an opening and a closing tag.
  EXPECT_EQ(text(HttpRequestTool::parserDictionaryToXml(bills)),
            std::string("<?xml version=\"1.0\"?>\n<PelMor01><PelmorUser>") + kDigest +
                "</PelmorUser><TimeStamp>20260315090807</TimeStamp><method>PelMor01</method>"
                "<UserCode>demo</UserCode><Action>1</Action><RowCount>0</RowCount><PageCurrent>0</PageCurrent>"
                "<DimId></DimId><BeginDate></BeginDate><EndDate></EndDate>"
                "<BillNumber>&#x5F20;&lt;&amp;&gt;\"'</BillNumber><FormStatus>1</FormStatus></PelMor01>\n");
  // BillNumber is given before method, yet method is written first. Parameters that were not
  // given, such as UserCode, leave no empty element.
  EXPECT_EQ(text(HttpRequestTool::parserDictionaryToXml({{"BillNumber", "B1"}, {"method", kFlowList}})),
            std::string("<?xml version=\"1.0\"?>\n<PelMor03><PelmorUser>") + kDigest +
                "</PelmorUser><TimeStamp>20260315090807</TimeStamp><method>PelMor03</method>"
                "<BillNumber>B1</BillNumber></PelMor03>\n");
  // A to-do request has no FormStatus, so this document ends with the empty BillNumber.
  EXPECT_EQ(text(HttpRequestTool::parserDictionaryToXml(firstPage(kTaskList))),
            std::string("<?xml version=\"1.0\"?>\n<PelMor02><PelmorUser>") + kDigest +
                "</PelmorUser><TimeStamp>20260315090807</TimeStamp><method>PelMor02</method>"
                "<UserCode>demo</UserCode><Action>1</Action><RowCount>0</RowCount><PageCurrent>0</PageCurrent>"
                "<DimId></DimId><BeginDate></BeginDate><EndDate></EndDate><BillNumber></BillNumber></PelMor02>\n");
  // A fixed input checks the digest function apart from the prefix and the clock: 32 lower-case
  // hexadecimal digits.
  EXPECT_EQ(HttpRequestTool::getMD5Str("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

// The round trip shows that the escapes chosen by the client come back as the same characters in
// the server's reader.
TEST_F(ExpenseTest, TheServerReadsTheDocumentBackAndTwoRequestsInOneSecondShareTheDigest) {
  peer_.setForms(kUser, {});
  ParamMap bills = firstPage();
  bills["BillNumber"] = "张<&>\"'";
  call(bills);
  platform::VirtualTime::advance(0.4);  // still 09:08:07
  // call() itself moves the manual clock on, so the wall time has to be set back. With the
  // monotonic reading m, the base pinned_ + 0.5 - m gives a wall time of pinned_ + 0.5, half a
  // second into the pinned second.
  clock_.clock().setWallBase(pinned_ + 0.5 - clock_.clock().monotonicNow());
  call({{"method", kFlowList}, {"BillNumber", "B1"}});
  const auto seen = peer_.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(peer_.violations().empty());
  EXPECT_EQ(seen[0].field("BillNumber"), "张<&>\"'");
  // The body is XML, but it is sent under the form content type, and the server is held to seeing
  // exactly that.
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].field("PelmorUser"), kDigest);
  EXPECT_EQ(seen[1].field("PelmorUser"), seen[0].field("PelmorUser"));
  EXPECT_EQ(seen[1].field("TimeStamp"), "20260315090807");
  std::vector<std::string> flowFields;
  for (const auto& [k, v] : seen[1].fields) flowFields.push_back(k);
  // The fields are compared as a list because their order matters here, not just their presence.
  EXPECT_EQ(flowFields, (std::vector<std::string>{"PelmorUser", "TimeStamp", "method", "BillNumber"}));
}

// The settings point at the same server and change the prefix alone, so the refusal can only come
// from the digest. The server's own message reaches the caller, and the refusal is recorded as one
// violation.
TEST_F(ExpenseTest, AWrongPrefixIsRefusedByTheServer) {
  setExpenseSettingsOverride(ExpenseSettings{server_.url(testpeer::PeerExpense::kBasePath), "Wrongprefx"});
  Outcome out = call(firstPage());
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.message, std::optional<std::string>("签名无效"));
  EXPECT_EQ(peer_.violations().size(), 1u);
}

// The two Normal rows succeed and the other seven fail. Failures differ in their message: the
// server's text where the reply has one, none where the status is missing, misplaced or the reply
// is an error page, and the client's own text for an empty reply.
TEST_F(ExpenseTest, EveryOutcomeReachesTheRightCallback) {
  using Mode = testpeer::PeerExpense::Mode;
  peer_.setForms(kUser, platform::Array{platform::Dictionary{{"BillNumber", "B1"}, {"FormStatus", "1"}}});
  const std::optional<std::string> none;
  const std::optional<std::string> failure = std::string(testpeer::PeerExpense::kFailureText);
  const struct {
    Mode mode;
    const char* method;
    bool ok;
    std::optional<std::string> message;
  } cases[] = {
      {Mode::Normal, kFormList, true, none},
      {Mode::Normal, kFlowList, true, none},
      {Mode::LowerS, kFormList, false, failure},
      {Mode::SpacedS, kTaskList, false, failure},
      {Mode::ErrorOnly, kFormList, false, failure},
      {Mode::NoStatus, kFormList, false, none},
      {Mode::StatusUnderHeader, kFlowList, false, none},
      {Mode::Html500, kFormList, false, none},
      {Mode::Empty, kFormList, false, std::string(kRequestAbnormal)},
  };
  for (const auto& c : cases) {
    // The trace names the table row by mode number and method, since a bare mismatch would not
    // tell which row failed.
    SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + c.method);
    peer_.setMode(c.mode);
    // A flow request names one bill and has no paging values. Wrapping one side in std::string
    // makes this a comparison of text; two character pointers would compare addresses.
    ParamMap params = std::string(c.method) == kFlowList ? ParamMap{{"method", kFlowList}, {"BillNumber", "B1"}}
                                                         : firstPage(c.method);
    Outcome out = call(params);
    EXPECT_EQ(out.ok, c.ok);
    EXPECT_EQ(out.message, c.message);
    if (c.ok) {
      // The whole reply, status element included.
      ExpenseReply reply(platform::Data(out.reply.begin(), out.reply.end()));
      const auto* code = reply.codeElement(c.method);
      // A flow reply has its status under Main and a list reply under Header, which is why
      // StatusUnderHeader fails for the flow.
      EXPECT_EQ(ExpenseReply::value(ExpenseReply::child(code, c.method == std::string(kFlowList) ? "Main" : "Header"),
                                    "IsSuccess"),
                std::optional<std::string>("S"));
    }
  }
}

// Three ways of getting no usable answer: a server that never replies, one that replies too late,
// and a port where nothing listens. The first two give the time-out message, the third its own.
TEST_F(ExpenseTest, AStallTimesOutAfterTwentySecondsAndAClosedPortFails) {
  peer_.setMode(testpeer::PeerExpense::Mode::Stall);
  const double began = platform::monotonicNow();
  Outcome stalled = call(firstPage());
  EXPECT_EQ(stalled.message, std::optional<std::string>(kRequestTimedOut));
  // call() lets 30 s more pass after the request, so they are taken off before comparing: about 50
  // s in total leaves the 20 s limit, give or take one.
  EXPECT_NEAR(platform::monotonicNow() - began - 30, kExpenseTimeoutSeconds, 1.0);
  // An answer that comes after the time-out reaches no callback (call()
  // waits past it and counts the calls).
  peer_.setDelay(25);
  // The 25 s delay lies past the 20 s limit but inside the extra 30 s that call() waits, so the
  // late answer does arrive while calls are still being counted.
  peer_.setMode(testpeer::PeerExpense::Mode::Delay);
  EXPECT_EQ(call(firstPage()).message, std::optional<std::string>(kRequestTimedOut));

  // Starting a server and stopping it again yields an address whose port was just free. The URL is
  // taken before the stop, while the server still has its port.
  platform::HttpTestServer closed;
  ASSERT_TRUE(closed.start().isOk());
  const std::string url = closed.url("/pelmor/pelmorMyForm/getFormList.do");
  closed.stop();
  Outcome refused = call(firstPage(), url);
  EXPECT_EQ(refused.message, std::optional<std::string>(kRequestFailed));
}

// The bill number and amount are put into the reply, so they pass through the client and could
// reach the log if it wrote the body.
TEST_F(ExpenseTest, TheLogTellsCodeStatusAndSizeOnly) {
  peer_.setForms(kUser, platform::Array{platform::Dictionary{{"BillNumber", "B77"}, {"RefundAmoun", "12.50"}}});
  foundation::testing::LogCapture log;
  Outcome out = call(firstPage());
  EXPECT_TRUE(out.ok);
  // This positive check comes first for a reason: it shows the capture works, without which the
  // later checks for missing text would pass on an empty log.
  EXPECT_TRUE(log.contains("HttpRequestTool PelMor01 status 200"));
  // A failed reply's text goes to the caller, not to the log.
  peer_.setMode(testpeer::PeerExpense::Mode::LowerS);
  EXPECT_EQ(call(firstPage()).message, std::optional<std::string>(testpeer::PeerExpense::kFailureText));
  for (const char* secret : {"B77", "12.50", kPrefix, testpeer::PeerExpense::kFailureText}) {
    EXPECT_FALSE(log.contains(secret)) << secret;
  }
}

// The fixture holds 3 unfinished and 12 completed bills, 15 in all. At two a page that makes 8
// pages, the last with one bill.
TEST_F(ExpenseTest, TheDemoFixturePagesOnEchoedValuesAndFilters) {
  ASSERT_TRUE(testpeer::loadExpenseFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", peer_).isOk());
  // The server has to check digests with the prefix the client uses, otherwise each request here
  // would be refused and counted as a violation.
  peer_.setPrefix(kPrefix);
  peer_.setPageSize(2);
  // The map is taken by value, so setting the user here leaves the caller's copy alone. The reply
  // is returned in a shared_ptr for the caller to hold while it uses the raw element pointers
  // taken from it.
  auto bills = [&](ParamMap p) {
    p["UserCode"] = "de";
    Outcome out = call(p);
    // This has to be an EXPECT: a fatal assertion returns without a value, which a lambda that
    // returns the reply cannot do.
    EXPECT_TRUE(out.ok) << out.message.value_or("");
    auto reply = std::make_shared<ExpenseReply>(platform::Data(out.reply.begin(), out.reply.end()));
    return reply;
  };
  // firstPage() asks for status "1"; an empty status asks for bills of both kinds.
  ParamMap first = firstPage();
  first["FormStatus"] = "";
  auto one = bills(first);
  const auto* header = ExpenseReply::child(one->codeElement(kFormList), "Header");
  EXPECT_EQ(ExpenseReply::value(header, "UnfinishedForm"), std::optional<std::string>("3"));
  EXPECT_EQ(ExpenseReply::value(header, "CompletedForm"), std::optional<std::string>("12"));
  EXPECT_EQ(ExpenseReply::value(header, "PageCount"), std::optional<std::string>("8"));
  // The next page is asked for by sending back the values of the page just received, not by
  // counting up. After the first two bills the second page has to start at the third, BX20260003.
  ParamMap next = first;
  next["Action"] = "3";
  next["RowCount"] = *ExpenseReply::value(header, "RowCount");
  next["PageCurrent"] = *ExpenseReply::value(header, "PageCurrent");
  auto two = bills(next);
  const auto items = ExpenseReply::children(ExpenseReply::child(two->codeElement(kFormList), "Items"), "Item");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(ExpenseReply::value(items[0], "BillNumber"), std::optional<std::string>("BX20260003"));
  // An echo far past the end, and a user the server does not know: no rows.
  for (const char* user : {"de", "nobody"}) {
    ParamMap past = next;
    // This is the largest signed 32-bit number, so adding one to it in an int would overflow; the
    // server still has to answer with success and an empty list.
    past["PageCurrent"] = "2147483647";
    past["UserCode"] = user;
    // call() is used directly because bills() would overwrite the unknown user with "de".
    Outcome out = call(past);
    ASSERT_TRUE(out.ok) << user;
    ExpenseReply reply(platform::Data(out.reply.begin(), out.reply.end()));
    EXPECT_TRUE(ExpenseReply::children(ExpenseReply::child(reply.codeElement(kFormList), "Items"), "Item").empty());
  }

  ParamMap unfinished = firstPage();
  // RowCount is the number of bills that match, not the number on the page: with two rows a page
  // it can still be 3 or 6.
  const auto countOf = [&](ParamMap p) {
    auto r = bills(p);
    return *ExpenseReply::value(ExpenseReply::child(r->codeElement(kFormList), "Header"), "RowCount");
  };
  EXPECT_EQ(countOf(unfinished), "3");
  ParamMap dated = first;
  // The same day at both ends finds a bill, so both bounds of the range are inclusive.
  dated["BeginDate"] = "2026-03-10";
  dated["EndDate"] = "2026-03-10";
  EXPECT_EQ(countOf(dated), "1");
  ParamMap numbered = first;
  // The number is one digit shorter than a full one such as BX20260003, so the filter accepts part
  // of a bill number.
  numbered["BillNumber"] = "BX2026001";
  EXPECT_EQ(countOf(numbered), "6");
  EXPECT_TRUE(peer_.violations().empty());
}

// The error message consists of two entity references, one to a local file and one to an inline
// text. Neither may be expanded, so it reads as empty, while the CDATA status still reads as S.
TEST(ExpenseReplyTest, RepliesReadBlanksDroppedCdataAsTextAndNoEntities) {
  const std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y \"boom\">]>\n"
      "<r>\n  <PelMor01>\n    <Header><IsSuccess><![CDATA[S]]></IsSuccess><ErrMessage>&x;&y;</ErrMessage></Header>\n"
      "  </PelMor01>\n</r>";
  const platform::Data bytes(xml.begin(), xml.end());
  const HeaderDatas header = HttpRequestTool::getHeaderDatas(bytes, kFormList);
  EXPECT_EQ(header.at("isSuccess"), "S");
  EXPECT_EQ(header.at("errorMsg"), "");
  ExpenseReply reply(bytes);
  const auto* code = reply.codeElement(kFormList);
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(ExpenseReply::children(code, "Header").size(), 1u);  // blank text is gone
  // A missing element gives nullopt, which keeps it apart from an element that is there but empty.
  EXPECT_EQ(ExpenseReply::value(code, "Items"), std::nullopt);
  // An empty reply gives a map without the isSuccess and errorMsg keys, so a caller has to look
  // before using at().
  EXPECT_TRUE(HttpRequestTool::getHeaderDatas(platform::Data(), kFormList).empty());
}

// The document offers three reasons to go to the network: an external DTD, an external general
// entity and a parameter entity that is used at once.
TEST(ExpenseReplyTest, AReplysDtdAndExternalEntitiesOverTheNetworkFetchNothing) {
  // A plain TEST has no fixture to set up the run loop, so the main thread is set here before the
  // server starts.
  platform::RunLoop::setMainThread();
  platform::HttpTestServer hosts;
  // Both paths answer with a definition of y, so a DTD that was loaded could show up as "fetched"
  // in the error message.
  for (const char* path : {"/r.dtd", "/x"}) {
    hosts.route("GET", path, [](const platform::TestHttpRequest&) {
      return platform::TestHttpResponse::text(200, "<!ENTITY y \"fetched\">");
    });
  }
  ASSERT_TRUE(hosts.start().isOk());
  const std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE r SYSTEM \"" + hosts.url("/r.dtd") +
                          "\" [<!ENTITY x SYSTEM \"" + hosts.url("/x") + "\"><!ENTITY % p SYSTEM \"" +
                          hosts.url("/x") + "\"> %p;]>\n<r><PelMor01><Header><IsSuccess>S</IsSuccess>"
                          "<ErrMessage>&x;&y;</ErrMessage></Header></PelMor01></r>";
  const HeaderDatas header = HttpRequestTool::getHeaderDatas(platform::Data(xml.begin(), xml.end()), kFormList);
  EXPECT_EQ(header.at("isSuccess"), "S");
  EXPECT_EQ(header.at("errorMsg"), "");
  // The count is the stricter check: a parser that fetched the text and then dropped it would also
  // leave the message empty.
  EXPECT_EQ(hosts.requestCount(), 0u);
  hosts.stop();
}

// The other tests compare what this reader returns, so it is tested on its own. Hexadecimal 5F20
// is decimal 24352, so both references name the same character.
TEST(PeerExpenseDocument, ThePeersReaderResolvesCharacterReferences) {
  auto read = testpeer::PeerExpense::readDocument(
      "<?xml version=\"1.0\"?>\n<PelMor03><BillNumber>&#x5F20;&#24352;&lt;&amp;&gt;\"'</BillNumber><E/></PelMor03>\n");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->root, "PelMor03");
  EXPECT_EQ(read->field("BillNumber"), "张张<&>\"'");
  // An unknown entity or a mismatched closing tag voids the whole document; no partly read fields
  // come back.
  EXPECT_FALSE(testpeer::PeerExpense::readDocument("<a><b>&bogus;</b></a>").has_value());
  EXPECT_FALSE(testpeer::PeerExpense::readDocument("<a><b>x</c></a>").has_value());
}

}  // namespace
}  // namespace business::share::testing
