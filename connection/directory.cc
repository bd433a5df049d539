#include "connection/directory.h"

#include <algorithm>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/presence.h"
#include "connection/offline_phase.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "platform/queue.h"
#include "platform/value.h"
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

namespace connection {

std::shared_ptr<store::Emp> Directory::getEmpByEmpCode(const std::string& code) {
  if (code.empty()) return nullptr;
  getAllEmpArray();
  auto table = OrgMemory::shared().employees();
  if (!table) return nullptr;
  auto it = table->byCode.find(foundation::asciiLower(code));
  return it == table->byCode.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<store::Emp>> Directory::getAllEmpInfoArray() {
  getAllEmpArray();
  auto table = OrgMemory::shared().employees();
  return table ? table->list : std::vector<std::shared_ptr<store::Emp>>{};
}

namespace {

// The nearest ancestor in a top-down id list, skipping the department's own
// id where the list carries it.
std::int32_t directoryParentOf(const std::optional<std::string>& ancestors, std::int32_t deptId) {
  if (!ancestors) return 0;
  std::int32_t parent = 0;
  std::size_t start = 0;
  while (start <= ancestors->size()) {
    const std::size_t end = std::min(ancestors->find(',', start), ancestors->size());
    const std::string part = ancestors->substr(start, end - start);
    if (!part.empty()) {
      const std::int32_t id = platform::intValueOf(part);
      if (id != deptId) parent = id;
    }
    start = end + 1;
  }
  return parent;
}

}  // namespace

std::shared_ptr<store::Dept> Directory::getDeptInMemoryByDeptId(std::int32_t deptId) {
  getAllDeptId();
  auto table = OrgMemory::shared().departments();
  if (!table) return nullptr;
  auto it = table->byId.find(deptId);
  if (it == table->byId.end()) return nullptr;
  std::lock_guard<std::mutex> lock(mu_);
  if (deptsOf_.lock() != std::static_pointer_cast<const void>(table)) {
    depts_.clear();
    deptsOf_ = table;
  }
  auto& dept = depts_[deptId];
  if (!dept) {
    const store::DeptInMemory& source = *it->second;
    dept = std::make_shared<store::Dept>();
    dept->dept_id = deptId;
    dept->dept_name = source.deptName;
    dept->deptNameEng = source.deptNameEng.value_or("");
    dept->dept_parent = directoryParentOf(source.deptParentDept, deptId);
    dept->onlineNum = source.onlineEmpCount;
    dept->isChecked = source.isChecked;
  }
  return dept;
}

void Directory::setAllDeptsNotSelect() {
  if (auto table = OrgMemory::shared().departments()) {
    for (const auto& dept : table->list) dept->isChecked = false;
  }
  std::lock_guard<std::mutex> lock(mu_);
  for (auto& [id, dept] : depts_) dept->isChecked = false;
}

// ---- conn's face of the directory ----

std::shared_ptr<const store::Emp> conn::curUser() const { return loginConn_ ? loginConn_->tempEmp() : nullptr; }

std::vector<std::shared_ptr<store::Emp>> conn::getEmpByEmpId(std::int32_t empId) {
  auto* d = directory();
  return d ? d->getEmpByEmpId(empId) : OrgMemory::shared().recordsOf(empId);
}

std::shared_ptr<store::Emp> conn::getEmpByEmpCode(const std::string& code) {
  auto* d = directory();
  return d ? d->getEmpByEmpCode(code) : nullptr;
}

std::shared_ptr<store::Dept> conn::getDeptInMemoryByDeptId(std::int32_t deptId) {
  auto* d = directory();
  return d ? d->getDeptInMemoryByDeptId(deptId) : nullptr;
}

void conn::setAllEmpNotSelect() {
  if (auto* d = directory()) d->setAllEmpNotSelect();
}

void conn::setAllDeptsNotSelect() {
  if (auto* d = directory()) d->setAllDeptsNotSelect();
}

std::vector<std::shared_ptr<store::Emp>> conn::getAllEmpInfoArray() {
  auto* d = directory();
  return d ? d->getAllEmpInfoArray() : std::vector<std::shared_ptr<store::Emp>>{};
}

std::shared_ptr<const OrgMemory::Employees> conn::allEmpArray() {
  if (auto* d = directory()) d->getAllEmpArray();
  return OrgMemory::shared().employees();
}

}  // namespace connection
