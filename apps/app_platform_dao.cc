#include "apps/app_platform_dao.h"

#include <charconv>
#include <unordered_map>

#include "apps/app_util.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"
#include "store/conn_services.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace apps {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using store::Rows;

namespace {

constexpr std::int32_t kReminderKind = 3;  // broadcast_type of app reminders
constexpr int kAppIdAnnounced = 20;        // NEW_CONVERSATION_NOTIFICATION cmdId of an app's reminders read
constexpr int kReminderRemoved = 19;       // ... of one reminder removed

// While a merge runs on this thread its per-app lines gather here and go
// to the log as one entry: a line each would cost more than the merge.
thread_local std::string* gMergeLog = nullptr;

void appStoreLog(const std::string& line) {
  if (gMergeLog) {
    if (!gMergeLog->empty()) gMergeLog->push_back('\n');
    *gMergeLog += line;
    return;
  }
  foundation::LogUtil::debug(line);
}

class MergeLogBatch {
 public:
  MergeLogBatch() : outer_(gMergeLog) {
    if (!outer_) gMergeLog = &lines_;
  }
  ~MergeLogBatch() {
    if (outer_) return;
    gMergeLog = nullptr;
    if (!lines_.empty()) foundation::LogUtil::debug(lines_);
  }
  MergeLogBatch(const MergeLogBatch&) = delete;
  MergeLogBatch& operator=(const MergeLogBatch&) = delete;

 private:
  std::string* outer_;
  std::string lines_;
};

// The decimal text of an app id as an integer; 0 when it is not one.
std::int32_t appIdOfText(const std::string& text) {
  std::int32_t id = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, id);
  return ec == std::errc() && at == end ? id : 0;
}

std::string jsonArrayText(const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  Array a;
  for (const auto& s : items) a.push_back(Value(s));
  auto text = platform::writeJson(Value(std::move(a)));
  return text.ok() ? *text : "[]";
}

std::vector<std::string> stringsOfJsonArray(const Value& column) {
  std::vector<std::string> out;
  if (!column.isString()) return out;
  auto parsed = platform::parseJson(column.string());
  if (!parsed.ok() || !parsed->isArray()) return out;
  for (const Value& v : parsed->array()) {
    if (v.isString()) out.push_back(v.string());
  }
  return out;
}

Value textOrNull(const std::string& s, bool nullWhenEmpty = false) {
  if (nullWhenEmpty && s.empty()) return Value::null();
  return Value(s);
}

std::int32_t serverNow() { return store::connServices()->getCurrentTime(); }

APPListModel mailboxRecord() {
  APPListModel m;
  m.appid = kMailboxAppId;
  m.appname = "邮箱";
  return m;
}

}  // namespace

void announceAppListMerged() {
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      APPLIST_UPDATE_NOTIFICATION, foundation::uVarloNotification::make(kAppListMerged));
}

bool isDefaultAppId(std::int32_t appid) { return appid >= kFirstDefaultAppId && appid <= kLastDefaultAppId; }

APPPlatformDOA::APPPlatformDOA() = default;
APPPlatformDOA::~APPPlatformDOA() = default;

APPPlatformDOA& APPPlatformDOA::getDatabase() {
  static auto* one = new APPPlatformDOA();  // lives for the process, registered with the store
  return *one;
}

// ---------------- app list ----------------

APPListModel APPPlatformDOA::saveResultToAPPModel(const Dictionary& row) {
  APPListModel m;
  m.appid = row["appid"].intValue();
  m.appname = row["appname"].stringValue();
  m.appauthname = row["appauthname"].stringValue();
  m.appauthpwd = row["appauthpwd"].stringValue();
  m.appauthtype = row["appauthtype"].intValue();
  m.apphomepage = row["apphomepage"].stringValue();
  m.apppage1 = row["apppage1"].stringValue();
  m.apppage2 = row["apppage2"].stringValue();
  m.sort = row["sort"].intValue();
  m.update_time = row["update_time"].intValue();
  m.updatetype = row["updatetype"].intValue();
  m.apptype = row["apptype"].intValue();
  m.logopath = row["logopath"].stringValue();
  m.appicon = row["appicon"].stringValue();
  m.appvers = row["appvers"].stringValue();
  m.uptime = row["uptime"].stringValue();
  m.serverurl = row["serverurl"].stringValue();
  m.permission = row["permission"].intValue();
  m.cacheurl = stringsOfJsonArray(row["cacheurl"]);
  m.isnew = row["isnew"].intValue();
  m.appShowFlag = row["appShowFlag"].intValue();
  m.showflag = row["showflag"].intValue();
  m.downloadFlag = row["downloadFlag"].intValue();
  m.appdesc = row["appdesc"].stringValue();
  m.apppics = stringsOfJsonArray(row["apppics"]);
  return m;
}

