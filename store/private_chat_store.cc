/*
 * Looks after the messages of private conversations, those whose id starts with
 * kPrivateConvPrefix. getAllRaZevuMsgs deletes the ones already read and returns the rest;
 * encrypt_msg holds one mark per message id, which isRaZevuMsgOpen checks for. Other parts of the
 * program register hooks, and the announce methods call them with inserted records or deleted ids,
 * but only once no transaction is open on the connection.
 */
#include "store/private_chat_store.h"

#include "foundation/log_util.h"
#include "store/conv_dao.h"
#include "store/db_connection.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace store {

namespace {
constexpr std::int32_t kGroupTipType = kMsgTypeGroupInfo;

GuardedValue<PrivateRecordHooks>& hookSlot() {
  // Created on first use and never destroyed, so hooks can be set or read during start-up and exit
  // whatever the order of static objects.
  static auto* slot = new GuardedValue<PrivateRecordHooks>();
  return *slot;
}

}  // namespace

void setPrivateRecordHooks(PrivateRecordHooks hooks) { hookSlot().set(std::move(hooks)); }

PrivateRecordHooks privateRecordHooks() { return hookSlot().get(); }

PrivateChatDAO& PrivateChatDAO::getPrivateChatDatabase() {
  static PrivateChatDAO* dao = new PrivateChatDAO();  // lives for the process, like every DAO
  return *dao;
}

bool PrivateChatDAO::isReadByEveryone(std::int32_t msgId) {
  const Rows rows = querySql(
      "SELECT count(*) AS total, ifnull(sum(read_flag=0),0) AS unread FROM msg_read_state WHERE msg_id=?", {msgId});
  return rows.size() == 1 && rows[0].intForKey("total") > 0 && rows[0].intForKey("unread") == 0;
}

std::vector<std::shared_ptr<ConvRecord>> PrivateChatDAO::getAllRaZevuMsgs() {
  auto& dao = uVarloDAO::getDatabase();
  std::vector<std::shared_ptr<ConvRecord>> out;
  // The sender's row is optional: a record of a sender missing from the
  // directory must still expire. The prefix is a range of the conv_id
  // index (ids from "m_" up to the next prefix), read at every launch: a
  // test on substr() would read every record of every conversation.
  std::string past(kPrivateConvPrefix);
  // Raises the last character by one to get the exclusive upper end: "m_" becomes "m`", so "m_12"
  // lies inside the range.
  ++past.back();
  const Rows rows = querySql(
      "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, "
      "c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c "
      "ON c.conv_id=r.conv_id WHERE r.conv_id>=? AND r.conv_id<? AND r.msg_type<>? ORDER BY r.id",
      {std::string(kPrivateConvPrefix), past, kGroupTipType});
  for (const auto& row : rows) {
    auto record = dao.getConvRecordByDicData(row);
    // What counts as read depends on the direction: a sent message needs every recipient, a
    // received one its own readNoticeFlag. The member states are queried for sent messages only.
    if (record->msg_flag == 0) record->isDavEdiMsgRead = isReadByEveryone(record->msgId);
    const bool read = (record->msg_flag == 0 && record->isDavEdiMsgRead) ||
                      (record->msg_flag == 1 && record->readNoticeFlag == 1);
    if (read) {
      dao.deleteOneMsg(std::to_string(record->msgId));
    } else {
      out.push_back(std::move(record));
    }
  }
  return out;
}

std::int32_t PrivateChatDAO::getNewRaZevuMsgNum() {
  // Counts unread received messages, leaving out conversations with another conv_type or
  // display_flag than 0.
  const Rows rows = querySql(
      "SELECT count(*) AS n FROM conv_records r JOIN conversation c ON c.conv_id=r.conv_id WHERE r.read_flag=1 "
      "AND r.msg_flag=1 AND c.conv_type=0 AND c.display_flag=0 AND substr(c.conv_id,1,2)=?",
      {std::string(kPrivateConvPrefix)});
  return rows.size() == 1 ? rows[0].intForKey("n") : 0;
}

bool PrivateChatDAO::saveRaZevuMsg(const std::string& msgId) {
  // OR IGNORE lets the same message be marked again without an error when its id is already there.
  return exec("INSERT OR IGNORE INTO encrypt_msg(encrypt_msg_id) VALUES(?)", {platform::intValueOf(msgId)},
              "saveRaZevuMsg");
}

bool PrivateChatDAO::deleteRaZevuMsg(const std::string& msgId) {
  return exec("DELETE FROM encrypt_msg WHERE encrypt_msg_id=?", {platform::intValueOf(msgId)}, "deleteRaZevuMsg");
}

bool PrivateChatDAO::isRaZevuMsgOpen(const ConvRecord& record) {
  if (record.msg_flag != 1 || !isPrivateConvId(record.conv_id)) return false;
  // The answer is true while no mark exists: after saveRaZevuMsg it turns false, and
  // deleteRaZevuMsg makes it true again. Sent messages and other conversations are false before
  // the table is read.
  return countOf("SELECT count(*) FROM encrypt_msg WHERE encrypt_msg_id=?", {record.msgId}) == 0;
}

bool PrivateChatDAO::forgetOpenMarks(const std::vector<std::int64_t>& ids) {
  for (std::int64_t id : ids) {
    // Stops at the first failure; marks removed before it stay removed unless an enclosing
    // transaction is rolled back.
    if (!exec("DELETE FROM encrypt_msg WHERE encrypt_msg_id=?", {id}, "forgetOpenMarks")) return false;
  }
  return true;
}

namespace {

// A change inside a caller's transaction is not final yet.
bool insideOuterTransaction(uVarlo& dao, const char* what) {
  auto db = dao.getDbHandle();
  // Without a connection there is no transaction to wait for, so the answer is false.
  if (!db || !db->inTransaction()) return false;
  foundation::LogUtil::debug(std::string(what) + " inside a larger transaction: left to the next rebuild");
  return true;
}

}  // namespace

void PrivateChatDAO::announceInserted(const std::vector<std::int64_t>& ids) {
  // Inside a transaction the rows could still be rolled back, and listeners would have been told
  // of messages that never came to exist.
  if (ids.empty() || insideOuterTransaction(*this, "announceInserted")) return;
  // One copy serves the whole loop, so replacing the hooks meanwhile does not affect this round.
  const PrivateRecordHooks hooks = privateRecordHooks();
  if (!hooks.inserted) return;
  auto& dao = uVarloDAO::getDatabase();
  for (std::int64_t id : ids) {
    // Each record is read back from the store; an id that no longer yields one is skipped.
    if (auto record = dao.getConvRecordByMsgId(std::to_string(id))) hooks.inserted(std::move(record));
  }
}

void PrivateChatDAO::announceDeleted(const std::vector<std::int64_t>& ids) {
  if (ids.empty() || insideOuterTransaction(*this, "announceDeleted")) return;
  const PrivateRecordHooks hooks = privateRecordHooks();
  if (!hooks.deleted) return;
  // Passes only the id, since the row can no longer be read.
  for (std::int64_t id : ids) hooks.deleted(static_cast<std::int32_t>(id));
}

}  // namespace store
