// Conversations of ConvDAO: the conversation rows, the list builders and
// the store's notification operation.
#include <algorithm>

#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/thread.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/merged_logo_store.h"
#include "store/msg_search.h"
#include "store/org_dao.h"
#include "store/service_account_hooks.h"
#include "store/sqlite_internal.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace conv_dao_detail {

// Takes the digits before the first "|": "98765|3" gives 98765. Without a bar, find returns npos
// and substr keeps the whole text, so a plain number works as well.
std::int64_t originNumber(const std::string& stored) {
  const std::string digits = stored.substr(0, stored.find('|'));
  return Value(digits).longLongValue();
}

// Accepts a name only as a single path component. The ".." test looks anywhere in the text, so
// "a..b.txt" is refused as well as "..".
bool isPlainName(std::string_view name) {
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

// The condition groups as (file or long message) ? fileName : body, because || binds tighter than
// ?:. Those two types are represented by their file name, the rest by their body.
std::string lastBodyOf(std::int32_t msgType, const std::string& body, const std::string& fileName) {
  return msgType == kMsgTypeFile || msgType == kMsgTypeLongMsg ? fileName : body;
}

// A one-to-one chat is keyed by the partner's id; a private one by "m_" and the id.
std::string singlePartnerOf(const std::string& convId) {
  // rfind with position 0 can match only at the start, so this is a prefix test: "m_1024" gives
  // "1024", and "1024" comes back unchanged.
  return convId.rfind("m_", 0) == 0 ? convId.substr(2) : convId;
}

}  // namespace conv_dao_detail

ConvDAO::ConvDAO() = default;
ConvDAO::~ConvDAO() = default;

// Stores one message row and reports how it went. The connection lock is held from prepare to the
// reading of the row id. The early returns leave the outcome at its default; only a failed prepare
// or step adds an SQLite code.
RecordInsert ConvDAO::insertRecord(const Dictionary& msg, const std::string& body, const std::string& originId) {
  static constexpr std::string_view kSql =
      "INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,send_flag,"
      "file_size,file_name,origin_msg_id,is_set_redstate,receipt_msg_flag,read_notice_flag) "
      "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,0)";
  // A key that is missing or holds something other than a string is stored as NULL, not as an
  // empty text.
  auto text = [&](const char* key) { return msg[key].isString() ? Value(msg[key].string()) : Value::null(); };
  // The 13 values must stay in the order of the column list; the 14th column, read_notice_flag, is
  // the literal 0 in the SQL. An empty originId becomes NULL because SQLite treats NULLs in a
  // unique index as distinct, so messages without an id do not collide with each other.
  const std::vector<Value> values = {text("conv_id"),         msg["emp_id"].intValue(),   msg["msg_type"].intValue(),
                                     body,                    text("msg_time"),           msg["read_flag"].intValue(),
                                     msg["msg_flag"].intValue(), msg["send_flag"].intValue(), text("file_size"),
                                     text("file_name"),       originId.empty() ? Value::null() : Value(originId),
                                     msg["is_set_redstate"].intValue(), msg["receipt_msg_flag"].intValue()};
  RecordInsert out;
  auto db = getDbHandle();
  if (!db) return out;
  DbConnection::Lock lock(*db);
  if (!lock.db()) return out;
  CachedStatement stmt(lock, kSql);
  if (!stmt.get()) {
    out.code = stmt.prepareCode();
    foundation::LogUtil::debug("insertRecord,prepare state is " + std::to_string(out.code));
    return out;
  }
  if (bindValues(stmt.get(), values) != SQLITE_OK) return out;
  const int rc = sqlite3_step(stmt.get());
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
    out.outcome = RecordInsert::Outcome::Inserted;
    out.id = sqlite3_last_insert_rowid(lock.db());  // same lock hold as the step
    return out;
  }
  // The full code is kept for the caller, while the mask below cuts an extended code to its
  // primary one: SQLITE_CONSTRAINT_UNIQUE is 2067, and 2067 & 0xff is 19, SQLITE_CONSTRAINT.
  out.code = rc;
  // The unique index (emp_id, origin_msg_id) refuses a stored message again.
  out.outcome = (rc & 0xff) == SQLITE_CONSTRAINT ? RecordInsert::Outcome::Duplicate : RecordInsert::Outcome::Failed;
  return out;
}

