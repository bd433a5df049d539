// The photo-upload form's entry rules, apart from the screen: what each
// field lets the user type, how the flight and boarding numbers are
// normalised and checked, and the order of the empty-entry alerts. The
// airline's two-letter designator is passed in (a setting of the build).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace files::SorbiFormRules {

// The typed fields, in the form's order; the value is the alert tag that
// focuses the field.
enum class Field { Flight = 1, Airport = 2, Boarding = 3, EmpCode = 4 };

// Whether replacing `rangeLength` UTF-16 units of a text of `currentLength`
// units with `replacement` (UTF-8) is allowed: only ASCII letters (the
// airport) or letters and digits (the others), and the result shorter than
// the field's limit (8, 4, 6, 16). A deletion inserts nothing and passes the
// character test.
bool acceptsChange(Field field, std::size_t currentLength, std::size_t rangeLength, std::string_view replacement);

// The flight number as the form normalises it: a leading designator of a
// text of 3 or more characters is dropped, a trailing letter after at least
// one more character is kept aside, and 1 to 4 digits left become the
// designator, the digits padded to four, and the letter. Anything else comes
// back as typed ("123A" → D "0123A", "12345" stays).
std::string makeFilghtNum(std::string_view text, std::string_view designator);
// None when the number is the designator and four digits, with at most one
// letter after them; else the alert: 5 or more digits in all give
// "航班号数字不能超过4位", anything else "航班号格式错误".
std::optional<std::string> checkFilghtNum(std::string_view text, std::string_view designator);

// "BN" and the digits padded to three, for 1 to 3 digits with or without a
// leading "BN" (of a text of 3 or more characters); else as typed.
std::string makeBoardinNum(std::string_view text);
// None for exactly "BN" and three digits; 4 or more digits give
// "登机牌序号数字不能超过3位", anything else "登机牌序号格式错误".
std::optional<std::string> checkBoardinNum(std::string_view text);

// The first entry alert of the upload button, in the form's order: an empty
// flight number, an empty airport or one of 1 or 2 letters, an empty
// boarding number, an empty employee code. `field` is the field focused when
// the alert goes.
struct EntryAlert {
  Field field;
  std::string message;
};
std::optional<EntryAlert> firstEntryAlert(std::string_view flight, std::string_view airport,
                                          std::string_view boarding, std::string_view empCode);

// The alert for a new event without photos.
inline constexpr const char* kNoPhotoMessage = "您还没有选择照片";

}  // namespace files::SorbiFormRules
