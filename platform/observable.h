// An observable property: a value whose every set is reported to observers,
// synchronously on the setting thread, as (old, new). Sets of an equal value
// are reported too, as the phone's key-value observation does.
//
// Observers are identified by owner for removal. The weak-owner form skips
// (and drops) an observer whose owner is gone and keeps the owner alive while
// its callback runs. An observer removed during a notification is not called
// later in it; one added during it is not called for that set.
//
// Thread-safe: get/set/observe may be called from any thread. Sets from two
// threads at once are each reported, each with its own (old, new) pair.
// T must be default-constructible and copyable.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

template <class T>
class Observable {
 public:
  using Callback = std::function<void(const T& oldValue, const T& newValue)>;
  // kInitial: the callback also runs once at registration, with (current,
  // current).
  enum Options { kNone = 0, kInitial = 1 };

  Observable() = default;
  explicit Observable(T initial) : value_(std::move(initial)) {}
  Observable(const Observable&) = delete;
  Observable& operator=(const Observable&) = delete;

  T get() const {
    std::lock_guard<std::mutex> lock(mu_);
    return value_;
  }

  void set(T v) {
    T old;
    std::vector<std::shared_ptr<Entry>> targets;
    T now;
    {
      std::lock_guard<std::mutex> lock(mu_);
      old = std::exchange(value_, std::move(v));
      now = value_;
      std::erase_if(entries_, [](const auto& e) { return e->ownerGone(); });
      targets = entries_;
    }
    for (const auto& e : targets) call(*e, old, now);
  }

  // `owner` identifies the observer for removal and must remove itself before
  // it dies.
  void observe(const void* owner, Callback cb, Options options = kNone) {
    auto e = std::make_shared<Entry>();
    e->owner = owner;
    e->callback = std::move(cb);
    add(std::move(e), options);
  }
  // Weakly held owner; removal by owner uses its address.
  void observe(std::weak_ptr<const void> owner, Callback cb, Options options = kNone) {
    auto e = std::make_shared<Entry>();
    e->owner = owner.lock().get();
    e->holdsWeakOwner = true;
    e->weakOwner = std::move(owner);
    e->callback = std::move(cb);
    add(std::move(e), options);
  }

  void removeObserver(const void* owner) {
    if (owner == nullptr) return;
    std::lock_guard<std::mutex> lock(mu_);
    std::erase_if(entries_, [&](const auto& e) {
      const bool hit = e->owner == owner;
      if (hit) e->removed.store(true);
      return hit;
    });
  }

  std::size_t observerCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    std::size_t n = 0;
    for (const auto& e : entries_) n += e->ownerGone() ? 0 : 1;
    return n;
  }

 private:
  struct Entry {
    const void* owner = nullptr;
    bool holdsWeakOwner = false;
    std::weak_ptr<const void> weakOwner;
    Callback callback;
    std::atomic<bool> removed{false};
    bool ownerGone() const { return holdsWeakOwner && weakOwner.expired(); }
  };

  static void call(Entry& e, const T& old, const T& now) {
    if (e.removed.load()) return;
    std::shared_ptr<const void> keepAlive;
    if (e.holdsWeakOwner) {
      keepAlive = e.weakOwner.lock();
      if (!keepAlive) return;
    }
    e.callback(old, now);
  }

  void add(std::shared_ptr<Entry> e, Options options) {
    T current;
    {
      std::lock_guard<std::mutex> lock(mu_);
      entries_.push_back(e);
      current = value_;
    }
    if (options & kInitial) call(*e, current, current);
  }

  mutable std::mutex mu_;
  T value_{};
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace platform