// Must be called with no store lock held, which the first line checks. The methods here therefore
// post only after their own statement has returned.
void ConvDAO::sendNewConvNotification(std::optional<Dictionary> info, int cmdId) {
  platform::checkNoStoreLockHeld("sendNewConvNotification");
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::NEW_CONVERSATION_NOTIFICATION, foundation::uVarloNotification::make(cmdId, std::move(info)));
}

// Counts afresh on each call and sends the total itself as the payload, so a listener needs no
// earlier value to add to.
void ConvDAO::sendUnreadMsgNumNotification() {
  const std::int32_t total = getAllNumNotReadedMessge();
  foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::IM_UNREAD_NOTIFICATION, Value(total));
}

namespace {

// A conversation row's insert: `verb` and the columns with the values of `c`.
std::pair<std::string, std::vector<Value>> conversationInsert(std::string_view verb, const Dictionary& c) {
  // One value fills both create_time and last_msg_time, so a conversation with no message yet
  // takes its place by creation time in lists ordered by last_msg_time. An absent key gives NULL
  // while an empty text stays '', and selectConvNeedGetGroupInfo matches only the latter.
  const Value createTime = c["create_time"].isAbsent() ? Value::null() : Value(c["create_time"].stringValue());
  return {std::string(verb) +
              " INTO conversation(conv_id,conv_type,conv_title,conv_remark,recv_flag,create_emp_id,"
              "create_time,last_msg_id,last_msg_time,display_flag) VALUES(?,?,?,?,?,?,?,?,?,?)",
          {c["conv_id"].stringValue(), c["conv_type"].intValue(), c["conv_title"].stringValue(),
           c["conv_remark"].stringValue(), c["recv_flag"].intValue(), c["create_emp_id"].intValue(), createTime,
           c["last_msg_id"].intValue(), createTime, c["display_flag"].intValue()}};
}

}  // namespace

// Writes the partner's member row of a single chat and does nothing for other types. For "m_1024"
// the row keeps conv_id "m_1024" but gets emp_id 1024.
void ConvDAO::addConversationMembers(const Dictionary& c) {
  const std::string convId = c["conv_id"].stringValue();
  if (c["conv_type"].intValue() != kConvSingle) return;
  const std::int32_t partner = Value(conv_dao_detail::singlePartnerOf(convId)).intValue();
  addConvEmp({Dictionary{{"conv_id", convId}, {"emp_id", partner}, {"is_admin", 0}}});
}

// Handles each conversation on its own, with no transaction around the loop, so one refused row
// does not undo or stop the others.
void ConvDAO::addConversation(const platform::Array& convs) {
  for (const Value& v : convs) {
    const Dictionary& c = v.dictionary();
    const auto [sql, values] = conversationInsert("INSERT", c);
    if (!exec(sql, values, "addConversation")) {
      // An existing id is refused by the key; the member step still runs.
    }
    addConversationMembers(c);
  }
}

// Returns true only when this call created the row. Unlike addConversation, it leaves the members
// alone when the id was already there.
bool ConvDAO::addConversationIfMissing(const Dictionary& conv) {
  // One statement: the check and the insert cannot be split by another
  // thread's insert of the same id.
  const auto [sql, values] = conversationInsert("INSERT OR IGNORE", conv);
  const bool added = operateInsert(sql, getDbHandle(), values).has_value();
  if (added) addConversationMembers(conv);
  return added;
}

