// Department display flags, the organisation reset and account lookups.
#include <unordered_set>

#include "foundation/lan_util.h"
#include "foundation/log_util.h"
#include "foundation/text_case.h"
#include "store/conn_services.h"
#include "store/org_dao.h"
#include "store/org_internal.h"
#include "store/org_memory.h"
#include "store/uvarlo_user.h"

namespace store {

using platform::Dictionary;
using platform::Value;
using namespace org_detail;

namespace {

std::vector<DeptDisplayFlag> flagsFor(const std::vector<std::string>& ids, std::int32_t level) {
  std::vector<DeptDisplayFlag> flags;
  flags.reserve(ids.size());
  for (const auto& id : ids) flags.push_back({idOf(id), level});
  return flags;
}

}  // namespace

bool OrgDAO::updateAllDeptWithDisplayFlag(std::int32_t flag) {
  return run("UPDATE department SET display_flag=?", {flag}, "updateAllDeptWithDisplayFlag");
}

bool OrgDAO::updatePartDeptDisplayFlags(const std::vector<DeptDisplayFlag>& flags) {
  if (flags.empty()) return true;
  auto applyAll = [&] {
    bool ok = true;
    // An update that fails makes the result false but does not stop the ones after it.
    for (const auto& flag : flags) {
      if (!operateSql("UPDATE department SET display_flag=? WHERE dept_id=?", getDbHandle(), nullptr,
                      {flag.show_level, flag.dept_id})) {
        log("updatePartDeptDisplayFlags 出错了");
        ok = false;
      }
    }
    return ok;
  };
  auto db = getDbHandle();
  if (!db) return false;
  Transaction transaction(*db);
  // Without a transaction the updates still run, each on its own.
  if (!transaction.isOpen()) return applyAll();
  const bool ok = applyAll();
  // The commit comes first in the expression: with ok in front, one failed update would skip the
  // commit and lose those that succeeded.
  return transaction.commit() && ok;
}

void OrgDAO::displayParentDeptAndSubDept(std::int32_t deptId) {
  const auto row = searchDept(std::to_string(deptId));
  if (!row) return;
  const std::vector<std::string> parents = splitIds(textOf((*row)["dept_parent_dept"]));
  const std::vector<std::string> branch = splitIds(textOf((*row)["sub_dept"]));
  log("displayParentDeptAndSubDept 显示父部门 " + join(parents, ","));
  log("displayParentDeptAndSubDept 显示自己以及子部门 " + join(branch, ","));
  // A sub_dept list built by getSubDeptsStr starts with the department itself, so parents,
  // department and descendants go into a single batch.
  std::vector<DeptDisplayFlag> flags = flagsFor(parents, kDeptShown);
  for (const auto& flag : flagsFor(branch, kDeptShown)) flags.push_back(flag);
  updatePartDeptDisplayFlags(flags);
}

void OrgDAO::hideDeptAndSubDept(std::int32_t deptId) {
  const auto row = searchDept(std::to_string(deptId));
  if (!row) return;
  const std::vector<std::string> branch = splitIds(textOf((*row)["sub_dept"]));
  log("hideDeptAndSubDept 隐藏以下部门" + join(branch, ","));
  // The branch is hidden first, because hideOrDspDept then decides on the direct parent by the
  // children still shown.
  updatePartDeptDisplayFlags(flagsFor(branch, kDeptHidden));
  const std::vector<std::string> parents = splitIds(textOf((*row)["dept_parent_dept"]));
  // dept_parent_dept runs from the top down, so back() is the direct parent.
  if (!parents.empty()) hideOrDspDept(idOf(parents.back()));
}

void OrgDAO::hideOrDspDept(std::int32_t deptId) {
  // Upward while departments are left without a shown child; a department
  // met twice (cyclic parents) ends the walk.
  std::unordered_set<std::int32_t> visited;
  // Take 30, just hidden, under 20 under 10: if 20 has no shown child left it is hidden too, and
  // 10 is looked at next; a shown sibling of 20 ends the walk there.
  std::int32_t current = deptId;
  while (visited.insert(current).second) {
    if (!getLocalNextDeptInfoWithLevel(std::to_string(current), 0).empty()) return;
    const auto row = searchDept(std::to_string(current));
    updatePartDeptDisplayFlags({{current, kDeptHidden}});
    log("hideOrDspDept 隐藏部门" + (row ? textOf((*row)["dept_name"]) : std::to_string(current)));
    if (!row) return;
    const std::vector<std::string> parents = splitIds(textOf((*row)["dept_parent_dept"]));
    if (parents.empty()) return;
    current = idOf(parents.back());
  }
}

void OrgDAO::dspDefaultDept() {
  const auto depts = getUserDeptsArray();
  if (!depts) return;
  for (std::int32_t deptId : *depts) {
    const auto row = searchDept(std::to_string(deptId));
    if (!row) continue;
    log("dspDefaultDept 当前登录用户所在部门为 " + std::to_string(deptId) + " " + textOf((*row)["dept_name"]));
    const std::vector<std::string> parents = splitIds(textOf((*row)["dept_parent_dept"]));
    if (parents.empty()) continue;
    log("dspDefaultDept 当前登录用户父部门" + join(parents, ","));
    // With parents 10,20,30 the branch of 20, the second level, is shown together with 10. A
    // single parent means the user's department is itself at the second level, and then all
    // departments are shown.
    if (parents.size() >= 2) {
      displayParentDeptAndSubDept(idOf(parents[1]));
    } else {
      updateAllDeptWithDisplayFlag(kDeptShown);
    }
  }
}

void OrgDAO::refreshOrgByHand() {
  // Nothing is deleted here: a connection lost before the answers would
  // leave the directory empty. The stored stamps stay as well, so such a
  // refresh is followed by the usual sync at the next login.
  log("开始手动刷新组织架构...");
  // The hook is a copy and runs without the lock held; an unset one is skipped.
  if (auto hook = syncHooks().restartOrgSyncByHand) hook();
}

bool OrgDAO::removeAllDepts() { return run("DELETE FROM department", {}, "removeAllDepts"); }

bool OrgDAO::removeAllLinks() {
  const Value user = platform::intValueOf(connServices()->userId());
  // Employees are deleted only if deleting the links succeeded, and the current user's own row is
  // kept. The two statements are not joined in a transaction here, unlike in clearEmpDeptData.
  return run("DELETE FROM emp_dept", {}, "removeAllLinks") &&
         run("DELETE FROM employee WHERE emp_id<>?", {user}, "removeAllLinks");
}

void OrgDAO::clearEmpDeptData() {
  // The stamps are reset before the rows go. If the process stopped between the two steps, the
  // next sync would fetch the data again, whereas the reverse order could leave empty tables with
  // stamps that say nothing is due.
  uVarloUser::getDatabase()->initEmpDeptUpdateTime();
  log("clearEmpDeptData:删除员工与部门关系数据和员工资料数据...");
  const Value user = platform::intValueOf(connServices()->userId());
  runAll({{"DELETE FROM emp_dept", {}}, {"DELETE FROM employee WHERE emp_id<>?", {user}}}, "clearEmpDeptData");
  log("员工与部门关系数据已经删除，本地时间戳也设置为0，接下来正常同步即可...");
  if (auto hook = syncHooks().resetEmpDeptStamp) hook();
}

std::shared_ptr<Emp> OrgDAO::getEmpByUserAccount(const std::string& code) {
  Rows rows = querySql("SELECT * FROM employee WHERE emp_code = ? COLLATE NOCASE LIMIT 1", {code});
  return rows.empty() ? nullptr : empOf(rows[0]);
}

std::int32_t OrgDAO::getEmpIdByUserAccount(const std::string& code) {
  if (auto table = OrgMemory::shared().employees()) {
    // The key is folded by ASCII case, as COLLATE NOCASE does in the query below. Once the table
    // is loaded it decides alone: a code it lacks gives -1 without a look in the database.
    auto it = table->byCode.find(foundation::asciiLower(code));
    return it == table->byCode.end() ? -1 : it->second->emp_id;
  }
  Rows rows = querySql("SELECT emp_id FROM employee WHERE emp_code = ? COLLATE NOCASE LIMIT 1", {code});
  return rows.empty() ? -1 : rows[0].intForKey("emp_id");
}

std::int32_t OrgDAO::getDeptIdOfMyComputerDept() {
  Rows rows = querySql("SELECT dept_id FROM department WHERE dept_parent=0 AND dept_name=? LIMIT 1", {"我的电脑"});
  return rows.empty() ? -1 : rows[0].intForKey("dept_id");
}

std::int32_t OrgDAO::getRankIdWithUserId(std::int32_t empId) {
  // An employee in several departments has several links; the one with the lowest rowid decides.
  Rows rows = querySql("SELECT rank_id FROM emp_dept WHERE emp_id=? ORDER BY rowid LIMIT 1", {empId});
  return rows.empty() ? -1 : rows[0].intForKey("rank_id");
}

std::string OrgDAO::getDeptNameWithParentByDeptInfo(const Dictionary& row) {
  const std::string name = textOf(row["dept_name"]);
  const std::string nameEng = textOf(row["dept_name_eng"]);
  const bool chinese = foundation::LanUtil::isChinese();
  const Value& parent = row["dept_parent"];
  if (parent.isAbsent() || parent.isNull()) return chinese ? name : (nameEng.empty() ? name : nameEng);
  // The department's own id goes in first so that a cycle back to it ends the walk.
  std::vector<std::string> ids{std::to_string(row.intForKey("dept_id"))};
  std::vector<std::string> names{name};
  std::vector<std::string> namesEng{nameEng};
  getDeptParentByDeptId(parent.intValue(), ids, names, namesEng);
  std::vector<std::string> parts;
  // Names were gathered from the bottom up and both lists grow together, so one index fits both.
  // An empty English name falls back for its own segment only: names {C, B} with English names
  // {"", Bee} give "Bee/C".
  for (std::size_t i = names.size(); i-- > 0;) {
    parts.push_back(chinese || namesEng[i].empty() ? names[i] : namesEng[i]);
  }
  return join(parts, "/");
}

}  // namespace store