bool APPPlatformDOA::saveAPPListInfo(const std::vector<APPListModel>& records) {
  bool inserted = false;
  const MergeLogBatch logBatch;
  // One commit for the whole list; without a transaction each row would
  // stand alone.
  const bool transaction = beginTransaction();
  // The stored ids (deleted rows included) and names, read once.
  std::unordered_map<std::int32_t, std::string> storedNames;
  for (const Dictionary& row : querySql("SELECT appid, appname FROM apps_list")) {
    storedNames.emplace(row["appid"].intValue(), row["appname"].stringValue());
  }
  for (const APPListModel& r : records) {
    if (r.appid == 0) continue;  // nothing to key a row by
    const auto stored = storedNames.find(r.appid);
    if (r.updatetype == kAppAdded || r.updatetype == kAppChanged) {
      if (stored != storedNames.end()) {
        APPListModel old;
        old.appid = r.appid;
        old.appname = stored->second;
        updateAPPInfo(old, r);
        stored->second = r.appname;
        continue;
      }
      APPListModel fresh = r;
      fresh.isnew = 1;
      fresh.appShowFlag = kAppShown;
      fresh.downloadFlag = 0;
      if (addOneAPPInfo(fresh)) {
        inserted = true;
        storedNames.emplace(r.appid, r.appname);
      }
    } else if (r.updatetype == kAppDeleted && stored != storedNames.end()) {
      deleteAPPModelUpdatetype(r);
    }
  }
  if (transaction) commitTransaction();
  if (inserted) platform::UserDefaults::standard()->set(kAppNewDefault, Value(true));
  return true;
}

bool APPPlatformDOA::updateAPPInfo(const APPListModel& stored, const APPListModel& fresh) {
  appStoreLog("updateAPPInfo oldappid is " + std::to_string(stored.appid) + " oldappname is " + stored.appname +
              " appid is " + std::to_string(fresh.appid) + " appname is " + fresh.appname);
  return exec("UPDATE apps_list SET appname=?,apphomepage=?,apppage1=?,logopath=?,sort=?,uptime=?,updatetype=? "
              "WHERE appid=?",
              {fresh.appname, fresh.apphomepage, fresh.apppage1, fresh.logopath, fresh.sort, fresh.uptime,
               fresh.updatetype, fresh.appid},
              "updateAPPInfo");
}

bool APPPlatformDOA::addOneAPPInfo(const APPListModel& record) {
  APPListModel r = record;
  if (foundation::UIAdapterUtil::isVESKApp()) {
    if (isDefaultAppId(r.appid)) {
      appStoreLog("addOneAPPInfo " + r.appname + " 是默认app，显示");
      r.appShowFlag = kAppShown;
    } else {
      appStoreLog("addOneAPPInfo " + r.appname + " 不是默认app，不显示");
      r.appShowFlag = kAppHidden;
    }
  }
  r.update_time = serverNow();
  const bool stored = exec(
      "INSERT OR REPLACE INTO apps_list(appid,appname,appauthname,appauthpwd,appauthtype,apphomepage,apppage1,"
      "apppage2,sort,update_time,updatetype,apptype,logopath,appicon,appvers,uptime,serverurl,permission,cacheurl,"
      "isnew,appShowFlag,showflag,downloadFlag,appdesc,apppics) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
      {r.appid, r.appname, textOrNull(r.appauthname, true), textOrNull(r.appauthpwd, true), r.appauthtype,
       r.apphomepage, r.apppage1, textOrNull(r.apppage2, true), r.sort, r.update_time, r.updatetype, r.apptype,
       r.logopath, r.appicon, r.appvers, r.uptime, r.serverurl, r.permission, jsonArrayText(r.cacheurl), r.isnew,
       r.appShowFlag, r.showflag, r.downloadFlag, r.appdesc, jsonArrayText(r.apppics)},
      "addOneAPPInfo");
  if (stored && r.showflag == kAppListedAsConversation) {
    auto& conv = store::uVarloDAO::getDatabase();
    const std::string convId = std::to_string(r.appid);
    if (!conv.searchConversationBy(convId)) {
      conv.addConversation({Dictionary{{"conv_id", convId},
                                       {"conv_type", std::to_string(store::kConvAppPush)},
                                       {"conv_title", r.appname},
                                       {"recv_flag", "0"}}});
    }
  }
  return stored;
}