void ConvDAO::addSingleConversation(const std::string& convId, const std::string& title, std::int32_t createEmpId,
                                    const std::string& createTime) {
  addConversation({Dictionary{{"conv_id", convId},
                              {"conv_type", static_cast<int>(kConvSingle)},
                              {"conv_title", title},
                              {"recv_flag", 0},
                              {"create_emp_id", createEmpId},
                              {"create_time", createTime}}});
}

// Looks for the id first, so the name lookup runs only for a new conversation. An empty title that
// was passed in is kept; only a missing one is replaced by the partner's name, looked up without
// the "m_" prefix.
bool ConvDAO::addSingleConversationIfMissing(const std::string& convId, const std::optional<std::string>& title,
                                             std::int32_t createEmpId, const std::string& createTime) {
  if (searchConversationBy(convId)) return false;
  addSingleConversation(convId, title ? *title : getEmpNameByEmpId(conv_dao_detail::singlePartnerOf(convId)),
                        createEmpId, createTime);
  return true;
}

// Writes all three columns on every call, so `values` has to carry title, creator and time even
// when only one of them changed.
void ConvDAO::updateConversation(const std::string& convId, const Dictionary& values) {
  exec("UPDATE conversation SET conv_title=?,create_emp_id=?,create_time=? WHERE conv_id=?",
       {values["conv_title"].stringValue(), values["create_emp_id"].intValue(), values["create_time"].stringValue(),
        convId},
       "updateConversation");
  // The notification needs the id as well, so it is added to a copy and the caller's dictionary
  // stays as it was.
  Dictionary info = values;
  info.set("conv_id", convId);
  sendNewConvNotification(info, kNewConvUpdated);
}

// Kind 0 changes the title and tells listeners; every other kind changes the remark without a
// notification.
void ConvDAO::updateConvInfo(const std::string& convId, std::int32_t kind, const std::string& value) {
  if (kind == 0) {
    exec("UPDATE conversation SET conv_title=? WHERE conv_id=?", {value, convId}, "updateConvInfo");
    sendNewConvNotification(Dictionary{{"conv_id", convId}, {"conv_title", value}}, kNewConvTitle);
  } else {
    exec("UPDATE conversation SET conv_remark=? WHERE conv_id=?", {value, convId}, "updateConvInfo");
  }
}

// Sets the creation time and msg_group_time to the same moment, stored as decimal text.
void ConvDAO::updateConversationTime(const std::string& convId, std::int32_t seconds) {
  const std::string t = std::to_string(seconds);
  exec("UPDATE conversation SET create_time=?,msg_group_time=? WHERE conv_id=?", {t, t, convId},
       "updateConversationTime");
}

void ConvDAO::updateDisplayFlag(const std::string& convId, std::int32_t flag) {
  exec("UPDATE conversation SET display_flag=? WHERE conv_id=?", {flag, convId}, "updateDisplayFlag");
}

// The notification carries the flag as text and under "rcv_msg_flag", not under the column's name
// recv_flag; listeners depend on that key.
void ConvDAO::updateRcvMsgFlagOfConvByConvId(const std::string& convId, std::int32_t flag) {
  exec("UPDATE conversation SET recv_flag=? WHERE conv_id=?", {flag, convId}, "updateRcvMsgFlagOfConvByConvId");
  sendNewConvNotification(Dictionary{{"conv_id", convId}, {"rcv_msg_flag", std::to_string(flag)}}, kNewConvRcvFlag);
}

// An unknown conversation reads as false, the same as a flag other than 1.
bool ConvDAO::getRcvMsgFlagOfConvByConvId(const std::string& convId) {
  Rows rows = querySql("SELECT recv_flag FROM conversation WHERE conv_id=?", {convId});
  return rows.size() == 1 && rows[0]["recv_flag"].intValue() == 1;
}

