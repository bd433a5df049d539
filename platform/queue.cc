/*
 * Runs tasks on serial, main and global queues, and builds operation queues and dispatch groups
 * beside them. Serial, pool and operation workers set the thread-local tlQueue while they serve a
 * queue, and isCurrent() and the deadlock checks compare it by address. A sync onto a serial or
 * global queue posts a shared SyncCall and parks until it is signalled. Operation queues keep
 * pending and running lists under their own mutex, and a finished or cancelled operation wakes
 * every registered queue, as its dependents may sit in another one. Groups hold notifications back
 * until their count falls to zero.
 */
#include "platform/queue.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "platform/failure.h"
#include "platform/internal_runloop.h"
#include "platform/internal_scheduler.h"
#include "platform/runloop.h"
#include "platform/thread.h"

namespace platform {
namespace {

// Only compared, never dereferenced: it may hold the address of a SerialCore, a GlobalQueue or an
// OperationQueue::Impl.
thread_local const void* tlQueue = nullptr;  // the queue whose task is running here

// Starts a queue worker on a record made beforehand, so quiescence counts it
// from the moment the queue exists.
std::thread startWorker(std::shared_ptr<internal::ThreadRecord> rec, std::function<void()> body) {
  // If the thread cannot start, std::system_error reaches the caller with the record not adopted
  // by any thread; the callers that catch it discard the record themselves.
  return std::thread([rec = std::move(rec), body = std::move(body)]() mutable {
    internal::adoptRecord(std::move(rec));
    runGuarded(body);
    internal::retireCurrent();
  });
}

// A blocking call onto another thread that the caller may have to abandon
// when it would deadlock.
struct SyncCall {
  internal::Completion done;
  Task fn;
  // Set once the caller has given up waiting. A task not yet begun is then skipped; one already
  // past the check still runs.
  std::atomic<bool> abandoned{false};
};

// The call record is shared by both sides, so a worker that reaches it after the caller has left
// still finds it alive. `target` is the record of the thread that will run the task, or null when
// that is not known beforehand.
void syncVia(const std::function<void(Task)>& post, const Task& t, const char* site,
             internal::ThreadRecord* target) {
  auto call = std::make_shared<SyncCall>();
  // A copy, because after an abandoned wait the caller's task may be gone before the posted step
  // runs.
  call->fn = t;
  post([call] {
    if (!call->abandoned.load()) runGuarded(call->fn);
    call->done.signal();
  });
  if (!call->done.wait(site, target)) call->abandoned.store(true);
}

// --- Serial queues: one worker thread running a private loop ---

struct SerialCore {
  std::string label;
  std::shared_ptr<internal::ThreadRecord> rec;
  std::unique_ptr<RunLoop> loop;
  // Lets end() wait for the last task without blocking in join(), which could not turn the main
  // loop meanwhile.
  std::atomic<bool> loopReturned{false};
};

class SerialQueue final : public DispatchQueue {
 public:
  explicit SerialQueue(std::string label) : core_(std::make_shared<SerialCore>()) {
    core_->label = std::move(label);
    core_->rec = internal::makeCountedRecord(core_->label, true);
    core_->loop = RunLoopFactory::make(core_->rec, core_->label);
    core_->loop->impl().parkSite = "serial queue idle";
    // The worker holds the core and not the queue object, so the destructor can detach the thread
    // while its loop still works off the tasks already queued.
    std::shared_ptr<SerialCore> core = core_;
    try {
      worker_ = startWorker(core_->rec, [core] {
        // Set once around the whole loop and not for each task, as this thread serves no other
        // queue.
        tlQueue = core.get();
        core->loop->run();
        tlQueue = nullptr;
        core->loopReturned.store(true);
      });
    } catch (const std::system_error& e) {
      // No thread will adopt this record, so it must not go on being counted as a worker.
      internal::discardRecord(*core_->rec);
      reportFailure("ThreadStartFailed", "serial queue '" + core_->label + "': " + e.what());
    }
  }

