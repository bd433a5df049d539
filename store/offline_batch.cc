// The offline batch of ConvDAO: every message of the offline phase stored
// in one transaction, each touched conversation updated once.
#include <chrono>
#include <map>

#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace conv_dao_detail;

namespace {

struct Latest {
  std::int64_t id = 0;
  std::string time;
  Dictionary msg;
  std::string body;
};

}  // namespace

OfflineBatchResult ConvDAO::saveOfflineMsgs(const platform::Array& msgs, const platform::Array& msgReadArray,
                                            const platform::Array& readNotices) {
  const auto started = std::chrono::steady_clock::now();
  OfflineBatchResult result;
  auto db = getDbHandle();
  result.transactional = db && db->beginTransaction();
  if (!result.transactional) {
    // Without a transaction each record is still stored on its own; the
    // result names exactly those, so only they are acknowledged.
    foundation::LogUtil::debug("saveOfflineMsgs could not begin a transaction, storing one by one");
  }

  std::map<std::string, Latest> latest;  // by conv_id
  std::vector<Dictionary> receipts;
  std::vector<std::pair<std::string, std::int64_t>> inserted;  // conv_id, id
  bool failed = false;
  for (std::size_t i = 0; i < msgs.size(); ++i) {
    const Dictionary& msg = msgs[i].dictionary();
    const std::string body = removeBackspaceLineOfMsgBody(msg["msg_body"].stringValue());
    if (body.empty()) continue;
    const RecordInsert r = insertRecord(msg, body, msg["origin_msg_id"].stringValue());
    if (r.outcome == RecordInsert::Outcome::Duplicate) {
      result.acknowledgeable.push_back(i);  // already stored: safe to acknowledge
      continue;
    }
    if (r.outcome == RecordInsert::Outcome::Failed) {
      foundation::LogUtil::debug("saveOfflineMsgs,exe state is " + std::to_string(r.code));
      if (result.transactional) {
        failed = true;  // the whole batch goes back; nothing is reported stored
        break;
      }
      continue;
    }
    result.acknowledgeable.push_back(i);
    const std::string convId = msg["conv_id"].stringValue();
    inserted.emplace_back(convId, r.id);
    const std::int32_t receipt = msg["receipt_msg_flag"].intValue();
    if (receipt == kReceiptMsgFlag || receipt == kDavediMsgFlag) receipts.push_back(msg);
    const std::string time = msg["msg_time"].stringValue();
    auto it = latest.find(convId);
    // Text comparison of the times; an equal time keeps the earlier message.
    if (it == latest.end() || time > it->second.time) latest[convId] = Latest{r.id, time, msg, body};
  }
  if (result.transactional) {
    if (failed || !db->commitTransaction()) {
      if (failed) db->rollbackTransaction();
      foundation::LogUtil::debug("saveOfflineMsgs rolled the batch back");
      result.ok = false;
      result.acknowledgeable.clear();
      return result;
    }
  }
  result.ok = true;

  // Last messages, by the ids just inserted (not by origin id of any sender).
  if (!latest.empty()) {
    const bool tx = db && db->beginTransaction();
    for (const auto& [convId, l] : latest) {
      const std::int32_t type = l.msg["msg_type"].intValue();
      exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_emp_id=?,last_msg_type=?,display_flag=0,"
           "last_msg_time=? WHERE conv_id=?",
           {l.id, lastBodyOf(type, l.body, l.msg["file_name"].stringValue()), l.msg["emp_id"].intValue(), type,
            l.time, convId},
           "saveOfflineMsgs");
    }
    if (tx) db->commitTransaction();
  }

  for (const auto& [convId, id] : inserted) {
    result.stored.push_back(Dictionary{{"conv_id", convId}, {"msg_id", id}});
  }
  if (!result.stored.empty()) connServices()->setOffLineMsgs(result.stored);
  if (!msgReadArray.empty()) updateMsgReadFlag(msgReadArray);
  processReceiptMsgArray(platform::Array(receipts.begin(), receipts.end()));

  for (const Value& v : readNotices) {
    const Dictionary& notice = v.dictionary();
    const auto ids =
        getMsgIdArrayByOriginMsgId(notice["origin_msg_id"].stringValue(), notice["receiver_emp_id"].intValue());
    if (ids.empty()) {
      foundation::LogUtil::debug("saveOfflineMsgs 离线消息已经保存完毕，但还是没能找到已读通知对应的消息");
      continue;
    }
    for (const std::string& id : ids) {
      exec("UPDATE msg_read_state SET read_flag=1,read_time=? WHERE msg_id=? AND emp_id=?",
           {notice["read_time"].intValue(), Value(id).intValue(), notice["emp_id"].intValue()}, "saveOfflineMsgs");
      foundation::NotificationUtil::getUtil().sendNotificationWithName(
          foundation::CONVERSATION_NOTIFICATION,
          foundation::uVarloNotification::make(foundation::kReadNoticeOfOther,
                                               Dictionary{{foundation::kMsgIdKey, id}}));
    }
  }
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
  foundation::LogUtil::debug("saveOfflineMsgs 保存离线消息需要时间:" + std::to_string(seconds));
  return result;
}

void ConvDAO::updateMsgReadFlag(const platform::Array& items) {
  for (const Value& v : items) {
    const bool ok = exec("UPDATE conv_records SET read_flag=0 WHERE conv_id=? AND read_flag=1 AND "
                         "CAST(msg_time AS INTEGER)<=?",
                         {v["conv_id"].stringValue(), v["msg_timestamp"].longLongValue()});
    foundation::LogUtil::debug(std::string("updateMsgReadFlag result is ") + (ok ? "0" : "1"));
  }
}

platform::Array ConvDAO::getUnreadMsgCountOfMsgReadArray(const platform::Array& items) {
  platform::Array out;
  for (const Value& v : items) {
    if (!v.dictionary().contains("conv_id")) continue;
    const std::string convId = v["conv_id"].stringValue();
    out.push_back(Dictionary{
        {"conv_id", convId},
        {"unread_msg_count", countOf("SELECT count(*) FROM conv_records WHERE conv_id=? AND read_flag=1", {convId})}});
  }
  return out;
}

}  // namespace store
