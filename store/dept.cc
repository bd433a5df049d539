/*
 * Gives the text form and display name of a department; visiting the employees leaves the returned
 * dept_name as it is.
 */
#include "store/dept.h"

#include "foundation/lan_util.h"
#include "store/emp.h"

namespace store {

std::string Dept::toString() const {
  if (dept_emps) {
    for (const auto& e : *dept_emps) {
      if (e) (void)e->toString();
    }
  }
  return dept_name;
}

std::string DeptInMemory::deptNameContainParent() const {
  if (!foundation::LanUtil::isChinese() && deptNameEng) return *deptNameEng;
  return deptName;
}

}  // namespace store
