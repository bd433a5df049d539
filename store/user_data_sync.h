// UserDataConn: the sync of the roaming user data (common contacts 1, common
// departments 2, company default contacts 6) and of the fixed (system)
// groups over the IM connection. It sends the requests (175 sync, 177
// change, 81 fixed groups) through the live agent handle, handles the
// answers and notices the connection layer routes to it by command id, and
// writes the results through UserDataDAO and the per-install stamps.
//
// Handlers and the thread they expect (the connection layer registers them):
//   176 processUserDataSyncAck          message thread
//   178 processUserDataModiAck          message thread
//   179 processUserDataModiNotice       message thread
//    82 processSystemGroupSyncAck       message thread
//   188 processSystemGroupCreatePage    message thread
//   137 processSystemGroupDeleteNotice  message thread
// Each takes the agent's host record of that command (host order; layouts
// in user_data_sync_format.h) and never throws; a record too short for its
// layout or carrying a group id that is not a plain name is logged and
// dropped, nothing stored.
//
// Stamps: the connection layer hands the session's stamps over at login
// (setLoginStamps) and reads them back with stamps(). They are compared as
// integers, the fixed-group texts too.
//
// Fixed groups: pages of a large group (188) gather in a set keyed by
// employee id per group, so a repeated page adds nobody; the group is
// stored once its set holds the announced total. While a sync runs (from
// sendSystemGroupSync until as many groups were stored or deleted as the
// answer 82 announced) the host's systemGroupSyncFinished is called once at
// the end.
//
// Thread-safe: the state has its own lock, never held while the store,
// the agent or the host is called.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>

#include "platform/status.h"
#include "platform/value.h"

namespace agent {
struct HostRecord;
}

namespace store {

// Posted with no object on the thread that stored or deleted a fixed group.
inline constexpr const char* SYSTEM_GROUP_UPDATE_NOTIFICATION = "SYSTEM_GROUP_UPDATE_NOTIFICATION";

// cmdIds of UPDATE_USER_DATA_NOTIFICATION posted here (202, the time-out,
// is posted by the connection layer's request timer).
enum UserDataCmd : int { kUserDataChanged = 200, kUserDataRefused = 201 };

// Data types of the roaming lists and update types of a change.
enum UserDataType : std::uint8_t { kCommonEmps = 1, kCommonDepts = 2, kDefaultCommonEmps = 6 };
enum UserDataUpdate : std::uint8_t { kUserDataAdd = 1, kUserDataDelete = 2 };

// What UserDataConn needs of the connection object (`conn`). The connection
// layer installs its implementation; until then a blank one is offline,
// company 0, and does nothing.
class UserDataHost {
 public:
  virtual ~UserDataHost() = default;
  // conn::getCompId.
  virtual std::uint32_t companyId() const = 0;
  // An agent handle exists and the user is online (userStatus 0).
  virtual bool isOnline() const = 0;
  // The standard alert "未连接" (not connected), on the main thread.
  virtual void showNotConnectedAlert() = 0;
  // conn::saveEmpStatusOfTulve: a status list {u32 count, count x {u32 id,
  // u8 status, u8 login type}} in host order.
  virtual void saveEmpStatus(std::span<const std::uint8_t> statusList) = 0;
  // Marks a user-data change as outstanding and starts the request timer
  // (its expiry posts UPDATE_USER_DATA_NOTIFICATION cmdId 202); the stop
  // clears both.
  virtual void startUserDataTimer(int seconds) = 0;
  virtual void stopUserDataTimer() = 0;
  // The fixed-group step of the login chain is over: go on to the robot
  // sync (RobotConn::syncRobotInfo).
  virtual void systemGroupSyncFinished() = 0;
};

void setUserDataHost(std::shared_ptr<UserDataHost> host);
std::shared_ptr<UserDataHost> userDataHost();

// The session's stamps: old = kept in the per-install store, new = from the
// login answer. Fixed-group stamps are decimal texts.
struct UserDataStamps {
  std::int64_t oldCommonEmp = 0;
  std::int64_t newCommonEmp = 0;
  std::int64_t oldCommonDept = 0;
  std::int64_t newCommonDept = 0;
  std::int64_t oldDefaultCommonEmp = 0;
  std::int64_t newDefaultCommonEmp = 0;
  std::string oldVgroupTime = "0";
  std::string VgroupTime = "0";
};

class UserDataConn {
 public:
  static constexpr int kChangeTimeoutSeconds = 15;
  static constexpr std::size_t kMaxChangeIds = 400;

