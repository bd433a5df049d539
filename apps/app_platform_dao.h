// APPPlatformDOA: the app platform's half of the per-user database: the
// company's light apps (apps_list), the messages apps push to the user
// (apps_msg_table), the local record of app openings (apps_state_record),
// and the app reminders the broadcast store keeps in system_broadcast
// (broadcast_type 3).
//
// App ids are integers in apps_list and their decimal text everywhere else
// (pushes, openings, reminders, conversation ids); each operation says which
// form it takes. Records are plain values built fresh by every query.
//
// appShowFlag is the app's place on the user's app screens for every reader
// and writer: 0 shown, 1 hidden. Rows marked deleted (updatetype 3) stay in
// the table and every list read skips them.
//
// One process-wide store on the shared per-user connection; every value is
// a bound parameter. Thread-safe: called from the connection layer's message
// thread and work queue, the app-list sync queue, the logo queues and the
// main thread. Notifications through NotificationUtil are posted with no
// store lock held.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/conversation.h"
#include "store/uvarlo.h"

namespace apps {

// Special app ids.
inline constexpr std::int32_t kMailboxAppId = 10000;  // reminders of the mail poll; no row
inline constexpr std::int32_t kApprovalAppId = 101;
inline constexpr std::int32_t kWebMailAppId = 102;
inline constexpr std::int32_t kFileAssistantAppId = 103;
inline constexpr std::int32_t kFirstDefaultAppId = 200;  // 200 to 202: always shown
inline constexpr std::int32_t kLastDefaultAppId = 202;

// updatetype of a record.
enum AppUpdateType : std::int32_t { kAppAdded = 1, kAppChanged = 2, kAppDeleted = 3 };
// appShowFlag.
enum AppShowFlag : std::int32_t { kAppShown = 0, kAppHidden = 1 };
// showflag 1: the app is also a conversation (type 4) in the conversation list.
inline constexpr std::int32_t kAppListedAsConversation = 1;

// The standard user default set when the merge inserts an app.
inline constexpr const char* kAppNewDefault = "APP_NEW_DEFAULT";

// Notifications of the app list (object: a uVarloNotification unless said).
inline constexpr const char* APPLIST_UPDATE_NOTIFICATION = "APPLIST_UPDATE_NOTIFICATION";
enum AppListUpdateCmd : int {
  kAppListMerged = 43,  // after a merge or a show-flag change
  kAppLogoStored = 44,  // info {"appModel": the APPListModel}
};
inline constexpr const char* kAppModelKey = "appModel";
// Posts APPLIST_UPDATE_NOTIFICATION 43 through NotificationUtil (waits for
// the main thread).
void announceAppListMerged();
// No object, posted on the thread that marked pushes read.
inline constexpr const char* APP_PUSH_REFRESH_NOTIFICATION = "APP_PUSH_REFRESH_NOTIFICATION";

// One app (a row of apps_list). appscope and status come from the list JSON
// and are not stored; unread is set in memory by screens.
struct APPListModel {
  std::int32_t appid = 0;
  std::int32_t apptype = 0;
  std::int32_t appscope = 0;
  std::int32_t permission = 0;
  std::int32_t isnew = 0;
  std::int32_t appShowFlag = kAppShown;
  std::int32_t showflag = 0;
  std::int32_t downloadFlag = 0;
  std::int32_t appauthtype = 0;
  std::int32_t sort = 0;
  std::int32_t update_time = 0;
  std::int32_t updatetype = 0;
  std::int32_t unread = 0;
  std::string appname;
  std::string appicon;
  std::string appvers;
  std::string uptime;
  std::string serverurl;
  std::string appdesc;
  std::string status;
  std::string appauthname;
  std::string appauthpwd;
  std::string apphomepage;
  std::string apppage1;
  std::string apppage2;
  std::string logopath;
  std::vector<std::string> cacheurl;
  std::vector<std::string> apppics;

