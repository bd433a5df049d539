// The member picker's modes (typeTag): what each one is for decides who is
// already in, whether the user stands first among the chosen, the limit,
// whether single choice applies and how Cancel closes the screen. One table,
// read by the picker and its tests; unknown values close like mode 0. A
// picker opened from the map screen (fromWhere) closes its own way whatever
// the mode, except mode 2.
#pragma once

#include <cstdint>

namespace members {

enum ChooseMemberMode : std::int32_t {
  kModeNewChat = 0,          // "+" menu, contacts tab, launch-chat utility
  kModeAddToGroup = 1,       // a conversation's member list
  kModeAppendToCaller = 2,   // appends to the caller's list
  kModeWebChoice = 3,        // the chosen go out as "js_choose_NOTIFICATION"
  kModeChatOrGroup = 4,      // single chat or a group with the old members
  kModeCommonContacts = 5,   // new frequent contacts
  kModeCommonDepts = 6,      // departments are ticked instead of people
  kModeForward = 7,          // forwarding to a new chat
  kModeLightApp = 8,         // light apps and web pages
  kModeVeskApp = 10,         // the business sub-app's leave request
  kModeDelegateEmps = 11,    // the chosen records go to the delegate
  kModeForwardSingle = 13,   // the forward-target picker's kind 102
};

// Who is "already in" when the picker appears.
enum class OldPeople {
  None,
  CallerMembers,        // the caller's dataArray
  User,                 // the signed-in user (mode 3; its chosen = caller's list)
  CommonContactsAndUser,  // mode 5
};

enum class CancelClose {
  Dismiss,          // dismiss the navigation controller
  Pop,              // pop the navigation controller
  ShowBarThenPop,   // mode 2: the bar comes back, then the picker goes
};

struct ModeRules {
  bool selfFirst = false;
  OldPeople old = OldPeople::None;
  bool callerListChosen = false;      // mode 3: the caller's list comes chosen
  bool defaultAccountsChosen = false;  // mode 8: defaultSelectedUserAccounts
  bool ticksDepartments = false;      // mode 6
  bool honoursSingleSelect = false;   // 8, 10, 11, 13
  int fixedLimit = 0;                 // 0: conn's group limit
  CancelClose cancel = CancelClose::Dismiss;
};

// Frequent contacts a user may keep.
inline constexpr int kCommonContactsLimit = 400;

ModeRules rulesOfMode(std::int32_t typeTag);

}  // namespace members
