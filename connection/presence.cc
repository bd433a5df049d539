#include "connection/presence.h"

#include <algorithm>

#include "agent/commands.h"
#include "agent/wire.h"
#include "connection/conn.h"
#include "connection/directory.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "connection/msg_notice.h"
#include "connection/orgsync_conn.h"
#include "connection/status_conn.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/text_util.h"
#include "store/avatar_sync.h"
#include "store/user_data_sync.h"
#include "store/uvarlo_dao.h"

namespace connection {

using platform::Dictionary;

using foundation::LogUtil::debug;

namespace {

std::vector<Dictionary> dictionaries(const std::vector<StatusEntry>& entries) {
  std::vector<Dictionary> out;
  out.reserve(entries.size());
  for (const StatusEntry& e : entries) out.push_back(e.toDictionary());
  return out;
}

std::int32_t ownId(const conn& c) { return platform::intValueOf(c.userId.get()); }

}  // namespace

Dictionary StatusEntry::toDictionary() const {
  return Dictionary{{"emp_id", std::to_string(empId)},
                    {"emp_status", std::to_string(status)},
                    {"emp_login_type", std::to_string(loginType)}};
}

std::vector<StatusEntry> readStatusEntries(std::span<const std::uint8_t> bytes, std::size_t entries,
                                           std::size_t count) {
  std::vector<StatusEntry> out;
  if (entries > bytes.size()) return out;
  count = std::min(count, (bytes.size() - entries) / kStatusEntryBytes);
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = bytes.data() + entries + i * kStatusEntryBytes;
    StatusEntry entry;
    entry.empId = static_cast<std::int32_t>(agent::loadHost<std::uint32_t>(e));
    entry.status = platform::intValueOf(
        foundation::StringUtil::getClientStatusByServerStatus(static_cast<std::int8_t>(e[4])));
    entry.loginType = e[5];
    out.push_back(entry);
  }
  return out;
}

Presence::Presence(conn& c, Directory& directory) : conn_(c), directory_(directory) {}
Presence::~Presence() = default;

void Presence::install() {
  conn_.dispatcher().registerHandler(agent::CMD_GETUSERSTATELISTACK, RunOn::MessageThread,
                                     [this](const agent::HostRecord& r) { processGetUserStateList(r); });
  conn_.dispatcher().registerHandler(agent::CMD_USERSTATUSNOTICE, RunOn::MessageThread,
                                     [this](const agent::HostRecord& r) { saveEmpStatusOfTulve(r); });
  directory_.setAfterEmployeesLoaded([this] { catchUp(); });
  conn_.road().setReceiptPresence([this](const MsgNotice& n) { setUserStatusToOnlineIfNotOnline(n); });
}

void Presence::setOrgSync(OrgSync* org) { org_ = org; }

void Presence::setAfterStatusStep(AfterStatusStep step, std::function<void()> run) {
  std::lock_guard<std::mutex> lock(stepsMu_);
  steps_.at(static_cast<std::size_t>(step)) = std::move(run);
}

void Presence::sessionStarted() {
  directory_.sessionStarted();
  firstList_ = true;
  std::lock_guard<std::mutex> lock(listMu_);
  listEntries_.clear();
}

// ---------------- answers ----------------

void Presence::processGetUserStateList(const agent::HostRecord& record) {
  namespace L = user_state_list;
  const auto body = record.body();
  if (agent::loadHost<std::int32_t>(body.data() + L::kResult) != 0) {
    debug("get user state failure");
    return;
  }
  const bool more = agent::loadHost<std::uint16_t>(body.data() + L::kMore) != 0;
  const std::size_t count =
      std::min<std::size_t>(agent::loadHost<std::uint16_t>(body.data() + L::kCount), L::kEntriesMax);
  std::vector<StatusEntry> complete;
  {
    std::lock_guard<std::mutex> lock(listMu_);
    for (const StatusEntry& e : readStatusEntries(body, L::kEntries, count)) listEntries_.push_back(e);
    if (more) return;
    // The collected parts leave with the list's own work; the next list
    // starts empty.
    complete.swap(listEntries_);
  }
  debug("获取用户在线状态完毕");
  if (firstList_.load()) {
    conn_.addTaskToQueue([this, entries = std::move(complete)]() mutable { saveEmpStatus(std::move(entries)); });
    if (OrgSync* org = org_.load()) org->getRankInfo();
  } else {
    updateEmpStatusOfStatusNotice(complete);
    StatusConn::getConn().presenceArrived();
  }
}

void Presence::saveEmpStatusOfTulve(const agent::HostRecord& record) {
  saveEmpStatusOfTulve(std::span<const std::uint8_t>(record.body().data(), record.body().size()));
}

