// FrequentListRemoval: a removal from one of the user's frequent lists,
// asked of the server first (the user-data change request, update type 2)
// and applied by the screen only on the server's success answer.
//
// While a request of its own is outstanding the shared loading view blocks
// the screen; the answer for its own list (a connection::PendingRequest of
// that data type) ends the wait: 200 runs the screen's apply step, 201 and
// its own deadline show the screen's failure and time-out alerts, even when
// another request stopped the connection's one timer meanwhile. Leaving the
// screen (stopObserving) drops the wait: an answer after leaving, or one to
// another screen's request, changes nothing here. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "connection/pending_request.h"

namespace contacts {

class FrequentListRemoval {
 public:
  // `dataType`: store::kCommonEmps or store::kCommonDepts; the alert texts
  // are localisation keys.
  FrequentListRemoval(std::uint8_t dataType, std::string failureKey, std::string timeoutKey);
  ~FrequentListRemoval();
  FrequentListRemoval(const FrequentListRemoval&) = delete;
  FrequentListRemoval& operator=(const FrequentListRemoval&) = delete;

  // Sends the removal of `id` (decimal text). True when sent: the loading
  // view shows and `apply` runs on the success answer. False when refused
  // (offline: the request has shown "未连接"; or the agent did not send):
  // nothing waits. A request while one waits is refused.
  bool request(const std::string& id, std::function<void()> apply);

  // Observe the answers (the screen appears) / stop (it disappears: a wait
  // still running is dropped with its loading view).
  void startObserving();
  void stopObserving();

  bool isWaiting() const { return pending_.waiting(); }
  bool isObserving() const { return observing_; }

 private:
  void answered(const connection::PendingAnswer& answer);

  std::uint8_t dataType_;
  std::string failureKey_;
  std::string timeoutKey_;
  std::function<void()> apply_;
  connection::PendingRequest pending_;
  bool observing_ = false;
};

}  // namespace contacts
