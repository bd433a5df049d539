/*
 * Keeps a per-thread queue of tasks and timers ordered by due time, together with a set of polled
 * file descriptors, and runs their callbacks on the thread that drives the loop. Other threads add
 * work under the loop's mutex and then wake the owner if it is inside run(). Each round of run()
 * executes a turn of due items, gathers the enabled descriptors, parks until the next due time or
 * a wake, and dispatches ready sources. Callbacks and tasks are run with the mutex released, so
 * they may post to or change the same loop. A registry of weak references lets pending work be
 * dropped across the live loops.
 */
#include "platform/runloop.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/internal_runloop.h"
#include "platform/log.h"
#include "platform/thread.h"

namespace platform {
namespace {

// Weak references, so being listed here does not keep a loop alive. mu guards the list only; each
// loop has its own mutex.
struct Registry {
  std::mutex mu;
  std::vector<std::weak_ptr<RunLoop::Impl>> loops;
};

Registry& registry() {
  // Never deleted, so a thread that makes a loop during process exit still finds a live registry.
  static auto* r = new Registry;
  return *r;
}

void registerLoop(const std::shared_ptr<RunLoop::Impl>& impl) {
  Registry& r = registry();
  std::lock_guard<std::mutex> l(r.mu);
  // Sweeping out dead entries on each registration keeps the list from growing as worker threads
  // come and go.
  std::erase_if(r.loops, [](const auto& w) { return w.expired(); });
  r.loops.push_back(impl);
}

}  // namespace

std::unique_ptr<RunLoop> RunLoopFactory::make(std::shared_ptr<internal::ThreadRecord> owner, std::string name) {
  std::unique_ptr<RunLoop> loop(new RunLoop());
  loop->impl_ = std::make_shared<RunLoop::Impl>(std::move(owner), false);
  loop->impl_->name = std::move(name);
  registerLoop(loop->impl_);
  return loop;
}

RunLoop* RunLoopFactory::makeMain() {
  auto* loop = new RunLoop();
  // The main loop starts without an owner. Until setOwner() supplies one, wakeOwner() finds null
  // and does nothing.
  loop->impl_ = std::make_shared<RunLoop::Impl>(nullptr, true);
  loop->impl_->name = "main";
  loop->impl_->parkSite = "main RunLoop::run";
  registerLoop(loop->impl_);
  return loop;
}

RunLoop* RunLoopFactory::makeForCurrentThread() {
  auto owner = internal::currentShared();
  return make(owner, internal::nameOf(*owner)).release();
}

// --- RunLoop::Impl ---

RunLoop::Impl::Impl(std::shared_ptr<internal::ThreadRecord> owner, bool main)
    : owner_(std::move(owner)), isMain(main) {}

RunLoop::Impl::~Impl() { dropPending(); }

// The sequence number makes keys unique and keeps items with equal due times in the order they
// were queued. The wake comes after the lock is released because wakeOwner() takes mu again
// through owner().
RunLoop::Impl::Key RunLoop::Impl::insert(double due, Item item) {
  Key key;
  {
    std::lock_guard<std::mutex> l(mu);
    key = Key{due, nextSeq++};
    items.emplace(key, std::move(item));
  }
  wakeOwner();
  return key;
}

void RunLoop::Impl::wakeOwner() {
  // Only a thread inside run() (or main inside settle) is waiting for its
  // loop; waking it out of any other wait would be spurious, and would make
  // a deadlock look like progress. A loop posting to itself needs no wake.
  if (!running.load()) return;
  const internal::ThreadRecord* self = &internal::current();
  std::shared_ptr<internal::ThreadRecord> o = owner();
  if (o && o.get() != self) internal::wake(*o);
}

bool RunLoop::Impl::isOwnerThread() const {
  const internal::ThreadRecord* self = &internal::current();  // may take the table lock; not under mu
  std::lock_guard<std::mutex> l(mu);
  return owner_.get() == self;
}

void RunLoop::Impl::setOwner(std::shared_ptr<internal::ThreadRecord> o) {
  std::lock_guard<std::mutex> l(mu);
  owner_ = std::move(o);
}

std::shared_ptr<internal::ThreadRecord> RunLoop::Impl::owner() const {
  std::lock_guard<std::mutex> l(mu);
  return owner_;
}

// The time and the sequence limit are both fixed at the start, so one turn is finite. If nextSeq
// is 7 on entry, items 0 to 6 may run, and an item numbered 7 ends the turn when it reaches the
// front.
int RunLoop::Impl::runTurn() {
  const double turnNow = clock().monotonicNow();
  std::uint64_t limit;
  {
    std::lock_guard<std::mutex> l(mu);
    limit = nextSeq;
  }
  int n = 0;
  for (;;) {
    // Declared outside the locked block, so whatever the task captured is destroyed after mu is
    // released.
    Item item;
    {
      std::lock_guard<std::mutex> l(mu);
      if (items.empty()) break;
      auto it = items.begin();
      // Work queued during this turn waits for the next one, even when due.
      if (it->first.due > turnNow || it->first.seq >= limit) break;
      const Key key = it->first;
      item = std::move(it->second);
      items.erase(it);
      if (item.timer) {
        Timer::State& st = item.timer->state();
        st.scheduled = false;
        // An invalidated timer is discarded here without being run, rescheduled or counted.
        if (!st.valid.load()) continue;
        if (st.repeats) {
          // The next fire is computed from the due time, not from the present, so lateness does
          // not accumulate. With due 10, interval 2 and now 15.5, the first guess of 12 has
          // passed, and floor(5.5 / 2) + 1 = 3 intervals give 16. Under the manual clock the 12 is
          // kept, so each missed fire still happens.
          double next = key.due + st.interval;
          if (!clock().isManual()) {
            // A late loop skips the missed fires: once now, then on the grid.
            const double now = clock().monotonicNow();
            if (next <= now) next = key.due + st.interval * (std::floor((now - key.due) / st.interval) + 1);
          }
          // The repeat is queued before the callback runs, so during the callback the timer's
          // state already describes its next fire.
          const Key nk{next, nextSeq++};
          items.emplace(nk, Item{nullptr, item.timer});
          st.key = nk;
          st.scheduled = true;
          st.fireDate.store(next);
        }
      }
    }
    ++n;
    if (item.timer) {
      internal::invokeTimerCallback(*item.timer);
      if (!item.timer->repeats()) item.timer->invalidate();
    } else if (item.task) {
      runGuarded(item.task);
    }
  }
  return n;
}

// The two vectors stay parallel: ids[i] names the source behind fds[i]. runReadySources() depends
// on this to look each source up again.
void RunLoop::Impl::enabledSources(std::vector<pollfd>& fds, std::vector<SourceId>& ids) const {
  fds.clear();
  ids.clear();
  std::lock_guard<std::mutex> l(mu);
  for (const auto& [id, s] : sources) {
    if (!s.enabled) continue;
    fds.push_back(pollfd{s.fd, static_cast<short>(s.ev == FdEvent::Readable ? POLLIN : POLLOUT), 0});
    ids.push_back(id);
  }
}

void RunLoop::Impl::runReadySources(const std::vector<pollfd>& fds, const std::vector<SourceId>& ids) {
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // Any returned event counts, so an error or hang-up reported by poll also reaches the
    // callback.
    if (!fds[i].revents) continue;
    std::shared_ptr<std::function<void(int)>> cb;
    int fd;
    {
      std::lock_guard<std::mutex> l(mu);
      auto it = sources.find(ids[i]);
      // An earlier callback in this batch may have removed or disabled it.
      if (it == sources.end() || !it->second.enabled) continue;
      // Disabled before the callback runs, so a callback that calls enableSource() on itself stays
      // armed afterwards.
      if (it->second.oneShot) it->second.enabled = false;
      // Sharing the function keeps it alive even if the callback removes its own source while
      // running.
      cb = it->second.cb;
      fd = it->second.fd;
    }
    runGuarded([&] { (*cb)(fd); });
  }
}

