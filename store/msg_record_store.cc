// Message records of ConvDAO: insert with the duplicate rule, the owning
// conversation's last message, reads, read and send states, deletion with
// the files a record owns; whether the storage takes them (storage_state.h).
#include <algorithm>
#include <atomic>
#include <string>
#include <unordered_map>

#include "foundation/conn_events.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/utf8.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/record_deletion.h"
#include "store/msg_search.h"
#include "store/private_chat_store.h"
#include "store/service_account_hooks.h"
#include "store/sqlite_internal.h"
#include "store/storage_state.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace conv_dao_detail;

namespace {

constexpr std::string_view kJoinedColumns =
    "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, "
    "c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON c.conv_id=r.conv_id ";

}  // namespace

std::string ConvDAO::removeBackspaceLineOfMsgBody(std::string_view body) {
  auto dropFront = [&](char c) {
    while (!body.empty() && body.front() == c) body.remove_prefix(1);
  };
  auto dropBack = [&](char c) {
    while (!body.empty() && body.back() == c) body.remove_suffix(1);
  };
  dropFront('\n');
  dropFront('\r');
  dropBack('\n');
  dropBack('\r');
  return std::string(body);
}

bool ConvDAO::isFirstSndMsgToConv(const std::string& convId, std::int32_t empId) {
  return countOf("SELECT count(*) FROM conv_records WHERE conv_id=? AND emp_id=?", {convId, empId}) == 0;
}

std::optional<Value> ConvDAO::newestMsgTimeOf(const std::string& convId) {
  Rows rows = querySql("SELECT msg_time FROM conv_records WHERE conv_id=? ORDER BY msg_time DESC, id DESC LIMIT 1",
                       {convId});
  if (rows.empty()) return std::nullopt;
  const Value& time = rows[0]["msg_time"];
  return time.isString() ? time : Value::null();
}

std::optional<Dictionary> ConvDAO::getConvMsgTime(const std::string& convId, std::int32_t type) {
  // Records of the same second in the chat's order: by id.
  Rows rows = querySql(type == 0 ? "SELECT * FROM conv_records WHERE conv_id=? ORDER BY msg_time ASC, id ASC LIMIT 1"
                                 : "SELECT * FROM conv_records WHERE conv_id=? ORDER BY msg_time DESC, id DESC LIMIT 1",
                       {convId});
  if (rows.empty()) return std::nullopt;
  return rows[0];
}

std::optional<Dictionary> ConvDAO::addConvRecord(const platform::Array& records) {
  if (records.empty()) return std::nullopt;
  const Dictionary& record = records[0].dictionary();
  auto stored = addConvRecord_temp(record);
  if (!stored) return std::nullopt;
  auto conn = connServices();
  if (record.contains("rcv_msg_id")) {
    conn->sendRcvMsgAckWithMsgId(record["rcv_msg_id"].longLongValue(), record["rcv_net_id"].intValue());
  }
  if (record.contains("msg_notice")) conn->createLocalNotification(record);
  return stored;
}

std::optional<Dictionary> ConvDAO::addConvRecord_temp(const Dictionary& record) {
  const platform::Array one{record};
  const RecordBatchWrite write = writeRecordBatch(one, false, false);
  noteRecordWrite(write);
  if (!write.result.ok || write.result.outcomes[0] != ReceivedOutcome::Stored) {
    if (write.result.outcomes[0] != ReceivedOutcome::Empty) {
      foundation::LogUtil::debug("addConvRecord_temp stored nothing");
    }
    // A duplicate may still have repaired an empty last message.
    if (write.result.ok) announceRecordBatch(one, write);
    return std::nullopt;
  }
  if (!write.summaryMoved.empty() && record["read_flag"].intValue() >= 1) sendUnreadMsgNumNotification();
  announceRecordBatch(one, write);
  return Dictionary{{"msg_id", static_cast<std::int32_t>(write.result.msgIds[0])}, {"origin_msg_id", write.origins[0]}};
}

std::optional<std::int32_t> ConvDAO::getGreetingRecordId(const std::string& convId, const std::string& text) {
  const Rows rows = querySql(
      "SELECT id FROM conv_records WHERE conv_id = ? AND msg_type = 0 AND msg_body = ? ORDER BY id LIMIT 1",
      {convId, text});
  if (rows.empty()) return std::nullopt;
  return rows.front().intForKey("id");
}

bool ConvDAO::moveGreetingToNow(const std::string& convId, const std::string& text) {
  const auto id = getGreetingRecordId(convId, text);
  if (!id) return false;
  exec("UPDATE conv_records SET msg_time = ? WHERE id = ?", {std::to_string(connServices()->getCurrentTime()), *id},
       "moveGreetingToNow");
  return true;
}

