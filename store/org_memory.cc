#include "store/org_memory.h"

#include <algorithm>

#include "foundation/text_case.h"

namespace store {

std::uint64_t OrgMemory::Employees::linkKey(std::int32_t empId, std::int32_t deptId) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(empId)) << 32) | static_cast<std::uint32_t>(deptId);
}

std::shared_ptr<Emp> OrgMemory::Employees::link(std::int32_t empId, std::int32_t deptId) const {
  auto it = byLink.find(linkKey(empId, deptId));
  return it == byLink.end() ? nullptr : it->second;
}

void OrgMemory::Employees::add(std::shared_ptr<Emp> emp) {
  byLink[linkKey(emp->emp_id, emp->emp_dept)] = emp;
  byCode[foundation::asciiLower(emp->empCode.get())] = emp;
  byEmp[emp->emp_id].push_back(emp);
  byDept[emp->emp_dept].push_back(emp);
  list.push_back(std::move(emp));
}

const OrgMemory::Employees::SearchKeys& OrgMemory::Employees::searchKeys(SearchField field) const {
  const auto slot = static_cast<std::size_t>(field);
  std::call_once(keysOnce_[slot], [&] {
    SearchKeys& index = keys_[slot];
    index.keys.reserve(list.size());
    for (const auto& emp : list) {
      index.keys.push_back(field == SearchField::Initials ? emp->empPinyinSimple
                                                          : foundation::asciiLower(emp->empPinyin.get()));
    }
    index.sorted.resize(list.size());
    for (std::uint32_t i = 0; i < index.sorted.size(); ++i) index.sorted[i] = i;
    std::sort(index.sorted.begin(), index.sorted.end(),
              [&](std::uint32_t a, std::uint32_t b) { return index.keys[a] < index.keys[b]; });
  });
  return keys_[slot];
}

void OrgMemory::Employees::reserve(std::size_t links) {
  list.reserve(links);
  byLink.reserve(links);
  byCode.reserve(links);
  byEmp.reserve(links);
}

OrgMemory& OrgMemory::shared() {
  static OrgMemory* memory = new OrgMemory();
  return *memory;
}

void OrgMemory::setHooks(Hooks hooks) {
  std::lock_guard<std::mutex> lock(mu_);
  hooks_ = std::move(hooks);
}

std::shared_ptr<const OrgMemory::Employees> OrgMemory::employees() const {
  std::lock_guard<std::mutex> lock(mu_);
  return employees_;
}

std::shared_ptr<const OrgMemory::Departments> OrgMemory::departments() const {
  std::lock_guard<std::mutex> lock(mu_);
  return departments_;
}

template <typename Table>
void OrgMemory::request(const std::shared_ptr<const Table>& table, const bool& loading,
                        const std::function<void()>& hookSlot) {
  std::function<void()> hook;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (table || loading) return;
    hook = hookSlot;
  }
  // Outside the lock: the hook marks the load and may run it inline.
  if (hook) hook();
}

void OrgMemory::requestEmployees() { request(employees_, loadingEmployees_, hooks_.loadEmployees); }

void OrgMemory::requestDepartments() { request(departments_, loadingDepartments_, hooks_.loadDepartments); }

bool OrgMemory::markEmployeesLoading() {
  std::lock_guard<std::mutex> lock(mu_);
  if (employees_ || loadingEmployees_) return false;
  loadingEmployees_ = true;
  return true;
}

bool OrgMemory::markDepartmentsLoading() {
  std::lock_guard<std::mutex> lock(mu_);
  if (departments_ || loadingDepartments_) return false;
  loadingDepartments_ = true;
  return true;
}

bool OrgMemory::isLoadingEmployees() const {
  std::lock_guard<std::mutex> lock(mu_);
  return loadingEmployees_;
}

void OrgMemory::setEmployees(std::shared_ptr<const Employees> table) {
  std::lock_guard<std::mutex> lock(mu_);
  employees_ = std::move(table);
  loadingEmployees_ = false;
}

void OrgMemory::setDepartments(std::shared_ptr<const Departments> table) {
  std::lock_guard<std::mutex> lock(mu_);
  departments_ = std::move(table);
  loadingDepartments_ = false;
}

void OrgMemory::clearEmployees() { setEmployees(nullptr); }

void OrgMemory::clearDepartments() { setDepartments(nullptr); }

std::vector<std::shared_ptr<Emp>> OrgMemory::recordsOf(std::int32_t empId) const {
  auto table = employees();
  if (!table) return {};
  auto it = table->byEmp.find(empId);
  return it == table->byEmp.end() ? std::vector<std::shared_ptr<Emp>>{} : it->second;
}

}  // namespace store
