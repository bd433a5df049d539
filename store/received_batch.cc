// The record write shared by the single add, received batches and the
// offline batch: a record and its conversation's last message are written in
// the same transaction, so a kill between the two can no longer leave a
// stored message behind a conversation summary that names nothing.
#include <map>
#include <optional>
#include <set>

#include "foundation/log_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/private_chat_store.h"
#include "store/service_account_hooks.h"
#include "store/sqlite_internal.h"
#include "store/storage_state.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace conv_dao_detail;

namespace {

Dictionary readCopy(const Dictionary& msg) {
  Dictionary copy = msg;
  copy.set("read_flag", 0);
  return copy;
}

struct Latest {
  std::size_t index = 0;
  std::int64_t id = 0;
  std::string time;
};

}  // namespace

bool ConvDAO::writeConvSummary(const std::string& convId, std::int64_t id, const Dictionary& record,
                               const std::string& body, bool offline, bool lists) {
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
  const char* sql = type == kMsgTypeGroupInfo && !lists ? "UPDATE conversation SET "
                                                "last_msg_id=?,last_msg_body=?,last_msg_time=?,last_emp_id=?,"
                                                "last_msg_type=? WHERE conv_id=?"
                                              : "UPDATE conversation SET "
                                                "last_msg_id=?,last_msg_body=?,last_msg_time=?,last_emp_id=?,"
                                                "last_msg_type=?,display_flag=0 WHERE conv_id=?";
  return exec(sql, {lastId, lastBody, time, record["emp_id"].intValue(), type, convId}, "addConvRecord_temp");
}

