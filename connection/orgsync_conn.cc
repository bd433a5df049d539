/*
 * Brings the organisation data up to date in steps: departments, their display configuration, then
 * the links between employees and departments, with changed employees and the rank, profession and
 * area tables handled by separate calls. A step compares the held stamp with the server's, sends a
 * request, collects the answer page by page, saves it and only then moves the held stamp.
 * Departments and links can come from a downloaded file instead, with packets as the fallback.
 * stepDone hands control to the login chain or, in a refresh by hand, starts the next step itself.
 * The mutex guards the collecting state, which is shared by the senders, the page handlers and the
 * queued saves, and is released before a step is ended.
 */
#include "connection/orgsync_conn.h"

#include <algorithm>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/orgsync_blacklist.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/clock.h"
#include "store/advanced_query.h"
#include "store/org_memory.h"
#include "store/orgsync_archive.h"
#include "store/orgsync_display.h"
#include "store/orgsync_files.h"
#include "store/orgsync_permission.h"
#include "store/orgsync_save.h"
#include "store/uvarlo_user.h"

namespace connection {

using foundation::LogUtil::debug;
using store::orgsync::RpaKind;

namespace {

std::shared_ptr<store::uVarloUser> userDb() { return store::uVarloUser::getDatabase(); }

orgsync::Body bodyOf(const agent::HostRecord& r) { return r.body(); }

// Position of a kind in the per-kind arrays of attempts, collecting flags and failure flags.
int index(RpaKind kind) { return static_cast<int>(kind); }

const char* rpaFailureText(RpaKind kind) {
  switch (kind) {
    case RpaKind::Rank:
      return "获取用户级别失败";
    case RpaKind::Prof:
      return "获取用户业务失败";
    case RpaKind::Area:
      return "获取用户地域失败";
  }
  return "";
}

// Command of the request; install registers the answer handler under this number plus one.
std::uint16_t rpaCommand(RpaKind kind) {
  switch (kind) {
    case RpaKind::Rank:
      return agent::CMD_GETUSERRANK;
    case RpaKind::Prof:
      return agent::CMD_GETUSERPROF;
    case RpaKind::Area:
      return agent::CMD_GETUSERAREA;
  }
  return 0;
}

// Records reserved ahead for one paged answer at most.
constexpr std::size_t kReservedRecords = 250000;

// Whole seconds of a monotonic clock: fit for measuring how long a save took, not for a date or a
// server stamp.
std::int64_t nowSeconds() { return static_cast<std::int64_t>(platform::monotonicNow()); }

// The one instance, held in a function-local static so that it exists from the first use on and is
// shared by the three functions at the end.
std::unique_ptr<OrgSync>& installedOrgSync() {
  static std::unique_ptr<OrgSync> instance;
  return instance;
}

}  // namespace

OrgSync::OrgSync(conn& c, OrgSyncOptions options) : conn_(c), options_(options) {}

void OrgSync::setOptions(OrgSyncOptions options) {
  // The steps copy the option they need under the same lock, so a change takes effect at the next
  // read and not in a download already running.
  std::lock_guard<std::mutex> lock(mu_);
  options_ = options;
}

void OrgSync::install() {
  Dispatcher& d = conn_.dispatcher();
  auto on = [&](std::uint16_t command, void (OrgSync::*handler)(orgsync::Body)) {
    d.registerHandler(command, RunOn::MessageThread,
                      [this, handler](const agent::HostRecord& r) { (this->*handler)(bodyOf(r)); });
  };
  on(agent::CMD_GETCOMPINFOACK, &OrgSync::processGetCompInfo);
  on(agent::CMD_GETDEPTLISTACK, &OrgSync::processGetDeptList);
  on(agent::CMD_GETUSERLISTACK, &OrgSync::processGetUserList);
  on(agent::CMD_GETUSERDEPTACK, &OrgSync::processGetUserDept);
  on(agent::CMD_GETDATALISTTYPEACK, &OrgSync::processGetOrgSyncTypeAck);
  on(agent::CMD_GETDEPTSHOWCONFIGACK, &OrgSync::processDeptShowConfig);
  for (RpaKind kind : {RpaKind::Rank, RpaKind::Prof, RpaKind::Area}) {
    // The three kinds share one handler; the kind is captured here and tells it which decoder,
    // flags and stamps to use.
    d.registerHandler(static_cast<std::uint16_t>(rpaCommand(kind) + 1), RunOn::MessageThread,
                      [this, kind](const agent::HostRecord& r) { processGetUserRpa(kind, bodyOf(r)); });
  }
  installBlackListConn(conn_);

  SyncChain& chain = conn_.chain();
  // A step returns true when it has sent a request, whose answer will end it through stepDone.
  // False means nothing is pending and the caller may go on at once.
  chain.setStep(ChainStep::Dept, [this](conn&) { return startDeptStep(); });
  chain.setStep(ChainStep::DeptShowConfig, [this](conn&) { return startDeptShowConfigStep(); });
  chain.setStep(ChainStep::EmpDept, [this](conn&) { return startEmpDeptStep(); });

  store::OrgDAO::SyncHooks hooks;
  hooks.restartOrgSyncByHand = [this] { restartByHand(); };
  // With the held stamp at 0, the next link request asks from the beginning instead of for
  // changes.
  hooks.resetEmpDeptStamp = [this] { conn_.stamps.oldEmpDept = 0; };
  hooks.getUserInfoAuto = [this](std::int32_t empId) {
    // Any status other than 0 reports false without sending; otherwise true means that the agent
    // accepted the request, not that the answer has arrived.
    if (conn_.userStatus.load() != 0) return false;
    return conn_.withAgent([&](agent::_ConnCB* h) {
             return agent::CLIENT_GetEmployeeInfo(h, static_cast<std::uint32_t>(empId), 0);
           }) == agent::kAgentOk;
  };
  store::OrgDAO::setSyncHooks(std::move(hooks));
}

// ---- state ----

std::optional<orgsync::OrgSyncTypeAck> OrgSync::orgSyncTypeAck() const {
  std::lock_guard<std::mutex> lock(mu_);
  return syncTypeAck_;
}

int OrgSync::deptPage() const {
  std::lock_guard<std::mutex> lock(mu_);
  return depts_.pages;
}

int OrgSync::userDeptPage() const {
  std::lock_guard<std::mutex> lock(mu_);
  return userDeptPage_;
}

int OrgSync::rpaAttempts(RpaKind kind) const {
  std::lock_guard<std::mutex> lock(mu_);
  return rpaAttempts_[index(kind)];
}

// Must run before the request is sent: collectPage drops pages while the list is not in the
// Collecting state, so an answer faster than this call would be lost. It also clears records and
// page counts left by an earlier pass.
void OrgSync::expectPages(ChainStep step) {
  std::lock_guard<std::mutex> lock(mu_);
  if (step == ChainStep::Dept) {
    depts_ = {Collect::Collecting, 0, {}};
  } else if (step == ChainStep::EmpDept) {
    links_ = {Collect::Collecting, 0, {}};
    userDeptPage_ = 0;
  }
}

// ---- passes and their end ----

void OrgSync::stepDone(ChainStep step) {
  // In a login pass the chain picks the next step. In a refresh by hand, a start function that
  // returns false has nothing to wait for, so its step is ended here by recursion. If both
  // remaining steps have nothing to send, one call for Dept runs straight through to the EmpDept
  // case.
  if (!byHand_.load()) {
    conn_.chain().stepFinished(step);
    return;
  }
  // The user's refresh runs the three organisation steps on its own.
  switch (step) {
    case ChainStep::Dept:
      if (!startDeptShowConfigStep()) stepDone(ChainStep::DeptShowConfig);
      break;
    case ChainStep::DeptShowConfig:
      if (!startEmpDeptStep()) stepDone(ChainStep::EmpDept);
      break;
    case ChainStep::EmpDept:
      // Cleared only after the links are done, because saveMode reads it during each save and the
      // handlers use it to hold back their own refresh notice. The user's refresh thus ends with
      // one notification.
      byHand_ = false;
      sendRefreshOrgNotification(foundation::kOrgManualRefreshFinished);
      conn_.setConnStatus(foundation::kConnStatusReady);
      break;
    default:
      break;
  }
}

store::orgsync::SaveMode OrgSync::saveMode() const {
  // The user's refresh asks for everything from stamp 0: each complete
  // answer replaces what is stored.
  return byHand_.load() ? store::orgsync::SaveMode::ReplaceAll : store::orgsync::SaveMode::Merge;
}

void OrgSync::sendRefreshOrgNotification(int cmdId) { conn::post(foundation::ORG_NOTIFICATION, cmdId); }

void OrgSync::downloadOrgError(const std::string& text) {
  debug("-[OrgSync downloadOrgError] " + text);
  conn::post(ORG_SYNC_ERROR_NOTIFICATION, 0, platform::Dictionary{{kOrgSyncErrorKey, text}});
}

void OrgSync::restartByHand() {
  // Zeroed held stamps make the requests ask for everything. The flag is set before the first
  // request, since both the answer handler and the stepDone below depend on it.
  SessionStamps& s = conn_.stamps;
  s.oldDept = 0;
  s.oldEmpDept = 0;
  s.oldDeptShowConfig = 0;
  byHand_ = true;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Without a stored answer about the sync type, the link step uses packets too.
    syncTypeAck_.reset();
  }
  deptsSaved_ = false;
  conn_.setCurConnStatus();
  if (!sendDeptRequest()) stepDone(ChainStep::Dept);
}