void Presence::saveEmpStatusOfTulve(std::span<const std::uint8_t> statusList) {
  if (statusList.size() < status_notice::kEntries) return;
  const std::size_t count = std::min<std::size_t>(agent::loadHost<std::uint32_t>(statusList.data()),
                                                  status_notice::kEntriesMax);
  debug("收到" + std::to_string(count) + "个用户状态");
  updateEmpStatusOfStatusNotice(readStatusEntries(statusList, status_notice::kEntries, count));
  StatusConn::getConn().presenceArrived();
}

// ---------------- applying ----------------

void Presence::saveEmpStatus(std::vector<StatusEntry> entries) {
  auto& dao = store::uVarloDAO::getDatabase();
  dao.setAllEmpsToOffline();
  dao.updateEmpStatus(dictionaries(entries));
  // The directory may still be absent (the offline phase holds its load
  // back, and that phase ends on this very queue): the change is held for
  // the load instead of waiting for it.
  directory_.getAllEmpArray();
  std::vector<StatusEntry> hidden;
  {
    std::lock_guard<std::mutex> lock(memMu_);
    Table table = store::OrgMemory::shared().employees();
    if (!table) {
      holdLocked({true, entries});
    } else {
      catchUpLocked(table);
      for (const auto& emp : table->list) emp->setEmp_status(kEmpOffline);
      for (const StatusEntry& e : entries) applyLocked(table, e, &hidden);
    }
  }
  if (!hidden.empty()) dao.updateEmpStatus(dictionaries(hidden));
  if (firstList_.exchange(false)) executeAfterSaveUserStatus();
  OrgSync* org = org_.load();
  if (!org || !org->isRefreshOrgByHand()) conn::post(foundation::ORG_NOTIFICATION, foundation::kOrgRefreshed);
}

std::vector<StatusEntry> Presence::updateEmpStatusOfStatusNotice(const std::vector<StatusEntry>& entries) {
  std::vector<StatusEntry> kept;
  std::vector<StatusEntry> hidden;
  {
    std::lock_guard<std::mutex> lock(memMu_);
    Table table = store::OrgMemory::shared().employees();
    if (table) {
      catchUpLocked(table);
      for (const StatusEntry& e : entries) {
        if (applyLocked(table, e, &hidden)) kept.push_back(e);
      }
    } else {
      debug("save tulve status 内存里还没有员工数据");
      auto& dao = store::uVarloDAO::getDatabase();
      for (StatusEntry e : entries) {
        if (dao.isRobotUser(e.empId)) e = {e.empId, kEmpOnline, kLoginOnPc};  // robots are always online
        kept.push_back(e);
      }
      holdLocked({false, kept});
    }
  }
  auto& dao = store::uVarloDAO::getDatabase();
  if (!hidden.empty()) dao.updateEmpStatus(dictionaries(hidden));
  if (kept.empty()) return kept;
  dao.updateEmpStatus(dictionaries(kept));
  platform::Array changes;
  for (const StatusEntry& e : kept) changes.push_back(e.toDictionary());
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      foundation::EMP_STATUS_CHANGE_NOTIFICATION, platform::Value(),
      Dictionary{{"status_change_array", std::move(changes)}});
  return kept;
}

bool Presence::updateOnlineEmpCount(const StatusEntry& entry) {
  directory_.getAllEmpArray();
  std::vector<StatusEntry> hidden;
  bool changed = false;
  {
    std::lock_guard<std::mutex> lock(memMu_);
    Table table = store::OrgMemory::shared().employees();
    if (!table) return false;
    catchUpLocked(table);
    changed = applyLocked(table, entry, &hidden);
  }
  if (!hidden.empty()) store::uVarloDAO::getDatabase().updateEmpStatus(dictionaries(hidden));
  return changed;
}

bool Presence::applyLocked(const Table& table, const StatusEntry& entry, std::vector<StatusEntry>* hidden) {
  auto it = table->byEmp.find(entry.empId);
  if (it == table->byEmp.end()) return false;
  const std::int32_t me = ownId(conn_);
  bool changed = false;
  for (const auto& emp : it->second) {
    if (emp->permission && emp->permission->hideState() && emp->emp_id != me) {
      if (hidden) hidden->push_back({entry.empId, kEmpOffline, kLoginOnPc});
      continue;
    }
    if (emp->isRobot()) continue;
    const std::int32_t was = emp->emp_status();
    if (was != entry.status || (was == kEmpOnline && emp->loginType() != entry.loginType)) changed = true;
    emp->setEmp_status(entry.status);
    emp->setLoginType(entry.loginType);
  }
  return changed;
}

