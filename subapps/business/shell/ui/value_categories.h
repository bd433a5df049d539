// Value helpers the business modules and their request layer share: the
// colour parsers (each rule once, whatever class the modules call it on),
// attributed colour ranges, sorting and month grouping, input checks, the
// device identifier and first-use flag in the keychain, and bar heights.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/attributed_string.h"
#include "platform/ui/geometry.h"
#include "subapps/business/pay/records/pay_records.h"
#include "subapps/business/shell/net/staff_api_builders.h"

namespace platform {
class Keychain;
}

namespace business {

// ---- Colours (pairs of hex digits; a pair not starting with one reads 0) ----

// Trimmed and upper-cased; one "#" dropped when at least six remain; exactly
// six digits, else opaque white (the opacity then not applied).
platform::ui::Color colorWithHexString(std::string_view text, double alpha = 1);
// Trimmed and upper-cased; "0X" then "#" dropped when at least six remain;
// exactly six digits, else opaque black.
platform::ui::Color hexStringToColor(std::string_view text);
// Bits 16–23 red, 8–15 green, 0–7 blue.
platform::ui::Color colorWithHexNumber(std::uint32_t number);
// One leading "#" dropped before trimming; exactly six digits, else opaque
// white.
platform::ui::Color hexColorWithString(std::string_view text, float alpha = 1);
// The business utilities' rule: trimmed, upper-cased, "0X" then "#" dropped,
// the first six characters read; fewer than six give opaque white.
platform::ui::Color colorWithPrefixedHex(std::string_view text);

// ---- Attributed ranges ----

// The text with `range` coloured "#" + hex and, when `size` is not 0, in the
// (bold) system font of size × W / 375. The range lies within the text.
platform::ui::AttributedString setColorWithStr(std::string_view text, const std::string& hex, double size, bool bold,
                                               platform::ui::TextRange range);
inline platform::ui::AttributedString setColorWithStr(std::string_view text, const std::string& hex,
                                                      platform::ui::TextRange range) {
  return setColorWithStr(text, hex, 0, false, range);
}

// ---- Arrays ----

// 0 ascending, 1 descending (equal elements keep their order); any other
// type: the input order.
template <class T>
std::vector<T> sortWithType(std::vector<T> values, int type);
template <class T>
std::vector<T> sortByArray(std::vector<T> values) {
  return sortWithType(std::move(values), 1);
}
// recombination (the records by month) lives with the reply builders that
// group by it (subapps/business/shell/net/staff_api_builders.h).

// ---- Input checks (lengths in UTF-16 units) ----

struct StringCheck {
  static bool isNameOK(std::string_view text);
  static bool isPhoneNum(std::string_view text);
  static bool isPaidOrSpaceOK(std::string_view text);
  static bool isAddressOk(std::string_view text);
};

// ---- Device ----

// The device identifier: the keychain item whose service and account are
// the bundle identifier, made (a 36-character upper-case UUID) the first
// time. Nothing when the keychain refuses to store a new one.
std::optional<std::string> deviceUUID(platform::Keychain& keychain);
std::optional<std::string> deviceUUID();
// Yes the first time it is asked on the device (the "isFirstUsed" item),
// when storing the flag succeeds.
bool isAPPFirstUsed(platform::Keychain& keychain);
bool isAPPFirstUsed();
// 64 from system version 7 on, else 44; the status bar's 0, else 20.
int DeviceHeightFrame(std::string_view systemVersion);
int statusBarHeight(std::string_view systemVersion);
// The news centre's rule: the version text beginning with "7".
bool isiOS7Version(std::string_view systemVersion);
int currentNavigationBarHeight(std::string_view systemVersion);
int currentStatusBarHeight(std::string_view systemVersion);

template <class T>
std::vector<T> sortWithType(std::vector<T> values, int type) {
  if (type == 0) {
    std::stable_sort(values.begin(), values.end(), [](const T& a, const T& b) { return a < b; });
  } else if (type == 1) {
    std::stable_sort(values.begin(), values.end(), [](const T& a, const T& b) { return b < a; });
  }
  return values;
}

}  // namespace business