  // Does not wait, so the last reference may be released from one of the queue's own tasks, where
  // a join would be the thread waiting for itself.
  ~SerialQueue() override {
    stop();
    if (worker_.joinable()) worker_.detach();
  }

  void end() {
    if (isCurrent()) {
      reportFailure("endSerialQueue", "serial queue '" + core_->label + "' cannot end from one of its own tasks");
      return;
    }
    // True after an earlier end(), or when the thread never started.
    if (!worker_.joinable()) return;
    stop();
    // Tasks already due may post to the main thread and wait for it.
    while (!core_->loopReturned.load()) {
      // Only the main thread may turn the main loop; a caller on another thread just polls.
      if (isMainThread()) RunLoop::main().runUntilIdle();
      sleepFor(0.005);
    }
    // Past its loop; the join returns once the thread's exit work is done.
    worker_.join();
  }

  const std::string& label() const override { return core_->label; }

  void async(Task t) override { core_->loop->post(std::move(t)); }

  void sync(const Task& t) override {
    if (isCurrent()) {
      reportFailure("DispatchQueue::sync",
                    "sync onto serial queue '" + core_->label + "' from one of its own tasks would deadlock");
      return;
    }
    RunLoop* loop = core_->loop.get();
    syncVia([loop](Task task) { loop->post(std::move(task)); }, t, "DispatchQueue::sync", core_->rec.get());
  }

  void after(double delaySeconds, Task t) override { core_->loop->postAfter(delaySeconds, std::move(t)); }

  bool isCurrent() const override { return tlQueue == core_.get(); }

 private:
  // Posted, not immediate: the tasks already queued run first.
  void stop() {
    RunLoop* loop = core_->loop.get();
    // The raw pointer is enough: while the loop runs this task, the worker's reference to the core
    // keeps the loop alive.
    loop->post([loop] { loop->stop(); });
  }

  std::shared_ptr<SerialCore> core_;
  std::thread worker_;
};

// --- The main queue ---

class MainQueue final : public DispatchQueue {
 public:
  const std::string& label() const override { return label_; }
  void async(Task t) override { dispatchAsyncMain(std::move(t)); }
  // Checked before runOnMainAndWait(), which would run the task inline on the main thread instead
  // of reporting it.
  void sync(const Task& t) override {
    if (isMainThread()) {
      reportFailure("DispatchQueue::sync", "sync onto the main queue from the main thread would deadlock");
      return;
    }
    runOnMainAndWait(t);
  }
  void after(double delaySeconds, Task t) override { dispatchAfterMain(delaySeconds, std::move(t)); }
  bool isCurrent() const override { return isMainThread(); }

 private:
  const std::string label_ = "main";
};

// --- Global queues: four priorities over one pool ---

class GlobalQueue;

// Tasks of one priority start in FIFO order but may overlap, since several workers take from the
// same deque. `mu` guards the deques.
struct Pool {
  std::mutex mu;
  CondVar cv;
  // The queue pointer travels with the task so that the worker can set tlQueue to the queue it
  // came from.
  std::deque<std::pair<const GlobalQueue*, Task>> q[4];  // by priority, High first
  std::shared_ptr<DispatchQueue> timer;                  // runs after() delays

  Pool() {
    const unsigned hw = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown; the clamp makes that 4
    // workers, and makes 16 cores 8.
    const unsigned n = std::clamp(hw, 4u, 8u);
    for (unsigned i = 0; i < n; ++i) {
      auto rec = internal::makeCountedRecord("global queue " + std::to_string(i), true);
      // A worker may start before this constructor ends. work() itself touches only mu, cv and q,
      // which are built before the constructor body runs.
      startWorker(rec, [this] { work(); }).detach();
    }
    timer = makeSerialQueue("global queue timer");
  }

