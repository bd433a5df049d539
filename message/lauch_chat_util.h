// LauchChatUtil: starts a chat on behalf of another component of the
// process. It checks the request, turns employee codes into employees, finds
// or creates the single or group conversation, hands the one chat screen its
// conversation and either shows it or stores and sends the message unseen.
// The second entry opens a single chat with a person described by an outside
// directory's record.
//
// Only code in the process calls it: no shell line, URL or other outside
// input reaches it, since open type 0 sends as the user without showing
// anything. Every refusal is logged and answered false before anything is
// stored. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform::ui {
class ViewController;
}  // namespace platform::ui

namespace store {
class ConvRecord;
class Emp;
}  // namespace store

namespace message {

// Open types: 0 sends without showing the chat; any other value shows it,
// and 1 also sends the message once the chat appears.
inline constexpr std::int32_t kLaunchSendUnseen = 0;
inline constexpr std::int32_t kLaunchShowAndSend = 1;

// The screen name the member picker registers under.
inline constexpr const char* kNewChooseMemberScreen = "NewChooseMemberViewController";
// Makes the conversation list show the chat screen posted as its object.
inline constexpr const char* BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE = "BACK_TO_CONTACTVIEW_FROM_NEWCHOOSE";

// One launch request.
struct LaunchChatParm {
  bool isSelect = false;         // open the member picker instead of a chat
  bool hasUserAccounts = false;  // accounts were given and all resolved
  bool hasMessage = false;       // a non-empty message was given
  std::int32_t openType = kLaunchSendUnseen;
  std::vector<std::string> userAccounts;
  std::string messageStr;
  std::shared_ptr<platform::ui::ViewController> viewController;
  std::vector<std::shared_ptr<store::Emp>> empArray;  // in account order
  std::shared_ptr<store::ConvRecord> convRecord;      // the prepared text
};

class LauchChatUtil {
 public:
  // The shared instance, made on first use; kept for the process.
  static LauchChatUtil& getLauchChatUtil();

  // True when the request was carried out. Refused: no screen; open type 0
  // without a message; an account unknown or the user's own; neither
  // accounts nor the picker flag. Open type 0 leaves a chat screen that is
  // on a navigation stack showing its own conversation.
  bool lauchChatWithUserAccounts(const std::vector<std::string>& accounts, const std::string& msg,
                                 std::int32_t openType, bool isSelect,
                                 std::shared_ptr<platform::ui::ViewController> viewController);

  // "EMP_ID", "EMP_NAME", "EMP_SEX", "EMP_CODE". A person already stored
  // keeps the stored row and the chat shows it; the outside record is
  // stored only for someone new.
  void openSingleConvFromBQEmpInfo(const std::optional<platform::Dictionary>& dic);

  // The conversation of the last launch: 0 single, 1 group.
  std::int32_t newConvType = 0;
  std::string newConvId;
  std::string newConvTitle;

 private:
  void openSelectMember(const LaunchChatParm& parm);
  bool openTalksession(LaunchChatParm& parm);
};

}  // namespace message
