/*
 * Stores mass messages, their chosen recipients and the recipients' replies, and copies or moves
 * them into ordinary one-to-one chats. A new record goes through addConvRecord, which inserts the
 * row and then has updateConvLastMsg refresh the entry that getAllMassConversation lists. Replies
 * share the record table with sent messages: msg_flag tells them apart and send_msg_id ties a
 * reply to the message it answers. Full rows come back as ConvRecord objects through recordsOf and
 * putData. The conversation row must be added before its records, because the later steps update
 * that row without creating it.
 */
#include "broadcast/mass_dao.h"

#include <set>
#include <string_view>

#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "store/conn_services.h"
#include "store/db_connection.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;
using store::Rows;

namespace {

// The msg_flag of a recipient's reply. Sent messages and tips carry 0, which is what the paging,
// counting and copying queries filter on.
constexpr std::int32_t kReplyFlag = 1;
// A received mass conversation joins its sender's chat once its first
// message from him is older than this (three days and a second).
constexpr std::int64_t kMassMergeAge = 259201;

// A text column of a record dictionary: NULL when the key is missing.
Value massText(const Dictionary& d, std::string_view key) {
  return d.contains(key) ? Value(d[key].stringValue()) : Value::null();
}

// An integer column: 0 when the key is missing.
Value massInt(const Dictionary& d, std::string_view key) { return d.contains(key) ? d[key].intValue() : 0; }

// The text a list shows for a record: its file name for files and long
// messages, else its body.
std::string massShownText(std::int32_t msgType, const std::string& body, const std::string& fileName) {
  return msgType == store::kMsgTypeLongMsg || msgType == store::kMsgTypeFile ? fileName : body;
}

// Answers 0 while there are no connection services, so a lookup by the user's own id then searches
// for employee 0.
std::int32_t ownId() {
  auto services = store::connServices();
  return services ? Value(services->userId()).intValue() : 0;
}

// The services' current time as text, the form the time columns are bound in; "0" without
// services.
std::string massNow() {
  auto services = store::connServices();
  return std::to_string(services ? services->getCurrentTime() : 0);
}

// A copy's origin id: every recipient's copy of the same sent record gets a
// pair (emp_id, origin_msg_id) of its own.
std::int64_t shiftedOrigin(std::int64_t origin, std::int32_t empId) {
  // The copies keep the sender's emp_id, so the origin id has to differ between recipients. Origin
  // 5000 becomes 4988 for employee 12 and 4987 for employee 13; a negative origin moves the other
  // way, -5000 becoming -4988 for employee 12. The result depends on nothing else, so copying the
  // same record to the same employee again yields the same id.
  return origin >= 1 ? origin - empId : origin + empId;
}

}  // namespace

// The static is initialised once even when several threads arrive together. The instance is not
// deleted, so it stays usable while other static objects are being destroyed at exit.
MassDAO& MassDAO::getDatabase() {
  static MassDAO* instance = new MassDAO();
  return *instance;
}

MassDAO::MassDAO() = default;
MassDAO::~MassDAO() = default;

// ---------------- conversations ----------------

bool MassDAO::addConversation(const Dictionary& c) {
  // Starting last_msg_time at the creation time gives a conversation without messages its place in
  // the list, which is sorted by that column. The caller has to pass last_msg_id as -1 for
  // isFirstSendMsg to recognise the first message: a missing key is stored as 0, which counts as
  // already sent.
  return exec("INSERT INTO mass_conversation(conv_id,conv_title,create_emp_id,create_time,last_msg_id,last_msg_time,"
              "emp_count) VALUES(?,?,?,?,?,?,?)",
              {massText(c, "conv_id"), massText(c, "conv_title"), massInt(c, "create_emp_id"), massText(c, "create_time"),
               massInt(c, "last_msg_id"), massText(c, "create_time"), massInt(c, "emp_count")},
              "addConversation");
}