  void push(int prio, const GlobalQueue* from, Task t) {
    {
      std::lock_guard<std::mutex> l(mu);
      q[prio].emplace_back(from, std::move(t));
    }
    // One task needs one worker, and notifying after the unlock keeps the woken thread from
    // running straight into the mutex.
    cv.notifyOne();
  }

  void work() {
    for (;;) {
      // Declared inside the loop so that a task's captures are released before the worker waits
      // for the next one.
      std::pair<const GlobalQueue*, Task> item;
      {
        internal::ScopedParkSite site("global queue idle");
        std::unique_lock<std::mutex> l(mu);
        cv.wait(l, [&] {
          return std::any_of(std::begin(q), std::end(q), [](const auto& d) { return !d.empty(); });
        });
        // Highest priority first on each pick: with q[0] empty and one task each in q[1] and q[2],
        // the one in q[1] is taken.
        for (auto& d : q) {
          if (d.empty()) continue;
          item = std::move(d.front());
          d.pop_front();
          break;
        }
      }
      tlQueue = item.first;
      runGuarded(item.second);
      tlQueue = nullptr;
    }
  }
};

Pool& pool() {
  static Pool* p = new Pool;  // its workers live as long as the process
  return *p;
}

class GlobalQueue final : public DispatchQueue {
 public:
  GlobalQueue(int prio, std::string label) : prio_(prio), label_(std::move(label)) {}
  const std::string& label() const override { return label_; }
  void async(Task t) override { pool().push(prio_, this, std::move(t)); }
  void sync(const Task& t) override {
    // No target is named because the task may land on whichever pool worker is free.
    syncVia([this](Task task) { async(std::move(task)); }, t, "DispatchQueue::sync", nullptr);
  }
  void after(double delaySeconds, Task t) override {
    // The timer queue only waits out the delay and passes the task on, so a slow task does not
    // hold up other delays. Capturing `this` relies on the global queues never being deleted.
    pool().timer->after(delaySeconds, [this, t = std::move(t)]() mutable { async(std::move(t)); });
  }
  bool isCurrent() const override { return tlQueue == this; }

 private:
  const int prio_;
  const std::string label_;
};

// --- Operation queues ---

thread_local std::shared_ptr<Operation::State> tlOperation;

}  // namespace

// Shared by the Operation, the queue it was added to and the operations that depend on it. The
// flags are atomic and read without `mu`, which guards `deps`.
struct Operation::State {
  Task body;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  std::mutex mu;
  std::vector<std::shared_ptr<State>> deps;

  // True when there are no dependencies. pickLocked() calls this with the queue's mutex held, so
  // the lock order is queue first, then operation.
  bool ready() {
    std::lock_guard<std::mutex> l(mu);
    return std::all_of(deps.begin(), deps.end(), [](const auto& d) { return d->finished.load(); });
  }
};

// Each worker holds a reference, so this state outlives the OperationQueue object for as long as a
// worker still uses it. `mu` guards the lists, the counters, the limit and the threads.
struct OperationQueue::Impl {
  std::string name;
  std::mutex mu;
  CondVar cv;
  int maxConcurrent = -1;
  std::list<std::shared_ptr<Operation::State>> pending;
  std::vector<std::shared_ptr<Operation::State>> running;
  int idle = 0;
  bool shutdown = false;
  std::vector<std::thread> threads;

  // Zero and negative values both mean unlimited, which still stops at 16: -1 gives 16, 3 gives 3.
  int limit() const { return maxConcurrent > 0 ? maxConcurrent : 16; }

  // A pending operation that may start now, if any. Cancelled operations are
  // always ready: they finish without running.
  std::shared_ptr<Operation::State> pickLocked() {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      auto& op = *it;
      // Oldest first, but an operation that is not ready is passed over: if A waits for a
      // dependency and B does not, B starts before A.
      if (op->cancelled.load() || (static_cast<int>(running.size()) < limit() && op->ready())) {
        // Moved out before the erase, which destroys the list node that `op` refers to.
        auto picked = std::move(op);
        pending.erase(it);
        return picked;
      }
    }
    return nullptr;
  }

