// The process-wide event bus: named notifications carrying an optional object
// and an ordered user-info dictionary, delivered synchronously to observers.
//
// Posting runs every matching observer on the posting thread, in registration
// order, before post() returns. The set of observers is fixed when a post
// starts: one added during the post does not receive it, and one removed
// during the post (by any observer, on any thread) is not called later in it.
// Posts may come from several threads at once. Removal on one thread does not
// wait for a call already running on another: owners that die off the posting
// thread should register through the weak-owner form.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace platform {

class DispatchQueue;

struct Notification {
  std::string name;
  Value object;         // absent when the poster gave none
  Dictionary userInfo;  // empty when the poster gave none
};

class NotificationCenter {
 public:
  using Callback = std::function<void(const Notification&)>;
  // Identifies one registration (for the block form's removal).
  using ObserverId = std::uint64_t;

  // The shared centre every layer posts on; made once, never destroyed.
  static NotificationCenter& defaultCenter();

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Registers `callback` for notifications named `name` (empty: every name)
  // whose object equals `object` (absent: any object; shared objects compare
  // by identity). `owner` only identifies the registration for removal: the
  // owner must remove itself before it dies, as it is never checked for life.
  ObserverId addObserver(const void* owner, std::string name, Value object, Callback callback);

  // Same, with the owner held weakly: once it is destroyed the registration is
  // skipped and dropped. During a call the owner is kept alive, so an owner
  // dying on another thread is safe. Removal by owner uses the owner's address
  // (removeObserver(ptr.get())).
  ObserverId addObserver(std::weak_ptr<const void> owner, std::string name, Value object,
                         Callback callback);

  // Block form: the callback runs on `queue`; post() waits for it, so every
  // observer has run when post() returns. When the posting thread is already
  // running that queue the callback runs inline. A post from a thread that
  // `queue` is itself waiting for would deadlock, as on the phone. Remove
  // with removeObservation().
  ObserverId addObserver(std::string name, Value object, DispatchQueue& queue, Callback callback);

  // Removes every registration of `owner`.
  void removeObserver(const void* owner);
  // Removes the owner's registrations for `name` (empty: any name) whose object
  // filter equals `object` (absent: any filter).
  void removeObserver(const void* owner, std::string_view name, const Value& object = Value());
  // Removes one registration (of any form); unknown ids are ignored.
  void removeObservation(ObserverId id);

  // Delivers to every matching observer before returning. An empty name posts
  // nothing.
  void post(const Notification& n);
  void post(std::string name, Value object = Value(), Dictionary userInfo = Dictionary());

  // Live registrations (tests and leak checks).
  std::size_t observerCount() const;

 private:
  struct Entry;
  ObserverId add(std::shared_ptr<Entry> e);

  mutable std::mutex mu_;
  std::vector<std::shared_ptr<Entry>> entries_;  // registration order
  ObserverId nextId_ = 1;
};

}  // namespace platform
