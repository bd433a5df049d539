// The store, staff and promotion requests against the peer's store API and
// staff API over loopback, on the test clock: which one callback comes and
// when, the results, the bodies as the peer reads them, and stopped calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/reachability.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/shell/net/vesk_requests.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_net.h"
#include "testpeer/peer_staff_api.h"
#include "testpeer/peer_store_api.h"

namespace business {
namespace requests_test {
namespace {

using platform::Value;
using Mode = testpeer::PeerStoreApi::Mode;

// The environment variable wins over the path compiled in, so the tests can run against a source
// tree that has moved.
std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

// Every callback of every class, in order, with the request's result and tag.
struct Recorder : VeskStoreRequestDelegate,
                  VeskBusinessRequestDelegate,
                  VeskStaffRequestDelegate,
                  SalePromotionRequestDelegate {
  // Keeps what the request held at the moment of the callback, so a test can check it after the
  // request itself is gone.
  struct Event {
    std::string what;
    double at;
    Value result;
    std::int64_t tag;
  };
  std::vector<Event> events;
  // All twelve callbacks end here. Taking the common base class lets one function record any of
  // the four request types.
  void add(const char* what, VeskRequest& r) { events.push_back({what, platform::monotonicNow(), r.result(), r.tag()}); }
  void VeskStoreRequestFinished(VeskStoreRequest& r) override { add("finished", r); }
  void VeskStoreRequestFailed(VeskStoreRequest& r) override { add("failed", r); }
  void VeskStoreRequestTimeOut(VeskStoreRequest& r) override { add("timeout", r); }
  void VeskBusinessRequestFinished(VeskBusinessRequest& r) override { add("finished", r); }
  void VeskBusinessRequestFailed(VeskBusinessRequest& r) override { add("failed", r); }
  void VeskBusinessRequestTimeOut(VeskBusinessRequest& r) override { add("timeout", r); }
  void VeskStaffRequestFinished(VeskStaffRequest& r) override { add("finished", r); }
  void VeskStaffRequestFailed(VeskStaffRequest& r) override { add("failed", r); }
  void VeskStaffRequestTimeOut(VeskStaffRequest& r) override { add("timeout", r); }
  void VeskSalePromotionRequestFinished(SalePromotionRequest& r) override { add("finished", r); }
  void VeskSalePromotionRequestFailed(SalePromotionRequest& r) override { add("failed", r); }
  void VeskSalePromotionRequestTimeOut(SalePromotionRequest& r) override { add("timeout", r); }
  // Comparing this whole list with a one-element vector checks the kind of callback and that there
  // was exactly one.
  std::vector<std::string> whats() const {
    std::vector<std::string> out;
    for (const Event& e : events) out.push_back(e.what);
    return out;
  }
};

const std::vector<std::string> kFinished{"finished"};

class VeskRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    // The bundle root is process-wide, so the old one is saved first and put back in TearDown. It
    // has to be set before a test creates a request.
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");  // the test build's key
    ASSERT_TRUE(http_.start().isOk());
    // Both peers hang on one server and therefore one port; the path in the URL decides which of
    // them answers.
    store_.install(http_);
    staff_.install(http_);
    store_.setReply("saleTaskApp/listPageSaleTask",
                    Value(platform::Dictionary{{"error_code", Value(0)}, {"total", Value(2)}}));
    store_.setReply("storeFeedbackApp/saveFeedback", Value(platform::Dictionary{{"error_code", Value(0)}}));
    // Replies are looked up by operation; this entry is for the promotion query form, which sends
    // the code promo1.
    store_.setReply("promotion:promo1", Value(platform::Array{Value("p1"), Value("p2")}));
  }
  void TearDown() override {
    // The reachability override is process-wide as well. Clearing it here covers a test that
    // leaves early.
    platform::ReachabilityWatch::setTestStatus(std::nullopt);
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  std::string storeUrl(const std::string& op) const { return http_.url(std::string("vesk-qrm-open/m/") + op); }

  // Sends one store call of the list operation and returns its request.
  std::shared_ptr<VeskStoreRequest> sendStore(std::int64_t tag = 7) {
    auto r = VeskStoreRequest::create();
    r->setDelegate(recorder_);
    // Values and names are parallel lists: "1" belongs to page and 20 to rows.
    r->requestWithStrURL(storeUrl("saleTaskApp/listPageSaleTask"), {Value("1"), Value(20)}, {"page", "rows"},
                         std::nullopt, "", "saletarget", tag);
    return r;
  }

  // Runs until the first callback, then 30 s more to see that none follows.
  void runOut() {
    // Time here is virtual, so 60 s cost little real time, and the bound lies beyond both
    // watchdogs, 20 s and 30 s. A failed ASSERT only leaves this helper; the calling test goes on
    // to its own check of the events.
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !recorder_->events.empty(); }, 60));
    platform::VirtualTime::advance(30);
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  // Declared before the server and the peers, so it is destroyed after them and they never outlive
  // the clock.
  platform::ScopedManualClock clock_;
  testpeer::PeerHttp http_;
  testpeer::PeerStoreApi store_;
  testpeer::PeerStaffApi staff_;
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
};