// ---- company ----

void OrgSync::getCompInfoIfNeeded() {
  const auto row = userDb()->searchUserByUserid(conn_.userId.get());
  if (!row) {
    debug("没有查到用户信息");
    return;
  }
  const std::string held = (*row)["comp_updatetime"].stringValue();
  // An empty stored stamp always leads to a request. With a stored "100" and a server stamp of 100
  // nothing is sent; with 101 the company is asked for again.
  if (!held.empty() && platform::Value(held).longLongValue() >= conn_.stamps.newComp.load()) return;
  conn_.withAgent([](agent::_ConnCB* h) { return agent::CLIENT_GetCompInfo(h); });
}

void OrgSync::processGetCompInfo(orgsync::Body body) {
  const orgsync::CompanyAnswer answer = orgsync::readCompanyAnswer(body);
  if (answer.result != 0) return;
  foundation::UserDefaults::setCompId(static_cast<std::int32_t>(answer.companyId));
  org_.addCompany(std::to_string(answer.companyId), answer.name);
  // Written after the company itself, so that a refused answer, which returned above, leaves the
  // old stamp and is asked for again.
  userDb()->saveCompUpdateTime(std::to_string(conn_.stamps.newComp.load()));
}

// ---- departments ----

bool OrgSync::startDeptStep() {
  // A login's pass: a refresh that lost its connection is over.
  byHand_ = false;
  getCompInfoIfNeeded();
  // Tells the display step whether this pass replaced department rows; a value left from an
  // earlier pass would make it ask for the whole configuration needlessly.
  deptsSaved_ = false;
  bool useSyncType;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // File paths and modes belong to one pass; an answer from an earlier login must not steer this
    // one.
    syncTypeAck_.reset();
    useSyncType = options_.useSyncType;
  }
  if (useSyncType) {
    const SessionStamps& s = conn_.stamps;
    const bool depts = isNewerStamp(s.oldDept.load(), s.newDept.load());
    const bool links = isNewerStamp(s.oldEmpDept.load(), s.newEmpDept.load());
    debug("-[OrgSync getOrgSyncType] dept " + std::to_string(s.oldDept.load()) + "/" + std::to_string(s.newDept.load()) +
          " emp dept " + std::to_string(s.oldEmpDept.load()) + "/" + std::to_string(s.newEmpDept.load()));
    // Neither kind is newer on the server, so the stored departments are only loaded into memory
    // and the step ends without a request.
    if (!depts && !links) {
      debug("不需要同步组织架构，开始同步固定群组");
      store::OrgMemory::shared().requestDepartments();
      return false;
    }
    agent::DataListTypeRequest request;
    request.ownId = static_cast<std::uint32_t>(platform::Value(conn_.userId.get()).longLongValue());
    request.companyId = static_cast<std::uint32_t>(conn_.compId.load());
    request.deptWanted = depts ? 1 : 0;
    request.relationsWanted = links ? 1 : 0;
    // A kind that is not wanted is sent with stamp 0 next to its 0 flag.
    request.deptStamp = depts ? s.oldDept.load() : 0;
    request.relationsStamp = links ? s.oldEmpDept.load() : 0;
    // Once accepted, the step goes on in processGetOrgSyncTypeAck. If the agent refuses the
    // request, control falls through to the plain packet request below.
    if (conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetOrgSyncType(h, &request); }) ==
        agent::kAgentOk) {
      return true;
    }
  }
  return sendDeptRequest();
}

