// The staff API's calls against the peer's own staff API over loopback on
// the test clock: every call's method, address, field and parameters as the
// peer deciphers them, the envelopes, the failures and their tips.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_staff_api.h"

namespace business {
namespace {

using platform::Value;
namespace UD = foundation::UserDefaults;

// Makes the manager's calls against a staff API on a loopback server and checks the deciphered
// requests, the built results and the errors. SetUp sets the bundle root for the key, loads the
// fixture's replies, points the base URL at the server and installs hooks that fix the device
// identifier and collect tips. `run` then makes one call, waits on the test clock and checks that
// the handler ran once with either a result or an error. Tests change the peer's mode to get other
// envelopes or failures. TearDown undoes the shared settings.
std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

class StaffApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");  // the test build's key
    ASSERT_TRUE(http_.start().isOk());
    api_.install(http_);
    ASSERT_TRUE(testpeer::loadStaffApiFixture(sourceRoot() + "/testpeer/fixtures/demo.json", api_).isOk());
    // The port is known only once the server has started, so this has to come after start().
    platform::Bundle::setInfoOverrides(
        platform::Dictionary{{kBusinessServerBaseUrlSetting, Value("http://127.0.0.1:" + std::to_string(http_.port()))}});
    setStaffApiHooks({.tip = [this](const std::string& text) { tips_.push_back(text); },
                      .deviceId = [] { return std::optional<std::string>("DEVICE-1"); }});
    UD::saveVESKToken("vesk-token");
    UD::saveVESKEmpId("2001");
  }
  void TearDown() override {
    // The tip hook holds a pointer to this fixture, so it has to be taken out before the fixture
    // is destroyed.
    setStaffApiHooks({});
    platform::Bundle::setInfoOverrides({});
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  // Runs one call to its handler; the error, or none on success.
  template <class T>
  std::optional<StaffApiError> run(const std::function<void(StaffApiHandler<T>)>& call, std::optional<T>* out = nullptr) {
    int calls = 0;
    std::optional<StaffApiError> error;
    call([&](std::optional<T> result, std::optional<StaffApiError> e) {
      ++calls;
      error = e;
      // Comparing the two flags for inequality means that exactly one of result and error is set;
      // both or neither fails.
      EXPECT_NE(result.has_value(), e.has_value());
      if (out) *out = std::move(result);
    });
    // The handler writes to locals of this function by reference, so the wait has to outlast the
    // client's own timeout. With a limit below it, a stalled call would fail here before its error
    // arrived.
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return calls > 0; }, 60));
    // Gives a second handler call the chance to show up before the count is checked.
    platform::VirtualTime::settle();
    EXPECT_EQ(calls, 1);
    return error;
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  testpeer::PeerHttp http_;
  testpeer::PeerStaffApi api_;
  std::vector<std::string> tips_;
  // A reference to the shared manager: unlike the members above, it is not made anew for each
  // test.
  KTWNetManager& m_ = KTWNetManager::shareManager();
};

std::vector<std::string> keysOf(const platform::Dictionary& d) { return d.keys(); }

// The encoded parameter text a GET carried, as it stood in the query.
std::string queryField(const testpeer::PeerStaffApi::Request& r) {
  // A fresh peer encodes the deciphered JSON again. The result equals the text that was sent only
  // as long as the same JSON encodes to the same text each time.
  return testpeer::PeerStaffApi().encodeText(r.json);
}