int RunLoop::Impl::dispatchSources() {
  std::vector<pollfd> fds;
  std::vector<SourceId> ids;
  enabledSources(fds, ids);
  if (fds.empty()) return 0;
  // A zero timeout makes this a check that never blocks.
  if (::poll(fds.data(), fds.size(), 0) <= 0) return 0;
  int n = 0;
  for (const auto& p : fds)
    if (p.revents) ++n;
  runReadySources(fds, ids);
  return n;
}

// The queue is emptied by a swap under the lock; timers are invalidated and tasks destroyed after
// it is released, since either may lead back into this loop.
void RunLoop::Impl::dropPending() {
  std::map<Key, Item> dropped;
  {
    std::lock_guard<std::mutex> l(mu);
    dropped.swap(items);
    for (auto& [key, item] : dropped)
      if (item.timer) item.timer->state().scheduled = false;
  }
  for (auto& [key, item] : dropped)
    if (item.timer) item.timer->invalidate();
}

// --- RunLoop ---

RunLoop::RunLoop() = default;

RunLoop::~RunLoop() {
#ifndef NDEBUG
  if (!impl_->everRan.load() && !impl_->isMain) {
    int timers = 0;
    {
      std::lock_guard<std::mutex> l(impl_->mu);
      for (const auto& [key, item] : impl_->items)
        if (item.timer && item.timer->isValid()) ++timers;
    }
    if (timers > 0)
      debugLog("platform: " + std::to_string(timers) + " timer(s) armed on thread '" + impl_->name +
               "' never fired: its run loop never ran");
  }
#endif
}

