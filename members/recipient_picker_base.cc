#include "members/recipient_picker_base.h"

#include "contacts/permission_util.h"
#include "store/emp.h"

namespace members {

bool RecipientPickerBase::mayChoose(const store::Emp& emp) const {
  // The user is in neither list whatever the caller passed as already in.
  return !contacts::isOwnEmpId(emp.emp_id) && specialChooseMemberViewController::mayChoose(emp);
}

void RecipientPickerBase::handleCmd(const platform::Notification& /*notification*/) {
  // These pickers send no member change: a time-out or a member answer is
  // another screen's.
}

std::string RecipientPickerBase::screenText(ScreenText which) const {
  switch (which) {
    case ScreenText::Title:
      return treeTitle();
    case ScreenText::SearchPlaceholder:
      return "输入姓名,拼音,工号,部门查询";
    case ScreenText::FilterTitle:
      return "筛选";
    case ScreenText::TreeButton:
      return "通讯录";
    case ScreenText::Level:
      return "级别";
    case ScreenText::Business:
      return "业务";
    case ScreenText::Region:
      return "地域";
    case ScreenText::FilterResults:
      return " 筛选结果";
    case ScreenText::RecentHeader:
      return " 最近联系";
    case ScreenText::OrgHeader:
      return " 组织架构";
    case ScreenText::NoCondition:
      return "您还没有选择筛选条件";
  }
  return {};
}

void RecipientPickerBase::fillOldAndChosen() {
  if (typeTag == 0) {
    if (auto self = ownRecord()) oldEmpIdArray_.push_back(self);
    return;
  }
  oldEmpIdArray_ = callerList();
}

}  // namespace members
