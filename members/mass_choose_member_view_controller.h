// chooseForSepcialViewController: the mass-recipient picker. One instance
// is kept for good (kept()): the mass-message list pushes it on each new
// message, so it is left on the tree page to start afresh and on the filter
// page to come back with its conditions, results and choice.
//
// Beside the people (the marks and the chosen list of the special picker),
// it ticks departments: the ticks are a set of department ids, and rows
// only show membership, so a department the store lists but memory lacks is
// ticked and sent like any other. A department's tick walks its subtree (the
// in-memory sub_dept, else the stored one) and chooses its people; a
// person's change re-derives his department and its ancestors: ticked once
// every person they hold that may be chosen is chosen and every listed
// sub-department is ticked, unticked otherwise.
//
// The limit is the rights table's mass limit (key "8" of the login answer);
// it counts chosen people only. Confirming sends the ticked departments
// less those inside another ticked one, then the chosen people outside them,
// with the count of chosen people, to the shared chat screen in mass mode,
// which stores the mass conversation when it shows.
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

#include "broadcast/mass_dao.h"
#include "members/recipient_picker_base.h"

namespace members {

class chooseForSepcialViewController : public RecipientPickerBase {
 public:
  static constexpr char kClassName[] = "chooseForSepcialViewController";
  const char* className() const override { return kClassName; }
  // Departments one mass message may name.
  static constexpr std::size_t kMaxDepts = 400;
  // The wait before the chat screen is built, so the HUD is drawn first.
  static constexpr double kConfirmDelay = 0.05;

  // The instance the mass-message list keeps (made on first use).
  static std::shared_ptr<chooseForSepcialViewController> kept();
  static void forgetKept();

  // Recipients of a confirm: departments first, then people; the total is
  // the number of chosen people before any went as part of a department.
  struct MassRecipients {
    std::vector<broadcast::MassRecipient> members;
    std::int32_t total = 0;
    std::size_t depts = 0;
  };
  MassRecipients massRecipients() const;

  // Every department of the store, as this screen's list.
  const std::vector<std::shared_ptr<store::Dept>>& deptArray() const { return deptArray_; }
  bool isDeptTicked(std::int32_t deptId) const { return tickedDepts_.contains(deptId); }
  std::size_t tickedDeptCount() const { return tickedDepts_.size(); }

  void selectByDept(std::int32_t deptId, bool status) override;
  std::shared_ptr<platform::ui::AlertView> showGroupNumExceedAlert() override;
  // Shows the HUD; the chat screen follows after kConfirmDelay.
  void addButtonPressed() override;
  void gotoMassTalkSession();
  void viewDidDisappear(bool animated) override;

 protected:
  std::string treeTitle() const override { return "选择联系人"; }
  bool hasFilterButton() const override { return true; }
  int readLimit() const override;
  bool refusesAddition(std::size_t adding) override;
  bool refusesFilterDeptTick(const store::Dept& dept) override;
  bool deptRowTicked(const store::Dept& dept) const override { return isDeptTicked(dept.dept_id); }
  bool openedDeptTicked(const store::Dept& dept) const override { return isDeptTicked(dept.dept_id); }
  void personMarkChanged(const std::shared_ptr<store::Emp>& emp) override;
  void startAfresh() override;

 private:
  // Ticks or unticks one department id and shows it on its rows.
  void setDeptTick(std::int32_t deptId, bool ticked);
  // Re-derives a department's tick from its people and sub-departments.
  bool deptFullyChosen(std::int32_t deptId) const;
  // The department and then its ancestors, deepest first, re-derived (or
  // all unticked).
  void refreshDeptAndAncestors(std::int32_t deptId, bool mayTick);

  std::vector<std::shared_ptr<store::Dept>> deptArray_;
  std::unordered_map<std::int32_t, std::size_t> deptIndex_;
  std::unordered_set<std::int32_t> tickedDepts_;
  bool hudShown_ = false;
};

}  // namespace members