void ConvDAO::addGreetingRecord(const std::string& convId, const std::string& title, const std::string& text,
                                bool unread) {
  auto services = connServices();
  const std::string now = std::to_string(services->getCurrentTime());
  addSingleConversationIfMissing(convId, title, platform::intValueOf(services->userId()), now);
  addConvRecord(platform::Array{Dictionary{{"conv_id", convId},
                                           {"emp_id", convId},
                                           {"msg_type", "0"},
                                           {"msg_body", text},
                                           {"msg_time", now},
                                           {"read_flag", unread ? "1" : "0"},
                                           {"msg_flag", "1"},
                                           {"send_flag", "1"},
                                           {"file_name", ""},
                                           {"file_size", "0"},
                                           {"origin_msg_id", std::to_string(services->getNewMsgId())},
                                           {"msg_group_time", "0"},
                                           {"receipt_msg_flag", "0"}}});
}

namespace {

// The record's stored fields, each read through `field(name)` (a row
// dictionary's entry or a statement's column): one list for both readers.
template <class Field>
std::shared_ptr<ConvRecord> convRecordFields(Field&& field) {
  auto r = std::make_shared<ConvRecord>();
  r->recordType = 0;
  r->msgId = field("id").intValue();
  r->conv_id = field("conv_id").stringValue();
  r->emp_id = field("emp_id").intValue();
  r->msg_type = field("msg_type").intValue();
  r->msg_body = field("msg_body").stringValue();
  r->msg_time = field("msg_time").stringValue();
  r->read_flag = field("read_flag").intValue();
  r->setEmp_name(field("emp_name").stringValue());
  r->emp_name_eng = field("emp_name_eng").stringValue();
  r->msg_flag = field("msg_flag").intValue();
  r->send_flag = field("send_flag").intValue();
  r->file_size = field("file_size").stringValue();
  r->file_name = field("file_name").stringValue();
  r->emp_logo = field("emp_logo").stringValue();
  r->conv_type = field("conv_type").intValue();
  r->emp_sex = field("emp_sex").intValue();
  r->emp_code = field("emp_code").stringValue();
  r->localSrcMsgId = field("origin_msg_id").stringValue();
  r->origin_msg_id = originNumber(r->localSrcMsgId);
  r->receiptMsgFlag = field("receipt_msg_flag").intValue();
  r->is_set_redstate = field("is_set_redstate").intValue();
  r->readNoticeFlag = field("read_notice_flag").intValue();
  r->empStatus = field("emp_status").intValue();
  r->empLoginType = field("emp_login_type").intValue();
  r->conv_title = field("conv_title").stringValue();
  return r;
}

}  // namespace

// What a record's stored fields do not say: read from the store, so never
// under the connection's lock.
void finishConvRecord(ConvRecord& r) {
  r.isRaZevuMsgOpen = PrivateChatDAO::getPrivateChatDatabase().isRaZevuMsgOpen(r);
  fillReceiptTips(r);
}

namespace {

// One column of the current row read as the row dictionary's value would
// read: integers and UTF-8 text straight from the statement, without a
// value made for each; anything else (and a missing column) through it.
// A row's column read through its cell (cellValue): one call into SQLite
// per column instead of one for the type and one or two for the contents.
struct ColumnField {
  sqlite3_value* cell;  // null for a column the row lacks
  Value value() const { return cellValue(cell); }
  std::int32_t intValue() const {
    if (cell && sqlite3_value_type(cell) == SQLITE_INTEGER) {
      // Low 32 bits, sign-extended, as cellValue enters them.
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(sqlite3_value_int64(cell)));
    }
    return value().intValue();
  }
  std::string stringValue() const {
    if (cell && sqlite3_value_type(cell) == SQLITE_TEXT) {
      const std::string_view s = cellText(cell);
      if (s.data() && platform::isValidUtf8(s)) return std::string(s);
    }
    return value().stringValue();
  }
};

}  // namespace

std::vector<std::shared_ptr<ConvRecord>> stepConvRecordFields(sqlite3_stmt* stmt, int& code) {
  // Each field's column is found on the first row, then followed in that
  // order; a name given twice takes its last column, as the row dictionary
  // does. The names are copied on the first row, once each (every call into
  // SQLite takes its lock): a step that prepares the statement again (the
  // schema changed) frees SQLite's own.
  std::vector<std::string> names;
  const auto columnOf = [&](std::string_view name) {
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i) {
      if (name == names[static_cast<std::size_t>(i)]) return i;
    }
    return -1;
  };
  std::vector<int> order;
  std::vector<std::shared_ptr<ConvRecord>> out;
  while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
    const bool first = out.empty();
    if (first) {
      const int count = sqlite3_column_count(stmt);
      names.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) {
        const char* column = sqlite3_column_name(stmt, i);
        names.emplace_back(column ? column : "");
      }
    }
    std::size_t next = 0;
    out.push_back(convRecordFields([&](std::string_view name) {
      if (first) order.push_back(columnOf(name));
      const int column = order[next++];
      return ColumnField{column < 0 ? nullptr : sqlite3_column_value(stmt, column)};
    }));
  }
  return out;
}

