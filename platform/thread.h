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

struct pollfd;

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
// poll() on the installed clock, for loops that wait on several fds (an I/O
// thread over libcurl's sockets). Returns the number of entries with revents
// set, 0 on time-out, -1 on error (errno set). A negative timeout waits
// without limit.
int waitPoll(struct pollfd* fds, unsigned long nfds, double timeout);

// True while a TCP socket's connection request, or bytes sent on it, have not
// reached the peer's kernel. Loopback delivery can lag behind send() on a
// loaded machine; virtual time treats a thread parked on such a socket as
// busy for a short while, so it does not jump past a deadline meanwhile.
bool socketSendInFlight(int fd);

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

// Store locks: a thread holding one must not wait on the main thread or post
// a notification, because main may be waiting for the same lock. Waiting on
// main (runOnMainAndWait, mainQueue().sync) while one is held is reported
// through reportFailure; the notification centre calls
// checkNoStoreLockHeld() before posting.
//
// Mark an existing lock's critical section with ScopedStoreLockMark right
// after taking it, or use StoreMutex, which marks itself.
void markStoreLockHeld(bool held);  // nests; per thread
bool storeLockHeld();
// Reports a failure naming `what` when the calling thread holds a store lock.
void checkNoStoreLockHeld(const char* what);

class ScopedStoreLockMark {
 public:
  ScopedStoreLockMark() { markStoreLockHeld(true); }
  ~ScopedStoreLockMark() { markStoreLockHeld(false); }
  ScopedStoreLockMark(const ScopedStoreLockMark&) = delete;
  ScopedStoreLockMark& operator=(const ScopedStoreLockMark&) = delete;
};

// A std::mutex registered as a store lock (usable with std::lock_guard).
class StoreMutex {
 public:
  void lock() {
    m_.lock();
    markStoreLockHeld(true);
  }
  bool try_lock() {
    if (!m_.try_lock()) return false;
    markStoreLockHeld(true);
    return true;
  }
  void unlock() {
    markStoreLockHeld(false);
    m_.unlock();
  }

 private:
  std::mutex m_;
};

}  // namespace platform
