// Upkeep of records and conversations: upload results, bulk reads, send
// states after a login, draft times, forwarding targets and clearing the
// chats tab.
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/notification_center.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/private_chat_store.h"
#include "store/service_account_hooks.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

constexpr std::string_view kRecordColumns =
    "SELECT r.*, e.emp_name, e.emp_logo, e.emp_sex, e.emp_status, e.emp_login_type, c.conv_type "
    "FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON c.conv_id=r.conv_id ";

constexpr const char* kAppPushRefresh = "APP_PUSH_REFRESH_NOTIFICATION";

}  // namespace

void ConvDAO::updateConvRecord(const std::string& msgId, const std::string& body,
                               const std::optional<std::string>& fileName, const std::string&, const std::string&,
                               std::int32_t msgType) {
  static constexpr const char* kFailed = "updateConvRecord,上传图片或录音成功后，修改数据库记录失败";
  const std::int32_t id = Value(msgId).intValue();
  bool ok = false;
  if (msgType == 0) {
    ok = false;
  } else if (msgType == 4) {
    ok = exec("UPDATE conv_records SET msg_body=?,send_flag=0 WHERE id=?", {body, id});
  } else if (fileName) {
    ok = exec("UPDATE conv_records SET msg_body=?,file_name=?,send_flag=0 WHERE id=?", {body, *fileName, id});
  } else {
    ok = exec("UPDATE conv_records SET msg_body=?,send_flag=0 WHERE id=?", {body, id});
  }
  if (!ok) foundation::LogUtil::debug(kFailed);
}

std::vector<std::shared_ptr<ConvRecord>> ConvDAO::getPicConvRecordBy(const std::string& convId) {
  std::vector<std::shared_ptr<ConvRecord>> out;
  for (const Dictionary& row :
       querySql(std::string(kRecordColumns) + "WHERE r.conv_id=? AND r.msg_type=1 ORDER BY r.msg_time ASC", {convId})) {
    out.push_back(getConvRecordByDicData(row));
  }
  return out;
}

std::int32_t ConvDAO::getMsgCountFromConvRecord(const ConvRecord& record) {
  return countOf(
      "SELECT count(*) FROM conv_records r JOIN employee e ON e.emp_id=r.emp_id JOIN conversation c ON "
      "c.conv_id=r.conv_id WHERE r.conv_id=? AND CAST(r.msg_time AS INTEGER)>=?",
      {record.conv_id, Value(record.msg_time).intValue()});
}

void ConvDAO::setAllUnReadToReaded() {
  exec("UPDATE conv_records SET read_flag=0 WHERE read_flag=1", {}, "setAllUnReadToReaded");
  if (const auto services = serviceAccountHooks(); services.setAllRead) services.setAllRead();
  for (std::int32_t kind : {0, 2, 3}) setAllBroadcastToRead(kind);
}

void ConvDAO::updateConvInfoToIsReaded(const std::string& convId) {
  exec("UPDATE conv_records SET read_flag=0 WHERE conv_id=? AND msg_flag=1 AND read_flag=1", {convId},
       "updateConvInfoToIsReaded");
}

void ConvDAO::updateSendMsgReadStatus(const std::string& msgId, const std::string& convId, std::int32_t senderId) {
  exec("UPDATE conv_records SET read_flag=0 WHERE id=? AND conv_id=? AND emp_id=?",
       {Value(msgId).intValue(), convId, senderId}, "updateSendMsgReadStatus");
}

void ConvDAO::updateMessageToReadState(const std::string& msgId) {
  exec("UPDATE conv_records SET is_set_redstate=0 WHERE id=? AND is_set_redstate=1 AND msg_flag=1",
       {Value(msgId).intValue()}, "updateMessageToReadState");
}

void ConvDAO::updateSendFlagToUploadFailIfUploading() {
  Rows uploading = querySql("SELECT id, conv_id FROM conv_records WHERE send_flag=2");
  if (uploading.empty()) return;
  if (!exec("UPDATE conv_records SET send_flag=3 WHERE send_flag=2")) {
    foundation::LogUtil::debug(
        "updateSendFlagToUploadFailIfUploading,修改状态失败,sql is UPDATE conv_records SET send_flag=3 WHERE "
        "send_flag=2");
    return;
  }
  for (const Dictionary& r : uploading) {
    sendNewConvNotification(Dictionary{{"conv_id", r["conv_id"].stringValue()},
                                       {"msg_id", std::to_string(r["id"].intValue())},
                                       {"send_flag", "3"}},
                            kNewConvSendFlag);
  }
}