std::vector<APPListModel> APPPlatformDOA::getAPPList() {
  std::vector<APPListModel> out;
  for (const Dictionary& row : querySql("SELECT * FROM apps_list WHERE updatetype IS NOT 3 ORDER BY appid")) {
    out.push_back(saveResultToAPPModel(row));
  }
  return out;
}

std::vector<std::vector<APPListModel>> APPPlatformDOA::getAPPListWithAppShowflag(std::int32_t) {
  std::vector<APPListModel> rows;
  bool hasTwo = false;
  bool hasFour = false;
  for (const Dictionary& row : querySql("SELECT * FROM apps_list WHERE updatetype IS NOT 3 ORDER BY sort")) {
    rows.push_back(saveResultToAPPModel(row));
    hasTwo = hasTwo || rows.back().sort == 2;
    hasFour = hasFour || rows.back().sort == 4;
  }
  std::vector<std::vector<APPListModel>> sections;
  std::vector<APPListModel> current;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int32_t sort = rows[i].sort;
    current.push_back(std::move(rows[i]));
    const bool close = sort == 2 || (sort == 1 && !hasTwo) || sort == 4 || (sort == 3 && !hasFour) ||
                       ((sort < 1 || sort > 4) && i + 1 == rows.size());
    if (close) {
      sections.push_back(std::move(current));
      current.clear();
    }
  }
  return sections;
}

bool APPPlatformDOA::isExistAppByAppId(std::int32_t appid) {
  return countOf("SELECT count(*) FROM apps_list WHERE appid=? AND updatetype IS NOT 3", {appid}) > 0;
}

APPListModel APPPlatformDOA::getAPPModelByAppid(std::int32_t appid) {
  if (appid == kMailboxAppId) return mailboxRecord();
  const Rows rows = querySql("SELECT * FROM apps_list WHERE appid=?", {appid});
  if (rows.empty()) return APPListModel{};
  return saveResultToAPPModel(rows[0]);
}

std::int32_t APPPlatformDOA::getAllNewAppsCount() { return countOf("SELECT count(*) FROM apps_list WHERE isnew=1", {}); }

void APPPlatformDOA::setAPPModelRead(std::int32_t appid) {
  exec("UPDATE apps_list SET isnew=0 WHERE appid=?", {appid}, "setAPPModelRead");
}

void APPPlatformDOA::setAPPModelDownLoadFlag(std::int32_t appid) {
  exec("UPDATE apps_list SET downloadFlag=1 WHERE appid=?", {appid}, "setAPPModelDownLoadFlag");
}

void APPPlatformDOA::updateDownLoadFlag(const APPListModel& record) { setAPPModelDownLoadFlag(record.appid); }

void APPPlatformDOA::updateHasAddedOfAPPModel(std::int32_t appid, std::int32_t appShowFlag) {
  exec("UPDATE apps_list SET appShowFlag=? WHERE appid=?", {appShowFlag, appid}, "updateHasAddedOfAPPModel");
}

