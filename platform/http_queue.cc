/*
 * Runs HTTP requests in the order they were added, keeping at most a set number in flight on the
 * client. Requests wait in a deque until the queue is started; each one that ends frees a slot,
 * which pulls in the next. Once nothing waits or runs, the finish callback fires. The request
 * callbacks hold only a weak handle to the queue, so a late answer finds either the live queue or
 * nothing.
 */
#include "platform/http_queue.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

HttpResponse queueCancelledResponse(const Value& userInfo, const std::string& url) {
  HttpResponse r;
  r.error = HttpError::Cancelled;
  r.errorMessage = "cancelled by the request queue";
  r.userInfo = userInfo;
  r.url = url;
  return r;
}

}  // namespace

// The limit is raised to at least 1, since with 0 no request would ever start. self_ holds a
// pointer the destructor nulls, which handlers check before touching the queue.
HttpRequestQueue::HttpRequestQueue(HttpClient& client, int maxConcurrent)
    : client_(client), maxConcurrent_(std::max(1, maxConcurrent)), self_(std::make_shared<HttpRequestQueue*>(this)) {}

HttpRequestQueue::~HttpRequestQueue() {
  *self_ = nullptr;
  for (auto& r : running_) r.task->cancel();
}

void HttpRequestQueue::setCallbacks(HttpQueueCallbacks callbacks) { callbacks_ = std::move(callbacks); }

void HttpRequestQueue::setMaxConcurrent(int n) {
  maxConcurrent_ = std::max(1, n);
  if (started_) startWaiting();
}

void HttpRequestQueue::add(HttpRequest request) {
  waiting_.push_back(std::move(request));
  if (started_) startWaiting();
}

void HttpRequestQueue::go() {
  started_ = true;
  startWaiting();
}

std::size_t HttpRequestQueue::requestsCount() const { return waiting_.size() + running_.size(); }

void HttpRequestQueue::startWaiting() {
  // With a limit of 2 and three requests added, two start here and the third waits until ended()
  // erases one.
  while (!waiting_.empty() && static_cast<int>(running_.size()) < maxConcurrent_) {
    HttpRequest request = std::move(waiting_.front());
    waiting_.pop_front();
    const std::uint64_t id = nextId_++;
    // Copied before the request is moved into the client, so a cancellation can still report it.
    const Value userInfo = request.userInfo;
    std::weak_ptr<HttpRequestQueue*> weak = self_;
    HttpCallbacks callbacks;
    callbacks.onFinish = [weak, id](const HttpResponse& r) {
      if (auto self = weak.lock(); self && *self) (*self)->ended(id, r, true);
    };
    callbacks.onFailure = [weak, id](const HttpResponse& r) {
      if (auto self = weak.lock(); self && *self) (*self)->ended(id, r, false);
    };
    // Recorded before starting: a cache answer may come on the next turn of
    // the loop, never inside start().
    running_.push_back({id, userInfo, nullptr});
    running_.back().task = client_.start(std::move(request), std::move(callbacks));
  }
}

void HttpRequestQueue::ended(std::uint64_t id, const HttpResponse& response, bool finished) {
  auto it = std::find_if(running_.begin(), running_.end(), [id](const Running& r) { return r.id == id; });
  if (it == running_.end()) return;  // already reported as cancelled
  // Erased before the handler runs, so a request added there can take the freed slot at once.
  running_.erase(it);
  reported_ = true;
  // The handler may add requests or cancel the queue; the weak handle notices
  // a queue destroyed inside it.
  std::weak_ptr<HttpRequestQueue*> weak = self_;
  // Decided before the handler, which may destroy the queue.
  const bool cascade = !finished && cancelOnFailure_ && response.error != HttpError::Cancelled;
  if (finished) {
    if (callbacks_.onRequestFinished) callbacks_.onRequestFinished(response);
  } else if (callbacks_.onRequestFailed) {
    callbacks_.onRequestFailed(response);
  }
  if (auto self = weak.lock(); !self || !*self) return;
  if (cascade) {
    cancelAllRequests();
    return;
  }
  startWaiting();
  emptiedCheck();
}

void HttpRequestQueue::cancelAllRequests() {
  // Both lists are emptied first, so requests that a failure handler adds join fresh lists and
  // survive this cancellation.
  std::vector<Running> running = std::move(running_);
  running_.clear();
  std::deque<HttpRequest> waiting = std::move(waiting_);
  waiting_.clear();
  // A cancelled task makes no callbacks, so failEverything() reports the failures itself.
  for (auto& r : running) r.task->cancel();
  failEverything(running, std::move(waiting));
}

void HttpRequestQueue::failEverything(const std::vector<Running>& running, std::deque<HttpRequest> waiting) {
  std::weak_ptr<HttpRequestQueue*> weak = self_;
  auto alive = [&weak] {
    auto self = weak.lock();
    return self && *self;
  };
  for (const auto& r : running) {
    reported_ = true;
    if (callbacks_.onRequestFailed) callbacks_.onRequestFailed(queueCancelledResponse(r.userInfo, ""));
    if (!alive()) return;
  }
  for (const auto& request : waiting) {
    reported_ = true;
    if (callbacks_.onRequestFailed) callbacks_.onRequestFailed(queueCancelledResponse(request.userInfo, request.url));
    if (!alive()) return;
  }
  emptiedCheck();
}

void HttpRequestQueue::emptiedCheck() {
  // reported_ allows one finish call per batch: a handler that cancels the queue triggers it
  // inside, and the outer check then stays silent.
  if (!reported_ || !running_.empty() || !waiting_.empty()) return;
  reported_ = false;
  if (callbacks_.onQueueFinished) callbacks_.onQueueFinished();
}

}  // namespace platform