std::vector<std::shared_ptr<ConvRecord>> ConvDAO::getAllSendingRecords() {
  std::vector<std::shared_ptr<ConvRecord>> out;
  for (const Dictionary& row :
       querySql("SELECT r.*, c.conv_type FROM conv_records r JOIN conversation c ON c.conv_id=r.conv_id "
                "WHERE r.msg_flag=0 AND r.send_flag=0 AND NOT (c.conv_type=? AND EXISTS (SELECT 1 FROM "
                "virtual_groupinfo v WHERE CAST(v.main_userid AS TEXT)=(CASE WHEN r.conv_id LIKE 'm\\_%' ESCAPE '\\' "
                "THEN substr(r.conv_id,3) ELSE r.conv_id END))) ORDER BY r.msg_time DESC",
                {kConvSingle})) {
    out.push_back(getConvRecordByDicData(row));
  }
  return out;
}

void ConvDAO::updateLastInputMsgTimeByConvId(const std::string& convId, const std::string& nowTime) {
  exec("UPDATE conversation SET last_msg_time=? WHERE conv_id=?", {nowTime, convId}, "updateLastInputMsgTimeByConvId");
  exec("UPDATE conversation SET display_flag=0 WHERE conv_id=? AND display_flag=1", {convId},
       "updateLastInputMsgTimeByConvId");
  sendNewConvNotification(Dictionary{{"conv_id", convId}, {"last_msg_time", nowTime}}, kNewConvDraftTime);
}

Rows ConvDAO::getRecentContact() {
  return querySql("SELECT conv_id, conv_type FROM conversation WHERE conv_type IN (?,?) "
                  "ORDER BY last_msg_time DESC LIMIT 10",
                  {kConvSingle, kConvGroup});
}

std::vector<std::shared_ptr<Conversation>> ConvDAO::getRecentConvForTransMsg() {
  std::vector<std::shared_ptr<Conversation>> out;
  for (const Dictionary& row :
       querySql("SELECT *, 'Y' AS display_merge_logo FROM conversation WHERE display_flag=0 AND conv_type IN (?,?) "
                "ORDER BY last_msg_time DESC LIMIT 60",
                {kConvSingle, kConvGroup})) {
    auto conv = getConversationByDicData(row);
    if (conv->conv_type == kConvGroup) conv->totalEmpCount = getAllConvEmpNumByConvId(conv->conv_id);
    out.push_back(std::move(conv));
  }
  return out;
}

void ConvDAO::searchAndReplaceGroupInfoInConv(const std::string& convId, const Emp& emp) {
  const std::string quoted = "'" + std::to_string(emp.emp_id) + "'";
  const std::string name = emp.emp_name().value_or("");
  foundation::LogUtil::debug("searchAndReplaceGroupInfoInConv sql is SELECT id,msg_body FROM conv_records");
  for (const Dictionary& r : querySql("SELECT id, msg_body FROM conv_records WHERE conv_id=? AND msg_type=8 AND "
                                      "instr(msg_body,?)>0",
                                      {convId, quoted})) {
    std::string body = r["msg_body"].stringValue();
    for (std::size_t at = body.find(quoted); at != std::string::npos; at = body.find(quoted, at + name.size())) {
      body.replace(at, quoted.size(), name);
    }
    foundation::LogUtil::debug("searchAndReplaceGroupInfoInConv sql is UPDATE conv_records SET msg_body");
    if (!exec("UPDATE conv_records SET msg_body=? WHERE id=?", {body, r["id"].intValue()},
              "searchAndReplaceGroupInfoInConv")) {
      return;
    }
  }
}

void ConvDAO::deleteAllConversation() {
  std::vector<std::int64_t> ids;
  for (const Dictionary& row : querySql("SELECT id FROM conv_records")) ids.push_back(row["id"].longLongValue());
  // File records for their files, private ones for their marks and hooks.
  Rows rows = querySql("SELECT * FROM conv_records WHERE msg_type<>0 OR substr(conv_id,1,2)=?",
                       {std::string(kPrivateConvPrefix)});
  if (!deleteRecordsTogether(std::move(rows), 2, ids, [&] {
        // Only file records pass through deleteMsgFile: the read states of
        // text records go here, or a reused record id would inherit them.
        return exec("DELETE FROM msg_read_state", {}, "deleteAllConversation") &&
               // "WHERE 1": a delete without a clause empties the table
               // unseen by the connection's change stamps.
               exec("DELETE FROM conv_records WHERE 1", {}, "deleteAllConversation") &&
               exec("DELETE FROM conversation WHERE group_type=0 OR group_type IS NULL", {},
                    "deleteAllConversation") &&
               exec("UPDATE conversation SET display_flag=1 WHERE group_type IN (1,2)", {}, "deleteAllConversation");
      })) {
    return;
  }
  platform::NotificationCenter::defaultCenter().post(kAppPushRefresh);
  sendNewConvNotification(std::nullopt, kNewConvAllCleared);
}

}  // namespace store
