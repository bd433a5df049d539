// The saves of a completed organisation sync step, the same for the packet
// mode and the file mode: the collected records go to the organisation store
// at once, then the derived values are recomputed once for the whole table,
// all in one transaction (one commit, and a failing step rolls the records
// back with it). The caller advances the kind's stamp
// only when a save answered true, so a failed save is asked for again at the
// next login.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/value.h"
#include "store/advanced_query.h"
#include "store/org_dao.h"
#include "store/org_records.h"
#include "store/row_models.h"

namespace store::orgsync {

// Whether a save merges changes into the stored kind or replaces it with a
// complete list (the user's refresh): the old rows go in the same
// transaction, so they stay when the save fails.
enum class SaveMode { Merge, ReplaceAll };

// Departments (records of orgsync_files.h makeDeptRecord), then, stopping
// at the first failure, sub-department lists, ancestor lists with the path
// names, and employee counts. True when all of them were saved.
bool saveDepts(OrgDAO& org, const std::vector<platform::Dictionary>& records, SaveMode mode = SaveMode::Merge);

// Links (deletions of update type 3, the others with their employee rows),
// then employee counts. True when both were saved. Replacing drops every
// link and every employee but the user first.
bool saveEmpDepts(OrgDAO& org, const std::vector<EmpDeptDL>& links, SaveMode mode = SaveMode::Merge);

// Changed employees, each {"emp_id": decimal text, "update_type": number}:
// those of update type 3 are deleted (someone the user has messages from
// keeps his row, linked to department 0), every other one is marked to have
// his details fetched again.
struct ChangedEmps {
  std::size_t deleted = 0;
  std::size_t changed = 0;
};
ChangedEmps saveChangedEmps(OrgDAO& org, const std::vector<platform::Dictionary>& records);

// Ranks, professions and areas of one page (deletions already dropped).
enum class RpaKind : int { Rank = 0, Prof = 1, Area = 2 };
struct RpaRecord {
  std::int32_t id = 0;
  std::string name;
  std::int32_t parent = 0;  // areas only
};
bool saveRpa(AdvanceQueryDAO& dao, RpaKind kind, const std::vector<RpaRecord>& records);

}  // namespace store::orgsync
