// Confirming in the special member picker, by mode (typeTag):
//  0, 4  the shared chat screen, pushed on the picker's stack: one person a
//        single chat, more a group that the chat screen creates with its
//        first message (4: started from a web page, the user not a member);
//  1     the people join the conversation of the member screen below the
//        picker: a group the server knows by 57 (CreateGroupUtil), anything
//        else on the device (a local group stores the member rows too);
//  2+    appended to the caller's list, which redraws it;
//  3     "js_choose_NOTIFICATION" with the people, the user last, naming the
//        page that opened the picker;
//  5     the people become frequent contacts (177), stored once the server
//        agrees;
//  7     the message is forwarded to the one person or to a group of them
//        (47 for a group not yet on the server) after a confirmation; the
//        shared chat screen stores it and sends it when next shown.
// Every request waits through its own connection::PendingRequest, so only
// that request's answer or time-out acts; the limit (old + chosen within
// maxGroupNum) is applied here in modes 0, 1, 3, 4, 5 and 7, whatever the
// ticks let through.
//
// The picker's confirm methods (addButtonPressed, handleCmd,
// setConfirmArguments) are defined with these helpers. Opened by name the
// picker takes delegete=shown (the screen it covers is its caller: the chat
// details in mode 1) and, in mode 7, forwardMsgId=ID or forwardLastOf=CONVID
// (that conversation's newest message). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "connection/pending_request.h"
#include "platform/ui/alert.h"
#include "platform/value.h"

namespace chat {
class chatMessageViewController;
}  // namespace chat
namespace platform::ui {
class ViewController;
}  // namespace platform::ui
namespace store {
class Emp;
}  // namespace store

namespace members {

class specialChooseMemberViewController;

// The confirmation alerts of a forward answer the picker through this.
class SpecialForwardAlertAnswer : public platform::ui::AlertViewDelegate {
 public:
  explicit SpecialForwardAlertAnswer(std::weak_ptr<specialChooseMemberViewController> picker)
      : picker_(std::move(picker)) {}
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;

 private:
  std::weak_ptr<specialChooseMemberViewController> picker_;
};

struct SpecialConfirmState {
  // Mode 5's frequent-contacts change and mode 7's group creation.
  connection::PendingRequest userData;
  connection::PendingRequest createGroup;
  // Mode 7: the group asked for, the chosen people and then the user.
  std::vector<std::shared_ptr<store::Emp>> groupMembers;
  std::shared_ptr<SpecialForwardAlertAnswer> alertAnswer;
  // The last alert this file showed.
  std::shared_ptr<platform::ui::AlertView> lastAlert;
};

struct SpecialConfirm {
  using Picker = specialChooseMemberViewController;
  using EmpList = std::vector<std::shared_ptr<store::Emp>>;

  static SpecialConfirmState& state(Picker& p);
  // The limit alert when old + chosen pass maxGroupNum (or the people
  // already in do); true means the confirm stops.
  static bool refusedByLimit(Picker& p);
  // The chosen people followed by the people already in.
  static EmpList chosenThenOld(const Picker& p);

  // Modes 0 and 4.
  static void confirmChat(Picker& p);
  // Mode 1.
  static void confirmAddMembers(Picker& p);
  // The member screen mode 1 adds to, when there is one.
  static std::shared_ptr<chat::chatMessageViewController> memberScreen(Picker& p);
  // The screen the user sees now: opened by name with delegete=shown, the
  // picker's caller is the screen it covers.
  static std::shared_ptr<platform::ui::ViewController> shownScreen();
  // Mode 1 without a request: the chat screen and the member screen take the
  // people; a group known only on the device stores their rows.
  static void addMemberSuccess(Picker& p, const std::shared_ptr<chat::chatMessageViewController>& details);
  // Mode 3.
  static void confirmWebChoice(Picker& p);
  // The person dictionaries a web page gets, in order (both pickers).
  static platform::Array webChoiceRows(const EmpList& people);
  // Mode 5 and its answer.
  static void confirmCommonEmps(Picker& p);
  static void commonEmpsAnswered(Picker& p, const connection::PendingAnswer& answer);
  // Mode 2 and the modes outside the table.
  static void confirmToCallerList(Picker& p);
  // Mode 7.
  static void createConvWhenTransferMsg(Picker& p);
  static void createConv(Picker& p);
  static void groupCreated(Picker& p, const connection::PendingAnswer& answer);
  static void showTransferToGroupTips(Picker& p);
  static void forwardAlertAnswered(Picker& p, int index);
  // The list of chosen people (memberDetailViewController), pushed on the
  // picker's stack; the choice stays.
  static void showChosenList(Picker& p);

  // Pops the picker off its caller's stack, or dismisses the stack it is
  // the root of.
  static void close(Picker& p, bool animated);
  static std::shared_ptr<platform::ui::AlertView> alert(Picker& p, const std::string& title,
                                                        const std::string& message);
};

}  // namespace members
