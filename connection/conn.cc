/*
 * Drives the session: initConn replaces the agent handle and connects, login sends the stored
 * account and starts the message thread and the answer timer, and shutdown ends timers, threads,
 * queue and handle in that order. Agent calls hold the handle lock shared, while swapping the
 * handle takes it exclusively. Command flags record which answers are awaited, and the one request
 * timer reads them when it fires. A second thread checks the line at intervals. Tasks go through a
 * serial queue whose counter tells whether work is still pending.
 */
#include "connection/conn.h"

#include <cmath>

#include "agent/access_conn.h"
#include "agent/message_id.h"
#include "agent/session_cipher.h"
#include "connection/access_environment.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "connection/login_conn.h"
#include "connection/msg_sender.h"
#include "connection/offline_phase.h"
#include "connection/orgsync_conn.h"
#include "connection/storage_retry.h"
#include "connection/sync_chain.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "platform/user_defaults.h"

namespace connection {

using foundation::LogUtil::debug;

bool SessionHooks::isApplicationActive() {
  return platform::Application::shared().state() == platform::ApplicationState::Active;
}

bool isNewerStamp(std::uint32_t held, std::uint32_t server) {
  // Equal stamps are not newer: held 5 and server 5 give false, server 6 gives true. A server
  // stamp of kInitialServerStamp is refused whatever is held.
  return server != kInitialServerStamp && server > held;
}

// ---- singleton ----

void installConnServices(conn& c);  // conn_services_impl.cc

conn& conn::getConn() {
  // Never destroyed: nothing of the connection runs while the statics and the
  // libraries go at exit. Its threads and work queue end in shutdown().
  static conn& instance = *new conn;
  static std::once_flag installed;
  // Runs after construction is complete, so the services receive a fully built object.
  std::call_once(installed, [] { instance.installServices(); });
  return instance;
}

// Called from getConn() and again by each initConn(), so installConnServices must bear being
// repeated on the same object.
void conn::installServices() { installConnServices(*this); }

conn::conn()
    : checkWake_(std::make_unique<platform::CondVar>()),
      hooks_(std::make_shared<SessionHooks>()) {
  // The parts receive a reference to a conn still being built. While Dispatcher is constructed,
  // offline_ and road_ are still null, so a part's constructor must not reach for the parts made
  // after it.
  dispatcher_ = std::make_unique<Dispatcher>(*this);
  offline_ = std::make_unique<OfflinePhase>(*this);
  road_ = std::make_unique<IncomingRoad>(*this);
  storageRetry_ = std::make_unique<StorageRetry>(*this);
  sender_ = std::make_unique<MsgSender>(*this);
  loginConn_ = std::make_unique<LoginConn>(*this);
  chain_ = std::make_unique<SyncChain>(*this);
}

conn::~conn() = default;

// ---- agent handle ----

agent::AgentCode conn::withAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) {
  // Held for the whole call: several threads may use the handle together, and uninitConn waits for
  // them before taking it away. The callback must therefore not call uninitConn or reInitConn,
  // which would wait for itself, nor enter withAgent again, since a thread may not lock a
  // shared_mutex it already holds.
  std::shared_lock<std::shared_mutex> lock(handleMu_);
  if (!handle_) return agent::kAgentNoHandle;
  return call(handle_.get());
}

agent::AgentCode conn::tryWithAgent(const std::function<agent::AgentCode(agent::_ConnCB*)>& call) {
  // Does not wait. A busy lock and a missing handle give the same code, so the caller cannot tell
  // them apart.
  std::shared_lock<std::shared_mutex> lock(handleMu_, std::try_to_lock);
  if (!lock.owns_lock() || !handle_) return agent::kAgentNoHandle;
  return call(handle_.get());
}

agent::AgentCode conn::withAgentOf(std::uint64_t generation,
                                   const std::function<agent::AgentCode(agent::_ConnCB*)>& call) {
  std::shared_lock<std::shared_mutex> lock(handleMu_);
  // Checked under the lock. Work started in generation 4 that gets the lock after initConn moved
  // to 5 is turned away, so it cannot act on the new session's handle.
  if (!handle_ || generation_.load() != generation) return agent::kAgentNoHandle;
  return call(handle_.get());
}