// Relies on the -1 given at creation being overwritten by the first record that updateConvLastMsg
// makes the last message. A caller must therefore ask before that update, not after it.
bool MassDAO::isFirstSendMsg(const std::string& convId) {
  Rows rows = querySql("SELECT last_msg_id FROM mass_conversation WHERE conv_id=?", {convId});
  return rows.empty() || rows[0]["last_msg_id"].intValue() == -1;
}

void MassDAO::updateConvTitle(const std::string& convId, const std::string& title) {
  exec("UPDATE mass_conversation SET conv_title=? WHERE conv_id=?", {title, convId}, "updateConvTitle");
}

void MassDAO::updateConvLastMsg(const Dictionary& r, std::int64_t newMsgId) {
  const std::string convId = r["conv_id"].stringValue();
  // A reply moves the conversation up the list but leaves the shown text, the last message id and
  // the title as they were.
  if (r["msg_flag"].intValue() != 0) {
    exec("UPDATE mass_conversation SET last_msg_time=? WHERE conv_id=?", {massText(r, "msg_time"), convId},
         "updateConvLastMsg");
    return;
  }
  const std::int32_t type = r["msg_type"].intValue();
  const std::string text = massShownText(type, r["msg_body"].stringValue(), r["file_name"].stringValue());
  // The title check has to come before the update below, which replaces the -1 that isFirstSendMsg
  // looks for. A group info record is kept from becoming the title.
  if (type != store::kMsgTypeGroupInfo && isFirstSendMsg(convId)) updateConvTitle(convId, text);
  exec("UPDATE mass_conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_emp_id=?,last_msg_type=? "
       "WHERE conv_id=?",
       {newMsgId, text, massText(r, "msg_time"), massInt(r, "emp_id"), type, convId}, "updateConvLastMsg");
}

std::vector<massConversationObject> MassDAO::getAllMassConversation() {
  std::vector<massConversationObject> out;
  // The unread counts come with the rows: one statement for the whole list.
  for (const Dictionary& row :
       querySql("SELECT c.*, (SELECT count(*) FROM mass_conv_records r WHERE r.read_flag=1 AND r.conv_id=c.conv_id) "
                "AS unread FROM mass_conversation c ORDER BY c.last_msg_time DESC")) {
    massConversationObject c;
    c.conv_id = row["conv_id"].stringValue();
    c.conv_title = row["conv_title"].stringValue();
    c.create_emp_id = row["create_emp_id"].intValue();
    c.create_time = row["create_time"].stringValue();
    c.last_msg_id = row["last_msg_id"].intValue();
    // Two columns differ by one underscore: lastmsg_body holds the unsent input, last_msg_body the
    // text of the last message. Swapping them would show a draft as if it had been sent.
    c.lastmsg_body = row["lastmsg_body"].stringValue();
    c.last_msg_body = row["last_msg_body"].stringValue();
    c.last_msg_time = row["last_msg_time"].stringValue();
    c.last_emp_id = row["last_emp_id"].intValue();
    c.last_msg_type = row["last_msg_type"].intValue();
    c.emp_count = row["emp_count"].intValue();
    c.unread = row["unread"].intValue();
    out.push_back(std::move(c));
  }
  return out;
}

// Reads the figure stored by addConversation instead of counting mass_conv_member, where a whole
// department is a single row.
std::int32_t MassDAO::getTotalEmpCountByConvId(const std::string& convId) {
  return countOf("SELECT emp_count FROM mass_conversation WHERE conv_id=?", {convId});
}

std::string MassDAO::getLastInputMsgByConvId(const std::string& convId) {
  Rows rows = querySql("SELECT lastmsg_body FROM mass_conversation WHERE conv_id=?", {convId});
  return rows.empty() ? std::string() : rows[0]["lastmsg_body"].stringValue();
}

void MassDAO::updateLastInputMsgByConvId(const std::string& convId, const std::string& text) {
  exec("UPDATE mass_conversation SET lastmsg_body=? WHERE conv_id=?", {text, convId}, "updateLastInputMsgByConvId");
}