  // Starts at most one thread for each call. With two operations pending and one idle worker, 2 >
  // 1 starts another; with one pending, the idle worker is left to take it.
  void spawnIfNeededLocked(const std::shared_ptr<Impl>& self) {
    // An idle worker takes only one of a burst: more waiting work than idle
    // workers starts another, up to the limit.
    if (static_cast<int>(pending.size()) <= idle || static_cast<int>(threads.size()) >= limit()) return;
    auto rec = internal::makeCountedRecord(name + " worker " + std::to_string(threads.size()), true);
    try {
      threads.push_back(startWorker(rec, [self] { self->work(); }));
    } catch (const std::system_error& e) {
      internal::discardRecord(*rec);
      // Other workers, if there are some, will get to the operation in turn, so a failed start is
      // reported only when there are none.
      if (threads.empty()) reportFailure("ThreadStartFailed", "operation queue '" + name + "': " + e.what());
    }
  }

  void work();
};

namespace {

// Weak references, so that being listed here does not keep a queue alive. Expired entries are
// swept out whenever a new queue is constructed.
struct QueueRegistry {
  std::mutex mu;
  std::vector<std::weak_ptr<OperationQueue::Impl>> queues;
};

QueueRegistry& queueRegistry() {
  static auto* r = new QueueRegistry;
  return *r;
}

// An operation finished or was cancelled: dependents anywhere may be ready.
void pokeAllQueues() {
  // Strong references are collected first so that the registry's mutex is released before a
  // queue's is taken; the two are never held together.
  std::vector<std::shared_ptr<OperationQueue::Impl>> live;
  {
    QueueRegistry& r = queueRegistry();
    std::lock_guard<std::mutex> l(r.mu);
    for (auto& w : r.queues)
      if (auto p = w.lock()) live.push_back(std::move(p));
  }
  for (auto& q : live) {
    // Taking the lock orders this after a worker's readiness check.
    { std::lock_guard<std::mutex> l(q->mu); }
    // Without the lock taken above, a worker that had just found a dependency unfinished but was
    // not yet waiting would miss this wake-up.
    q->cv.notifyAll();
  }
}

}  // namespace

// Each turn picks an operation under the lock, runs it outside the lock and then marks it
// finished. One cancelled before it is picked runs nothing but is still marked, which releases its
// dependents.
void OperationQueue::Impl::work() {
  tlQueue = this;
  for (;;) {
    std::shared_ptr<Operation::State> op;
    {
      internal::ScopedParkSite site("operation queue idle");
      std::unique_lock<std::mutex> l(mu);
      for (;;) {
        if (shutdown) return;
        if ((op = pickLocked())) break;
        ++idle;
        cv.wait(l);
        --idle;
      }
      if (!op->cancelled.load()) running.push_back(op);
    }
    if (!op->cancelled.load()) {
      tlOperation = op;
      runGuarded(op->body);
      tlOperation.reset();
      std::lock_guard<std::mutex> l(mu);
      running.erase(std::find(running.begin(), running.end(), op));
    }
    op->body = nullptr;  // release captures on the worker, as soon as done
    // Published after the body is dropped, so a dependent starts only once the captures of the
    // operation it waited for are released.
    op->finished.store(true);
    // Also what wakes waitUntilAllFinished() on this queue after an operation leaves `running`.
    pokeAllQueues();
  }
}

// --- Operation ---

Operation::Operation(Task body) : state_(std::make_shared<State>()) { state_->body = std::move(body); }

void Operation::addDependency(std::shared_ptr<Operation> op) {
  if (!op) return;
  std::lock_guard<std::mutex> l(state_->mu);
  // Holds the dependency's state and not the Operation, so the caller may drop its own reference.
  state_->deps.push_back(op->state_);
}