RunLoop& RunLoop::main() {
  static RunLoop* loop = RunLoopFactory::makeMain();
  static std::once_flag first;
  std::call_once(first, [] {
    if (!internal::mainRecord()) setMainThread();
  });
  return *loop;
}

RunLoop& RunLoop::current() {
  if (isMainThread()) return main();
  // The record first, so that it outlives this thread's loop at thread exit.
  internal::current();
  thread_local std::unique_ptr<RunLoop> loop;
  if (!loop) loop.reset(RunLoopFactory::makeForCurrentThread());
  return *loop;
}

void RunLoop::setMainThread() {
  auto rec = internal::currentShared();
  // The record is set before main() is called, because main() looks for it.
  internal::setMain(rec);
  RunLoop& m = main();
  m.impl_->setOwner(rec);
}

void RunLoop::post(Task t) { impl_->insert(clock().monotonicNow(), Impl::Item{std::move(t), nullptr}); }

void RunLoop::postAfter(double delaySeconds, Task t) {
  // Written as a negated comparison so that NaN also becomes 0; a NaN due time would break the
  // ordering of the map.
  if (!(delaySeconds > 0)) delaySeconds = 0;
  impl_->insert(clock().monotonicNow() + delaySeconds, Impl::Item{std::move(t), nullptr});
}

void RunLoop::run() {
  Impl& im = *impl_;
  im.running.store(true);
  im.everRan.store(true);
  std::vector<pollfd> fds;
  std::vector<SourceId> ids;
  // The exchange consumes the request, so a stop() made before run() ends that run at once and
  // does not affect the next one.
  while (!im.stopRequested.exchange(false)) {
    im.runTurn();
    // Checked again so that a stop() called by a task in this turn takes effect without parking
    // first.
    if (im.stopRequested.exchange(false)) break;
    // Gathered afresh each round, as the turn may have added, removed or re-armed sources.
    im.enabledSources(fds, ids);
    internal::ParkRequest req;
    req.site = im.parkSite;
    req.deadline = nextDueTime();
    req.fds = fds.data();
    req.nfds = fds.size();
    if (internal::park(req) == internal::ParkResult::FdReady) im.runReadySources(fds, ids);
  }
  im.running.store(false);
}

void RunLoop::stop() {
  // The flag is set before the wake, so the woken loop sees it.
  impl_->stopRequested.store(true);
  impl_->wakeOwner();
}

int RunLoop::runUntilIdle() {
  int total = 0;
  // Each pass picks up what the previous one queued. A task that always reposts itself keeps this
  // from returning, and fd sources are not polled here.
  for (int n; (n = impl_->runTurn()) > 0;) total += n;
  return total;
}