std::vector<std::shared_ptr<ConvRecord>> readConvRecords(const std::shared_ptr<DbConnection>& db, std::string_view sql,
                                                         const std::vector<Value>& values, int& code) {
  code = SQLITE_MISUSE;
  if (!db) return {};
  DbConnection::Lock lock(*db);
  if (!lock.db()) return {};
  CachedStatement stmt(lock, sql);
  code = stmt.get() ? bindValues(stmt.get(), values) : stmt.prepareCode();
  return code == SQLITE_OK ? stepConvRecordFields(stmt.get(), code) : std::vector<std::shared_ptr<ConvRecord>>{};
}

std::shared_ptr<ConvRecord> ConvDAO::getConvRecordByDicData(const Dictionary& row) {
  auto r = convRecordFields([&](std::string_view name) -> const Value& { return row[name]; });
  finishConvRecord(*r);
  return r;
}

std::vector<std::shared_ptr<ConvRecord>> ConvDAO::getConvRecordBy(const std::string& convId, std::int32_t limit,
                                                                  std::int32_t offset) {
  std::vector<std::shared_ptr<ConvRecord>> out;
  for (const Dictionary& row : querySql(std::string(kJoinedColumns) +
                                            "WHERE r.conv_id=? ORDER BY r.msg_time ASC, r.id ASC LIMIT ? OFFSET ?",
                                        {convId, limit, offset})) {
    out.push_back(getConvRecordByDicData(row));
  }
  return out;
}

std::vector<std::shared_ptr<ConvRecord>> ConvDAO::getConvRecordsFromUntil(const std::string& convId,
                                                                          const ConvRecord& from,
                                                                          const ConvRecord& before) {
  std::vector<std::shared_ptr<ConvRecord>> out;
  // Records of one second keep their store order, so the id breaks ties;
  // the range is walked on the (conv_id, msg_time) index.
  for (const Dictionary& row :
       querySql(std::string(kJoinedColumns) +
                    "WHERE r.conv_id=? AND (r.msg_time, r.id) >= (?, ?) AND (r.msg_time, r.id) < (?, ?) "
                    "ORDER BY r.msg_time ASC, r.id ASC",
                {convId, from.msg_time, from.msgId, before.msg_time, before.msgId})) {
    out.push_back(getConvRecordByDicData(row));
  }
  return out;
}

ConvDAO::KeysetPage ConvDAO::getConvRecordPage(const std::string& convId, const ConvRecord* oldest,
                                               std::int32_t limit) {
  KeysetPage page;
  if (limit <= 0) return page;
  // The page is walked on the (conv_id, msg_time) index, newest first, and
  // joined row by row: the limit stops the walk (a subquery would copy its
  // rows into a table of its own and sort them again). One row more than
  // asked says whether older ones remain, without counting them.
  static constexpr std::string_view kFirst =
      "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, "
      "c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON "
      "c.conv_id=r.conv_id WHERE r.conv_id=? ORDER BY r.msg_time DESC, r.id DESC LIMIT ?";
  static constexpr std::string_view kOlder =
      "SELECT r.*, e.emp_name, e.emp_name_eng, e.emp_code, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, "
      "c.conv_type FROM conv_records r LEFT JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON "
      "c.conv_id=r.conv_id WHERE r.conv_id=? AND (r.msg_time, r.id) < (?, ?) ORDER BY r.msg_time DESC, r.id DESC "
      "LIMIT ?";
  std::vector<Value> values = {convId};
  if (oldest) {
    values.emplace_back(oldest->msg_time);
    values.emplace_back(oldest->msgId);
  }
  values.emplace_back(static_cast<std::int64_t>(limit) + 1);
  const std::string_view sql = oldest ? kOlder : kFirst;
  // Rows go straight into records, without a dictionary each: the page is
  // read every time a chat opens or scrolls up.
  int code = SQLITE_MISUSE;
  std::vector<std::shared_ptr<ConvRecord>> newestFirst = readConvRecords(getDbHandle(), sql, values, code);
  if (code != SQLITE_DONE) return page;
  page.hasOlder = newestFirst.size() > static_cast<std::size_t>(limit);
  if (page.hasOlder) newestFirst.resize(static_cast<std::size_t>(limit));
  page.records.reserve(newestFirst.size());
  for (auto record = newestFirst.rbegin(); record != newestFirst.rend(); ++record) {
    finishConvRecord(**record);
    page.records.push_back(std::move(*record));
  }
  return page;
}

void ConvDAO::watchRecordTables(DbConnection& db) {
  db.watchTable("conv_records");
  db.watchTable("conversation");
}