bool OrgSync::sendDeptRequest() {
  const std::uint32_t held = conn_.stamps.oldDept.load();
  // False here means that the departments are up to date; false further down means that the
  // request was not accepted. Callers treat both alike and end the step, and in both cases the
  // held stamp stays as it was.
  if (!isNewerStamp(held, conn_.stamps.newDept.load())) {
    store::OrgMemory::shared().requestDepartments();
    return false;
  }
  expectPages(ChainStep::Dept);
  if (conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetDeptInfo(h, held, agent::kTerminalPhone); }) !=
      agent::kAgentOk) {
    std::lock_guard<std::mutex> lock(mu_);
    // No answer is expected after a failed send, so a stray page must find the list idle.
    depts_.collect = Collect::Idle;
    return false;
  }
  conn_.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_dept_synchronizing"));
  return true;
}

// Adds one page to a list and reports how the answer stands. The header is judged under the lock,
// the records are decoded without it, and the result is stored under it again. An answer whose
// pages have toCome 2, 1 and 0 yields Wait, Wait and Complete, with `pages` set to 3. `all` and
// `pages` are filled only on Complete.
template <typename Record, typename Read>
OrgSync::PageOutcome OrgSync::collectPage(ListState<Record>& list, const orgsync::PageHeader& page, Read read,
                                          std::vector<Record>& all, int& pages) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    ++list.pages;
    if (list.collect != Collect::Collecting) {
      // After a broken page the rest of the answer is swallowed until its last page, which has
      // toCome 0 and makes the list idle again.
      if (list.collect == Collect::Discarding && page.toCome == 0) list.collect = Collect::Idle;
      return PageOutcome::Dropped;
    }
    if (page.result != 0) {
      list.collect = Collect::Idle;
      list.records.clear();
      return PageOutcome::Refused;
    }
  }
  // Decoding can be long for a big page, so other users of the mutex are not kept waiting for it.
  auto got = read(page);
  std::lock_guard<std::mutex> lock(mu_);
  if (got.state != orgsync::PageState::Ok) {
    // Nothing of this answer is used; its remaining pages are let pass.
    list.records.clear();
    list.collect = page.toCome != 0 ? Collect::Discarding : Collect::Idle;
    return PageOutcome::Broken;
  }
  if (list.records.empty()) {
    // The first page tells how many pages follow: room for the whole answer
    // at once instead of growing through copies (a first sync brings
    // 100,000 links). Bounded, whatever a page claims.
    list.records.reserve(std::min(got.records.size() * (std::size_t{page.toCome} + 1), kReservedRecords));
  }
  for (auto& r : got.records) list.records.push_back(std::move(r));
  if (page.toCome != 0) return PageOutcome::Wait;
  // Hands the records over without copying and leaves the member list with the caller's empty
  // vector.
  all.swap(list.records);
  list.collect = Collect::Idle;
  pages = list.pages;
  return PageOutcome::Complete;
}

