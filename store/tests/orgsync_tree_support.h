// Small department trees for the organisation sync's store tests, saved the
// way a completed department step saves them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "store/orgsync_files.h"
#include "store/orgsync_save.h"

namespace store::testing {

struct TreeDept {
  int id = 0;
  int parent = 0;
  const char* name = "";
  const char* nameEng = "";
};

// Saves the departments (sort = id, telephone = id * 100) with their
// derived values; true when everything was saved.
inline bool saveTree(OrgDAO& org, std::initializer_list<TreeDept> depts) {
  std::vector<platform::Dictionary> records;
  for (const TreeDept& d : depts) {
    records.push_back(orgsync::makeDeptRecord(std::to_string(d.id), std::to_string(d.parent), d.name, d.nameEng, 1,
                                              std::to_string(d.id), std::to_string(d.id * 100)));
  }
  return orgsync::saveDepts(org, records);
}

}  // namespace store::testing