void conn::endSessionWork() {
  // Raised before the cancels, so work still on its way to withAgentOf with the old number is
  // already refused.
  ++generation_;
  chain_->cancel();
  offline_->cancel();
  isGetOfflineMsgNumCmd = false;
  isSyncDeptShowCmd = false;
  isSyncDeptShowTimeout = false;
}

// A snapshot: the handle may go as soon as the lock is released, so a caller that needs it must
// still go through withAgent.
bool conn::hasHandle() const {
  std::shared_lock<std::shared_mutex> lock(handleMu_);
  return handle_ != nullptr;
}

// Does nothing when there is no handle: withAgent returns kAgentNoHandle and old stays null.
void conn::uninitConn() {
  // The message thread may be waiting for records while holding the handle:
  // end that wait first, or the tear-down waits out its pause.
  withAgent([](agent::_ConnCB* h) { return agent::CLIENT_StopWaiting(h); });
  agent::AgentHandle old;
  {
    // Waits for calls still running under the shared lock, so none is using the handle when it is
    // moved out.
    std::unique_lock<std::shared_mutex> lock(handleMu_);
    old = std::move(handle_);
  }
  // Freed outside the lock: joining the agent's threads takes a while and
  // nobody must wait behind it for the handle that is already gone.
  if (old) agent::CLIENT_UnInit(std::move(old));
}

void conn::reInitConn() {
  uninitConn();
  foundation::StringUtil::clearLogFile();
  // Created outside the lock. Until it is stored below, withAgent answers kAgentNoHandle instead
  // of blocking.
  auto fresh = agent::CLIENT_Init(0, foundation::StringUtil::getHomeDir() + "/client");
  std::unique_lock<std::shared_mutex> lock(handleMu_);
  handle_ = std::move(fresh);
}

// ---- connecting and logging in ----

bool conn::initConn() {
  installServices();
  debug("-[conn initConn],开始连接...");
  connStartTime = platform::monotonicNow();
  maxGroupMember = 80;
  isKick = false;
  isDisable = false;
  setConnStatus(foundation::kConnStatusConnecting);

  // Nothing of the previous session may act in this one; the generation
  // moves before the handle is replaced.
  endSessionWork();

  // The server key file: the bundle's copy goes to the home folder once.
  const std::string home = foundation::StringUtil::getHomeDir() + "/rsa_public.key";
  // Copied only when the bundle has the file and the home folder does not, so a key already in the
  // home folder is never overwritten. A failed copy is logged and connecting goes on.
  if (auto bundled = foundation::StringUtil::getResPath("rsa_public", "key");
      bundled && platform::pathExists(*bundled) && !platform::pathExists(home)) {
    if (auto bytes = platform::readWholeFile(*bundled); bytes.ok()) {
      if (!platform::atomicWrite(home, *bytes).isOk()) debug("-[conn initConn] cannot copy the server key file");
    }
  }
  agent::CLIENT_SetKeyFilePath(home);

  reInitConn();
  foundation::ServerConfig::shareServerConfig();

  agent::AccessConn access(std::make_shared<FoundationAccessEnvironment>(*this));
  // Reset to "exists" with no error, so the previous attempt's result is not shown while this one
  // runs.
  accessUserExist = true;
  accessErrMsg.set("");
  access.displayLinkingStatusTime = displayLinkingStatusTime.load();
  // Stays -1 when there is no handle, so a failed agent start takes the same path as a failed
  // connect.
  int result = -1;
  {
    // Held until connectServer returns; a tear-down from another thread cannot free the handle in
    // the middle of connecting.
    std::shared_lock<std::shared_mutex> lock(handleMu_);
    if (handle_) result = access.connectServer(handle_.get());
  }
  // Copied back before the result is judged, so the reason is in place when the failure
  // notification goes out.
  accessUserExist = access.isUserExist;
  accessErrMsg.set(access.errMsg);
  displayLinkingStatusTime = access.displayLinkingStatusTime;
  if (result != 0) {
    setConnStatus(foundation::kConnStatusNotConnected);
    sendTulveLoginNotification(foundation::kLoginRetConnectFailed);
    return false;
  }
  debug("连接服务器成功，所需时间：" +
        std::to_string(static_cast<int>(platform::monotonicNow() - connStartTime.load())));
  // Restarted, so from here it times what follows the connect.
  connStartTime = platform::monotonicNow();
  return true;
}