TEST_F(StaffApiTest, EveryCallAsThePeerReadsIt) {
  using V = std::vector<std::string>;
  const std::string action = "/ygzz/appAction_appaction.action";
  // Names are case-sensitive and the calls use two spellings, sjid and snid here, sjId and snId in
  // the lists written out below. The value checks in the loop therefore look for both.
  const V lower = {"sjid", "snid", "accesstoken"};
  // The head is taken by value, so the shared lists stay unchanged while each row adds its own
  // names at the end.
  auto plus = [](V head, const V& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const V special = {"sjid", "snid", "rows", "accesstoken", "page", "sort", "empNumber", "order"};
  // One row per call: how to start it, and the method, path, jkid, field name and parameter names
  // the peer should read. An empty jkid is the expected value for calls that send none.
  struct Case {
    std::function<void(std::function<void()>)> call;
    const char* method;
    std::string path;
    const char* jkid;
    const char* field;
    V names;
  };
  // Each call's handler only marks the end; the builders have their own tests.
  auto done = [](std::function<void()> end) { return [end](auto, auto) { end(); }; };
  KTWNetManager& m = m_;
  // Kept outside the table because the appBacks check in the loop compares what arrived with this
  // same array.
  const platform::Array answers{Value(platform::Dictionary{{"questionBankId", Value("b1")}})};
  const Case cases[] = {
      {[&](auto end) { m.request_Evaluation_ObtainedEvaluationByBegin(20, done(end)); }, "GET", action, "eval360",
       "special", plus(lower, {"pageSize", "begin"})},
      {[&](auto end) { m.request_Evaluation_ObtainedEvaluationDetailByID("e101", done(end)); }, "GET", action,
       "eval361", "special", plus(lower, {"evaluateId"})},
      {[&](auto end) { m.request_Evaluation_MadeEvaluationByBegin(0, done(end)); }, "GET", action, "eval363",
       "special", plus(lower, {"pageSize", "begin", "ver"})},
      {[&](auto end) { m.request_Evaluation_MadeEvaluationDetail("m201", done(end)); }, "GET", action, "eval369",
       "special", plus(lower, {"evaluateId"})},
      {[&](auto end) { m.request_Evaluation_EvaluationTaskWithBlock(done(end)); }, "GET", action, "eval364", "special", lower},
      {[&](auto end) { m.request_Evaluation_EvaluationTaskOverDueBy("t301", "", done(end)); }, "GET", action,
       "eval365", "special", plus(lower, {"evaluateId", "makequeId"})},
      {[&](auto end) { m.request_Evaluation_EvaluationTaskDetailByEvaluateID("t301", "q301", done(end)); }, "GET",
       action, "eval366", "special", plus(plus({"jkId"}, lower), {"evaluateId", "makequeId"})},
      {[&](auto end) { m.request_Evaluation_EvaluationSubmitByEvaluateID("t301", "q301", answers, "1", done(end)); },
       "POST", action, "eval367", "special",
       plus(plus({"jkId"}, lower), {"evaluateId", "makequeId", "appBacks", "saveOrCommit"})},
      {[&](auto end) {
         // The caller's dictionary is merged into the parameters: startdate and enddate arrive as
         // names of their own after punishtype, not nested under one.
         m.request_PunishmentByPunishtype(
             "1", platform::Dictionary{{"startdate", Value("201701")}, {"enddate", Value("201703")}}, done(end));
       },
       "POST", "/ygzz/rewardPunishAppAction_queryRewardPunish", "", "per",
       {"jkId", "sjId", "snId", "mkId", "accesstoken", "punishtype", "startdate", "enddate"}},
      {[&](auto end) { m.request_Award_MainByTypeStr("BYDAY", done(end)); }, "POST",
       "/vesk-qrm-open/m/commissionApp/summarizeCommByDayOrMonth", "", "qvcxf",
       {"jkId", "sjId", "snId", "mkId", "accesstoken", "sumType", "jzrq"}},
      {[&](auto end) { m.request_Award_SeclectBySelectTimeStr("20170317", "BYDAY", done(end)); }, "POST",
       "/vesk-qrm-open/m/commissionApp/listCommByDayOrMonth", "", "qvcxf",
       {"jkId", "sjId", "snId", "mkId", "accesstoken", "sumType", "jzrq"}},
      {[&](auto end) { m.request_Special_MainWithBlock(done(end)); }, "GET", action, "task010", "special", special},
      {[&](auto end) { m.request_Special_SearchBySearchText("春季 A", done(end)); }, "GET", action, "task001",
       "special", plus(special, {"conditions"})},
      {[&](auto end) { m.request_Special_TaskDetailByType("2", done(end)); }, "GET", action, "task001", "special",
       plus(special, {"type"})},
      {[&](auto end) { m.request_Examine_MainByTime("2016", "上半年", "1", done(end)); }, "GET",
       "/ygzz/performanceAppAcion_queryPositionScore", "Per201", "per",
       {"jkId", "sjId", "snId", "accesstoken", "halfyear", "time", "scoretype", "examinetype"}},
      {[&](auto end) { m.request_Examine_DetailByPositionID("p11", done(end)); }, "GET",
       "/ygzz/performanceAppAcion_positionScoreDetail", "Performance2", "per",
       {"jkId", "mkId", "sjId", "snId", "accesstoken", "positionid"}},
      {[&](auto end) { m.request_Emolument_MainWithBlock(done(end)); }, "GET", action, "emp003", "special",
       plus(lower, {"EmpNo"})},
      {[&](auto end) { m.request_Emolument_SecretRightByPassword("123456", done(end)); }, "GET", action, "pwd002",
       "special", plus(lower, {"salarypwd"})},
      {[&](auto end) { m.request_Emolument_SecretSetByPassword("123456", done(end)); }, "GET", action, "pwd001",
       "special", plus(lower, {"salarypwd"})},
      {[&](auto end) { m.request_Emolument_DetailByTime("201702", done(end)); }, "GET", action, "wage001", "special",
       plus(lower, {"yearMonth", "EmpNo"})},
  };
  // Pins the size of the table, so that a row lost or added in an edit is noticed.
  ASSERT_EQ(std::size(cases), 20u);
  // One stamp serves all the calls, which holds only while the test clock does not move past it
  // between them.
  const std::string stamp = getCurrentTimeStamp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " " + c.jkid + " " + c.names.back());
    // Cleared for each row, so that the single request found afterwards belongs to this call.
    api_.clearRequests();
    bool ended = false;
    c.call([&] { ended = true; });
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return ended; }, 60));
    const auto seen = api_.requests();
    ASSERT_EQ(seen.size(), 1u);
    const auto& r = seen[0];
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.path, c.path);
    EXPECT_EQ(r.jkid, c.jkid);
    EXPECT_EQ(r.fieldName, c.field);
    // The checks below read the deciphered text and parameters, so the row cannot go on without
    // them.
    ASSERT_TRUE(r.decoded);
    EXPECT_NE(r.json.find("\n  \""), std::string::npos);  // pretty-printed
    // Compares the lists in order, so a parameter that moves to another place fails just as a
    // missing one does.
    EXPECT_EQ(keysOf(r.params), c.names);
    const platform::Dictionary& p = r.params;
    EXPECT_EQ(p["accesstoken"].stringValue(), "vesk-token");
    EXPECT_EQ(p.contains("snid") ? p["snid"] : p["snId"], Value("DEVICE-1"));
    EXPECT_EQ(p.contains("sjid") ? p["sjid"] : p["sjId"], Value(stamp));
    if (p.contains("pageSize")) {
      // The paging values must travel as JSON numbers, while rows, checked below, travels as the
      // text "1000".
      EXPECT_EQ(p["pageSize"].kind(), Value::Kind::Int);
      EXPECT_EQ(p["begin"].kind(), Value::Kind::Int);
    }
    if (p.contains("rows")) EXPECT_EQ(p["rows"], Value("1000"));
    if (p.contains("empNumber")) EXPECT_EQ(p["empNumber"], Value("2001"));
    if (p.contains("EmpNo")) EXPECT_EQ(p["EmpNo"], Value("2001"));
    // The search text is percent-encoded as UTF-8 before it goes into the JSON: 春 becomes
    // %E6%98%A5, 季 becomes %E5%AD%A3, and the space becomes %20, not a plus sign.
    if (p.contains("conditions")) EXPECT_EQ(p["conditions"], Value("%E6%98%A5%E5%AD%A3%20A"));
    if (p.contains("appBacks")) EXPECT_EQ(p["appBacks"], Value(answers));
    // An empty makequeId is sent as "", not left out. The jkid is wrapped in a std::string because
    // comparing two char pointers would compare addresses.
    if (p.contains("makequeId") && c.jkid == std::string("eval365")) EXPECT_EQ(p["makequeId"], Value(""));
  }
  EXPECT_TRUE(tips_.empty());
}