TEST_F(VeskRequestsTest, AReplyBeforeTheWatchdogFinishesAndOneAfterItTimesOut) {
  struct Case {
    double delay;
    const char* outcome;
    double at;
  };
  // One second to either side of the 20 s watchdog. The reply after 19 s wins; with 21 s the
  // watchdog fires first, at 20.
  for (const Case c : {Case{19, "finished", 19}, Case{21, "timeout", 20}}) {
    SCOPED_TRACE(c.delay);
    // The recorder is shared by the cases, and runOut would return at once if it still held an old
    // event.
    recorder_->events.clear();
    store_.setDelay(c.delay);
    store_.setMode(Mode::Delay);
    // The clock is not reset between cases, so times are measured from here.
    const double start = platform::monotonicNow();
    auto r = sendStore();
    // In the late case the reply comes a second after the timeout, well within the extra 30 s, so
    // this also shows that it causes no second callback.
    runOut();
    ASSERT_EQ(recorder_->whats(), std::vector<std::string>{c.outcome});
    EXPECT_NEAR(recorder_->events[0].at - start, c.at, 0.5);
    EXPECT_EQ(recorder_->events[0].tag, 7);
    if (c.delay < 20) EXPECT_EQ(recorder_->events[0].result["total"], Value(2));
  }
}

TEST_F(VeskRequestsTest, ARefusedOrClosedConnectionFailsAtOnce) {
  // The port number is read from this descriptor, which stays in scope for both cases so that the
  // number remains reserved while nothing listens on it.
  const testpeer::Fd closed = testpeer::reserveClosedPort("127.0.0.1");
  ASSERT_TRUE(closed.valid());
  const std::string refused = "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed.get())) + "/vesk-qrm-open/m/x";
  for (bool closeMode : {false, true}) {
    SCOPED_TRACE(closeMode ? "closed" : "refused");
    recorder_->events.clear();
    // The mode matters only for the closed case; the refused URL goes to the other port and never
    // reaches the peer.
    store_.setMode(closeMode ? Mode::Close : Mode::Normal);
    const double start = platform::monotonicNow();
    auto r = VeskBusinessRequest::create();
    r->setDelegate(recorder_);
    r->requestWithStrURL(closeMode ? storeUrl("saleTaskApp/listPageSaleTask") : refused, {Value("1")}, {"page"},
                         std::nullopt, "", "saletarget", 3);
    runOut();
    ASSERT_EQ(recorder_->whats(), std::vector<std::string>{"failed"});
    // Far below the 20 s watchdog, so the failure comes from the connection and not from the
    // timer.
    EXPECT_LT(recorder_->events[0].at - start, 2);
    // The flag means that the request is over, not that it succeeded: it is set after a failure
    // too.
    EXPECT_TRUE(r->isRequestFinished());
  }
}

