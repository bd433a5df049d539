/*
 * Keeps msg_read_state in step with recipients' read notices and turns its counts into tip texts.
 * A live notice goes through processMsgReadNotice into writeNotice inside a transaction; when no
 * local record matches, it lands in parked_, and applyParkedReadNotices later feeds that list
 * through the same writeNotice. Where both mutexes are held, replayMu_ is taken before parkMu_,
 * and observers are told only after the commit, with both released. Seeding and deleting rows is
 * handed to uVarloDAO, while counts, lists and chat modes are queried here.
 */
#include "broadcast/receipt_dao.h"

#include <algorithm>

#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "connection/offline_phase.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/format.h"
#include "store/conn_services.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;

namespace {

std::string receiptText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }
std::string receiptAppText(std::string_view key) { return foundation::StringUtil::getAppLocalizableString(key); }

// Recipients of a message joined with the directory; the caller adds the
// condition on status and the order.
constexpr const char* kReceiptUserSql =
    "SELECT e.*, s.read_time FROM msg_read_state s JOIN employee e ON e.emp_id=s.emp_id "
    "WHERE s.msg_id=? AND s.read_flag=? ";

}  // namespace

// The instance is allocated once and never deleted, so no destructor runs at exit and a hook that
// fires late still finds a live object.
ReceiptDAO& ReceiptDAO::getDataBase() {
  static auto* instance = new ReceiptDAO();
  return *instance;
}

ReceiptDAO::ReceiptDAO() = default;
ReceiptDAO::~ReceiptDAO() = default;

bool ReceiptDAO::addMsgReadState(std::int32_t msgId, const std::vector<std::string>& userList) {
  std::vector<std::int32_t> ids;
  for (const std::string& text : userList) ids.push_back(Value(text).intValue());
  auto db = getDbHandle();
  // tx is declared after db and so is destroyed before it: the handle outlives the transaction
  // that refers to it.
  std::optional<store::Transaction> tx;
  if (db) tx.emplace(*db);
  if (!tx || !tx->isOpen()) {
    debug("addMsgReadState 增加回执消息对应人员时开启事务失败，单个执行");
    // Emptying tx makes the commit check below skip itself; the seeding then runs without an
    // enclosing transaction from here.
    tx.reset();
  }
  // The message store's seeding: no row for this user, none twice.
  store::uVarloDAO::getDatabase().addMsgReadState(msgId, ids);
  if (tx && !tx->commit()) debug("addMsgReadState sql 操作失败");
  return true;
}

// read_flag is the literal 1, so a row can go from unread to read here but never back; a repeated
// notice only brings its own read_time.
bool ReceiptDAO::updateMsgReadState(std::int32_t msgId, std::int32_t empId, std::int32_t readTime) {
  return exec("INSERT OR REPLACE INTO msg_read_state(msg_id,emp_id,read_flag,read_time) VALUES(?,?,1,?)",
              {msgId, empId, readTime}, "updateMsgReadState");
}

std::int32_t ReceiptDAO::getTotalUserCountOfMsg(std::int32_t msgId) {
  return countOf("SELECT count(*) AS _count FROM msg_read_state WHERE msg_id=?", {msgId});
}

std::int32_t ReceiptDAO::getReadUserCountOfMsg(std::int32_t msgId) {
  return countOf("SELECT count(*) AS _count FROM msg_read_state WHERE msg_id=? AND read_flag=1", {msgId});
}

void ReceiptDAO::deleteReadStateOfMsg(std::int32_t msgId) { store::uVarloDAO::getDatabase().deleteReadStateOfMsg(msgId); }

std::vector<std::shared_ptr<store::Emp>> ReceiptDAO::getReceiptUser(std::int32_t msgId, std::int32_t readFlag) {
  std::vector<store::Rows> parts;
  const std::string base = kReceiptUserSql;
  // The status decides between a split list and a plain one. The two conditions exclude each
  // other, so nobody is listed twice, and appending the parts in this order keeps the first group
  // on top although each query sorts by code alone.
  if (connection::conn::getConn().userStatus.load() == 0) {
    parts.push_back(querySql(base + "AND e.emp_status IN (0,1) ORDER BY e.emp_code", {msgId, readFlag}));
    parts.push_back(querySql(base + "AND e.emp_status NOT IN (0,1) ORDER BY e.emp_code", {msgId, readFlag}));
  } else {
    parts.push_back(querySql(base + "ORDER BY e.emp_code", {msgId, readFlag}));
  }
  std::vector<std::shared_ptr<store::Emp>> out;
  auto& dao = store::uVarloDAO::getDatabase();
  for (const store::Rows& rows : parts) {
    for (const Dictionary& row : rows) {
      auto emp = dao.getEmpByDicData(row);
      // read_time comes from msg_read_state, not from the employee table, so it is copied onto the
      // employee separately.
      emp->msgReadTime = row["read_time"].intValue();
      out.push_back(std::move(emp));
    }
  }
  return out;
}

