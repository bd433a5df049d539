// The router client and the data facade against the peer's router: the
// cipher and signature against vectors of openssl and sha1sum, the envelope
// the peer checks with its own code, every operation, the reply kinds, the
// failures, the 20 s time-out on the manual clock and cancelling.
#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "subapps/business/crm/crm_data_tool.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/crm/tests/crm_test_support.h"

namespace business::crm::testing {
namespace {

using Mode = testpeer::PeerCrmRouter::Mode;

// Settings in which only the cipher key varies; keys() without an argument gives the standard set.
// The cipher test computes its values locally and sends nothing to the address in here.
CrmSettings keys(std::string key = kKey) { return CrmSettings{"http://router", std::move(key), kIv, kSignString, kAppKey, kParamsKey}; }

TEST(CrmCipher, MatchesOpensslAndSha1sum) {
  platform::ScopedTestHome home;
  // printf TEXT | openssl enc -aes-128-cbc -K <hex of the key text, zero
  // padded> -iv <hex of the vector text> | xxd -p
  const struct {
    const char* key;
    const char* json;
    // AES-CBC works in blocks of 16 bytes, 32 hex digits each. {"pageNo":""} is 13 bytes and fills
    // one block; {"productName":"鞋"} is 21, since the character takes three in UTF-8, and needs
    // two.
    const char* hex;
  } cases[] = {
      {kKey, "{}", "18cfb368b1e28222e83aa0533b318973"},
      // 0x02 and 0x09 keep their leading zero.
      {kKey, R"({"pageNo":""})", "2578b0f9fa6a0209fbb1df8aedb420ff"},
      {kKey, R"({"productName":"鞋"})", "3d0fb9fa7ec46cc698ba8a9f204b3956283454bbaf41d7e77aaea7cefcf2de3c"},
      // "ABC" is zero-filled to 16 bytes.
      {"ABC", "{}", "806e14855d89229ca1a29a63158e934a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The override reaches the shared server, which takes its key from the current settings. It
    // therefore has to be set before each computation and removed at the end, or later tests would
    // inherit it.
    setCrmSettingsOverride(keys(c.key));
    auto parsed = platform::parseJson(c.json);
    ASSERT_TRUE(parsed.ok());
    // Two ways to one result: this call starts from a dictionary and the next from finished text.
    // They agree only if the dictionary is written as exactly the JSON in the table, without added
    // spaces and with 鞋 unescaped.
    EXPECT_EQ(CRMHTTPPyPirServer::shareServer().securedWithParams(parsed->dictionary()), c.hex);
    EXPECT_EQ(CRMHTTPPyPirServer::shareServer().securedWithSortStr(c.json), c.hex);
  }
  // The loop ended with the short key "ABC"; the expected envelope values belong to the standard
  // one.
  setCrmSettingsOverride(keys());
  // printf "$S$P$S" | sha1sum
  const auto form = CRMHTTPPyPirServer::shareServer().envelope({}, "list");
  // The fields are an ordered list, so tests address them by position: index 5 is the encrypted
  // parameters, here those of "{}" as in the first case above, and index 7, the last, is the
  // signature.
  ASSERT_EQ(form.size(), 8u);
  EXPECT_EQ(form[5], (std::pair<std::string, std::string>{"params", "18cfb368b1e28222e83aa0533b318973"}));
  EXPECT_EQ(form[7].second, "1461f5a2e20057971eea772231c58497afad97b3");
  setCrmSettingsOverride(std::nullopt);

  EXPECT_EQ(CRMHTTPPyPirServer::hexStringFromString("abc"), "616263");
  // The two digests differ in letter case: MD5 comes in capitals, SHA-1 in small letters. A
  // comparison by text depends on that.
  EXPECT_EQ(CRMSecurityUtil::encryptMD5String("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(CRMSecurityUtil::encryptSHA1String("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  // Keys are sorted with their digits read as numbers, so a9 comes before a10, where plain text
  // order would reverse them. Each key is followed directly by its value, and the number 2 is
  // written as text.
  EXPECT_EQ(CRMHTTPPyPirServer::finalSignString({{"b", 2}, {"a10", "x"}, {"a9", "y"}}), "a9ya10xb2");
}

TEST(CrmRouterAddress, AJoinedBaseLeavesNoEmptySegment) {
  const struct {
    const char* given;
    const char* used;
  } cases[] = {{"http://127.0.0.1:8080//ec-crm/router", "http://127.0.0.1:8080/ec-crm/router"},
               {"https://crm.example/ec-crm/router/", "https://crm.example/ec-crm/router"},
               {"https://crm.example/ec-crm/router", "https://crm.example/ec-crm/router"}};
  // The double slash after the scheme must survive while the one within the path and the slash at
  // the end go. An address already in order comes back unchanged.
  for (const auto& c : cases) EXPECT_EQ(withoutEmptyPathSegments(c.given), c.used);
}

class CrmWireTest : public CrmRouterTest {
 protected:
  // What one request brought back. Both handlers add to the same counter, so a request answered
  // twice, or by success and failure together, is noticed.
  struct Outcome {
    int calls = 0;
    platform::Value reply;
    std::string code;
    std::string description;
    bool failed = false;
    bool hasHandle = false;
  };
  using Start = std::function<void(CRMHTTPPyPirServer&, CRMHTTPPyPirServer::Success, CRMHTTPPyPirServer::Failure)>;
  // Starts a request without waiting. Both handlers share ownership of the outcome, so a reply
  // that arrives after the caller has returned still writes to live memory.
  std::shared_ptr<Outcome> start(const Start& call) {
    auto out = std::make_shared<Outcome>();
    call(
        CRMHTTPPyPirServer::shareServer(),
        [out](const platform::Value& reply, const std::shared_ptr<platform::HttpTask>& task) {
          ++out->calls;
          out->reply = reply;
          out->hasHandle = task != nullptr;
        },
        [out](const std::string& code, const std::string& description) {
          ++out->calls;
          out->failed = true;
          out->code = code;
          out->description = description;
        });
    return out;
  }
  // Runs a request to its end. The default limit of 40 lies beyond the 20 s time-out, so a request
  // that stalls still ends in its failure handler.
  Outcome call(const Start& c, double limit = 40) {
    auto out = start(c);
    EXPECT_TRUE(runUntil([&] { return out->calls > 0; }, limit));
    // Lets remaining work run after the first handler, so that a second call would be counted
    // before the check for exactly one.
    platform::VirtualTime::settle();
    EXPECT_EQ(out->calls, 1);
    return *out;
  }
};

TEST_F(CrmWireTest, EverySixOperationsPassThePeersChecks) {
  // Twelve customers are more than a page, so the reply holding 10 shows that the peer splits the
  // list.
  peer_.setCustomers(kEmpNo, customers(12));
  Outcome first = call([](auto& s, auto ok, auto fail) { s.getListWithPageNo("", ok, fail); });
  EXPECT_TRUE(first.hasHandle);
  EXPECT_EQ(first.reply["data"]["list"].size(), 10u);
  call([](auto& s, auto ok, auto fail) { s.getList(ok, fail); });
  Outcome query = call([](auto& s, auto ok, auto fail) { s.getQuery("C3", ok, fail); });
  EXPECT_EQ(query.reply["data"]["name"].stringValue(), "客户3");
  call([](auto& s, auto ok, auto fail) { s.saveOrUpdate(customer("C3", "新名字"), ok, fail); });
  Outcome top = call([](auto& s, auto ok, auto fail) { s.getProducts("", ok, fail); });
  EXPECT_EQ(top.reply["data"].size(), 1u);
  call([](auto& s, auto ok, auto fail) { s.getProducts("P1", ok, fail); });
  call([](auto& s, auto ok, auto fail) { s.search("鞋", ok, fail); });

  EXPECT_TRUE(peer_.violations().empty());
  const auto requests = peer_.requests();
  // Seven requests for six operations, as products are asked for twice: once for the top level and
  // once below P1.
  ASSERT_EQ(requests.size(), 7u);
  const std::vector<std::string> order{"method", "messageFormat", "v",     "appKey",
                                       "paramsKey", "params",      "empNo", "sign"};
  // The peer recomputes the signature itself. The field order is compared as well, with sign last,
  // after everything it stands beside.
  for (const auto& r : requests) {
    EXPECT_TRUE(r.signatureHolds) << r.method;
    EXPECT_EQ(r.empNo, kEmpNo);
    EXPECT_EQ(r.fieldOrder, order);
  }
  EXPECT_EQ(requests[0].paramsText, R"({"pageNo":""})");
  EXPECT_EQ(requests[1].paramsText, "{}");
  EXPECT_EQ(requests[2].paramsText, R"({"customerId":"C3"})");
  // An empty parent id leaves the key out, whereas an empty page number above is sent as "". The
  // two must not be treated alike.
  EXPECT_EQ(requests[4].paramsText, "{}");
  EXPECT_EQ(requests[5].paramsText, R"({"parentProductId":"P1"})");
  EXPECT_EQ(requests[6].paramsText, R"({"productName":"鞋"})");
  // The save's parameters are not compared as text; its effect is. C3 is still third, so an edit
  // keeps its place in the list.
  EXPECT_EQ(peer_.customers(kEmpNo)[2]["name"].stringValue(), "新名字");
}

TEST_F(CrmWireTest, ThePeerKeepsIdsAcrossSaves) {
  peer_.setCustomers(kEmpNo, {});
  auto save = [&](platform::Dictionary record) {
    Outcome out = call([&](auto& s, auto ok, auto fail) { s.saveOrUpdate(record, ok, fail); });
    EXPECT_EQ(out.reply["code"].stringValue(), "0");
  };
  platform::Dictionary fresh{{"name", "新客户"},
                             {"phones", platform::Array{platform::Dictionary{{"phoneNo", "1"}},
                                                        platform::Dictionary{{"phoneNo", "2"}}}},
                             {"infos", platform::Array{platform::Dictionary{{"purchaseStatus", "2"}}}}};
  save(fresh);
  const platform::Value saved = peer_.customers(kEmpNo).at(0);
  const std::string id = saved["customerId"].stringValue();
  ASSERT_FALSE(id.empty());
  // Saved again under its id, numbers without their ids: kept by position.
  platform::Dictionary again = fresh;
  // From here the record is an edit. The goods entry is sent back with the id the peer gave it,
  // while the phone numbers go without theirs, so the peer can match those only by position.
  again.set("customerId", id);
  again.set("infos", saved["infos"]);
  save(again);
  const auto after = peer_.customers(kEmpNo);
  ASSERT_EQ(after.size(), 1u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(after[0]["phones"].at(i)["customerPhoneId"], saved["phones"].at(i)["customerPhoneId"]);
  }
  EXPECT_EQ(after[0]["infos"].at(0)["purchaseInfoId"], saved["infos"].at(0)["purchaseInfoId"]);
  // A second new customer gets ids of its own; a record without name is refused.
  save(fresh);
  // A new customer goes to the front, so index 0 is now the second one and must carry an id
  // different from the first.
  EXPECT_NE(peer_.customers(kEmpNo).at(0)["customerId"].stringValue(), id);
  platform::Dictionary nameless = fresh;
  nameless.erase("name");
  // A refusal is still a reply: it comes through the success handler with a code other than "0"
  // and a message, and the caller has to look at the code.
  Outcome refused = call([&](auto& s, auto ok, auto fail) { s.saveOrUpdate(nameless, ok, fail); });
  EXPECT_EQ(refused.reply["code"].stringValue(), "1");
  EXPECT_FALSE(refused.reply["msg"].stringValue().empty());
  platform::Dictionary unknown = fresh;
  unknown.set("customerId", "C404");
  refused = call([&](auto& s, auto ok, auto fail) { s.saveOrUpdate(unknown, ok, fail); });
  EXPECT_EQ(refused.reply["msg"].stringValue(), "客户不存在");
  // Neither refused save left a record behind.
  EXPECT_EQ(peer_.customers(kEmpNo).size(), 2u);
}

TEST_F(CrmWireTest, ReplyKindsAndFailures) {
  peer_.setCustomers(kEmpNo, customers(2));
  auto list = [](auto& s, auto ok, auto fail) { s.getListWithPageNo("", ok, fail); };
  const struct {
    Mode mode;
    bool fails;
    const char* description;  // a part of it
  } cases[] = {
      {Mode::Html, false, ""},
      {Mode::Plain, false, ""},
      {Mode::NotFound, true, "404"},
      {Mode::ServerError, true, "500"},
      {Mode::WrongSign, true, "403"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    peer_.setMode(c.mode);
    Outcome out = call(list);
    EXPECT_EQ(out.failed, c.fails);
    if (c.fails) {
      // Each of these failures arrives with the same code. The HTTP status is found only in the
      // description, so the test searches for it there.
      EXPECT_EQ(out.code, kFailureCode);
      EXPECT_NE(out.description.find(c.description), std::string::npos) << out.description;
    } else {
      EXPECT_EQ(out.reply["data"]["list"].size(), 2u);
    }
  }
  // A bare 0 is valid JSON and therefore a success at this level. The record mapping then turns
  // such a value into an empty model.
  peer_.setMode(Mode::Zero);
  Outcome zero = call(list);
  ASSERT_FALSE(zero.failed);
  EXPECT_TRUE(zero.reply.isNumber());
  EXPECT_EQ(zero.reply.intValue(), 0);
}

TEST_F(CrmWireTest, AStallFailsAfterTwentySecondsOfTheTestClock) {
  peer_.setMode(Mode::Stall);
  const double began = platform::monotonicNow();
  // The limit of 60 leaves room for the 20 s time-out on the virtual clock. The handler must run
  // at about 20, with one second allowed either way.
  Outcome out = call([](auto& s, auto ok, auto fail) { s.getQuery("C1", ok, fail); }, 60);
  EXPECT_TRUE(out.failed);
  EXPECT_EQ(out.description, "The request timed out.");
  EXPECT_NEAR(platform::monotonicNow() - began, CRMBaseNetworkingService::kTimeoutSeconds, 1.0);
}

TEST_F(CrmWireTest, NoHandlerRunsAfterCancellingAll) {
  peer_.setDelay(5);
  peer_.setMode(Mode::Delay);
  auto a = start([](auto& s, auto ok, auto fail) { s.getListWithPageNo("", ok, fail); });
  auto b = start([](auto& s, auto ok, auto fail) { s.search("鞋", ok, fail); });
  // Waits until the peer has both requests, so the cancelling hits requests already under way, not
  // ones still to be sent.
  ASSERT_TRUE(runUntil([&] { return peer_.requests().size() == 2; }));
  CRMHTTPPyPirServer::shareServer().cancalAllRequest();
  // Thirty seconds pass both the peer's delay of 5 and the time-out of 20. Neither a late reply
  // nor a time-out may reach a handler, nor may the cancelling itself be reported as a failure.
  platform::VirtualTime::advance(30);
  EXPECT_EQ(a->calls, 0);
  EXPECT_EQ(b->calls, 0);
}

TEST_F(CrmWireTest, AnHttpsRouterIsVerified) {
  const struct {
    platform::HttpTestServer::Tls tls;
    bool succeeds;
  } cases[] = {{platform::HttpTestServer::Tls::Trusted, true}, {platform::HttpTestServer::Tls::Untrusted, false}};
  for (const auto& c : cases) {
    platform::HttpTestServer tlsServer(c.tls);
    testpeer::PeerCrmRouter router;
    router.setKeys({kKey, kIv, kSignString, kAppKey, kParamsKey});
    router.install(tlsServer);
    ASSERT_TRUE(tlsServer.start().isOk());
    platform::HttpClient client;
    // The client is given the test authority in both cases, so the outcome depends only on which
    // certificate the server presents.
    ASSERT_TRUE(client.setExtraCaFile(platform::HttpTestServer::trustedCaFile()).isOk());
    auto& service = CRMHTTPPyPirServer::shareServer().workingService();
    // The shared service keeps a pointer to a client that lives only for this turn of the loop. It
    // has to be set back to null before the turn ends, or the next request would use a destroyed
    // object.
    service.setClient(&client);
    setCrmSettingsOverride(
        CrmSettings{tlsServer.url(testpeer::PeerCrmRouter::kPath), kKey, kIv, kSignString, kAppKey, kParamsKey});
    Outcome out = call([](auto& s, auto ok, auto fail) { s.getList(ok, fail); });
    service.setClient(nullptr);
    EXPECT_EQ(out.failed, !c.succeeds);
    // With the untrusted certificate the count must be zero: the connection ends in the TLS
    // handshake, before any employee number or parameters are sent.
    EXPECT_EQ(router.requests().size(), c.succeeds ? 1u : 0u);
  }
}

TEST_F(CrmWireTest, TheLogTellsAListPageByItsCodeAndCountOnly) {
  peer_.setCustomers(kEmpNo, customers(3));
  // Must exist before the request starts, so that lines written on sending are captured as well as
  // those on the reply.
  foundation::testing::LogCapture log;
  std::optional<ListDataModel> page;
  CRMDataTool::shareCRMDataTool().getListDataWithPageNO("", [&](const ListDataModel& m) { page = m; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return page.has_value(); }));
  EXPECT_TRUE(log.contains("---listData--- code 0, 3 records"));
  // A customer's name and number, the signing string, the key and the vector must all stay out of
  // the log, which is why the line above gives only a code and a count.
  for (const char* secret : {"客户1", "13800138000", kSignString, kKey, kIv}) EXPECT_FALSE(log.contains(secret)) << secret;
}

TEST_F(CrmWireTest, TheFacadeMapsRepliesAndReportsTransportFailuresOnly) {
  peer_.setCustomers(kEmpNo, customers(3));
  auto& tool = CRMDataTool::shareCRMDataTool();
  std::optional<ContentDataModel> unknown;
  tool.getQueryData("nobody", [&](const ContentDataModel& m) { unknown = m; }, nullptr);
  std::optional<SearchDataModel> found;
  bool handle = false;
  tool.goSearch("鞋", [&](const SearchDataModel& m, const auto& task) {
    found = m;
    handle = task != nullptr;
  }, nullptr);
  // Both requests run at the same time and may finish in either order, so the wait asks for both.
  ASSERT_TRUE(runUntil([&] { return unknown && found; }));
  // A "query" reply without data is an empty record, not a failure.
  EXPECT_FALSE(unknown->customerId);
  EXPECT_FALSE(unknown->name);
  ASSERT_TRUE(found->data);
  // A search without hits has a list that is present but empty; the unknown customer above has
  // unset fields. Callers can tell the two apart.
  EXPECT_TRUE(found->data->empty());
  EXPECT_TRUE(handle);

  peer_.setMode(Mode::ServerError);
  int fails = 0;
  // On a transport failure the data handler must not run at all, not even with an empty model. The
  // final count of three shows that each of the operations reported its failure.
  tool.getQueryData("C1", [](const auto&) { ADD_FAILURE(); }, [&](const std::string&) { ++fails; });
  tool.getProducts("", [](const auto&) { ADD_FAILURE(); }, [&](const std::string&) { ++fails; });
  tool.goSearch("鞋", [](const auto&, const auto&) { ADD_FAILURE(); }, [&](const std::string&) { ++fails; });
  ASSERT_TRUE(runUntil([&] { return fails == 3; }));
}

}  // namespace
}  // namespace business::crm::testing
