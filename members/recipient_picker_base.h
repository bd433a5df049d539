// What the mass-recipient picker and the frequent-contact picker share on
// top of the special member picker, whose tree, recent section, search,
// filter page, strip and limit checks they are: their literal texts, the
// people already in (the user for typeTag 0, else the caller's list), a box
// on every department row, and a choosing rule that never takes the user.
// Neither sends a member change, so answers to one change nothing here.
//
// Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "members/special_choose_member_view_controller.h"

namespace members {

class RecipientPickerBase : public specialChooseMemberViewController {
 public:
  bool mayChoose(const store::Emp& emp) const override;
  void handleCmd(const platform::Notification& notification) override;

 protected:
  // The title of the tree page.
  virtual std::string treeTitle() const = 0;
  std::string screenText(ScreenText which) const override;
  bool deptBoxHidden(const store::Dept& /*dept*/) const override { return false; }
  void fillOldAndChosen() override;
};

}  // namespace members
