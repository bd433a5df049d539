// conn: the one object through which the application uses the IM session.
// It owns the agent handle, starts the connection (access step, IM server)
// and the login, keeps the one request timer, runs the message thread (the
// receive dispatcher), the serial work queue `orgQueue` and the
// connection-check thread, and holds the session's identity, state, update
// stamps and in-flight flags.
//
// Threads: the main thread (screens, every timer), the login callers, the
// message thread (answers), the work queue (received messages, bulk saves,
// the end of the offline phase) and the check thread. Every flag and number
// is atomic; texts are replaced whole under a small lock. The agent handle
// is only used inside withAgent(): a reconnect or tear-down waits until no
// call holds it. Nothing is posted and nobody waits for the main thread
// while the handle lock is held.
//
// The parts of the session live in their own files: the dispatcher
// (dispatcher.h), the login answer (login_conn.h), the synchronisation chain
// (sync_chain.h), the incoming road (incoming_road.h), the offline phase
// (offline_phase.h), sending (msg_sender.h) and the retry of messages the
// store could not write (storage_retry.h).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "agent/client_agent.h"
#include "agent/result_codes.h"
#include "platform/value.h"
#include "store/org_memory.h"

namespace store {
class Emp;
}

namespace platform {
class Thread;
class Timer;
class DispatchQueue;
class CondVar;
}  // namespace platform

namespace connection {

class Dispatcher;
class SyncChain;
class OfflinePhase;
class IncomingRoad;
class MsgSender;
class LoginConn;
class StorageRetry;

// What the connection layer asks of the application manager. The default
// answers: network usable, Wi-Fi, no automatic connection, the platform's
// application state.
class SessionHooks {
 public:
  virtual ~SessionHooks() = default;
  virtual bool isNetworkUsable() { return true; }
  virtual int netType() { return 0; }
  virtual bool needAutoConnect() { return false; }
  // The session must be made again (a connection check failed or went
  // unanswered, or unstored messages wait at the server): reconnect.
  virtual void connCheckTimeout() {}
  // The foreground check was answered: stop the 15 s decision timer.
  virtual void stopConnCheckTimer() {}
  virtual bool isApplicationActive();
};

// A text shared across threads: read as a copy, replaced whole.
class SharedText {
 public:
  std::string get() const {
    std::lock_guard<std::mutex> lock(mu_);
    return text_;
  }
  void set(std::string text) {
    std::lock_guard<std::mutex> lock(mu_);
    text_ = std::move(text);
  }

 private:
  mutable std::mutex mu_;
  std::string text_;
};

// Update stamps of the session: the server's (from the login answer) and
// the ones this device holds (from the per-install database). Numbers are
// compared as numbers.
struct SessionStamps {
  std::atomic<std::uint32_t> newDept{0}, oldDept{0};
  std::atomic<std::uint32_t> newEmpDept{0}, oldEmpDept{0};
  std::atomic<std::uint32_t> newEmp{0}, oldEmp{0};
  std::atomic<std::uint32_t> newComp{0};
  std::atomic<std::uint32_t> newVgroup{0}, oldVgroup{0};
  std::atomic<std::uint32_t> newRobot{0}, oldRobot{0};
  std::atomic<std::uint32_t> newRank{0}, oldRank{0};
  std::atomic<std::uint32_t> newProf{0}, oldProf{0};
  std::atomic<std::uint32_t> newArea{0}, oldArea{0};
  std::atomic<std::uint32_t> newCommonDept{0}, oldCommonDept{0};
  std::atomic<std::uint32_t> newCommonEmp{0}, oldCommonEmp{0};
  std::atomic<std::uint32_t> newDefaultCommonEmp{0}, oldDefaultCommonEmp{0};
  std::atomic<std::uint32_t> newCurUserInfo{0}, oldCurUserInfo{0};
  std::atomic<std::uint32_t> newCurUserLogo{0}, oldCurUserLogo{0};
  std::atomic<std::uint32_t> newEmpLogo{0}, oldEmpLogo{0};
  std::atomic<std::uint32_t> newDeptShowConfig{0}, oldDeptShowConfig{0};
  std::atomic<std::uint32_t> oldCollect{0};
  SharedText newBlacklist;  // "%d|%d": special list, white list
  SharedText oldBlacklist;
};

// The server's initial stamp: never stored, never a reason to synchronise.
inline constexpr std::uint32_t kInitialServerStamp = 1420934400;
// True when the server's stamp is a real one and newer than the held one.
bool isNewerStamp(std::uint32_t held, std::uint32_t server);

// Request timer values (seconds).
inline constexpr int kLoginTimeout = 30;
inline constexpr int kOfflineCountTimeout = 5;
inline constexpr double kCheckAnswerTimeout = 15;
// Connection check results of sendConnCheckCmd.
enum ConnCheckResult : int { kCheckSent = 0, kCheckRefused = 1, kCheckNotSent = 2 };

class conn {
 public:
  // The singleton, made on first use (thread-safe). On first use it installs
  // the store's connection services, the agent log route, the session facts
  // and the status monitor's tips provider.
  static conn& getConn();
  // (Re)installs what the lower layers ask of the connection layer: the
  // store's ConnServices, the agent log route, the session facts and the
  // status monitor's tips. Done on first use and at every initConn.
  void installServices();
  conn(const conn&) = delete;
  conn& operator=(const conn&) = delete;

