// The record write shared by the single add, received batches and the
// offline batch: a record and its conversation's last message are written in
// the same transaction, so a kill between the two can no longer leave a
// stored message behind a conversation summary that names nothing.
#include <map>
#include <set>

#include "foundation/log_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/private_chat_store.h"
#include "store/service_account_hooks.h"
#include "store/storage_state.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace conv_dao_detail;

namespace {

struct Latest {
  std::size_t index = 0;
  std::int64_t id = 0;
  std::string time;
};

}  // namespace

bool ConvDAO::writeConvSummary(const std::string& convId, std::int64_t id, const Dictionary& record,
                               const std::string& body, bool offline) {
  const std::int32_t type = record["msg_type"].intValue();
  const std::string lastBody = lastBodyOf(type, body, record["file_name"].stringValue());
  const std::string time = record["msg_time"].stringValue();
  if (offline) {
    return exec(
        "UPDATE conversation SET "
        "last_msg_id=?,last_msg_body=?,last_emp_id=?,last_msg_type=?,"
        "display_flag=0,"
        "last_msg_time=? WHERE conv_id=?",
        {id, lastBody, record["emp_id"].intValue(), type, time, convId}, "saveOfflineMsgs");
  }
  const std::int64_t lastId = isGroupCreate(convId) ? id : -1;
  const char* sql = type == kMsgTypeGroupInfo ? "UPDATE conversation SET "
                                                "last_msg_id=?,last_msg_body=?,last_msg_time=?,last_emp_id=?,"
                                                "last_msg_type=? WHERE conv_id=?"
                                              : "UPDATE conversation SET "
                                                "last_msg_id=?,last_msg_body=?,last_msg_time=?,last_emp_id=?,"
                                                "last_msg_type=?,display_flag=0 WHERE conv_id=?";
  return exec(sql, {lastId, lastBody, time, record["emp_id"].intValue(), type, convId}, "addConvRecord_temp");
}

