/*
 * Gathers the records of offline notices and saves them as one batch before announcing and
 * acknowledging them. A login opens the phase, the count request resets it, and each notice moves
 * a counter and the timer until one caller claims the ending for the work queue. Generation
 * numbers tie timers, claims and queued tasks to their session, so late ones drop out. The
 * counters are atomic, the lists and callbacks sit under one mutex, and the timer belongs to the
 * main thread. Callbacks are copied out and run unlocked, so they may call back into this object.
 */
#include "connection/offline_phase.h"

#include <set>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "connection/login_answer.h"
#include "connection/storage_retry.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/clock.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;

// The handler captures this object, so it must live as long as the dispatcher can deliver the
// count answer. The count is read from the start of the body.
OfflinePhase::OfflinePhase(conn& c) : conn_(c) {
  c.dispatcher().registerHandler(agent::CMD_GETOFFLINEMSGNUMACK, RunOn::MessageThread,
                                 [this](const agent::HostRecord& r) { processOfflineCount(readU32(r.body(), 0)); });
}

OfflinePhase::~OfflinePhase() = default;

void OfflinePhase::addFinishListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mu_);
  finishListeners_.push_back(std::move(listener));
}

void OfflinePhase::setPhaseHooks(PhaseHooks hooks) {
  std::lock_guard<std::mutex> lock(mu_);
  hooks_ = std::move(hooks);
}

OfflinePhase::PhaseHooks OfflinePhase::hooks() const {
  std::lock_guard<std::mutex> lock(mu_);
  return hooks_;
}

// Leaves the held announcements and the stored-batch list alone: cancel and a nonzero count answer
// clear the former, setBatchStored replaces the latter.
void OfflinePhase::clearCollected() {
  total_ = 0;
  curCount_ = 0;
  curRcvOfflineMsgCount = 0;
  std::lock_guard<std::mutex> lock(mu_);
  records_.clear();
}

void OfflinePhase::cancel() {
  // Set first, so a notice noted from here on is told not to collect. The lock is released before
  // the wait on the main thread below; holding it there could deadlock with main-thread code that
  // needs it.
  finished_ = true;
  clearCollected();
  {
    std::lock_guard<std::mutex> lock(mu_);
    announcements_.clear();
  }
  platform::runOnMainAndWait([this] { cancelOfflineMsgTimer(); });
}

void OfflinePhase::beginLogin() {
  conn_.endSessionWork();
  // Read after endSessionWork, so the phase opens under the generation current once the old
  // session's work has ended. Clearing finished_ last keeps that call from leaving the new phase
  // marked finished.
  openGeneration_ = conn_.generation();
  finished_ = false;
}

bool OfflinePhase::getOfflineMsgNum() {
  conn_.setConnStatus(foundation::kConnStatusLoading);
  debug("-[conn getOfflineMsgNum]");
  // Reset before the request leaves, so an early answer finds a fresh phase.
  clearCollected();
  finished_ = false;
  countGeneration_ = conn_.generation();
  openGeneration_ = conn_.generation();
  if (auto h = hooks(); h.onOpen) h.onOpen();
  // Raised before the request, because the answer is handled on another thread and may clear it
  // before this call returns. A refused request lowers it again and arms no timer, but finished_
  // stays false.
  conn_.isGetOfflineMsgNumCmd = true;
  const agent::AgentCode code =
      conn_.withAgent([](agent::_ConnCB* h) { return agent::CLIENT_GetOfflineMsgNum(h, agent::kTerminalPhone); });
  if (code != agent::kAgentOk) {
    conn_.isGetOfflineMsgNumCmd = false;
    return false;
  }
  conn_.startTimeoutTimer(kOfflineCountTimeout);
  return true;
}

void OfflinePhase::processOfflineCount(std::uint32_t count) {
  conn_.isGetOfflineMsgNumCmd = false;
  conn_.stopTimeoutTimer();
  debug("收到离线消息总数," + std::to_string(count));
  countAnswerTime_ = platform::monotonicNow();
  total_ = static_cast<int>(count);
  // With nothing to wait for, the phase ends at once and no offline timer is armed.
  if (count == 0) {
    sendRcvOfflineMsgFinishNotify();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    announcements_.clear();
  }
  platform::runOnMainAndWait([this] { processRcvOfflineMsgTimeout(kFirstOfflineMsgWait); });
}

// Uses the generation stored when the request was made, so a time-out that fires after a reconnect
// ends nothing.
void OfflinePhase::countRequestTimedOut() { sendRcvOfflineMsgFinishNotify(countGeneration_.load()); }