// True means only that the request was sent; the server's answer comes later through the message
// thread.
bool conn::login(const std::string&, const std::string&) {
  // The stored account and password are sent, whatever the caller passed.
  const std::string account = foundation::UserDefaults::getUserAccount().value_or("");
  const std::string password = foundation::UserDefaults::getUserPassword().value_or("");
  userEmail.set(account);
  const std::string appType = foundation::UserDefaults::getAppType().stringValue();
  const std::string token = foundation::UserDefaults::getDeviceToken().value_or("");
  deviceToken.set(token);
  // No new generation here: the connect before this login raised it and
  // nothing of a session starts before its login answer, which raises it
  // again (OfflinePhase::beginLogin).
  debug("-[conn login:andPasswd:],app type is " + appType + ",device token is " +
        foundation::LogUtil::redactedToken(token) + ",account is " + account);

  const agent::AgentCode code = withAgent([&](agent::_ConnCB* h) {
    return agent::CLIENT_Login(h, account, password, agent::kTerminalPhone, appType, nullptr, token);
  });
  debug("-[conn login:andPasswd:],nRet is " + std::to_string(static_cast<std::int32_t>(code)));
  // Nothing has been started at this point: no flag, thread or timer needs undoing.
  if (code != agent::kAgentOk) {
    sendTulveLoginNotification(foundation::kLoginRetNotSent);
    setConnStatus(foundation::kConnStatusNotConnected);
    return false;
  }
  platform::UserDefaults::suite(foundation::ServerConfig::shareServerConfig().getShareName())
      ->set("isLogin", platform::Value(1));
  // Raised before the timer is armed, because requestTimeout reports a login time-out only if it
  // finds this flag set.
  isLoginCmd = true;
  startMessageThread();
  startTimeoutTimer(kLoginTimeout);
  return true;
}

// Runs the general logout listeners even without a handle. The user logout listeners are left out;
// they belong to logout(1).
bool conn::logout() {
  if (hasHandle()) {
    withAgent([](agent::_ConnCB* h) { return agent::CLIENT_Logout(h, 3, 0); });
    setConnStatus(foundation::kConnStatusNotConnected);
    userStatus = 2;
  }
  runAnyLogoutListeners();
  return true;
}

bool conn::logout(int reason) {
  debug("-[conn logout:],type is " + std::to_string(reason));
  withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_Logout(h, 3, static_cast<std::uint8_t>(reason)); });
  setConnStatus(foundation::kConnStatusNotConnected);
  userStatus = 2;
  // Only reason 1 records that the user left and runs the user logout listeners, and they run
  // before the general ones. Any other reason goes straight to the general ones.
  if (reason == 1) {
    foundation::UserDefaults::saveUserIsExit(true);
    std::vector<std::function<void()>> listeners;
    {
      // Copied under the lock and called outside it: a listener may add a listener or call
      // hooks(), which take the same mutex. One added during the run is first called at the next
      // logout.
      std::lock_guard<std::mutex> lock(hooksMu_);
      listeners = logoutListeners_;
    }
    for (const auto& listener : listeners) listener();
  }
  runAnyLogoutListeners();
  return true;
}

void conn::addUserLogoutListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(hooksMu_);
  logoutListeners_.push_back(std::move(listener));
}

void conn::addLogoutListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(hooksMu_);
  anyLogoutListeners_.push_back(std::move(listener));
}

void conn::runAnyLogoutListeners() {
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard<std::mutex> lock(hooksMu_);
    listeners = anyLogoutListeners_;
  }
  for (const auto& listener : listeners) listener();
}

