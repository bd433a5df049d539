/*
 * Decides what profile text may be typed, what may be sent and where an accepted value is stored,
 * mostly by switching on ProfileTextKind. acceptsTyping is the looser gate: for four kinds it
 * measures only the text before a change, so a long paste can pass it. checkSave therefore
 * measures the whole text again before anything is sent. Once the server has accepted,
 * storeAcceptedValue picks the store update for the kind, under the id that loggedInUserId parses.
 * No state is kept here between calls.
 */
#include "settings/profile_edit_rules.h"

#include <charconv>

#include "connection/conn.h"
#include "store/uvarlo_dao.h"

namespace settings {
namespace {

namespace ui = platform::ui;

// Typing limits: the text before the change must hold fewer bytes than this.
constexpr std::size_t kPositionTypingBytes = 256;
// One above kSignatureBytes and tested with "less than", so 46 bytes still take a change. Fifteen
// three-byte characters (45 bytes) take a sixteenth; checkSave then refuses the resulting 48.
constexpr std::size_t kSignatureTypingBytes = 47;
constexpr std::size_t kMailTypingBytes = 65;
constexpr std::size_t kAddressTypingBytes = 65;
constexpr std::size_t kPlahuAddressTypingChars = 41;
// Save limits.
constexpr std::size_t kSignatureBytes = 46;
constexpr std::size_t kMailBytes = 64;
constexpr std::size_t kAddressBytes = 64;
// Forty UTF-16 units make at most 120 UTF-8 bytes, so an address within this limit fits the
// request.
constexpr std::size_t kPlahuAddressChars = 40;
// Telephones: the result of a change may hold at most this many characters.
constexpr std::size_t kShortNumberChars = 11;
constexpr std::size_t kLongNumberChars = 19;

// An emoji outside the basic plane counts as two, as it does in the u16string the typing check
// measures.
std::size_t charsOf(std::string_view utf8) { return ui::utf16Length(utf8); }

// The too-long key of a kind; "" for kinds without a too-long alert.
const char* tooLongKeyOf(ProfileTextKind kind) {
  switch (kind) {
    case ProfileTextKind::Position:
      return "post_too_long";
    case ProfileTextKind::Signature:
      return "sign_too_long";
    case ProfileTextKind::Mail:
      return "email_address_too_long";
    case ProfileTextKind::Address:
      return "address_too_long";
    default:
      return "";
  }
}

SaveCheck tooLong(ProfileTextKind kind) { return {SaveVerdict::TooLong, tooLongKeyOf(kind)}; }

}  // namespace

ProfileTextKind telephoneKindOf(int modifyType) {
  switch (modifyType) {
    case 1:
      return ProfileTextKind::OfficeTel;
    case 2:
      return ProfileTextKind::HomeTel;
    case 3:
      return ProfileTextKind::EmergencyTel;
    // 0 and any number outside 1 to 3 end here; a caller that must refuse such numbers does so
    // beforehand.
    default:
      return ProfileTextKind::Mobile;
  }
}

int fieldCodeOf(ProfileTextKind kind) {
  switch (kind) {
    case ProfileTextKind::Position:
      return kProfileFieldPosition;
    case ProfileTextKind::Signature:
      return kProfileFieldSignature;
    case ProfileTextKind::Mail:
      return kProfileFieldMail;
    case ProfileTextKind::Address:
      return kProfileFieldAddress;
    case ProfileTextKind::Mobile:
      return kProfileFieldMobile;
    case ProfileTextKind::OfficeTel:
      return kProfileFieldOfficeTel;
    case ProfileTextKind::HomeTel:
      return kProfileFieldHomeTel;
    case ProfileTextKind::EmergencyTel:
      return kProfileFieldEmergencyTel;
  }
  // Reached only by a value that names no enumerator; the cases above cover the whole enum.
  return kProfileFieldPosition;
}

bool acceptsTyping(ProfileTextKind kind, const std::u16string& current, ui::TextRange range,
                   std::string_view replacement, bool plahu) {
  // Comes before the limits so that a text already over its limit can still be shortened.
  if (replacement.empty()) return true;
  const std::size_t bytesBefore = ui::utf8Length(current);
  // A range past the end counts as removing nothing, which keeps the unsigned subtraction below
  // from wrapping.
  const std::size_t removed = range.end() <= current.size() ? range.length : 0;
  // Eleven digits with two selected take a paste of two (11 - 2 + 2 = 11); a paste of three gives
  // 12 and is refused for a mobile.
  const std::size_t charsAfter = current.size() - removed + charsOf(replacement);
  switch (kind) {
    case ProfileTextKind::Position:
      return bytesBefore < kPositionTypingBytes;
    case ProfileTextKind::Signature:
      return bytesBefore < kSignatureTypingBytes;
    case ProfileTextKind::Mail:
      return bytesBefore < kMailTypingBytes;
    case ProfileTextKind::Address:
      return plahu ? current.size() < kPlahuAddressTypingChars : bytesBefore < kAddressTypingBytes;
    case ProfileTextKind::Mobile:
    case ProfileTextKind::EmergencyTel:
      return charsAfter <= kShortNumberChars;
    case ProfileTextKind::OfficeTel:
    case ProfileTextKind::HomeTel:
      return charsAfter <= kLongNumberChars;
  }
  return false;
}

SaveCheck checkSave(ProfileTextKind kind, std::string_view text, std::string_view oldValue, bool plahu) {
  // With plahu an empty text passes as a value, which lets a field be cleared; a position must
  // hold text either way.
  const bool emptyAllowed = plahu && kind != ProfileTextKind::Position;
  if (text.empty() && !emptyAllowed) return {SaveVerdict::Empty, ""};
  switch (kind) {
    case ProfileTextKind::Position:
      if (text.size() > kMaxProfileValueBytes) return tooLong(kind);
      break;
    case ProfileTextKind::Signature:
      if (text.size() > kSignatureBytes) return tooLong(kind);
      break;
    case ProfileTextKind::Mail:
      if (text.size() > kMailBytes) return tooLong(kind);
      break;
    case ProfileTextKind::Address:
      if (plahu ? charsOf(text) > kPlahuAddressChars : text.size() > kAddressBytes) return tooLong(kind);
      break;
    case ProfileTextKind::Mobile:
      if (charsOf(text) > kShortNumberChars) return {SaveVerdict::OutOfRange, ""};
      break;
    // Office, home and emergency numbers have no save limit of their own, only the byte cap below.
    default:
      break;
  }
  // Whatever the screen's own limit, the request holds no more.
  if (text.size() > kMaxProfileValueBytes) {
    return tooLongKeyOf(kind)[0] ? tooLong(kind) : SaveCheck{SaveVerdict::OutOfRange, ""};
  }
  // Compared last, so an old value that breaks a limit is reported as such even when left
  // untouched.
  if (text == oldValue) return {SaveVerdict::Unchanged, ""};
  return {};
}

// Checks neither length nor id: a userId of 0 goes to the store as it is.
void storeAcceptedValue(ProfileTextKind kind, const std::string& value, std::int32_t userId) {
  auto& db = store::uVarloDAO::getDatabase();
  switch (kind) {
    case ProfileTextKind::Position:
      db.updateUserPosition(value, userId);
      return;
    case ProfileTextKind::Signature:
      db.updateUserSignature(value, userId);
      return;
    case ProfileTextKind::Mail:
      db.updateUserMail(value, userId);
      return;
    case ProfileTextKind::Address:
      db.updateUserAddress(value, userId);
      return;
    case ProfileTextKind::Mobile:
      db.updateUserMobile(value, userId);
      return;
    case ProfileTextKind::OfficeTel:
      db.updateUserTelephone(value, userId);
      return;
    case ProfileTextKind::HomeTel:
      db.updateUserHomeTel(value, userId);
      return;
    case ProfileTextKind::EmergencyTel:
      db.updateUserEmergencyTel(value, userId);
      return;
  }
}

std::int32_t loggedInUserId() {
  const std::string id = connection::conn::getConn().userId.get();
  std::int32_t value = 0;
  const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
  // The whole id must parse: an empty id, "12a" or a number beyond 32 bits all give 0, never a
  // partial value.
  return ec == std::errc() && end == id.data() + id.size() ? value : 0;
}

}  // namespace settings