// Received records (msg_flag 1) are answered from their own flags without a query; sent ones need
// the counts. The record is changed as well as read: isDavEdiMsgRead is only ever set to true
// here, never cleared.
std::string ReceiptDAO::getReadStateOfMsg(store::ConvRecord& record) {
  const bool plaHu = foundation::UIAdapterUtil::isPLAHUApp();
  if (record.msg_flag == 1) {
    if (record.isReceiptMsg()) return receiptText("receipt_msg_tips_0");
    if (!record.isDavediMsg()) return "";
    // updateMsgReadNoticeFlag stores this flag; until it is 1 the tip offers to send the receipt.
    if (record.readNoticeFlag == 1) {
      return receiptAppText(plaHu ? "PLA_HU_receipt_msg_receipt_is_send" : "receipt_msg_receipt_is_send");
    }
    return receiptAppText("receipt_msg_send_receipt");
  }
  // Both counts in one statement: this runs for every receipt row read.
  const store::Rows counts = querySql(
      "SELECT count(*) AS total, count(CASE WHEN read_flag=1 THEN 1 END) AS read FROM msg_read_state WHERE msg_id=?",
      {record.msgId});
  const std::int32_t total = counts.empty() ? 0 : counts[0]["total"].intValue();
  const std::int32_t read = counts.empty() ? 0 : counts[0]["read"].intValue();
  const std::string readText = receiptText(plaHu ? "PLA_HU_receipt_msg_read" : "receipt_msg_read");
  if (record.isReceiptMsg()) {
    // With several recipients the tip carries numbers: 2 readers out of 5 give "2/5" after the
    // label. A single recipient gets a word instead, below.
    if (total != 1) return platform::format("%@  %d/%d", {receiptText("receipt_msg_tips_0"), read, total});
    // The old value is kept in the condition so that a record already marked read stays so even if
    // the count is still 0.
    record.isDavEdiMsgRead = read >= 1 || record.isDavEdiMsgRead;
    return platform::format("%@ %@", {receiptText("receipt_msg_tips_0"), receiptText(read >= 1 ? "receipt_msg_read" : "receipt_msg_unread")});
  }
  if (record.isDavediMsg()) {
    // One recipient needs one read row; otherwise the counts must match. With 3 of 3 the message
    // counts as read, with 2 of 3 control goes on to the unread texts.
    if ((total == 1 && read >= 1) || (total != 1 && total == read)) {
      record.isDavEdiMsgRead = true;
      return readText;
    }
    if (total == 1) return receiptText(plaHu ? "PLA_HU_receipt_msg_unread" : "receipt_msg_unread");
    // The two texts take different numbers. For 2 readers out of 5 this one receives 2 and 5, the
    // one below receives the 3 who are still missing.
    if (plaHu) return platform::format(receiptText("PLA_HU_receipt_msg_tips_xx_unread"), {read, total});
    return platform::format(receiptText("receipt_msg_tips_xx_unread"), {total - read});
  }
  // Other sent messages show no tip, but the flag is still set once their only recipient has read
  // them.
  if (total == 1 && read >= 1) record.isDavEdiMsgRead = true;
  return "";
}

void ReceiptDAO::updateMsgReadNoticeFlag(const std::vector<std::string>& msgIds) {
  for (const std::string& id : msgIds) {
    exec("UPDATE conv_records SET read_notice_flag=1 WHERE id=?", {Value(id).intValue()}, "updateMsgReadNoticeFlag");
  }
}

std::vector<std::shared_ptr<store::ConvRecord>> ReceiptDAO::getReceiptMsgByconvID(const std::string& convId) {
  std::vector<std::shared_ptr<store::ConvRecord>> out;
  auto& dao = store::uVarloDAO::getDatabase();
  // The joined columns are there for the row mapper. Being inner joins, they leave out a record
  // whose sender has no employee row or whose conversation row is missing.
  for (const Dictionary& row : querySql(
           "SELECT r.*, e.emp_name, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, c.conv_type, c.conv_title "
           "FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON c.conv_id=r.conv_id "
           "WHERE r.conv_id=? AND r.receipt_msg_flag=? AND r.msg_flag=0 ORDER BY r.msg_time DESC",
           {convId, store::kDavediMsgFlag})) {
    out.push_back(dao.getConvRecordByDicData(row));
  }
  return out;
}

// ---- read notices of recipients ----

