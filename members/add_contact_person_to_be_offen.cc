/*
 * Gives the frequent-contact screen its limit, its over-limit alert and its confirm step, which
 * hands the screen to SpecialConfirm.
 */
#include "members/add_contact_person_to_be_offen.h"

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/user_tips_util.h"
#include "members/special_choose_member_confirm.h"

namespace members {

std::shared_ptr<platform::ui::AlertView> addContactPersonToBeOffen::showGroupNumExceedAlert() {
  return foundation::UserTipsUtil::showAlertWithTitle(foundation::StringUtil::getAppName(), "成员选择过多了");
}

int addContactPersonToBeOffen::readLimit() const { return connection::conn::getConn().maxGroupMember.load(); }

void addContactPersonToBeOffen::addButtonPressed() {
  if (searchBar()) searchBar()->resignFirstResponder();
  // With nobody chosen the press ends here, so SpecialConfirm starts with at least one person.
  if (nowSelectedEmpArray().empty()) return;
  SpecialConfirm::confirmCommonEmps(*this);
}

}  // namespace members