void conn::startMessageThread() {
  std::lock_guard<std::mutex> lock(threadMu_);
  if (msgThreadRunning_) return;
  // Joined with threadMu_ held. The ending thread clears its flag as its last step and does not
  // need this mutex for it, so the wait is short.
  if (msgThread_) msgThread_->join();  // a loop that ended; its object goes
  // Set before the thread exists, so a second start returns early and shutdown counts the thread
  // as running from the outset.
  msgThreadRunning_ = true;
  msgThread_ = std::make_unique<platform::Thread>("msgThread", [this] {
    dispatcher_->getMessage();
    msgThreadRunning_ = false;
  });
}

bool conn::messageThreadRunning() const { return msgThreadRunning_.load(); }

void conn::shutdown() {
  endSessionWork();
  storageRetry_->cancel();
  // The request timer is created, stopped and fired on the main thread, so it is removed there too
  // and cannot fire halfway through.
  platform::runOnMainAndWait([this] {
    if (timeoutTimer_) timeoutTimer_->invalidate();
    timeoutTimer_.reset();
    offline_->cancelOfflineMsgTimer();
  });
  stopCheckTimeTimer();
  {
    std::lock_guard<std::mutex> lock(threadMu_);
    // Only asks the threads to stop; they are waited for below, after the check thread has been
    // woken.
    if (msgThread_) msgThread_->cancel();
    if (checkThread_) checkThread_->cancel();
  }
  {
    // The mutex keeps the wake-up from being lost: the check thread has either not yet tested for
    // cancellation, and will see it, or is already waiting. Without it shutdown could sit out a
    // pause of up to 60 seconds.
    std::lock_guard<std::mutex> lock(checkWaitMu_);
    checkWake_->notifyAll();
  }
  // Threads and queued work may be posting to the main thread: keep its
  // loop turning while they finish.
  while (msgThreadRunning_ || checkThreadRunning_ || queued_.load() > 0) {
    // Only the main thread can turn its own loop. Called from another thread, this just sleeps,
    // and the main loop has to be running by itself.
    if (platform::isMainThread()) platform::RunLoop::main().runUntilIdle();
    platform::sleepFor(0.005);
  }
  {
    // Both flags are clear by now, so the joins are short and holding the mutex blocks nobody for
    // long.
    std::lock_guard<std::mutex> lock(threadMu_);
    if (msgThread_) msgThread_->join();
    if (checkThread_) checkThread_->join();
    msgThread_.reset();
    checkThread_.reset();
  }
  // The work queue's thread ends here, with its work done, and the next task
  // starts a new one. Its tasks parse XML: libxml2 frees a thread's state
  // only for a thread that ends before the library's exit clean-up.
  std::shared_ptr<platform::DispatchQueue> queue;
  {
    // Taken out under the lock but ended outside it, since addTaskToQueue needs the same mutex.
    std::lock_guard<std::mutex> lock(queueMu_);
    queue = std::move(orgQueue_);
  }
  if (queue) platform::endSerialQueue(*queue);
  uninitConn();
  userStatus = 2;
  setConnStatus(foundation::kConnStatusNotConnected);
  isLoginCmd = isCreateGroupCmd = isGetUserInfoCmd = isQuitGroupCmd = false;
  isGetOfflineMsgNumCmd = isUpdateUserDataCmd = isRecallMsgCmd = false;
  modifyUserInfoField = -1;
  isSyncDeptShowCmd = isSyncDeptShowTimeout = false;
  // Zero means the server time is unknown: getCurrentTime returns 0 until saveServerTime is called
  // again.
  nServerCurrentTime_ = 0;
  dTime_ = 0;
  lastSendCheckTimeCmdTime = 0;
  checkTimeInterval = 0;
  offline_->cancel();
}

// ---- request timer ----

void conn::startTimeoutTimer(int seconds) {
  platform::runOnMainAndWait([this, seconds] {
    // One timer serves all requests, and a new one replaces it. If 30 seconds are started at 0 and
    // again at 10, it fires once, at 40, for whichever flag is then set.
    if (timeoutTimer_ && timeoutTimer_->isValid()) timeoutTimer_->invalidate();
    timeoutTimer_ = platform::Timer::schedule(seconds, false, [this](platform::Timer&) { requestTimeout(); });
  });
}