bool ReceiptDAO::isMemberOfRecordConv(std::int32_t msgId, std::int32_t empId) {
  // A seeded row means the reader was a recipient when the message was sent.
  if (countOf("SELECT count(*) FROM msg_read_state WHERE msg_id=? AND emp_id=?", {msgId, empId}) > 0) return true;
  // Current and former members (is_valid 1 marks one who left).
  if (countOf("SELECT count(*) FROM conv_records r JOIN conv_emp m ON m.conv_id=r.conv_id "
              "WHERE r.id=? AND m.emp_id=?",
              {msgId, empId}) > 0) {
    return true;
  }
  // "first|second" conversations name both sides in their id.
  const store::Rows conv = querySql("SELECT conv_id FROM conv_records WHERE id=?", {msgId});
  // Without a record there is no conversation to check against, so the reader is refused.
  if (conv.size() != 1) return false;
  const std::string convId = conv[0]["conv_id"].stringValue();
  const auto bar = convId.find('|');
  if (bar == std::string::npos) return false;
  const std::string reader = std::to_string(empId);
  // For "12|34" bar is 2, so the sides are "12" and "34", and reader 12 or 34 passes. The
  // comparison is on decimal text, hence the to_string above.
  return convId.substr(0, bar) == reader || convId.substr(bar + 1) == reader;
}

// One origin id can match several local records, and the notice is applied to each in turn. On
// Failed, written may already hold ids from earlier records, so the caller must not announce them.
ReceiptDAO::NoticeFate ReceiptDAO::writeNotice(const Dictionary& notice, std::vector<std::string>& written) {
  const auto ids = store::uVarloDAO::getDatabase().getMsgIdArrayByOriginMsgId(
      notice["origin_msg_id"].stringValue(), notice["receiver_emp_id"].intValue());
  if (ids.empty()) return NoticeFate::NoRecord;
  const std::int32_t reader = notice["emp_id"].intValue();
  // Refused stands unless at least one record accepts the reader; NoRecord is kept for an empty
  // look-up, because that is the only case worth parking.
  NoticeFate fate = NoticeFate::Refused;
  for (const std::string& id : ids) {
    const std::int32_t msgId = Value(id).intValue();
    if (!isMemberOfRecordConv(msgId, reader)) {
      debug("processMsgReadNotice 已读通知的发送人不是会话成员，丢弃: " + std::to_string(reader));
      // Membership is judged per record: a refusal for one does not stop the others.
      continue;
    }
    if (!updateMsgReadState(msgId, reader, notice["read_time"].intValue())) return NoticeFate::Failed;
    written.push_back(id);
    fate = NoticeFate::Written;
  }
  return fate;
}

// Call this after the commit, so that an observer querying the counts sees the new rows, and
// without holding the mutexes, so that it may call back into this class.
void ReceiptDAO::announceRead(const std::vector<std::string>& msgIds) {
  for (const std::string& id : msgIds) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::CONVERSATION_NOTIFICATION,
        foundation::uVarloNotification::make(foundation::kReadNoticeOfOther, Dictionary{{foundation::kMsgIdKey, id}}));
  }
}

std::int32_t ReceiptDAO::getConvStatus(const std::string& convId) {
  const store::Rows rows = querySql("SELECT conv_status FROM conv_status WHERE conv_id=?", {convId});
  if (!rows.empty()) return rows[0]["conv_status"].intValue();
  // OR IGNORE leaves a mode alone that another caller stored between the look-up and this insert.
  exec("INSERT OR IGNORE INTO conv_status(conv_id,conv_status) VALUES(?,0)", {convId}, "getConvStatus");
  return 0;
}

bool ReceiptDAO::setConvStatus(const std::string& convId, std::int32_t status) {
  return exec("INSERT OR REPLACE INTO conv_status(conv_id,conv_status) VALUES(?,?)", {convId, status},
              "setConvStatus");
}

void ReceiptDAO::processMsgReadNotice(const Dictionary& notice) {
  auto db = getDbHandle();
  if (!db) return;
  std::vector<std::string> written;
  {
    std::lock_guard<std::mutex> replay(replayMu_);
    // The inner block ends the transaction before the notice is parked, so park does not run
    // inside it.
    NoticeFate fate;
    {
      store::Transaction tx(*db);
      if (!tx.isOpen()) return;
      fate = writeNotice(notice, written);
      // Only a written notice is committed, and a failed commit returns before anything is
      // announced.
      if (fate == NoticeFate::Written && !tx.commit()) return;
    }
    if (fate == NoticeFate::NoRecord) {
      debug("processMsgReadNotice 收到了已读回执，但是本地还没有保存这条消息");
      park(notice);
      return;
    }
    // Refused and Failed stop here, which also keeps ids collected before a failure from being
    // announced.
    if (fate != NoticeFate::Written) return;
  }
  announceRead(written);
}

