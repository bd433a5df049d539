// The member picker's confirm for forwarding to a new chat (modes 7 and 13)
// and for handing one person to the business sub-app (mode 10), with the
// forward's send-alert texts that the forward-target picker shares.
//
// Forwarding runs through CreateGroupUtil (one engine): one other person is
// a single chat, more are the stored or a new group; the records go out
// only after the send alert is confirmed and, for a group the server does
// not know yet, after its creation was answered. Mode 13 (opened for one
// person) forwards to a group too when several people were chosen.
//
// Mode 10 posts SEND_USER_TO_VESK_APP_NOTIFICATION with the person's code cut
// before its first "a" or "A"; an incomplete stored record is completed first
// (45, waited for through a PendingRequest for that employee id only).
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/pending_request.h"
#include "platform/value.h"

namespace store {
class ConvRecord;
class Emp;
}  // namespace store
namespace message {
class ForwardingDelegate;
}  // namespace message

namespace members {

inline constexpr const char* SEND_USER_TO_VESK_APP_NOTIFICATION = "SEND_USER_TO_VESK_APP_NOTIFICATION";

// What a forward hands the picker in modes 7 and 13 (the forward-target
// picker sets it).
struct ForwardInputs {
  // The one record forwarded, when the forward started with one.
  std::shared_ptr<store::ConvRecord> forwardRecord;
  std::vector<std::shared_ptr<store::ConvRecord>> forwardRecordsArray;
  bool isComeFromFileAssistant = false;
  std::weak_ptr<message::ForwardingDelegate> forwardingDelegate;
};

// The records a forward sends: forwardRecord alone when set, else the array.
std::vector<std::shared_ptr<store::ConvRecord>> forwardRecordsOf(const ForwardInputs& inputs);

// Display size of the records' bytes, summed in 64 bits over records whose
// send_flag is not 5; none for a sum of 0.
std::optional<std::string> forwardFilesTotalSize(const std::vector<std::shared_ptr<store::ConvRecord>>& records);

// The send alert's title and message for the target `label` (a title, a
// name or "group_groupChats_d" with the count). On mobile data, when the
// forward comes from the file assistant and forwardFilesTotalSize gives a
// size, or else when it is one file record (msg_type 4), the title is
// "group_sure_sendTo" followed by the label and the message
// "forward_gprs_tips" with that size; otherwise "group_sure_sendTo" and the
// label.
struct ForwardAlertText {
  std::string title;
  std::string message;
};
ForwardAlertText forwardAlertText(const std::string& label,
                                  const std::vector<std::shared_ptr<store::ConvRecord>>& records,
                                  bool isComeFromFileAssistant, bool onMobileData);
// Whether the session is on mobile data now.
bool forwardOnMobileData();

// Mode 7 or 13 confirm. `chosen`: the picker's chosen people, the user
// first. `close` closes the forward flow (the picker and the forward-target
// picker together). One entry or none: nothing.
void createConvWhenTransferMsg(std::int32_t typeTag, const ForwardInputs& inputs,
                               const std::vector<std::shared_ptr<store::Emp>>& chosen, const std::string& fromWhere,
                               std::function<void(bool animated)> close);

// "empId" of the business sub-app: the code cut before its first "a"
// (either case); the whole code when it holds none.
std::string veskEmpIdOf(const std::string& empCode);

// Mode 10: hands one person to the business sub-app.
class VeskUserHandOver {
 public:
  VeskUserHandOver() = default;
  VeskUserHandOver(const VeskUserHandOver&) = delete;
  VeskUserHandOver& operator=(const VeskUserHandOver&) = delete;

  // `close` closes the picker as its back button does, once posted.
  // The stored record complete: posted at once. Else 45 for the person
  // behind the loading view; its answer posts, a refusal or time-out alerts
  // and the picker stays.
  void returnSelectUserOfVESK1(const std::shared_ptr<store::Emp>& chosen, std::function<void()> close);
  // Posts the person and closes.
  void returnSelectUserOfVESK2(store::Emp& emp);

  const connection::PendingRequest& pending() const { return pending_; }

 private:
  std::function<void()> close_;
  connection::PendingRequest pending_;
};

}  // namespace members
