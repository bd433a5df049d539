#include "testpeer/peer_org_files.h"

namespace testpeer {

std::string deptFileText(const PeerFixture& f) {
  std::string out;
  for (const PeerDepartment& d : f.departments) {
    out += std::to_string(d.id) + "|" + std::to_string(d.parent) + "|" + d.name + "|" + d.englishName + "|" +
           std::to_string(d.updateType) + "|" + std::to_string(d.sort) + "|" + d.telephone + "\n";
  }
  return out;
}

std::string linkFileText(const PeerFixture& f) {
  std::string out;
  for (const PeerEmployee& e : f.employees) {
    for (const PeerEmployeeDept& l : e.departments) {
      out += std::to_string(l.deptId) + "|" + std::to_string(e.id) + "|" + e.code + "|" + e.name + "|" +
             e.englishName + "|" + std::to_string(e.sex) + "|" + std::to_string(l.sort) + "|" +
             std::to_string(l.updateType) + "\n";
    }
  }
  return out;
}

}  // namespace testpeer
