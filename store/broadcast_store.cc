// Broadcasts of ConvDAO (table system_broadcast) and the summary
// conversation each kind keeps in the conversation list.
#include <limits>

#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "platform/installed.h"
#include "store/conv_dao.h"

namespace store {

using platform::Dictionary;
using platform::Value;

namespace {

constexpr std::int32_t kMailReminderSender = 10000;

std::string summaryTitle(std::int32_t convType) {
  switch (convType) {
    case kConvNoticeList: return foundation::StringUtil::getLocalizableString("im_notice");
    case kConvAppNoticeList: return foundation::StringUtil::getAppLocalizableString("app_msg");
    default: return foundation::StringUtil::getLocalizableString("settings_broadcast_message");
  }
}

// msg_id read as a 32-bit number, saturating.
std::int32_t lastMsgIdOf(const std::string& msgId) { return Value(msgId).intValue(); }

platform::Installed<ConvDAO::AppNameLookup>& appNameLookupSlot() {
  static platform::Installed<ConvDAO::AppNameLookup> slot;
  return slot;
}

// The last-message text of a broadcast row: app reminders carry their app's
// name in front.
std::string broadcastSummaryBody(std::int32_t kind, const std::string& senderId, const std::string& title) {
  if (kind != 3) return title;
  const ConvDAO::AppNameLookup lookup = appNameLookupSlot().get();
  if (!lookup) return title;
  const std::optional<std::string> name = lookup(senderId);
  return name ? *name + ":" + title : title;
}

}  // namespace

void ConvDAO::setAppNameLookup(AppNameLookup lookup) { appNameLookupSlot().set(std::move(lookup)); }

std::int32_t ConvDAO::broadcastConvType(std::int32_t kind) {
  return kind == 3 ? kConvAppNoticeList : kind == 2 ? kConvNoticeList : kConvBroadcastList;
}

std::int32_t ConvDAO::broadcastKind(std::int32_t convType) {
  return convType == kConvAppNoticeList ? 3 : convType == kConvNoticeList ? 2 : 0;
}

void ConvDAO::saveBroadcast(const platform::Array& broadcasts) {
  for (const Value& v : broadcasts) {
    foundation::LogUtil::debug("saveBroadcast dic is " + v.description());
    if (!saveBroadcastToDB(v.dictionary())) {
      // One bad broadcast must not lose the ones after it.
      foundation::LogUtil::debug("saveBroadcast could not store msg_id " + v["msg_id"].stringValue());
      continue;
    }
    createbroadcastConv(v.dictionary());
  }
}

bool ConvDAO::saveBroadcastToDB(const Dictionary& b) {
  auto text = [&](const char* key) { return b[key].isAbsent() ? Value::null() : Value(b[key].stringValue()); };
  return exec("INSERT INTO system_broadcast(sender_id,recver_id,msg_id,sendtime,msglen,asz_titile,asz_message,"
              "broadcast_type,read_flag) VALUES(?,?,?,?,?,?,?,?,?)",
              {text("sender_id"), text("recver_id"), text("msg_id"), text("sendtime"), text("msglen"),
               text("asz_titile"), text("asz_message"), b["broadcast_type"].intValue(),
               b.contains("read_flag") ? b["read_flag"].intValue() : 1},
              "saveBroadcastToDB");
}

bool ConvDAO::isBroadcastSaved(const std::string& msgId) {
  return countOf("SELECT count(*) FROM system_broadcast WHERE msg_id=?", {msgId}) > 0;
}

void ConvDAO::createbroadcastConv(const Dictionary& b) {
  const std::int32_t type = broadcastConvType(b["broadcast_type"].intValue());
  Rows rows = querySql("SELECT conv_id, last_msg_time FROM conversation WHERE conv_type=?", {type});
  std::string convId;
  std::int64_t compareTime = 0;
  if (!rows.empty()) {
    convId = rows[0]["conv_id"].stringValue();
    compareTime = rows[0]["last_msg_time"].longLongValue();
  } else {
    convId = b["msg_id"].stringValue();
    addConversation({Dictionary{{"conv_id", convId},
                                {"conv_type", std::to_string(type)},
                                {"conv_title", summaryTitle(type)},
                                {"recv_flag", "0"}}});
    sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvAnnounced);
  }
  if (convId.empty()) return;
  const bool mail = b["sender_id"].intValue() == kMailReminderSender;
  if (b["sendtime"].longLongValue() < compareTime && !mail) return;
  exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_msg_type=0,display_flag=0 "
       "WHERE conv_id=? AND conv_type=?",
       {lastMsgIdOf(b["msg_id"].stringValue()),
        broadcastSummaryBody(b["broadcast_type"].intValue(), b["sender_id"].stringValue(), b["asz_titile"].stringValue()),
        b["sendtime"].stringValue(), convId, type},
       "createbroadcastConv");
  sendNewConvNotification(Dictionary{{"conv_id", convId}}, kNewConvAnnounced);
}

