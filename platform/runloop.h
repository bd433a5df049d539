// Run loops: one per thread, made on first use. A loop runs posted tasks,
// timers and fd sources in (due time, sequence) order, FIFO at equal times.
// The main loop belongs to the thread that first called RunLoop::main() or
// setMainThread(); a worker's loop runs only while the worker calls run().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

using Task = std::function<void()>;

class Timer;

class RunLoop {
 public:
  // The main loop. The first caller's thread becomes the main thread unless
  // setMainThread() named it earlier.
  static RunLoop& main();
  // The calling thread's loop, made on first use.
  static RunLoop& current();
  // Makes the calling thread the main thread (start-up and test fixtures).
  static void setMainThread();

  // Thread-safe. The task runs on this loop's thread in a later turn.
  void post(Task t);
  void postAfter(double delaySeconds, Task t);

  // Runs until stop() (or, for runUntilIdle, until nothing is due now).
  // On the main thread under the manual clock, run() lets virtual time pass
  // whenever the rest of the process is quiescent.
  void run();
  void stop();
  // Runs every task and timer due now, including tasks they post for now.
  // Returns the number run.
  int runUntilIdle();
  // Monotonic time of the earliest pending item, or +infinity.
  double nextDueTime() const;
  bool isCurrent() const;

  // fd sources: the callback runs on this loop's thread when fd becomes
  // readable (or writable). One-shot sources disable themselves after firing
  // and are re-armed with enableSource().
  enum class FdEvent { Readable, Writable };
  using SourceId = std::uint64_t;
  SourceId addFdSource(int fd, FdEvent ev, bool oneShot, std::function<void(int fd)> cb);
  void enableSource(SourceId id);
  void removeSource(SourceId id);

  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;
  ~RunLoop();

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend struct RunLoopFactory;
  RunLoop();
  std::shared_ptr<Impl> impl_;
};

bool isMainThread();
// For objects bound to the main thread (views, screens): reports a failure
// naming `what` when called on another thread. Checked in debug builds only.
void checkMainThread(const char* what);

// Posts onto the main loop.
void dispatchAsyncMain(Task t);
void dispatchAfterMain(double delaySeconds, Task t);

// On the main thread: runs fn inline at once. From another thread: enqueues fn
// on the main loop and blocks until it has run. Deadlock-free when the main
// thread calls it. An exception in fn goes to the uncaught-failure hook.
void runOnMainAndWait(const Task& fn);

}  // namespace platform
