/*
 * Drives HttpRequestQueue through a real HttpClient against a local test server, in virtual time.
 * The callbacks append a line to events_, so order, failure reasons and the closing "emptied" can
 * be compared as one list. A request carries its name twice: in the query, which the server
 * records, and in userInfo, which comes back to the callbacks. Stalled routes let a test keep a
 * request running or push it past its time-out by advancing the clock.
 */
#include "platform/http_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"

namespace platform {
namespace {

class HttpQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_.route("GET", "/ok", [](const TestHttpRequest& r) { return TestHttpResponse::text(200, r.query); });
    server_.route("GET", "/missing", [](const TestHttpRequest&) { return TestHttpResponse::text(404, "no"); });
    server_.stall("GET", "/stall");
    ASSERT_TRUE(server_.start().isOk());
    client_ = std::make_unique<HttpClient>();
    queue_ = std::make_unique<HttpRequestQueue>(*client_);
    // The callbacks are given in the order finished, failed, emptied. A failure line also holds
    // the error's name, as in "failed a timed out".
    queue_->setCallbacks({
        [this](const HttpResponse& r) { events_.push_back("finished " + r.userInfo.stringValue()); },
        [this](const HttpResponse& r) {
          events_.push_back("failed " + r.userInfo.stringValue() + " " + httpErrorName(r.error));
        },
        [this] { events_.push_back("emptied"); },
    });
  }

  HttpRequest request(const std::string& path, const std::string& name, double timeout = 30) {
    HttpRequest r;
    r.url = server_.url(path + "?" + name);
    r.userInfo = Value(name);
    r.timeoutSeconds = timeout;
    return r;
  }

  // True only while "emptied" is the newest event. A test that waits for a second round must clear
  // events_ first, or the wait ends at once on the old entry.
  bool emptied() const { return !events_.empty() && events_.back() == "emptied"; }
  bool settleUntilEmptied(double limit = 60) {
    return VirtualTime::runUntil([this] { return emptied(); }, limit);
  }

  ScopedManualClock clock_;
  HttpTestServer server_;
  // The queue is built on this client, so it is declared after it and destroyed before it.
  std::unique_ptr<HttpClient> client_;
  std::unique_ptr<HttpRequestQueue> queue_;
  std::vector<std::string> events_;
};

TEST_F(HttpQueueTest, WaitsForGoThenRunsOneAtATimeInOrderAndEmptiesOnce) {
  queue_->add(request("/ok", "a"));
  queue_->add(request("/missing", "b"));  // an answer, whatever its status
  queue_->add(request("/ok", "c"));
  VirtualTime::advance(5);
  EXPECT_EQ(server_.requestCount(), 0u);
  EXPECT_EQ(queue_->requestsCount(), 3u);

  queue_->go();
  // The first request is already running when go() returns, before the loop has turned.
  EXPECT_EQ(queue_->runningCount(), 1u);
  ASSERT_TRUE(settleUntilEmptied());
  EXPECT_EQ(events_, (std::vector<std::string>{"finished a", "finished b", "finished c", "emptied"}));
  EXPECT_EQ(queue_->requestsCount(), 0u);
  // The server saw them in the order they were added.
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].query, "a");
  EXPECT_EQ(seen[1].query, "b");
  EXPECT_EQ(seen[2].query, "c");
}

TEST_F(HttpQueueTest, StartedQueueTakesLaterRequestsAtOnceAndEmptiesAgain) {
  queue_->go();
  queue_->add(request("/ok", "a"));
  ASSERT_TRUE(settleUntilEmptied());
  events_.clear();
  // No second go() is needed: a queue that has been started stays started after it empties.
  queue_->add(request("/ok", "b"));
  ASSERT_TRUE(settleUntilEmptied());
  EXPECT_EQ(events_, (std::vector<std::string>{"finished b", "emptied"}));
}

