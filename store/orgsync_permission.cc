#include "store/orgsync_permission.h"

#include <algorithm>
#include <utility>

#include "foundation/log_util.h"
#include "platform/runloop.h"
#include "store/conn_services.h"
#include "store/org_memory.h"

namespace store {

using foundation::LogUtil::debug;
using platform::Value;

namespace {

std::int32_t currentUserId() {
  const std::string id = connServices()->userId();
  return id.empty() ? -1 : Value(id).intValue();
}

std::vector<std::int32_t> splitIds(const std::string& text) {
  std::vector<std::int32_t> ids;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) ids.push_back(Value(text.substr(start, end - start)).intValue());
    start = end + 1;
  }
  return ids;
}

void setPermission(Emp& emp, std::int32_t value) { emp.permission = std::make_shared<PermissionModel>(value); }

// Screens read the in-memory records on the main thread: they change there
// too, in the order the rules came, never under a screen's feet.
void onMain(platform::Task change) {
  if (platform::isMainThread()) {
    change();
  } else {
    platform::dispatchAsyncMain(std::move(change));
  }
}

}  // namespace

void BlackListModel::setHideType(std::int32_t value) {
  hideType_ = value;
  permission_.setPermission(value);
}

PermissionDAO& PermissionDAO::getDatabase() {
  static PermissionDAO* instance = new PermissionDAO();
  return *instance;
}

bool PermissionDAO::run(std::string_view sql, const std::vector<Value>& values) {
  const bool ok = operateSql(sql, getDbHandle(), nullptr, values);
  if (!ok) debug("PermissionDAO sql 操作失败");
  return ok;
}

Rows PermissionDAO::rows(std::string_view sql, const std::vector<Value>& values) {
  Rows out;
  operateSql(sql, getDbHandle(), &out, values);
  return out;
}

void PermissionDAO::saveIfIsSpecial(const SpecialListModel& special) {
  if (special.userType != kSpecialEmployee) return;
  const bool isSpecial = special.updateType == kSpecialAdd || special.updateType == kSpecialChange;
  run("UPDATE emp_dept SET is_special=? WHERE emp_id=?", {isSpecial ? 1 : 0, special.userId});
  onMain([empId = special.userId, isSpecial] {
    for (const auto& emp : OrgMemory::shared().recordsOf(empId)) emp->isSpecial = isSpecial;
  });
}

void PermissionDAO::addWhiteUser(const WhiteListModel& white) {
  run("INSERT INTO white_list(special_id,special_type,white_id) VALUES(?,?,?)",
      {white.userId, white.userType, white.whiteUserId});
}

void PermissionDAO::deleteWhiteUser(const WhiteListModel& white) {
  run("DELETE FROM white_list WHERE special_id=? AND special_type=? AND white_id=?",
      {white.userId, white.userType, white.whiteUserId});
}

bool PermissionDAO::isBlack(const BlackListModel& rule) {
  // Only an exemption of the logged-in user counts: another user's entry
  // says nothing about what this user may see.
  return rows("SELECT 1 FROM white_list WHERE special_id=? AND special_type=? AND white_id=? LIMIT 1",
              {rule.userId, rule.userType, currentUserId()})
      .empty();
}

std::optional<BlackListModel> PermissionDAO::getSpeicialUser(std::int32_t userId, std::int32_t userType) {
  const Rows found =
      rows("SELECT hide_type,isblack FROM black_list WHERE user_id=? AND user_type=?", {userId, userType});
  if (found.empty()) return std::nullopt;
  BlackListModel rule;
  rule.userId = userId;
  rule.userType = userType;
  rule.setHideType(found[0].intForKey("hide_type"));
  rule.isBlack = found[0].intForKey("isblack");
  return rule;
}

bool PermissionDAO::isOwnDeptOrAncestor(std::int32_t deptId) {
  const auto own = org_.getUserDeptsArray();
  if (!own) return false;
  const std::string id = std::to_string(deptId);
  for (std::int32_t d : *own) {
    if (d == deptId) return true;
    const std::vector<std::string> ancestors = org_.getParentDepts(std::to_string(d));
    if (std::find(ancestors.begin(), ancestors.end(), id) != ancestors.end()) return true;
  }
  return false;
}

void PermissionDAO::addSpeicalUser(BlackListModel rule) {
  if (rule.userType == kSpecialEmployee && rule.userId == currentUserId()) {
    debug("addSpeicalUser ignores a rule about the user himself");
    return;
  }
  if (rule.userType == kSpecialDept && isOwnDeptOrAncestor(rule.userId)) {
    debug("addSpeicalUser ignores a rule about the user's own department " + std::to_string(rule.userId));
    return;
  }
  if (isBlack(rule)) {
    rule.isBlack = 1;
    if (rule.permission().isHidden()) needRecount_ = true;
  } else {
    rule.isBlack = 0;
  }
  // A rule the server sends again replaces the stored one.
  run("INSERT OR REPLACE INTO black_list(user_id,user_type,hide_type,isblack) VALUES(?,?,?,?)",
      {rule.userId, rule.userType, rule.hideType(), rule.isBlack});
  if (rule.isBlack == 0) rule.setHideType(0);
  updateOrgData(rule);
}

