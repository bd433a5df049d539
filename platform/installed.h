// A process-wide value that one side installs and others read: hooks, seams,
// services set up at start-up and read from any thread.
//
// get() copies the value out under its own mutex, so a caller never holds a
// reference that a later set() could change under it; update() changes it in
// place under the same lock, so two installers that each fill in their own
// part cannot lose each other's.
//
// Neither the value nor its mutex is ever destroyed: the object is trivially
// destructible, so a static one stays usable from other statics' destructors
// and from threads still running at exit. Meant for statics; a local one
// leaks whatever its value holds on the heap.
//
// Declare it as a function-local static, so it is built on first use even
// from another static's constructor:
//   Installed<Hooks>& hooksSlot() { static Installed<Hooks> slot; return slot; }
// T must be default-constructible and copyable.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <utility>

namespace platform {

template <typename T>
class Installed {
 public:
  Installed() { ::new (static_cast<void*>(storage_)) State(); }
  explicit Installed(T initial) { ::new (static_cast<void*>(storage_)) State(std::move(initial)); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

  T get() const {
    std::lock_guard lock(state().mu);
    return state().value;
  }

  void set(T value) {
    std::lock_guard lock(state().mu);
    state().value = std::move(value);
  }

  // Calls change(T&) under the lock; it must not touch this same Installed.
  template <class F>
  void update(F&& change) {
    std::lock_guard lock(state().mu);
    std::forward<F>(change)(state().value);
  }

 private:
  struct State {
    State() = default;
    explicit State(T v) : value(std::move(v)) {}
    std::mutex mu;
    T value{};
  };

  State& state() const { return *std::launder(reinterpret_cast<State*>(storage_)); }

  // Never destroyed; see above. mutable: get() locks the mutex inside.
  alignas(State) mutable std::byte storage_[sizeof(State)];
};

}  // namespace platform
