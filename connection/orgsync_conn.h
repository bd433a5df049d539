// OrgSync: the organisation synchronisation of the connection layer, after
// each login and on the user's manual refresh.
//
// Steps of the login chain (SyncChain), each sent by the previous answer:
//   departments      37 -> 38 pages (or, with the sync type asked first,
//                    106 -> 107 and the department archive of the file mode)
//   display config   211 -> 212 pages (5 s request timer of conn)
//   links            43 -> 44 pages (or the link archive of the file mode)
// Side chains started by the presence step: changed employees (41 -> 42)
// and ranks, professions, areas (117 -> 118, 119 -> 120, 121 -> 122).
//
// Every kind is asked for from the stamp this device holds. Pages are
// collected in memory and saved once after the last page (store/orgsync_
// save.h); only a complete save advances the kind's stamp, so whatever
// fails is asked for again at the next login.
//
// A broken page or file (reader error, record count different from the
// page's, an archive that cannot be read) keeps the stored organisation,
// advances no stamp and posts ORG_SYNC_ERROR_NOTIFICATION; the chain goes
// on with the organisation as stored (the connection is not reported as
// down: it is not). File-mode failures fall back to the packet mode first.
// Broken rank, profession or area pages are asked for again at most
// kRpaRetries times each, then left for the next login.
//
// Threads: handlers run on the message thread; step senders run where the
// chain runs them (the message thread, or the main thread when a step timed
// out). State is under a lock that is never held across a call into the
// chain, the agent or a notification.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "connection/orgsync_pages.h"
#include "connection/sync_chain.h"
#include "foundation/conn_events.h"
#include "store/org_dao.h"
#include "store/orgsync_save.h"

namespace connection {

class conn;

// A broken organisation page or file: its own event, not a lost connection.
using foundation::kOrgSyncErrorKey;
using foundation::ORG_SYNC_ERROR_NOTIFICATION;

struct OrgSyncOptions {
  // Ask the server for the sync type (106) before the department step, so
  // departments and links may come as archives (file mode).
  bool useSyncType = false;
  // Seconds an archive download may stall.
  double fileTimeout = 60;
};

inline constexpr int kRpaRetries = 3;

class OrgSync {
 public:
  OrgSync(conn& c, OrgSyncOptions options);
  OrgSync(const OrgSync&) = delete;
  OrgSync& operator=(const OrgSync&) = delete;

  // Registers the answer handlers and the chain steps, and the store's
  // refresh hooks.
  void install();
  void setOptions(OrgSyncOptions options);

  // ---- answers (message thread), by command ----
  void processGetCompInfo(orgsync::Body body);       // 34
  void processGetDeptList(orgsync::Body body);       // 38
  void processGetUserList(orgsync::Body body);       // 42
  void processGetUserDept(orgsync::Body body);       // 44
  void processGetOrgSyncTypeAck(orgsync::Body body);  // 107
  void processGetUserRpa(store::orgsync::RpaKind kind, orgsync::Body body);  // 118, 120, 122
  void processDeptShowConfig(orgsync::Body body);    // 212

  // ---- chain steps: true when an answer will end the step ----
  bool startDeptStep();
  bool startDeptShowConfigStep();
  bool startEmpDeptStep();
  // The display request's 5 s timer ran out (conn's request timer): the
  // login's chain or the user's refresh goes on to the links.
  void deptShowConfigTimedOut();

  // ---- side chains ----
  // Ranks, then professions, then areas, each when the server's stamp is
  // newer than the held one.
  void getRankInfo();
  // Changed employees when the server's stamp is newer (a device without
  // an employee stamp takes the server's: the links carry everyone).
  void getEmployeeInfo();

  // The user's refresh of the organisation: departments, display
  // configuration and links asked for from stamp 0, each complete answer
  // replacing the stored kind in its save's transaction (the old rows stay
  // until then), then ORG_NOTIFICATION 30 and the ready state. A lost
  // connection ends it; the next login's pass runs as usual.
  void restartByHand();
  bool isRefreshOrgByHand() const { return byHand_.load(); }

