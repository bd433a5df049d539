// Private to the platform runtime: the inside of a run loop and a timer,
// shared by runloop.cc, timer.cc, queue.cc and test_clock.cc.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/internal_scheduler.h"
#include "platform/runloop.h"
#include "platform/timer.h"

namespace platform {

struct RunLoop::Impl : std::enable_shared_from_this<RunLoop::Impl> {
  struct Key {
    double due;
    std::uint64_t seq;
    bool operator<(const Key& o) const { return due < o.due || (due == o.due && seq < o.seq); }
  };
  struct Item {
    Task task;
    std::shared_ptr<Timer> timer;
  };
  struct Source {
    int fd;
    FdEvent ev;
    bool oneShot;
    bool enabled;
    std::shared_ptr<std::function<void(int)>> cb;
  };

  explicit Impl(std::shared_ptr<internal::ThreadRecord> owner, bool isMain);
  ~Impl();

  // Inserts and wakes the owner. Returns the key (for timers).
  Key insert(double due, Item item);
  void wakeOwner();
  bool isOwnerThread() const;
  // One turn: every item due at the turn's start and queued before it.
  int runTurn();
  // Polls the enabled sources with the given real timeout (0 = a check) and
  // runs the ready ones. Returns the number run.
  int dispatchSources();
  // Drops every pending item; their timers become invalid.
  void dropPending();
  void setOwner(std::shared_ptr<internal::ThreadRecord> owner);
  std::shared_ptr<internal::ThreadRecord> owner() const;
  // Enabled sources as poll entries, plus their ids in the same order.
  void enabledSources(std::vector<pollfd>& fds, std::vector<SourceId>& ids) const;
  void runReadySources(const std::vector<pollfd>& fds, const std::vector<SourceId>& ids);

  mutable std::mutex mu;
  std::map<Key, Item> items;
  std::uint64_t nextSeq = 0;
  std::map<SourceId, Source> sources;
  SourceId nextSourceId = 1;
  std::shared_ptr<internal::ThreadRecord> owner_;
  std::string name;
  const char* parkSite = "RunLoop::run";  // how an idle loop shows in thread lists
  const bool isMain;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> running{false};  // in run(), or main in settle: posts wake it
  std::atomic<bool> everRan{false};
};

struct Timer::State {
  std::weak_ptr<RunLoop::Impl> loop;
  double interval = 0;
  bool repeats = false;
  std::atomic<bool> valid{true};
  std::atomic<double> fireDate{0};

  std::mutex cbMu;
  std::shared_ptr<Callback> cb;  // released on invalidate to break cycles

  // Guarded by the loop's mutex.
  bool scheduled = false;
  RunLoop::Impl::Key key{0, 0};
};

// Builds loops that are not a thread's own loop (a serial queue's executor).
struct RunLoopFactory {
  static std::unique_ptr<RunLoop> make(std::shared_ptr<internal::ThreadRecord> owner, std::string name);
  static RunLoop* makeMain();
  static RunLoop* makeForCurrentThread();
};

namespace internal {
// Calls a timer's callback (guarded), if it still has one.
void invokeTimerCallback(Timer& t);
// Installing a clock drops pending work on every loop (see installClock).
void dropPendingLoopWork();
// Test fixtures: forget the main loop's pending items and sources.
void resetMainLoop();
}  // namespace internal

}  // namespace platform