// An HTTP error arrives through the finished callback, not the failed one. A delegate therefore
// has to look for errorRequest in the result before using it.
TEST_F(VeskRequestsTest, StatusesAndUndecodableRepliesFinishWithErrorRequest) {
  struct Case {
    Mode mode;
    int status;
    const char* message;
  };
  // 403, 404 and 500 have their own messages. 401 stands for the statuses without one and gets the
  // general message, as does a 200 whose body can't be decoded.
  const Case cases[] = {
      {Mode::Status, 403, "服务器拒绝访问"}, {Mode::Status, 404, "错误的请求"}, {Mode::Status, 500, "服务器内部异常"},
      {Mode::Status, 401, "服务器异常"},     {Mode::Garbage, 200, "服务器异常"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    recorder_->events.clear();
    store_.setStatus(c.status);
    store_.setMode(c.mode);
    auto r = sendStore();
    runOut();
    ASSERT_EQ(recorder_->whats(), kFinished);
    EXPECT_EQ(recorder_->events[0].result, Value(platform::Dictionary{{"errorRequest", Value(c.message)}}));
  }
}

TEST_F(VeskRequestsTest, UpperCaseHexDecodesAlike) {
  store_.setMode(Mode::UpperHex);
  auto r = sendStore();
  runOut();
  ASSERT_EQ(recorder_->whats(), kFinished);
  // The same total as in a normal reply shows that the case of the hex digits makes no difference
  // to the parsed result.
  EXPECT_EQ(r->result()["total"], Value(2));
}

TEST_F(VeskRequestsTest, AStoppedCallSendsNothingEvenWhenItsWatchdogIsDue) {
  for (Mode mode : {Mode::Stall, Mode::Normal}) {
    store_.setMode(mode);
    auto r = sendStore();
    // Stopped before the clock has moved, so neither a reply nor the watchdog has had its turn
    // yet.
    r->veskRequestStop();
    // Stopping also drops the delegate, so a request that is to be used again needs it set anew.
    EXPECT_EQ(r->delegate(), nullptr);
  }
  // And one stopped after it was sent but before its answer came.
  store_.setMode(Mode::Delay);
  store_.setDelay(5);
  auto late = sendStore();
  platform::VirtualTime::advance(1);
  late->veskRequestStop();
  // The answer was due at 5 s and the watchdog at 20 s; by 41 s both have passed. The two calls
  // stopped in the loop are past their watchdogs as well, so the empty list below speaks for all
  // three.
  platform::VirtualTime::advance(40);
  EXPECT_TRUE(recorder_->events.empty());
}

TEST_F(VeskRequestsTest, TheBodiesAsThePeerReadsThem) {
  // Ends in a zero byte, so an upload handled as a C string would arrive one byte short.
  const platform::Data bytes{0x89, 'P', 'N', 'G', 0};
  struct Case {
    const char* name;
    std::optional<platform::Data> data;
    std::string key;
    bool multipart;
  };
  // A file part needs both data and a key. With the key empty the data is left out, and the body
  // is the same plain form as without an upload.
  for (const Case& c : {Case{"with a file", bytes, "pic", true}, Case{"data without a key", bytes, "", false},
                        Case{"no upload", std::nullopt, "", false}}) {
    SCOPED_TRACE(c.name);
    // The peer collects requests across cases; without this the count of one below would fail from
    // the second case on.
    store_.clearRequests();
    recorder_->events.clear();
    auto r = VeskStoreRequest::create();
    r->setDelegate(recorder_);
    r->requestWithStrURL(storeUrl("storeFeedbackApp/saveFeedback"), {Value("店铺A"), Value(3)}, {"shop", "count"},
                         c.data, c.key, "storefeedback", 11);
    runOut();
    ASSERT_EQ(recorder_->whats(), kFinished);
    const auto seen = store_.requests();
    ASSERT_EQ(seen.size(), 1u);
    const auto& q = seen[0];
    EXPECT_EQ(q.method, "POST");
    EXPECT_EQ(q.operation, "storeFeedbackApp/saveFeedback");
    EXPECT_EQ(q.fieldName, "storefeedback");
    // True once the peer has decrypted the field with its own key; the parameters checked next are
    // worth reading only then.
    ASSERT_TRUE(q.decoded);
    // Types survive the trip: the count arrives as the number 3, not as text.
    EXPECT_EQ(q.params, Value(platform::Dictionary{{"shop", Value("店铺A")}, {"count", Value(3)}}));
    if (c.multipart) {
      EXPECT_EQ(q.contentType.rfind("multipart/form-data; boundary=", 0), 0u) << q.contentType;
      ASSERT_EQ(q.files.size(), 1u);
      // The part is named after the key the caller passed, while the file name and content type
      // below are the same fixed values whatever the data is.
      EXPECT_EQ(q.files[0].name, "pic");
      EXPECT_EQ(q.files[0].fileName, "file");
      EXPECT_EQ(q.files[0].contentType, "application/octet-stream");
      EXPECT_EQ(q.files[0].data, std::string(bytes.begin(), bytes.end()));
    } else {
      EXPECT_EQ(q.contentType, "application/x-www-form-urlencoded; charset=utf-8");
      EXPECT_TRUE(q.files.empty());
    }
  }
  // The array form: the records themselves are the document.
  store_.clearRequests();
  recorder_->events.clear();
  const platform::Array records{Value(platform::Dictionary{{"id", Value("r1")}}),
                                Value(platform::Dictionary{{"id", Value("r2")}})};
  auto b = VeskBusinessRequest::create();
  b->setDelegate(recorder_);
  // This form takes a single value in place of the lists of values and names.
  b->requestWithStrUrl(storeUrl("storeFeedbackApp/saveFeedback"), Value(records), std::nullopt, "", "pricepush", 12);
  runOut();
  ASSERT_EQ(recorder_->whats(), kFinished);
  ASSERT_EQ(store_.requests().size(), 1u);
  EXPECT_EQ(store_.requests()[0].fieldName, "pricepush");
  // The peer sees the array itself at the top level, with no dictionary around it.
  EXPECT_EQ(store_.requests()[0].params, Value(records));
}

TEST_F(VeskRequestsTest, ErrorCodeMessagesOfBothClasses) {
  struct Case {
    std::int64_t code;
    const char* store;
    const char* business;
  };
  // Each class has its own table. 11011 and 11012 are known only to the store class and 11044 only
  // to the business class, 10001 is worded differently in each, and an unknown code such as 42
  // gives an empty string.
  const Case cases[] = {
      {6001, "您的登录已失效，请重新登录", "您的登录已失效，请重新登录"},
      {10001, "服务器解析出错", "服务器解析出差"},
      {10011, "任务可切分剩余金额不足", "任务可切分剩余金额不足"},
      {11011, "您查找的商品不存在", ""},
      {11012, "请输入商品编码", ""},
      {11044, "", "对不起,您没有权限处理提报信息"},
      {42, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VeskStoreRequest::errorWithErrorcode(c.code), c.store) << c.code;
    EXPECT_EQ(VeskBusinessRequest::errorWithErrorcode(c.code), c.business) << c.code;
  }
}

TEST_F(VeskRequestsTest, WebAvailabilityFollowsReachability) {
  // The override applies to all request classes, so each check can ask a different one. Mobile
  // data counts as available just as Wi-Fi does.
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::NotReachable);
  EXPECT_FALSE(VeskStoreRequest::isWebAvailible());
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWWAN);
  EXPECT_TRUE(VeskBusinessRequest::isWebAvailible());
  platform::ReachabilityWatch::setTestStatus(platform::ReachabilityStatus::ReachableViaWiFi);
  EXPECT_TRUE(VeskStaffRequest::isWebAvailible());
}