std::optional<ConvDAO::RecordsStamp> ConvDAO::recordsStamp() {
  auto db = getDbHandle();
  if (!db || !db->isOpen()) return std::nullopt;
  watchRecordTables(*db);
  db->watchTable("employee");  // a page also shows its senders' rows
  return RecordsStamp{db, db->everyChangeStamp()};
}

bool ConvDAO::recordsUnchangedSince(const RecordsStamp& stamp) {
  auto db = getDbHandle();
  return db && db == stamp.db.lock() && db->isOpen() && db->everyChangeStamp() == stamp.stamp;
}

ConvDAO::RecordPage ConvDAO::getConvRecordsBefore(const std::string& convId, const ConvRecord* oldest,
                                                 std::int32_t limit) {
  RecordPage page;
  KeysetPage keyed = getConvRecordPage(convId, oldest, limit);
  page.records = std::move(keyed.records);
  if (!keyed.hasOlder) return page;
  const ConvRecord& first = *page.records.front();
  // The page came back, so the conversation row is there: the index alone counts.
  page.olderCount = countOf("SELECT count(*) FROM conv_records WHERE conv_id=? AND (msg_time, id) < (?, ?)",
                            {convId, first.msg_time, first.msgId});
  return page;
}

std::vector<std::shared_ptr<ConvRecord>> ConvDAO::getConvRecordListBy(const std::string& convId, std::int32_t page) {
  // Only senders in the employee table, as getConvRecordCountBy counts them,
  // so the pages of a count never skip or repeat a record.
  const std::int32_t offset = page < 2 ? 0 : (page - 1) * 20;
  std::vector<std::shared_ptr<ConvRecord>> out;
  for (const Dictionary& row :
       querySql(std::string(kJoinedColumns) +
                    "WHERE r.conv_id=? AND e.emp_id IS NOT NULL ORDER BY r.msg_time ASC, r.id ASC LIMIT ? OFFSET ?",
                {convId, 20, offset})) {
    out.push_back(getConvRecordByDicData(row));
  }
  return out;
}

std::shared_ptr<ConvRecord> ConvDAO::readJoinedRecord(std::int32_t msgId) {
  // Read straight into the record: an open chat reads every arrival so.
  static const std::string sql = std::string(kJoinedColumns) + "WHERE r.id=?";
  int code = SQLITE_MISUSE;
  std::vector<std::shared_ptr<ConvRecord>> found = readConvRecords(getDbHandle(), sql, {msgId}, code);
  return found.empty() ? nullptr : found.front();
}

std::shared_ptr<ConvRecord> ConvDAO::getConvRecordByMsgId(const std::string& msgId) {
  auto found = readJoinedRecord(Value(msgId).intValue());
  if (found) finishConvRecord(*found);
  return found;
}

std::optional<std::string> ConvDAO::getMsgIdByOriginMsgId(const std::string& originId) {
  const std::string user = connServices()->userId();
  Rows rows = querySql(
      "SELECT id FROM conv_records WHERE emp_id=? AND (origin_msg_id=? OR substr(origin_msg_id,1,?)=?)",
      {Value(user).intValue(), originId, static_cast<std::int64_t>(originId.size() + 1), originId + "|"});
  if (rows.size() != 1) return std::nullopt;
  return rows[0]["id"].stringValue();
}

std::vector<std::string> ConvDAO::getMsgIdArrayByOriginMsgId(const std::string& originId, std::int32_t senderId) {
  std::vector<std::string> out;
  if (originId.empty()) return out;
  // An exact id or its split parts ("X|..."); a longer id that only begins
  // with the digits is another message.
  for (const Dictionary& row :
       querySql("SELECT id FROM conv_records WHERE emp_id=? AND (origin_msg_id=? OR substr(origin_msg_id,1,?)=?)",
                {senderId, originId, static_cast<std::int64_t>(originId.size() + 1), originId + "|"})) {
    out.push_back(row["id"].stringValue());
  }
  return out;
}

std::optional<DbConnection::ChangeStamp> ConvDAO::keptUnreadStamp(const std::shared_ptr<DbConnection>& db) {
  std::lock_guard<std::mutex> lock(unreadMu_);
  if (!unread_.valid || unread_.db.lock() != db) return std::nullopt;
  return unread_.stamp;
}

std::int32_t ConvDAO::unreadRecords() {
  auto db = getDbHandle();
  if (!db) return 0;
  watchRecordTables(*db);
  // The stamp before the count: a change between the two leaves the count
  // kept under an older stamp, so the next total counts again.
  const DbConnection::ChangeStamp stamp = db->changeStamp();
  std::uint64_t epoch = 0;
  {
    std::lock_guard<std::mutex> lock(unreadMu_);
    if (unread_.valid && unread_.stamp == stamp && unread_.db.lock() == db) return unread_.count;
    epoch = unreadEpoch_;
  }
  // Each visible conversation is counted through the unread index
  // (conv_id, msg_flag, read_flag), also those past the list's 100 rows: a
  // conversation pushed out of the list keeps its unread messages, and they
  // count.
  Rows rows = querySql(
      "SELECT count(r.id) AS n FROM conversation c JOIN conv_records r "
      "ON r.conv_id=c.conv_id AND r.msg_flag=1 AND r.read_flag=1 WHERE c.display_flag=0");
  if (rows.size() != 1) return 0;
  const std::int32_t n = rows[0]["n"].intValue();
  // A count inside this thread's open transaction may be rolled back.
  if (db->inTransaction()) return n;
  std::lock_guard<std::mutex> lock(unreadMu_);
  if (epoch == unreadEpoch_) unread_ = UnreadRecords{db, stamp, n, true};
  return n;
}

