// MassDAO: the sender's store of mass messages ("一呼万应") in the per-user
// database: the conversations (mass_conversation), the recipients as chosen
// (mass_conv_member: member_type 1 an employee, 0 a department), and the
// records (mass_conv_records: sent messages, the creation tip, and the
// recipients' replies with send_msg_id naming the sent record answered).
// The tables and their indexes are created with the per-user schema; the
// unique index on (emp_id, origin_msg_id) refuses a second copy of a record.
//
// It also copies mass records into the ordinary one-to-one chats with the
// recipients (through the conversation store), always creating the chat
// first.
//
// One instance (getDatabase) on the shared connection; every value is a
// bound parameter. Thread-safe: the connection serialises the statements.
// Failures are logged and answered with the empty result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/value.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/uvarlo.h"

namespace broadcast {

class MassReplyStat;

// member_type of mass_conv_member.
inline constexpr std::int32_t kMassMemberDept = 0;
inline constexpr std::int32_t kMassMemberEmp = 1;
// recordType of a ConvRecord read from the mass store.
inline constexpr std::int32_t kMassRecordType = 2;

// A chosen recipient: an employee or a department.
using MassRecipient = std::variant<std::shared_ptr<store::Emp>, std::shared_ptr<store::Dept>>;

// One entry of the mass list.
struct massConversationObject {
  std::string conv_id;
  std::string conv_title;
  std::int32_t create_emp_id = 0;
  std::string create_time;
  std::int32_t last_msg_id = 0;
  std::string lastmsg_body;  // unsent input
  std::string last_msg_body;
  std::string last_msg_time;
  std::int32_t last_emp_id = 0;
  std::int32_t last_msg_type = 0;
  std::int32_t emp_count = 0;
  std::int32_t unread = 0;  // unread replies
};

class MassDAO : public virtual store::uVarlo {
 public:
  static MassDAO& getDatabase();

  MassDAO();
  ~MassDAO() override;

  // ---- conversations ----
  // {conv_id, conv_title, create_emp_id, create_time, last_msg_id,
  // emp_count}; last_msg_time = create_time.
  bool addConversation(const platform::Dictionary& conv);
  // No row, or last_msg_id -1.
  bool isFirstSendMsg(const std::string& convId);
  void updateConvTitle(const std::string& convId, const std::string& title);
  // After a record: a reply only lifts last_msg_time; anything else becomes
  // the last message (and the title of a conversation still without one).
  void updateConvLastMsg(const platform::Dictionary& record, std::int64_t newMsgId);
  // Newest last_msg_time first, each with its unread reply count.
  std::vector<massConversationObject> getAllMassConversation();
  std::int32_t getTotalEmpCountByConvId(const std::string& convId);
  std::string getLastInputMsgByConvId(const std::string& convId);
  void updateLastInputMsgByConvId(const std::string& convId, const std::string& text);
  void updateLastInputMsgTimeByConvId(const std::string& convId, const std::string& time);
  // Files, records, the conversation and its members.
  void deleteConvAndConvRecordsBy(const std::string& convId);
  void deleteMassMemberBy(const std::string& convId);

  // ---- members ----
  // {conv_id, member_type, member_id} each, in one transaction; a refused
  // row (a duplicate) is logged and the others still go in.
  bool addConvMember(const platform::Array& members);
  // Table order: an Emp (emp_id only) for type 1, a Dept (dept_id only)
  // otherwise.
  std::vector<MassRecipient> getConvMemberByConvId(const std::string& convId);
  // The employee is a recipient of the conversation: a member himself, or
  // holding a post in a member department or any department below one.
  bool isRecipient(const std::string& convId, std::int32_t empId);