void OrgSync::processGetDeptList(orgsync::Body body) {
  std::vector<platform::Dictionary> all;
  int pages = 0;
  switch (collectPage(depts_, orgsync::readListPage(body), orgsync::readDeptRecords, all, pages)) {
    case PageOutcome::Wait:
      return;
    case PageOutcome::Dropped:
      debug("-[OrgSync processGetDeptList] page outside a department step dropped");
      return;
    case PageOutcome::Refused:
      // The user is told, yet the step still ends, so that one refused answer does not hold up the
      // steps behind it. The held stamp is unchanged and the departments stay due.
      downloadOrgError("取部门关系失败");
      stepDone(ChainStep::Dept);
      return;
    case PageOutcome::Broken:
      downloadOrgError("同步部门数据有误");
      stepDone(ChainStep::Dept);
      return;
    case PageOutcome::Complete:
      break;
  }
  debug("部门总包数:" + std::to_string(pages));
  // A failed save sends no refresh notice but ends the step all the same; saveDept has then left
  // the stamps alone.
  if (saveDept(all, std::nullopt) && !byHand_.load()) sendRefreshOrgNotification(foundation::kOrgRefreshed);
  stepDone(ChainStep::Dept);
}

// Shared end of packet and file mode. Rows are written first and stamps after them, so that a
// failed save returns with the old stamps and the same data can be requested again. Without
// fileStamp the stamp is the one the server announced.
bool OrgSync::saveDept(const std::vector<platform::Dictionary>& records, std::optional<std::uint32_t> fileStamp) {
  conn_.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_save_dept"));
  const std::int64_t start = nowSeconds();
  if (!store::orgsync::saveDepts(org_, records, saveMode())) {
    debug("保存部门失败");
    return false;
  }
  store::PermissionDAO::getDatabase().reapplyStoredRules();
  deptsSaved_ = true;
  SessionStamps& s = conn_.stamps;
  // A file carries its own stamp. If the server announced 120 and the file says 118, both the
  // server and the held stamp become 118, matching the data really stored.
  if (fileStamp) s.newDept = *fileStamp;
  const std::uint32_t stamp = s.newDept.load();
  userDb()->saveDeptUpdateTime(std::to_string(stamp));
  s.oldDept = stamp;
  // The saved departments show by default until this pass applies the
  // display configuration (it then stores its stamp); a pass that ends
  // before that leaves the next login asking for the whole of it.
  userDb()->saveDeptShowConfigUpdateTime(0);
  debug("同步部门数据并保存成功，总耗时：" + std::to_string(nowSeconds() - start));
  // The copy in memory predates the save; it is dropped before the reload is requested.
  store::OrgMemory::shared().clearDepartments();
  store::OrgMemory::shared().requestDepartments();
  return true;
}

// ---- file mode ----

void OrgSync::processGetOrgSyncTypeAck(orgsync::Body body) {
  const std::int32_t result = orgsync::syncTypeResult(body);
  if (result != 0) {
    debug("-[OrgSync processGetOrgSyncTypeAck] result " + std::to_string(result) + ", packets for both kinds");
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Clearing the answer affects the link step as well: it finds no file mode and sends
      // packets.
      syncTypeAck_.reset();
    }
    if (!sendDeptRequest()) stepDone(ChainStep::Dept);
    return;
  }
  const orgsync::OrgSyncTypeAck ack = orgsync::readSyncTypeAck(body);
  debug("-[OrgSync processGetOrgSyncTypeAck] dept mode " + std::to_string(ack.syncTypeDept) + " " +
        ack.filePathDept + ", emp dept mode " + std::to_string(ack.syncTypeEmpDept) + " " + ack.filePathEmpDept);
  {
    // Kept beyond this step, because startEmpDeptStep reads the link mode, path and password from
    // it later in the pass.
    std::lock_guard<std::mutex> lock(mu_);
    syncTypeAck_ = ack;
  }
  syncDept();
}

void OrgSync::syncDept() {
  const auto ack = orgSyncTypeAck();
  const SessionStamps& s = conn_.stamps;
  // The question is also sent when only the links are newer. Equal department stamps then end this
  // step without fetching a file.
  if (!ack || s.oldDept.load() == s.newDept.load()) {
    stepDone(ChainStep::Dept);
    return;
  }
  // A false result covers a failed fetch, an empty file and a failed save; each of them falls
  // through to the packet request.
  if (ack->syncTypeDept != orgsync::kPacketMode && syncDeptFromFile(*ack)) {
    if (!byHand_.load()) sendRefreshOrgNotification(foundation::kOrgRefreshed);
    stepDone(ChainStep::Dept);
    return;
  }
  if (!sendDeptRequest()) stepDone(ChainStep::Dept);
}