TEST_F(StaffApiTest, RepliesReachTheBuilders) {
  std::optional<std::vector<KTWEvaluationObtainedModel>> obtained;
  EXPECT_FALSE(run<std::vector<KTWEvaluationObtainedModel>>(
      [&](auto h) { m_.request_Evaluation_ObtainedEvaluationByBegin(0, h); }, &obtained));
  ASSERT_EQ(obtained->size(), 2u);
  EXPECT_EQ((*obtained)[0].evaluatePerson, "张伟");
  EXPECT_EQ((*obtained)[0].evaluatedPerson, "李明");

  // Whole-encrypted (POST, type 1).
  std::optional<std::map<std::string, std::vector<KTWPunishmentModel>>> months;
  // The extra parentheses keep the preprocessor from taking the comma inside the map's template
  // arguments for a separator between macro arguments.
  EXPECT_FALSE((run<std::map<std::string, std::vector<KTWPunishmentModel>>>(
      [&](auto h) { m_.request_PunishmentByPunishtype("1", {}, h); }, &months)));
  ASSERT_EQ(months->size(), 2u);
  EXPECT_EQ(months->at("201703")[0].famount, "50");

  // "success" bare in the envelope.
  std::optional<std::vector<std::string>> password;
  EXPECT_FALSE(run<std::vector<std::string>>([&](auto h) { m_.request_Emolument_SecretRightByPassword("1", h); },
                                             &password));
  EXPECT_EQ(*password, std::vector<std::string>{"success"});

  // The same reply encrypted whole where an envelope belongs.
  api_.setMode(testpeer::PeerStaffApi::Mode::NonObject);
  EXPECT_FALSE(run<std::vector<KTWEvaluationObtainedModel>>(
      [&](auto h) { m_.request_Evaluation_ObtainedEvaluationByBegin(0, h); }, &obtained));
  // `run` overwrites its out value, so these two rows come from the new reply and not from the
  // first call.
  EXPECT_EQ(obtained->size(), 2u);

  // Another object, unencoded, comes through unchanged.
  api_.setMode(testpeer::PeerStaffApi::Mode::Plain);
  std::optional<platform::Dictionary> overview;
  // This call's result is the reply's dictionary itself, so its members are read by their names on
  // the wire.
  EXPECT_FALSE(run<platform::Dictionary>([&](auto h) { m_.request_Special_MainWithBlock(h); }, &overview));
  EXPECT_EQ(overview->stringForKey("unfinished"), "1");
  EXPECT_TRUE(tips_.empty());
}

