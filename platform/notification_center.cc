/*
 * Keeps a list of registrations and delivers each post to those that match. post() copies the
 * matching entries under mu_ and runs the callbacks after letting the lock go, so a callback may
 * add, remove or post without blocking on it. Because the copies outlive an erase, the removal
 * methods also set the entry's removed flag, which post() checks again before a call. Entries of
 * dead weak owners are cleared out during a post.
 */
#include "platform/notification_center.h"
#include "platform/thread.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "platform/queue.h"
#include "platform/runloop.h"

namespace platform {

// Shared by entries_ and the copies held by running posts. Apart from removed, nothing here
// changes after add(), so posts read it without the lock.
struct NotificationCenter::Entry {
  ObserverId id = 0;
  const void* owner = nullptr;  // removal key; null for the block form
  bool holdsWeakOwner = false;
  std::weak_ptr<const void> weakOwner;
  std::string name;  // empty: every name
  Value object;      // absent: any object
  Callback callback;
  DispatchQueue* queue = nullptr;
  // Set under mu_ on removal and read without it during a post, so a removal
  // made while a post is running (on any thread) stops the later call.
  std::atomic<bool> removed{false};

  bool matches(const Notification& n) const {
    return (name.empty() || name == n.name) && (object.isAbsent() || object == n.object);
  }
  // The flag is needed because an empty weak_ptr also reports expired, which would make the other
  // two forms look dead.
  bool ownerGone() const { return holdsWeakOwner && weakOwner.expired(); }
};

NotificationCenter& NotificationCenter::defaultCenter() {
  // Leaked on purpose: observers may post from static destructors.
  static NotificationCenter* center = new NotificationCenter();
  return *center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter::ObserverId NotificationCenter::add(std::shared_ptr<Entry> e) {
  std::lock_guard<std::mutex> lock(mu_);
  e->id = nextId_++;
  entries_.push_back(e);
  return e->id;
}

NotificationCenter::ObserverId NotificationCenter::addObserver(const void* owner, std::string name,
                                                               Value object, Callback callback) {
  auto e = std::make_shared<Entry>();
  e->owner = owner;
  e->name = std::move(name);
  e->object = std::move(object);
  e->callback = std::move(callback);
  return add(std::move(e));
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::weak_ptr<const void> owner,
                                                               std::string name, Value object,
                                                               Callback callback) {
  auto e = std::make_shared<Entry>();
  // Read before the move below empties the pointer. An owner already dead gives a null key, and
  // the next post drops the entry.
  e->owner = owner.lock().get();
  e->holdsWeakOwner = true;
  e->weakOwner = std::move(owner);
  e->name = std::move(name);
  e->object = std::move(object);
  e->callback = std::move(callback);
  return add(std::move(e));
}

NotificationCenter::ObserverId NotificationCenter::addObserver(std::string name, Value object,
                                                               DispatchQueue& queue,
                                                               Callback callback) {
  auto e = std::make_shared<Entry>();
  e->name = std::move(name);
  e->object = std::move(object);
  e->callback = std::move(callback);
  e->queue = &queue;
  return add(std::move(e));
}

void NotificationCenter::removeObserver(const void* owner) {
  if (owner == nullptr) return;
  removeObserver(owner, std::string_view(), Value());
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name,
                                        const Value& object) {
  // Block registrations have a null owner, so a null key would match them.
  if (owner == nullptr) return;
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
    // Compares the filters themselves, not what they accept: removing by one name leaves the
    // owner's every-name registration in place.
    const bool hit = e->owner == owner && (name.empty() || e->name == name) &&
                     (object.isAbsent() || e->object == object);
    if (hit) e->removed.store(true);
    return hit;
  });
}

void NotificationCenter::removeObservation(ObserverId id) {
  std::lock_guard<std::mutex> lock(mu_);
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
    const bool hit = e->id == id;
    if (hit) e->removed.store(true);
    return hit;
  });
}

void NotificationCenter::post(std::string name, Value object, Dictionary userInfo) {
  post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

void NotificationCenter::post(const Notification& n) {
  if (n.name.empty()) return;
  // Observers may take store locks themselves; posting under one invites a
  // lock-order deadlock.
  checkNoStoreLockHeld("NotificationCenter::post");
  std::vector<std::shared_ptr<Entry>> targets;
  {
    std::lock_guard<std::mutex> lock(mu_);
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) {
      const bool gone = e->ownerGone();
      if (gone) e->removed.store(true);
      return gone;
    });
    for (const auto& e : entries_) {
      if (e->matches(n)) targets.push_back(e);
    }
  }
  for (const auto& e : targets) {
    if (e->removed.load()) continue;
    std::shared_ptr<const void> keepAlive;
    if (e->holdsWeakOwner) {
      // The owner may have died since the clearing above. A successful lock keeps it alive until
      // this pass of the loop ends, after the callback.
      keepAlive = e->weakOwner.lock();
      if (!keepAlive) continue;
    }
    if (e->queue == nullptr) {
      e->callback(n);
      continue;
    }
    DispatchQueue& q = *e->queue;
    // Waiting in sync() for a queue this thread is already running would deadlock, so the callback
    // runs inline. The main thread counts as on the main queue even when isCurrent() is false.
    const bool onQueue = q.isCurrent() || (&q == &mainQueue() && isMainThread());
    if (onQueue) {
      e->callback(n);
    } else {
      // The entry may be removed while the task waits in the queue.
      q.sync([&] {
        // Capturing n and e by reference works because sync() blocks until the task has run.
        if (!e->removed.load()) e->callback(n);
      });
    }
  }
}

std::size_t NotificationCenter::observerCount() const {
  std::lock_guard<std::mutex> lock(mu_);
  // Dead weak owners may still be in entries_ between posts, so they are skipped here.
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const auto& e) { return !e->ownerGone(); }));
}

}  // namespace platform
