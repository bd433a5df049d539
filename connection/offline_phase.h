// The offline-message phase: after the count request (85) the server says
// how many messages waited (86) and sends them as ordinary notices flagged
// offline. They are collected on the work queue, saved in one batch,
// announced once per conversation, and only then acknowledged, 10 ms apart.
//
// The phase ends exactly once per login, by the first of: a count of 0, the
// count request's 5 s time-out, the offline timer (30 s before the first
// message, 5 s after each), or the last announced message. Whoever ends it
// (message thread, main-thread timer or work queue), the ending itself runs
// on the work queue behind the notices already queued, so a thousand
// messages never hold the main thread and none is left behind.
//
// Only notices whose records the batch really stored (or found already
// stored) are acknowledged, each once; a batch that failed acknowledges
// nothing, so the server delivers those messages again. A connection lost
// before the end drops the collected records unsaved and unacknowledged.
// The acknowledgements go out 10 ms apart as tasks of their own, so notices
// that arrive meanwhile are not held behind them.
//
// Each phase belongs to one session generation (conn::generation): the
// timer, the claim of the ending and the ending itself test it, so a phase
// cancelled by a reconnect can never end (or wedge) the next one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/value.h"

namespace platform {
class Timer;
}

namespace connection {

class conn;

// Offline timer values (seconds).
inline constexpr int kFirstOfflineMsgWait = 30;
inline constexpr int kNextOfflineMsgWait = 5;
// Pause between two acknowledgements at the end of the phase.
inline constexpr double kOfflineAckPause = 0.01;

class OfflinePhase {
 public:
  // Work other features hold back while the phase runs.
  struct PhaseHooks {
    std::function<void()> onOpen;                     // the count request: fresh hold-back lists
    std::function<platform::Array()> takeReadStates;  // read syncs parked meanwhile ({"conv_id","msg_timestamp"})
    std::function<void()> afterBatchSave;             // held-back recalls, placeholder groups …
  };

  explicit OfflinePhase(conn& c);

  // Runs `listener` on the work queue when a phase ends ready (state 4),
  // before the paced acknowledgements. Listeners live for the process.
  void addFinishListener(std::function<void()> listener);
  ~OfflinePhase();

  void setPhaseHooks(PhaseHooks hooks);

  // No phase: finished, nothing collected, the timer cancelled (a new
  // generation: reconnect, loss, tear-down). Waits for the main thread.
  void cancel();
  // A new login answer opens a new phase (not finished, ending unclaimed).
  void beginLogin();
  // The count request (85): resets the counters and collections and arms the
  // 5 s request timer. False when the agent refused it.
  bool getOfflineMsgNum();
  // The count answer (86, message thread).
  void processOfflineCount(std::uint32_t count);

  // Work queue: one offline notice processed. Re-arms or cancels the timer
  // (main thread, waiting). `collect`: its records go to the batch;
  // `finishNow`: it was the last announced one, so the caller ends the phase
  // once its records are collected.
  struct OfflineNote {
    bool collect = false;
    bool finishNow = false;
  };
  // `generation`: the session the notice came in; a notice of an older one
  // takes no part in the phase.
  OfflineNote noteOfflineNotice(int offMsgTotal, std::uint64_t generation);
  // Adds a record (dictionary of the incoming road) to the batch.
  void collect(platform::Dictionary record);
  // Holds back an announcement while the phase runs ({"msg_id","conv_id"}).
  void holdAnnouncement(platform::Dictionary entry);

  // Arms (or replaces) the offline timer of the current phase; main thread.
  void processRcvOfflineMsgTimeout(int seconds);
  void cancelOfflineMsgTimer();
  // The timer's action for the phase of `generation`.
  void rcvOfflineMsgTimeout(std::uint64_t generation);
  // The count request's 5 s time-out (request timer).
  void countRequestTimedOut();

  // Ends the current phase; the first caller of the phase wins, the ending
  // runs on the work queue.
  void sendRcvOfflineMsgFinishNotify();
  // The same for the phase of `generation`: nothing once it is gone.
  void sendRcvOfflineMsgFinishNotify(std::uint64_t generation);

  bool isOfflineMsgFinish() const { return finished_.load(); }
  int offlineMsgTotal() const { return total_.load(); }
  int offlineMsgCurCount() const { return curCount_.load(); }
  std::atomic<int> curRcvOfflineMsgCount{0};

  // The held-back announcements (conn::offLineMsgs).
  platform::Array offLineMsgs() const;
  // The list the last batch stored ({"conv_id","msg_id"}), handed over by
  // the store.
  void setBatchStored(platform::Array stored);
  platform::Array batchStored() const;

 private:
  void finishOnWorkQueue(std::uint64_t generation);
  void clearCollected();
  // Acknowledges pairs[next] and queues the rest kOfflineAckPause apart.
  void sendPacedAcks(std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int32_t>>> pairs,
                     std::size_t next, std::uint64_t generation);
  PhaseHooks hooks() const;

  conn& conn_;
  std::atomic<bool> finished_{true};
  // The generation of the open phase, and the one whose ending was claimed.
  std::atomic<std::uint64_t> openGeneration_{0};
  std::atomic<std::uint64_t> claimed_{0};
  std::atomic<std::uint64_t> countGeneration_{0};
  std::atomic<int> total_{0};
  std::atomic<int> curCount_{0};
  std::atomic<double> countAnswerTime_{0};
  mutable std::mutex mu_;
  platform::Array records_;
  platform::Array announcements_;
  platform::Array batchStored_;
  std::shared_ptr<platform::Timer> timer_;  // main thread only
  PhaseHooks hooks_;
  std::vector<std::function<void()>> finishListeners_;  // under mu_
};

}  // namespace connection