ConvDAO::RecordBatchWrite ConvDAO::writeRecordBatch(const platform::Array& msgs, bool offline, bool received) {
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
  // Inside a larger transaction, whose end is not this batch's, the kept
  // unread count is simply recounted afterwards.
  const bool nested = db->inTransaction();
  Transaction tx(*db);
  if (!tx.isOpen()) {
    foundation::LogUtil::debug("writeRecordBatch could not begin a transaction");
    return w;
  }
  // The kept unread count (unreadRecords) follows the batch: its record and
  // summary writes are not counted as changes, and the records it stores
  // unread in listed conversations are added at its commit. A conversation
  // listed again by the batch brings older unread records: then it is
  // counted again.
  std::optional<DbConnection::ChangeStamp> kept = nested ? std::nullopt : keptUnreadStamp(db);
  if (kept && !(db->changeStamp() == *kept)) kept.reset();
  std::map<std::string, int> listedBefore;  // conv_id -> 1 listed, 0 hidden, -1 no row
  std::map<std::string, std::int32_t> unreadStored;
  auto listed = [&](const std::string& convId) {
    Rows row = querySql("SELECT display_flag=0 AS listed FROM conversation WHERE conv_id=?", {convId});
    return row.empty() ? -1 : row[0]["listed"].intValue();
  };
  if (kept) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::string convId = msgs[i]["conv_id"].stringValue();
      if (r.outcomes[i] != ReceivedOutcome::Empty && !listedBefore.contains(convId)) listedBefore[convId] = listed(convId);
    }
  }
  // Around the writes the batch accounts for itself.
  auto accounted = [&](auto write) {
    std::optional<DbConnection::UncountedChanges> quiet;
    if (kept) quiet.emplace(*db);
    return write();
  };

  std::string inView;
  if (received) {
    std::lock_guard<std::mutex> lock(viewMu_);
    inView = convInView_;
  }
  std::vector<std::int64_t> readOnArrival;
  std::map<std::string, Latest> latest;  // offline: by conv_id
  struct Moved {
    std::size_t index = 0;
    std::int64_t id = 0;
    bool lists = false;
  };
  std::map<std::string, Moved> moved;  // live: the last record that moves each conversation's summary
  std::set<std::string> duplicateConvs;  // conversations that got a message stored before
  // Each conversation's newest stored time (text, or null), read once and
  // then followed through the batch's own inserts: the transaction holds
  // the connection, so nothing else writes records meanwhile. Text orders
  // as the (conv_id, msg_time) index orders it, null before any text.
  std::map<std::string, std::optional<Value>> newest;
  auto newestOf = [&](const std::string& convId) -> std::optional<Value>& {
    auto it = newest.find(convId);
    if (it == newest.end()) it = newest.emplace(convId, newestMsgTimeOf(convId)).first;
    return it->second;
  };
  bool failed = false;
  for (std::size_t i = 0; i < n && !failed; ++i) {
    if (r.outcomes[i] == ReceivedOutcome::Empty) continue;
    const Dictionary& msg = msgs[i].dictionary();
    const std::string convId = msg["conv_id"].stringValue();
    std::string origin = msg["origin_msg_id"].stringValue();
    if (!offline && origin.empty()) origin = std::to_string(connServices()->getNewMsgId());
    // The conversation's newest record time; -1 without one (and offline).
    const std::int64_t oldTime = offline || !newestOf(convId) ? -1 : newestOf(convId)->longLongValue();

    // Shown at once by the chat in view, which would mark it read next.
    const bool seen = !inView.empty() && convId == inView && msg["msg_flag"].intValue() == 1 &&
                      msg["read_flag"].intValue() == 1;
    const RecordInsert inserted =
        accounted([&] { return insertRecord(seen ? readCopy(msg) : msg, bodies[i], origin); });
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
    if (!offline) {
      // Stored as text, or null when not a string (insertRecord).
      std::optional<Value>& top = newestOf(convId);
      const Value time = msg["msg_time"].isString() ? Value(msg["msg_time"].string()) : Value::null();
      if (!top || top->isNull() || (time.isString() && time.string() >= top->string())) top = time;
    }
    r.outcomes[i] = ReceivedOutcome::Stored;
    r.msgIds[i] = id;
    w.origins[i] = origin;
    if (seen) {
      readOnArrival.push_back(id);
    } else if (msg["read_flag"].intValue() >= 1) {
      r.unreadChanged = true;
      if (msg["msg_flag"].intValue() == 1 && msg["read_flag"].intValue() == 1) ++unreadStored[convId];
    }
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
    if (oldTime < 0 || oldTime <= msg["msg_time"].longLongValue()) {
      // Each move overwrites the same columns: the last one of the batch is
      // written, listing the conversation when any move would have.
      Moved& last = moved[convId];
      last = Moved{i, id, last.lists || msg["msg_type"].intValue() != kMsgTypeGroupInfo};
      w.summaryMoved.push_back(i);
    }
  }
  for (const auto& [convId, m] : moved) {
    if (failed) break;
    if (!accounted([&] { return writeConvSummary(convId, m.id, msgs[m.index].dictionary(), bodies[m.index], false, m.lists); })) {
      failed = true;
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
      if (!accounted([&] { return exec("UPDATE conversation SET display_flag=0 WHERE conv_id=?", {convId}, "saveOfflineMsgs"); })) {
        failed = true;
      }
      continue;
    }
    if (!accounted([&] { return writeConvSummary(convId, l.id, msgs[l.index].dictionary(), bodies[l.index], true); })) {
      failed = true;
    }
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
    if (!accounted([&] { return writeConvSummary(convId, row["id"].longLongValue(), row, row["msg_body"].stringValue(), false); })) {
      failed = true;
      break;
    }
    w.rebuilt.push_back(convId);
  }

  const int statementError = failed ? lastErrorCode(db) : 0;
  // What the commit adds to the kept unread count; recounted instead when a
  // write the batch does not account for moved the stamp, or a
  // conversation's listing changed.
  bool recount = false;
  std::int32_t added = 0;
  if (kept && !(db->changeStamp() == *kept)) kept.reset();
  if (kept && !failed) {
    for (const auto& [convId, before] : listedBefore) {
      const int after = listed(convId);
      if (after != before) {
        recount = true;
      } else if (after == 1) {
        if (auto it = unreadStored.find(convId); it != unreadStored.end()) added += it->second;
      }
    }
  }
  // The records stored read for the chat in view, as it reads them once
  // they are announced: read here, where the transaction already holds the
  // connection, so the main thread need not read them again (not inside a
  // larger transaction, whose end may still roll them back).
  std::vector<std::shared_ptr<ConvRecord>> handed;
  if (!failed && !nested) {
    for (std::int64_t id : readOnArrival) {
      if (auto record = readJoinedRecord(static_cast<std::int32_t>(id))) handed.push_back(std::move(record));
    }
  }
  std::uint64_t handedChanges = 0;
  bool committed = false;
  {
    // The kept count moves with the commit, before another thread can count.
    DbConnection::Lock hold(*db);
    committed = !failed && tx.commit();
    if (committed && !handed.empty()) {
      // Any later change to the records or conversations is counted
      // (another received batch's uncounted writes only add records and
      // move summaries, which leave these records' joined read as it is).
      watchRecordTables(*db);
      handedChanges = db->ownChanges();
    }
    if (committed && kept) {
      std::lock_guard<std::mutex> lock(unreadMu_);
      if (unread_.valid && unread_.stamp == *kept && unread_.db.lock() == db) {
        if (recount) {
          unread_.valid = false;
        } else {
          unread_.count += added;
        }
      }
      ++unreadEpoch_;
    }
  }
  if (!committed) {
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
  if (!readOnArrival.empty()) {
    std::lock_guard<std::mutex> lock(viewMu_);
    if (convInView_ == inView) {
      for (std::int64_t id : readOnArrival) {
        if (!readOnArrival_.insert(id).second) continue;
        readOnArrivalOrder_.push_back(id);
        if (readOnArrivalOrder_.size() > kReadOnArrivalKept) {
          readOnArrival_.erase(readOnArrivalOrder_.front());
          readOnArrivalOrder_.pop_front();
        }
      }
      for (auto& record : handed) {
        const std::int64_t id = record->msgId;
        arrivalRecords_[id] = ArrivalRecord{std::move(record), db, handedChanges};
        arrivalRecordOrder_.push_back(id);
        // Ids already taken leave the order only here.
        while (arrivalRecordOrder_.size() > kArrivalRecordsKept) {
          arrivalRecords_.erase(arrivalRecordOrder_.front());
          arrivalRecordOrder_.pop_front();
        }
      }
    }
  }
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
  // The list reads a conversation's row afresh on 2: once per conversation,
  // for its last record of the batch, is what a burst of one chat needs
  // (each post waits for the main thread).
  std::map<std::string, std::size_t> lastOf;
  for (std::size_t i : write.summaryMoved) lastOf[msgs[i]["conv_id"].stringValue()] = i;
  for (std::size_t i : write.summaryMoved) {
    // The crew-group entry follows its groups' newest records.
    if (services.recordAdded) services.recordAdded(msgs[i].dictionary(), write.result.msgIds[i]);
    if (lastOf[msgs[i]["conv_id"].stringValue()] == i) sendNewConvNotification(msgs[i].dictionary(), kNewConvRecordAdded);
  }
}