TEST_F(VeskRequestsTest, StaffFormsAndTheirReplies) {
  using StaffMode = testpeer::PeerStaffApi::Mode;
  const std::string action = http_.url("ygzz/appAction_appaction.action");
  const platform::Value records(platform::Array{Value(platform::Dictionary{{"name", Value("李明")}})});
  // The peer picks its reply by the code sent with the request, so only calls with staff01 get
  // these records.
  staff_.setReply("staff01", records);
  const std::string image = platform::AppHome::documents() + "/pic.jpg";
  // The length is given because the bytes are not plain text: two escapes and four letters make
  // six. The second escape ends at the j, which is no hex digit.
  ASSERT_TRUE(platform::atomicWrite(image, std::string("\xff\xd8jpeg", 6)).isOk());
  struct Case {
    const char* name;
    std::function<void(VeskStaffRequest&)> send;
    const char* method;
    std::vector<std::string> files;
  };
  // The overload decides the method: requestWithStrURL sends a GET, but a POST once an image path
  // is added. The lambdas capture by reference, which works because the URL and the path outlive
  // the loop.
  const Case cases[] = {
      {"GET", [&](VeskStaffRequest& r) { r.requestWithStrURL(action, {Value("a")}, {"k"}, "staff01", 1); }, "GET", {}},
      {"POST", [&](VeskStaffRequest& r) { r.requestWithPostMethod(action, {Value("a")}, {"k"}, "staff01", 1); }, "POST",
       {}},
      {"image",
       [&](VeskStaffRequest& r) { r.requestWithStrURL(action, {Value("a")}, {"k"}, "staff01", image, 1); },
       "POST",
       {"picStream"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    staff_.clearRequests();
    recorder_->events.clear();
    auto r = VeskStaffRequest::create();
    r->setDelegate(recorder_);
    c.send(*r);
    runOut();
    ASSERT_EQ(recorder_->whats(), kFinished);
    EXPECT_EQ(r->result(), records);
    const auto seen = staff_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, c.method);
    EXPECT_EQ(seen[0].jkid, "staff01");
    EXPECT_EQ(seen[0].fieldName, "special");
    EXPECT_EQ(seen[0].params["k"], Value("a"));
    // Compares the complete list of part names, so the first two cases also prove that no file was
    // sent.
    EXPECT_EQ(seen[0].fileParts, c.files);
  }
  // "success", an error code, another shape.
  struct Reply {
    StaffMode mode;
    Value expected;
  };
  staff_.setErrorCode("6002");
  // All three replies end in the finished callback and differ only in the result. "success" comes
  // wrapped under "result", although the codec alone returns the bare string.
  const Reply replies[] = {
      {StaffMode::Normal, Value(platform::Dictionary{{"result", Value("success")}})},
      {StaffMode::ErrorCode, Value(platform::Dictionary{{"errorcode", Value("6002")}})},
      {StaffMode::Plain, Value(platform::Dictionary{{"errorRequest", Value("服务器异常")}})},
  };
  for (const Reply& reply : replies) {
    recorder_->events.clear();
    staff_.setMode(reply.mode);
    auto r = VeskStaffRequest::create();
    r->setDelegate(recorder_);
    r->requestWithStrURL(action, {}, {}, "unknown", 2);  // a code without a reply answers "success"
    runOut();
    ASSERT_EQ(recorder_->whats(), kFinished);
    EXPECT_EQ(r->result(), reply.expected) << r->result().description();
  }
}

TEST_F(VeskRequestsTest, PromotionFormsAndTheQueryFormHasNoBody) {
  const std::string url = http_.url("salePromotion/promotionApp");
  // The two forms differ by one argument, the promotion code, which selects the overload that
  // sends a GET.
  for (bool query : {false, true}) {
    SCOPED_TRACE(query ? "query" : "form");
    store_.clearRequests();
    recorder_->events.clear();
    auto r = SalePromotionRequest::create();
    r->setDelegate(recorder_);
    if (query) {
      r->requestWithStrURL(url, {Value("s1")}, {"shop"}, "promotionKey", "promo1", 5);
    } else {
      r->requestWithStrURL(url, {Value("s1")}, {"shop"}, "promotionKey", 5);
    }
    runOut();
    ASSERT_EQ(recorder_->whats(), kFinished);
    const auto seen = store_.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, query ? "GET" : "POST");
    EXPECT_EQ(seen[0].hasBody, !query);
    // In the query form the parameters travel under "per"; the field name passed by the caller is
    // used only in the POST form.
    EXPECT_EQ(seen[0].fieldName, query ? "per" : "promotionKey");
    EXPECT_EQ(seen[0].params, Value(platform::Dictionary{{"shop", Value("s1")}}));
    // Checked for the query form only, because SetUp prepares a reply for promo1 and none for the
    // plain form.
    if (query) EXPECT_EQ(r->result(), Value(platform::Array{Value("p1"), Value("p2")}));
  }
  // Stalled: the 30 s watchdog.
  store_.setMode(Mode::Stall);
  recorder_->events.clear();
  const double start = platform::monotonicNow();
  auto r = SalePromotionRequest::create();
  r->setDelegate(recorder_);
  // Empty lists are allowed: a request without parameters is still sent and watched.
  r->requestWithStrURL(url, {}, {}, "promotionKey", 5);
  runOut();
  ASSERT_EQ(recorder_->whats(), std::vector<std::string>{"timeout"});
  // The promotion class waits 30 s where the store class waits 20, so the two limits must be kept
  // apart.
  EXPECT_NEAR(recorder_->events[0].at - start, 30, 0.5);
}

TEST_F(VeskRequestsTest, ARequestNobodyKeepsStillCallsBackOnce) {
  // The returned pointer is dropped at the end of this statement, before the clock moves, so from
  // then on the test holds no reference to the request.
  sendStore(9);  // the pending exchange and watchdog hold it
  runOut();
  ASSERT_EQ(recorder_->whats(), kFinished);
  // The tag identifies the call when the caller has kept no pointer to compare with.
  EXPECT_EQ(recorder_->events[0].tag, 9);
}

}  // namespace
}  // namespace requests_test
}  // namespace business
