// RaZevuUtilArc: the private chats, whose messages delete themselves a fixed
// time after they were read. It names private conversations ("m_" and the
// partner's id) and wraps their bodies (both through the connection layer's
// one copy of the form), keeps the pending list of private records stored on
// this device, and counts read ones down on one repeating 1 s main-loop timer
// that runs while the list is not empty. At 0 a record is deleted through the
// store with its files; the open chat screen's rows of the same chat count
// down with it and leave in the same tick.
//
// The store feeds the list (a private record inserted, one deleted) and
// rebuilds it at each opening of the database (installPrivateChat installs
// both); CONVERSATION_NOTIFICATION 39 (this user's read notice acknowledged)
// and 21 (the partner read a sent one) start the countdowns.
//
// Thread-safe: the list is read and changed under one lock, never held while
// calling the store, the timer or observers. The tick, handleCmd and the
// timer run on the main thread; startTimer/stopTimer hand over to it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Notification;
class Timer;
}  // namespace platform

namespace store {
class ConvRecord;
}  // namespace store

namespace message {

class RaZevuUtilArc {
 public:
  // Seconds a read private message stays; a received voice adds its length.
  static constexpr std::int32_t kLeftTime = 30;
  static constexpr double kTickSeconds = 1.0;

  // The one instance, made on first use; observes CONVERSATION_NOTIFICATION
  // from then on.
  static RaZevuUtilArc& getUtil();

  static bool isRaZevuConv(std::string_view convId);
  static std::string getRaZevuConvIdWithEmpId(std::int32_t empId);
  // The part after the last "_" (the whole id when there is none).
  static std::string getEmpIdWithRaZevuConvId(std::string_view convId);
  static std::string formatRaZevuMsg(std::string_view text);
  // Type 0 is formatRaZevuMsg(fileUrl); file name and size are then unused.
  static std::string formatRaZevuMsg(int msgType, std::string_view fileUrl, std::string_view fileName,
                                     std::int32_t fileSize);

  // Rebuilds the list from the store (which deletes what was already read).
  void initRaZevuMsgArray();
  // The pending record with the same msgId, or null.
  std::shared_ptr<store::ConvRecord> getRecordFromRaZevuMsgArray(const store::ConvRecord& record);
  void addToRaZevuMsgArray(std::shared_ptr<store::ConvRecord> record);
  // Only msgId is read.
  void removeFromRaZevuMsgArray(const store::ConvRecord& record);
  void removeFromRaZevuMsgArray(std::int32_t msgId);
  void startTimer();
  void stopTimer();
  // The timer's tick.
  void changeRaZevuMsgLeftTime();
  // Copies a running countdown of the pending record with the same msgId.
  void setRaZevuPropertyOfRecord(store::ConvRecord& record);
  void handleCmd(const platform::Notification& notification);

  // For tests and the shell.
  std::size_t pendingCount();
  bool isTimerRunning();
  // Seconds left of the pending record with that id (-1 when not pending).
  std::int32_t leftTimeOf(std::int32_t msgId);

 private:
  RaZevuUtilArc();
  void startTimerOnMainThread();
  void stopTimerOnMainThread();
  std::shared_ptr<store::ConvRecord> findLocked(std::int32_t msgId) const;
  void readNoticeAcknowledged(std::int32_t msgId);
  void readByPartner(std::int32_t msgId);

  std::mutex mu_;
  std::vector<std::shared_ptr<store::ConvRecord>> raZevuMsgArray_;
  // Main thread only.
  std::shared_ptr<platform::Timer> raZevuMsgTimer_;
};

// Installs the private chats into the running client: the store's hooks and
// its list loader, the records' private-chat test, the rendering's countdown
// copy, and the observer of CONVERSATION_NOTIFICATION. Idempotent.
void installPrivateChat();

}  // namespace message
