// MsgConn's recall: taking back a message the user sent, in both directions.
//
// A recall goes out as an ordinary chat message of type 50 whose extra id is
// the origin id of the recalled message; its answer is recognised among the
// send answers (62) by the recall's own new message id. At most one recall
// is outstanding: the request timer waits 5 s for its answer, then
// RECALL_MSG_RESULT cmdId 202 is posted by the timer. A refused recall, or
// one whose message is no longer stored, posts cmdId 201; a recall applied
// in the store posts 200 there.
//
// A recall received from the server rewrites every stored message of its
// sender with that origin id (only that sender's: a notice never recalls
// somebody else's message) and is acknowledged directly. Recalls received
// while the offline phase runs are held back and applied, in arrival order,
// after the offline batch is stored.
//
// Threads: recallMsg on the main thread; answers on the message thread;
// received recalls on the work queue. The fields are locked.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "agent/packet.h"
#include "connection/msg_notice.h"

namespace store {
class ConvRecord;
}

namespace connection {

class conn;

// The request timer's wait for a recall answer (seconds).
inline constexpr int kRecallTimeout = 5;
// The body of a recall: 10 zero bytes, then this text (20 bytes).
inline constexpr const char* kRecallText = "recall msg";
// Group ids longer than this cannot be sent in a message head.
inline constexpr std::size_t kRecallGroupIdMax = 19;

class MsgConn {
 public:
  explicit MsgConn(conn& c);
  MsgConn(const MsgConn&) = delete;
  MsgConn& operator=(const MsgConn&) = delete;

  // Sends the recall of the user's stored message `record` (single chat or
  // group). True when sent; then the 5 s request timer runs.
  bool recallMsg(const store::ConvRecord& record);
  // A send answer (62): true when it answers the outstanding recall (and was
  // handled), false for an ordinary send answer.
  bool processMsgCancelAck(const agent::HostRecord& record);
  // A received recall (type 50): applied now, or held back while the
  // offline phase runs.
  void processMsgCancelNotice(const std::shared_ptr<const MsgNotice>& notice);
  void executeRecallMsg(const MsgNotice& notice);

  // The hold-back list of the offline phase.
  void initOfflineRecallMsgArray();
  void saveOfflineRecallMsgs();
  std::size_t heldBackRecalls() const;

  std::int64_t recallMsgNewMsgId() const;
  std::int64_t recallMsgCancelMsgId() const;

  static std::vector<std::uint8_t> recallBody();

 private:
  conn& conn_;
  mutable std::mutex mu_;
  std::string recallMsgLocalSrcMsgId_;
  std::int64_t recallMsgNewMsgId_ = 0;
  std::int64_t recallMsgCancelMsgId_ = 0;
  std::vector<std::shared_ptr<const MsgNotice>> offlineRecallMsgArray_;
};

}  // namespace connection