  // ---- Life cycle ----
  // Fresh handle, access step and IM connection. True when connected; on
  // failure connStatus 0 and "com_tulve_uvarlo_im_login" with -1.
  bool initConn();
  // Sends the login with the stored account and password (the arguments are
  // not used). True when handed to the agent: starts the message thread when
  // none runs and arms the 30 s request timer.
  bool login(const std::string& unusedAccount = {}, const std::string& unusedPasswd = {});
  // Logout command (reason 0 / the given reason) and the offline state.
  bool logout();
  bool logout(int reason);
  // Runs `listener` on the calling thread after each logout the user asked
  // for (reason 1), so what was kept for that user can go. Listeners live
  // for the process.
  void addUserLogoutListener(std::function<void()> listener);
  // Runs `listener` on the calling thread after every logout (either form,
  // any reason), so what runs for the session stops (the mail poll).
  // Listeners live for the process.
  void addLogoutListener(std::function<void()> listener);
  // Ends the session's threads and timers and frees the handle: the message
  // and check threads end, queued work finishes and the work queue's thread
  // ends. Keeps running main-loop work while it waits, so a thread posting to
  // the main thread is not stuck. The session can start again with initConn
  // afterwards (the next task starts a new work queue).
  void shutdown();

  // ---- The agent handle ----
  // Runs `call` with the live handle while no reconnect or tear-down may
  // replace it; kAgentNoHandle (call not run) without a handle.
  agent::AgentCode withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call);
  // The same without waiting: kAgentNoHandle (call not run) while a
  // reconnect or tear-down holds the handle. For the log route, which may
  // be reached from inside a call that already holds it.
  agent::AgentCode tryWithAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call);
  bool hasHandle() const;

  // ---- Request timer (main thread; callers elsewhere wait) ----
  void startTimeoutTimer(int seconds);
  void stopTimeoutTimer();
  void requestTimeout();

  // ---- Connection checks ----
  int sendConnCheckCmd();
  void stopCheckTimeTimer();
  void checkTimeTimeout();
  // Starts the periodic check thread unless one runs.
  void startCheckTimeThread();
  bool checkTimeThreadRunning() const;
  // The check answer (84): serial echoed.
  void processCheckTimeAck(std::uint32_t serial);

  // ---- Session generation ----
  // Raised whenever the work of a session must stop: a connect, a login
  // answer, the loss of the connection, tear-down. Timers,
  // claims, queued notices and acknowledgements carry the generation they
  // belong to and do nothing once it has moved on, so nothing of an old
  // session acts inside a new one.
  std::uint64_t generation() const { return generation_.load(); }
  // Raises the generation and cancels the old session's synchronisation
  // chain, its offline phase (timer, collected records, claim) and the
  // in-flight flags of both. Waits for the main thread (the timers).
  void endSessionWork();
  // Runs `call` with the live handle only while `generation` is current: the
  // generation moves before a reconnect replaces the handle, so a call that
  // passes the test talks to the session it belongs to. kAgentNoHandle
  // (call not run) otherwise.
  agent::AgentCode withAgentOf(std::uint64_t generation,
                               const std::function<agent::AgentCode(agent::_ConnCB*)>& call);

  // ---- Work queue ----
  // Returns the task's ticket.
  std::uint64_t addTaskToQueue(std::function<void()> task);
  // The same after `seconds` (the task counts as queued meanwhile).
  void addTaskToQueueAfter(double seconds, std::function<void()> task);
  // Work of the queue's that runs elsewhere for a while (a download): it
  // counts as queued until it ends (+1 when it starts, -1 when it ends).
  void noteWorkOutside(int delta) { queued_ += delta; }
  // Tickets of queued tasks rise by one per task: two notices whose tickets
  // follow each other have no other task between them.
  std::uint64_t lastQueuedTicket() const { return ticket_.load(); }
  // True when the work queue holds no task.
  bool isDataSaved() const;
  bool onWorkQueue() const;

  // ---- Requests (conn_requests.cc) ----
  // Each answers true when the agent took the request. "Offline" (userStatus
  // not 0) refuses those marked so, sending nothing. Timed requests set
  // their in-flight flag and arm the request timer; their answers stop it.
  bool getCompInfo();
  // Own information refresh (45, manual flag 0, no timer); offline-checked.
  bool getUserInfoAuto(std::int32_t empId);
  // A screen's request (45, manual flag 1): 15 s, isGetUserInfoCmd; offline-checked.
  bool getUserInfo(std::int32_t empId);
  // 47 with the members' ids and the server-adjusted time: 30 s, isCreateGroupCmd.
  bool createConversation(const std::string& groupId, const std::string& name,
                          const std::vector<std::shared_ptr<store::Emp>>& emps);
  bool getGroupInfo(const std::string& groupId);
  // 89: 30 s, isQuitGroupCmd; offline-checked.
  bool quitGroup(const std::string& groupId);
  // 57: refused for no members; 30 s without a flag; offline-checked.
  bool modifyGroupMember(const std::string& groupId, const std::vector<std::shared_ptr<store::Emp>>& emps,
                         int operType);
  // 51: 30 s without a flag; offline-checked.
  bool modifyGroupInfo(const std::string& groupId, const std::string& value, int valueType);
  // 29: 30 s; offline-checked; refused (nothing sent) for a value over 255
  // UTF-8 bytes. Only the field type is logged (the value may be a
  // password). The field waits in modifyUserInfoField until its answer or
  // time-out, both of which carry it (kModifyUserFieldKey).
  bool modifyUserInfo(int fieldType, const std::string& value);
  bool setRcvFlagOfConv(const std::string& convId, int rcvMsgFlag);
  // 115 with the store's unread total (counted on the calling thread), or
  // with a total already counted off the main thread.
  bool putUnreadMsgCountToServer();
  bool putUnreadMsgCountToServer(std::int32_t count);
  // Kept for the interface: sends nothing.
  bool changeUserStatus(int status);

  // ---- In-memory organisation (the directory's shared records) ----
  // The signed-in user's record as the login and the own information left
  // it; none before a login. Choice marks go on the user's in-memory
  // records (getEmpByEmpId), not on this copy.
  std::shared_ptr<const store::Emp> curUser() const;
  // The person's in-memory records, one per department; empty when none is
  // loaded.
  std::vector<std::shared_ptr<store::Emp>> getEmpByEmpId(std::int32_t empId);
  // By code, ignoring case; none for an empty code or none loaded.
  std::shared_ptr<store::Emp> getEmpByEmpCode(const std::string& code);
  // The shared Dept of that department; none when not in memory.
  std::shared_ptr<store::Dept> getDeptInMemoryByDeptId(std::int32_t deptId);
  // Clear the choice marks of every in-memory record (main thread).
  void setAllEmpNotSelect();
  void setAllDeptsNotSelect();
  // A new list of every in-memory Emp.
  std::vector<std::shared_ptr<store::Emp>> getAllEmpInfoArray();
  // The in-memory employee table itself (no copy); null while not loaded.
  std::shared_ptr<const store::OrgMemory::Employees> allEmpArray();

  // ---- Time and ids ----
  // Server-adjusted seconds: 0 before a login answer.
  std::int32_t getCurrentTime() const;
  std::string getSCurrentTime() const;
  std::int64_t getNewMsgId();
  std::string getSNewMsgId();
  void saveServerTime(std::int32_t serverTime);

  // ---- State ----
  int connStatus() const { return connStatus_.load(); }
  // Also mirrored into StatusMonitor, on the calling thread.
  void setConnStatus(int status);
  std::string downloadOrgTips() const { return downloadOrgTips_.get(); }
  void setDownloadOrgTips(const std::string& tips);
  // Title text of the current state.
  std::string getTips() const;
  // connStatus 2 when the department or employee-department stamp is newer,
  // else 3.
  void setCurConnStatus();

  std::atomic<int> userStatus{2};
  std::atomic<bool> isKick{false};
  std::atomic<bool> isDisable{false};
  std::atomic<bool> isInvalidPassword{false};
  std::atomic<bool> isNeetModifyPwd{false};
  std::atomic<int> maxGroupMember{80};
  std::atomic<int> userRcvMsgFlag{0};
  std::atomic<int> compId{0};

  SharedText userId;
  SharedText user_code;
  SharedText userEmail;
  SharedText userName;
  SharedText deviceToken;
  SharedText curConvId;

  // What the last access step said of the account.
  std::atomic<bool> accessUserExist{true};
  SharedText accessErrMsg;
  // Consecutive access steps that failed for the network (1 to 4, 0 again
  // at the fifth and after a success), kept from one connect to the next.
  std::atomic<int> displayLinkingStatusTime{0};

  // Update state from the access step.
  std::atomic<bool> forceUpdate{false};
  std::atomic<bool> hasNewVersion{false};
  SharedText updateVersion;
  SharedText updateUrl;

  // Request-in-flight flags.
  std::atomic<bool> isLoginCmd{false};
  std::atomic<bool> isCreateGroupCmd{false};
  std::atomic<bool> isGetUserInfoCmd{false};
  std::atomic<bool> isQuitGroupCmd{false};
  std::atomic<bool> isGetOfflineMsgNumCmd{false};
  std::atomic<bool> isUpdateUserDataCmd{false};
  std::atomic<bool> isRecallMsgCmd{false};
  // The field code of the profile change waiting for its answer; -1 none.
  std::atomic<int> modifyUserInfoField{-1};
  std::atomic<bool> isSyncDeptShowCmd{false};
  std::atomic<bool> isSyncDeptShowTimeout{false};

  // Connection checks.
  std::atomic<std::uint32_t> checkTimeSerial{0};  // the periodic check awaiting its answer; 0 once answered
  std::atomic<std::uint32_t> activeCheckTimeSerial{0};
  std::atomic<int> checkTimeInterval{0};
  std::atomic<std::int32_t> lastSendCheckTimeCmdTime{0};
  std::atomic<double> connStartTime{0};

  SessionStamps stamps;

  // ---- Parts of the session ----
  Dispatcher& dispatcher() { return *dispatcher_; }
  SyncChain& chain() { return *chain_; }
  OfflinePhase& offline() { return *offline_; }
  IncomingRoad& road() { return *road_; }
  MsgSender& sender() { return *sender_; }
  LoginConn& loginConn() { return *loginConn_; }
  StorageRetry& storageRetry() { return *storageRetry_; }

  // ---- Hooks ----
  void setSessionHooks(std::shared_ptr<SessionHooks> hooks);
  std::shared_ptr<SessionHooks> hooks() const;
  // The robot's request form of a text sent to the robot (identity until
  // the robot feature installs its formatter).
  void setRobotFormatter(std::function<std::string(const std::string&)> formatter);
  std::string formatRobotText(const std::string& text) const;

  // ---- The message thread ----
  bool messageThreadRunning() const;

  // Posts `name` through NotificationUtil with a fresh uVarloNotification.
  static void post(const char* name, int cmdId, std::optional<platform::Dictionary> info = std::nullopt,
                   platform::Dictionary userInfo = {});
  // "com_tulve_uvarlo_im_login" with {"login_ret_code": code}.
  static void sendTulveLoginNotification(int code);

 private:
  conn();
  ~conn();

  void reInitConn();
  void uninitConn();
  void startMessageThread();
  void runCheckTime();

  std::atomic<int> connStatus_{0};
  SharedText downloadOrgTips_;

  mutable std::shared_mutex handleMu_;
  agent::AgentHandle handle_;

  std::atomic<std::int32_t> nServerCurrentTime_{0};
  std::atomic<double> dTime_{0};

  std::shared_ptr<platform::Timer> timeoutTimer_;     // main thread only
  std::shared_ptr<platform::Timer> checkTimeTimer_;   // under checkWaitMu_ (check thread, message thread, main loop)

  mutable std::mutex threadMu_;
  std::unique_ptr<platform::Thread> msgThread_;
  std::unique_ptr<platform::Thread> checkThread_;
  std::atomic<bool> msgThreadRunning_{false};
  std::atomic<bool> checkThreadRunning_{false};
  std::mutex checkWaitMu_;
  std::unique_ptr<platform::CondVar> checkWake_;

  // The work queue, made by its first task and ended by shutdown().
  std::shared_ptr<platform::DispatchQueue> orgQueue_;  // under queueMu_
  platform::DispatchQueue& workQueueLocked();          // queueMu_ held
  std::atomic<int> queued_{0};
  std::mutex queueMu_;  // a ticket and its task enter the queue together
  std::atomic<std::uint64_t> ticket_{0};
  std::atomic<std::uint64_t> generation_{1};

  mutable std::mutex hooksMu_;
  std::shared_ptr<SessionHooks> hooks_;
  std::vector<std::function<void()>> logoutListeners_;  // under hooksMu_
  std::vector<std::function<void()>> anyLogoutListeners_;  // under hooksMu_
  void runAnyLogoutListeners();
  std::function<std::string(const std::string&)> robotFormatter_;

  std::unique_ptr<Dispatcher> dispatcher_;
  std::unique_ptr<SyncChain> chain_;
  std::unique_ptr<OfflinePhase> offline_;
  std::unique_ptr<IncomingRoad> road_;
  std::unique_ptr<MsgSender> sender_;
  std::unique_ptr<LoginConn> loginConn_;
  std::unique_ptr<StorageRetry> storageRetry_;
};

}  // namespace connection