std::int32_t ConvDAO::getAllNumNotReadedMessge() {
  // The records' part is kept between totals (unreadRecords). The types
  // say which broadcast lists and service-account entries are listed, and
  // "ids" names the accounts with entries of their own.
  const std::int32_t records = unreadRecords();
  Rows parts = querySql(
      "SELECT conv_type, group_concat(DISTINCT CASE WHEN conv_type=? THEN conv_id END) AS ids "
      "FROM conversation WHERE display_flag=0 GROUP BY conv_type",
      {static_cast<int>(kConvServiceAccount)});
  const ServiceAccountHooks hooks = serviceAccountHooks();
  std::int32_t broadcasts = 0;
  // Service-account entries hold their unread messages in the service-account store.
  std::int32_t services = 0;
  for (const Dictionary& part : parts) {
    const std::int32_t type = part["conv_type"].intValue();
    if (type == kConvBroadcastList || type == kConvNoticeList || type == kConvAppNoticeList) {
      broadcasts += getAllNoReadBroadcastNum(broadcastKind(type));
    } else if (type == kConvServiceList && hooks.unreadOfService) {
      services += hooks.unreadOfService(kUnreadOfListedServices);
    } else if (type == kConvServiceAccount && hooks.unreadOfService) {
      const std::string ids = part["ids"].stringValue();
      for (std::string_view id : foundation::StringUtil::splitBy(ids, ",")) {
        services += hooks.unreadOfService(platform::intValueOf(id));
      }
    }
  }
  foundation::LogUtil::debug("getAllNumNotReadedMessge records " + std::to_string(records) + " broadcasts " +
                             std::to_string(broadcasts) + " service accounts " + std::to_string(services));
  return records + broadcasts + services;
}

void ConvDAO::countOffMain(std::function<std::int32_t()> count, std::function<void(std::int32_t)> done) {
  static const std::shared_ptr<platform::DispatchQueue> queue = platform::makeSerialQueue("store counts");
  queue->async([count = std::move(count), done = std::move(done)] {
    const std::int32_t n = count();
    platform::dispatchAsyncMain([done, n] { done(n); });
  });
}

void ConvDAO::getAllNumNotReadedMessgeAsync(std::function<void(std::int32_t)> done) {
  using Asks = std::vector<std::function<void(std::int32_t)>>;
  std::shared_ptr<Asks> asks;
  {
    std::lock_guard<std::mutex> lock(totalAsksMu_);
    if (totalAsks_) {
      totalAsks_->push_back(std::move(done));
      return;
    }
    totalAsks_ = asks = std::make_shared<Asks>();
    asks->push_back(std::move(done));
  }
  countOffMain(
      [this, asks] {
        // From here on an ask waits for a count of its own.
        {
          std::lock_guard<std::mutex> lock(totalAsksMu_);
          if (totalAsks_ == asks) totalAsks_.reset();
        }
        return getAllNumNotReadedMessge();
      },
      [asks](std::int32_t n) {
        for (auto& answer : *asks) answer(n);
      });
}

std::unordered_map<std::string, std::int32_t> ConvDAO::unreadCountsOf(const std::vector<std::string>& convIds) {
  std::unordered_map<std::string, std::int32_t> out;
  constexpr std::size_t kChunk = 500;  // well under SQLite's parameter limit
  for (std::size_t at = 0; at < convIds.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, convIds.size() - at);
    std::string sql =
        "SELECT conv_id, count(*) AS n FROM conv_records WHERE msg_flag=1 AND read_flag=1 AND conv_id IN (";
    std::vector<Value> values;
    for (std::size_t i = 0; i < n; ++i) {
      sql += i ? ",?" : "?";
      values.emplace_back(convIds[at + i]);
    }
    sql += ") GROUP BY conv_id";
    for (const Dictionary& row : querySql(sql, values)) out[row["conv_id"].stringValue()] = row["n"].intValue();
  }
  return out;
}

std::int32_t ConvDAO::getConvRecordCountBy(const std::string& convId) {
  return countOf("SELECT count(*) FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id WHERE r.conv_id=?",
                 {convId});
}