void Presence::holdLocked(PendingChange change) {
  // Whatever table comes next is new to the held changes.
  caughtUp_.reset();
  // Everyone offline makes what came before it moot.
  if (change.allOffline) pending_.clear();
  pending_.push_back(std::move(change));
}

void Presence::catchUpLocked(const Table& table) {
  if (caughtUp_.lock() == table) return;
  for (const PendingChange& change : pending_) {
    if (change.allOffline) {
      for (const auto& emp : table->list) emp->setEmp_status(kEmpOffline);
    }
    for (const StatusEntry& e : change.entries) applyLocked(table, e, nullptr);
  }
  pending_.clear();
  caughtUp_ = table;
}

void Presence::catchUp() {
  std::lock_guard<std::mutex> lock(memMu_);
  if (Table table = store::OrgMemory::shared().employees()) catchUpLocked(table);
}

void Presence::setUserStatusToOnlineIfNotOnline(const MsgNotice& notice) {
  setUserStatusToOnlineIfNotOnline(notice.senderId, notice.isOffline == 1);
}

void Presence::setUserStatusToOnlineIfNotOnline(std::int32_t senderId, bool isOffline) {
  if (isOffline || senderId == ownId(conn_)) return;
  const auto records = directory_.getEmpByEmpId(senderId);
  if (records.empty()) return;
  const std::int32_t status = records.front()->emp_status();
  if (status == kEmpOnline || status == kEmpAway) return;
  debug("update userstatus");
  updateEmpStatusOfStatusNotice({{senderId, kEmpOnline, kLoginOnPc}});
}

void Presence::executeAfterSaveUserStatus() {
  std::array<std::function<void()>, static_cast<std::size_t>(AfterStatusStep::Count)> steps;
  {
    std::lock_guard<std::mutex> lock(stepsMu_);
    steps = steps_;
  }
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i]) steps[i]();
    if (i == static_cast<std::size_t>(AfterStatusStep::CommonEmpStatus)) {
      auto logos = store::uVarloDAO::getDatabase().selectContactNeedDownLoadLogo();
      std::lock_guard<std::mutex> lock(stepsMu_);
      contactNeedDownloadLogo_ = std::move(logos);
    }
  }
}

std::optional<Dictionary> Presence::contactNeedDownloadLogo() const {
  std::lock_guard<std::mutex> lock(stepsMu_);
  return contactNeedDownloadLogo_;
}

// ---------------- installation ----------------

namespace {

struct Installed {
  std::unique_ptr<Directory> directory;
  std::unique_ptr<Presence> presence;
};

Installed& installedServices() {
  static Installed* instance = new Installed();
  return *instance;
}

std::mutex& installMu() {
  static std::mutex mu;
  return mu;
}

}  // namespace

Presence& installPresence(conn& c, OrgSync* org) {
  std::lock_guard<std::mutex> lock(installMu());
  Installed& i = installedServices();
  if (!i.directory) i.directory = std::make_unique<Directory>(c);
  if (!i.presence) i.presence = std::make_unique<Presence>(c, *i.directory);
  Presence& p = *i.presence;
  i.directory->install();
  p.install();
  p.setOrgSync(org);
  p.setAfterStatusStep(AfterStatusStep::CommonEmpStatus, [] { StatusConn::getConn().getCommonEmpStatus(); });
  p.setAfterStatusStep(AfterStatusStep::EmployeeInfo, org ? std::function<void()>([org] { org->getEmployeeInfo(); })
                                                          : std::function<void()>());
  p.setAfterStatusStep(AfterStatusStep::EmpLogo, [&c] {
    store::EmpLogoConn::getConn().syncEmpLogo(static_cast<std::int32_t>(c.stamps.oldEmpLogo.load()),
                                              static_cast<std::int32_t>(c.stamps.newEmpLogo.load()));
  });
  p.setAfterStatusStep(AfterStatusStep::UserData, [&c] {
    auto& userData = store::UserDataConn::getConn();
    // This login's stamps, or no list is ever asked for.
    userData.setListStamps(store::kCommonEmps, c.stamps.oldCommonEmp.load(), c.stamps.newCommonEmp.load());
    userData.setListStamps(store::kCommonDepts, c.stamps.oldCommonDept.load(), c.stamps.newCommonDept.load());
    userData.setListStamps(store::kDefaultCommonEmps, c.stamps.oldDefaultCommonEmp.load(),
                           c.stamps.newDefaultCommonEmp.load());
    for (std::uint8_t type : {store::kCommonEmps, store::kCommonDepts, store::kDefaultCommonEmps}) {
      userData.sendUserDataSync(type);
    }
  });
  return p;
}

Presence* presence() { return installedServices().presence.get(); }
Directory* directory() { return installedServices().directory.get(); }

}  // namespace connection