double RunLoop::nextDueTime() const {
  std::lock_guard<std::mutex> l(impl_->mu);
  return impl_->items.empty() ? internal::kForever : impl_->items.begin()->first.due;
}

bool RunLoop::isCurrent() const {
  if (impl_->isMain) return isMainThread();
  return impl_->isOwnerThread();
}

RunLoop::SourceId RunLoop::addFdSource(int fd, FdEvent ev, bool oneShot, std::function<void(int fd)> cb) {
  SourceId id;
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    id = impl_->nextSourceId++;
    impl_->sources.emplace(
        id, Impl::Source{fd, ev, oneShot, true, std::make_shared<std::function<void(int)>>(std::move(cb))});
  }
  impl_->wakeOwner();  // a parked loop must start polling the new fd
  return id;
}

void RunLoop::enableSource(SourceId id) {
  {
    std::lock_guard<std::mutex> l(impl_->mu);
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    it->second.enabled = true;
  }
  impl_->wakeOwner();
}

void RunLoop::removeSource(SourceId id) {
  std::shared_ptr<std::function<void(int)>> cb;  // destroyed outside the lock
  // Locals are destroyed in reverse order, so the guard must stay declared after cb for the lock
  // to be released first.
  std::lock_guard<std::mutex> l(impl_->mu);
  auto it = impl_->sources.find(id);
  if (it == impl_->sources.end()) return;
  cb = std::move(it->second.cb);
  impl_->sources.erase(it);
}

// False on every thread while no main record is set.
bool isMainThread() { return internal::mainRecord() == &internal::current(); }

void checkMainThread(const char* what) {
#ifndef NDEBUG
  if (!isMainThread())
    reportFailure("NotMainThread", std::string(what) + " used on thread '" + Thread::currentName() +
                                       "'; it belongs to the main thread");
#else
  (void)what;
#endif
}

void dispatchAsyncMain(Task t) { RunLoop::main().post(std::move(t)); }

void dispatchAfterMain(double delaySeconds, Task t) { RunLoop::main().postAfter(delaySeconds, std::move(t)); }

void runOnMainAndWait(const Task& fn) {
  if (isMainThread()) {
    runGuarded(fn);
    return;
  }
  if (storeLockHeld())
    reportFailure("StoreLockHeld", "runOnMainAndWait on thread '" + Thread::currentName() +
                                       "' while holding a store lock can deadlock with the main thread");
  // Shared between the waiter and the posted task, because the waiter can give up and return
  // before the task runs. For the same reason fn is copied and not referenced.
  struct Call {
    internal::Completion done;
    Task fn;
    std::atomic<bool> abandoned{false};
  };
  auto call = std::make_shared<Call>();
  call->fn = fn;
  RunLoop::main().post([call] {
    if (!call->abandoned.load()) runGuarded(call->fn);
    // Signalled even when fn was skipped.
    call->done.signal();
  });
  if (!call->done.wait("runOnMainAndWait", internal::mainRecord())) call->abandoned.store(true);
}

namespace internal {

void dropPendingLoopWork() {
  // Strong references are collected first so the registry lock is free while work is dropped;
  // destroying a task can run code that makes a new loop and needs that lock.
  std::vector<std::shared_ptr<RunLoop::Impl>> live;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> l(r.mu);
    for (auto& w : r.loops)
      if (auto p = w.lock()) live.push_back(std::move(p));
  }
  for (auto& p : live) {
    p->dropPending();
    p->wakeOwner();  // a loop parked until a dropped item's time re-reads its deadline
  }
}

void resetMainLoop() {
  RunLoop::Impl& m = RunLoop::main().impl();
  m.dropPending();
  // Swapped out so the callbacks are destroyed after mu is released. The id counter is not reset,
  // so an id from before the reset cannot match a later source.
  std::map<RunLoop::SourceId, RunLoop::Impl::Source> sources;
  {
    std::lock_guard<std::mutex> l(m.mu);
    sources.swap(m.sources);
  }
  // Clears a leftover stop request that would otherwise end the next run() immediately.
  m.stopRequested.store(false);
}

}  // namespace internal

}  // namespace platform
