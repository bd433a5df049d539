// Sending messages and what comes back: texts, files and long messages to a
// single chat, a group or a "first|second" conversation (type 8), with the
// 10-byte zero prefix of text kinds, private-chat and robot rewriting and
// the receipt flag split into the agent's private flag and receipt byte;
// the send answer (62), read notices sent (73/74) and received (75), and
// resending of records still in send state 0.
//
// Nothing is sent while userStatus is not 0. A body over 1800 bytes is
// refused by the agent (the send answers false). There is no per-message
// timer: a message without an answer stays in state 0 until resent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "agent/packet.h"
#include "platform/value.h"

namespace store {
class ConvRecord;
}

namespace connection {

class conn;

// File message body: 0 u32 size (big-endian), 4 char[301] name, 305 char[41]
// URL. Long message body: 10 zero bytes, the file body (name = URL + ".txt"),
// 50 bytes of summary.
inline constexpr std::size_t kTextPrefixSize = 10;
inline constexpr std::size_t kFileBodySize = 346;
inline constexpr std::size_t kFileBodyNameSize = 301;
inline constexpr std::size_t kFileBodyUrlSize = 41;
inline constexpr std::size_t kLongBodySize = 406;
inline constexpr std::size_t kLongSummarySize = 50;
// The receipt byte of a type-8 conversation send.
inline constexpr std::uint8_t kPeerConvReceiptByte = 2;

class MsgSender {
 public:
  // Takes a send answer before the ordinary handling (the recall answer
  // shares command 62); true when it consumed it.
  using SendAckFilter = std::function<bool(const agent::HostRecord&)>;
  // The receipt store's side of read notices (message thread): a
  // recipient's notice (75) goes to `noticeOfOther` as {"origin_msg_id",
  // "emp_id", "read_time", "receiver_emp_id"}, which stores or parks it and
  // announces what it stored (without a receipt store it is logged and
  // dropped); `accepted` gets the local ids whose read notice the server
  // accepted (74) before cmdId 39 is posted.
  struct ReadNoticeHooks {
    std::function<void(const platform::Dictionary& notice)> noticeOfOther;
    std::function<void(const std::vector<std::string>& msgIds)> accepted;
  };
  // Every answer (74) to a read notice this user sent, accepted, refused or
  // for a message not stored here, by the origin id it names (message
  // thread; an accepted one after the store took it). Whoever holds a notice
  // pending until its answer listens here: a refusal posts nothing else.
  using ReadNoticeAnswerListener = std::function<void(std::int64_t originMsgId)>;

  explicit MsgSender(conn& c);

  bool sendMsg(const std::string& convId, int convType, int msgType, const std::string& text, std::int64_t msgId,
               std::int32_t time, int receiptMsgFlag);
  bool sendMsg(const std::string& convId, int convType, int msgType, std::int32_t fileSize,
               const std::string& fileName, const std::string& fileUrl, std::int64_t msgId, std::int32_t time,
               int receiptMsgFlag);
  bool sendLongMsg(const std::string& convId, int convType, int msgType, std::int32_t fileSize,
                   const std::string& messageHead, const std::string& fileUrl, std::int64_t msgId, std::int32_t time,
                   int receiptMsgFlag);
  bool sendMsgReadNotice(const store::ConvRecord& record);

  // Answers (message thread).
  void processSendMsgAck(const agent::HostRecord& record);
  void processMsgReadAck(const agent::HostRecord& record);
  void processMsgReadNotice(const agent::HostRecord& record);
  void setSendAckFilter(SendAckFilter filter);
  void setReadNoticeHooks(ReadNoticeHooks hooks);
  void setReadNoticeAnswerListener(ReadNoticeAnswerListener listener);

  // Sends a stored record again with its own message id; text, files and
  // long messages only.
  bool reSendMsg(const store::ConvRecord& record);
  // Resends every record of this user still in send state 0 (never
  // answered); a refused one is in state 3 and waits for the user.
  void autoSendMsgAndGetGroupInfo();

  // The group kind a group message carries: 2 for a fixed group, 1 else.
  static int groupTypeValue(const std::string& convId);

  // Body builders (exposed for tests of the byte layout).
  static std::vector<std::uint8_t> fileBody(std::int32_t fileSize, const std::string& name, const std::string& url);
  static std::vector<std::uint8_t> longBody(std::int32_t fileSize, const std::string& head, const std::string& url);

 private:
  bool send(const std::string& convId, int convType, int msgType, std::span<const std::uint8_t> body,
            std::int64_t msgId, std::int32_t time, int receiptMsgFlag, bool groupForOthers);

  ReadNoticeHooks readNoticeHooks();

  conn& conn_;
  std::mutex mu_;
  SendAckFilter filter_;
  ReadNoticeHooks readHooks_;
  ReadNoticeAnswerListener readAnswered_;
};

}  // namespace connection