bool Operation::isCancelled() const { return state_->cancelled.load(); }
bool Operation::isFinished() const { return state_->finished.load(); }

// A pending operation becomes eligible at once, whatever its dependencies or the limit. A running
// body is not interrupted; it has to ask currentOperationIsCancelled().
void Operation::cancel() {
  state_->cancelled.store(true);
  pokeAllQueues();
}

// --- OperationQueue ---

OperationQueue::OperationQueue(std::string name, int maxConcurrent) : impl_(std::make_shared<Impl>()) {
  impl_->name = std::move(name);
  impl_->maxConcurrent = maxConcurrent;
  QueueRegistry& r = queueRegistry();
  std::lock_guard<std::mutex> l(r.mu);
  std::erase_if(r.queues, [](const auto& w) { return w.expired(); });
  r.queues.push_back(impl_);
}

// Pending work is dropped first, so the wait covers running bodies only. The threads are moved out
// under the lock but joined outside it, because a worker needs the mutex to see `shutdown`.
OperationQueue::~OperationQueue() {
  cancelAll();
  std::vector<std::thread> threads;
  if (tlQueue == impl_.get()) {
    // Destroyed from one of its own operations: the workers cannot be
    // joined from here; they end by themselves.
    reportFailure("OperationQueue", "queue '" + impl_->name + "' destroyed from one of its own operations");
  } else {
    waitUntilAllFinished();
  }
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->shutdown = true;
    threads.swap(impl_->threads);
  }
  impl_->cv.notifyAll();
  for (auto& t : threads) {
    // A thread cannot join itself; it ends after its operation returns and it sees `shutdown`.
    if (t.get_id() == std::this_thread::get_id())
      t.detach();
    else
      t.join();  // idle workers exit at once
  }
}

void OperationQueue::setMaxConcurrent(int n) {
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->maxConcurrent = n;
  }
  impl_->cv.notifyAll();
}

std::shared_ptr<Operation> OperationQueue::add(Task body) {
  auto op = std::make_shared<Operation>(std::move(body));
  add(op);
  return op;
}

void OperationQueue::add(std::shared_ptr<Operation> op) {
  if (!op) return;
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    impl_->pending.push_back(op->state());
    // Comes after the push because it counts this operation: the first add on a new queue compares
    // 1 with 0 idle and starts a worker.
    impl_->spawnIfNeededLocked(impl_);
  }
  // Wakes all, since waitUntilAllFinished() sleeps on the same variable and could swallow a single
  // wake-up meant for a worker.
  impl_->cv.notifyAll();
}

int OperationQueue::operationCount() const {
  std::lock_guard<std::mutex> l(impl_->mu);
  return static_cast<int>(impl_->pending.size() + impl_->running.size());
}

void OperationQueue::cancelAll() {
  // Declared outside the locked block so that operations released here run the destructors of
  // their captures without the mutex held.
  std::list<std::shared_ptr<Operation::State>> dropped;
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    dropped.swap(impl_->pending);
    for (auto& op : impl_->running) op->cancelled.store(true);
  }
  for (auto& op : dropped) {
    op->cancelled.store(true);
    // No worker will see these operations again, so they are marked finished here or their
    // dependents would wait forever.
    op->finished.store(true);
  }
  if (!dropped.empty()) pokeAllQueues();
}

void OperationQueue::waitUntilAllFinished() {
  if (tlQueue == impl_.get()) {
    reportFailure("OperationQueue::waitUntilAllFinished",
                  "called from an operation of queue '" + impl_->name + "'; it would wait for itself");
    return;
  }
  internal::ScopedParkSite site("OperationQueue::waitUntilAllFinished");
  std::unique_lock<std::mutex> l(impl_->mu);
  impl_->cv.wait(l, [&] { return impl_->pending.empty() && impl_->running.empty(); });
}

