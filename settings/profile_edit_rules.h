// The profile field change (command 29) as the edit screens see it: the
// field codes, what each text screen accepts while typing and checks on
// "save", and the local update made once the server accepted a value.
// Plain functions, so the rules read as one table and test without screens.
//
// Lengths are counted in UTF-8 bytes (what the request carries, at most 255)
// or in UTF-16 units ("characters"), as each rule says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/text_utf16.h"

namespace settings {

// One byte on the wire.
enum ProfileField : int {
  kProfileFieldSex = 0,
  kProfileFieldAddress = 3,
  kProfileFieldOfficeTel = 4,
  kProfileFieldMobile = 5,
  kProfileFieldPassword = 6,
  kProfileFieldSignature = 8,
  kProfileFieldHomeTel = 10,
  kProfileFieldEmergencyTel = 11,
  kProfileFieldMsgSync = 12,
  kProfileFieldPosition = 13,
  kProfileFieldMail = 14,
  kProfileFieldAvatar = 15,
};

// The request's value has a one-byte length.
inline constexpr std::size_t kMaxProfileValueBytes = 255;

// The single-text edit screens. The telephone kinds follow the telephone
// screen's modifyType (0 mobile, 1 office, 2 home, 3 emergency).
enum class ProfileTextKind { Position, Signature, Mail, Address, Mobile, OfficeTel, HomeTel, EmergencyTel };

ProfileTextKind telephoneKindOf(int modifyType);
int fieldCodeOf(ProfileTextKind kind);

// Typing: a change that removes text (empty replacement) is always taken;
// otherwise the screen's limit decides (position, signature, mail and
// address look at the text before the change, telephones at the result).
bool acceptsTyping(ProfileTextKind kind, const std::u16string& current, platform::ui::TextRange range,
                   std::string_view replacement, bool plahu);

// What "save" does with the typed text, in the order the checks run.
enum class SaveVerdict {
  Send,        // goes to the server
  Unchanged,   // equals the old value: the screen closes, nothing is sent
  Empty,       // "不能为空"
  TooLong,     // the screen's too-long alert (tooLongKey)
  OutOfRange,  // the mobile's "长度超出范围"
};
struct SaveCheck {
  SaveVerdict verdict = SaveVerdict::Send;
  // The localisation key of the too-long message.
  std::string tooLongKey;
};
SaveCheck checkSave(ProfileTextKind kind, std::string_view text, std::string_view oldValue, bool plahu);

// Writes an accepted value into the user's employee row and the in-memory
// records (the store's update of the kind's column).
void storeAcceptedValue(ProfileTextKind kind, const std::string& value, std::int32_t userId);

// The logged-in user's id as a number (0 when none).
std::int32_t loggedInUserId();

}  // namespace settings