void APPPlatformDOA::updateApp(const APPListModel& record, std::int32_t appShowFlag) {
  if (appShowFlag == kAppShown) {
    // A shown-again app sorts last by update_time.
    exec("UPDATE apps_list SET appShowFlag=?,update_time=? WHERE appid=?", {appShowFlag, serverNow(), record.appid},
         "updateApp");
  } else {
    updateHasAddedOfAPPModel(record.appid, appShowFlag);
  }
  announceAppListMerged();
}

void APPPlatformDOA::deleteAPPModelUpdatetype(const APPListModel& record) {
  appStoreLog("deleteAPPModelUpdatetype appid is " + std::to_string(record.appid) + " appname is " + record.appname);
  exec("UPDATE apps_list SET updatetype=3 WHERE appid=?", {record.appid}, "deleteAPPModelUpdatetype");
}

void APPPlatformDOA::deleteAPPModel(const APPListModel& record) {
  if (record.appid == 0) return;
  const std::string id = std::to_string(record.appid);
  foundation::StringUtil::deleteFile(APPUtil::getAPPResPath(record));
  deleteAPPPushByAppid(id);
  store::uVarloDAO::getDatabase().deleteConvAndConvRecordsBy(id);
  exec("DELETE FROM apps_list WHERE appid=?", {record.appid}, "deleteAPPModel");
}

void APPPlatformDOA::removeAllApp() { exec("DELETE FROM apps_list", {}, "removeAllApp"); }

void APPPlatformDOA::initAppData() {
  auto seed = [](std::int32_t id, std::string name, std::string icon, std::int32_t auth, std::int32_t sort,
                 std::string home) {
    APPListModel m;
    m.appid = id;
    m.appname = std::move(name);
    m.appicon = std::move(icon);
    m.appauthtype = auth;
    m.sort = sort;
    m.updatetype = kAppAdded;
    m.apphomepage = std::move(home);
    return m;
  };
  const AppSeedHomePages pages = appSeedHomePages();
  saveAPPListInfo({seed(kApprovalAppId, "待办审批", "agent_icon.png", 0, 1, pages.approval),
                   seed(kWebMailAppId, "邮件", "mail_icon.png", 0, 2, pages.webMail),
                   seed(kFileAssistantAppId, foundation::StringUtil::getLocalizableString("contact_FileTransfer"),
                        "file_icon.png", 1, 3, "")});
}

// ---------------- app pushes ----------------

APPPushNotification APPPlatformDOA::saveResultToAPPNotification(const Dictionary& row) {
  APPPushNotification p;
  p.msgId = row["msgId"].intValue();
  p.read_flag = row["read_flag"].intValue();
  p.appid = row["appid"].stringValue();
  p.notinum = row["notinum"].intValue();
  p.pri = row["pri"].intValue();
  p.title = row["title"].stringValue();
  p.summary = row["summary"].stringValue();
  p.pushurl = row["pushurl"].stringValue();
  p.notitime = row["notitime"].intValue();
  p.src = row["src"].stringValue();
  p.notiTimeDisplay = foundation::StringUtil::getDisplayTime(std::to_string(p.notitime));
  return p;
}

bool APPPlatformDOA::saveAPPPushNotification(APPPushNotification& push) {
  const std::int32_t id = appIdOfText(push.appid);
  const Rows app = id == 0 ? Rows{} : querySql("SELECT appname, showflag FROM apps_list WHERE appid=?", {id});
  if (app.empty()) {
    appStoreLog("saveAPPPushNotification 本地没有此应用 appid is " + push.appid);
    return false;
  }
  if (!beginTransaction()) return false;
  // Numbered inside the transaction: pushes held for an unknown app are
  // stored from the sync queue as well as from the message thread.
  push.msgId = getMaxMsgId() + 1;
  const bool stored =
      exec("INSERT INTO apps_msg_table(msgId,read_flag,appid,notinum,pri,title,summary,pushurl,notitime,src) "
           "VALUES(?,?,?,?,?,?,?,?,?,?)",
           {push.msgId, push.read_flag, push.appid, push.notinum, push.pri, push.title, push.summary, push.pushurl,
            push.notitime, push.src},
           "saveAPPPushNotification");
  const bool listed = stored && app[0]["showflag"].intValue() == kAppListedAsConversation;
  const std::string convId = std::to_string(id);
  if (listed) {
    auto& conv = store::uVarloDAO::getDatabase();
    if (!conv.searchConversationBy(convId)) {
      conv.addConversation({Dictionary{{"conv_id", convId},
                                       {"conv_type", std::to_string(store::kConvAppPush)},
                                       {"conv_title", app[0]["appname"].stringValue()},
                                       {"recv_flag", "0"}}});
    }
    exec("UPDATE conversation SET last_msg_id=?,last_msg_body=?,last_msg_time=?,last_msg_type=0,display_flag=0 "
         "WHERE conv_id=? AND conv_type=?",
         {push.msgId, push.title + ": " + push.summary, std::to_string(push.notitime), convId, store::kConvAppPush},
         "saveAPPPushNotification");
  }
  if (!stored) {
    rollbackTransaction();
    return false;
  }
  if (!commitTransaction()) return false;
  // The conversation list only learns of the new or changed row this way.
  if (listed) {
    store::uVarloDAO::getDatabase().sendNewConvNotification(Dictionary{{"conv_id", convId}}, store::kNewConvAnnounced);
  }
  return true;
}