// Changes the sort position in the list without touching the last message or the draft.
void MassDAO::updateLastInputMsgTimeByConvId(const std::string& convId, const std::string& time) {
  exec("UPDATE mass_conversation SET last_msg_time=? WHERE conv_id=?", {time, convId},
       "updateLastInputMsgTimeByConvId");
}

void MassDAO::deleteConvAndConvRecordsBy(const std::string& convId) {
  // The files go first, because the rows about to be deleted are what names them.
  for (const Dictionary& row : querySql("SELECT * FROM mass_conv_records WHERE conv_id=?", {convId})) {
    deleteMsgFile(row);
  }
  exec("DELETE FROM mass_conv_records WHERE conv_id=?", {convId}, "deleteConvAndConvRecordsBy");
  exec("DELETE FROM mass_conversation WHERE conv_id=?", {convId}, "deleteConvAndConvRecordsBy");
  deleteMassMemberBy(convId);
}

void MassDAO::deleteMassMemberBy(const std::string& convId) {
  exec("DELETE FROM mass_conv_member WHERE conv_id=?", {convId}, "deleteMassMemberBy");
}

// ---------------- members ----------------

bool MassDAO::addConvMember(const platform::Array& members) {
  auto db = getDbHandle();
  if (!db) return false;
  store::Transaction transaction(*db);
  if (!transaction.isOpen()) {
    debug("addConvMember the transaction could not begin");
    return false;
  }
  for (const Value& v : members) {
    const Dictionary& m = v.dictionary();
    if (!exec("INSERT INTO mass_conv_member(conv_id,member_type,member_id) VALUES(?,?,?)",
              {massText(m, "conv_id"), massInt(m, "member_type"), massInt(m, "member_id")})) {
      debug("addConvMember sql 操作失败");
    }
  }
  // The result is that of the commit, so true does not mean that every row went in: a refused
  // insert leaves its trace in the log and not in the return value.
  return transaction.commit();
}

std::vector<MassRecipient> MassDAO::getConvMemberByConvId(const std::string& convId) {
  std::vector<MassRecipient> out;
  // Sorting by rowid returns the recipients in the order they were inserted, which is the order of
  // the array given to addConvMember.
  for (const Dictionary& row :
       querySql("SELECT member_type, member_id FROM mass_conv_member WHERE conv_id=? ORDER BY rowid", {convId})) {
    if (row["member_type"].intValue() == kMassMemberEmp) {
      auto e = std::make_shared<store::Emp>();
      e->setEmpId(row["member_id"].intValue());
      out.emplace_back(std::move(e));
    } else {
      auto d = std::make_shared<store::Dept>();
      d->dept_id = row["member_id"].intValue();
      out.emplace_back(std::move(d));
    }
  }
  return out;
}

// The direct membership is tried first because it needs one count; the department tree is read
// when that finds nothing. For example, with department 10 as a member and its sub_dept
// "10,11,12", the set becomes 10, 11 and 12, and an employee with a post in 12 is a recipient.
bool MassDAO::isRecipient(const std::string& convId, std::int32_t empId) {
  if (countOf("SELECT count(*) FROM mass_conv_member WHERE conv_id=? AND member_type=? AND member_id=?",
              {convId, kMassMemberEmp, empId}) > 0) {
    return true;
  }
  // Each member department's subtree: its stored sub_dept list (itself
  // first), or the department alone when the list is missing.
  std::set<std::int32_t> subtree;
  // The LEFT JOIN keeps a member department that has no row in the department table; an inner join
  // would drop it and its own staff would not be found.
  for (const Dictionary& row : querySql("SELECT m.member_id AS id, d.sub_dept AS sub FROM mass_conv_member m "
                                        "LEFT JOIN department d ON d.dept_id=m.member_id "
                                        "WHERE m.conv_id=? AND m.member_type=?",
                                        {convId, kMassMemberDept})) {
    subtree.insert(row["id"].intValue());
    // Held in a named string so that views into the text remain valid while the loop walks through
    // the pieces.
    const std::string sub = row["sub"].stringValue();
    for (std::string_view id : foundation::StringUtil::splitBy(sub, ",")) {
      if (!id.empty()) subtree.insert(platform::intValueOf(id));
    }
  }
  // Without member departments no post can match, so the query for the employee's posts is spared.
  if (subtree.empty()) return false;
  // Posts come from two places, the emp_dept table and the emp_dept_id on the employee's own row.
  // UNION drops duplicates and takes its column name from the first SELECT, which is why both
  // kinds are read as dept_id.
  for (const Dictionary& row : querySql("SELECT dept_id FROM emp_dept WHERE emp_id=? UNION "
                                        "SELECT emp_dept_id FROM employee WHERE emp_id=?",
                                        {empId, empId})) {
    if (subtree.contains(row["dept_id"].intValue())) return true;
  }
  return false;
}

