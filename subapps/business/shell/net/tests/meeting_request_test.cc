// The meeting-service request against the peer's meeting service over
// loopback, on the test clock: the wire form as the peer reads it, the
// address from "MEETURL", the answers and failures, and the log.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/user_defaults.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_meeting_service.h"

namespace business {
namespace meeting_test {
namespace {

using platform::Value;
using Mode = testpeer::PeerMeetingService::Mode;

// Sends meeting requests through the real client to a meeting service on a loopback server and
// checks both ends: what the service read and which block the caller got. SetUp points the
// business base URL at the server, prepares two replies and saves a token; `call` then makes one
// request, waits for its block and runs the clock on to catch a second one. Tests steer the
// outcome through the stored meeting address or the service's mode. Bundle root and settings are
// shared by the process, so TearDown puts them back.
std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

// What one call came to: the block that ran with its value, the number of block calls, and the
// seconds from start to the latest of them. The count is separate from the values because a
// repeated block would merely overwrite them.
struct Answer {
  std::optional<platform::Dictionary> success;
  std::optional<std::string> failure;
  int calls = 0;
  double at = 0;
};

class MeetingRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
    ASSERT_TRUE(http_.start().isOk());
    service_.install(http_);
    // The service names the role empRole while the client hands it on as userRole, so the expected
    // answers below differ from this reply in that one name.
    service_.setReply("queryMeetingList", platform::Dictionary{{"result", Value(platform::Array{Value("m1")})},
                                                               {"employeeId", Value("2001")},
                                                               {"empRole", Value("2")}});
    service_.setReply("noIds", platform::Dictionary{{"result", Value("ok")}});
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {kBusinessServerBaseUrlSetting, Value("http://127.0.0.1:" + std::to_string(http_.port()))}});
    foundation::UserDefaults::saveVESKToken("vesk-token");
  }
  void TearDown() override {
    platform::Bundle::setInfoOverrides({});
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  // No value removes the key, while "" is stored as a value, so the tests can tell an absent
  // address from an empty one. A failed ASSERT leaves this helper only, not the test that called
  // it.
  void setMeetUrl(std::optional<std::string> value) {
    auto defaults = platform::UserDefaults::standard();
    if (value) {
      ASSERT_TRUE(defaults->set(kMeetUrlKey, Value(*value)).isOk());
    } else {
      defaults->removeObjectForKey(kMeetUrlKey);
    }
  }

  // One call, run until its block and 30 s beyond.
  Answer call(const std::string& method, platform::Dictionary extra = {}) {
    Answer a;
    extra.set("methodName", Value(method));
    const double start = platform::monotonicNow();
    VeskHttpRequest::create()->requestHttpWithParameters(
        extra,
        [&](const platform::Dictionary& d) {
          ++a.calls;
          a.success = d;
          a.at = platform::monotonicNow() - start;
        },
        [&](const std::string& m) {
          ++a.calls;
          a.failure = m;
          a.at = platform::monotonicNow() - start;
        });
    // The limit of 60 s has to stay above the client's own watchdog, or a request without an
    // answer would end here before its failure block runs.
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return a.calls > 0; }, 60));
    // The blocks write to `a` by reference. Running on while it still exists lets a late or second
    // answer be counted, where otherwise it would be missed.
    platform::VirtualTime::advance(30);
    EXPECT_EQ(a.calls, 1);
    return a;
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  testpeer::PeerHttp http_;
  testpeer::PeerMeetingService service_;
};

TEST_F(MeetingRequestTest, TheWireFormAndTheAnswerAsThePeerReadsThem) {
  const Answer a = call("queryMeetingList", {{"meetingType", Value("1")}});
  ASSERT_TRUE(a.success);
  EXPECT_EQ(*a.success, (platform::Dictionary{{"result", Value(platform::Array{Value("m1")})},
                                              {"employeeId", Value("2001")},
                                              {"userRole", Value("2")}}));
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), 1u);
  const auto& c = calls[0];
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(c.violations.empty()) << c.violations.front();
  EXPECT_EQ(c.path, "/ygzz/webService/rs/uni/");
  EXPECT_FALSE(c.hasBody);
  EXPECT_EQ(c.headers.value("methodveskname"), "queryMeetingList");
  EXPECT_EQ(c.headers.value("methodveskversion"), "4");
  EXPECT_EQ(c.headers.value("Content-Type"), "text/html; charset=UTF-8");
  // The test passed meetingType and the helper methodName; accessToken was added by the client
  // from the saved token.
  EXPECT_EQ(c.params, (platform::Dictionary{{"meetingType", Value("1")},
                                            {"methodName", Value("queryMeetingList")},
                                            {"accessToken", Value("vesk-token")}}));
  // Members the reply lacks come as "".
  const Answer b = call("noIds");
  ASSERT_TRUE(b.success);
  EXPECT_EQ(*b.success, (platform::Dictionary{{"result", Value("ok")}, {"employeeId", Value("")},
                                              {"userRole", Value("")}}));
}

