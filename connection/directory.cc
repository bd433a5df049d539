#include "connection/directory.h"

#include "connection/conn.h"
#include "connection/offline_phase.h"
#include "foundation/log_util.h"
#include "platform/queue.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"

namespace connection {

using store::OrgMemory;

Directory::Directory(conn& c) : conn_(c) {}
Directory::~Directory() = default;

void Directory::install() {
  OrgMemory::shared().setHooks({[this] { loadEmployees(); }, [this] { loadDepartments(); }});
}

bool Directory::mayLoad(const char* what) const {
  if (conn_.offline().isOfflineMsgFinish()) return true;
  foundation::LogUtil::debug(std::string("离线消息还没有获取完，暂时不获取") + what);
  return false;
}

void Directory::loadEmployees() {
  if (!mayLoad("人员") || !OrgMemory::shared().markEmployeesLoading()) return;
  std::lock_guard<std::mutex> lock(mu_);
  tablesUser_ = conn_.userId.get();
  if (!empQueue_) empQueue_ = platform::makeSerialQueue(kEmployeeLoadQueue);
  empQueue_->async([this] {
    store::uVarloDAO::getDatabase().getEmployeeList();
    std::function<void()> after;
    {
      std::lock_guard<std::mutex> lock(mu_);
      after = afterEmployeesLoaded_;
    }
    if (after) after();
  });
}

void Directory::loadDepartments() {
  if (!mayLoad("部门") || !OrgMemory::shared().markDepartmentsLoading()) return;
  std::lock_guard<std::mutex> lock(mu_);
  tablesUser_ = conn_.userId.get();
  if (!deptQueue_) deptQueue_ = platform::makeSerialQueue(kDeptLoadQueue);
  deptQueue_->async([] { store::uVarloDAO::getDatabase().getAllDeptId(); });
}

void Directory::getAllDeptId() { OrgMemory::shared().requestDepartments(); }

void Directory::getAllEmpArray() { OrgMemory::shared().requestEmployees(); }

void Directory::offlinePhaseEnded() {
  getAllDeptId();
  getAllEmpArray();
}

void Directory::sessionStarted() {
  const std::string user = conn_.userId.get();
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (user == tablesUser_) return;
    tablesUser_ = user;
  }
  OrgMemory::shared().clearEmployees();
  OrgMemory::shared().clearDepartments();
}

void Directory::setAfterEmployeesLoaded(std::function<void()> callback) {
  std::lock_guard<std::mutex> lock(mu_);
  afterEmployeesLoaded_ = std::move(callback);
}

bool Directory::employeesLoaded() const { return OrgMemory::shared().employees() != nullptr; }

std::vector<std::shared_ptr<store::Emp>> Directory::getEmpsByDeptId(std::int32_t deptId) {
  getAllEmpArray();
  auto table = OrgMemory::shared().employees();
  if (!table) return {};
  auto it = table->byDept.find(deptId);
  return it == table->byDept.end() ? std::vector<std::shared_ptr<store::Emp>>{} : it->second;
}

std::vector<std::shared_ptr<store::Emp>> Directory::getEmpByEmpId(std::int32_t empId) {
  getAllEmpArray();
  auto records = OrgMemory::shared().recordsOf(empId);
  if (records.empty() && employeesLoaded()) foundation::LogUtil::debug("内存中还没有员工数据");
  return records;
}

std::optional<std::string> Directory::getDeptParentStrByDeptId(std::int32_t deptId) {
  getAllDeptId();
  auto table = OrgMemory::shared().departments();
  if (!table) return std::nullopt;
  auto it = table->byId.find(deptId);
  if (it == table->byId.end()) return std::nullopt;
  return it->second->deptParentDept;
}

void Directory::setAllEmpNotSelect() {
  auto table = OrgMemory::shared().employees();
  if (!table) return;
  for (const auto& emp : table->list) emp->isSelected = false;
}

}  // namespace connection