// The change of user is noticed lazily, by comparing ids whenever the list is touched, so every
// access to parked_ has to come through here first.
void ReceiptDAO::forgetOtherUsersNotices() {
  const std::string user = store::connServices()->userId();
  if (user == parkedUser_) return;
  parked_.clear();
  parkedUser_ = user;
}

void ReceiptDAO::park(Dictionary notice) {
  std::lock_guard<std::mutex> lock(parkMu_);
  // This runs before the size check so that another user's notices neither fill the cap nor push
  // out a current one.
  forgetOtherUsersNotices();
  if (parked_.size() >= kMaxParkedNotices) {
    debug("processMsgReadNotice 待处理的已读回执过多，丢弃最早的一条");
    // Notices are appended in arrival order, so the front is the oldest; removing it at 1000
    // entries leaves 999 and room for the new one.
    parked_.erase(parked_.begin());
  }
  parked_.push_back(std::move(notice));
}

std::size_t ReceiptDAO::parkedNoticeCount() {
  std::lock_guard<std::mutex> lock(parkMu_);
  forgetOtherUsersNotices();
  return parked_.size();
}

void ReceiptDAO::applyParkedReadNotices() {
  std::vector<std::string> written;
  {
    std::lock_guard<std::mutex> replay(replayMu_);
    written = replayParkedNotices();
  }
  announceRead(written);
}

// Takes the whole list, tries it in one transaction and puts back what is still waiting. Refused
// notices are in neither result and so disappear.
std::vector<std::string> ReceiptDAO::replayParkedNotices() {
  std::vector<Dictionary> notices;
  {
    std::lock_guard<std::mutex> lock(parkMu_);
    forgetOtherUsersNotices();
    // The swap empties parked_ at once, so parkMu_ need not be held during the database work.
    notices.swap(parked_);
  }
  if (notices.empty()) return {};
  // Remembered for the check at the end, because the user can change while the batch is being
  // written.
  const std::string user = store::connServices()->userId();
  std::vector<Dictionary> waiting;
  std::vector<std::string> written;
  bool committed = false;
  if (auto db = getDbHandle()) {
    store::Transaction tx(*db);
    if (tx.isOpen()) {
      bool failed = false;
      for (const Dictionary& notice : notices) {
        const NoticeFate fate = writeNotice(notice, written);
        // One failed write gives up the whole batch: the loop stops and the commit is skipped.
        if (fate == NoticeFate::Failed) {
          failed = true;
          break;
        }
        // Copied, not moved: if the batch fails later, the complete notices list is put back.
        if (fate == NoticeFate::NoRecord) waiting.push_back(notice);
      }
      committed = !failed && tx.commit();
    }
  }
  if (!committed) {
    // Nothing was written: every notice waits for the next batch.
    waiting = std::move(notices);
    // Ids gathered before the failure refer to writes that were not committed, so they must not
    // reach announceRead.
    written.clear();
  } else if (!waiting.empty()) {
    debug("applyParkedReadNotices 离线消息已经保存完毕，但还是没能找到已读通知对应的消息，继续等待: " +
          std::to_string(waiting.size()));
  }
  {
    std::lock_guard<std::mutex> lock(parkMu_);
    // parkedNoticeCount takes only parkMu_ and can run during the batch; if it has already cleared
    // the list for a new user, the notices taken earlier are let go.
    if (parkedUser_ == user) {
      // Notices parked meanwhile are newer; the oldest go first past the cap.
      waiting.insert(waiting.end(), parked_.begin(), parked_.end());
      if (waiting.size() > kMaxParkedNotices) {
        waiting.erase(waiting.begin(), waiting.end() - static_cast<std::ptrdiff_t>(kMaxParkedNotices));
      }
      parked_ = std::move(waiting);
    }
  }
  return written;
}

void installReceiptServices(connection::conn& c) {
  store::ConvDAO::setReceiptTips([](store::ConvRecord& r) { return ReceiptDAO::getDataBase().getReadStateOfMsg(r); });
  c.sender().setReadNoticeHooks(connection::MsgSender::ReadNoticeHooks{
      [](const Dictionary& notice) { ReceiptDAO::getDataBase().processMsgReadNotice(notice); },
      [](const std::vector<std::string>& ids) { ReceiptDAO::getDataBase().updateMsgReadNoticeFlag(ids); }});
  static std::once_flag listener;
  // Listeners are added, not replaced, so a second call would replay twice per phase without the
  // flag. The flag is process-wide, so the first connection passed gets the listener. The
  // reference to c is used only during this call; the stored listener captures nothing.
  std::call_once(listener, [&c] {
    c.offline().addFinishListener([] { ReceiptDAO::getDataBase().applyParkedReadNotices(); });
  });
}

}  // namespace broadcast