// ---------------- records ----------------

std::optional<Dictionary> MassDAO::addConvRecord(const Dictionary& r) {
  // The origin id is handled as text because it may carry a suffix after a bar, which putData cuts
  // off when it needs the number.
  std::string origin = r["origin_msg_id"].stringValue();
  if (origin.empty()) {
    auto services = store::connServices();
    origin = std::to_string(services ? services->getNewMsgId() : 0);
  }
  auto id = operateInsert(
      "INSERT INTO mass_conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,send_flag,file_size,"
      "file_name,origin_msg_id,is_set_redstate,read_notice_flag,send_msg_id) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      getDbHandle(),
      {massText(r, "conv_id"), massInt(r, "emp_id"), massInt(r, "msg_type"), massText(r, "msg_body"),
       massText(r, "msg_time"), massInt(r, "read_flag"), massInt(r, "msg_flag"), massInt(r, "send_flag"),
       massText(r, "file_size"), massText(r, "file_name"), origin, massInt(r, "is_set_redstate"),
       massInt(r, "read_notice_flag"), massInt(r, "send_msg_id")});
  // A refused insert returns before the conversation is touched, so a duplicate neither changes
  // the last message nor lifts the conversation in the list.
  if (!id) {
    debug("addConvRecord,exe state is 0");
    return std::nullopt;
  }
  // Needs the new row id, which becomes last_msg_id, and so has to follow the insert.
  updateConvLastMsg(r, *id);
  // The origin id is handed back because it may have been made here, and the caller has no other
  // way to learn it.
  return Dictionary{{"msg_id", static_cast<std::int32_t>(*id)}, {"origin_msg_id", origin}};
}

// Expects a full mass_conv_records row, as SELECT * gives it. Besides copying columns it runs two
// count queries for the record, so loading 20 records takes 41 statements: one for the rows and
// two for each of them.
void MassDAO::putData(const Dictionary& row, store::ConvRecord& r) {
  r.recordType = kMassRecordType;
  r.msgId = row["id"].intValue();
  r.conv_id = row["conv_id"].stringValue();
  r.emp_id = row["emp_id"].intValue();
  r.msg_type = row["msg_type"].intValue();
  r.msg_body = row["msg_body"].stringValue();
  r.msg_time = row["msg_time"].stringValue();
  r.read_flag = row["read_flag"].intValue();
  r.msg_flag = row["msg_flag"].intValue();
  r.send_flag = row["send_flag"].intValue();
  r.file_name = row["file_name"].stringValue();
  // The size is written as text but read through an integer, so the record carries a plain whole
  // number.
  r.file_size = std::to_string(row["file_size"].intValue());
  r.localSrcMsgId = row["origin_msg_id"].stringValue();
  // Takes the part before the bar: "5000|12" gives 5000. Without a bar, find returns npos and
  // substr keeps the whole text, so "5000" gives 5000 too. The full text stays in localSrcMsgId.
  r.origin_msg_id = platform::longLongValueOf(r.localSrcMsgId.substr(0, r.localSrcMsgId.find('|')));
  r.is_set_redstate = row["is_set_redstate"].intValue();
  r.readNoticeFlag = row["read_notice_flag"].intValue();
  r.mass_total_emp_count = getTotalEmpCountByConvId(r.conv_id);
  r.mass_reply_emp_count = getReplyEmpCountByMsgId(r.msgId);
}