bool OrgSync::syncDeptFromFile(const orgsync::OrgSyncTypeAck& ack) {
  double timeout;
  {
    // The timeout is copied so that the lock is not held during the download.
    std::lock_guard<std::mutex> lock(mu_);
    timeout = options_.fileTimeout;
  }
  const auto fetched =
      store::orgsync::fetchOrgFile(store::orgsync::kDeptFileKind, ack.filePathDept, ack.filePasswordDept, timeout);
  if (!fetched.status.isOk()) {
    debug("-[OrgSync syncDept] file mode failed, packets instead: " + fetched.status.message());
    return false;
  }
  const double start = platform::monotonicNow();
  const auto records = store::orgsync::parseDeptFile(fetched.text);
  debug("需要时间:" + std::to_string(static_cast<std::int64_t>((platform::monotonicNow() - start) * 1000)) +
        ",解析出来的部门数:" + std::to_string(records.size()));
  // Saving an empty result would advance the stamp although no department was received, so it
  // counts as a failure and packets are used.
  if (records.empty()) {
    debug("解析出来的部门数据为空");
    return false;
  }
  return saveDept(records, ack.updateTimeDept);
}

bool OrgSync::syncEmpDeptFromFile(const orgsync::OrgSyncTypeAck& ack) {
  // Works like the department file: false at any stage leaves the stamps as they were, and
  // startEmpDeptStep then asks for packets.
  double timeout;
  {
    std::lock_guard<std::mutex> lock(mu_);
    timeout = options_.fileTimeout;
  }
  const auto fetched = store::orgsync::fetchOrgFile(store::orgsync::kLinkFileKind, ack.filePathEmpDept,
                                                    ack.filePasswordEmpDept, timeout);
  if (!fetched.status.isOk()) {
    debug("-[OrgSync syncEmpDept] file mode failed, packets instead: " + fetched.status.message());
    return false;
  }
  const auto links = store::orgsync::parseEmpDeptFile(fetched.text);
  debug("解析出来的员工与部门关系总数:" + std::to_string(links.size()));
  if (links.empty()) {
    debug("解析出来的员工与部门关系数据为空");
    return false;
  }
  return saveEmpDept(links, ack.updateTimeEmpDept);
}

// ---- display configuration ----

bool OrgSync::startDeptShowConfigStep() {
  // Returning false passes control directly to the link step.
  if (!foundation::uVarloConfig::getConfig().needSyncDeptShowConfig()) return false;
  // Departments saved in this pass came back with the default display flag:
  // the whole configuration is asked for again, not only its changes.
  const std::uint32_t stamp = deptsSaved_.load() ? 0 : conn_.stamps.oldDeptShowConfig.load();
  debug("-[OrgSync syncDeptShowConfig] oldDeptShowConfigUpdateTime is " + std::to_string(stamp));
  {
    std::lock_guard<std::mutex> lock(mu_);
    show_ = {Collect::Collecting, 0, {}};
    showFirstPage_ = true;
  }
  // Flags, timer and page state are set up before sending, since the handler drops answers while
  // the time-out flag is set and stops the timer on the first page.
  conn_.isSyncDeptShowTimeout = false;
  conn_.isSyncDeptShowCmd = true;
  conn_.startTimeoutTimer(5);
  if (conn_.withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_SyncDeptShowConfig(h, stamp, agent::kTerminalPhone);
      }) != agent::kAgentOk) {
    // The exchange stops the timer only if the flag was still set, that is, if the handler has not
    // already cleared it and stopped the timer.
    if (conn_.isSyncDeptShowCmd.exchange(false)) conn_.stopTimeoutTimer();
    std::lock_guard<std::mutex> lock(mu_);
    show_.collect = Collect::Idle;
    return false;
  }
  return true;
}

void OrgSync::deptShowConfigTimedOut() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // A page arriving after the time-out finds the list idle and is ignored, so the step cannot be
    // ended a second time.
    show_.collect = Collect::Idle;
  }
  stepDone(ChainStep::DeptShowConfig);
}