  // The singleton, created on first use.
  static UserDataConn& getConn();

  UserDataConn() = default;
  UserDataConn(const UserDataConn&) = delete;
  UserDataConn& operator=(const UserDataConn&) = delete;

  // At login, before the chain runs; also clears a fixed-group sync.
  void setLoginStamps(UserDataStamps stamps);
  UserDataStamps stamps() const;
  // One personal list's stamps for this login (data type 1, 2 or 6): old as
  // stored on this device, new from the login answer. A fixed-group sync
  // under way is left alone.
  void setListStamps(std::uint8_t dataType, std::int64_t oldStamp, std::int64_t newStamp);

  // ---------------- roaming lists ----------------
  // Sends 175 for data type 1, 2 or 6 when the list's old stamp is older
  // than its new one. True when sent.
  bool sendUserDataSync(std::uint8_t dataType);
  // 176: the list becomes the received ids; its stamp is saved.
  void processUserDataSyncAck(const agent::HostRecord& record);
  // Sends 177 (data type 1 or 2, update type 1 or 2, at most 400 ids as
  // numbers or decimal texts) and starts the 15 s timer. False, nothing
  // sent: not online (the "未连接" alert is shown), a bad argument, or the
  // agent refused.
  bool sendModiRequestWithDataType(std::uint8_t dataType, std::uint8_t updateType, const platform::Array& ids);
  // 178: stops the timer; a refusal posts cmdId 201; success saves the new
  // stamp (presence of added contacts to the host) and posts cmdId 200. The
  // list rows are written by the screen that asked.
  void processUserDataModiAck(const agent::HostRecord& record);
  // 179: applies a change made on another device and saves the stamp.
  void processUserDataModiNotice(const agent::HostRecord& record);

  // ---------------- fixed groups ----------------
  // Starts a fixed-group sync: sends 81 when the old stamp is below the new
  // one (true); otherwise the host's systemGroupSyncFinished runs at once.
  bool sendSystemGroupSync();
  // 82: the number of fixed groups that will follow; 0 ends the sync.
  void processSystemGroupSyncAck(const agent::HostRecord& record);
  // 188: one page of a fixed group; the last one stores the group.
  void processSystemGroupCreatePage(const agent::HostRecord& record);
  // 137: deletes a fixed group.
  void processSystemGroupDeleteNotice(const agent::HostRecord& record);
  // Groups whose pages have partly arrived.
  std::size_t partialGroupCount() const;

 private:
  struct PartialGroup {
    std::uint32_t creator = 0;
    std::string name;
    std::uint32_t createTime = 0;
    std::uint16_t total = 0;
    std::map<std::uint32_t, bool> members;  // employee id -> administrator
  };

  // A group whose every member arrived: stored, announced with
  // SYSTEM_GROUP_UPDATE_NOTIFICATION, its time and the fixed-group stamp set.
  void processBigSystemGroupCreateNotice(const std::string& groupId, const PartialGroup& group);
  void countFixedGroupNotice(const std::string& key, const char* what);
  void saveCommonStamp(std::uint8_t dataType, std::int64_t stamp);

  mutable std::mutex mu_;
  UserDataStamps stamps_;
  bool counting_ = false;
  int expected_ = 0;
  int received_ = 0;
  std::map<std::string, PartialGroup> partial_;
  std::set<std::string> counted_;  // groups stored or deleted in this sync
};

}  // namespace store