std::vector<std::shared_ptr<store::ConvRecord>> MassDAO::recordsOf(Rows rows) {
  std::vector<std::shared_ptr<store::ConvRecord>> out;
  out.reserve(rows.size());
  for (const Dictionary& row : rows) {
    auto r = std::make_shared<store::ConvRecord>();
    putData(row, *r);
    out.push_back(std::move(r));
  }
  return out;
}

std::shared_ptr<store::ConvRecord> MassDAO::getConvRecordByMsgId(std::int64_t msgId) {
  auto records = recordsOf(querySql("SELECT * FROM mass_conv_records WHERE id=?", {msgId}));
  return records.empty() ? nullptr : records.front();
}

// Counts the same rows that getConvRecordBy pages through, so an offset can be derived from it:
// with 50 records, limit 20 and offset 30 give the newest 20. Counting replies here would shift
// the pages.
std::int32_t MassDAO::getConvRecordCountBy(const std::string& convId) {
  return countOf("SELECT count(*) FROM mass_conv_records WHERE conv_id=? AND msg_flag=0", {convId});
}

std::vector<std::shared_ptr<store::ConvRecord>> MassDAO::getConvRecordBy(const std::string& convId,
                                                                         std::int32_t limit, std::int32_t offset) {
  // The cast makes the order numeric, since as text "999" would sort after "1000". The id settles
  // equal times, so a record cannot change places between two pages.
  return recordsOf(querySql("SELECT * FROM mass_conv_records WHERE conv_id=? AND msg_flag=0 "
                            "ORDER BY CAST(msg_time AS INTEGER), id LIMIT ? OFFSET ?",
                            {convId, limit, offset}));
}

std::vector<std::shared_ptr<store::ConvRecord>> MassDAO::getPicConvRecordBy(const std::string& convId) {
  return recordsOf(querySql("SELECT * FROM mass_conv_records WHERE conv_id=? AND msg_type=? "
                            "ORDER BY CAST(msg_time AS INTEGER), id",
                            {convId, store::kMsgTypePic}));
}

// A file's given name is ignored and its file_name column stays as stored. For the other types a
// missing name also leaves the column alone, while an empty but present one overwrites it.
void MassDAO::updateConvRecord(std::int64_t msgId, const std::string& body, const std::optional<std::string>& fileName,
                               std::int32_t msgType) {
  bool ok = true;
  if (msgType == store::kMsgTypeFile) {
    ok = exec("UPDATE mass_conv_records SET send_flag=0,msg_body=? WHERE id=?", {body + "_", msgId});
  } else if (fileName) {
    ok = exec("UPDATE mass_conv_records SET send_flag=0,msg_body=?,file_name=? WHERE id=?", {body, *fileName, msgId});
  } else {
    ok = exec("UPDATE mass_conv_records SET send_flag=0,msg_body=? WHERE id=?", {body, msgId});
  }
  if (!ok) debug("updateConvRecord,上传图片或录音成功后，修改数据库记录失败");
}

void MassDAO::updateSendFlagByMsgId(std::int64_t msgId, std::int32_t sendFlag) {
  exec("UPDATE mass_conv_records SET send_flag=? WHERE id=?", {sendFlag, msgId}, "updateSendFlagByMsgId");
}

std::optional<std::int32_t> MassDAO::getSendFlagByMsgId(std::int64_t msgId) {
  Rows rows = querySql("SELECT send_flag FROM mass_conv_records WHERE id=?", {msgId});
  // Keeps a missing record apart from one whose stored flag is 0.
  if (rows.empty()) return std::nullopt;
  return rows[0]["send_flag"].intValue();
}