// Stops the clock only; the command flags stay as they are.
void conn::stopTimeoutTimer() {
  platform::runOnMainAndWait([this] {
    if (timeoutTimer_ && timeoutTimer_->isValid()) timeoutTimer_->invalidate();
    timeoutTimer_.reset();
  });
}

// Each exchange(false) tests and clears its flag in one step, so a flag is claimed once. With
// isGetUserInfoCmd and isQuitGroupCmd both set, only the user info time-out is posted and the quit
// flag stays up.
void conn::requestTimeout() {
  timeoutTimer_.reset();
  // The first flag set decides; only it is cleared.
  if (isLoginCmd.exchange(false)) {
    sendTulveLoginNotification(foundation::kLoginRetTimedOut);
    setConnStatus(foundation::kConnStatusNotConnected);
    debug("-[conn requestTimeout],登录超时");
    post(foundation::LOGIN, foundation::kLoginTimedOut);
  } else if (isCreateGroupCmd.exchange(false)) {
    post(foundation::CONVERSATION_NOTIFICATION, foundation::kGroupCreateTimedOut);
  } else if (isGetUserInfoCmd.exchange(false)) {
    post(foundation::GETUSERINFO_NOTIFICATION, foundation::kUserInfoTimedOut);
  } else if (isQuitGroupCmd.exchange(false)) {
    post(foundation::QUIT_GROUP_NOTIFICATION, foundation::kQuitGroupTimedOut);
  } else if (isGetOfflineMsgNumCmd.exchange(false)) {
    offline_->countRequestTimedOut();
  } else if (isSyncDeptShowCmd.exchange(false)) {
    // Marked before the step is ended, so whatever runs next can already see that it timed out.
    isSyncDeptShowTimeout = true;
    // The organisation sync ends the step, whether the login's chain or the
    // user's refresh runs it (the refresh would otherwise wait for ever).
    if (orgSyncInstalled()) {
      orgSync().deptShowConfigTimedOut();
    } else {
      // With no organisation sync installed, the chain is told directly; otherwise the login would
      // stay at this step.
      chain_->stepFinished(ChainStep::DeptShowConfig);
    }
  } else if (isUpdateUserDataCmd.exchange(false)) {
    post(foundation::UPDATE_USER_DATA_NOTIFICATION, foundation::kUpdateUserDataTimedOut);
  } else if (isRecallMsgCmd.exchange(false)) {
    post(foundation::RECALL_MSG_RESULT, foundation::kRecallTimedOut);
  } else if (const int field = modifyUserInfoField.exchange(-1); field >= 0) {
    // Screens waiting for a profile change take only their own time-out.
    post(foundation::TIMEOUT_NOTIFICATION, foundation::kRequestTimedOut,
         platform::Dictionary{{foundation::kModifyUserFieldKey, field}});
  } else {
    // Reached when no flag was set and modifyUserInfoField held -1.
    post(foundation::TIMEOUT_NOTIFICATION, foundation::kRequestTimedOut);
  }
}

// ---- connection checks ----

