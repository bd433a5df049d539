#include "testpeer/peer_org_generator.h"

namespace testpeer {

void generateOrganisation(PeerFixture& f, const OrgShape& shape) {
  f.departments.clear();
  f.employees.clear();
  f.departments.reserve(shape.departments);
  for (std::size_t i = 0; i < shape.departments; ++i) {
    PeerDepartment d;
    d.id = shape.firstDept + static_cast<std::uint32_t>(i);
    // Department i's parent is (i - 1) / 10: a tree ten wide at each level.
    d.parent = i == 0 ? 0 : shape.firstDept + static_cast<std::uint32_t>((i - 1) / 10);
    d.name = "Dept " + std::to_string(i + 1);
    d.englishName = d.name;
    d.sort = static_cast<std::uint16_t>(i % 10);
    f.departments.push_back(std::move(d));
  }
  f.employees.reserve(shape.employees);
  for (std::size_t i = 0; i < shape.employees && shape.departments > 0; ++i) {
    PeerEmployee e;
    e.id = shape.firstEmployee + static_cast<std::uint32_t>(i);
    e.code = "emp" + std::to_string(i + 1);
    e.name = "Employee " + std::to_string(i + 1);
    e.englishName = e.name;
    e.sex = static_cast<std::uint8_t>(1 + i % 2);
    PeerEmployeeDept link;
    link.deptId = shape.firstDept + static_cast<std::uint32_t>(i % shape.departments);
    link.sort = static_cast<std::uint16_t>(i / shape.departments);
    link.rank = static_cast<std::uint8_t>(i % 4);
    link.profession = static_cast<std::uint8_t>(i % 3);
    link.area = static_cast<std::uint16_t>(i % 5);
    e.departments.push_back(link);
    if (i % 10 == 0 && shape.departments > 1) {
      link.deptId = shape.firstDept + static_cast<std::uint32_t>((i + shape.departments / 2) % shape.departments);
      e.departments.push_back(link);
    }
    f.employees.push_back(std::move(e));
  }
}

}  // namespace testpeer