// Any non-zero flag is stored as 1, but the notification passes on the caller's value. Unpinning
// leaves set_top_time behind, which does not disturb the list because compareByLastMsgTime reads
// it only when both entries are pinned. The time is returned in both cases; when pinning it equals
// the stored one.
std::int32_t ConvDAO::SetTopFlag(std::int32_t flag, const std::string& convId) {
  const std::int32_t now = connServices()->getCurrentTime();
  if (flag != 0) {
    exec("UPDATE conversation SET is_set_top=1,set_top_time=? WHERE conv_id=?", {now, convId}, "SetTopFlag");
  } else {
    exec("UPDATE conversation SET is_set_top=0 WHERE conv_id=?", {convId}, "SetTopFlag");
  }
  sendNewConvNotification(Dictionary{{"conv_id", convId}, {"setTop_Flag", flag}}, kNewConvSetTop);
  return now;
}

bool ConvDAO::isSetTopWithConvId(const std::string& convId) {
  Rows rows = querySql("SELECT is_set_top FROM conversation WHERE conv_id=?", {convId});
  return rows.size() == 1 && rows[0]["is_set_top"].intValue() != 0;
}

// The conv_type=1 condition makes this a no-op for anything but a group.
void ConvDAO::updateGroupTypeOfConv(const std::string& convId, std::int32_t groupType) {
  exec("UPDATE conversation SET group_type=? WHERE conv_id=? AND conv_type=1", {groupType, convId},
       "updateGroupTypeOfConv");
}

// Gives 0 for an unknown conversation too, so 0 does not prove that the row exists.
std::int32_t ConvDAO::getGroupTypeOfConv(const std::string& convId) {
  Rows rows = querySql("SELECT group_type FROM conversation WHERE conv_id=?", {convId});
  return rows.size() == 1 ? rows[0]["group_type"].intValue() : 0;
}

// A last_msg_id of -1 marks a group that has not been created yet; setGroupCreateFlag moves it to
// 0. An unknown conversation counts as not created.
bool ConvDAO::isGroupCreate(const std::string& convId) {
  Rows rows = querySql("SELECT last_msg_id FROM conversation WHERE conv_id=?", {convId});
  return rows.size() == 1 && rows[0]["last_msg_id"].intValue() != -1;
}

// Overwrites last_msg_id whatever it holds, so it belongs before the group's first message:
// afterwards it would cut the link to the last record.
void ConvDAO::setGroupCreateFlag(const std::string& convId) {
  exec("UPDATE conversation SET last_msg_id=0 WHERE conv_id=?", {convId}, "setGroupCreateFlag");
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvGroupCreated);
}

std::int32_t ConvDAO::getConvCreateEmpIdByConvId(const std::string& convId) {
  Rows rows = querySql("SELECT create_emp_id FROM conversation WHERE conv_id=?", {convId});
  return rows.size() == 1 ? rows[0]["create_emp_id"].intValue() : 0;
}

std::string ConvDAO::getConvTitleByConvId(const std::string& convId) {
  Rows rows = querySql("SELECT conv_title FROM conversation WHERE conv_id=?", {convId});
  return rows.empty() ? "" : rows[0]["conv_title"].stringValue();
}

// Returns the raw row with its column names as keys, or nothing when the id is unknown.
std::optional<Dictionary> ConvDAO::searchConversationBy(const std::string& convId) {
  Rows rows = querySql("SELECT * FROM conversation WHERE conv_id=?", {convId});
  if (rows.size() != 1) return std::nullopt;
  return rows[0];
}

// The optional keeps a missing conversation apart from one whose flag is 0, the value the recent
// list selects.
std::optional<std::int32_t> ConvDAO::displayFlagOf(const std::string& convId) {
  Rows rows = querySql("SELECT display_flag FROM conversation WHERE conv_id=?", {convId});
  if (rows.size() != 1) return std::nullopt;
  return rows[0]["display_flag"].intValue();
}

