// Threads and the waits every platform thread parks in. Each timed wait reads
// the installed clock, and each wait marks its thread as parked, so a test on
// the manual clock knows when the process is quiescent and can advance
// virtual time past a deadline (test_clock.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// A platform thread: named, detached or joinable, with a cooperative cancel
// flag. Threads started here count for quiescence.
class Thread {
 public:
  // Starts a detached thread.
  static void detach(std::string name, std::function<void()> fn);
  // Starts a joinable thread; the destructor joins.
  Thread(std::string name, std::function<void()> fn);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  void join();
  void cancel();
  bool isCancelled() const;
  // The cancel flag of the calling platform thread (false elsewhere).
  static bool currentIsCancelled();
  // The calling thread's name ("main" for the main thread).
  static std::string currentName();

  struct Control;

 private:
  std::shared_ptr<Control> control_;
};

// Parks the calling thread for `seconds` on the installed clock.
void sleepFor(double seconds);

// Waits (like select/poll) until fd is readable or writable, or `timeout`
// seconds pass on the installed clock. Returns 1 ready, 0 timed out, -1 error
// (errno set). A negative timeout waits without limit.
int waitReadable(int fd, double timeout);
int waitWritable(int fd, double timeout);

// Condition variable whose waits park on the platform clock. Use with
// std::unique_lock<std::mutex>.
class CondVar {
 public:
  CondVar();
  ~CondVar();
  CondVar(const CondVar&) = delete;
  CondVar& operator=(const CondVar&) = delete;

  void wait(std::unique_lock<std::mutex>& lock);
  // Returns false on time-out. `deadline` is monotonic seconds.
  bool waitUntil(std::unique_lock<std::mutex>& lock, double deadline);
  bool waitFor(std::unique_lock<std::mutex>& lock, double seconds);
  template <class Pred>
  bool waitFor(std::unique_lock<std::mutex>& lock, double seconds, Pred pred) {
    const double deadline = nowPlus(seconds);
    while (!pred()) {
      if (!waitUntil(lock, deadline)) return pred();
    }
    return true;
  }
  template <class Pred>
  void wait(std::unique_lock<std::mutex>& lock, Pred pred) {
    while (!pred()) wait(lock);
  }
  void notifyOne();
  void notifyAll();

  struct Impl;

 private:
  static double nowPlus(double seconds);
  std::unique_ptr<Impl> impl_;
};

// Counting semaphore on the platform clock.
class Semaphore {
 public:
  explicit Semaphore(long initial = 0);
  void signal();
  void wait();
  // Returns false on time-out.
  bool waitFor(double seconds);

 private:
  std::mutex m_;
  CondVar cv_;
  long count_;
};

}  // namespace platform
