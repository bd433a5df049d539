// FrequentListRemoval: a removal from one of the user's frequent lists,
// asked of the server first (the user-data change request, update type 2)
// and applied by the screen only on the server's success answer.
//
// While a request of its own is outstanding the shared loading view blocks
// the screen; UPDATE_USER_DATA_NOTIFICATION then ends the wait: 200 runs the
// screen's apply step, 201 and 202 show the screen's failure and time-out
// alerts. The answer is seen only while the screen observes (between
// startObserving and stopObserving, i.e. while it is shown) and only while
// its own request waits: an answer after leaving, or one to another
// screen's request, changes nothing here. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
struct Notification;
}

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

  bool isWaiting() const { return waiting_; }
  bool isObserving() const { return observing_; }

  // The observer of UPDATE_USER_DATA_NOTIFICATION (handleCmd:).
  void handleCmd(const platform::Notification& notification);

 private:
  std::uint8_t dataType_;
  std::string failureKey_;
  std::string timeoutKey_;
  std::function<void()> apply_;
  bool waiting_ = false;
  bool observing_ = false;
};

}  // namespace contacts
