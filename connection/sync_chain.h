// The synchronisation chain after a login: departments (37), department
// display configuration (211), employee-department links (43), fixed groups
// (81), robots (190), then the offline-message count (85). Each step is sent
// from the previous step's answer handler; a step whose stamp says nothing
// changed is passed at once.
//
// Steps owned by later features are pluggable: a feature installs its
// sender with setStep() and calls stepFinished() from its answer handler.
// The defaults do the least their neighbours ask: the department and
// employee-department pages (38, 44) and the robot answer (191) end their
// step, the fixed-group answer (82) ends it when it announces no group, and
// the display configuration is passed while its switch is off.
//
// A step whose answer never comes must not stall the session: every step
// that went out is passed after kChainStepTimeout (a main-thread timer).
// An answer for a step that is no longer current is ignored. A chain belongs
// to the session generation it started in (conn::generation): a reconnect
// or a loss ends it, and nothing of it runs in the next session.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {
class Timer;
}

namespace connection {

class conn;

enum class ChainStep : int { Dept = 0, DeptShowConfig, EmpDept, FixedGroups, Robots, OfflineCount, Done };

const char* chainStepName(ChainStep step);

// Seconds a step may wait for its answer before the chain goes on.
inline constexpr double kChainStepTimeout = 30;

// The robot list is asked for only when the login's robot stamp is newer
// than the stored one, compared as signed seconds.
inline bool isRobotSyncNeeded(std::uint32_t held, std::uint32_t login) {
  return static_cast<std::int32_t>(held) < static_cast<std::int32_t>(login);
}

class SyncChain {
 public:
  // Sends the step's request. True when an answer will end the step (the
  // chain then waits for stepFinished or the time-out); false when there was
  // nothing to ask and the chain goes on at once.
  using StepSender = std::function<bool(conn&)>;

  explicit SyncChain(conn& c);
  ~SyncChain();

  // Installs a step's sender (a later feature's); nullptr restores the
  // default.
  void setStep(ChainStep step, StepSender sender);

  // Starts at the department step (login answer, message thread).
  void start();
  // Ends `step` when it is the current one and runs the next.
  void stepFinished(ChainStep step);
  // Drops a running chain (logout, lost connection, tear-down).
  void cancel();

  ChainStep current() const { return static_cast<ChainStep>(current_.load()); }
  // Steps whose request went out in this chain, in order (for the log and
  // tests).
  std::vector<ChainStep> sentSteps() const;

  // The default senders (also usable by a feature that wraps them).
  static bool sendDeptInfo(conn& c);
  static bool sendDeptShowConfig(conn& c);
  static bool sendEmpDeptInfo(conn& c);
  static bool sendSystemGroupSync(conn& c);
  static bool sendRobotSync(conn& c);
  static bool sendOfflineCount(conn& c);

 private:
  void run(ChainStep step);
  void armWatchdog(ChainStep step, std::uint64_t generation);
  void disarmWatchdog();
  void registerDefaultAnswers();

  conn& conn_;
  mutable std::mutex mu_;
  std::map<ChainStep, StepSender> custom_;
  std::vector<ChainStep> sent_;
  std::atomic<int> current_{static_cast<int>(ChainStep::Done)};
  std::atomic<std::uint64_t> generation_{0};  // of the current step
  std::atomic<std::uint64_t> session_{0};     // conn's generation at start()
  std::shared_ptr<platform::Timer> watchdog_;  // main thread only
};

}  // namespace connection