TEST_F(HttpQueueTest, TransportFailureCancelsTheRestAndEachIsReported) {
  // A time-out on the test clock: the first request hangs for 5 s.
  queue_->add(request("/stall", "a", 5));
  queue_->add(request("/ok", "b"));
  queue_->add(request("/ok", "c"));
  queue_->go();
  ASSERT_TRUE(settleUntilEmptied());
  // The waiting requests are reported as cancelled in the order they were added, after the failure
  // that caused it, and "emptied" comes once at the end.
  EXPECT_EQ(events_, (std::vector<std::string>{"failed a timed out", "failed b cancelled", "failed c cancelled",
                                               "emptied"}));
  EXPECT_EQ(queue_->requestsCount(), 0u);
  // Only the stalled request reached the server.
  EXPECT_EQ(server_.requestCount(), 1u);

  // The queue is usable again: a later round runs.
  events_.clear();
  queue_->add(request("/ok", "d"));
  ASSERT_TRUE(settleUntilEmptied());
  EXPECT_EQ(events_, (std::vector<std::string>{"finished d", "emptied"}));
}

TEST_F(HttpQueueTest, WithoutCancelOnFailureTheOthersStillRun) {
  queue_->setCancelOnFailure(false);
  queue_->add(request("/stall", "a", 5));
  queue_->add(request("/ok", "b"));
  queue_->go();
  ASSERT_TRUE(settleUntilEmptied());
  EXPECT_EQ(events_, (std::vector<std::string>{"failed a timed out", "finished b", "emptied"}));
}

TEST_F(HttpQueueTest, CancelAllReportsRunningAndWaitingThenEmpties) {
  queue_->add(request("/stall", "a", 30));
  queue_->add(request("/ok", "b"));
  queue_->go();
  // One second puts the stalled request on the wire, so the cancel meets one running and one
  // waiting request.
  VirtualTime::advance(1);
  queue_->cancelAllRequests();
  // The events are compared without another turn of the loop, so cancelAllRequests() must report
  // before it returns.
  EXPECT_EQ(events_, (std::vector<std::string>{"failed a cancelled", "failed b cancelled", "emptied"}));
  EXPECT_EQ(queue_->requestsCount(), 0u);
  // Nothing more arrives for the cancelled transfer.
  VirtualTime::advance(60);
  EXPECT_EQ(events_.size(), 3u);
}

TEST_F(HttpQueueTest, HandlersMayAddOrCancelAndTheQueueEmptiesOnce) {
  // A finished request's handler adds one more; a failed one's cancels the rest.
  queue_->setCancelOnFailure(false);
  queue_->setCallbacks({
      [this](const HttpResponse& r) {
        events_.push_back("finished " + r.userInfo.stringValue());
        // "late" is added while "b" still waits, so it runs behind it and is cancelled when "b"
        // times out.
        if (r.userInfo.stringValue() == "a") queue_->add(request("/ok", "late"));
      },
      [this](const HttpResponse& r) {
        events_.push_back("failed " + r.userInfo.stringValue() + " " + httpErrorName(r.error));
        // The reports made by cancelAllRequests() come back to this handler; the test for
        // Cancelled keeps it from cancelling again for each of them.
        if (r.error != HttpError::Cancelled) queue_->cancelAllRequests();
      },
      [this] { events_.push_back("emptied"); },
  });
  queue_->add(request("/ok", "a"));
  queue_->add(request("/stall", "b", 5));
  queue_->go();
  ASSERT_TRUE(settleUntilEmptied());
  VirtualTime::advance(60);
  EXPECT_EQ(events_,
            (std::vector<std::string>{"finished a", "failed b timed out", "failed late cancelled", "emptied"}));
  // Only "a" and "b" got to the server; "late" was cancelled while still waiting.
  EXPECT_EQ(server_.requestCount(), 2u);
}

TEST_F(HttpQueueTest, LimitAboveOneRunsThatManyTogether) {
  queue_->setMaxConcurrent(2);
  queue_->add(request("/stall", "a", 30));
  queue_->add(request("/stall", "b", 30));
  queue_->add(request("/ok", "c"));
  queue_->go();
  EXPECT_EQ(queue_->runningCount(), 2u);
  VirtualTime::advance(1);
  // "c" would be answered at once, so a count of 2 shows that it is held back by the limit.
  EXPECT_EQ(server_.requestCount(), 2u);
  queue_->cancelAllRequests();
}

TEST_F(HttpQueueTest, DestroyedQueueReportsNothingMore) {
  queue_->add(request("/stall", "a", 5));
  queue_->go();
  VirtualTime::advance(1);
  queue_.reset();
  // This goes past the 5 s time-out of the request that was running when the queue was destroyed.
  VirtualTime::advance(10);
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace platform
