/*
 * Maps a mode number to its rules by starting from the ModeRules defaults and changing only the
 * fields in which that mode differs.
 */
#include "members/choose_member_modes.h"

namespace members {

ModeRules rulesOfMode(std::int32_t typeTag) {
  ModeRules r;
  switch (typeTag) {
    case kModeNewChat:
      r.selfFirst = true;
      break;
    case kModeAddToGroup:
      r.old = OldPeople::CallerMembers;
      break;
    case kModeAppendToCaller:
      r.old = OldPeople::CallerMembers;
      r.cancel = CancelClose::ShowBarThenPop;
      break;
    case kModeWebChoice:
      // The user counts as already in, while the caller's list arrives as chosen rather than as
      // old people.
      r.old = OldPeople::User;
      r.callerListChosen = true;
      break;
    case kModeChatOrGroup:
      r.cancel = CancelClose::Pop;
      break;
    case kModeCommonContacts:
      r.old = OldPeople::CommonContactsAndUser;
      r.fixedLimit = kCommonContactsLimit;
      break;
    case kModeCommonDepts:
      r.ticksDepartments = true;
      break;
    case kModeForward:
      r.selfFirst = true;
      break;
    case kModeLightApp:
      r.defaultAccountsChosen = true;
      // Cancel stays at Dismiss here, whereas the other modes that honour single choice pop.
      r.honoursSingleSelect = true;
      break;
    case kModeVeskApp:
      r.honoursSingleSelect = true;
      r.cancel = CancelClose::Pop;
      break;
    case kModeDelegateEmps:
      r.selfFirst = true;
      r.honoursSingleSelect = true;
      r.cancel = CancelClose::Pop;
      break;
    case kModeForwardSingle:
      r.selfFirst = true;
      r.honoursSingleSelect = true;
      r.cancel = CancelClose::Pop;
      break;
    // An unknown value such as 9 keeps every default, so unlike mode 0 it does not put the user
    // first.
    default:
      break;
  }
  return r;
}

}  // namespace members