std::vector<std::shared_ptr<ConvRecord>> ConvDAO::searchConvRecordByMsgId(const std::string& originId,
                                                                          std::int32_t userId) {
  std::vector<std::shared_ptr<ConvRecord>> out;
  if (originId.empty()) return out;
  // An exact id or its split parts; a longer id that only begins with the
  // digits is another message.
  for (const Dictionary& row : querySql(
           "SELECT * FROM conv_records WHERE emp_id=? AND (origin_msg_id=? OR substr(origin_msg_id,1,?)=?) "
           "ORDER BY msg_time DESC, id DESC",
           {userId, originId, static_cast<std::int64_t>(originId.size() + 1), originId + "|"})) {
    auto record = getConvRecordByDicData(row);
    applyRobotAndTextSteps(*record);
    out.push_back(std::move(record));
  }
  return out;
}

std::vector<std::int32_t> ConvDAO::getNotReadMsgId(const std::string& convId) {
  std::vector<std::int32_t> out;
  for (const Dictionary& row :
       // "+msg_time": sorting the few unread ids beats walking the whole
       // conversation in time order to find them.
       querySql("SELECT id FROM conv_records WHERE conv_id=? AND msg_flag=1 AND read_flag=1 ORDER BY +msg_time, id",
                {convId})) {
    out.push_back(row["id"].intValue());
  }
  return out;
}

bool ConvDAO::getStateUnreadTipMe(const std::string& convId, const std::string& tip) {
  for (const Dictionary& row : querySql(
           "SELECT msg_body FROM conv_records WHERE conv_id=? AND msg_flag=1 AND read_flag=1 AND msg_type=?",
           {convId, static_cast<std::int32_t>(kMsgTypeText)})) {
    const std::string body = row["msg_body"].stringValue();
    if ((!tip.empty() && body.find(tip) != std::string::npos) || foundation::StringUtil::isAtAllMsg(body)) return true;
  }
  return false;
}

std::string ConvDAO::getLastInputMsgByConvId(const std::string& convId) {
  Rows rows = querySql("SELECT lastmsg_body FROM conversation WHERE conv_id=?", {convId});
  return rows.empty() ? "" : rows[0]["lastmsg_body"].stringValue();
}

void ConvDAO::updateLastInputMsgByConvId(const std::string& convId, const std::string& draft) {
  exec("UPDATE conversation SET lastmsg_body=? WHERE conv_id=?", {draft, convId}, "updateLastInputMsgByConvId");
  sendNewConvNotification(Dictionary{{"conv_id", convId}, {"conv_draft", draft}}, kNewConvDraft);
}

void ConvDAO::updateReadStatusByMsgId(const std::string& msgId) {
  Rows rows = querySql("SELECT conv_id FROM conv_records WHERE id=?", {Value(msgId).intValue()});
  if (rows.empty()) return;
  exec("UPDATE conv_records SET read_flag=0 WHERE id=?", {Value(msgId).intValue()}, "updateReadStatusByMsgId");
  sendNewConvNotification(Dictionary{{"conv_id", rows[0]["conv_id"].stringValue()}}, kNewConvRecordRead);
}

void ConvDAO::updateReadStatusByMsgIds(const std::vector<std::string>& msgIds) {
  constexpr std::size_t kChunk = 500;  // well under SQLite's parameter limit
  std::vector<std::string> convIds;
  for (std::size_t at = 0; at < msgIds.size(); at += kChunk) {
    const std::size_t n = std::min(kChunk, msgIds.size() - at);
    std::string list;
    std::vector<Value> values;
    for (std::size_t i = 0; i < n; ++i) {
      list += i ? ",?" : "?";
      values.emplace_back(Value(msgIds[at + i]).intValue());
    }
    for (const Dictionary& row : querySql("SELECT DISTINCT conv_id FROM conv_records WHERE id IN (" + list + ")", values)) {
      const std::string convId = row["conv_id"].stringValue();
      if (std::find(convIds.begin(), convIds.end(), convId) == convIds.end()) convIds.push_back(convId);
    }
    exec("UPDATE conv_records SET read_flag=0 WHERE id IN (" + list + ")", values, "updateReadStatusByMsgIds");
  }
  for (const std::string& convId : convIds) sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvRecordRead);
}

std::int32_t ConvDAO::updateTextMessageToReadState(const std::string& convId) {
  // Only the unread rows are visited: the (conv_id, msg_flag, read_flag)
  // index is searched once per direction value the conversation holds
  // (found by skipping through it) instead of reading every record.
  // A chat opened with nothing unread (the usual case) only reads: no write
  // transaction, so it never waits behind another connection's write.
  static constexpr const char* kFlags =
      "WITH RECURSIVE flags(f) AS (SELECT (SELECT min(msg_flag) FROM conv_records WHERE conv_id=?1) UNION ALL "
      "SELECT (SELECT min(msg_flag) FROM conv_records WHERE conv_id=?1 AND msg_flag>f) FROM flags WHERE f IS NOT "
      "NULL) ";
  static constexpr const char* kUnread =
      "SELECT id FROM conv_records WHERE conv_id=?1 AND msg_flag IN (SELECT f FROM flags) AND read_flag=1 UNION ALL "
      "SELECT id FROM conv_records WHERE conv_id=?1 AND msg_flag IS NULL AND read_flag=1";
  static const std::string check = std::string(kFlags) + kUnread + " LIMIT 1";
  static const std::string mark = std::string(kFlags) + "UPDATE conv_records SET read_flag=0 WHERE id IN (" + kUnread + ")";
  if (!querySql(check, {convId}).empty()) exec(mark, {convId}, "updateTextMessageToReadState");
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvAllRead);
  return 0;
}