void OrgSync::processDeptShowConfig(orgsync::Body body) {
  if (conn_.isSyncDeptShowTimeout.load()) {
    debug("获取部门显示配置超时，已经开始获取员工与部门关系了，因此不再处理此应答");
    return;
  }
  debug("收到了部门显示配置应答");
  const orgsync::ShowConfigPage page = orgsync::readShowConfigPage(body);
  bool first;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Covers pages that come after the step was ended in some other way, such as a failed send or
    // a "no update" answer.
    if (show_.collect != Collect::Collecting) return;
    first = showFirstPage_;
    showFirstPage_ = false;
  }
  // The timer only guards the wait for the first page. Later pages must not stop it again, as it
  // may by then serve another purpose.
  if (first) {
    conn_.isSyncDeptShowCmd = false;
    conn_.stopTimeoutTimer();
  }
  if (!page.hasUpdate) {
    debug("部门显示配置没有更新,直接同步员工与部门关系");
    {
      std::lock_guard<std::mutex> lock(mu_);
      show_.collect = Collect::Idle;
    }
    stepDone(ChainStep::DeptShowConfig);
    return;
  }
  debug(page.defaultFlag != 0 ? "部门默认为全部显示" : "部门默认为全部隐藏");
  auto read = orgsync::readShowConfigRecords(page);
  std::vector<store::DeptDisplayFlag> levels;
  int pages = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    pages = ++show_.pages;
    showStamp_ = page.stamp;
    showDefault_ = page.defaultFlag;
    debug("当前页数" + std::to_string(pages) + "，当前页包含记录个数:" + std::to_string(page.records));
    if (read.state != orgsync::PageState::Ok) {
      show_.records.clear();
      show_.collect = Collect::Idle;
    } else {
      for (auto& r : read.records) show_.records.push_back(r);
      // Returns while more pages are due; the step stays open and the records gathered so far are
      // kept.
      if (page.toCome != 0) return;
      levels.swap(show_.records);
      show_.collect = Collect::Idle;
    }
  }
  // The state is tested again outside the lock because stepDone may start the link step, which
  // locks the same mutex. Calling it with the mutex held would deadlock.
  if (read.state != orgsync::PageState::Ok) {
    // Later pages of this answer are dropped as after a time-out.
    conn_.isSyncDeptShowTimeout = true;
    downloadOrgError("获取部门显示配置数据有误，直接获取员工与部门关系");
    stepDone(ChainStep::DeptShowConfig);
    return;
  }
  debug("部门显示配置总页数:" + std::to_string(pages));
  // saveDept set the stored stamp to 0. It becomes the page's stamp only if the configuration was
  // applied; otherwise the 0 remains and the whole configuration is due again.
  if (store::orgsync::applyDeptShowConfig(org_, page.defaultFlag, levels)) {
    SessionStamps& s = conn_.stamps;
    s.newDeptShowConfig = page.stamp;
    userDb()->saveDeptShowConfigUpdateTime(static_cast<std::int32_t>(page.stamp));
    s.oldDeptShowConfig = page.stamp;
  }
  stepDone(ChainStep::DeptShowConfig);
}

// ---- links ----

bool OrgSync::startEmpDeptStep() {
  const auto ack = orgSyncTypeAck();
  // File mode needs an answer from this login pass; a refresh by hand goes by packets.
  if (ack && ack->syncTypeEmpDept != orgsync::kPacketMode && !byHand_.load()) {
    const SessionStamps& s = conn_.stamps;
    if (s.oldEmpDept.load() == s.newEmpDept.load()) {
      store::OrgMemory::shared().requestEmployees();
      return false;
    }
    // The file is fetched and saved within this call, so success returns false: there is no answer
    // to wait for. On failure the packet request below takes over.
    if (syncEmpDeptFromFile(*ack)) {
      sendRefreshOrgNotification(foundation::kOrgRefreshed);
      return false;
    }
  }
  return sendEmpDeptRequest();
}

bool OrgSync::sendEmpDeptRequest() {
  const std::uint32_t held = conn_.stamps.oldEmpDept.load();
  // Links that are already current are just loaded into memory, and the false result ends the
  // step.
  if (!isNewerStamp(held, conn_.stamps.newEmpDept.load())) {
    store::OrgMemory::shared().requestEmployees();
    return false;
  }
  expectPages(ChainStep::EmpDept);
  if (conn_.withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_GetEmpDeptInfo(h, held, agent::kTerminalPhone);
      }) != agent::kAgentOk) {
    std::lock_guard<std::mutex> lock(mu_);
    // Undoes expectPages, so that stray link pages are dropped.
    links_.collect = Collect::Idle;
    return false;
  }
  conn_.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_emp_synchronizing"));
  return true;
}

void OrgSync::processGetUserDept(orgsync::Body body) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Counts each page on arrival, even one that collectPage drops. processGetUserList raises the
    // same counter, which is reset when either kind of request is prepared.
    ++userDeptPage_;
  }
  std::vector<store::EmpDeptDL> all;
  int pages = 0;
  switch (collectPage(links_, orgsync::readListPage(body), orgsync::readUserDeptRecords, all, pages)) {
    case PageOutcome::Wait:
      return;
    case PageOutcome::Dropped:
      debug("-[OrgSync processGetUserDept] page outside a link step dropped");
      return;
    case PageOutcome::Refused:
      downloadOrgError("取员工部门失败");
      stepDone(ChainStep::EmpDept);
      return;
    case PageOutcome::Broken:
      downloadOrgError("同步员工与部门关系数据有误");
      stepDone(ChainStep::EmpDept);
      return;
    case PageOutcome::Complete:
      break;
  }
  debug("员工与部门资料总页数:" + std::to_string(pages));
  if (saveEmpDept(all, std::nullopt) && !byHand_.load()) sendRefreshOrgNotification(foundation::kOrgRefreshed);
  stepDone(ChainStep::EmpDept);
}