void ConvDAO::setConvInView(const std::string& convId) {
  std::lock_guard<std::mutex> lock(viewMu_);
  if (convInView_ == convId) return;
  convInView_ = convId;
  readOnArrival_.clear();
  readOnArrivalOrder_.clear();
  arrivalRecords_.clear();
  arrivalRecordOrder_.clear();
}

void ConvDAO::setArrivalInViewObserver(ArrivalInViewObserver observer) {
  auto kept = observer ? std::make_shared<const ArrivalInViewObserver>(std::move(observer)) : nullptr;
  std::lock_guard<std::mutex> lock(viewMu_);
  arrivalObserver_ = std::move(kept);
}

void ConvDAO::tellArrivalsInView(const platform::Array& msgs) {
  std::string inView;
  std::shared_ptr<const ArrivalInViewObserver> observer;
  {
    std::lock_guard<std::mutex> lock(viewMu_);
    inView = convInView_;
    observer = arrivalObserver_;
  }
  if (!observer || inView.empty()) return;
  for (const Value& msg : msgs) {
    // writeRecordBatch's rule for a record stored read.
    if (msg["conv_id"].stringValue() != inView || msg["msg_flag"].intValue() != 1 || msg["read_flag"].intValue() != 1) {
      continue;
    }
    std::string body = removeBackspaceLineOfMsgBody(msg["msg_body"].stringValue());
    if (body.empty()) continue;
    (*observer)(ArrivalInView{inView, static_cast<std::int32_t>(msg["msg_type"].intValue()), std::move(body)});
  }
}

bool ConvDAO::takeReadOnArrival(std::int64_t msgId) {
  std::lock_guard<std::mutex> lock(viewMu_);
  // Its place in the order goes with the eviction of older ids.
  return readOnArrival_.erase(msgId) == 1;
}

std::shared_ptr<ConvRecord> ConvDAO::takeArrivalRecord(std::int64_t msgId) {
  ArrivalRecord kept;
  {
    std::lock_guard<std::mutex> lock(viewMu_);
    auto it = arrivalRecords_.find(msgId);
    if (it == arrivalRecords_.end()) return nullptr;
    kept = std::move(it->second);
    arrivalRecords_.erase(it);
  }
  auto db = getDbHandle();
  if (!db || kept.db.lock() != db || db->ownChanges() != kept.changes) return nullptr;
  finishConvRecord(*kept.record);
  return std::move(kept.record);
}

void ConvDAO::markUnreadAgain(std::int64_t msgId) {
  Rows rows = querySql("SELECT conv_id FROM conv_records WHERE id=? AND msg_flag=1", {msgId});
  if (rows.empty()) return;
  exec("UPDATE conv_records SET read_flag=1 WHERE id=?", {msgId}, "markUnreadAgain");
  sendNewConvNotification(Dictionary{{"conv_id", rows[0]["conv_id"].stringValue()}}, kNewConvLastRecord);
  sendUnreadMsgNumNotification();
}

ReceivedBatchResult ConvDAO::saveReceivedMsgs(const platform::Array& msgs) {
  tellArrivalsInView(msgs);
  RecordBatchWrite write = writeRecordBatch(msgs, false, true);
  noteRecordWrite(write);
  if (write.result.ok) announceRecordBatch(msgs, write);
  return std::move(write.result);
}

}  // namespace store