std::int32_t APPPlatformDOA::getMaxMsgId() { return countOf("SELECT IFNULL(MAX(msgId),0) FROM apps_msg_table", {}); }

std::vector<APPPushNotification> APPPlatformDOA::getAPPPushNotificationWithAppid(const std::string& appid) {
  std::vector<APPPushNotification> out;
  for (const Dictionary& row : querySql("SELECT * FROM apps_msg_table WHERE appid=? ORDER BY msgId", {appid})) {
    out.push_back(saveResultToAPPNotification(row));
  }
  return out;
}

std::vector<APPPushNotification> APPPlatformDOA::getAPPPushNotificationWithAppid(const std::string& appid,
                                                                                 std::int32_t limit,
                                                                                 std::int32_t offset) {
  std::vector<APPPushNotification> out;
  for (const Dictionary& row : querySql("SELECT * FROM apps_msg_table WHERE appid=? ORDER BY notitime LIMIT ? OFFSET ?",
                                        {appid, limit, std::max(offset, 0)})) {
    out.push_back(saveResultToAPPNotification(row));
  }
  return out;
}

std::int32_t APPPlatformDOA::getMsgCountByAppId(const std::string& appid) {
  return countOf("SELECT count(*) FROM apps_msg_table WHERE appid=?", {appid});
}

std::int32_t APPPlatformDOA::getAllNewPushNotiCountWithAppid(const std::string& appid) {
  return countOf("SELECT count(*) FROM apps_msg_table WHERE appid=? AND read_flag=0", {appid});
}

std::int32_t APPPlatformDOA::getAllNewPushNotiCount() {
  return countOf("SELECT count(*) FROM apps_msg_table WHERE read_flag=0", {});
}

std::int32_t APPPlatformDOA::getAllNewPushNotiCountOutOfMine() {
  return countOf(
      "SELECT count(*) FROM apps_msg_table m JOIN apps_list a ON a.appid=CAST(m.appid AS INTEGER) "
      "WHERE m.read_flag=0 AND a.appShowFlag=0",
      {});
}

std::int32_t APPPlatformDOA::getAllNewPushCountOfAPPInContactList() {
  return countOf(
      "SELECT count(*) FROM apps_msg_table m JOIN apps_list a ON a.appid=CAST(m.appid AS INTEGER) "
      "WHERE m.read_flag=0 AND a.showflag=1",
      {});
}

void APPPlatformDOA::updateReadFlagOfAPPNoti(const std::string& appid) {
  exec("UPDATE apps_msg_table SET read_flag=1 WHERE appid=?", {appid}, "updateReadFlagOfAPPNoti");
  platform::NotificationCenter::defaultCenter().post(APP_PUSH_REFRESH_NOTIFICATION);
}

void APPPlatformDOA::updateReadFlagOfAPPPushNotification(const APPPushNotification& push) {
  exec("UPDATE apps_msg_table SET read_flag=1 WHERE msgId=?", {push.msgId}, "updateReadFlagOfAPPPushNotification");
}