std::optional<std::string> MassDAO::getMsgIdByOriginMsgId(const std::string& originMsgId) {
  // Compares the whole stored origin text, including a suffix after a bar, and restricts the
  // search to the user's own records so that a reply with the same origin id is not taken for the
  // sent message.
  Rows rows = querySql("SELECT id FROM mass_conv_records WHERE emp_id=? AND origin_msg_id=?", {ownId(), originMsgId});
  if (rows.size() != 1) return std::nullopt;
  return std::to_string(rows[0]["id"].intValue());
}

// Counts people, not replies: an employee who answers the same message three times counts once.
std::int32_t MassDAO::getReplyEmpCountByMsgId(std::int64_t msgId) {
  return countOf("SELECT count(DISTINCT emp_id) FROM mass_conv_records WHERE msg_flag=? AND send_msg_id=?",
                 {kReplyFlag, msgId});
}

void MassDAO::deleteConvRecordBy(const std::string& convId) {
  for (const Dictionary& row : querySql("SELECT * FROM mass_conv_records WHERE conv_id=?", {convId})) {
    deleteMsgFile(row);
  }
  exec("DELETE FROM mass_conv_records WHERE conv_id=?", {convId}, "deleteConvRecordBy");
  // Clears the shown text alone. The last message id stays, so isFirstSendMsg remains false and
  // the next message does not replace the title; the time stays too, which keeps the
  // conversation's place in the list.
  exec("UPDATE mass_conversation SET last_msg_body=NULL WHERE conv_id=?", {convId}, "deleteConvRecordBy");
}

void MassDAO::deleteOneMsg(std::int64_t msgId) {
  // The row is read before it is deleted because both its file and its conversation id are needed
  // afterwards.
  Rows rows = querySql("SELECT * FROM mass_conv_records WHERE id=?", {msgId});
  if (rows.empty()) return;
  const Dictionary& row = rows[0];
  const std::string convId = row["conv_id"].stringValue();
  deleteMsgFile(row);
  exec("DELETE FROM mass_conv_records WHERE id=?", {msgId}, "deleteOneMsg");
  // The list must not keep showing a message that is gone.
  if (countOf("SELECT count(*) FROM mass_conversation WHERE conv_id=? AND last_msg_id=?", {convId, msgId}) == 0) return;
  // Replies are left out to match updateConvLastMsg, which does not let a reply become the last
  // message.
  Rows newest = querySql("SELECT * FROM mass_conv_records WHERE conv_id=? AND msg_flag=0 "
                         "ORDER BY CAST(msg_time AS INTEGER) DESC, id DESC LIMIT 1",
                         {convId});
  if (newest.empty()) {
    exec("UPDATE mass_conversation SET last_msg_body=NULL WHERE conv_id=?", {convId}, "deleteOneMsg");
    return;
  }
  const Dictionary& n = newest[0];
  // The last_msg_time is left alone, so deleting a message does not move the conversation down the
  // list. With messages 7 and 9, deleting 9 shows 7 at the position 9 had earned.
  exec("UPDATE mass_conversation SET last_msg_id=?,last_msg_body=?,last_emp_id=?,last_msg_type=? WHERE conv_id=?",
       {n["id"].intValue(),
        massShownText(n["msg_type"].intValue(), n["msg_body"].stringValue(), n["file_name"].stringValue()),
        n["emp_id"].intValue(), n["msg_type"].intValue(), convId},
       "deleteOneMsg");
}

void MassDAO::deleteMsgFile(const Dictionary& row) {
  // A mass record's id names no row of the message store, so none of that
  // store's read states may go with it; and the file stays while an
  // ordinary record (a recipient's copy) still shows it.
  Dictionary file = row;
  file.set("id", 0);
  file.set("delete_type", 1);
  store::uVarloDAO::getDatabase().deleteMsgFile(file);
}

// ---------------- unread replies ----------------

std::int32_t MassDAO::getAllUnReadNum() {
  // A read_flag of 1 means unread and 0 means read, the reverse of what the column name suggests.
  // The other unread counts below follow the same rule.
  return countOf("SELECT count(*) FROM mass_conv_records WHERE read_flag=1", {});
}