namespace {

// Reads one employee's name fields; false when the directory lacks them.
bool readEmp(ConvDAO& dao, std::int32_t empId, Emp& emp) {
  Rows rows = dao.querySql("SELECT * FROM employee WHERE emp_id=?", {empId});
  // Set before the row check, so an employee missing from the directory still leaves here with an
  // id; getConversationByDicData keeps such an Emp as the partner.
  emp.setEmpId(empId);
  if (rows.size() != 1) return false;
  // The list fields too: the row's logo picks the default picture by sex
  // and draws the person's own logo and state.
  OrgDAO::putListFields(rows[0], emp);
  emp.setEmp_name(rows[0]["emp_name"].stringValue());
  emp.empNameEng = rows[0]["emp_name_eng"].stringValue();
  return true;
}

}  // namespace

// Builds one entry from a conversation row, then runs further queries for the send state, the
// group sender and the partner, so its cost grows with the list. It does not set the unread count;
// getConvListByResult does.
std::shared_ptr<Conversation> ConvDAO::getConversationByDicData(const Dictionary& row) {
  auto conv = std::make_shared<Conversation>();
  conv->conv_id = row["conv_id"].stringValue();
  conv->conv_title = row["conv_title"].stringValue();
  conv->conv_remark = row["conv_remark"].stringValue();
  conv->create_time = row["create_time"].stringValue();
  conv->conv_type = row["conv_type"].intValue();
  conv->recv_flag = row["recv_flag"].intValue();
  conv->create_emp_id = row["create_emp_id"].intValue();
  conv->last_msg_id = row["last_msg_id"].intValue();
  conv->groupType = row["group_type"].intValue();
  conv->isSetTop = row["is_set_top"].intValue() == 1;
  conv->setTopTime = row["set_top_time"].intValue();
  // A row that asks for the merged picture shows it once it is drawn; until
  // then the member grid (and the picture is built).
  conv->displayMergeLogo = false;
  // display_merge_logo is an alias that the list queries add as 'Y' or 'N'. A row read without it
  // does not equal "Y" and starts no picture work.
  if (row["display_merge_logo"].stringValue() == "Y") {
    MergedLogoDAO::getMergedLogoDatabase().processAboutGroupMergedLogoWithConversation(*conv, row);
  }
  // lastmsg_body and last_msg_body are two different keys: this one fills lastInput_msg, the other
  // becomes the last record's body.
  conv->lastInput_msg = row["lastmsg_body"].stringValue();

  auto last = std::make_shared<ConvRecord>();
  last->conv_id = conv->conv_id;
  last->msg_type = row["last_msg_type"].intValue();
  last->msg_body = row["last_msg_body"].stringValue();
  last->msg_time = row["last_msg_time"].stringValue();
  last->emp_id = row["last_emp_id"].intValue();
  // The default for types that are not looked up below, and for a last_msg_id with no record row.
  // A group still at -1 skips the query.
  last->send_flag = 1;
  if ((conv->conv_type == kConvSingle || conv->conv_type == kConvGroup) && conv->last_msg_id != -1) {
    Rows sent = querySql("SELECT send_flag FROM conv_records WHERE id=?", {conv->last_msg_id});
    if (sent.size() == 1) last->send_flag = sent[0]["send_flag"].intValue();
  }
  // Only a group entry names the sender of its last message. If the directory lacks that person,
  // the decimal id is used as the name.
  if (conv->conv_type == kConvGroup && !last->msg_body.empty()) {
    Emp sender;
    if (readEmp(*this, last->emp_id, sender)) {
      last->setEmp_name(sender.storedEmpName());
      last->emp_name_eng = sender.empNameEng;
      last->emp_code = sender.empCode.get();
    } else {
      last->setEmp_name(std::to_string(last->emp_id));
    }
    // Searches the unread messages for "@" followed by the user's name. It sits inside the body
    // check, so a group without a last message keeps is_tip_me false.
    conv->is_tip_me = getStateUnreadTipMe(conv->conv_id, "@" + connServices()->userName());
  }
  // Stays empty for types without a single partner. A peer id holds the partner after its first
  // bar, so "7|1024" gives 1024, and without a bar there is no partner.
  std::optional<std::int32_t> partner;
  if (conv->conv_type == kConvPeer) {
    const auto bar = conv->conv_id.find('|');
    if (bar != std::string::npos) partner = Value(conv->conv_id.substr(bar + 1)).intValue();
  } else if (conv->conv_type == kConvSingle) {
    partner = Value(conv_dao_detail::singlePartnerOf(conv->conv_id)).intValue();
  }
  if (partner) {
    auto emp = std::make_shared<Emp>();
    // The directory name, or the employee code when that name is empty, replaces the stored title.
    // If the directory lacks the partner, the stored title stands.
    if (readEmp(*this, *partner, *emp)) {
      conv->conv_title = emp->storedEmpName().empty() ? emp->empCode.get() : emp->storedEmpName();
    }
    conv->emp = emp;
  }
  conv->last_record = last;
  // An entry without a message shows its creation time.
  conv->msg_time = last->msg_time.empty() ? conv->create_time : last->msg_time;
  return conv;
}

