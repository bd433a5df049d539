// The broadcast member chooser's selection and recipient count, apart from
// its screen.
//
// People are chosen on the directory's records (isSelected on the first
// record of each person in employeeArray) and listed once each, in the order
// of choosing, in nowSelectedEmpArray. Departments are checked on a flat
// list of every department (deptArray) and counted by their stored employee
// count: a department with sub-departments stands for its descendants, not
// for itself, so it is never counted twice. The recipient count is the
// checked departments' sum plus the chosen people outside every checked
// department. Existing members can never be chosen.
//
// Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "broadcast/ui/broadcast_chooser_owner.h"

namespace store {
class Emp;
struct Dept;
}  // namespace store

namespace broadcast {

class BroadcastChooserSelection {
 public:
  using EmpPtr = std::shared_ptr<store::Emp>;
  using DeptPtr = std::shared_ptr<store::Dept>;

  // Above this count the confirm title shrinks from 12 to 9 points.
  static constexpr std::int32_t kSmallTitleAbove = 80;

  // How the confirm button looks for the current count.
  struct ConfirmLook {
    bool enabled = false;
    std::string title;
    double fontSize = 12;
  };

  // A fresh selection: the existing members, the employees held in memory
  // (their marks as they are), the departments (all unchecked).
  void reset(std::vector<EmpPtr> oldMembers, std::vector<EmpPtr> employees, std::vector<DeptPtr> depts);
  // The employees again (an organisation reload); the chosen list stays.
  void setEmployees(std::vector<EmpPtr> employees);

  bool isOld(std::int32_t empId) const { return oldIds_.contains(empId); }
  const std::vector<EmpPtr>& oldEmpIdArray() const { return old_; }
  const std::vector<EmpPtr>& nowSelectedEmpArray() const { return chosen_; }
  std::vector<EmpPtr>& nowSelectedEmpArray() { return chosen_; }
  const std::vector<EmpPtr>& employeeArray() const { return employees_; }
  const std::vector<DeptPtr>& deptArray() const { return depts_; }
  bool isChosen(std::int32_t empId) const;
  // The department's check in deptArray (false when it is not listed).
  bool isDeptChecked(std::int32_t deptId) const;

  std::int32_t select_emp_sum() const { return selectEmpSum_; }
  std::int32_t all_result_sum() const { return allResultSum_; }

  // One person's choice: the first record of employeeArray with that id
  // takes the flag and the chosen list follows it; an id not held there
  // changes nothing. The count is recomputed.
  void selectByEmployee(std::int32_t empId, bool status);
  // The same for each of `people`, then one recount.
  void selectPeople(const std::vector<EmpPtr>& people, bool status);
  // Keeps the chosen list in step with a record's flag.
  void updateNowSelectedEmp(const EmpPtr& emp);
  // A department's check: `children` is the department itself followed by
  // every descendant, `parents` its ancestors. Both counts are recomputed.
  void selectByDept(std::int32_t deptId, bool status, const std::vector<std::int32_t>& children,
                    const std::vector<std::int32_t>& parents);
  // all_result_sum from select_emp_sum and the chosen people.
  void recomputeAllResultSum();

  // The look for the current count; a count below 1 also zeroes both sums.
  ConfirmLook confirmLook();
  // The confirm's list: the checked departments, then the chosen people.
  BroadcastChoice gathered() const;

 private:
  std::vector<EmpPtr> old_;
  std::unordered_set<std::int32_t> oldIds_;
  std::vector<EmpPtr> employees_;
  // Person id -> index of his first record in employees_.
  std::unordered_map<std::int32_t, std::size_t> firstRecord_;
  std::vector<EmpPtr> chosen_;
  std::unordered_set<std::int32_t> chosenIds_;
  std::vector<DeptPtr> depts_;
  std::int32_t selectEmpSum_ = 0;
  std::int32_t allResultSum_ = 0;
};

}  // namespace broadcast
