// HttpRequestQueue: a queue of asynchronous HTTP requests with a limit on how
// many are in flight at once (one by default), a callback per finished and
// per failed request, and one when the queue has emptied.
//
// Requests wait until go(); from then on queued requests start in order as
// places free up (a request added later starts at once when there is room).
// Every request added ends in exactly one of onRequestFinished (a response
// arrived, whatever its status) or onRequestFailed (no usable response: the
// response's error says why; Cancelled for one the queue or the caller
// cancelled). When the last request has ended, onQueueFinished runs once.
//
// With cancelOnFailure (the default), a request that fails for any reason
// but a cancellation cancels every other request of the queue, running or
// waiting: each is reported to onRequestFailed with Cancelled, then the queue
// has emptied. So a failed transfer never leaves requests behind that would
// keep a later round from starting.
//
// Callbacks run on the main loop. Main thread only.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/http.h"

namespace platform {

struct HttpQueueCallbacks {
  std::function<void(const HttpResponse&)> onRequestFinished;
  std::function<void(const HttpResponse&)> onRequestFailed;
  std::function<void()> onQueueFinished;
};

class HttpRequestQueue {
 public:
  explicit HttpRequestQueue(HttpClient& client = HttpClient::shared(), int maxConcurrent = 1);
  // Cancels what is left without reporting it.
  ~HttpRequestQueue();
  HttpRequestQueue(const HttpRequestQueue&) = delete;
  HttpRequestQueue& operator=(const HttpRequestQueue&) = delete;

  void setCallbacks(HttpQueueCallbacks callbacks);
  void setMaxConcurrent(int n);  // at least 1
  int maxConcurrent() const { return maxConcurrent_; }
  void setCancelOnFailure(bool on) { cancelOnFailure_ = on; }
  bool cancelOnFailure() const { return cancelOnFailure_; }

  // Queues the request (it waits for go()).
  void add(HttpRequest request);
  // Starts the queue: waiting requests start up to the limit.
  void go();
  bool isStarted() const { return started_; }

  // Requests waiting plus in flight.
  std::size_t requestsCount() const;
  std::size_t runningCount() const { return running_.size(); }

  // Cancels every request, running or waiting; each is reported to
  // onRequestFailed with Cancelled, then onQueueFinished runs (when there was
  // any). The queue stays started.
  void cancelAllRequests();

 private:
  struct Running {
    std::uint64_t id = 0;
    Value userInfo;
    std::shared_ptr<HttpTask> task;
  };

  void startWaiting();
  void ended(std::uint64_t id, const HttpResponse& response, bool finished);
  void failEverything(const std::vector<Running>& running, std::deque<HttpRequest> waiting);
  void emptiedCheck();

  HttpClient& client_;
  int maxConcurrent_ = 1;
  bool cancelOnFailure_ = true;
  bool started_ = false;
  std::uint64_t nextId_ = 1;
  std::deque<HttpRequest> waiting_;
  std::vector<Running> running_;
  HttpQueueCallbacks callbacks_;
  bool reported_ = false;  // some request ended since the queue last emptied
  // Lets a finished transfer's callback find out that the queue is gone.
  std::shared_ptr<HttpRequestQueue*> self_;
};

}  // namespace platform
