// addContactPersonToBeOffen: the frequent-contact picker. The in-place
// tree of the organisation without the recent section, the search and the
// filter page (for users with the purview flag); the limit is the group
// limit less the people already in (the user for typeTag 0, else the
// caller's list of frequent contacts), refused with "成员选择过多了". Saving
// is the frequent-contacts change (177, people, add) with the chosen people:
// stored once the server agrees and the screen pops; refused or timed out,
// an alert and the choice stays.
//
// Main thread.
#pragma once

#include <memory>
#include <string>

#include "members/recipient_picker_base.h"

namespace members {

class addContactPersonToBeOffen : public RecipientPickerBase {
 public:
  static constexpr char kClassName[] = "addContactPersonToBeOffen";
  const char* className() const override { return kClassName; }

  std::shared_ptr<platform::ui::AlertView> showGroupNumExceedAlert() override;
  void addButtonPressed() override;

 protected:
  std::string treeTitle() const override { return "添加常用联系人"; }
  bool hasRecentSection() const override { return false; }
  int readLimit() const override;
};

}  // namespace members