bool currentOperationIsCancelled() { return tlOperation && tlOperation->cancelled.load(); }

// --- Dispatch groups ---

struct DispatchGroup::State {
  std::mutex mu;
  CondVar drained;
  long count = 0;
  // Filled only while the count is above zero, and emptied by the leave that brings it to zero.
  std::vector<std::function<void()>> waiting;  // posts the notifications
};

namespace {

// Queues the notification now when the group is empty, else at its drain.
void queueOrHold(const std::shared_ptr<DispatchGroup::State>& state, std::function<void()> queueIt) {
  {
    // The count is read and the notification stored under one lock, so a drain cannot fall between
    // the two and leave it behind.
    std::lock_guard<std::mutex> l(state->mu);
    if (state->count > 0) {
      state->waiting.push_back(std::move(queueIt));
      return;
    }
  }
  queueIt();
}

}  // namespace

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter() {
  std::lock_guard<std::mutex> l(state_->mu);
  ++state_->count;
}

void DispatchGroup::leave() {
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> l(state_->mu);
    if (state_->count == 0) {
      reportFailure("DispatchGroup::leave", "leave without a matching enter");
      return;
    }
    // From 2 the count goes to 1 and nothing more happens; the next leave reaches 0 and takes the
    // held notifications. The emptied list then serves the next round, so a group can be reused.
    if (--state_->count > 0) return;
    due.swap(state_->waiting);
    state_->drained.notifyAll();
  }
  // Taken under the lock, posted outside it: each drain hands its
  // notifications out once, whoever races it.
  for (auto& post : due) post();
}

void DispatchGroup::notify(DispatchQueue& queue, Task task) {
  queueOrHold(state_, [&queue, task = std::move(task)]() mutable { queue.async(std::move(task)); });
}

void DispatchGroup::notify(std::shared_ptr<DispatchQueue> queue, Task task) {
  // The posting step holds the queue; it is dropped once the task is queued.
  queueOrHold(state_, [queue = std::move(queue), task = std::move(task)]() mutable { queue->async(std::move(task)); });
}

void DispatchGroup::async(DispatchQueue& queue, Task task) {
  // Entered here and not inside the task, so a wait or notify right after this call already counts
  // it.
  enter();
  // The copy shares the group's state, so the DispatchGroup object may be gone by the time the
  // task runs.
  queue.async([group = *this, task = std::move(task)]() mutable {
    runGuarded(task);
    group.leave();
  });
}

bool DispatchGroup::wait(double timeoutSeconds) {
  std::unique_lock<std::mutex> l(state_->mu);
  auto empty = [&] { return state_->count == 0; };
  if (timeoutSeconds < 0) {
    state_->drained.wait(l, empty);
    return true;
  }
  return state_->drained.waitFor(l, timeoutSeconds, empty);
}

// --- Factories ---

std::shared_ptr<DispatchQueue> makeSerialQueue(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

void endSerialQueue(DispatchQueue& queue) {
  // DispatchQueue has no way to end a queue, so the concrete type decides; the main and global
  // queues are reported and keep running.
  if (auto* serial = dynamic_cast<SerialQueue*>(&queue)) return serial->end();
  reportFailure("endSerialQueue", "'" + queue.label() + "' is not a serial queue");
}

DispatchQueue& mainQueue() {
  static auto* q = new MainQueue;
  return *q;
}

DispatchQueue& globalQueue(QueuePriority p) {
  // Indexed by the enum value, so the entries must follow the order of QueuePriority. The number
  // passed to each is also its index into Pool::q: Low is 2 in both.
  static GlobalQueue* queues[4] = {
      new GlobalQueue(0, "global high"),
      new GlobalQueue(1, "global default"),
      new GlobalQueue(2, "global low"),
      new GlobalQueue(3, "global background"),
  };
  return *queues[static_cast<int>(p)];
}

}  // namespace platform