  // ---- records ----
  // Stores a record ({conv_id, emp_id, msg_type, msg_body, msg_time,
  // read_flag, msg_flag, send_flag, file_size, file_name, origin_msg_id,
  // is_set_redstate, read_notice_flag, send_msg_id}); without an origin id a
  // new message id is made. {"msg_id", "origin_msg_id"}, or none (a
  // duplicate or a failure).
  std::optional<platform::Dictionary> addConvRecord(const platform::Dictionary& record);
  std::shared_ptr<store::ConvRecord> getConvRecordByMsgId(std::int64_t msgId);
  // Sent and tip records only (msg_flag 0).
  std::int32_t getConvRecordCountBy(const std::string& convId);
  std::vector<std::shared_ptr<store::ConvRecord>> getConvRecordBy(const std::string& convId, std::int32_t limit,
                                                                  std::int32_t offset);
  // Every picture of the conversation, replies included, by time.
  std::vector<std::shared_ptr<store::ConvRecord>> getPicConvRecordBy(const std::string& convId);
  // After an upload: send state 0 and the new body (a file's followed by
  // "_"); another type takes the file name too when one is given.
  void updateConvRecord(std::int64_t msgId, const std::string& body, const std::optional<std::string>& fileName,
                        std::int32_t msgType);
  void updateSendFlagByMsgId(std::int64_t msgId, std::int32_t sendFlag);
  std::optional<std::int32_t> getSendFlagByMsgId(std::int64_t msgId);
  // The user's own record with that origin id, when exactly one.
  std::optional<std::string> getMsgIdByOriginMsgId(const std::string& originMsgId);
  std::int32_t getReplyEmpCountByMsgId(std::int64_t msgId);
  void putData(const platform::Dictionary& row, store::ConvRecord& record);
  // Files and records; the conversation keeps its members, its
  // last_msg_body becomes NULL.
  void deleteConvRecordBy(const std::string& convId);
  // The record and its file; when it was the conversation's last message,
  // the newest remaining sent or tip record takes its place (last_msg_body
  // NULL when none is left).
  void deleteOneMsg(std::int64_t msgId);
  void deleteMsgFile(const platform::Dictionary& row);

  // ---- unread replies ----
  std::int32_t getAllUnReadNum();
  std::int32_t getUnReadNumByConvId(const std::string& convId);
  std::int32_t getUnReadNumByMsgId(std::int64_t msgId);
  std::int32_t getUnReadNumByEmpId(std::int32_t empId, std::int64_t msgId);

  // ---- reply statistics of a sent record (see MassReplyStat) ----
  // Seniors (a post of rank 1 to 5) and the others (rank 0 or above 5).
  std::vector<std::shared_ptr<store::Emp>> getEmpsEqAndAboveTreeRankByConvID(const std::string& convId,
                                                                            std::int64_t msgId);
  std::vector<std::shared_ptr<store::Emp>> getEmpsEqAndBelowTreeRankByConvID(const std::string& convId,
                                                                            std::int64_t msgId);
  // The others' department tree and counts, read once.
  std::shared_ptr<MassReplyStat> createTempDeptAndEmpByConvID(const std::string& convId, std::int64_t msgId);
  // Unread replies to the record from the others.
  std::int32_t getUnReadNumByConvID(const std::string& convId, std::int64_t msgId);

  // ---- copies in the one-to-one chats ----
  // The chat with the employee, created when the conversation store has
  // none (its last message from its newest stored record).
  void createSingleConversation(std::int32_t empId);
  void updateLastMsg(const store::ConvRecord& record, const std::string& convId);
  // A copy of the record in the message store, read; false when refused.
  bool transferMassMsg(const store::ConvRecord& record);
  // Copies every message of the record's mass conversation into the chat
  // with the employee (created first), each under an origin id shifted by
  // the employee's id, and marks the employee's replies read.
  void transferMassMsgByMsgId(std::int64_t msgId, std::int32_t empId, std::int32_t replyCount);
  // Moves a received mass conversation ("<mass id>|<sender>") into the
  // one-to-one chat with its sender (created when missing) once the first
  // message from him in it is more than three days old: its records change
  // conversation and its own row goes. False when it is still too young or
  // the id names no sender.
  bool mergeMassMessageToSingleConv(const store::Conversation& conv);

 private:
  std::vector<std::shared_ptr<store::ConvRecord>> recordsOf(store::Rows rows);
  // The chat's newest stored record becomes its last message.
  void showNewestRecordOf(const std::string& convId);
};

}  // namespace broadcast
