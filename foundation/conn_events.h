// The connection layer's event vocabulary: the payload object of its
// notifications (uVarloNotification), the mirror of its connection state
// (StatusMonitor), and the notification names with their cmdIds and keys.
//
// Most names are posted through NotificationUtil (on the main thread, the
// poster waiting) with a fresh uVarloNotification as the object; the table
// beside each name says what it carries.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/notification_center.h"
#include "platform/observable.h"
#include "platform/value.h"

namespace foundation {

// The object of a connection-layer notification: which event of that name it
// is (cmdId) and its data (info, absent when the event has none).
class uVarloNotification {
 public:
  uVarloNotification() = default;
  explicit uVarloNotification(int cmdId, std::optional<platform::Dictionary> info = std::nullopt)
      : cmdId_(cmdId), info_(std::move(info)) {}

  int cmdId() const { return cmdId_; }
  void setCmdId(int cmdId) { cmdId_ = cmdId; }
  const std::optional<platform::Dictionary>& info() const { return info_; }
  void setInfo(std::optional<platform::Dictionary> info) { info_ = std::move(info); }
  // Always "": the object never prints its data.
  std::string description() const { return ""; }

  // A fresh object wrapped as a notification object.
  static platform::Value make(int cmdId, std::optional<platform::Dictionary> info = std::nullopt);
  // The payload of a received notification; nullptr when its object is not
  // a uVarloNotification.
  static std::shared_ptr<const uVarloNotification> of(const platform::Notification& n);

 private:
  int cmdId_ = 0;
  std::optional<platform::Dictionary> info_;
};

// The connection state values mirrored by StatusMonitor.
enum ConnStatus : int {
  kConnStatusNotConnected = 0,
  kConnStatusConnecting = 1,
  kConnStatusOrgSync = 2,
  kConnStatusLoading = 3,
  kConnStatusReady = 4,
};

// The observable mirror of the connection state and the organisation
// download tip. The connection layer writes both on whatever thread changes
// them; observers run on that thread, for every write (an equal value too),
// in order. Holds 0 and no tip until the first connect.
class StatusMonitor {
 public:
  // Key paths the screens observe.
  static constexpr const char* kConnStatusKeyPath = "connStatus";
  static constexpr const char* kDownloadOrgTipsKeyPath = "downloadOrgTips";

  using TipsProvider = std::function<std::string()>;

  static StatusMonitor& getStatusMonitor();
  StatusMonitor(const StatusMonitor&) = delete;
  StatusMonitor& operator=(const StatusMonitor&) = delete;

  int connStatus() const { return connStatus_.get(); }
  void setConnStatus(int status) { connStatus_.set(status); }
  std::optional<std::string> downloadOrgTips() const { return downloadOrgTips_.get(); }
  void setDownloadOrgTips(std::optional<std::string> tips) { downloadOrgTips_.set(std::move(tips)); }

  // The title text of the current state, from the connection layer's
  // provider; "" until one is installed.
  std::string getTips() const;
  void setTipsProvider(TipsProvider provider);

  // The properties behind the two key paths, for observers (see
  // platform::Observable: register with an owner, remove before it dies).
  platform::Observable<int>& connStatusProperty() { return connStatus_; }
  platform::Observable<std::optional<std::string>>& downloadOrgTipsProperty() { return downloadOrgTips_; }

  // True while the store cannot write received messages for the device's
  // storage (full, or an I/O error); written by the store on each change
  // only, so observers hear of a failure once and of its end once.
  bool storageFull() const { return storageFull_.get(); }
  void setStorageFull(bool full) { storageFull_.set(full); }
  platform::Observable<bool>& storageFullProperty() { return storageFull_; }

 private:
  StatusMonitor() = default;