// Turns rows into entries in the same order and adds the unread counts. The counts of all ids are
// fetched once before the loop instead of per row. A `continue` inside the switch goes to the next
// row and drops the entry, so the result can be shorter than `rows`.
std::vector<std::shared_ptr<Conversation>> ConvDAO::getConvListByResult(const Rows& rows) {
  std::vector<std::shared_ptr<Conversation>> out;
  std::vector<std::string> ids;
  ids.reserve(rows.size());
  for (const Dictionary& row : rows) ids.push_back(row["conv_id"].stringValue());
  const auto unread = unreadCountsOf(ids);
  const ServiceAccountHooks services = serviceAccountHooks();
  for (const Dictionary& row : rows) {
    auto conv = getConversationByDicData(row);
    conv->recordType = 0;
    switch (conv->conv_type) {
      case kConvServiceAccount:
      case kConvServiceList:
      case kConvAppPush:
        // Service-account and app stores are not part of this store: their
        // entries show only once they carry a message.
        if (conv->last_msg_id < 1) continue;
        // Each hook is tested before its call because calling an empty std::function throws; with
        // no hook, the count stays 0.
        if (conv->conv_type == kConvServiceAccount) {
          const std::int32_t serviceId = platform::intValueOf(conv->conv_id);
          if (services.unreadOfService) conv->unread = services.unreadOfService(serviceId);
          if (services.serviceModelOf) conv->serviceModel = services.serviceModelOf(serviceId);
        } else if (conv->conv_type == kConvServiceList && services.unreadOfService) {
          // The list entry passes a constant in place of a service id.
          conv->unread = services.unreadOfService(kUnreadOfListedServices);
        } else if (conv->conv_type == kConvAppPush) {
          if (services.unreadOfApp) conv->unread = services.unreadOfApp(conv->conv_id);
          if (services.appLogoOf) conv->appModel = services.appLogoOf(conv->conv_id);
        }
        break;
      case kConvBroadcastList:
      case kConvNoticeList:
      case kConvAppNoticeList:
        conv->unread = getAllNoReadBroadcastNum(broadcastKind(conv->conv_type));
        break;
      case kConvCrewList:
        // The crew-group entry shows while some crew group exists.
        if (!services.hasCrewGroup || !services.hasCrewGroup()) continue;
        if (services.unreadOfCrewGroups) conv->unread = services.unreadOfCrewGroups();
        break;
      default:
        // A conversation absent from the map keeps the default count of 0.
        if (auto it = unread.find(conv->conv_id); it != unread.end()) conv->unread = it->second;
    }
    out.push_back(std::move(conv));
  }
  return out;
}

