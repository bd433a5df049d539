// The edit screens' typing and save limits as one table, in UTF-8 bytes and
// UTF-16 units.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/text_utf16.h"
#include "settings/profile_edit_rules.h"

namespace settings {
namespace {

using K = ProfileTextKind;
using V = SaveVerdict;

// Builds texts from a multi-byte piece, which the fill constructor of std::string can't do as it
// repeats a single char. A count of 0 or less gives "".
std::string repeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}
// Tells byte limits from character limits: 16 of these are 48 bytes and too long for a signature,
// though only 16 units.
const std::string kCjk = "职";  // 3 bytes, 1 unit

// `old` is the value the screen started from and `key` names the text of the too-long alert, ""
// for the other verdicts.
struct SaveCase {
  K kind;
  bool plahu;
  std::string text;
  std::string old;
  V verdict;
  const char* key;
};

TEST(ProfileEditRules, SaveChecksTable) {
  // Rows sit on both sides of each limit. Signature allows 46 bytes, so 15 Chinese characters (45)
  // pass and 16 (48) don't. Address counts bytes up to 64, but under PLAHU characters up to 40. An
  // empty text is refused or sent depending on the kind and the build, and a mail address is not
  // checked for its form.
  const SaveCase cases[] = {
      {K::Position, false, std::string(255, 'a'), "", V::Send, ""},
      {K::Position, false, std::string(256, 'a'), "", V::TooLong, "post_too_long"},
      {K::Position, true, "", "x", V::Empty, ""},  // every build
      {K::Signature, false, repeat(kCjk, 15), "", V::Send, ""},
      {K::Signature, false, std::string(46, 'a'), "", V::Send, ""},
      {K::Signature, false, repeat(kCjk, 16), "", V::TooLong, "sign_too_long"},
      {K::Signature, false, std::string(47, 'a'), "", V::TooLong, "sign_too_long"},
      {K::Signature, false, "", "x", V::Empty, ""},
      {K::Signature, true, "", "x", V::Send, ""},  // PLAHU clears it
      {K::Mail, false, std::string(64, 'a'), "", V::Send, ""},
      {K::Mail, false, std::string(65, 'a'), "", V::TooLong, "email_address_too_long"},
      {K::Mail, false, "not a mail", "", V::Send, ""},
      {K::Address, false, std::string(64, 'a'), "", V::Send, ""},
      {K::Address, false, std::string(65, 'a'), "", V::TooLong, "address_too_long"},
      {K::Address, true, repeat(kCjk, 40), "", V::Send, ""},  // 120 bytes, 40 characters
      {K::Address, true, repeat(kCjk, 41), "", V::TooLong, "address_too_long"},
      {K::Mobile, false, "13800001111", "", V::Send, ""},
      {K::Mobile, false, "138000011112", "138000011112", V::OutOfRange, ""},  // before the unchanged test
      {K::Mobile, true, "", "1", V::Send, ""},
      {K::OfficeTel, false, "", "1", V::Empty, ""},
      {K::OfficeTel, false, "0551-1234", "0551-1234", V::Unchanged, ""},
      {K::HomeTel, false, "12", "1", V::Send, ""},
  };
  for (const auto& k : cases) {
    // The trace gives the size instead of the text, which can run to 256 letters.
    SCOPED_TRACE(std::to_string(static_cast<int>(k.kind)) + " plahu " + std::to_string(k.plahu) + " " +
                 std::to_string(k.text.size()) + " bytes");
    const SaveCheck check = checkSave(k.kind, k.text, k.old, k.plahu);
    EXPECT_EQ(check.verdict, k.verdict);
    // Checked on every row, so a verdict other than TooLong must also leave the key empty.
    EXPECT_EQ(check.tooLongKey, k.key);
  }
}

// `before` is the text already in the field and `typed` the piece going in, with "" standing for a
// deletion.
struct TypingCase {
  K kind;
  bool plahu;
  std::string before;
  std::string typed;
  bool taken;
};

TEST(ProfileEditRules, TypingLimitsTable) {
  // Typing is laxer than saving for the text kinds: Position still takes a letter at 255 bytes,
  // and the resulting 256 are what checkSave refuses. The telephone kinds stop at the limit
  // itself, so the eleventh mobile digit goes in and the twelfth doesn't.
  const TypingCase cases[] = {
      {K::Position, false, std::string(255, 'a'), "b", true},
      {K::Position, false, std::string(256, 'a'), "b", false},
      // The check looks at the text before the change: one piece may carry it past.
      {K::Signature, false, std::string(46, 'a'), kCjk, true},
      {K::Signature, false, std::string(47, 'a'), "b", false},
      {K::Mail, false, std::string(64, 'a'), "b", true},
      {K::Mail, false, std::string(65, 'a'), "b", false},
      {K::Address, false, std::string(65, 'a'), "b", false},
      {K::Address, true, repeat(kCjk, 40), "b", true},
      {K::Address, true, repeat(kCjk, 41), "b", false},
      {K::Mobile, false, "1380000111", "1", true},     // the eleventh digit
      {K::Mobile, false, "13800001111", "2", false},   // the twelfth
      {K::EmergencyTel, false, "13800001111", "2", false},
      {K::OfficeTel, false, std::string(18, '1'), "2", true},
      {K::HomeTel, false, std::string(19, '1'), "2", false},
      {K::Mobile, false, "13800001111", "", true},  // removing text always goes
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(k.kind)) + " " + k.before + " + " + k.typed);
    const std::u16string before = platform::ui::utf8ToUtf16Lenient(k.before);
    // Ranges count UTF-16 units, hence the conversion first. A deletion covers the last unit, {10,
    // 1} for eleven digits, and an insertion is an empty range at the end. A deletion row needs a
    // non-empty `before`, or the unsigned size() - 1 would wrap around.
    const platform::ui::TextRange at = k.typed.empty() ? platform::ui::TextRange{before.size() - 1, 1}
                                                       : platform::ui::TextRange{before.size(), 0};
    EXPECT_EQ(acceptsTyping(k.kind, before, at, k.typed, k.plahu), k.taken);
  }
}

// These codes are sent to the peer, which sees a saved signature as field 8, so changing one
// changes the request and not just a label.
TEST(ProfileEditRules, FieldCodesOfTheScreens) {
  EXPECT_EQ(fieldCodeOf(K::Position), 13);
  EXPECT_EQ(fieldCodeOf(K::Signature), 8);
  EXPECT_EQ(fieldCodeOf(K::Mail), 14);
  EXPECT_EQ(fieldCodeOf(K::Address), 3);
  // Telephone screens choose their kind by the modify type, and the codes don't follow its order:
  // 0 to 3 give 5, 4, 10 and 11.
  EXPECT_EQ(fieldCodeOf(telephoneKindOf(0)), 5);
  EXPECT_EQ(fieldCodeOf(telephoneKindOf(1)), 4);
  EXPECT_EQ(fieldCodeOf(telephoneKindOf(2)), 10);
  EXPECT_EQ(fieldCodeOf(telephoneKindOf(3)), 11);
}

}  // namespace
}  // namespace settings