Rows ConvDAO::getBroadcastList(std::int32_t kind) {
  return querySql("SELECT * FROM system_broadcast WHERE broadcast_type=? ORDER BY CAST(sendtime AS INTEGER) DESC",
                  {kind});
}

Rows ConvDAO::getBroadcastList(std::int32_t kind, const std::string& appId) {
  return querySql("SELECT * FROM system_broadcast WHERE broadcast_type=? AND sender_id=? "
                  "ORDER BY CAST(sendtime AS INTEGER) DESC",
                  {kind, appId});
}

Rows ConvDAO::getBroadcastList(std::int32_t kind, const std::string& appId, std::int64_t currentCount) {
  return querySql("SELECT * FROM system_broadcast WHERE broadcast_type=? AND sender_id=? "
                  "ORDER BY CAST(sendtime AS INTEGER) DESC LIMIT 10 OFFSET ?",
                  {kind, appId, std::max<std::int64_t>(currentCount, 0)});
}

void ConvDAO::deleteBroadcastByOne(const std::string& msgId, const std::string&) {
  exec("DELETE FROM system_broadcast WHERE msg_id=?", {msgId}, "deleteBroadcastByOne");
}

void ConvDAO::deleteAllBroadcast(std::int32_t kind) {
  exec("DELETE FROM system_broadcast WHERE broadcast_type=?", {kind}, "deleteAllBroadcast");
}

std::int32_t ConvDAO::getAllNoReadBroadcastNum(std::int32_t kind) {
  return countOf("SELECT count(*) FROM system_broadcast WHERE broadcast_type=? AND read_flag=1", {kind});
}

std::optional<std::string> ConvDAO::getConvIdOfBroadcastConvType(std::int32_t convType) {
  Rows rows = querySql("SELECT conv_id FROM conversation WHERE conv_type=?", {convType});
  if (rows.size() != 1) return std::nullopt;
  return rows[0]["conv_id"].stringValue();
}

void ConvDAO::setAllBroadcastToRead(std::int32_t kind) {
  exec("UPDATE system_broadcast SET read_flag=0 WHERE broadcast_type=? AND read_flag=1", {kind},
       "setAllBroadcastToRead");
  if (auto convId = getConvIdOfBroadcastConvType(broadcastConvType(kind))) {
    sendNewConvNotification(Dictionary{{"conv_id", *convId}, {"unread_msg_count", 0}}, kNewConvBroadcastRead);
  }
}

bool ConvDAO::needUpdateBroadcastReadFlag(const std::string& msgId) {
  return countOf("SELECT count(*) FROM system_broadcast WHERE msg_id=? AND read_flag=1", {msgId}) == 1;
}

void ConvDAO::updateBroadcastReadFlagToRead(const std::string& msgId, const std::string& convId, std::int32_t kind) {
  exec("UPDATE system_broadcast SET read_flag=0 WHERE msg_id=? AND broadcast_type=? AND read_flag=1", {msgId, kind},
       "updateBroadcastReadFlagToRead");
  sendNewConvNotification(Dictionary{{"conv_id", convId}, {"unread_msg_count", getAllNoReadBroadcastNum(kind)}},
                          kNewConvBroadcastRead);
}

void ConvDAO::updateLastConvRecordOfBroadcastConvType(std::int32_t convType) {
  auto convId = getConvIdOfBroadcastConvType(convType);
  if (!convId) return;
  std::string lastBody;
  std::string lastTime;
  if (auto conv = getConversationByConvId(*convId); conv && conv->last_record) {
    lastBody = conv->last_record->msg_body;
    lastTime = conv->last_record->msg_time;
  }
  Rows newest = querySql(
      "SELECT msg_id, asz_titile, sendtime, sender_id FROM system_broadcast WHERE broadcast_type=? "
      "ORDER BY CAST(sendtime AS INTEGER) DESC LIMIT 1",
      {broadcastKind(convType)});
  if (!newest.empty()) {
    const Dictionary& row = newest[0];
    const std::string title =
        broadcastSummaryBody(broadcastKind(convType), row["sender_id"].stringValue(), row["asz_titile"].stringValue());
    const bool same = lastBody.find(title) != std::string::npos && lastTime == row["sendtime"].stringValue();
    if (!same) {
      exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_msg_type=0,display_flag=0 "
           "WHERE conv_id=?",
           {lastMsgIdOf(row["msg_id"].stringValue()), title, row["sendtime"].stringValue(), *convId},
           "updateLastConvRecordOfBroadcastConvType");
    }
  } else if (!lastBody.empty()) {
    exec("UPDATE conversation SET last_msg_body='',last_msg_type=0,display_flag=0 WHERE conv_id=?", {*convId},
         "updateLastConvRecordOfBroadcastConvType");
  }
  sendNewConvNotification(Dictionary{{"conv_id", *convId}}, kNewConvAnnounced);
}

}  // namespace store