void PermissionDAO::updateSpecialUser(BlackListModel rule) {
  const auto stored = getSpeicialUser(rule.userId, rule.userType);
  if (!stored) {
    addSpeicalUser(rule);
    return;
  }
  run("UPDATE black_list SET hide_type=? WHERE user_id=? AND user_type=?", {rule.hideType(), rule.userId, rule.userType});
  if (stored->isBlack != 1) return;
  if (stored->hideType() != rule.hideType() && (stored->permission().isHidden() || rule.permission().isHidden())) {
    needRecount_ = true;
  }
  rule.isBlack = 1;
  updateOrgData(rule);
}

void PermissionDAO::deleteSpecialUser(BlackListModel rule) {
  const auto stored = getSpeicialUser(rule.userId, rule.userType);
  if (!stored) return;
  run("DELETE FROM black_list WHERE user_id=? AND user_type=?", {rule.userId, rule.userType});
  if (stored->isBlack != 1) return;
  if (stored->permission().isHidden()) needRecount_ = true;
  rule.setHideType(0);
  updateOrgData(rule);
}

void PermissionDAO::updateSpecialUserBlackFlag(BlackListModel rule) {
  run("UPDATE black_list SET isblack=? WHERE user_id=? AND user_type=?", {rule.isBlack, rule.userId, rule.userType});
  if (rule.isBlack == 0) rule.setHideType(0);
  updateOrgData(rule);
}

void PermissionDAO::updateOrgData(const BlackListModel& rule) {
  if (rule.userType == kSpecialEmployee) {
    applyToEmployee(rule.userId, rule.hideType());
  } else if (rule.userType == kSpecialDept) {
    applyToDept(rule.userId, rule.hideType());
  }
}

void PermissionDAO::reapplyStoredRules() {
  bool hidden = false;
  for (std::int32_t type : {kSpecialDept, kSpecialEmployee}) {
    for (const platform::Dictionary& row :
         rows("SELECT user_id,hide_type,isblack FROM black_list WHERE user_type=?", {type})) {
      BlackListModel rule;
      rule.userId = row.intForKey("user_id");
      rule.userType = type;
      rule.isBlack = row.intForKey("isblack");
      rule.setHideType(row.intForKey("hide_type"));
      if (type == kSpecialEmployee) saveIfIsSpecial({rule.userId, type, kSpecialAdd, rule.hideType()});
      if (rule.isBlack == 0) continue;
      hidden = hidden || rule.permission().isHidden();
      updateOrgData(rule);
    }
  }
  if (hidden) {
    needRecount_ = true;
    reComputeDeptEmpCountIfNeed();
  }
}

void PermissionDAO::applyToEmployee(std::int32_t empId, std::int32_t hide) {
  if (hide != 0) {
    run("UPDATE emp_dept SET permission=? WHERE emp_id=?", {hide, empId});
    onMain([empId, hide] {
      for (const auto& emp : OrgMemory::shared().recordsOf(empId)) setPermission(*emp, hide);
    });
    return;
  }
  // No rule of his own: each link takes its department's permission again,
  // whether or not the in-memory list is loaded.
  const Rows links = rows(
      "SELECT d.dept_id AS dept_id, IFNULL(p.dept_permission,0) AS dept_permission FROM emp_dept d "
      "LEFT JOIN department p ON p.dept_id=d.dept_id WHERE d.emp_id=?",
      {empId});
  std::vector<std::pair<std::int32_t, std::int32_t>> byDept;
  for (const platform::Dictionary& link : links) {
    const std::int32_t dept = link.intForKey("dept_id");
    const std::int32_t permission = link.intForKey("dept_permission");
    run("UPDATE emp_dept SET permission=? WHERE emp_id=? AND dept_id=?", {permission, empId, dept});
    byDept.emplace_back(dept, permission);
  }
  onMain([empId, byDept] {
    auto memory = OrgMemory::shared().employees();
    if (!memory) return;
    for (const auto& [dept, permission] : byDept) {
      if (auto emp = memory->link(empId, dept)) setPermission(*emp, permission);
    }
  });
}

void PermissionDAO::applyToDept(std::int32_t deptId, std::int32_t hide) {
  const Rows found = rows("SELECT sub_dept FROM department WHERE dept_id=?", {deptId});
  if (found.empty()) return;
  std::vector<std::int32_t> ids = splitIds(found[0].stringForKey("sub_dept"));
  if (ids.empty()) ids.push_back(deptId);
  const bool inTransaction = beginTransaction();
  for (std::int32_t id : ids) {
    run("UPDATE department SET dept_permission=? WHERE dept_id=?", {hide, id});
    run("UPDATE emp_dept SET permission=? WHERE dept_id=? AND is_special=0", {hide, id});
  }
  if (inTransaction) commitTransaction();
  onMain([ids, hide] {
    auto memory = OrgMemory::shared().employees();
    if (!memory) return;
    for (std::int32_t id : ids) {
      auto it = memory->byDept.find(id);
      if (it == memory->byDept.end()) continue;
      for (const auto& emp : it->second) {
        if (!emp->isSpecial) setPermission(*emp, hide);
      }
    }
  });
}

void PermissionDAO::reComputeDeptEmpCountIfNeed() {
  if (!needRecount_.exchange(false)) return;
  if (!org_.updateDeptEmpCount()) needRecount_ = true;  // try again after the next batch
}

}  // namespace store
