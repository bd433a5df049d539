// Dispatch and operation queues. Serial queues run one task at a time in FIFO
// order; global queues share a pool of at least four threads; operation
// queues add a concurrency limit, dependencies and cancellation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using Task = std::function<void()>;

class DispatchQueue {
 public:
  virtual ~DispatchQueue() = default;
  virtual const std::string& label() const = 0;
  virtual void async(Task t) = 0;
  // Blocks until t has run. A sync onto the serial queue the caller is running
  // on (the main queue from the main thread included) is a deadlock: it is
  // reported (uncaught-failure hook) and t does not run. Use
  // runOnMainAndWait() for "inline on main, else wait".
  virtual void sync(const Task& t) = 0;
  virtual void after(double delaySeconds, Task t) = 0;
  // True when the calling thread is running a task of this queue.
  virtual bool isCurrent() const = 0;
};

// A new labelled serial queue. Its thread parks when idle. Releasing the last
// reference lets the tasks already due run, drops pending after() tasks and
// ends the thread.
std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label);
// Ends a serial queue's thread and waits until it is gone, its thread-exit
// work (thread-local and thread-key destructors) done: the tasks already
// due run first, pending after() tasks and tasks added later are dropped.
// For an owner living until process exit, whose thread must not still be
// ending while the libraries' own exit work runs (libxml2 deletes its
// per-thread key then, and a thread ending later leaks its state). On the
// main thread the main loop keeps turning meanwhile. Not from one of the
// queue's own tasks (reported; it returns at once).
void endSerialQueue(DispatchQueue& queue);

// The main queue (the main run loop).
DispatchQueue& mainQueue();

enum class QueuePriority { High, Default, Low, Background };
DispatchQueue& globalQueue(QueuePriority p = QueuePriority::Default);

// Once-only initialisation for singletons lives in std::call_once.

class Operation {
 public:
  explicit Operation(Task body);
  void addDependency(std::shared_ptr<Operation> op);
  bool isCancelled() const;
  bool isFinished() const;
  void cancel();

  struct State;
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

// Operations run on the queue's own worker threads (at most maxConcurrent,
// or up to 16 when unlimited), which park when idle. A cancelled operation
// counts as finished for its dependents. Add dependencies before adding the
// operation to a queue.
class OperationQueue {
 public:
  explicit OperationQueue(std::string name, int maxConcurrent = -1);
  ~OperationQueue();  // cancels pending operations and waits for running ones
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  void setMaxConcurrent(int n);
  std::shared_ptr<Operation> add(Task body);
  void add(std::shared_ptr<Operation> op);
  // Pending plus running operations.
  int operationCount() const;
  // Drops pending operations; running ones see isCancelled().
  void cancelAll();
  void waitUntilAllFinished();

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

// A count of outstanding work and the tasks to run when it drains. Every
// notify registered while work is outstanding runs exactly once, on its
// queue, when the count next reaches zero; a notify on an empty group runs
// on its queue's next turn. A leave without a matching enter is reported
// (uncaught-failure hook) and ignored, so the count never goes below zero.
// Copies share one group; any thread.
class DispatchGroup {
 public:
  DispatchGroup();
  void enter();
  void leave();
  // The queue must outlive the notification (the main and global queues
  // always do); the shared form keeps a serial queue alive until then.
  void notify(DispatchQueue& queue, Task task);
  void notify(std::shared_ptr<DispatchQueue> queue, Task task);
  // enter, run `task` on `queue`, leave.
  void async(DispatchQueue& queue, Task task);
  // Parks until the group is empty or `timeoutSeconds` pass on the platform
  // clock (negative: no limit). True when the group was empty in time.
  bool wait(double timeoutSeconds = -1);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// True inside an Operation body that has been cancelled.
bool currentOperationIsCancelled();

}  // namespace platform
