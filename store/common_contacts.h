// CommonContactsDAO: the reading side of the user's short lists and of the
// group kinds, for the contact screens and the group features: common
// contacts in presence order, common departments with their names, fixed
// and common groups, recent ordinary groups, and the member and
// administrator changes of fixed groups. The lists themselves are written
// by UserDataDAO (user_data_sync_dao.h), which also holds the flags of the
// common_emp rows.
//
// Every value is a bound parameter. Thread-safe (statements run under the
// shared connection's lock); nothing is posted while a lock is held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/conversation.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo.h"

namespace store {

class CommonContactsDAO : public virtual uVarlo {
 public:
  // conversation.group_type of an ordinary group (UserDataDAO names the
  // fixed and common kinds).
  static constexpr std::int32_t kOrdinaryGroup = 0;
  // The group kind a group message is sent with.
  static constexpr std::int32_t kSendAsGroup = 1;
  static constexpr std::int32_t kSendAsFixedGroup = 2;
  // Recent ordinary groups listed at most.
  static constexpr int kRecentGroupsMax = 100;

  // The singleton, created on first use; it works on the shared connection.
  static CommonContactsDAO& getDatabase();

  CommonContactsDAO();
  ~CommonContactsDAO() override;

  // ---------------- common contacts ----------------
  // The common contacts who have an employee row and a department link,
  // one per (person, link permission), in link order (emp_sort descending,
  // then code), then grouped by presence (orderByPresence). Each carries
  // its link permission and isDefaultCommonEmp for company entries.
  std::vector<std::shared_ptr<Emp>> getAllCommonEmp();
  // Every employee by code descending, with their department path names.
  std::vector<std::shared_ptr<Emp>> getAllEmp();

  // ---------------- common departments ----------------
  bool isCommonDept(std::int32_t deptId);
  // The common departments that exist, by dept_sort then name, with id,
  // name and English name. The Qemra build lists the user's own
  // departments (not common ones) first.
  std::vector<std::shared_ptr<Dept>> getAllCommonDept();
  // Department id (decimal text) -> "YES" for each common department that
  // exists.
  platform::Dictionary getAllCommonDeptDic();

  // ---------------- fixed and common groups ----------------
  // Groups (conv_type 1) of a group_type by title, each with its member
  // count and merged logo; empty when none.
  std::vector<std::shared_ptr<Conversation>> getALlGroupByType(std::int32_t groupType);
  std::vector<std::shared_ptr<Conversation>> getALlSystemGroup() { return getALlGroupByType(UserDataDAO::kFixedGroup); }
  std::vector<std::shared_ptr<Conversation>> getALlCommonGroup() { return getALlGroupByType(UserDataDAO::kCommonGroup); }
  // Marks each group common.
  void addCommonGroups(const std::vector<std::string>& convIds);
  // The logged-in user administers the group.
  bool isAdminOfConv(const std::string& convId);
  // kSendAsFixedGroup for a fixed group, else kSendAsGroup.
  std::int32_t getGroupTypeValueByConvId(const std::string& convId);
  // Listed ordinary groups, newest message first, at most kRecentGroupsMax.
  std::vector<std::shared_ptr<Conversation>> getRecentNormalGroups();
  // Fills conv_id, conv_title, conv_type, groupType and last_msg_id from a
  // row and lets the merged-logo store attach the group's logo.
  void putDicData(const platform::Dictionary& row, Conversation& conv);

  // Fixed-group members {"conv_id","emp_id","is_admin"}: added (or made
  // current again) with their administrator flags.
  void addSystemGroupEmp(const platform::Array& members);
  // Only the administrator flags of those members.
  void setAdminOfSystemGroupEmp(const platform::Array& members);
  // The member {"conv_id","emp_id"} is no longer current.
  void deleteSystemGroupEmp(const platform::Dictionary& member);
  // Conversation columns of a fixed group.
  void updateSystemGroup(const std::string& convId, const platform::Dictionary& values);
};

}  // namespace store
