// ReceiptDAO: who has read the receipt messages this user sent, and the
// receipt tips shown under receipt messages. One row of msg_read_state per
// (local message id, recipient): read_flag 0 unread, 1 read (the opposite
// sense of conv_records.read_flag), read_time in seconds as the reader's
// notice reports it.
//
// Rows are seeded when this user's receipt message is stored (by the
// message store, inside the record's transaction; again later only adds
// the missing recipients), and written read by recipients' read notices
// (75): live on the message thread, or, for a notice that came before its
// message, from the parked list after the next offline batch. A notice is
// taken only from a reader who is or was a member of the message's
// conversation; others are logged and dropped. Parked notices wait until
// their message is stored (at most kMaxParkedNotices, the oldest dropped
// first) and belong to the user they came for: a change of user clears them.
//
// This user's own notices accepted by the server (74) set read_notice_flag.
// Installed at launch (installReceiptServices): the read-notice hooks of the
// connection, the parked list's replay at the end of each offline phase and
// the tips of the store's row mapper.
//
// Every value is a bound parameter; writes that belong together run in one
// transaction and announce (CONVERSATION_NOTIFICATION cmdId 21 per record)
// only after it committed. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/conv_record.h"
#include "store/emp.h"
#include "store/uvarlo.h"

namespace connection {
class conn;
}

namespace broadcast {

class ReceiptDAO : public virtual store::uVarlo {
 public:
  static constexpr std::size_t kMaxParkedNotices = 1000;

  // The singleton, created on first use; it works on the shared connection.
  static ReceiptDAO& getDataBase();

  ReceiptDAO();
  ~ReceiptDAO() override;

  // Seeds one unread row per recipient (ids as decimal text) that is not
  // this user and has no row yet, in one transaction (one by one when none
  // can be opened). True.
  bool addMsgReadState(std::int32_t msgId, const std::vector<std::string>& userList);
  // The row (message, reader) read at `readTime`: inserted when missing,
  // replaced when present.
  bool updateMsgReadState(std::int32_t msgId, std::int32_t empId, std::int32_t readTime);
  std::int32_t getTotalUserCountOfMsg(std::int32_t msgId);
  std::int32_t getReadUserCountOfMsg(std::int32_t msgId);
  void deleteReadStateOfMsg(std::int32_t msgId);
  // The recipients in that state who are in the directory, each with
  // msgReadTime: while this user is online those online or away first, then
  // the others, each part by employee code; offline, all by employee code.
  std::vector<std::shared_ptr<store::Emp>> getReceiptUser(std::int32_t msgId, std::int32_t readFlag);
  // The receipt tip of the record; sets isDavEdiMsgRead where the tip says
  // the message has been read (or confirmed) by everyone it went to.
  std::string getReadStateOfMsg(store::ConvRecord& record);
  // read_notice_flag 1 on each of these records (local ids, decimal text).
  void updateMsgReadNoticeFlag(const std::vector<std::string>& msgIds);
  // The read-confirmation messages this user sent in the conversation,
  // newest first, through the store's row mapper.
  std::vector<std::shared_ptr<store::ConvRecord>> getReceiptMsgByconvID(const std::string& convId);

  // ---- the receipt mode a chat sends in (conv_status) ----
  // The conversation's stored mode; a conversation without a row gets one
  // with 0 and answers 0.
  std::int32_t getConvStatus(const std::string& convId);
  // Stores the mode, replacing any earlier one.
  bool setConvStatus(const std::string& convId, std::int32_t status);

  // ---- read notices of recipients ----
  // {"origin_msg_id", "emp_id" (reader), "read_time", "receiver_emp_id"
  // (the message's sender)}: written and announced when its message is
  // stored, parked when not yet, dropped when the reader is no member.
  void processMsgReadNotice(const platform::Dictionary& notice);
  // Writes every parked notice whose message is stored now (one
  // transaction), announces them, keeps the rest parked.
  void applyParkedReadNotices();
  std::size_t parkedNoticeCount();

 private:
  enum class NoticeFate { Written, NoRecord, Refused, Failed };
  // Inside the caller's transaction: the ids written, or why none.
  NoticeFate writeNotice(const platform::Dictionary& notice, std::vector<std::string>& written);
  bool isMemberOfRecordConv(std::int32_t msgId, std::int32_t empId);
  void park(platform::Dictionary notice);
  // applyParkedReadNotices under replayMu_: the ids written.
  std::vector<std::string> replayParkedNotices();
  // The parked list after a change of user is cleared; call under parkMu_.
  void forgetOtherUsersNotices();
  static void announceRead(const std::vector<std::string>& msgIds);

  // Held from a live notice's look-up until it is parked, and through a
  // replay: a notice that missed its message just before a batch stored it
  // is parked before the replay takes the list, not after it.
  std::mutex replayMu_;
  std::mutex parkMu_;
  std::vector<platform::Dictionary> parked_;
  std::string parkedUser_;
};

// Installs the receipt store into the connection and the message store.
// Idempotent; the session's launch calls it once.
void installReceiptServices(connection::conn& c);

}  // namespace broadcast
