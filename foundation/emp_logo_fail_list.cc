/*
 * Holds employee ids in a vector behind one mutex. Saving appends without looking for the id
 * first, so size counts repeats, and a query scans the vector from the front.
 */
#include "foundation/emp_logo_fail_list.h"

#include <algorithm>

namespace foundation {

EmpLogoFailList& EmpLogoFailList::shared() {
  // Never deleted, so a background download still running at process exit cannot reach a destroyed
  // list.
  static EmpLogoFailList* list = new EmpLogoFailList();
  return *list;
}

void EmpLogoFailList::saveDownloadLogoFailEmp(std::string_view empId) {
  if (empId.empty()) return;
  std::lock_guard<std::mutex> lock(mu_);
  ids_.emplace_back(empId);
}

bool EmpLogoFailList::isDownloadLogoFailEmp(std::string_view empId) const {
  if (empId.empty()) return false;
  // The emptiness test is made under the lock too: appends race with it.
  std::lock_guard<std::mutex> lock(mu_);
  return std::find(ids_.begin(), ids_.end(), empId) != ids_.end();
}

void EmpLogoFailList::clearAllDownloadLogoFailEmp() {
  std::lock_guard<std::mutex> lock(mu_);
  ids_.clear();
}

std::size_t EmpLogoFailList::size() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ids_.size();
}

}  // namespace foundation
