// UserDataDAO: the user-data store of the per-user file: the roaming lists
// (common contacts in common_emp, common departments in common_dept), the
// group types of common and fixed groups, and fixed (system) groups with
// their members. UserDataConn (user_data_sync.h) writes the server's lists
// through it; screens read and change them.
//
// common_emp.is_default says whose entry a row is: 0 the user's own, 1 given
// by the company, 2 both. Adding or removing one side keeps the other: an
// own entry added to a company one makes 2, removing the own side of a 2
// leaves 1 (and the reverse for company entries), so a sync of one list never
// takes away an entry of the other.
//
// Every value is a bound parameter. Thread-safe; nothing is posted while a
// store lock or transaction is held.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/emp.h"
#include "store/uvarlo.h"

namespace store {

class UserDataDAO : public virtual uVarlo {
 public:
  // common_emp.is_default values.
  static constexpr std::int32_t kOwnEntry = 0;
  static constexpr std::int32_t kCompanyEntry = 1;
  static constexpr std::int32_t kBothEntry = 2;
  // conversation.group_type values.
  static constexpr std::int32_t kFixedGroup = 1;
  static constexpr std::int32_t kCommonGroup = 2;

  // The singleton, created on first use; it works on the shared connection.
  static UserDataDAO& getDatabase();

  UserDataDAO();
  ~UserDataDAO() override;

  // ---------------- common departments ----------------
  void addCommonDept(const std::vector<std::string>& deptIds);
  void removeCommonDepts(const std::vector<std::string>& deptIds);
  void removeAllCommonDepts();
  // The list becomes exactly `deptIds`, in one transaction; false (list
  // unchanged) when it cannot be written.
  bool replaceCommonDepts(const std::vector<std::string>& deptIds);
  std::vector<std::string> getAllCommonDeptIds();

  // ---------------- common contacts ----------------
  // Adds the ids as company entries (`isDefault`) or own entries, in one
  // transaction, keeping the other side of existing rows.
  void addCommonEmp(const std::vector<std::string>& empIds, bool isDefault);
  // addCommonEmp(ids, true).
  void addDefalutCommonEmp(const std::vector<std::string>& empIds);
  // Takes the company side away from every row: 1 rows go, 2 become 0.
  void removeAllDefaultCommonEmp();
  // Takes the own side away from every row: 0 rows go, 2 become 1.
  void removeAllOwnCommonEmps();
  // Deletes the rows whose is_default is exactly `isDefault`.
  void removeAllCommonEmps(std::int32_t isDefault);
  // Takes the user's own side away from these people (a company entry
  // stays).
  void removeCommonEmp(const std::string& empId);
  void removeCommonEmps(const std::vector<std::string>& empIds);
  // The user's own list (isDefault false) or the company's list becomes
  // exactly `empIds`, in one transaction; the other side is kept. False
  // (nothing changed) when it cannot be written.
  bool replaceCommonEmps(const std::vector<std::string>& empIds, bool isDefault);
  bool isCommonEmp(const std::string& empId);
  bool isDefaultCommonEmp(const std::string& empId);
  // The common contacts with an employee row, each with isDefaultCommonEmp
  // set for company entries and the person's rights as getEmpInfo reads
  // them, by the person's highest sort weight (largest first), then code.
  std::vector<std::shared_ptr<Emp>> getAllCommonEmp();

  // ---------------- common and fixed groups ----------------
  void addOneCommonGroup(const std::string& convId);
  void removeOneCommonGroup(const std::string& convId);
  bool isCommonGroup(const std::string& convId);
  bool isSystemGroup(const std::string& convId);
  // Stores a fixed group: `values` {"create_emp_id","conv_id","conv_title",
  // "create_time"}, `members` {"emp_id","conv_id","is_admin"}. An existing
  // conversation is updated and marked fixed; otherwise a group
  // conversation (conv_type 1, recv_flag 0, group_type 1) is added. The
  // member list becomes exactly `members` (with their administrator
  // flags). Conversation and members are written in one transaction; then
  // cmdId 3 (when it existed) and cmdId 1 are announced. False, nothing
  // written or announced, for a conversation id that is not a plain name or
  // when the transaction fails.
  bool addSystemGroup(const platform::Dictionary& values, const platform::Array& members);
  // Deletes the conversation with its records (announced with cmdId 6).
  void deleteSystemGroup(const std::string& convId);
  // emp_id (decimal text) -> "1" for the group's administrators.
  platform::Dictionary getAllAdminOfSystemGroup(const std::string& convId);

 private:
  bool addEmpSide(const std::vector<std::string>& empIds, bool isDefault);
  bool removeEmpSide(const std::vector<std::string>* empIds, bool isDefault);
};

}  // namespace store