void APPPlatformDOA::setAllAppMsgInContactListToRead() {
  exec("UPDATE apps_msg_table SET read_flag=1 WHERE read_flag=0 AND CAST(appid AS INTEGER) IN "
       "(SELECT appid FROM apps_list WHERE showflag=1)",
       {}, "setAllAppMsgInContactListToRead");
  platform::NotificationCenter::defaultCenter().post(APP_PUSH_REFRESH_NOTIFICATION);
}

void APPPlatformDOA::deleteAPPPushNotification(const APPPushNotification& push) {
  exec("DELETE FROM apps_msg_table WHERE msgId=?", {push.msgId}, "deleteAPPPushNotification");
}

void APPPlatformDOA::deleteAPPPushByAppid(const std::string& appid) {
  exec("DELETE FROM apps_msg_table WHERE appid=?", {appid}, "deleteAPPPushByAppid");
}

// ---------------- app openings ----------------

APPStateRecord APPPlatformDOA::saveResultToAPPStateRecord(const Dictionary& row) {
  APPStateRecord r;
  r.recordid = row["recordid"].intValue();
  r.appid = row["appid"].stringValue();
  r.optype = row["optype"].intValue();
  r.optime = row["optime"].stringValue();
  return r;
}

bool APPPlatformDOA::saveOneAPPStateRecord(APPStateRecord& record) {
  if (!beginTransaction()) return false;
  record.recordid = getMaxStateRecord() + 1;
  const bool stored = exec("INSERT INTO apps_state_record(recordid,appid,optype,optime) VALUES(?,?,?,?)",
                           {record.recordid, record.appid, record.optype, record.optime}, "saveOneAPPStateRecord");
  if (!stored) {
    rollbackTransaction();
    return false;
  }
  return commitTransaction();
}

std::int32_t APPPlatformDOA::getMaxStateRecord() {
  return countOf("SELECT IFNULL(MAX(recordid),0) FROM apps_state_record", {});
}

APPStateRecord APPPlatformDOA::getLatestAPPStateRecordOfApp(const std::string& appid) {
  const Rows rows = querySql("SELECT * FROM apps_state_record WHERE appid=? ORDER BY optime DESC LIMIT 1", {appid});
  if (rows.empty()) return APPStateRecord{};
  return saveResultToAPPStateRecord(rows[0]);
}

// ---------------- app reminders ----------------

std::vector<std::shared_ptr<store::Conversation>> APPPlatformDOA::getVESKAppMsgList() {
  std::vector<std::shared_ptr<store::Conversation>> out;
  for (const Dictionary& row : querySql("SELECT DISTINCT sender_id FROM system_broadcast WHERE broadcast_type=? "
                                        "ORDER BY CAST(sender_id AS INTEGER)",
                                        {kReminderKind})) {
    if (auto conv = getLastAppMsg(row["sender_id"].stringValue())) out.push_back(std::move(conv));
  }
  return out;
}

std::int32_t APPPlatformDOA::getUnreadAppMsgCount(const std::string& appid) {
  return countOf("SELECT count(*) FROM system_broadcast WHERE broadcast_type=? AND sender_id=? AND read_flag=1",
                 {kReminderKind, appid});
}

std::shared_ptr<store::Conversation> APPPlatformDOA::getLastAppMsg(const std::string& appid) {
  const std::int32_t id = appIdOfText(appid);
  if (id == 0) return nullptr;
  APPListModel app = getAPPModelByAppid(id);
  if (app.appid == 0) {
    appStoreLog("getLastAppMsg 本地没有此应用 appid is " + appid);
    app.appid = id;
    app.appname = appid;
  }
  auto conv = std::make_shared<store::Conversation>();
  conv->conv_type = store::kConvAppNoticeList;
  conv->conv_id = appid;
  conv->conv_title = app.appname;
  conv->unread = getUnreadAppMsgCount(appid);
  conv->appModel = Value::object(std::make_shared<APPListModel>(std::move(app)));
  const Rows newest = querySql(
      "SELECT sendtime, asz_titile FROM system_broadcast WHERE broadcast_type=? AND sender_id=? "
      "ORDER BY CAST(sendtime AS INTEGER) DESC LIMIT 1",
      {kReminderKind, appid});
  if (!newest.empty()) {
    auto record = std::make_shared<store::ConvRecord>();
    record->send_flag = 1;
    record->msg_type = 0;
    record->msg_time = newest[0]["sendtime"].stringValue();
    record->msg_body = newest[0]["asz_titile"].stringValue();
    conv->last_record = std::move(record);
  }
  return conv;
}