TEST_F(MeetingRequestTest, TheAddressIsReadFromMeetUrlAtEachCall) {
  const std::string port = std::to_string(http_.port());
  struct Case {
    std::optional<std::string> meetUrl;
    std::optional<std::string> path;  // none: nothing sent
  };
  // An absent or empty address falls back to the business server and its /ygzz path; a plain host
  // and port replaces both. Anything more stops the call: a path with a query, a scheme, or an @,
  // which in a URL would turn the part before it into user information and the part after it into
  // the host.
  const Case cases[] = {
      {std::nullopt, "/ygzz/webService/rs/uni/"},
      {"", "/ygzz/webService/rs/uni/"},
      {"127.0.0.1:" + port, "/webService/rs/uni/"},
      {"evil.example/x?", std::nullopt},
      {"127.0.0.1:" + port + "@evil.example", std::nullopt},
      {"http://127.0.0.1:" + port, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meetUrl.value_or("(absent)"));
    setMeetUrl(c.meetUrl);
    service_.clearCalls();
    const Answer a = call("queryMeetingList");
    const auto calls = service_.calls();
    // A refused address still has to end in the failure block, with the general message, and the
    // server must see no request.
    if (!c.path) {
      EXPECT_EQ(a.failure, std::optional<std::string>(kMeetingRequestFailed));
      EXPECT_TRUE(calls.empty());
      EXPECT_FALSE(meetingServiceAddress());
      continue;
    }
    EXPECT_TRUE(a.success);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].path, *c.path);
  }
  setMeetUrl("127.0.0.1:" + port);
  EXPECT_EQ(meetingServiceAddress(), "http://127.0.0.1:" + port + "/webService/rs/uni/");
  // A business base written with its closing "/" names the same server.
  setMeetUrl(std::nullopt);
  platform::Bundle::setInfoOverrides(
      platform::Dictionary{{kBusinessServerBaseUrlSetting, Value("http://127.0.0.1:" + port + "/")}});
  // The slash that ends the base and the one that starts the path come out as one.
  EXPECT_EQ(meetingServiceAddress(), "http://127.0.0.1:" + port + "/ygzz/webService/rs/uni/");
}

TEST_F(MeetingRequestTest, FailuresGiveTheirMessagesOnce) {
  struct Case {
    Mode mode;
    std::string message;
  };
  // In Error mode the caller gets the service's own text, without the code 300. The other modes
  // bring no usable error text, so the general message takes its place.
  service_.setError("300", "会议不存在");
  const Case cases[] = {
      {Mode::Error, "会议不存在"},          {Mode::Html, kMeetingRequestFailed},
      {Mode::BodyOnly, kMeetingRequestFailed}, {Mode::Garbage, kMeetingRequestFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    service_.setMode(c.mode);
    const Answer a = call("queryMeetingList");
    EXPECT_EQ(a.failure, c.message);
  }
}

TEST_F(MeetingRequestTest, NoAnswerInTenSecondsTimesOutAndALateAnswerIsIgnored) {
  for (Mode mode : {Mode::Stall, Mode::Delay}) {
    service_.setDelay(12);  // the late answer comes 2 s after the watchdog
    // Both modes must look the same to the caller. With Delay the reply comes at 12 s, within the
    // 30 s that `call` runs on, so if it reached a block the count there would be 2.
    service_.setMode(mode);
    const Answer a = call("queryMeetingList");  // runs 30 s past the first block
    EXPECT_EQ(a.failure, std::optional<std::string>(kMeetingRequestTimedOut));
    EXPECT_FALSE(a.success);
    EXPECT_NEAR(a.at, kMeetingWatchdogSeconds, 0.5);
  }
}

struct LogLines : foundation::AgentLogRoute {
  bool debug(std::string_view line) override {
    // A string_view does not own its text, so the line is copied to be searched after the call.
    lines.emplace_back(line);
    return true;
  }
  std::vector<std::string> lines;
};

TEST_F(MeetingRequestTest, TheLogShowsTheMethodButNeitherTokenNorParameters) {
  auto log = std::make_shared<LogLines>();
  const auto previous = foundation::LogUtil::agentLogRoute();
  foundation::LogUtil::setAgentLogRoute(log);
  call("queryMeetingList", {{"secretNote", Value("会议纪要-机密")}});
  // The route is shared by the process. It is put back before the checks, because a failing ASSERT
  // would leave the test at once.
  foundation::LogUtil::setAgentLogRoute(previous);
  const auto calls = service_.calls();
  ASSERT_EQ(calls.size(), 1u);
  // Taken as the service received it, so that the log is searched for the form that went over the
  // wire as well as for the plain values.
  const std::string header = calls[0].headers.value("dataveskparam");
  bool named = false;
  for (const std::string& line : log->lines) {
    named = named || line.find("queryMeetingList") != std::string::npos;
    for (const std::string& secret : {std::string("vesk-token"), std::string("会议纪要-机密"), header}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
  // Without this the test would also pass on an empty log, where there is nothing to search.
  EXPECT_TRUE(named);
}

}  // namespace
}  // namespace meeting_test
}  // namespace business
