// MsgSyncUtil: the user's message-sync flag (the server's user information
// type 12, mirrored by the connection as userRcvMsgFlag) for a settings
// screen: one call that asks the server for a change and reports the outcome
// once, while the shared loading indicator blocks the screen.
//
// The answers are MODIFYUSER_NOTIFICATION 15 (accepted) / 16 (refused) and
// the connection's request time-out (TIMEOUT_NOTIFICATION 0). Other profile
// changes (the own logo) are answered the same way, so an answer is taken
// only while a change of this class is waiting for one; the first answer
// then completes it. A second call before the answer replaces the handler
// and the flag asked for. A change unanswered for 30 s ends as timed out
// even when another request's answer stopped the connection's timer. Main
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
struct Notification;
class Timer;
}

namespace message {

// The user-information type of the message-sync flag.
inline constexpr int kMsgSyncUserInfoType = 12;
// How long a change waits for its answer, as the connection's request timer.
inline constexpr double kMsgSyncAnswerTimeout = 30;

class MsgSyncUtil {
 public:
  // 0 success, -1 failure; the text to show.
  using ResultBlock = std::function<void(std::int32_t result, const std::string& text)>;

  // The one instance; made on first use, when it starts observing the
  // answers.
  static MsgSyncUtil& getUtil();
  MsgSyncUtil(const MsgSyncUtil&) = delete;
  MsgSyncUtil& operator=(const MsgSyncUtil&) = delete;

  std::int32_t getMsgSyncFlag() const;
  // flag 0 or 1; `handler` (may be empty) hears the outcome once. Any other
  // value is refused at once and leaves a waiting change as it is.
  void setMsgSyncFlag(std::int32_t flag, ResultBlock handler);
  void handleCmd(const platform::Notification& notification);

  std::int32_t userMsgSyncFlag() const { return userMsgSyncFlag_; }
  bool isWaitingForAnswer() const { return waiting_; }
  void resetForTesting();

 private:
  MsgSyncUtil();
  void finish(std::int32_t result, const std::string& text);
  void stopWaiting();

  std::int32_t userMsgSyncFlag_ = 0;
  ResultBlock setMsgSyncFlagResultBlock_;
  bool waiting_ = false;
  // The connection's one request timer is restarted by any request and
  // stopped by any answer, so a change keeps its own.
  std::shared_ptr<platform::Timer> answerTimer_;
};

}  // namespace message