  friend bool operator==(const APPListModel&, const APPListModel&) = default;
};

// One app push (a row of apps_msg_table). read_flag 0 unread, 1 read.
struct APPPushNotification {
  std::int32_t msgId = 0;
  std::int32_t read_flag = 0;
  std::int32_t notinum = 0;
  std::int32_t pri = 0;
  std::int32_t notitime = 0;  // seconds since 1970
  std::string appid;          // decimal text
  std::string title;
  std::string summary;
  std::string pushurl;
  std::string src;
  std::string notiTimeDisplay;  // "yyyy-MM-dd HH:mm:ss" local, filled when read
  bool needDisplayTime = false;
};

// One app opening (a row of apps_state_record); optype 1 opened, optime the
// local date "yyyyMMdd".
struct APPStateRecord {
  std::int32_t recordid = 0;
  std::int32_t optype = 0;
  std::string appid;
  std::string optime;
};

// One token notice.
struct APPToken {
  std::string usercode;
  std::string token;
};

// The structured form of a reminder body that is a JSON object.
struct VESKAppMsgModel {
  std::string msgContent;  // "MsgContent"
  std::string extendMsg;   // "Ext"
};

// One app reminder as a reminder list shows it.
struct AppMsgModel {
  std::string msgID;
  std::string appMsgTitle;
  std::string appMsgContent;
  std::int32_t appMsgTime = 0;
  std::optional<VESKAppMsgModel> veskAppMsgModel;
};

// One app tile of the grid "me" tab.
struct AppListBtnModel {
  std::string appname;
  std::string appicon;
  std::int32_t apptype = 0;
  bool start_Delete = false;
  std::optional<APPListModel> appModel;
};

// The default apps (ids 200 to 202).
bool isDefaultAppId(std::int32_t appid);

// Home pages of the seeded approval (101) and web-mail (102) apps: settings
// of the deployment, empty until installed.
struct AppSeedHomePages {
  std::string approval;
  std::string webMail;
};
void setAppSeedHomePages(AppSeedHomePages pages);
AppSeedHomePages appSeedHomePages();

class APPPlatformDOA : public virtual store::uVarlo {
 public:
  APPPlatformDOA();
  ~APPPlatformDOA() override;

  // The one store, made on first use (safe from any thread).
  static APPPlatformDOA& getDatabase();

  // ---- app list ----
  // Merges each record in order: updatetype 1/2 updates a stored row (a
  // deleted one is revived; isnew, the show flags and downloadFlag kept) or
  // inserts a new app (isnew 1, downloadFlag 0, "APP_NEW_DEFAULT" set);
  // 3 marks a stored row deleted; anything else is ignored. True.
  bool saveAPPListInfo(const std::vector<APPListModel>& records);
  // Overwrites appname, apphomepage, apppage1, logopath, sort, uptime and
  // updatetype of fresh.appid from `fresh`. True when the statement ran.
  bool updateAPPInfo(const APPListModel& stored, const APPListModel& fresh);
  // Inserts or replaces the whole row. appShowFlag: 0 for a default app, 1
  // for any other; update_time: the server time. A new app listed as a
  // conversation gets its type-4 conversation. True when stored.
  bool addOneAPPInfo(const APPListModel& record);
  // Every app not marked deleted, by ascending id.
  std::vector<APPListModel> getAPPList();
  // Every app not marked deleted by sort, cut into sections (0,1,1,2,3,5,6
  // → [0,1,1,2],[3],[5,6]; 1,1,3 → [1],[1],[3]). The argument is not used.
  std::vector<std::vector<APPListModel>> getAPPListWithAppShowflag(std::int32_t unused = 0);
  bool isExistAppByAppId(std::int32_t appid);
  // The row (deleted ones included); 10000 the mailbox record "邮箱"
  // without a query; no row: a record with appid 0.
  APPListModel getAPPModelByAppid(std::int32_t appid);
  // Rows with isnew 1 (deleted ones included).
  std::int32_t getAllNewAppsCount();
  void setAPPModelRead(std::int32_t appid);
  void setAPPModelDownLoadFlag(std::int32_t appid);
  void updateDownLoadFlag(const APPListModel& record);
  void updateHasAddedOfAPPModel(std::int32_t appid, std::int32_t appShowFlag);
  // Sets appShowFlag (0 also renews update_time), then posts
  // APPLIST_UPDATE_NOTIFICATION 43.
  void updateApp(const APPListModel& record, std::int32_t appShowFlag);
  void deleteAPPModelUpdatetype(const APPListModel& record);
  // Non-zero id: the app's folder, its pushes, its conversation with its
  // messages and its row.
  void deleteAPPModel(const APPListModel& record);
  void removeAllApp();
  // Seeds apps 101, 102 and 103 through the merge.
  void initAppData();
  // A record from a row (columns absent read as zero or empty).
  static APPListModel saveResultToAPPModel(const platform::Dictionary& row);