std::int32_t MassDAO::getUnReadNumByConvId(const std::string& convId) {
  return countOf("SELECT count(*) FROM mass_conv_records WHERE read_flag=1 AND conv_id=?", {convId});
}

std::int32_t MassDAO::getUnReadNumByMsgId(std::int64_t msgId) {
  // The id is that of the sent message; replies are found through their send_msg_id, not through
  // their own id.
  return countOf("SELECT count(*) FROM mass_conv_records WHERE read_flag=1 AND send_msg_id=?", {msgId});
}

std::int32_t MassDAO::getUnReadNumByEmpId(std::int32_t empId, std::int64_t msgId) {
  return countOf("SELECT count(*) FROM mass_conv_records WHERE read_flag=1 AND emp_id=? AND send_msg_id=?",
                 {empId, msgId});
}

// ---------------- copies in the one-to-one chats ----------------

void MassDAO::createSingleConversation(std::int32_t empId) {
  auto& dao = store::uVarloDAO::getDatabase();
  // A one-to-one chat is keyed by the other person's employee id written as text, the same key the
  // copied records are given.
  const std::string convId = std::to_string(empId);
  // On false the rest is skipped, so a chat that already exists keeps its last message as it is.
  if (!dao.addSingleConversationIfMissing(convId, std::nullopt, ownId(), massNow())) return;
  dao.getUserInfoAndDownloadLogo(convId);
  showNewestRecordOf(convId);
}

void MassDAO::showNewestRecordOf(const std::string& convId) {
  auto newest = store::uVarloDAO::getDatabase().getConvMsgTime(convId, 1);
  // A chat without stored records keeps the last message fields it was created with.
  if (!newest) return;
  // Filled by hand with just the fields updateLastMsg reads; it is not a complete record and
  // should not be passed on to code that expects one.
  store::ConvRecord r;
  r.msgId = (*newest)["id"].intValue();
  r.msg_type = (*newest)["msg_type"].intValue();
  r.msg_body = (*newest)["msg_body"].stringValue();
  r.file_name = (*newest)["file_name"].stringValue();
  r.msg_time = (*newest)["msg_time"].stringValue();
  r.emp_id = (*newest)["emp_id"].intValue();
  updateLastMsg(r, convId);
}

// Writes to the ordinary conversation table, not to mass_conversation, and sets display_flag back
// to 0 in the same statement.
void MassDAO::updateLastMsg(const store::ConvRecord& r, const std::string& convId) {
  exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_emp_id=?,last_msg_type=?,"
       "display_flag=0 WHERE conv_id=?",
       {r.msgId, massShownText(r.msg_type, r.msg_body, r.file_name), r.msg_time, r.emp_id, r.msg_type, convId},
       "updateLastMsg");
}

bool MassDAO::transferMassMsg(const store::ConvRecord& r) {
  // The caller has to set the target conversation id and the shifted origin id first, as both are
  // stored as they stand in the record. The read_flag is fixed at "0", read, so that a copy of a
  // sent message does not add to the unread count.
  auto stored = store::uVarloDAO::getDatabase().addConvRecord({Dictionary{
      {"conv_id", r.conv_id},
      {"emp_id", std::to_string(r.emp_id)},
      {"msg_type", std::to_string(r.msg_type)},
      {"msg_body", r.msg_body},
      {"msg_time", r.msg_time},
      {"msg_flag", std::to_string(r.msg_flag)},
      {"read_flag", "0"},
      {"file_name", r.file_name},
      {"file_size", r.file_size},
      {"origin_msg_id", std::to_string(r.origin_msg_id)},
      {"is_set_redstate", std::to_string(r.is_set_redstate)},
      {"send_flag", std::to_string(r.send_flag)},
  }});
  if (!stored) return false;
  debug("transferMassMsg 入普通单聊消息库成功" + (*stored)["msg_id"].stringValue());
  return true;
}