int conn::sendConnCheckCmd() {
  if (connStatus() != foundation::kConnStatusReady) return kCheckNotSent;
  const std::int32_t now = getCurrentTime();
  debug("-[conn sendConnCheckCmd],curTime - lastSendCheckCmdTime is " +
        std::to_string(now - lastSendCheckTimeCmdTime.load()));
  // A last check at 100 blocks one at 103 and allows one at 104. While the server time is unknown
  // both values can be 0, and then no check is sent.
  if (now - lastSendCheckTimeCmdTime.load() <= 3) return kCheckNotSent;
  const auto serial = static_cast<std::uint32_t>(platform::wallNow());
  // Kept apart from checkTimeSerial, so processCheckTimeAck can tell a foreground check from one
  // of the check thread. Stored before the send, so an early answer finds it.
  activeCheckTimeSerial = serial;
  // Loading before the send: the message thread may handle the answer (and
  // set Ready) before the send returns.
  setConnStatus(foundation::kConnStatusLoading);
  if (withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_CheckTime(h, serial); }) != agent::kAgentOk) {
    // Back to Ready only if nothing else moved the state meanwhile: a refusal
    // usually means the line went, and the message thread may already have
    // set Not connected.
    int loading = foundation::kConnStatusLoading;
    if (connStatus_.compare_exchange_strong(loading, foundation::kConnStatusReady)) {
      // Told directly, because conn::setConnStatus would store the status unconditionally and undo
      // the comparison above.
      foundation::StatusMonitor::getStatusMonitor().setConnStatus(foundation::kConnStatusReady);
    }
    return kCheckRefused;
  }
  // Noted only after a successful send, so a refused check does not hold back the next one.
  lastSendCheckTimeCmdTime = now;
  return kCheckSent;
}

void conn::stopCheckTimeTimer() {
  // The check thread arms the timer under the same mutex. It is not recursive, so callers must
  // have released it first.
  std::lock_guard<std::mutex> lock(checkWaitMu_);
  if (checkTimeTimer_) checkTimeTimer_->invalidate();
  checkTimeTimer_.reset();
}

void conn::checkTimeTimeout() {
  {
    std::lock_guard<std::mutex> lock(checkWaitMu_);
    // The lock ends with this block, before the hook runs: a reconnect started there may need to
    // stop or arm this timer.
    checkTimeTimer_.reset();
  }
  auto h = hooks();
  if (h->needAutoConnect()) {
    debug("-[conn checkTimeTimeout],check time 失败，自动重连");
    h->connCheckTimeout();
  }
}

void conn::processCheckTimeAck(std::uint32_t serial) {
  debug("收到checktime应答," + std::to_string(serial));
  // Zero marks a spent serial, so an answer carrying 0 never counts as the check thread's.
  if (serial != 0 && serial == checkTimeSerial.load()) {
    stopCheckTimeTimer();
    // Answered: the serial is spent, so a foreground check sent in the same
    // second still finds its own answer below.
    std::uint32_t answered = serial;
    // Cleared only if it is still the answered serial; a newer one stored meanwhile by the check
    // thread stays.
    checkTimeSerial.compare_exchange_strong(answered, 0);
  } else if (serial == activeCheckTimeSerial.load()) {
    // Ends the Loading state that sendConnCheckCmd set.
    setConnStatus(foundation::kConnStatusReady);
    userStatus = 0;
    debug("由后台进入前台，通过checkTime检测网络");
    hooks()->stopConnCheckTimer();
  }
}

void conn::startCheckTimeThread() {
  std::lock_guard<std::mutex> lock(threadMu_);
  // A running loop is left alone. The loop also ends by itself after a refused send, and then this
  // call starts a new one.
  if (checkThreadRunning_) return;
  if (checkThread_) checkThread_->join();
  checkThreadRunning_ = true;
  checkThread_ = std::make_unique<platform::Thread>("checkTimeThread", [this] {
    runCheckTime();
    checkThreadRunning_ = false;
  });
}

bool conn::checkTimeThreadRunning() const { return checkThreadRunning_.load(); }

