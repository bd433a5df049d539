// The receive dispatcher: the message thread's loop pops the records the
// agent's receive thread queued, turns agent failures into connection events
// and hands every answer and notice to the handler registered for its
// command id.
//
// The handler table is the one registration point for commands: a module
// registers `void(const agent::HostRecord&)` for a command with the thread it
// must run on. Message-thread handlers run before the next poll, one record
// at a time, and may read the record only while they run; work-queue
// handlers get a private copy and run later on `orgQueue`, in arrival order.
// A command without a handler is logged and dropped.
//
// Failures (loop step 2d): disabled → USER_DISABLE_NOTIFICATION, kicked →
// USER_NOTICE_OFFLINE, anything else → NO_CONNECT_NOTIFICATION; each once,
// since afterwards userStatus is 2 and the loop polls once a second quietly.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <mutex>
#include <string>

#include "agent/packet.h"
#include "agent/result_codes.h"

namespace connection {

class conn;

enum class RunOn { MessageThread, WorkQueue };

using RecordHandler = std::function<void(const agent::HostRecord&)>;

// Poll pauses of the loop (seconds): an empty queue is waited on for at
// most kEmptyQueuePause (a record ends the wait at once).
inline constexpr double kEmptyQueuePause = 0.05;
inline constexpr double kOfflinePause = 1.0;

class Dispatcher {
 public:
  explicit Dispatcher(conn& c);

  // Registers (or replaces) the handler of `command`.
  void registerHandler(std::uint16_t command, RunOn where, RecordHandler handler);
  void unregisterHandler(std::uint16_t command);
  bool hasHandler(std::uint16_t command) const;

  // Runs one popped record through the table (message thread). False when
  // no handler owns its command.
  bool dispatch(const agent::HostRecord& record);

  // The loop; returns when the thread is cancelled or the logout answer
  // arrives.
  void getMessage();

  // Handles a failure code of CLIENT_GetMessage while online.
  void handleAgentFailure(agent::AgentCode code);

  // Records dispatched so far and records dropped for want of a handler.
  std::uint64_t dispatched() const { return dispatched_.load(); }
  std::uint64_t unknown() const { return unknown_.load(); }

  struct Entry {
    RunOn where = RunOn::MessageThread;
    RecordHandler handler;
  };
  using Table = std::map<std::uint16_t, Entry>;
  // The whole table, and putting one back: tests take out what a feature
  // plugged in, replaced handlers included.
  Table table() const {
    std::lock_guard<std::mutex> lock(mu_);
    return table_;
  }
  void restoreTable(Table table) {
    std::lock_guard<std::mutex> lock(mu_);
    table_ = std::move(table);
  }

 private:
  void registerBuiltIns();

  conn& conn_;
  mutable std::mutex mu_;
  Table table_;
  std::atomic<std::uint64_t> dispatched_{0};
  std::atomic<std::uint64_t> unknown_{0};
};

}  // namespace connection
