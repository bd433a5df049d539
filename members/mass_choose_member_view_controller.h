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
// A department of thousands is ticked at the cost of marking its records:
// its plain people (in no other department, free to choose) join the choice
// as one block that stands in the chosen list's order where the tick came,
// so nobody is looked up or copied one by one. A block holds every plain
// person of its department not chosen on his own; the list shows the block's
// people when it is read, and a person leaving on his own first turns the
// block into single entries. A department where someone who may be chosen
// is in another department too goes one by one, as anywhere else.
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
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "broadcast/mass_dao.h"
#include "members/recipient_picker_base.h"
#include "store/org_memory.h"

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
  const std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() const override;
  void updateNowSelectedEmp(const std::shared_ptr<store::Emp>& emp) override;
  // The number of chosen people, without reading the list.
  std::size_t chosenCount() const { return nowSelectedEmpArray_.size() + blockPeople_; }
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
  bool isChosen(std::int32_t empId) const override;

 private:
  // Ticks or unticks one department id and shows it on its rows.
  void setDeptTick(std::int32_t deptId, bool ticked);
  // Re-derives a department's tick from its people and sub-departments.
  bool deptFullyChosen(std::int32_t deptId) const;
  // The department and then its ancestors, deepest first, re-derived (or
  // all unticked).
  void refreshDeptAndAncestors(std::int32_t deptId, bool mayTick);

  // A department's plain people chosen in one tick: they stand before the
  // list's entry `before` (after the blocks made earlier at that place).
  struct DeptBlock {
    std::int32_t deptId = 0;
    std::size_t before = 0;
    std::size_t people = 0;
  };
  // The directory's records of a department and which of them are not
  // plain (positions, ascending).
  struct DeptPeople {
    const std::vector<std::shared_ptr<store::Emp>>* records = nullptr;
    const std::vector<std::uint32_t>* others = nullptr;
    std::size_t plain = 0;
    // Calls f(record, plain) in the directory's order until it answers
    // false; answers whether it went through.
    template <class F>
    bool each(F&& f) const {
      if (!records) return true;
      std::size_t o = 0;
      for (std::uint32_t i = 0; i < records->size(); ++i) {
        const bool other = others && o < others->size() && (*others)[o] == i;
        if (other) ++o;
        if (!f((*records)[i], !other)) return false;
      }
      return true;
    }
  };
  // Sorts the directory's records into plain and others, once per fresh
  // start and again when the directory is reloaded.
  void sortDirectory();
  // Sorts again when the directory was loaded since.
  void followDirectory();
  DeptPeople peopleOf(std::int32_t deptId) const;
  // A department's subtree (itself first) and its stored ancestors, read
  // once per fresh start.
  const std::vector<std::int32_t>& subtreeOf(std::int32_t deptId) const;
  const std::vector<std::int32_t>& parentsOf(std::int32_t deptId) const;
  // Someone of the department who may be chosen is in another one too.
  bool mixedDept(const DeptPeople& people) const;
  const DeptBlock* blockOf(std::int32_t deptId) const;
  // The department whose block holds this person, if one does.
  std::optional<std::int32_t> blockDeptOf(std::int32_t empId) const;
  // The block's people become single entries at its place.
  void splitBlock(std::int32_t deptId);
  // Drops the block of a department (its people are no longer chosen).
  void dropBlock(std::int32_t deptId);
  // Removes the list's entries of these people, keeping the blocks' places.
  void removeChosen(const std::unordered_set<std::int32_t>& ids);
  // Calls `each` with the block's people, in the directory's order.
  template <class Each>
  void forBlockPeople(const DeptBlock& block, Each&& each) const {
    peopleOf(block.deptId).each([&](const std::shared_ptr<store::Emp>& record, bool plain) {
      // Chosen on his own: his entry stands in the list.
      if (plain && (chosenIds_.empty() || !chosenIds_.contains(record->emp_id))) each(record);
      return true;
    });
  }

  std::vector<std::shared_ptr<store::Dept>> deptArray_;
  std::unordered_map<std::int32_t, std::size_t> deptIndex_;
  std::unordered_set<std::int32_t> tickedDepts_;
  std::vector<DeptBlock> blocks_;
  std::size_t blockPeople_ = 0;
  std::shared_ptr<const store::OrgMemory::Employees> directory_;
  std::unordered_map<std::int32_t, std::vector<std::uint32_t>> othersByDept_;
  mutable std::unordered_map<std::int32_t, std::vector<std::int32_t>> parentsByDept_;
  mutable std::unordered_map<std::int32_t, std::vector<std::int32_t>> subtreeByDept_;
  mutable std::vector<std::shared_ptr<store::Emp>> listed_;
  mutable bool listedStale_ = true;
  bool hudShown_ = false;
};

}  // namespace members
