// The peer's store API, meeting service and usage collector: the fixture's
// replies and the control lines that switch their later answers.
#include <gtest/gtest.h>

#include "platform/http.h"
#include "platform/json.h"
#include "platform/test_clock.h"
#include "testpeer/peer_control.h"
#include "testpeer/peer_meeting_service.h"
#include "testpeer/peer_store_api.h"
#include "testpeer/peer_usage_collector.h"

namespace testpeer {
namespace {

// Requests from client_ travel over HTTP to one http_ server, where the store API, the meeting
// service and the usage collector have each installed their routes. control_ is built from the IM
// server alone, so it reaches those three objects through the pointers registered in SetUp. The
// tests are sequences: a control line changes an object's state, and the request or control line
// after it shows the effect.
class PeerBusinessServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(http_.start().isOk());
    ASSERT_TRUE(loadStoreApiFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", store_).isOk());
    ASSERT_TRUE(loadMeetingFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", meeting_).isOk());
    store_.install(http_);
    meeting_.install(http_);
    collector_.install(http_);
    setControlledStoreApi(&store_);
    setControlledMeetingService(&meeting_);
    setControlledUsageCollector(&collector_);
  }
  // The registered pointers refer to members of this fixture, and gtest calls TearDown before it
  // destroys them, so no later control line can find a pointer to a dead object.
  void TearDown() override {
    setControlledStoreApi(nullptr);
    setControlledMeetingService(nullptr);
    setControlledUsageCollector(nullptr);
  }
  // The JSON text is encoded without being parsed, so a test can send "not json" in a well-formed
  // form field and get the 400 for its content.
  platform::HttpResponse store(const std::string& op, const std::string& json) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = http_.url(std::string("vesk-qrm-open/m/") + op);
    r.body = platform::HttpBody::form({{"saletarget", codec_.encodeText(json)}});
    r.timeoutSeconds = 5;
    return client_.send(r);
  }
  // The method is named twice, in a header and inside the encoded parameters, and the request has
  // no body. The name is pasted into the JSON unescaped, so it must hold no quotes or backslashes.
  platform::HttpResponse meet(const std::string& method) {
    platform::HttpRequest r;
    r.method = "POST";
    r.url = http_.url("webService/rs/uni/");
    r.headers.set("methodveskname", method);
    r.headers.set("methodveskversion", "4");
    r.headers.set("dataveskparam", codec_.encodeText(R"({"methodName":")" + method + R"(","accessToken":"t"})"));
    r.headers.set("Content-Type", "text/html; charset=UTF-8");
    r.timeoutSeconds = 5;
    return client_.send(r);
  }

  platform::ScopedManualClock clock_;
  PeerHttp http_;
  PeerStoreApi store_;
  PeerMeetingService meeting_;
  PeerUsageCollector collector_;
  PeerBusinessCodec codec_;
  platform::HttpClient client_;
  // control_ takes server_ in its initializer, so server_ has to be declared first; it is then
  // also destroyed last of the two.
  ImServer server_{PeerFixture{}};
  PeerControl control_{server_};
};

TEST_F(PeerBusinessServersTest, TheFixturesRepliesAndTheStoreControlLine) {
  const auto listed = store("saleTaskApp/listPageSaleTask", R"({"page":"1"})");
  ASSERT_EQ(listed.status, 200);
  EXPECT_EQ(store("noSuchApp/op", "{}").status, 404);  // no route for an operation without a reply
  EXPECT_EQ(store("saleTaskApp/listPageSaleTask", "not json").status, 400);

  EXPECT_EQ(control_.run("storeapi 403").answer, "");
  EXPECT_EQ(store("saleTaskApp/listPageSaleTask", "{}").status, 403);
  // The reply is added while 403 is still forced. The 200 after "normal" therefore shows both that
  // the forced status has ended and that the added reply was kept.
  EXPECT_EQ(control_.run("storeapi reply newApp/op {\"error_code\":0}").answer, "");
  EXPECT_EQ(control_.run("storeapi normal").answer, "");
  EXPECT_EQ(store("newApp/op", "{}").status, 200);
  EXPECT_EQ(control_.run("storeapi upper").answer, "");
  const std::string upper = store("newApp/op", "{}").bodyText();
  EXPECT_EQ(upper.find_first_of("abcdef"), std::string::npos);
  EXPECT_TRUE(control_.run("storeapi sideways").answer.starts_with("usage: storeapi"));
  EXPECT_TRUE(control_.run("storeapi delay -1").answer.starts_with("usage: storeapi"));
  const auto seen = store_.requests();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].operation, "saleTaskApp/listPageSaleTask");
  // The page comes back as the string "1", as it was sent, not as a number.
  EXPECT_EQ(seen[0].params, platform::Value(platform::Dictionary{{"page", platform::Value("1")}}));
}

TEST_F(PeerBusinessServersTest, TheMeetingControlLineAndTheCollectorsCount) {
  const auto answer = meet("queryMeetingList");
  ASSERT_EQ(answer.status, 200);
  EXPECT_TRUE(meeting_.calls().back().violations.empty());
  EXPECT_EQ(control_.run("meeting html").answer, "");
  EXPECT_NE(meet("queryMeetingList").bodyText().find("<html>"), std::string::npos);
  EXPECT_EQ(control_.run("meeting error 300 会议不存在").answer, "");
  EXPECT_EQ(control_.run("meeting reply m {\"result\":1}").answer, "");
  // A reply has to be a JSON object: {"result":1} is accepted above, the array [1] gets the usage
  // line.
  EXPECT_TRUE(control_.run("meeting reply m [1]").answer.starts_with("usage: meeting"));

  EXPECT_EQ(control_.run("collector").answer, "collector 0");
  platform::HttpRequest r;
  r.method = "POST";
  r.url = http_.url("XC.gif");
  r.body = platform::HttpBody::text("imei=X&moduleId=118&action=Enter", "application/x-www-form-urlencoded");
  r.timeoutSeconds = 5;
  EXPECT_EQ(client_.send(r).status, 200);
  // Of the three posted fields the answer repeats moduleId and action, and leaves out imei.
  EXPECT_EQ(control_.run("collector").answer, "collector 1 moduleId=118 action=Enter");
  EXPECT_EQ(control_.run("collector clear").answer, "");
  EXPECT_EQ(control_.run("collector").answer, "collector 0");
}

}  // namespace
}  // namespace testpeer
