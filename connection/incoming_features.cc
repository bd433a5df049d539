/*
 * Joins the feature objects to one connection and routes records, road callbacks and session
 * events to them. The constructor subscribes to login and offline notifications, and install()
 * fills the dispatcher table and the hooks of the road, the offline phase and the sender. Most
 * records are handled directly on the message thread, while pushed service messages and late read
 * syncs go on to the task queue. One instance, guarded by a mutex, serves the whole process.
 */
#include "connection/incoming_features.h"

#include <mutex>

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "connection/login_answer.h"
#include "connection/msg_sender.h"
#include "connection/notice_alert.h"
#include "connection/offline_phase.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/notification_center.h"

namespace connection {

using foundation::LogUtil::debug;

namespace {

// Cuts the view to the record's stated length, so parsers do not read buffer bytes beyond it as
// data. The span does not check this itself: bodyLength() must not exceed the size of body().
std::span<const std::uint8_t> bodyOf(const agent::HostRecord& r) {
  return std::span<const std::uint8_t>(r.body().data(), r.bodyLength());
}

// A text body taken as a whole (up to its first zero byte).
std::string textOf(const agent::HostRecord& r) { return readText(bodyOf(r), 0, r.bodyLength()); }

// Built on first call, which C++ makes thread-safe, so it works even for callers that run during
// static initialization.
std::mutex& installMu() {
  static std::mutex mu;
  return mu;
}

// Never destroyed, like conn: conn's threads may still run its handlers
// while the process exits.
IncomingFeatures*& installedFeatures() {
  // The accessor returns a reference so that the installer can fill the pointer in; callers must
  // hold installMu().
  static IncomingFeatures* features = nullptr;
  return features;
}

}  // namespace

// Members are built in the order the class declares them. kinds_ borrows recall_ and broadcasts_
// borrows services_, so both lenders must stay declared before their borrowers.
IncomingFeatures::IncomingFeatures(conn& c)
    : conn_(c),
      recall_(c),
      readSync_(c),
      kinds_(c, recall_),
      services_(c),
      broadcasts_(c, services_),
      userInfo_(c) {
  // Subscribed here and not in install(), so that installing again does not double the observers.
  auto& center = platform::NotificationCenter::defaultCenter();
  // A session starts with a successful login answer.
  center.addObserver(this, foundation::LOGIN, platform::Value(), [this](const platform::Notification& n) {
    auto payload = foundation::uVarloNotification::of(n);
    if (payload && payload->cmdId() == foundation::kLoginSucceeded) sessionStarted();
  });
  // A read sync that arrived after the batch took the parked ones, but
  // before the phase was marked finished, is applied once it is.
  center.addObserver(this, foundation::RCV_OFFLINE_MSG_NOTIFICATION, platform::Value(),
                     [this](const platform::Notification&) {
                       // takeParked() runs inside the task, not when the notification arrives, so
                       // a sync parked in between is applied as well.
                       conn_.addTaskToQueue([this] { readSync_.apply(readSync_.takeParked()); });
                     });
}

// The observers hold a plain pointer to this object and must go before it does.
IncomingFeatures::~IncomingFeatures() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void IncomingFeatures::install() {
  Dispatcher& d = conn_.dispatcher();
  constexpr RunOn kMsg = RunOn::MessageThread;
  d.registerHandler(agent::CMD_MODIINFOACK, kMsg,
                    [this](const agent::HostRecord& r) { userInfo_.processModifyUserInfo(bodyOf(r)); });
  d.registerHandler(agent::CMD_GETEMPLOYEEINFOACK, kMsg,
                    [this](const agent::HostRecord& r) { userInfo_.processGetUserInfo(bodyOf(r)); });
  d.registerHandler(agent::CMD_MODIINFONOTICE, kMsg,
                    [this](const agent::HostRecord& r) { userInfo_.processModifyUserInfoNotice(bodyOf(r)); });
  d.registerHandler(agent::CMD_BROADCASTNOTICE, kMsg, [this](const agent::HostRecord& r) {
    debug("广播通知");
    broadcasts_.processBroadcastNotice(bodyOf(r));
  });
  d.registerHandler(agent::CMD_MSGREADNOTIFY, kMsg, [this](const agent::HostRecord& r) {
    debug("收到了消息已读通知");
    readSync_.processMsgReadNotify(bodyOf(r));
  });
  d.registerHandler(agent::CMD_SENDMASSMSGACK, kMsg,
                    [this](const agent::HostRecord& r) { services_.processSendMassMsgAck(bodyOf(r)); });
  d.registerHandler(agent::CMD_UVZR_SYNC_RSP, kMsg,
                    [this](const agent::HostRecord& r) { services_.processPSSync(textOf(r)); });
  d.registerHandler(agent::CMD_UVZR_PUSH_NOTICE, kMsg, [this](const agent::HostRecord& r) {
    // Decoded before queueing, so the task owns a shared notice and does not depend on the record.
    std::shared_ptr<const MsgNotice> notice = psMsgNotice(bodyOf(r));
    // Taken on arrival: if the connection has moved to a new generation before the task runs, the
    // task still carries the one the notice came in with.
    const std::uint64_t generation = conn_.generation();
    conn_.addTaskToQueue([this, notice, generation] { services_.processPSMsg(notice, generation); });
  });
  // The one handler registered for the work queue, so storing the application list does not hold
  // up the message thread.
  d.registerHandler(agent::CMD_APPLISTNOTICE, RunOn::WorkQueue, [this](const agent::HostRecord& r) {
    const std::string text = textOf(r);
    debug("收到开放平台下发同步应用 " + text);
    services_.saveAppList(text);
  });
  d.registerHandler(agent::CMD_APPTOKENNOTICE, kMsg, [this](const agent::HostRecord& r) {
    const std::string text = textOf(r);
    // The log gets only the redacted form, while saveAppToken needs the full text. Keep the raw
    // text out of any new log line here.
    debug("收到开放平台的token通知 " + foundation::LogUtil::redactedToken(text));
    services_.saveAppToken(text);
  });
  d.registerHandler(agent::CMD_APPPUSHNOTICE, kMsg, [this](const agent::HostRecord& r) {
    const std::string text = textOf(r);
    debug("收到开放平台推送通知 " + text);
    services_.saveAppMsg(text);
  });
  IncomingRoad& road = conn_.road();
  road.setNoticeFilter([this](const std::shared_ptr<MsgNotice>& n) { return kinds_.filter(n); });
  road.setSummaryFetcher([this](MsgNotice& n) { kinds_.prepareLongMsg(n); });
  // Reads the user name at each test, so a changed name counts without installing again.
  road.setMentionTest([this](const std::string& text) { return mentionsUser(text, conn_.userName.get()); });
  road.setLocalNotifier([this](const platform::Dictionary& record) { createLocalNotification(conn_, record); });
  // The hooks go by position: phase opened, parked read syncs for the batch, phase ended. The
  // second hands its list over to the batch save.
  conn_.offline().setPhaseHooks(OfflinePhase::PhaseHooks{
      [this] { offlinePhaseOpened(); }, [this] { return readSync_.takeParked(); }, [this] { offlinePhaseEnded(); }});
  // The filter's return value goes back to the sender, which offers its send answers here so that
  // recall answers can be picked out.
  conn_.sender().setSendAckFilter([this](const agent::HostRecord& r) { return recall_.processMsgCancelAck(r); });
}

void IncomingFeatures::sessionStarted() {
  services_.resetPSSync();
  userInfo_.sessionStarted();
}

void IncomingFeatures::offlinePhaseOpened() {
  recall_.initOfflineRecallMsgArray();
  readSync_.initMsgReadArray();
  kinds_.offlinePhaseOpened();
}

void IncomingFeatures::offlinePhaseEnded() {
  // Recalls come first, now that the batch with the messages they may refer to is stored; the
  // groups are fetched afterwards.
  recall_.saveOfflineRecallMsgs();
  kinds_.offlinePhaseEnded();
}

IncomingFeatures& installIncomingFeatures(conn& c) {
  // Held through creation and install(), so two first callers cannot make two instances. The mutex
  // is not recursive: nothing called from install() may use incomingFeatures().
  std::lock_guard<std::mutex> lock(installMu());
  auto& features = installedFeatures();
  // Only the first call's connection is kept; a later call installs again on that one, whatever it
  // passes.
  if (!features) features = new IncomingFeatures(c);
  features->install();
  return *features;
}

IncomingFeatures* incomingFeatures() {
  // The lock also makes a pointer set by another thread visible here. The result stays valid after
  // unlocking, as the object is not deleted.
  std::lock_guard<std::mutex> lock(installMu());
  return installedFeatures();
}

}  // namespace connection