OfflinePhase::OfflineNote OfflinePhase::noteOfflineNotice(int offMsgTotal, std::uint64_t generation) {
  if (generation != conn_.generation()) return {};
  // The total carried by the notice replaces the one from the count answer, so the comparison
  // below follows the latest notice.
  total_ = offMsgTotal;
  if (offMsgTotal <= 0) return {};
  const bool collecting = !finished_.load();
  // With a total of 3, the first two notices return {true, false} and re-arm the timer; the third
  // returns {true, true} and cancels it. Once the phase is finished a notice is still counted, but
  // both flags stay false.
  const int cur = ++curCount_;
  if (cur == offMsgTotal) {
    debug("-[conn processRcvMsg:] 离线消息数量为" + std::to_string(offMsgTotal) + "，当前收到的离线消息数量为" +
          std::to_string(cur));
    platform::runOnMainAndWait([this] { cancelOfflineMsgTimer(); });
  } else {
    platform::runOnMainAndWait([this] {
      cancelOfflineMsgTimer();
      processRcvOfflineMsgTimeout(kNextOfflineMsgWait);
    });
  }
  return {collecting, collecting && cur == offMsgTotal};
}

void OfflinePhase::collect(platform::Dictionary record) {
  std::lock_guard<std::mutex> lock(mu_);
  records_.push_back(std::move(record));
}

void OfflinePhase::holdAnnouncement(platform::Dictionary entry) {
  std::lock_guard<std::mutex> lock(mu_);
  announcements_.push_back(std::move(entry));
}

platform::Array OfflinePhase::offLineMsgs() const {
  std::lock_guard<std::mutex> lock(mu_);
  return announcements_;
}

void OfflinePhase::setBatchStored(platform::Array stored) {
  std::lock_guard<std::mutex> lock(mu_);
  batchStored_ = std::move(stored);
}

platform::Array OfflinePhase::batchStored() const {
  std::lock_guard<std::mutex> lock(mu_);
  return batchStored_;
}

void OfflinePhase::processRcvOfflineMsgTimeout(int seconds) {
  const int total = total_.load();
  // Every notice has already arrived and waits on the work queue, so a timer could only cut in
  // before their processing. A total of 0 never takes this path.
  if (total > 0 && curRcvOfflineMsgCount.load() == total) {
    cancelOfflineMsgTimer();
    return;
  }
  if (timer_) timer_->invalidate();
  // Captured when the timer is armed, not when it fires; otherwise an old timer would pass for one
  // of the new session.
  const std::uint64_t generation = conn_.generation();
  timer_ = platform::Timer::schedule(seconds, false,
                                     [this, generation](platform::Timer&) { rcvOfflineMsgTimeout(generation); });
}

void OfflinePhase::cancelOfflineMsgTimer() {
  if (timer_ && timer_->isValid()) timer_->invalidate();
  timer_.reset();
}

void OfflinePhase::rcvOfflineMsgTimeout(std::uint64_t generation) {
  if (generation != conn_.generation()) return;  // a timer of a session that is gone
  const int total = total_.load();
  if (total > 0 && curRcvOfflineMsgCount.load() == total) {
    // The last notice is decoded and queued; its processing ends the phase.
    cancelOfflineMsgTimer();
    return;
  }
  if (!finished_.load()) debug("-[conn rcvOfflineMsgTimeout],收取离线消息超时");
  sendRcvOfflineMsgFinishNotify(generation);
  cancelOfflineMsgTimer();
}

void OfflinePhase::sendRcvOfflineMsgFinishNotify() { sendRcvOfflineMsgFinishNotify(conn_.generation()); }

void OfflinePhase::sendRcvOfflineMsgFinishNotify(std::uint64_t generation) {
  // Only an open phase of the current session ends.
  if (generation != conn_.generation() || generation != openGeneration_.load()) return;
  // One claim per generation; generations only rise.
  std::uint64_t claimed = claimed_.load();
  // With claimed_ at 4 and generation 5, one caller swaps in 5 and queues the ending; a rival then
  // reads 5 and returns. A failed exchange reloads claimed, so the test is repeated with the fresh
  // value.
  do {
    if (claimed >= generation) return;
  } while (!claimed_.compare_exchange_weak(claimed, generation));
  // The ending runs behind the notices already queued, off the main thread.
  conn_.addTaskToQueue([this, generation] { finishOnWorkQueue(generation); });
}

