// The incoming features of the session beside the message road's own:
// recalls and read sync (MsgConn), broadcasts (71), employee information and
// profile changes (46, 30, 95), the service-account, app-platform and
// mass-message bridges (98, 101, 171, 173, 174), and the notice kinds the
// road hands over before its common processing (notice_kinds.h).
//
// installIncomingFeatures(conn) makes the features once (they live for the
// process and are never destroyed, like conn) and plugs them into conn's extension points: the
// dispatcher's handler table, the road's notice filter and the sender's
// send-answer filter. Installing again only registers again.
//
// It also gives the road its mention test (muted groups still alert for a
// mention) and its local notifier (notice_alert.h).
//
// The offline phase holds work back: recalls and read syncs received while
// it runs, and groups first seen in offline messages. A new phase (the count
// request) forgets what an unfinished one held; the batch save takes the
// parked read syncs, and right after it the recalls are applied in arrival
// order and the groups asked for. A new session (successful login answer)
// also resets the service-account sync counters.
#pragma once

#include <memory>

#include "connection/broadcast_notice.h"
#include "connection/msg_recall.h"
#include "connection/notice_kinds.h"
#include "connection/read_sync.h"
#include "connection/service_hooks.h"
#include "connection/user_info_notice.h"

namespace connection {

class conn;

class IncomingFeatures {
 public:
  explicit IncomingFeatures(conn& c);
  ~IncomingFeatures();
  IncomingFeatures(const IncomingFeatures&) = delete;
  IncomingFeatures& operator=(const IncomingFeatures&) = delete;

  MsgConn& msgConn() { return recall_; }
  ReadSync& readSync() { return readSync_; }
  NoticeKinds& kinds() { return kinds_; }
  BroadcastNotice& broadcasts() { return broadcasts_; }
  UserInfoNotice& userInfo() { return userInfo_; }
  ServiceHooks& services() { return services_; }

  // Registers the handlers and filters on conn (again).
  void install();

  // A new session (login answer): fresh sync counters, no user yet.
  void sessionStarted();
  // The offline phase opened (count request): fresh hold-back lists.
  void offlinePhaseOpened();
  // The offline batch is stored: held-back recalls and the fetch of
  // placeholder groups. Work queue.
  void offlinePhaseEnded();

 private:
  conn& conn_;
  MsgConn recall_;
  ReadSync readSync_;
  NoticeKinds kinds_;
  ServiceHooks services_;
  BroadcastNotice broadcasts_;
  UserInfoNotice userInfo_;
};

// Makes the features on first use and installs them on `c`; answers them.
IncomingFeatures& installIncomingFeatures(conn& c);
// The installed features; null before the first install.
IncomingFeatures* incomingFeatures();

}  // namespace connection