  // ---- app pushes ----
  // Stores one push as the next msgId (set on `push`). An app that is not
  // stored is refused (false) and nothing is written: the caller asks for
  // the app list and holds the push. For an app listed as a conversation the
  // type-4 conversation shows "title: summary".
  bool saveAPPPushNotification(APPPushNotification& push);
  std::int32_t getMaxMsgId();
  std::vector<APPPushNotification> getAPPPushNotificationWithAppid(const std::string& appid);
  std::vector<APPPushNotification> getAPPPushNotificationWithAppid(const std::string& appid, std::int32_t limit,
                                                                   std::int32_t offset);
  std::int32_t getMsgCountByAppId(const std::string& appid);
  static APPPushNotification saveResultToAPPNotification(const platform::Dictionary& row);
  std::int32_t getAllNewPushNotiCountWithAppid(const std::string& appid);
  std::int32_t getAllNewPushNotiCount();
  // Unread pushes of apps shown on the user's screens (appShowFlag 0).
  std::int32_t getAllNewPushNotiCountOutOfMine();
  // Unread pushes of apps listed as conversations (showflag 1).
  std::int32_t getAllNewPushCountOfAPPInContactList();
  // Marks the app's pushes read, then posts APP_PUSH_REFRESH_NOTIFICATION
  // on the calling thread.
  void updateReadFlagOfAPPNoti(const std::string& appid);
  void updateReadFlagOfAPPPushNotification(const APPPushNotification& push);
  void setAllAppMsgInContactListToRead();
  void deleteAPPPushNotification(const APPPushNotification& push);
  void deleteAPPPushByAppid(const std::string& appid);

  // ---- app openings ----
  // Numbers the record (largest + 1, set on `record`) and inserts it in a
  // transaction.
  bool saveOneAPPStateRecord(APPStateRecord& record);
  std::int32_t getMaxStateRecord();
  // The newest optime of the app; none: recordid 0.
  APPStateRecord getLatestAPPStateRecordOfApp(const std::string& appid);
  static APPStateRecord saveResultToAPPStateRecord(const platform::Dictionary& row);

  // ---- app reminders (system_broadcast, broadcast_type 3; read_flag 1 unread) ----
  std::vector<std::shared_ptr<store::Conversation>> getVESKAppMsgList();
  std::int32_t getUnreadAppMsgCount(const std::string& appid);
  // The app's reminder conversation (type 11, appModel an APPListModel
  // object), or null for id 0.
  std::shared_ptr<store::Conversation> getLastAppMsg(const std::string& appid);
  void deleteAllMsgOfApp(const std::string& appid);
  // Replaces the app's reminders with `records` (broadcast rows of kind 3)
  // in one transaction: nothing changes when it fails (false). Afterwards the
  // reminder conversation shows the last record, as saveBroadcast would.
  bool replaceAllMsgOfApp(const std::string& appid, const platform::Array& records);
  void removeOneAppMsgByMsgId(const std::string& msgId);
  // Marks the app's reminders read; announces the type-11 conversation (1)
  // when one exists, then {"app_id"} with 20.
  void setAppMsgReadOfApp(const std::string& appid);

  // The app name the type-11 row puts before a reminder title ("name:"):
  // the stored name, or none when the app is not stored.
  std::optional<std::string> appNameForReminder(const std::string& appid);
};

}  // namespace apps
