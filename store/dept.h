// Dept: one department node of the organisation tree, as the tree and picker
// queries build it for screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace store {

class Emp;

struct Dept {
  std::int32_t dept_id = 0;
  std::int32_t dept_parent = 0;
  std::int32_t dept_level = 0;
  std::int32_t totalNum = 0;
  std::string dept_name;
  std::string deptNameEng;
  std::string dept_tel;
  std::string subDeptsStr;
  // The queries of the store leave it absent; screens may attach people.
  std::optional<std::vector<std::shared_ptr<Emp>>> dept_emps;
  bool isChecked = false;

  // The department name. Employees are visited for their text form, which
  // is empty; nothing else is gathered.
  std::string toString() const;
};

}  // namespace store
