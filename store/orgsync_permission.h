// The permission store: rules of the server's special list (hide an
// employee or a department, hide part of the details or the presence,
// forbid messages to them) and its white list (users a rule does not apply
// to). PermissionDAO stores the rules, decides whether each applies to the
// logged-in user, writes the resulting permission byte into emp_dept
// ("permission") and department ("dept_permission"), updates the in-memory
// employees (OrgMemory) and has the department counts recomputed when a
// hidden rule changed.
//
// Tables: black_list(user_id, user_type, hide_type, isblack), primary key
// (user_id, user_type); white_list(special_id, special_type, white_id).
// An employee's own rule wins over his departments' (emp_dept.is_special).
//
// Runs on the connection's message thread; the in-memory Emp records it
// changes are read by screens on the main thread, so their changes (the
// permission replaced whole, the is_special mark) are posted there, in
// order. Every value is a bound parameter.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/org_dao.h"
#include "store/permission_model.h"
#include "store/row_models.h"
#include "store/uvarlo.h"

namespace store {

// Kinds of a rule's subject.
enum PermissionUserType : std::int32_t { kSpecialEmployee = 0, kSpecialDept = 1 };
// Update types of special and white entries.
enum PermissionUpdate : std::int32_t { kSpecialAdd = 1, kSpecialChange = 2, kSpecialDelete = 3 };

// One special-list entry from the server.
struct SpecialListModel {
  std::int32_t userId = 0;
  std::int32_t userType = 0;
  std::int32_t updateType = 0;
  std::int32_t hideType = 0;
};

// A rule as the permission store works with it.
class BlackListModel {
 public:
  std::int32_t userId = 0;
  std::int32_t userType = 0;
  // 1 when the rule applies to the logged-in user.
  std::int32_t isBlack = 0;

  // Stores the value and rebuilds the permission from it.
  void setHideType(std::int32_t value);
  // 1 whenever the hidden bit is set (the organisation queries leave out
  // exactly 1), else the stored value.
  std::int32_t hideType() const { return permission_.isHidden() ? 1 : hideType_; }
  const PermissionModel& permission() const { return permission_; }

 private:
  std::int32_t hideType_ = 0;
  PermissionModel permission_;
};

// White-list entries are WhiteListModel (row_models.h): `whiteUserId` is
// exempt from the rule of (`userId`, `userType`).

class PermissionDAO : public virtual uVarlo {
 public:
  static PermissionDAO& getDatabase();
  PermissionDAO() = default;

  // An employee entry sets is_special of his links (1 for add or change, 0
  // for delete) and of his in-memory records; a department entry nothing.
  void saveIfIsSpecial(const SpecialListModel& special);
  void addWhiteUser(const WhiteListModel& white);
  void deleteWhiteUser(const WhiteListModel& white);
  // True when no white-list entry exempts the logged-in user from the rule.
  bool isBlack(const BlackListModel& rule);
  // The stored rule; none when there is none.
  std::optional<BlackListModel> getSpeicialUser(std::int32_t userId, std::int32_t userType);

  // Stores and applies a new rule; ignored for the logged-in user himself and
  // for his departments and their ancestors.
  void addSpeicalUser(BlackListModel rule);
  // Changes a stored rule (adds it when unknown); applied only when it
  // applies to the logged-in user.
  void updateSpecialUser(BlackListModel rule);
  // Removes a stored rule; one that applied is undone (links take their
  // department's permission again).
  void deleteSpecialUser(BlackListModel rule);
  // Stores whether the rule applies to the user now and applies it (a rule
  // that stopped applying restricts nothing).
  void updateSpecialUserBlackFlag(BlackListModel rule);
  // Writes the rule's permission (hideType) into the directory and memory.
  void updateOrgData(const BlackListModel& rule);
  // Writes every stored rule that applies to the user into the directory
  // again (department rules first, so a person's own rule wins), with the
  // employees' is_special marks: departments or links stored anew by a sync
  // carry no permission, and the server sends the special list right after
  // the login, before a first login's organisation arrives.
  void reapplyStoredRules();

  // Recomputes the department counts when a hidden rule changed since the
  // last recount, then clears the mark.
  void reComputeDeptEmpCountIfNeed();
  bool needReComputeDeptEmpCout() const { return needRecount_.load(); }
  void setNeedReComputeDeptEmpCout(bool need) { needRecount_ = need; }

 private:
  bool run(std::string_view sql, const std::vector<platform::Value>& values);
  Rows rows(std::string_view sql, const std::vector<platform::Value>& values);
  bool isOwnDeptOrAncestor(std::int32_t deptId);
  void applyToEmployee(std::int32_t empId, std::int32_t hide);
  void applyToDept(std::int32_t deptId, std::int32_t hide);

  OrgDAO org_;
  std::atomic<bool> needRecount_{false};
};

}  // namespace store