void OfflinePhase::finishOnWorkQueue(std::uint64_t generation) {
  // A reconnect since the claim cancelled this phase and dropped what it held.
  if (generation != conn_.generation()) return;
  debug("-[conn sendRcvOfflineMsgFinishNotify]");
  platform::Array records;
  {
    std::lock_guard<std::mutex> lock(mu_);
    records.swap(records_);
  }
  const PhaseHooks h = hooks();
  // Taken before the status test, so parked read states leave their holder even when the user is
  // found offline and the batch is dropped.
  const platform::Array reads = h.takeReadStates ? h.takeReadStates() : platform::Array{};
  if (conn_.userStatus.load() == 2) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      announcements_.clear();
    }
    finished_ = true;
    conn_.setConnStatus(foundation::kConnStatusNotConnected);
    debug("保存离线消息完毕的时候，发现用户已经离线了，这时把离线消息清空");
    return;
  }

  auto& dao = store::uVarloDAO::getDatabase();
  // Runs parallel to records and starts all false: a record is acknowledged only once something
  // below marks it.
  std::vector<bool> ackable(records.size(), false);
  if (!records.empty() || !reads.empty()) {
    const store::OfflineBatchResult saved = dao.saveOfflineMsgs(records, reads);
    // Nothing of the batch is acknowledged, so the server keeps it.
    if (!saved.transactional && !records.empty()) conn_.storageRetry().messagesNotStored();
    for (std::size_t i : saved.acknowledgeable) {
      if (i < ackable.size()) ackable[i] = true;
    }
  }
  if (h.afterBatchSave) h.afterBatchSave();
  // A notice whose body came out empty will never be stored: acknowledging
  // it stops the server from delivering it again.
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i].dictionary();
    if (store::ConvDAO::removeBackspaceLineOfMsgBody(r["msg_body"].stringValue()).empty()) ackable[i] = true;
  }

  // Forty records from three conversations give three notifications; records without a
  // conversation id give none.
  std::set<std::string> convIds;
  for (const auto& r : records) {
    const std::string id = r["conv_id"].stringValue();
    if (!id.empty()) convIds.insert(id);
  }
  for (const auto& id : convIds) {
    dao.sendNewConvNotification(platform::Dictionary{{"conv_id", id}}, store::kNewConvAnnounced);
  }
  // A copy: the held list stays readable through offLineMsgs after the post, until cancel or a
  // later nonzero count clears it.
  const platform::Array held = offLineMsgs();
  if (!held.empty()) {
    debug("需要处理未发出通知的消息");
    conn::post(foundation::CONVERSATION_NOTIFICATION, foundation::kOfflineMessagesSaved, std::nullopt,
               platform::Dictionary{{foundation::kOfflineMsgsKey, held}});
  }
  debug("收取离线消息完毕，时间：" +
        std::to_string(static_cast<int>(platform::monotonicNow() - countAnswerTime_.load())));
  // Set after the save and the announcements, so a reader that sees this ending has the batch
  // already dealt with.
  finished_ = true;

  // Tested again because the user may have gone offline during the save. The records are stored by
  // then but stay unacknowledged, and no finish listener runs.
  if (conn_.userStatus.load() == 2) {
    conn_.setConnStatus(foundation::kConnStatusNotConnected);
    conn::post(foundation::RCV_OFFLINE_MSG_NOTIFICATION, foundation::kOfflineMessagesReceived);
    dao.sendUnreadMsgNumNotification();
    debug("准备发送离线消息收取完成的通知时，发现用户已经离线了，这时修改状态为未连接");
    return;
  }
  conn_.setConnStatus(foundation::kConnStatusReady);
  conn::post(foundation::RCV_OFFLINE_MSG_NOTIFICATION, foundation::kOfflineMessagesReceived);
  dao.sendUnreadMsgNumNotification();
  conn_.startCheckTimeThread();
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard<std::mutex> lock(mu_);
    listeners = finishListeners_;
  }
  for (const auto& listener : listeners) listener();

  if (records.empty()) return;
  // The parts of one split text share their notice and follow each other:
  // the notice is acknowledged once, and only when every part is stored.
  auto pairs = std::make_shared<std::vector<std::pair<std::int64_t, std::int32_t>>>();
  // For notices A, A, B with ackable true, false, true, only B is acknowledged. The inner loop
  // stops at the first differing pair and i jumps there, so grouping relies on the parts of a
  // notice being adjacent.
  for (std::size_t i = 0; i < records.size();) {
    const auto& r = records[i].dictionary();
    const std::pair<std::int64_t, std::int32_t> pair{r["rcv_msg_id"].longLongValue(), r["rcv_net_id"].intValue()};
    bool all = true;
    std::size_t j = i;
    for (; j < records.size(); ++j) {
      const auto& part = records[j].dictionary();
      if (part["rcv_msg_id"].longLongValue() != pair.first || part["rcv_net_id"].intValue() != pair.second) break;
      all = all && ackable[j];
    }
    if (all) pairs->push_back(pair);
    i = j;
  }
  // sendPacedAcks reads its first pair unchecked, so an empty list must not reach it.
  if (pairs->empty()) return;
  debug("离线消息应答开始发送");
  sendPacedAcks(std::move(pairs), 0, generation);
}

// Sends one acknowledgement per call and requeues itself with the next index, handing the shared
// list along. Requires next to be below the list's size. Passing the generation on ties each
// acknowledgement to the session that received the notice.
void OfflinePhase::sendPacedAcks(std::shared_ptr<const std::vector<std::pair<std::int64_t, std::int32_t>>> pairs,
                                 std::size_t next, std::uint64_t generation) {
  const auto [msgId, netId] = (*pairs)[next];
  conn_.road().sendRcvMsgAckWithMsgId(msgId, netId, generation);
  if (++next == pairs->size()) {
    debug("离线消息应答已经发送完毕");
    return;
  }
  conn_.addTaskToQueueAfter(kOfflineAckPause, [this, pairs = std::move(pairs), next, generation]() mutable {
    sendPacedAcks(std::move(pairs), next, generation);
  });
}

}  // namespace connection
