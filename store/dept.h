// Dept: one department node of the organisation tree, as the tree and picker
// queries build it for screens. DeptInMemory: one department of the
// in-memory department table (org_memory.h) that screens read for names and
// sub-department lists without SQL.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class Emp;

// The kinds of Dept::dept_type.
enum DeptListType : std::int32_t {
  kDeptTypeReal = 0,
  kDeptTypeCommonEmps = 1,    // frequent contacts ("me_common_contacts")
  kDeptTypeCommonDepts = 2,   // frequent departments ("me_common_departments")
  kDeptTypeCustomGroups = 3,  // custom groups ("me_custom_groups")
  kDeptTypeFixedGroups = 4,   // fixed groups ("me_uvarlo_groups")
  kDeptTypeMyComputer = 5,    // the file-transfer account ("me_my_computer")
  kDeptTypeTopDepts = 6,      // the top-level departments ("me_my_organization")
};

struct Dept {
  std::int32_t dept_id = 0;
  std::int32_t dept_parent = 0;
  std::int32_t dept_level = 0;
  std::int32_t totalNum = 0;
  std::int32_t onlineNum = 0;
  // 0 a real department; 1 to 6 the lists the contacts tab and the member
  // pickers show as departments at their root (DeptListType).
  std::int32_t dept_type = 0;
  std::string dept_name;
  std::string deptNameEng;
  std::string dept_tel;
  std::string subDeptsStr;
  // The queries of the store leave it absent; screens may attach people.
  std::optional<std::vector<std::shared_ptr<Emp>>> dept_emps;
  bool isChecked = false;
  // Open in the list that shows it (tree screens set it; queries leave it
  // closed).
  bool isExtended = false;

  // The department name. Employees are visited for their text form, which
  // is empty; nothing else is gathered.
  std::string toString() const;
};

struct DeptInMemory {
  std::int32_t deptId = 0;
  std::string deptName;  // empty for a department stored without a name
  // Absent when the table holds none or an empty one, so readers fall back
  // to the name.
  std::optional<std::string> deptNameEng;
  std::optional<std::string> deptNameContainParentEng;
  // Loaded only when the build's switches ask for them (large in big
  // organisations): the ancestors' ids top-down, and the department's own id
  // followed by everything below it, both comma-separated.
  std::optional<std::string> deptParentDept;
  std::optional<std::string> subDept;
  std::int32_t onlineEmpCount = 0;
  bool isChecked = false;

  // The department's display name: the English name when the interface is
  // not Chinese and one is present, else the name. (Despite its name it is
  // not the path name.)
  std::string deptNameContainParent() const;
};

}  // namespace store