// Null means an unknown id, a hidden conversation (display_flag not 0) or an entry that
// getConvListByResult dropped.
std::shared_ptr<Conversation> ConvDAO::getConversationByConvId(const std::string& convId) {
  Rows rows = querySql("SELECT *, 'N' AS display_merge_logo FROM conversation WHERE conv_id=? AND display_flag=0",
                       {convId});
  auto list = getConvListByResult(rows);
  return list.empty() ? nullptr : list.front();
}

// Newest first, at most 100 rows before any are dropped. Pins play no part in this order;
// Conversation::listOrder applies them.
std::vector<std::shared_ptr<Conversation>> ConvDAO::getRecentConversation(std::int32_t) {
  return getConvListByResult(
      querySql("SELECT *, 'N' AS display_merge_logo FROM conversation WHERE display_flag=0 "
               "ORDER BY last_msg_time DESC LIMIT 100"));
}

// Pages count back from the end: the last page holds the newest 20. With pageCount 5, page 5 has
// offset 0 and page 3 has (5 - 3) * 20 = 40. The widening comes before the subtraction so the
// arithmetic cannot overflow, and a page beyond pageCount is clamped to offset 0. Hidden
// conversations are included.
std::vector<std::shared_ptr<Conversation>> ConvDAO::getConvsOfPage(std::int32_t page, std::int32_t pageCount) {
  const std::int64_t offset = (static_cast<std::int64_t>(pageCount) - page) * 20;
  return getConvListByResult(querySql(
      "SELECT *, 'Y' AS display_merge_logo FROM conversation ORDER BY last_msg_time DESC LIMIT 20 OFFSET ?",
      {std::max<std::int64_t>(offset, 0)}));
}

// Counts hidden conversations too, matching the rows getConvsOfPage walks through.
std::int32_t ConvDAO::getAllConvCount() { return countOf("SELECT count(*) FROM conversation", {}); }

// The ESCAPE character must agree with the one likeContainsPattern puts before wildcards. Hidden
// conversations are found as well.
std::vector<std::shared_ptr<Conversation>> ConvDAO::searchChatRecordByConvName(const std::string& text) {
  return getConvListByResult(querySql(
      "SELECT *, 'Y' AS display_merge_logo FROM conversation WHERE conv_title LIKE ? ESCAPE '\\' "
      "ORDER BY last_msg_time DESC",
      {likeContainsPattern(text)}));
}

// Both conditions must hold, and a NULL create_time does not match ''.
std::vector<std::string> ConvDAO::selectConvNeedGetGroupInfo() {
  std::vector<std::string> out;
  for (const Dictionary& row : querySql("SELECT conv_id FROM conversation WHERE create_emp_id=0 AND create_time=''")) {
    out.push_back(row["conv_id"].stringValue());
  }
  return out;
}

// Removes only the conversation row; its messages and member rows stay.
void ConvDAO::deleteConvOnly(const std::string& convId) {
  exec("DELETE FROM conversation WHERE conv_id=?", {convId}, "deleteConvOnly");
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvDeleted);
}

// Deletes messages and conversation together, then the members. If the joint step fails, it
// returns before the member rows are touched and before listeners are told of a deletion.
void ConvDAO::deleteConvAndConvRecordsBy(const std::string& convId) {
  Rows rows = querySql("SELECT * FROM conv_records WHERE conv_id=?", {convId});
  std::vector<std::int64_t> ids;
  // The ids must be collected before the call below, which moves `rows` away.
  for (const Dictionary& row : rows) ids.push_back(row["id"].longLongValue());
  // The && skips the conversation delete when the message delete fails, and the combined result
  // decides whether the step counts as done.
  if (!deleteRecordsTogether(std::move(rows), 1, ids, [&] {
        return exec("DELETE FROM conv_records WHERE conv_id=?", {convId}, "deleteConvAndConvRecordsBy") &&
               exec("DELETE FROM conversation WHERE conv_id=?", {convId}, "deleteConvAndConvRecordsBy");
      })) {
    return;
  }
  deleteConvEmpBy(convId);
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvDeleted);
}

}  // namespace store