void ConvDAO::updateSendFlagByMsgId(const std::string& msgId, std::int32_t sendFlag) {
  Rows rows = querySql("SELECT conv_id FROM conv_records WHERE id=?", {Value(msgId).intValue()});
  if (rows.empty()) return;
  exec("UPDATE conv_records SET send_flag=? WHERE id=?", {sendFlag, Value(msgId).intValue()}, "updateSendFlagByMsgId");
  sendNewConvNotification(Dictionary{{"conv_id", rows[0]["conv_id"].stringValue()},
                                     {"send_flag", std::to_string(sendFlag)},
                                     {"msg_id", msgId}},
                          kNewConvSendFlag);
}

void ConvDAO::updateConvLastRecord(const Dictionary& info) {
  const std::string convId = info["conv_id"].stringValue();
  foundation::LogUtil::debug("updateConvLastRecord convId is " + convId);
  if (info.contains("msg_id")) {
    Rows conv = querySql("SELECT last_msg_id FROM conversation WHERE conv_id=?", {convId});
    if (conv.empty() || conv[0]["last_msg_id"].intValue() != info["msg_id"].intValue()) return;
  }
  auto newest = getConvMsgTime(convId, 1);
  if (newest) {
    const Dictionary& r = *newest;
    const std::int32_t type = r["msg_type"].intValue();
    exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_emp_id=?,last_msg_type=?,display_flag=0 "
         "WHERE conv_id=?",
         {r["id"].intValue(), lastBodyOf(type, r["msg_body"].stringValue(), r["file_name"].stringValue()),
          r["emp_id"].intValue(), type, convId},
         "updateConvLastRecord");
  } else {
    exec("UPDATE conversation SET last_msg_body='',last_msg_type=0 WHERE conv_id=?", {convId}, "updateConvLastRecord");
  }
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvLastRecord);
}

bool ConvDAO::deleteRecordsTogether(Rows rows, std::int32_t deleteType, const std::vector<std::int64_t>& ids,
                                    const std::function<bool()>& remove) {
  auto db = getDbHandle();
  if (!db) return false;
  Transaction tx(*db);
  if (!tx.isOpen()) return false;
  std::vector<std::string> files;
  std::vector<std::int64_t> privateIds;
  for (Dictionary& row : rows) {
    row.set("delete_type", deleteType);
    deleteReadStateOfMsg(row["id"].intValue());
    for (std::string& name : deletableMsgFiles(row)) files.push_back(std::move(name));
    if (isPrivateConvId(row["conv_id"].stringValue())) privateIds.push_back(row["id"].longLongValue());
  }
  auto& privateChats = PrivateChatDAO::getPrivateChatDatabase();
  if (!privateChats.forgetOpenMarks(privateIds) || !runRecordDeletionHooks(ids) || !remove() || !tx.commit()) {
    foundation::LogUtil::debug("deleteRecordsTogether rolled the deletion back");
    return false;
  }
  removeMsgFiles(files);
  privateChats.announceDeleted(privateIds);
  return true;
}

void ConvDAO::deleteOneMsg(const std::string& msgId) {
  const std::int32_t id = Value(msgId).intValue();
  Rows rows = querySql("SELECT * FROM conv_records WHERE id=?", {id});
  if (!deleteRecordsTogether(rows, 0, {id},
                             [&] { return exec("DELETE FROM conv_records WHERE id=?", {id}, "deleteOneMsg"); })) {
    return;
  }
  if (!rows.empty()) {
    updateConvLastRecord(Dictionary{{"conv_id", rows[0]["conv_id"].stringValue()}, {"msg_id", id}});
  }
}

void ConvDAO::deleteConvRecordBy(const std::string& convId) {
  Rows rows = querySql("SELECT * FROM conv_records WHERE conv_id=?", {convId});
  std::vector<std::int64_t> ids;
  for (const Dictionary& row : rows) ids.push_back(row["id"].longLongValue());
  if (!deleteRecordsTogether(std::move(rows), 1, ids, [&] {
        return exec("DELETE FROM conv_records WHERE conv_id=?", {convId}, "deleteConvRecordBy") &&
               exec("UPDATE conversation SET last_msg_body='',last_msg_type=0 WHERE conv_id=?", {convId},
                    "deleteConvRecordBy");
      })) {
    return;
  }
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvLastRecord);
}

