// Receipt read states of ConvDAO: who is expected to read a receipt message
// this user sent.
#include "foundation/log_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/emp.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

GuardedValue<std::function<std::string(ConvRecord&)>>& receiptTipsSource() {
  static auto* tips = new GuardedValue<std::function<std::string(ConvRecord&)>>();
  return *tips;
}

}  // namespace

void ConvDAO::setReceiptTips(std::function<std::string(ConvRecord&)> tips) { receiptTipsSource().set(std::move(tips)); }

// Fills the tip of a receipt record; a record of another kind keeps none.
void fillReceiptTips(ConvRecord& record) {
  if (!record.isReceiptMsg() && !record.isDavediMsg()) return;
  // Called outside the lock: the tip reads the store.
  if (const auto tips = receiptTipsSource().get()) record.receiptTips = tips(record);
}

void ConvDAO::processReceiptMsg(const Dictionary& msg, std::int32_t msgId) {
  const std::int32_t receipt = msg["receipt_msg_flag"].intValue();
  if (msg["msg_flag"].intValue() != 0 || (receipt != kReceiptMsgFlag && receipt != kDavediMsgFlag)) return;
  const std::string convId = msg["conv_id"].stringValue();
  if (!searchConversationBy(convId)) return;
  const auto members = getValidConvEmpIds(convId);
  if (members.empty()) return;
  addMsgReadState(msgId, members);
}

void ConvDAO::processReceiptMsgArray(const platform::Array& msgs) {
  const std::int32_t user = Value(connServices()->userId()).intValue();
  for (const Value& v : msgs) {
    const Dictionary& msg = v.dictionary();
    if (msg["msg_flag"].intValue() != 0) continue;
    const auto ids = getMsgIdArrayByOriginMsgId(msg["origin_msg_id"].stringValue(), user);
    if (!ids.empty()) processReceiptMsg(msg, Value(ids.front()).intValue());
  }
}

void ConvDAO::addMsgReadState(std::int32_t msgId, const std::vector<std::int32_t>& empIds) {
  const std::int32_t user = Value(connServices()->userId()).intValue();
  for (std::int32_t emp : empIds) {
    if (emp == user) continue;
    exec("INSERT OR IGNORE INTO msg_read_state(msg_id,emp_id,read_flag) VALUES(?,?,0)", {msgId, emp},
         "addMsgReadState");
  }
}

void ConvDAO::deleteReadStateOfMsg(std::int32_t msgId) {
  exec("DELETE FROM msg_read_state WHERE msg_id=?", {msgId}, "deleteReadStateOfMsg");
}

std::optional<Dictionary> ConvDAO::getMsgInfoByOriginMsgId(const std::string& originId) {
  Rows rows = querySql("SELECT id AS MSG_ID, conv_id FROM conv_records WHERE emp_id=? AND origin_msg_id=?",
                       {Value(connServices()->userId()).intValue(), originId});
  if (rows.size() != 1) return std::nullopt;
  return rows[0];
}

}  // namespace store
