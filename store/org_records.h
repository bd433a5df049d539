// Records of the organisation store that travel between the organisation
// sync, the store and the picker screens. Value holders only, built fresh by
// each answer or query.
#pragma once

#include <cstdint>
#include <string>

namespace store {

// One employee-department link of the organisation sync (a paged answer or a
// line of the organisation data file).
struct EmpDeptDL {
  static constexpr std::int32_t kDelete = 3;  // updateType of a removed link

  std::int32_t empId = 0;
  std::int32_t deptId = 0;
  std::int32_t empSex = 0;
  std::int32_t rankId = 0;
  std::int32_t profId = 0;
  std::int32_t areaId = 0;
  std::int32_t empSort = 0;
  std::int32_t updateType = 0;
  std::string empCode;
  std::string empName;
  // The English name; builds that search by phone carry the mobile number
  // here instead.
  std::string empNameEng;
  std::string empLogo;
};

// A category row of the member pickers' lists (recent groups, recent
// contacts, filter results, the advanced search's header rows).
struct RecentMember {
  std::int32_t type_id = 0;
  std::int32_t type_level = 0;
  std::int32_t type_parent = 0;
  std::string type_name;
  bool isExtended = false;
  bool isChecked = false;
};

}  // namespace store