bool ConvDAO::canDeleteFile(const Dictionary& row) {
  const std::int32_t kind = row["delete_type"].isAbsent() ? -1 : row["delete_type"].intValue();
  const std::vector<Value> same = {row["msg_type"].intValue(), row["msg_body"].stringValue()};
  if (kind == 0) {
    if (countOf("SELECT count(*) FROM conv_records WHERE msg_type=? AND msg_body=?", same) < 2) return true;
    foundation::LogUtil::debug("canDeleteFile 其它聊天记录共用了对应的文件，所以暂时不能删除文件");
    return false;
  }
  if (kind == 1) {
    if (countOf("SELECT count(*) FROM conv_records WHERE msg_type=? AND msg_body=? AND conv_id<>?",
                {same[0], same[1], row["conv_id"].stringValue()}) == 0) {
      return true;
    }
    foundation::LogUtil::debug("canDeleteFile 其它会话还共用了对应的文件，所以暂时不能删除文件");
    return false;
  }
  return true;
}

void ConvDAO::deleteMsgFile(const Dictionary& row) {
  deleteReadStateOfMsg(row["id"].intValue());
  removeMsgFiles(deletableMsgFiles(row));
}

std::vector<std::string> ConvDAO::deletableMsgFiles(const Dictionary& row) {
  std::vector<std::string> names;
  const std::int32_t type = row["msg_type"].intValue();
  const std::string body = row["msg_body"].stringValue();
  switch (type) {
    case kMsgTypePic:
      // Under the names the chat reads them by; removeMsgFiles sanitises.
      if (!body.empty() && canDeleteFile(row)) {
        names.push_back(foundation::StringUtil::getPicNameByPicUrl(body));
        names.push_back(foundation::StringUtil::getSmallPicNameByPicUrl(body));
        foundation::LogUtil::debug("delete smallfile " + names.back());
      }
      break;
    case kMsgTypeRecord:
      names.push_back(row["file_name"].stringValue());
      break;
    case kMsgTypeFile:
      // Kept under its file name joined with the body's token; without a
      // file name the chat names no file, so none goes.
      if (const std::string fileName = row["file_name"].stringValue(); !fileName.empty() && canDeleteFile(row)) {
        names.push_back(receivedFileNameOf(fileName, body));
      }
      break;
    case kMsgTypeLongMsg:
      // Under the name the download kept it (a digest for an unsafe key).
      if (!body.empty() && canDeleteFile(row)) names.push_back(foundation::StringUtil::getLongMsgNameByKey(body));
      break;
    default:
      break;
  }
  return names;
}

void ConvDAO::removeMsgFiles(const std::vector<std::string>& names) {
  if (names.empty()) return;
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  if (folder.empty()) return;
  // Bodies and file names come from the network: they name a file inside
  // the received-files folder in the one form the files were written under.
  for (const std::string& name : names) {
    if (auto path = platform::safeOutsideChild(folder, name); path.ok()) {
      platform::removeItem(*path);
    } else if (!name.empty()) {
      foundation::LogUtil::debug("deleteMsgFile refused the file name");
    }
  }
}

// ---- storage state ----

namespace {
std::atomic<bool> gStorageFailing{false};
}  // namespace

bool isStorageErrorCode(int sqliteCode) {
  const int primary = sqliteCode & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

int lastErrorCode(const std::shared_ptr<DbConnection>& db) {
  if (!db) return SQLITE_MISUSE;
  DbConnection::Lock lock(*db);
  return lock.db() ? sqlite3_extended_errcode(lock.db()) : SQLITE_MISUSE;
}

bool StorageState::failing() { return gStorageFailing.load(); }

void StorageState::writeFailed(int sqliteCode) {
  if (!isStorageErrorCode(sqliteCode) || gStorageFailing.exchange(true)) return;
  foundation::LogUtil::debug("StorageState::writeFailed,存储空间不足，收到的消息无法保存 code " +
                             std::to_string(sqliteCode));
  foundation::StatusMonitor::getStatusMonitor().setStorageFull(true);
}

void StorageState::writeCommitted() {
  if (!gStorageFailing.exchange(false)) return;
  foundation::LogUtil::debug("StorageState::writeCommitted,存储恢复，可以保存消息");
  foundation::StatusMonitor::getStatusMonitor().setStorageFull(false);
}

void ConvDAO::noteRecordWrite(const RecordBatchWrite& write) {
  if (!write.result.ok) return StorageState::writeFailed(write.failedCode);
  // A batch of empty bodies wrote nothing and proves nothing.
  for (ReceivedOutcome o : write.result.outcomes) {
    if (o != ReceivedOutcome::Empty) return StorageState::writeCommitted();
  }
}

}  // namespace store
