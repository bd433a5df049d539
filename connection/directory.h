// Directory: the connection layer's side of the in-memory organisation
// (store::OrgMemory): when the employee and department tables may load,
// where they load, and the lookups screens and features make on them.
//
// Loading policy (installed as OrgMemory's hooks): nothing loads while the
// offline-message phase runs (its batch save would compete with a load of
// every employee); the end of the phase asks again. A load runs on its own
// serial queue ("get_employee_from_db", "get_dept_from_db") and swaps the
// whole table in at the end, so readers keep their snapshot meanwhile. A
// table loads only when it is absent: after a change of user or an
// organisation sync dropped it.
//
// Thread-safe. The queues live as long as the Directory (for the process).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/emp.h"

namespace platform {
class DispatchQueue;
}

namespace connection {

class conn;

inline constexpr const char* kEmployeeLoadQueue = "get_employee_from_db";
inline constexpr const char* kDeptLoadQueue = "get_dept_from_db";

class Directory {
 public:
  explicit Directory(conn& c);
  ~Directory();
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // Installs the loading policy as OrgMemory's hooks.
  void install();

  // Starts a load of the department / employee table when it is absent and
  // the offline phase is over; does nothing otherwise.
  void getAllDeptId();
  void getAllEmpArray();
  // The offline phase ended: load what is absent.
  void offlinePhaseEnded();
  // A login answer set conn's userId: the tables of another user are
  // dropped (they load again after the offline phase).
  void sessionStarted();

  // Runs after every employee load this directory started, on the load's
  // queue, once the new table is in (presence catches up on it).
  void setAfterEmployeesLoaded(std::function<void()> callback);

  // True when the employee table is in memory.
  bool employeesLoaded() const;

  // The in-memory records of a department's people / of a person (one per
  // department, in link order). Empty while the table is not loaded (a
  // load is asked for).
  std::vector<std::shared_ptr<store::Emp>> getEmpsByDeptId(std::int32_t deptId);
  std::vector<std::shared_ptr<store::Emp>> getEmpByEmpId(std::int32_t empId);
  // The department's comma-separated ancestor ids; none when the department
  // is not in memory or was loaded without them.
  std::optional<std::string> getDeptParentStrByDeptId(std::int32_t deptId);
  // Clears the selection mark of every in-memory record (member pickers;
  // main thread).
  void setAllEmpNotSelect();

  // The in-memory record of the person whose code matches, ignoring case
  // (the last link loaded); none for an empty code or while the table is
  // not loaded (a load is asked for).
  std::shared_ptr<store::Emp> getEmpByEmpCode(const std::string& code);
  // Every in-memory record, in link order (a new list of the shared
  // records); empty while the table is not loaded.
  std::vector<std::shared_ptr<store::Emp>> getAllEmpInfoArray();

  // The one shared Dept of a department of the in-memory department table,
  // made on first ask from that table (id, name, English name, parent,
  // online count); none when the department is not in memory (a load is
  // asked for). The pickers keep their department marks
  // (isChecked, written on the main thread only) on it, so every screen
  // sees them. A new department table
  // starts new records.
  std::shared_ptr<store::Dept> getDeptInMemoryByDeptId(std::int32_t deptId);
  // isChecked NO on every shared Dept and in-memory department (main
  // thread).
  void setAllDeptsNotSelect();

 private:
  bool mayLoad(const char* what) const;
  void loadEmployees();
  void loadDepartments();

  conn& conn_;
  mutable std::mutex mu_;
  std::shared_ptr<platform::DispatchQueue> empQueue_;
  std::shared_ptr<platform::DispatchQueue> deptQueue_;
  std::function<void()> afterEmployeesLoaded_;
  std::string tablesUser_;  // whose tables OrgMemory may hold
  // The shared Dept records and the department table they were made from
  // (under mu_).
  std::weak_ptr<const void> deptsOf_;
  std::unordered_map<std::int32_t, std::shared_ptr<store::Dept>> depts_;
};

}  // namespace connection