void MassDAO::transferMassMsgByMsgId(std::int64_t msgId, std::int32_t empId, std::int32_t replyCount) {
  // The message serves to find its mass conversation; an unknown id ends here, before a chat has
  // been created.
  auto sent = getConvRecordByMsgId(msgId);
  if (!sent) return;
  (void)replyCount;  // the chat is made whatever the count: the copies need it
  createSingleConversation(empId);
  for (const auto& r : recordsOf(querySql("SELECT * FROM mass_conv_records WHERE conv_id=? AND msg_flag=0 AND "
                                          "msg_type<>? ORDER BY id",
                                          {sent->conv_id, store::kMsgTypeGroupInfo}))) {
    // These changes touch objects built from the query result, so the records in the mass store
    // keep their conversation, send state and origin id.
    r->conv_id = std::to_string(empId);
    r->send_flag = 1;
    r->origin_msg_id = shiftedOrigin(r->origin_msg_id, empId);
    // The result is ignored on purpose of the loop: one refused copy does not keep the later
    // messages from being copied.
    transferMassMsg(*r);
  }
  // Covers the employee's replies to every message of the conversation, matching the copy above,
  // and not just those to msgId.
  exec("UPDATE mass_conv_records SET read_flag=0 WHERE conv_id=? AND emp_id=? AND msg_flag=?",
       {sent->conv_id, empId, kReplyFlag}, "transferMassMsgByMsgId");
}

bool MassDAO::mergeMassMessageToSingleConv(const store::Conversation& conv) {
  // The sender follows the first bar: "m55|1024" gives "1024", which is also the key of his
  // one-to-one chat. An id without a bar, or with nothing after it, gives an empty sender and is
  // turned down.
  const auto bar = conv.conv_id.find('|');
  const std::string sender = bar == std::string::npos ? std::string() : conv.conv_id.substr(bar + 1);
  if (sender.empty()) return false;
  const std::int32_t senderId = platform::intValueOf(sender);
  auto services = store::connServices();
  const std::int64_t now = services ? services->getCurrentTime() : 0;
  // Lowest id first, so the age is measured from the sender's earliest stored message; messages
  // from others in the conversation do not count.
  Rows first = querySql("SELECT msg_time FROM conv_records WHERE conv_id=? AND emp_id=? ORDER BY id LIMIT 1",
                        {conv.conv_id, senderId});
  // An age of 259200 seconds, exactly three days, still waits, while 259201 goes on. When the
  // sender has no message there, nothing holds the merge back. Without services now is 0, so a
  // message with a real time looks too young and the merge is put off.
  if (!first.empty() && now - platform::longLongValueOf(first[0]["msg_time"].stringValue()) < kMassMergeAge) {
    return false;
  }
  auto db = getDbHandle();
  if (!db) return false;
  {
    // Records and the old row move together, or the chat would lose them.
    store::Transaction transaction(*db);
    // The chain stops at the first step that fails and leaves without committing, so a failed
    // update prevents the old conversation row from being deleted.
    if (!transaction.isOpen() ||
        !exec("UPDATE conv_records SET conv_id=? WHERE conv_id=?", {sender, conv.conv_id},
              "mergeMassMessageToSingleConv") ||
        !exec("DELETE FROM conversation WHERE conv_id=?", {conv.conv_id}, "mergeMassMessageToSingleConv") ||
        !transaction.commit()) {
      return false;
    }
  }
  // The inner block has ended the transaction by now, so the chat is created and refreshed after
  // the move is committed and outside of it.
  auto& dao = store::uVarloDAO::getDatabase();
  std::optional<std::string> title = conv.emp ? conv.emp->emp_name() : std::nullopt;
  if (title && title->empty()) title.reset();  // then the org's name for the sender
  // The result is not checked because an existing chat is just as good here: it has gained records
  // too, so its last message is refreshed in both cases, unlike in createSingleConversation.
  dao.addSingleConversationIfMissing(sender, title, platform::intValueOf(sender), std::to_string(now));
  showNewestRecordOf(sender);
  return true;
}

}  // namespace broadcast