void APPPlatformDOA::deleteAllMsgOfApp(const std::string& appid) {
  exec("DELETE FROM system_broadcast WHERE broadcast_type=? AND sender_id=?", {kReminderKind, appid},
       "deleteAllMsgOfApp");
  store::uVarloDAO::getDatabase().updateLastConvRecordOfBroadcastConvType(store::kConvAppNoticeList);
}

bool APPPlatformDOA::replaceAllMsgOfApp(const std::string& appid, const Array& records) {
  auto& conv = store::uVarloDAO::getDatabase();
  // Nothing is announced inside the transaction: the conversation follows
  // after the commit.
  if (!beginTransaction()) return false;
  bool ok = exec("DELETE FROM system_broadcast WHERE broadcast_type=? AND sender_id=?", {kReminderKind, appid},
                 "replaceAllMsgOfApp");
  for (std::size_t i = 0; ok && i < records.size(); ++i) ok = conv.saveBroadcastToDB(records[i].dictionary());
  if (!ok) {
    rollbackTransaction();
    appStoreLog("replaceAllMsgOfApp rolled back, appid is " + appid);
    return false;
  }
  if (!commitTransaction()) return false;
  conv.updateLastConvRecordOfBroadcastConvType(store::kConvAppNoticeList);
  if (!records.empty()) conv.createbroadcastConv(records.back().dictionary());
  return true;
}

void APPPlatformDOA::removeOneAppMsgByMsgId(const std::string& msgId) {
  const Rows rows =
      querySql("SELECT sender_id FROM system_broadcast WHERE msg_id=? AND broadcast_type=?", {msgId, kReminderKind});
  if (rows.empty()) return;
  exec("DELETE FROM system_broadcast WHERE msg_id=? AND broadcast_type=?", {msgId, kReminderKind},
       "removeOneAppMsgByMsgId");
  auto& conv = store::uVarloDAO::getDatabase();
  conv.updateLastConvRecordOfBroadcastConvType(store::kConvAppNoticeList);
  conv.sendNewConvNotification(Dictionary{{"app_id", rows[0]["sender_id"].stringValue()}}, kReminderRemoved);
}

void APPPlatformDOA::setAppMsgReadOfApp(const std::string& appid) {
  exec("UPDATE system_broadcast SET read_flag=0 WHERE broadcast_type=? AND sender_id=?", {kReminderKind, appid},
       "setAppMsgReadOfApp");
  auto& conv = store::uVarloDAO::getDatabase();
  const Rows rows = querySql("SELECT conv_id FROM conversation WHERE conv_type=?", {store::kConvAppNoticeList});
  if (!rows.empty()) {
    conv.sendNewConvNotification(Dictionary{{"conv_id", rows[0]["conv_id"].stringValue()}}, store::kNewConvAnnounced);
  }
  conv.sendNewConvNotification(Dictionary{{"app_id", appid}}, kAppIdAnnounced);
}

std::optional<std::string> APPPlatformDOA::appNameForReminder(const std::string& appid) {
  const std::int32_t id = appIdOfText(appid);
  if (id == 0) return std::nullopt;
  const APPListModel app = getAPPModelByAppid(id);
  if (app.appid == 0) return std::nullopt;
  return app.appname;
}

// ---------------- seeding settings ----------------

namespace {
platform::Installed<AppSeedHomePages>& seedPagesSlot() {
  static platform::Installed<AppSeedHomePages> slot;
  return slot;
}
}  // namespace

void setAppSeedHomePages(AppSeedHomePages pages) { seedPagesSlot().set(std::move(pages)); }
AppSeedHomePages appSeedHomePages() { return seedPagesSlot().get(); }

}  // namespace apps
