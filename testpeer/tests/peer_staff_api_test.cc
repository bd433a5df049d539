// The peer's staff API: its own codec, the fixture's replies, the requests
// it records and the control line's modes.
#include "testpeer/peer_staff_api.h"

#include <gtest/gtest.h>

#include "platform/http.h"
#include "platform/test_clock.h"
#include "platform/url.h"
#include "testpeer/peer_control.h"

namespace testpeer {
namespace {

// Requests travel through a real client and a running PeerHttp, so the tests check what crosses
// the wire as well as what the API object holds. Each test gets fresh members, so recorded
// requests and replies start over.
class PeerStaffApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http_.start().isOk());
    api_.install(http_);
  }
  // Encodes the JSON with the same API object that will decipher it, then sends it as the query
  // field named by key, with code as the jkid. The encoded text is joined to the URL without
  // further escaping.
  platform::HttpResponse get(const std::string& code, const std::string& key, const std::string& json) {
    platform::HttpRequest r;
    r.url = http_.server().url("/ygzz/appAction_appaction.action?jkid=" + code + "&" + key + "=" +
                               api_.encodeText(json));
    r.timeoutSeconds = 5;
    return client_.send(r);
  }

  // Declared first, so the manual clock is in place before the server and client are built and
  // outlives both.
  platform::ScopedManualClock clock_;
  PeerHttp http_;
  PeerStaffApi api_;
  platform::HttpClient client_;
};

TEST_F(PeerStaffApiTest, RecordsWhatItDeciphersAndAnswersByCode) {
  ASSERT_TRUE(loadStaffApiFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", api_).isOk());
  const auto answer = get("pwd002", "special", "{\n  \"salarypwd\" : \"1\"\n}");
  EXPECT_EQ(answer.status, 200);
  EXPECT_EQ(answer.bodyText(), R"({"result":"success"})");
  const auto encoded = get("emp003", "special", R"({"EmpNo":"2001"})");
  EXPECT_EQ(encoded.status, 200);
  // Only the opening is compared: the quote after the colon shows that the result arrives as a
  // string, here still encoded.
  EXPECT_NE(encoded.bodyText().find(R"({"result":")"), std::string::npos);
  EXPECT_EQ(get("emp003", "per", "{}").status, 400);  // the wrong key's field

  const auto seen = api_.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].jkid, "pwd002");
  EXPECT_EQ(seen[0].fieldName, "special");
  EXPECT_EQ(seen[0].params.stringForKey("salarypwd"), "1");
  // The refused request is recorded too, as the third entry, with an empty field name because
  // "per" was not accepted for this code.
  EXPECT_EQ(seen[2].fieldName, "");
}

TEST_F(PeerStaffApiTest, RepliesNamingParametersAnswerTheRequestsThatCarryThem) {
  // Plain mode leaves the bodies readable, so each case can compare the whole answer.
  api_.setMode(PeerStaffApi::Mode::Plain);
  api_.setReply("emp003", platform::Value("plain"));
  api_.setReply("emp003?EmpNo=2001", platform::Value("one"));
  api_.setReply("emp003?EmpNo=2001&type=1", platform::Value("two"));
  api_.setReply("action:emp003?type=2", platform::Value("routed"));
  // The more parameters a reply names, the stronger its claim: EmpNo 2001 with type 1 gets "two",
  // not "one". With type 2 the action reply wins over the EmpNo one, EmpNo 2002 falls back to
  // "plain", and the number 2001 matches like the text.
  const struct {
    const char* json;
    const char* answer;
  } cases[] = {{R"({"EmpNo":"2001"})", R"("one")"},
               {R"({"EmpNo":"2001","type":"1"})", R"("two")"},
               {R"({"EmpNo":"2001","type":"2"})", R"("routed")"},
               {R"({"EmpNo":"2002","type":"1"})", R"("plain")"},
               {R"({"EmpNo":2001})", R"("one")"}};
  for (const auto& c : cases) EXPECT_EQ(get("emp003", "special", c.json).bodyText(), c.answer) << c.json;
}

TEST_F(PeerStaffApiTest, TheControlLineSwitchesLaterAnswers) {
  // The control line finds the API through this shared pointer, which must be cleared before the
  // fixture's api_ goes away. The checks in between are EXPECTs, so a failed one still reaches the
  // reset.
  setControlledStaffApi(&api_);
  ImServer server{PeerFixture{}};
  PeerControl control(server);
  EXPECT_EQ(control.run("staffapi 500").answer, "");
  EXPECT_EQ(get("emp003", "special", "{}").status, 500);
  EXPECT_EQ(control.run("staffapi errorcode 1019").answer, "");
  EXPECT_NE(get("emp003", "special", "{}").bodyText().find(R"({"errorcode":")"), std::string::npos);
  EXPECT_EQ(control.run("staffapi plain").answer, "");
  // The mode is still plain from the command before, so this JSON comes back as it was given.
  EXPECT_EQ(control.run("staffapi reply emp003 {\"salarypwd\":\"0\"}").answer, "");
  EXPECT_EQ(get("emp003", "special", "{}").bodyText(), R"({"salarypwd":"0"})");
  EXPECT_TRUE(control.run("staffapi sideways").answer.starts_with("usage: staffapi"));
  setControlledStaffApi(nullptr);
  EXPECT_EQ(control.run("staffapi normal").answer, "staffapi: there is no staff API");
}

}  // namespace
}  // namespace testpeer