  // Starts collecting the pages of the department or link step as if its
  // request had just gone out (a replay of recorded answers, benchmarks).
  void expectPages(ChainStep step);

  // ---- state, for the chain and tests ----
  std::optional<orgsync::OrgSyncTypeAck> orgSyncTypeAck() const;
  int deptPage() const;
  int userDeptPage() const;
  int rpaAttempts(store::orgsync::RpaKind kind) const;

 private:
  enum class Collect { Idle, Collecting, Discarding };
  template <typename Record>
  struct ListState {
    Collect collect = Collect::Idle;
    int pages = 0;
    std::vector<Record> records;
  };

  // What one page did to its step's collection.
  enum class PageOutcome { Wait, Dropped, Refused, Broken, Complete };
  // Adds a page of a paged answer to `list`: Complete (with every record of
  // the answer in `all` and the page count) on the last page; Dropped
  // outside a step; Refused or Broken end the collection.
  template <typename Record, typename Read>
  PageOutcome collectPage(ListState<Record>& list, const orgsync::PageHeader& page, Read read,
                          std::vector<Record>& all, int& pages);

  // One step ended: the next one runs (chain or manual refresh).
  void stepDone(ChainStep step);
  void sendRefreshOrgNotification(int cmdId);
  store::orgsync::SaveMode saveMode() const;
  // The mended error exit: its own event, the pass goes on.
  void downloadOrgError(const std::string& text);
  void getCompInfoIfNeeded();

  bool sendDeptRequest();
  bool sendEmpDeptRequest();
  // File mode of one kind; true when the archive was saved.
  bool syncDeptFromFile(const orgsync::OrgSyncTypeAck& ack);
  bool syncEmpDeptFromFile(const orgsync::OrgSyncTypeAck& ack);
  // The department step after a sync-type answer.
  void syncDept();

  bool saveDept(const std::vector<platform::Dictionary>& records, std::optional<std::uint32_t> fileStamp);
  bool saveEmpDept(const std::vector<store::EmpDeptDL>& links, std::optional<std::uint32_t> fileStamp);
  void saveEmp(const std::vector<platform::Dictionary>& records);

  void requestRpa(store::orgsync::RpaKind kind);
  void nextRpa(store::orgsync::RpaKind after);
  // A broken answer: asked again up to kRpaRetries times, then left.
  void retryRpa(store::orgsync::RpaKind kind);

  conn& conn_;
  store::OrgDAO org_;
  std::atomic<bool> byHand_{false};
  std::atomic<bool> deptsSaved_{false};  // this pass replaced department rows

  mutable std::mutex mu_;
  OrgSyncOptions options_;
  std::optional<orgsync::OrgSyncTypeAck> syncTypeAck_;
  ListState<platform::Dictionary> depts_;
  ListState<platform::Dictionary> emps_;
  ListState<store::EmpDeptDL> links_;
  int userDeptPage_ = 0;  // pages of the changed-employee and link steps
  // Display configuration.
  ListState<store::DeptDisplayFlag> show_;
  bool showFirstPage_ = true;
  std::uint32_t showStamp_ = 0;
  std::uint8_t showDefault_ = 0;
  // Ranks, professions, areas.
  int rpaAttempts_[3] = {0, 0, 0};
  bool rpaFailed_[3] = {false, false, false};
  bool rpaCollecting_[3] = {false, false, false};
};

// Installs the organisation sync on `c` (handlers, chain steps, store
// hooks) and keeps it for the process; a second call replaces the options.
OrgSync& installOrgSync(conn& c, OrgSyncOptions options = {});
// The installed instance (installOrgSync must have run).
OrgSync& orgSync();
bool orgSyncInstalled();

}  // namespace connection
