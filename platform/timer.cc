/*
 * Files each timer in its run loop's item table under its due time, and keeps its flags, key and
 * callback in a shared state record. Invalidation takes the item out again and drops the callback,
 * while firing goes through invokeTimerCallback, which runs it with no timer lock held. The loop's
 * mutex guards the key and the scheduled flag; cbMu guards the callback. Delayed performs are
 * one-shot timers plus a process-wide list that finds them again by target and key.
 */
#include "platform/timer.h"

#include <cmath>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/internal_runloop.h"
#include "platform/log.h"

namespace platform {

Timer::Timer(std::shared_ptr<State> s) : state_(std::move(s)) {}
Timer::~Timer() = default;

std::shared_ptr<Timer> Timer::schedule(double interval, bool repeats, Callback cb) {
  return scheduleOn(RunLoop::current(), interval, repeats, std::move(cb));
}

std::shared_ptr<Timer> Timer::scheduleOn(RunLoop& loop, double interval, bool repeats, Callback cb) {
  if (!(interval >= 0)) interval = 0;  // negative and NaN mean "now"
  // A repeating timer with no interval would spin its loop forever.
  if (repeats && interval < 1e-4) interval = 1e-4;
  auto st = std::make_shared<State>();
  RunLoop::Impl& im = loop.impl();
  st->loop = im.weak_from_this();
  st->interval = interval;
  st->repeats = repeats;
  st->cb = std::make_shared<Callback>(std::move(cb));
  auto timer = std::make_shared<Timer>(st);
  const double due = clock().monotonicNow() + interval;
  st->fireDate.store(due);
  {
    std::lock_guard<std::mutex> l(im.mu);
    // The sequence number gives two timers due at the same instant different keys, so neither
    // displaces the other in the table.
    st->key = RunLoop::Impl::Key{due, im.nextSeq++};
    st->scheduled = true;
    im.items.emplace(st->key, RunLoop::Impl::Item{nullptr, timer});
  }
  im.wakeOwner();
#ifndef NDEBUG
  auto owner = im.owner();
  if (owner && owner->queueWorker && !im.running.load())
    debugLog("platform: a timer armed on queue thread '" + internal::nameOf(*owner) +
             "' will never fire: that thread does not run its run loop");
#endif
  return timer;
}

void Timer::invalidate() {
  std::shared_ptr<Timer> keep = weak_from_this().lock();  // the loop may hold the last reference
  state_->valid.store(false);
  // Declared outside the lock so that the item, and the timer reference in it, is destroyed only
  // after the loop's mutex is released.
  RunLoop::Impl::Item removed;
  if (auto loop = state_->loop.lock()) {
    std::lock_guard<std::mutex> l(loop->mu);
    if (state_->scheduled) {
      auto it = loop->items.find(state_->key);
      if (it != loop->items.end()) {
        removed = std::move(it->second);
        loop->items.erase(it);
      }
      state_->scheduled = false;
    }
  }
  // Swapped out under cbMu but destroyed after it, since the callback's captures may run
  // destructors that come back to a timer.
  std::shared_ptr<Callback> cb;
  {
    std::lock_guard<std::mutex> l(state_->cbMu);
    cb.swap(state_->cb);
  }
}

bool Timer::isValid() const { return state_->valid.load(); }

void Timer::fire() {
  if (!isValid()) return;
  std::shared_ptr<Timer> keep = weak_from_this().lock();
  internal::invokeTimerCallback(*this);
  if (!state_->repeats) invalidate();
}

double Timer::fireDate() const { return state_->fireDate.load(); }
double Timer::interval() const { return state_->interval; }
bool Timer::repeats() const { return state_->repeats; }

namespace internal {

// Runs a copied reference, so a callback may invalidate its own timer without destroying the
// function it is executing. After invalidation there is no callback and the call does nothing.
void invokeTimerCallback(Timer& t) {
  std::shared_ptr<Timer::Callback> cb;
  {
    std::lock_guard<std::mutex> l(t.state().cbMu);
    cb = t.state().cb;
  }
  if (cb) runGuarded([&] { (*cb)(t); });
}

}  // namespace internal

namespace {

struct Perform {
  std::uint64_t id;
  const void* target;
  std::string key;
  std::weak_ptr<Timer> timer;
};

struct Performs {
  std::mutex mu;
  std::uint64_t nextId = 1;
  std::vector<Perform> pending;
};

Performs& performs() {
  static auto* p = new Performs;
  return *p;
}

// Removes the matching entries under the list's mutex but invalidates their timers after releasing
// it, because invalidating destroys callbacks whose captures may call cancelPreviousPerform again.
template <class Match>
void cancelMatching(Match match) {
  std::vector<std::shared_ptr<Timer>> timers;
  {
    Performs& p = performs();
    std::lock_guard<std::mutex> l(p.mu);
    std::erase_if(p.pending, [&](const Perform& e) {
      if (!match(e)) return false;
      if (auto t = e.timer.lock()) timers.push_back(std::move(t));
      return true;
    });
  }
  for (auto& t : timers) t->invalidate();
}

}  // namespace

void performAfterDelay(const void* target, const std::string& key, double delay, std::function<void()> fn) {
  Performs& p = performs();
  std::uint64_t id;
  {
    std::lock_guard<std::mutex> l(p.mu);
    id = p.nextId++;
  }
  // The timer fires on this thread's loop, so it cannot fire before the entry
  // below is recorded.
  auto timer = Timer::schedule(delay, false, [id, fn = std::move(fn)](Timer&) {
    // The entry goes before fn runs, so fn can schedule the same target and key anew without the
    // old entry lingering beside the new one.
    cancelMatching([id](const Perform& e) { return e.id == id; });
    fn();
  });
  std::lock_guard<std::mutex> l(p.mu);
  p.pending.push_back(Perform{id, target, key, timer});
}

void cancelPreviousPerform(const void* target, const std::string& key) {
  cancelMatching([&](const Perform& e) { return e.target == target && e.key == key; });
}

void cancelPreviousPerform(const void* target) {
  cancelMatching([&](const Perform& e) { return e.target == target; });
}

}  // namespace platform