  platform::Observable<int> connStatus_{0};
  platform::Observable<std::optional<std::string>> downloadOrgTips_;
  platform::Observable<bool> storageFull_{false};
  mutable std::mutex tipsMu_;
  TipsProvider tips_;
};

// ---- Notification names of the connection layer ----
// N: a uVarloNotification object; nil: no object.

// N: kLoginSucceeded, kLoginRefused (info {kResultKey: the result}),
// kLoginTimedOut.
inline constexpr const char* LOGIN = "LOGIN";
// nil; user info {kLoginRetCodeKey: the login result, 1 not sent,
// 5 timed out, -1 connect failed}. For an embedding host application.
inline constexpr const char* com_tulve_uvarlo_im_login = "com_tulve_uvarlo_im_login";
// N: conversation events (cmdIds below); cmdId 20 carries user info
// {kOfflineMsgsKey: the records}.
inline constexpr const char* CONVERSATION_NOTIFICATION = "CONVERSATION_NOTIFICATION";
// N: kOfflineMessagesReceived.
inline constexpr const char* RCV_OFFLINE_MSG_NOTIFICATION = "RCV_OFFLINE_MSG_NOTIFICATION";
// N: kRequestTimedOut. A profile change's time-out carries info
// {kModifyUserFieldKey: its field code}; other requests' carry none.
inline constexpr const char* TIMEOUT_NOTIFICATION = "TIMEOUT_NOTIFICATION";
// N: kUserInfoAnswered, kUserInfoFailed, kUserInfoTimedOut.
inline constexpr const char* GETUSERINFO_NOTIFICATION = "GETUSERINFO_NOTIFICATION";
// N: the answer code, or kQuitGroupTimedOut.
inline constexpr const char* QUIT_GROUP_NOTIFICATION = "QUIT_GROUP_NOTIFICATION";
// N: kUpdateUserDataTimedOut.
inline constexpr const char* UPDATE_USER_DATA_NOTIFICATION = "UPDATE_USER_DATA_NOTIFICATION";
// N: kRecallAnswered, kRecallTimedOut.
inline constexpr const char* RECALL_MSG_RESULT = "RECALL_MSG_RESULT";
// N: kModifyUserSucceeded, kModifyUserFailed; info {kModifyUserFieldKey:
// the field code of the change answered}.
inline constexpr const char* MODIFYUSER_NOTIFICATION = "MODIFYUSER_NOTIFICATION";
// The profile change's field code in the two notifications above.
inline constexpr const char* kModifyUserFieldKey = "modify_user_field";
// The field code a profile change's answer or time-out carries
// (kModifyUserFieldKey); -1 for an event without one.
inline int modifyUserFieldOf(const uVarloNotification& n) {
  const auto& info = n.info();
  if (!info || !info->contains(kModifyUserFieldKey)) return -1;
  return info->intForKey(kModifyUserFieldKey);
}
// N; info {kGrpIdKey, kOperTypeKey}.
inline constexpr const char* MODIFYMEBER_NOTIFICATION = "MODIFYMEBER_NOTIFICATION";
// N; info {kGrpIdKey}.
inline constexpr const char* MODIFYGROUPNAME_NOTIFICATION = "MODIFYGROUPNAME_NOTIFICATION";
// N: kOrgRefreshed, kOrgManualRefreshFinished.
inline constexpr const char* ORG_NOTIFICATION = "ORG_NOTIFICATION";
// N: 0; info {kOrgSyncErrorKey: the failure text}. A broken organisation page
// or file; the stored organisation stays.
inline constexpr const char* ORG_SYNC_ERROR_NOTIFICATION = "ORG_SYNC_ERROR_NOTIFICATION";
inline constexpr const char* kOrgSyncErrorKey = "error";
// nil; user info {kStatusChangeArrayKey: status entries}.
inline constexpr const char* EMP_STATUS_CHANGE_NOTIFICATION = "EMP_STATUS_CHANGE_NOTIFICATION";
// nil; user info {"conv_id", "EMP": the employee (an Emp object)}: a member
// of an open chat whose details arrived late.
inline constexpr const char* GET_USER_INFO_FROM_BQ_NOTIFICATION = "GET_USER_INFO_FROM_BQ_NOTIFICATION";
// nil, no user info.
inline constexpr const char* NO_CONNECT_NOTIFICATION = "NO_CONNECT_NOTIFICATION";
inline constexpr const char* CONNECTING_NOTIFICATION = "CONNECTING_NOTIFICATION";
inline constexpr const char* USER_NOTICE_OFFLINE = "USER_NOTICE_OFFLINE";  // kicked by another login
inline constexpr const char* USER_DISABLE_NOTIFICATION = "USER_DISABLE_NOTIFICATION";
// nil; user info {kConvIdKey, kResultCodeKey}.
inline constexpr const char* SET_CONV_RCV_MSG_FLAG_NOTIFICATION = "SET_CONV_RCV_MSG_FLAG_NOTIFICATION";
// nil, posted directly on the current thread.
inline constexpr const char* APP_NEW_NOTIFICATION = "APP_NEW_NOTIFICATION";
// Posted by the store when the connection layer saves messages.
inline constexpr const char* NEW_CONVERSATION_NOTIFICATION = "NEW_CONVERSATION_NOTIFICATION";
inline constexpr const char* IM_UNREAD_NOTIFICATION = "IM_UNREAD_NOTIFICATION";

// cmdIds by name.
enum LoginCmd : int { kLoginSucceeded = 1, kLoginRefused = 2, kLoginTimedOut = 3 };
enum ConversationCmd : int {
  kLocalGroupCreated = 5,
  kGroupCreateSucceeded = 6,
  kGroupCreateFailed = 7,
  kGroupCreateTimedOut = 8,
  kMessageSent = 13,
  kMessageRefused = 14,
  kNewMessage = 19,
  kOfflineMessagesSaved = 20,
  kReadNoticeOfOther = 21,
  kGroupMembersChanged = 35,
  kGroupNameChanged = 36,
  kRemovedFromGroup = 37,
  kReadNoticeResult = 39,
  kReadStateSynchronised = 42,
};
enum OfflineCmd : int { kOfflineMessagesReceived = 31 };
enum TimeoutCmd : int { kRequestTimedOut = 0 };
enum UserInfoCmd : int { kUserInfoAnswered = 25, kUserInfoFailed = 26, kUserInfoTimedOut = 27 };
enum QuitGroupCmd : int { kQuitGroupTimedOut = 34 };
enum UpdateUserDataCmd : int { kUpdateUserDataTimedOut = 202 };
enum RecallCmd : int { kRecallAnswered = 201, kRecallTimedOut = 202 };
enum ModifyUserCmd : int { kModifyUserSucceeded = 15, kModifyUserFailed = 16 };
enum OrgCmd : int { kOrgRefreshed = 28, kOrgManualRefreshFinished = 30 };

// Keys of info and user info.
inline constexpr const char* kResultKey = "RESULT";
inline constexpr const char* kLoginRetCodeKey = "login_ret_code";
inline constexpr const char* kConvIdInfoKey = "CONV_ID";
inline constexpr const char* kGroupCreateTimeKey = "group_create_time";
inline constexpr const char* kResultCodeKey = "result_code";
inline constexpr const char* kMassMsgIdKey = "mass_msg_id";
inline constexpr const char* kMsgIdKey = "MSG_ID";
inline constexpr const char* kOriginMsgIdKey = "origin_msg_id";
inline constexpr const char* kOfflineMsgsKey = "offline_msgs";
inline constexpr const char* kGrpIdKey = "GRP_ID";
inline constexpr const char* kOperTypeKey = "oper_type";
inline constexpr const char* kStatusChangeArrayKey = "status_change_array";
inline constexpr const char* kConvIdKey = "conv_id";
// UPDATE_USER_DATA_NOTIFICATION's answers: the list's data type (1
// employees, 2 departments).
inline constexpr const char* kUserDataTypeKey = "data_type";
// GETUSERINFO_NOTIFICATION's refusal: the request's mode (1 a screen's).
inline constexpr const char* kUserInfoRequestModeKey = "request_mode";

// Values of kLoginRetCodeKey other than the server's login result.
enum LoginRetCode : int { kLoginRetNotSent = 1, kLoginRetTimedOut = 5, kLoginRetConnectFailed = -1 };

}  // namespace foundation
