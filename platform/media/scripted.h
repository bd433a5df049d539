// The shape every device stand-in shares: a per-test script of answers (a
// queue, a default for when it runs dry, or "never answers"), a record of
// every call (CallLog), and answers handed to the main loop so that none
// arrives inside the call that asked.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "platform/media/call_log.h"
#include "platform/runloop.h"

namespace platform::media {

// Answers of one kind. next() takes the queued answer first, then the
// default; nothing (the caller keeps waiting) when the script says never or
// holds neither.
template <class Answer>
class AnswerScript {
 public:
  void push(Answer a) {
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(std::move(a));
  }
  void setDefault(std::optional<Answer> a) {
    std::lock_guard<std::mutex> lock(mu_);
    default_ = std::move(a);
  }
  // While set, every request stays unanswered (queued answers wait).
  void setNeverAnswers(bool never) {
    std::lock_guard<std::mutex> lock(mu_);
    never_ = never;
  }
  bool neverAnswers() const {
    std::lock_guard<std::mutex> lock(mu_);
    return never_;
  }
  std::optional<Answer> next() {
    std::lock_guard<std::mutex> lock(mu_);
    if (never_) return std::nullopt;
    if (!queue_.empty()) {
      Answer a = std::move(queue_.front());
      queue_.pop_front();
      return a;
    }
    return default_;
  }
  void reset() {
    std::lock_guard<std::mutex> lock(mu_);
    queue_.clear();
    default_.reset();
    never_ = false;
  }

 private:
  mutable std::mutex mu_;
  std::deque<Answer> queue_;
  std::optional<Answer> default_;
  bool never_ = false;
};

// Takes a one-shot scripted value (a failure for the next call) under its
// owner's lock.
template <class T>
std::optional<T> takeOnce(std::mutex& mu, std::optional<T>& slot) {
  std::lock_guard<std::mutex> lock(mu);
  std::optional<T> taken = std::move(slot);
  slot.reset();
  return taken;
}

// Hands `fn` to the main loop: it runs in a later turn, never inside the
// caller, whatever thread the caller is on.
template <class Fn>
void answerLater(Fn fn) {
  dispatchAsyncMain(std::move(fn));
}

}  // namespace platform::media
