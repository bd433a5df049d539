#include "subapps/business/shell/ui/value_categories.h"

#include <cstdio>

#include "foundation/text_util.h"
#include "platform/bundle.h"
#include "platform/crypto.h"
#include "platform/keychain.h"
#include "platform/text_encoding.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A pair read as far as its hex digits go: "F" of "FG" is 15, "G1" is 0.
int hexPair(char a, char b) {
  const int high = hexDigit(a);
  if (high < 0) return 0;
  const int low = hexDigit(b);
  return low < 0 ? high : high * 16 + low;
}

ui::Color pairsColor(std::string_view six, double alpha) {
  return ui::Color::rgb255(hexPair(six[0], six[1]), hexPair(six[2], six[3]), hexPair(six[4], six[5]), alpha);
}

// Trimmed of white space and line breaks, ASCII letters upper-cased.
std::string trimmedUpper(std::string_view text) {
  std::string s = foundation::StringUtil::trimString(text);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

void dropPrefix(std::string& s, std::string_view prefix) {
  if (s.starts_with(prefix)) s.erase(0, prefix.size());
}

}  // namespace

ui::Color colorWithHexString(std::string_view text, double alpha) {
  const foundation::StringUtil::RgbColor rgb = foundation::StringUtil::colorWithHexString(text);
  // A rejected text gives opaque white: the opacity asked for goes unused.
  std::string s = trimmedUpper(text);
  if (s.size() >= 6) dropPrefix(s, "#");
  return ui::Color::rgba(rgb.red, rgb.green, rgb.blue, s.size() == 6 ? alpha : 1);
}

ui::Color hexStringToColor(std::string_view text) {
  std::string s = trimmedUpper(text);
  if (s.size() >= 6) {
    dropPrefix(s, "0X");
    dropPrefix(s, "#");
  }
  if (s.size() != 6) return ui::Color::blackColor();
  return pairsColor(s, 1);
}

ui::Color colorWithHexNumber(std::uint32_t number) {
  return ui::Color::rgb255((number >> 16) & 0xff, (number >> 8) & 0xff, number & 0xff);
}

ui::Color hexColorWithString(std::string_view text, float alpha) {
  if (text.starts_with('#')) text.remove_prefix(1);
  const std::string s = trimmedUpper(text);
  if (s.size() != 6) return ui::Color::whiteColor();
  return pairsColor(s, alpha);
}

ui::Color colorWithPrefixedHex(std::string_view text) {
  std::string s = trimmedUpper(text);
  dropPrefix(s, "0X");
  dropPrefix(s, "#");
  // Fewer than six characters would read past the text: white, as the other
  // parsers answer a text they reject.
  if (s.size() < 6) return ui::Color::whiteColor();
  return pairsColor(s, 1);
}

ui::AttributedString setColorWithStr(std::string_view text, const std::string& hex, double size, bool bold,
                                     ui::TextRange range) {
  ui::AttributedString out(text);
  const ui::Color colour = colorWithHexString("#" + hex);
  (void)out.addAttributes(range, [&](ui::TextAttributes& a) {
    a.foregroundColor = colour;
    if (size != 0) a.font = bold ? ui::Font::boldSystemFont(scaled(size)) : ui::Font::systemFont(scaled(size));
  });
  return out;
}

namespace {

std::size_t utf16Length(std::string_view text) { return platform::utf8ToUtf16(text).size(); }

bool lengthWithin(std::string_view text, std::size_t most) {
  const std::size_t n = utf16Length(text);
  return n >= 1 && n <= most;
}

}  // namespace

bool StringCheck::isNameOK(std::string_view text) { return lengthWithin(text, 20); }
bool StringCheck::isPhoneNum(std::string_view text) {
  if (!lengthWithin(text, 20)) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
bool StringCheck::isPaidOrSpaceOK(std::string_view text) {
  if (!lengthWithin(text, 10)) return false;
  const std::u16string s = platform::utf8ToUtf16(text);
  for (std::size_t i = 1; i < s.size(); ++i) {
    if (s[i] < u'0' || s[i] > u'9') return false;
  }
  // "." matches any character but a line break.
  return s[0] != u'\n' && s[0] != u'\r';
}
bool StringCheck::isAddressOk(std::string_view text) { return lengthWithin(text, 50); }

// ---- Device ----

namespace {

constexpr char kFirstUsedItem[] = "isFirstUsed";

std::string bundleIdentifier() {
  const std::string id = platform::Bundle::main()->infoDictionary().stringForKey("CFBundleIdentifier");
  return id;
}

std::string newUuid() {
  platform::Data bytes = platform::secureRandomBytes(16);
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  std::string out;
  char hex[3];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
    out += hex;
  }
  return out;
}

std::optional<std::string> itemText(platform::Keychain& keychain, const std::string& name) {
  auto answer = keychain.copyGenericPassword(name, name);
  if (!answer.ok() || answer.value.empty()) return std::nullopt;
  return std::string(answer.value.begin(), answer.value.end());
}

int storeItem(platform::Keychain& keychain, const std::string& name, const std::string& text) {
  const platform::ByteView bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  int status = keychain.addGenericPassword(name, name, bytes);
  if (status == platform::kKeychainDuplicateItem) status = keychain.updateGenericPassword(name, name, bytes);
  return status;
}

}  // namespace

std::optional<std::string> deviceUUID(platform::Keychain& keychain) {
  const std::string name = bundleIdentifier();
  if (name.empty()) return std::nullopt;
  if (!itemText(keychain, name)) {
    // A refused keychain answers nothing: no failure text goes out as the
    // device's identifier.
    if (storeItem(keychain, name, newUuid()) != platform::kKeychainSuccess) return std::nullopt;
  }
  return itemText(keychain, name);
}

std::optional<std::string> deviceUUID() { return deviceUUID(*platform::Keychain::shared()); }

bool isAPPFirstUsed(platform::Keychain& keychain) {
  if (itemText(keychain, kFirstUsedItem)) return false;
  return storeItem(keychain, kFirstUsedItem, "1") == platform::kKeychainSuccess;
}

bool isAPPFirstUsed() { return isAPPFirstUsed(*platform::Keychain::shared()); }

namespace {

bool versionAtLeast7(std::string_view version) { return std::strtod(std::string(version).c_str(), nullptr) >= 7; }

}  // namespace

int DeviceHeightFrame(std::string_view systemVersion) { return versionAtLeast7(systemVersion) ? 64 : 44; }
int statusBarHeight(std::string_view systemVersion) { return versionAtLeast7(systemVersion) ? 0 : 20; }
bool isiOS7Version(std::string_view systemVersion) { return systemVersion.starts_with('7'); }
int currentNavigationBarHeight(std::string_view systemVersion) { return isiOS7Version(systemVersion) ? 64 : 44; }
int currentStatusBarHeight(std::string_view systemVersion) { return isiOS7Version(systemVersion) ? 0 : 20; }

}  // namespace business
