// Two root departments, 1 ("大部门") and 2 ("小部门"), each with the same
// number of (empty) teams, the people directly in the roots; stored through
// the organisation sync and loaded into the in-memory list, as the running
// client reads a department's people from there.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/uvarlo_config.h"
#include "platform/value.h"
#include "store/org_memory.h"
#include "store/orgsync_save.h"
#include "store_bench_support.h"

namespace benchsupport {

// Callers should look at `ok` after construction: when a save fails, the constructor still
// finishes, but nothing is loaded into the in-memory list.
struct TwoDeptCompany : BenchHome {
  static constexpr int kBigDept = 1;
  static constexpr int kSmallDept = 2;

  TwoDeptCompany(const char* name, int bigPeople, int smallPeople, int teamsEach) : BenchHome(name, "1") {
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    config.setNeedDisplayUserStatus(true);
    std::vector<platform::Dictionary> depts;
    // A parent of 0 makes the department a root; the id also serves as its sort value.
    auto dept = [&](int id, int parent, const std::string& deptName) {
      depts.push_back(platform::Dictionary{{"dept_id", std::to_string(id)},
                                           {"dept_parent", std::to_string(parent)},
                                           {"dept_name", deptName},
                                           {"dept_sort", std::to_string(id)},
                                           {"update_type", 1}});
    };
    dept(kBigDept, 0, "大部门");
    dept(kSmallDept, 0, "小部门");
    // Team ids start at 100 under the big root and at 200 under the small one, so teamsEach must
    // not exceed 100: t = 100 would give the big root a team 200, already the small root's first.
    for (int t = 0; t < teamsEach; ++t) {
      dept(100 + t, kBigDept, "大部门组" + std::to_string(t));
      dept(200 + t, kSmallDept, "小部门组" + std::to_string(t));
    }
    std::vector<store::EmpDeptDL> links;
    // The index alone decides the root. With 3 big and 2 small people, 100000 to 100002 go to
    // department 1, and 100003 and 100004 to department 2.
    for (int i = 0; i < bigPeople + smallPeople; ++i) {
      store::EmpDeptDL l;
      l.empId = 100000 + i;
      l.deptId = i < bigPeople ? kBigDept : kSmallDept;
      l.empCode = "e" + std::to_string(100000 + i);
      l.empName = "员工" + std::to_string(i);
      l.empSort = i % 7;
      l.rankId = 1;
      links.push_back(std::move(l));
    }
    org = std::make_unique<store::OrgDAO>();
    // The && chain stops at the first failure, so links are saved only once their departments are
    // stored.
    ok = ok && store::orgsync::saveDepts(*org, depts) && store::orgsync::saveEmpDepts(*org, links);
    if (ok) org->getEmployeeList();
  }
  // OrgMemory is shared by the whole process, so its lists are emptied here; otherwise a company
  // built later would start with these people and departments.
  ~TwoDeptCompany() {
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
    org.reset();
  }
  std::unique_ptr<store::OrgDAO> org;
};

}  // namespace benchsupport