ConvDAO::RecordBatchWrite ConvDAO::writeRecordBatch(const platform::Array& msgs, bool offline) {
  RecordBatchWrite w;
  ReceivedBatchResult& r = w.result;
  const std::size_t n = msgs.size();
  r.outcomes.assign(n, ReceivedOutcome::Failed);
  r.msgIds.assign(n, 0);
  w.origins.assign(n, std::string());

  std::vector<std::string> bodies(n);
  bool anyBody = false;
  for (std::size_t i = 0; i < n; ++i) {
    bodies[i] = removeBackspaceLineOfMsgBody(msgs[i]["msg_body"].stringValue());
    if (bodies[i].empty()) {
      r.outcomes[i] = ReceivedOutcome::Empty;
    } else {
      anyBody = true;
    }
  }
  if (!anyBody) {
    r.ok = true;
    return w;
  }
  auto db = getDbHandle();
  if (!db) return w;
  Transaction tx(*db);
  if (!tx.isOpen()) {
    foundation::LogUtil::debug("writeRecordBatch could not begin a transaction");
    return w;
  }

  std::map<std::string, Latest> latest;  // offline: by conv_id
  std::set<std::string> duplicateConvs;  // conversations that got a message stored before
  bool failed = false;
  for (std::size_t i = 0; i < n && !failed; ++i) {
    if (r.outcomes[i] == ReceivedOutcome::Empty) continue;
    const Dictionary& msg = msgs[i].dictionary();
    const std::string convId = msg["conv_id"].stringValue();
    std::string origin = msg["origin_msg_id"].stringValue();
    if (!offline && origin.empty()) origin = std::to_string(connServices()->getNewMsgId());
    const auto before = offline ? std::nullopt : getConvMsgTime(convId, 1);

    const RecordInsert inserted = insertRecord(msg, bodies[i], origin);
    if (inserted.outcome == RecordInsert::Outcome::Failed) {
      foundation::LogUtil::debug(std::string(offline ? "saveOfflineMsgs" : "addConvRecord_temp") + ",exe state is " +
                                 std::to_string(inserted.code));
      failed = true;
      break;
    }
    if (inserted.outcome == RecordInsert::Outcome::Duplicate) {
      r.outcomes[i] = ReceivedOutcome::AlreadyStored;
      duplicateConvs.insert(convId);
      continue;
    }

    const std::int64_t id = inserted.id;
    r.outcomes[i] = ReceivedOutcome::Stored;
    r.msgIds[i] = id;
    w.origins[i] = origin;
    if (msg["read_flag"].intValue() >= 1) r.unreadChanged = true;
    processReceiptMsg(msg, static_cast<std::int32_t>(id));
    if (isPrivateConvId(convId) && msg["msg_flag"].intValue() == 1) {
      // A received private message stays closed until the user opens it; a
      // mark that cannot be written only shows it open.
      PrivateChatDAO::getPrivateChatDatabase().saveRaZevuMsg(std::to_string(id));
    }

    if (offline) {
      const std::string time = msg["msg_time"].stringValue();
      auto it = latest.find(convId);
      // Text comparison of the times; an equal time takes the later message
      // (the larger record id), as the chat orders records by time, then id.
      if (it == latest.end() || time >= it->second.time) latest[convId] = Latest{i, id, time};
      continue;
    }
    // A message older than the conversation's newest record arrived late:
    // it leaves the conversation as it is. Equal times move it.
    const std::int64_t oldTime = before ? (*before)["msg_time"].longLongValue() : -1;
    if (!before || oldTime < 0 || oldTime <= msg["msg_time"].longLongValue()) {
      if (!writeConvSummary(convId, id, msg, bodies[i], false)) {
        failed = true;
        break;
      }
      w.summaryMoved.push_back(i);
    }
  }
  for (const auto& [convId, l] : latest) {
    if (failed) break;
    // A live message stored while the phase ran can be newer than the whole
    // batch: it stays the conversation's last message; the conversation is
    // listed again all the same, as the batch brought it messages.
    // (The stored newest record, not the conversation's time: a row made for
    // this batch carries its creation time and no message.)
    const auto newest = getConvMsgTime(convId, 1);
    if (newest && (*newest)["id"].longLongValue() != l.id &&
        (*newest)["msg_time"].longLongValue() > platform::longLongValueOf(l.time)) {
      if (!exec("UPDATE conversation SET display_flag=0 WHERE conv_id=?", {convId}, "saveOfflineMsgs")) failed = true;
      continue;
    }
    if (!writeConvSummary(convId, l.id, msgs[l.index].dictionary(), bodies[l.index], true)) failed = true;
  }
  // An older build wrote a record and its conversation in two steps; a kill
  // between them left an empty last message that the redelivered duplicate
  // repairs.
  for (const std::string& convId : duplicateConvs) {
    if (failed) break;
    Rows conv = querySql("SELECT last_msg_body FROM conversation WHERE conv_id=?", {convId});
    if (conv.size() != 1 || !conv[0]["last_msg_body"].stringValue().empty()) continue;
    auto newest = getConvMsgTime(convId, 1);
    if (!newest) continue;
    const Dictionary& row = *newest;
    if (!writeConvSummary(convId, row["id"].longLongValue(), row, row["msg_body"].stringValue(), false)) {
      failed = true;
      break;
    }
    w.rebuilt.push_back(convId);
  }

  const int statementError = failed ? lastErrorCode(db) : 0;
  if (failed || !tx.commit()) {
    foundation::LogUtil::debug("writeRecordBatch rolled the batch back");
    RecordBatchWrite none;
    none.failedCode = failed ? statementError : tx.commitError();
    none.result.outcomes = r.outcomes;
    for (auto& o : none.result.outcomes) {
      if (o != ReceivedOutcome::Empty) o = ReceivedOutcome::Failed;
    }
    none.result.msgIds.assign(n, 0);
    none.origins.assign(n, std::string());
    return none;  // the transaction's destructor rolls back
  }
  r.ok = true;
  std::vector<std::int64_t> privateIds;
  for (std::size_t i = 0; i < n; ++i) {
    // Tips too: they join the list, are never read and so never expire; the
    // list's loader leaves them out.
    if (r.outcomes[i] == ReceivedOutcome::Stored && isPrivateConvId(msgs[i]["conv_id"].stringValue())) {
      privateIds.push_back(r.msgIds[i]);
    }
  }
  PrivateChatDAO::getPrivateChatDatabase().announceInserted(privateIds);
  return w;
}

void ConvDAO::announceRecordBatch(const platform::Array& msgs, const RecordBatchWrite& write) {
  for (const std::string& convId : write.rebuilt) {
    sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvLastRecord);
  }
  const ServiceAccountHooks services = serviceAccountHooks();
  for (std::size_t i : write.summaryMoved) {
    // The crew-group entry follows its groups' newest records.
    if (services.recordAdded) services.recordAdded(msgs[i].dictionary(), write.result.msgIds[i]);
    sendNewConvNotification(msgs[i].dictionary(), kNewConvRecordAdded);
  }
}

ReceivedBatchResult ConvDAO::saveReceivedMsgs(const platform::Array& msgs) {
  RecordBatchWrite write = writeRecordBatch(msgs, false);
  noteRecordWrite(write);
  if (write.result.ok) announceRecordBatch(msgs, write);
  return std::move(write.result);
}

}  // namespace store