void conn::runCheckTime() {
  while (!platform::Thread::currentIsCancelled()) {
    auto h = hooks();
    // In the background, or before the session is ready, nothing is sent, but the loop keeps
    // turning and looks again after the pause.
    if (h->isApplicationActive() && connStatus() == foundation::kConnStatusReady) {
      const auto serial = static_cast<std::uint32_t>(platform::wallNow());
      checkTimeSerial = serial;
      // The answer timer is armed before the request goes out: on a fast
      // line the answer can be handled before the send call returns, and a
      // timer armed after it would then fire and force a reconnect.
      {
        std::lock_guard<std::mutex> lock(checkWaitMu_);
        if (checkTimeTimer_) checkTimeTimer_->invalidate();
        checkTimeTimer_ = platform::Timer::scheduleOn(platform::RunLoop::main(), kCheckAnswerTimeout, false,
                                                      [this](platform::Timer&) { checkTimeTimeout(); });
      }
      if (withAgent([&](agent::_ConnCB* cb) { return agent::CLIENT_CheckTime(cb, serial); }) != agent::kAgentOk) {
        // Stopped before the hook is called; otherwise the timer would fire later and ask for a
        // second reconnect for the same failure.
        stopCheckTimeTimer();
        if (h->needAutoConnect()) {
          debug("-[conn sendCheckTime],发checktime指令失败，退出线程，并自动重连");
          h->connCheckTimeout();
        }
        return;
      }
    } else if (h->isApplicationActive()) {
      debug("IM还没有就绪，不发检测指令");
    }
    // Starting from 0, the pauses run 30, 60, 30, 60 seconds.
    checkTimeInterval = checkTimeInterval.load() != 30 ? 30 : 60;
    std::unique_lock<std::mutex> lock(checkWaitMu_);
    // The predicate lets shutdown cut the pause short, and sends a wake-up without cancellation
    // back to waiting.
    checkWake_->waitFor(lock, checkTimeInterval.load(), [] { return platform::Thread::currentIsCancelled(); });
  }
}

// ---- work queue ----

namespace {
// Set while a task of the work queue runs, whichever queue object (one per
// session) runs it.
thread_local bool tlOnWorkQueue = false;
}  // namespace

// The caller holds queueMu_. The queue is made on first use, so the first task after a shutdown
// gets a new one.
platform::DispatchQueue& conn::workQueueLocked() {
  if (!orgQueue_) orgQueue_ = platform::makeSerialQueue("orgQueue");
  return *orgQueue_;
}

std::uint64_t conn::addTaskToQueue(std::function<void()> task) {
  // Counted before it is queued, so isDataSaved and shutdown cannot see zero while a task is on
  // its way in.
  ++queued_;
  std::lock_guard<std::mutex> lock(queueMu_);
  // Drawn under the same lock as the queueing, so tickets rise in the order the tasks run.
  const std::uint64_t ticket = ++ticket_;
  workQueueLocked().async([this, task = std::move(task)] {
    // Its destructor also runs if the task throws, so the count cannot stay up and keep shutdown
    // waiting. The count drops last, after the thread mark is cleared.
    struct Done {
      std::atomic<int>& n;
      ~Done() {
        tlOnWorkQueue = false;
        --n;
      }
    } done{queued_};
    tlOnWorkQueue = true;
    task();
  });
  return ticket;
}

void conn::addTaskToQueueAfter(double seconds, std::function<void()> task) {
  // Counted from now, not from when the delay ends, so shutdown waits for delayed tasks too.
  ++queued_;
  std::lock_guard<std::mutex> lock(queueMu_);
  workQueueLocked().after(seconds, [this, task = std::move(task)]() mutable {
    // Queued anew before its own count is dropped: the count goes 1, 2, 1 and never touches 0 in
    // between. The task then runs behind those already waiting.
    addTaskToQueue(std::move(task));
    --queued_;
  });
}

// True when no task is waiting, delayed or running. Asked from inside a task it is false, since
// that task still counts.
bool conn::isDataSaved() const {
  const int n = queued_.load();
  debug("orgQueue.operationCount is " + std::to_string(n) + ",msgQueue.operationCoun is 0");
  return n == 0;
}

bool conn::onWorkQueue() const { return tlOnWorkQueue; }

// ---- time and ids ----

std::int32_t conn::getCurrentTime() const {
  const std::int32_t server = nServerCurrentTime_.load();
  if (server == 0) return 0;
  // With server time 1000 saved at monotonic 50.0, a call at 53.7 gives 1003. The monotonic clock
  // keeps changes of the device's date out of the result.
  return static_cast<std::int32_t>(std::trunc(server + (platform::monotonicNow() - dTime_.load())));
}

std::string conn::getSCurrentTime() const { return std::to_string(getCurrentTime()); }

void conn::saveServerTime(std::int32_t serverTime) {
  // Stored before the server time: a reader that sees the first nonzero server time then finds its
  // base already set.
  dTime_ = platform::monotonicNow();
  nServerCurrentTime_ = serverTime;
}