// Follows the order of saveDept: rows, stored rules, stamps, then the copy in memory. A failed
// save returns before any stamp moves, so the links remain due.
bool OrgSync::saveEmpDept(const std::vector<store::EmpDeptDL>& links, std::optional<std::uint32_t> fileStamp) {
  conn_.setDownloadOrgTips(foundation::StringUtil::getLocalizableString("conn_save_emp"));
  const std::int64_t start = nowSeconds();
  if (!store::orgsync::saveEmpDepts(org_, links, saveMode())) {
    debug("保存员工部门失败");
    return false;
  }
  store::PermissionDAO::getDatabase().reapplyStoredRules();
  SessionStamps& s = conn_.stamps;
  if (fileStamp) s.newEmpDept = *fileStamp;
  const std::uint32_t stamp = s.newEmpDept.load();
  userDb()->saveEmpDeptUpdateTime(std::to_string(stamp));
  s.oldEmpDept = stamp;
  debug("同步保存员工与部门关系完成，总耗时：" + std::to_string(nowSeconds() - start));
  store::OrgMemory::shared().clearEmployees();
  store::OrgMemory::shared().requestEmployees();
  return true;
}

// ---- changed employees ----

void OrgSync::getEmployeeInfo() {
  SessionStamps& s = conn_.stamps;
  const std::uint32_t held = s.oldEmp.load();
  const std::uint32_t server = s.newEmp.load();
  // With no usable held stamp there is no base for asking about changes. For example, held 0 and
  // server 500 sends nothing and stores 500; the next call compares against 500.
  if (held == 0 || held == kInitialServerStamp) {
    // The links carry everyone: only the stamp is taken.
    if (server != 0 && server != kInitialServerStamp) {
      userDb()->saveEmpUpdateTime(std::to_string(server));
      s.oldEmp = server;
    }
    return;
  }
  if (!isNewerStamp(held, server)) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Set before sending, for the same reason as in expectPages, which does not handle this list.
    emps_ = {Collect::Collecting, 0, {}};
    userDeptPage_ = 0;
  }
  if (conn_.withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_GetUserList(h, held, agent::kTerminalPhone); }) !=
      agent::kAgentOk) {
    std::lock_guard<std::mutex> lock(mu_);
    emps_.collect = Collect::Idle;
  }
}

void OrgSync::processGetUserList(orgsync::Body body) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    ++userDeptPage_;
  }
  std::vector<platform::Dictionary> all;
  int pages = 0;
  switch (collectPage(emps_, orgsync::readListPage(body), orgsync::readUserListRecords, all, pages)) {
    case PageOutcome::Wait:
    case PageOutcome::Dropped:
      return;
    case PageOutcome::Refused:
      debug("员工资料同步失败");
      return;
    case PageOutcome::Broken:
      // Saving the pages that could be read would advance the stamp past
      // the changes of the broken one.
      downloadOrgError("员工资料同步失败");
      return;
    case PageOutcome::Complete:
      break;
  }
  debug("变化的员工总页数:" + std::to_string(pages));
  saveEmp(all);
}

void OrgSync::saveEmp(const std::vector<platform::Dictionary>& records) {
  const std::int64_t start = nowSeconds();
  const auto saved = store::orgsync::saveChangedEmps(org_, records);
  SessionStamps& s = conn_.stamps;
  const std::uint32_t stamp = s.newEmp.load();
  userDb()->saveEmpUpdateTime(std::to_string(stamp));
  s.oldEmp = stamp;
  // Only deletions make the employees in memory be dropped and loaded again; other changes do not
  // trigger a reload here.
  if (saved.deleted > 0) {
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().requestEmployees();
  }
  debug("同步员工资料完成完成," + std::to_string(nowSeconds() - start));
}

// ---- ranks, professions, areas ----

void OrgSync::getRankInfo() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Gives each run its full number of retries. The kinds then follow one another from rank to
    // profession to area through nextRpa.
    for (int& a : rpaAttempts_) a = 0;
  }
  requestRpa(RpaKind::Rank);
}

void OrgSync::requestRpa(RpaKind kind) {
  SessionStamps& s = conn_.stamps;
  const std::uint32_t held = kind == RpaKind::Rank   ? s.oldRank.load()
                             : kind == RpaKind::Prof ? s.oldProf.load()
                                                     : s.oldArea.load();
  const std::uint32_t server = kind == RpaKind::Rank   ? s.newRank.load()
                               : kind == RpaKind::Prof ? s.newProf.load()
                                                       : s.newArea.load();
  debug("-[OrgSync requestRpa] kind " + std::to_string(index(kind)) + " old " + std::to_string(held) + " new " +
        std::to_string(server));
  // A kind that is up to date is skipped and the next one is tried; when all three are current,
  // the calls end after area with nothing sent.
  if (!isNewerStamp(held, server)) {
    nextRpa(kind);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    rpaCollecting_[index(kind)] = true;
    // A retry passes here as well and must start without the failure mark of the broken answer.
    rpaFailed_[index(kind)] = false;
  }
  if (conn_.withAgent([&](agent::_ConnCB* h) {
        return agent::CLIENT_GetUserRPA(h, rpaCommand(kind), held, agent::kTerminalPhone);
      }) != agent::kAgentOk) {
    std::lock_guard<std::mutex> lock(mu_);
    rpaCollecting_[index(kind)] = false;
  }
}

