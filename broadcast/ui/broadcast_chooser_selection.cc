/*
 * Tracks which people and departments are picked and turns them into a recipient count. Picking a
 * person sets the flag on the directory record, lets updateNowSelectedEmp bring the chosen list in
 * line, then rebuilds the total. Picking a department rebuilds the department sum first, because
 * the total starts from it. confirmLook and gathered then read the result for the button and the
 * confirm.
 */
#include "broadcast/ui/broadcast_chooser_selection.h"

#include <algorithm>
#include <utility>

#include "platform/format.h"
#include "store/dept.h"
#include "store/emp.h"

namespace broadcast {

void BroadcastChooserSelection::reset(std::vector<EmpPtr> oldMembers, std::vector<EmpPtr> employees,
                                      std::vector<DeptPtr> depts) {
  old_ = std::move(oldMembers);
  oldIds_.clear();
  for (const auto& e : old_) {
    if (e) oldIds_.insert(e->emp_id);
  }
  chosen_.clear();
  chosenIds_.clear();
  depts_ = std::move(depts);
  // The department records are shared, so a check left from an earlier selection would otherwise
  // be counted in this one.
  for (const auto& d : depts_) d->isChecked = false;
  setEmployees(std::move(employees));
  selectEmpSum_ = 0;
  allResultSum_ = 0;
}

void BroadcastChooserSelection::setEmployees(std::vector<EmpPtr> employees) {
  employees_ = std::move(employees);
  firstRecord_.clear();
  firstRecord_.reserve(employees_.size());
  for (std::size_t i = 0; i < employees_.size(); ++i) {
    // try_emplace keeps the first index of a repeated id: id 7 at positions 2 and 5 maps to 2.
    // Null entries get no index, so a lookup through this map always lands on a real record.
    if (employees_[i]) firstRecord_.try_emplace(employees_[i]->emp_id, i);
  }
}

bool BroadcastChooserSelection::isChosen(std::int32_t empId) const { return chosenIds_.contains(empId); }

bool BroadcastChooserSelection::isDeptChecked(std::int32_t deptId) const {
  for (const auto& d : depts_) {
    if (d->dept_id == deptId) return d->isChecked;
  }
  return false;
}

void BroadcastChooserSelection::updateNowSelectedEmp(const EmpPtr& emp) {
  if (!emp) return;
  if (!emp->isSelected) {
    // The id set answers first, so a person who was not chosen costs no scan of the list. Both
    // containers must change together.
    if (chosenIds_.erase(emp->emp_id) == 0) return;
    std::erase_if(chosen_, [&](const EmpPtr& e) { return e->emp_id == emp->emp_id; });
    return;
  }
  // Existing members never enter, whatever marks their records carry.
  if (isOld(emp->emp_id) || !chosenIds_.insert(emp->emp_id).second) return;
  chosen_.push_back(emp);
}

void BroadcastChooserSelection::selectPeople(const std::vector<EmpPtr>& people, bool status) {
  for (const auto& person : people) {
    if (!person || isOld(person->emp_id)) continue;
    const auto at = firstRecord_.find(person->emp_id);
    if (at == firstRecord_.end()) continue;
    // The flag goes on the record held in employees_, since the one passed in may be another
    // object with the same id.
    const EmpPtr& record = employees_[at->second];
    record->isSelected = status;
    updateNowSelectedEmp(record);
  }
  recomputeAllResultSum();
}

void BroadcastChooserSelection::selectByEmployee(std::int32_t empId, bool status) {
  const auto at = firstRecord_.find(empId);
  if (at != firstRecord_.end() && !isOld(empId)) {
    const EmpPtr& record = employees_[at->second];
    record->isSelected = status;
    updateNowSelectedEmp(record);
  }
  recomputeAllResultSum();
}

void BroadcastChooserSelection::selectByDept(std::int32_t deptId, bool status, const std::vector<std::int32_t>& children,
                                             const std::vector<std::int32_t>& parents) {
  const std::unordered_set<std::int32_t> childIds(children.begin(), children.end());
  const std::unordered_set<std::int32_t> parentIds(parents.begin(), parents.end());
  // The list starts with the department itself, so a size of 1 means there is nothing below it.
  const bool hasSubDepts = children.size() > 1;
  selectEmpSum_ = 0;
  allResultSum_ = 0;
  for (const auto& d : depts_) {
    if (childIds.contains(d->dept_id)) d->isChecked = status;
    // Unchecking takes the check from the ancestors too, since their full counts would still
    // include this department. Checking leaves ancestors alone.
    if (!status && parentIds.contains(d->dept_id)) d->isChecked = false;
    // Represented by its descendants.
    if (hasSubDepts && d->dept_id == deptId) d->isChecked = false;
    // With department 1 over 2 (5 people) and 3 (7 people), checking 1 leaves it unchecked, checks
    // 2 and 3, and gives 12.
    if (d->isChecked) selectEmpSum_ += d->totalNum;
  }
  recomputeAllResultSum();
}

void BroadcastChooserSelection::recomputeAllResultSum() {
  std::unordered_set<std::int32_t> checked;
  for (const auto& d : depts_) {
    if (d->isChecked) checked.insert(d->dept_id);
  }
  std::int32_t outside = 0;
  for (const auto& e : chosen_) {
    // Someone in a checked department is already in its sum. With a sum of 12 and three chosen
    // people, one of them in a checked department, the total is 14.
    if (!checked.contains(e->emp_dept)) ++outside;
  }
  allResultSum_ = selectEmpSum_ + outside;
}

BroadcastChooserSelection::ConfirmLook BroadcastChooserSelection::confirmLook() {
  ConfirmLook look;
  if (allResultSum_ < 1) {
    selectEmpSum_ = 0;
    allResultSum_ = 0;
    look.title = "确定";
    return look;
  }
  look.enabled = true;
  look.title = platform::format("确定(%d)", {allResultSum_});
  // A count of 80 still gets 12 points; 81 gets 9.
  look.fontSize = allResultSum_ > kSmallTitleAbove ? 9 : 12;
  return look;
}

BroadcastChoice BroadcastChooserSelection::gathered() const {
  BroadcastChoice choice;
  for (const auto& d : depts_) {
    if (d->isChecked) choice.depts.push_back(d);
  }
  // Chosen people inside a checked department stay in this list, so its size can exceed what they
  // add to the count.
  choice.people = chosen_;
  return choice;
}

}  // namespace broadcast