std::int64_t conn::getNewMsgId() {
  // The id text is turned into a number and cut to its low 32 bits.
  const auto user = static_cast<std::uint32_t>(platform::longLongValueOf(userId.get()));
  return static_cast<std::int64_t>(
      agent::CLIENT_GetNewMsgId(user, agent::kTerminalPhone, static_cast<std::uint32_t>(getCurrentTime())));
}

// Printed unsigned, so an id with the top bit set does not come out negative: -1 would read
// 18446744073709551615.
std::string conn::getSNewMsgId() { return std::to_string(static_cast<std::uint64_t>(getNewMsgId())); }

// ---- state ----

void conn::setConnStatus(int status) {
  connStatus_ = status;
  foundation::StatusMonitor::getStatusMonitor().setConnStatus(status);
}

void conn::setDownloadOrgTips(const std::string& tips) {
  downloadOrgTips_.set(tips);
  foundation::StatusMonitor::getStatusMonitor().setDownloadOrgTips(tips);
}

std::string conn::getTips() const {
  namespace S = foundation::StringUtil;
  auto withChats = [](std::string_view key) {
    // The localized text is a format that takes the title of the chats screen as its argument.
    return platform::format(S::getLocalizableString(key), {S::getAppLocalizableString("main_chats")});
  };
  switch (connStatus()) {
    case foundation::kConnStatusNotConnected:
      return withChats("contact_noConnecting");
    case foundation::kConnStatusConnecting:
      return withChats("contact_connecting");
    case foundation::kConnStatusOrgSync:
      // The text last given to setDownloadOrgTips, shown as it is.
      return downloadOrgTips();
    case foundation::kConnStatusLoading:
      return withChats("contact_loading");
    case foundation::kConnStatusReady:
      return S::getAppLocalizableString("main_chats");
    default:
      return "";
  }
}

void conn::setCurConnStatus() {
  // Compared as numbers: "9" is older than "10".
  const bool orgNewer = stamps.oldDept.load() < stamps.newDept.load() ||
                        stamps.oldEmpDept.load() < stamps.newEmpDept.load();
  // One stamp behind is enough: oldDept 9 against newDept 10 gives OrgSync even if the employee
  // stamps are equal.
  setConnStatus(orgNewer ? foundation::kConnStatusOrgSync : foundation::kConnStatusLoading);
}

// ---- hooks ----

void conn::setSessionHooks(std::shared_ptr<SessionHooks> hooks) {
  std::lock_guard<std::mutex> lock(hooksMu_);
  // Null brings back the default hooks, so hooks() never returns null and callers use it without a
  // check.
  hooks_ = hooks ? std::move(hooks) : std::make_shared<SessionHooks>();
}

std::shared_ptr<SessionHooks> conn::hooks() const {
  std::lock_guard<std::mutex> lock(hooksMu_);
  return hooks_;
}

void conn::setRobotFormatter(std::function<std::string(const std::string&)> formatter) {
  std::lock_guard<std::mutex> lock(hooksMu_);
  robotFormatter_ = std::move(formatter);
}

std::string conn::formatRobotText(const std::string& text) const {
  std::function<std::string(const std::string&)> f;
  {
    std::lock_guard<std::mutex> lock(hooksMu_);
    // Copied so that the formatter runs without the lock and may itself call the connection's hook
    // methods.
    f = robotFormatter_;
  }
  return f ? f(text) : text;
}

// ---- posting ----

void conn::post(const char* name, int cmdId, std::optional<platform::Dictionary> info,
                platform::Dictionary userInfo) {
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      name, foundation::uVarloNotification::make(cmdId, std::move(info)), std::move(userInfo));
}

void conn::sendTulveLoginNotification(int code) {
  // The notification has an empty object; the code travels in the user info under
  // kLoginRetCodeKey.
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::com_tulve_uvarlo_im_login, platform::Value(),
      platform::Dictionary{{foundation::kLoginRetCodeKey, code}});
}

}  // namespace connection
