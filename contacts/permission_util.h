// PermissionUtil: the two standard refusals for a restricted colleague, and
// the one gate every opener of a colleague goes through. A person card is
// refused when the colleague is hidden from the user (permission bit 1), a
// chat when the user may not message the colleague (bit 8); the user's own
// entry is never refused. Screens never test the flags themselves: they call
// openPersonCard, openColleagueRow or openChatWithColleague. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::ui {
class AlertView;
class ViewController;
}  // namespace platform::ui

namespace store {
class Emp;
}
namespace chat {
class talkSessionViewController;
}

namespace contacts {

class PermissionUtil {
 public:
  // Standard alert "can_not_send_msg"; the colleague is not named.
  static std::shared_ptr<platform::ui::AlertView> showAlertWhenCanNotSendMsg(const store::Emp& emp);
  // Standard alert: the "can_not_see" format filled with the colleague's name.
  static std::shared_ptr<platform::ui::AlertView> showAlertWhenCanNotSee(const store::Emp& emp);

  // The checks alone (no alert). The logged-in user's own entry passes both.
  static bool mayOpenCard(const store::Emp& emp);
  static bool mayOpenChat(const store::Emp& emp);
};

// True when `empId` is the logged-in user's id.
bool isOwnEmpId(std::int32_t empId);
// An employee id written as decimal text, whole; none otherwise.
std::optional<std::int32_t> parseEmpIdText(std::string_view text);

// Who opens the card: the contacts tab and the new-chat picker make its send
// button go back through the conversation list instead of pushing the chat.
enum class CardOpener { Other, ContactsTab, NewChatPicker };

// Opens the person behind `empId` (decimal text) on `from`'s navigation
// stack, animated: the own profile for the user's own id, else the
// colleague's card with the stored record. A hidden colleague gets the
// "can_not_see" alert and nothing opens. Returns the pushed screen, or null
// when nothing was pushed (refused, no navigation stack, unparsable id).
std::shared_ptr<platform::ui::ViewController> openPersonCard(std::string_view empId, platform::ui::ViewController& from,
                                                             CardOpener opener = CardOpener::Other);
// The same with the record at hand (the card shows it as given).
std::shared_ptr<platform::ui::ViewController> openPersonCard(const std::shared_ptr<store::Emp>& emp,
                                                             platform::ui::ViewController& from,
                                                             CardOpener opener = CardOpener::Other);

// A tap on a colleague's row in a list (organisation tree, frequent lists,
// contacts tab): the own row opens the own profile whatever its flags; a
// colleague the user may not message gets the "can_not_send_msg" alert and
// nothing opens; otherwise openPersonCard (which still refuses a hidden one).
std::shared_ptr<platform::ui::ViewController> openColleagueRow(const std::shared_ptr<store::Emp>& emp,
                                                               platform::ui::ViewController& from,
                                                               CardOpener opener = CardOpener::Other);

// The shared chat screen set up for the one-to-one chat with `emp` (not
// shown; no permission check: callers go through openChatWithColleague or
// have checked).
std::shared_ptr<chat::talkSessionViewController> prepareColleagueChat(const std::shared_ptr<store::Emp>& emp);

// Opens the one-to-one chat with `emp` on the shared chat screen (popped
// back to when on `from`'s stack, else through the conversation list). A
// colleague the user may not message gets the "can_not_send_msg" alert.
// Returns whether the chat was opened.
bool openChatWithColleague(const std::shared_ptr<store::Emp>& emp, platform::ui::ViewController& from);

}  // namespace contacts