TEST_F(StaffApiTest, FailuresReachTheFailHandlerWithTheirTips) {
  using Mode = testpeer::PeerStaffApi::Mode;
  // `errorCode` is the server's text and `code` the number the handler gets. `message` is compared
  // only where errorCode is set, so the other rows leave it out.
  struct Case {
    const char* name;
    Mode mode;
    std::string errorCode;
    int code;
    std::vector<std::string> tips;
    std::string message = "";
  };
  // A code without a text of its own gives "errorcode 6002", while known codes give their message.
  // Both 6001 and 1019 say that the login has expired, but only 1019 also shows a tip. Of the
  // failures without a server code, only the stall shows one.
  const Case cases[] = {
      {"errorcode", Mode::ErrorCode, "6002", 6002, {}, "errorcode 6002"},
      {"expired login", Mode::ErrorCode, "6001", 6001, {}, "您的登录已失效，请重新登录"},
      {"known code", Mode::ErrorCode, "10020", 10020, {}, "用户信息获取失败"},
      {"stale token", Mode::ErrorCode, "1019", kStaffApiTokenExpired, {kStaffApiTokenExpiredTip},
       "您的登录已失效，请重新登录"},
      {"500", Mode::ServerError, "", kStaffApiBadStatus, {}},
      {"wrong key", Mode::WrongKey, "", kStaffApiCannotDecode, {}},
      {"truncated stream", Mode::Truncated, "", kStaffApiCannotDecode, {}},
      {"stall", Mode::Stall, "", kStaffApiTimedOut, {kStaffApiTimeoutTip}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the rows share one fixture, so the tips of the previous row have to go before this row's
    // are compared.
    tips_.clear();
    api_.setMode(c.mode);
    if (!c.errorCode.empty()) api_.setErrorCode(c.errorCode);
    const double started = platform::wallNow();
    // The salary overview: a reply that travels encoded.
    const auto error = run<std::vector<KTWEmolumentMainModel>>([&](auto h) { m_.request_Emolument_MainWithBlock(h); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, c.code);
    EXPECT_EQ(error->errorCode, c.errorCode);
    EXPECT_EQ(tips_, c.tips);
    if (!c.errorCode.empty()) EXPECT_EQ(error->message, c.message);
    // Only the stalled call has to use up the whole timeout; a second either way is allowed.
    if (c.mode == Mode::Stall) EXPECT_NEAR(platform::wallNow() - started, kStaffApiTimeoutSeconds, 1);
    if (c.mode == Mode::ServerError) EXPECT_EQ(error->status, 500);
  }
}

// Every line the log is offered, kept.
struct LogLines : foundation::AgentLogRoute {
  bool debug(std::string_view line) override {
    lines.emplace_back(line);
    return true;
  }
  std::vector<std::string> lines;
};

TEST_F(StaffApiTest, TheLogShowsNeitherTokenNorPasswordNorDevice) {
  auto log = std::make_shared<LogLines>();
  const auto previous = foundation::LogUtil::agentLogRoute();
  foundation::LogUtil::setAgentLogRoute(log);
  // One call that succeeds and one that times out, so that the log lines of both endings are
  // searched.
  EXPECT_FALSE(run<std::vector<std::string>>([&](auto h) { m_.request_Emolument_SecretSetByPassword("654321", h); }));
  api_.setMode(testpeer::PeerStaffApi::Mode::Stall);
  EXPECT_TRUE(run<std::vector<std::string>>([&](auto h) { m_.request_Emolument_SecretRightByPassword("654321", h); }));
  // Put back before the ASSERTs below, since a failing one would leave the test with this route
  // still installed for the tests that follow.
  foundation::LogUtil::setAgentLogRoute(previous);
  // With no lines at all the search below would pass without having looked at anything.
  ASSERT_FALSE(log->lines.empty());
  const auto seen = api_.requests();
  ASSERT_EQ(seen.size(), 2u);
  // The encoded text carries the password in another form, so it is searched for along with the
  // plain values.
  const std::string field = queryField(seen[0]);
  for (const std::string& line : log->lines) {
    for (const std::string& secret : {std::string("654321"), std::string("vesk-token"), std::string("DEVICE-1"), field}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << line;
    }
  }
}

TEST_F(StaffApiTest, ClientEdges) {
  // No address: the fail handler, nothing sent.
  std::optional<StaffApiError> failed;
  // The error comes through the fail handler, not as a return value or exception, so the test
  // waits for it as it would for a network failure.
  KTWNetAPIClient::requestWithUrl("", "special", {}, 0, [](const Value&) { ADD_FAILURE(); },
                                  [&](const StaffApiError& e) { failed = e; });
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return failed.has_value(); }, 5));
  EXPECT_EQ(failed->code, kStaffApiBadAddress);
  // Parameters JSON cannot hold: nothing goes out.
  failed.reset();
  // The address is well formed here, so the failure comes from the parameters: raw bytes have no
  // JSON form.
  KTWNetAPIClient::requestWithUrl("http://127.0.0.1:1/x", "special",
                                  platform::Dictionary{{"bad", Value(platform::Data{1, 2})}}, 0,
                                  [](const Value&) { ADD_FAILURE(); }, [&](const StaffApiError& e) { failed = e; });
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return failed.has_value(); }, 5));
  EXPECT_EQ(failed->code, kStaffApiCannotEncode);
  // Type 3: nothing at all.
  const std::string url = "http://127.0.0.1:" + std::to_string(http_.port()) + "/ygzz/appAction_appaction.action";
  // Address and jkid are ones the peer serves, so a request, had one gone out, would be found in
  // its list.
  KTWNetAPIClient::requestWithUrl(url + "?jkid=eval360", "special", {}, 3, [](const Value&) { ADD_FAILURE(); },
                                  [](const StaffApiError&) { ADD_FAILURE(); });
  // Neither handler may run for this type. Moving the clock on gives a late reply or timeout the
  // time to reach one of the two failing handlers.
  platform::VirtualTime::advance(31);
  EXPECT_TRUE(api_.requests().empty());

  // Without a stored token the call still goes, its token empty.
  UD::saveVESKToken(std::nullopt);
  EXPECT_FALSE(run<std::vector<KTWEmolumentMainModel>>([&](auto h) { m_.request_Emolument_MainWithBlock(h); }));
  ASSERT_EQ(api_.requests().size(), 1u);
  // The member is still sent, with "" as its value; the peer sees an empty token, not a missing
  // one.
  EXPECT_EQ(api_.requests()[0].params["accesstoken"], Value(""));
}

}  // namespace
}  // namespace business
