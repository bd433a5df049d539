/*
 * Writes the records gathered by a sync into the organisation tables. The department and link
 * saves pass their steps to inOneTransaction as one chain of && calls, so records go in before the
 * values derived from them, and the first false ends the chain before the commit. saveChangedEmps
 * and saveRpa open no transaction here: the first sorts records by update type, the second turns
 * one common record shape into the row type of its kind.
 */
#include "store/orgsync_save.h"

#include "foundation/log_util.h"
#include "store/db_connection.h"
#include "store/orgsync_files.h"

namespace store::orgsync {

using foundation::LogUtil::debug;

namespace {

// The steps of one save commit together: one sync of the log instead of one
// per step, and never a file whose rows are saved but whose derived values
// are not. A failing step rolls the whole save back.
template <typename Steps>
bool inOneTransaction(OrgDAO& org, Steps steps) {
  const auto db = org.getDbHandle();
  if (!db) return false;
  Transaction transaction(*db);
  // The steps must not run without an open transaction, since their writes could then no longer be
  // undone together.
  if (!transaction.isOpen()) return false;
  return steps() && transaction.commit();
}

}  // namespace

bool saveDepts(OrgDAO& org, const std::vector<platform::Dictionary>& records, SaveMode mode) {
  debug("saveDepts 部门数:" + std::to_string(records.size()));
  return inOneTransaction(org, [&] {
    // In Merge mode the first group is true at once and nothing is removed. The removal belongs
    // inside this chain: done before the transaction, it would survive a rollback and leave no
    // departments.
    return (mode == SaveMode::Merge || org.removeAllDepts()) && org.addDept(records) && org.saveDeptSubDept() &&
           org.saveDeptParentDept() && org.updateDeptEmpCount();
  });
}

bool saveEmpDepts(OrgDAO& org, const std::vector<EmpDeptDL>& links, SaveMode mode) {
  debug("saveEmpDepts 员工与部门关系数:" + std::to_string(links.size()));
  return inOneTransaction(org, [&] {
    return (mode == SaveMode::Merge || org.removeAllLinks()) && org.saveEmpDepts(links) && org.updateDeptEmpCount();
  });
}

ChangedEmps saveChangedEmps(OrgDAO& org, const std::vector<platform::Dictionary>& records) {
  std::vector<platform::Dictionary> deletions;
  std::vector<std::string> changes;
  for (const platform::Dictionary& r : records) {
    if (r.intForKey("update_type") == kUpdateDelete) {
      deletions.push_back(r);
    } else {
      changes.push_back(r.stringForKey("emp_id"));
    }
  }
  // Deletions go to the store as one batch and before the marks. The counts returned are of the
  // records received, so an employee listed twice counts twice.
  if (!deletions.empty()) org.delEmps(deletions);
  debug("saveChangedEmps,addorupdate " + std::to_string(changes.size()) + " ,delete " +
        std::to_string(deletions.size()));
  for (const std::string& id : changes) org.updateEmpInfoFlag(id);
  return {deletions.size(), changes.size()};
}

bool saveRpa(AdvanceQueryDAO& dao, RpaKind kind, const std::vector<RpaRecord>& records) {
  switch (kind) {
    case RpaKind::Rank: {
      std::vector<Rank> ranks;
      for (const RpaRecord& r : records) ranks.push_back(Rank{r.id, r.name, false});
      return dao.saveRank(ranks);
    }
    case RpaKind::Prof: {
      std::vector<Profession> profs;
      for (const RpaRecord& r : records) profs.push_back(Profession{r.id, r.name, false});
      return dao.saveProf(profs);
    }
    case RpaKind::Area: {
      std::vector<Area> areas;
      // The flag comes first in Area but last in Rank and Profession; these are positional
      // initialisers, so the order must follow each struct.
      for (const RpaRecord& r : records) areas.push_back(Area{false, r.id, r.parent, r.name});
      return dao.saveArea(areas);
    }
  }
  // Reached only when kind holds a number outside the three enumerators, for example after a cast.
  return false;
}

}  // namespace store::orgsync