void OrgSync::nextRpa(RpaKind after) {
  if (after == RpaKind::Rank) {
    requestRpa(RpaKind::Prof);
  } else if (after == RpaKind::Prof) {
    requestRpa(RpaKind::Area);
  }
}

void OrgSync::retryRpa(RpaKind kind) {
  bool again;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The counter is raised before the comparison, so kRpaRetries counts repeats and not requests:
    // a limit of 2 would allow three requests in all. After that the next kind gets its turn.
    again = ++rpaAttempts_[index(kind)] <= kRpaRetries;
  }
  if (again) {
    requestRpa(kind);
  } else {
    debug("-[OrgSync processGetUserRpa] still broken, left for the next login");
    nextRpa(kind);
  }
}

void OrgSync::processGetUserRpa(RpaKind kind, orgsync::Body body) {
  const int k = index(kind);
  const orgsync::PageHeader page = orgsync::readRpaPage(body);
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Pages of a kind that is not being collected are ignored, including those that follow a
    // refused answer.
    if (!rpaCollecting_[k]) return;
    if (page.result != 0) rpaCollecting_[k] = false;
  }
  if (page.result != 0) {
    debug(rpaFailureText(kind));
    return;
  }
  auto read = orgsync::readRpaRecords(kind, page);
  const bool last = page.toCome == 0;
  if (read.state != orgsync::PageState::Ok) {
    debug(read.state == orgsync::PageState::CountMismatch ? "记录个数不一致"
                                                          : std::string("-[OrgSync processGetUserRpa],parse error ") +
                                                                std::to_string(k));
    {
      std::lock_guard<std::mutex> lock(mu_);
      rpaFailed_[k] = true;
      if (!last) return;  // the rest of this answer is not used; asked again after it
      rpaCollecting_[k] = false;
    }
    retryRpa(kind);
    return;
  }
  std::vector<store::orgsync::RpaRecord> keep;
  for (const auto& e : read.records) {
    // Records with any other update type are left out of the save, but they do not make the page
    // count as broken.
    if (e.updateType == 1 || e.updateType == 2) keep.push_back(e.record);
  }
  bool failedBefore;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Read before deciding to save: once a page has failed, the later good pages are not stored,
    // since the whole answer is requested again.
    failedBefore = rpaFailed_[k];
    if (last) rpaCollecting_[k] = false;
  }
  if (failedBefore) {
    // An earlier page of this answer was broken: wait for its end, ask again.
    if (last) retryRpa(kind);
    return;
  }
  // Saves run on the work queue in page order; the stamp only after the
  // last page, and only when every page of the answer was saved.
  SessionStamps& s = conn_.stamps;
  // The stamp is captured now, so the queued task records the value known when this page arrived,
  // even if the server announces a newer one before the task runs.
  const std::uint32_t server = kind == RpaKind::Rank   ? s.newRank.load()
                               : kind == RpaKind::Prof ? s.newProf.load()
                                                       : s.newArea.load();
  conn_.addTaskToQueue([this, kind, k, keep = std::move(keep), last, server] {
    // A page without records to keep counts as saved; otherwise an answer ending in such a page
    // could never advance the stamp.
    bool ok = keep.empty() || store::orgsync::saveRpa(store::AdvanceQueryDAO::getDataBase(), kind, keep);
    {
      std::lock_guard<std::mutex> lock(mu_);
      // The failure mark outlasts the task. If page 2 of 3 cannot be saved, the task of page 3
      // still saves its records but finds the mark and leaves the stamp unchanged.
      if (!ok) rpaFailed_[k] = true;
      ok = !rpaFailed_[k];
    }
    if (!last || !ok) return;
    SessionStamps& st = conn_.stamps;
    auto db = userDb();
    switch (kind) {
      case RpaKind::Rank:
        db->saveRankUpdateTime(static_cast<std::int32_t>(server));
        st.oldRank = server;
        break;
      case RpaKind::Prof:
        db->saveProfUpdateTime(static_cast<std::int32_t>(server));
        st.oldProf = server;
        break;
      case RpaKind::Area:
        db->saveAreaUpdateTime(static_cast<std::int32_t>(server));
        st.oldArea = server;
        break;
    }
  });
  // The next kind is requested without waiting for the queued saves, which is possible because
  // flags and stamps are kept per kind.
  if (last) nextRpa(kind);
}

// ---- installation ----

OrgSync& installOrgSync(conn& c, OrgSyncOptions options) {
  // The first call creates the instance with its conn; a later one only replaces the options. Both
  // run install, so the handlers, chain steps and hooks are registered again.
  auto& instance = installedOrgSync();
  if (!instance) {
    instance = std::make_unique<OrgSync>(c, options);
  } else {
    instance->setOptions(options);
  }
  instance->install();
  return *instance;
}

// Requires an earlier installOrgSync, as the pointer is dereferenced unchecked; orgSyncInstalled
// tells whether that has happened.
OrgSync& orgSync() { return *installedOrgSync(); }

bool orgSyncInstalled() { return installedOrgSync() != nullptr; }

}  // namespace connection
