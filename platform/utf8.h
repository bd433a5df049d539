// UTF-8 primitives shared by the value model, the parsers and the encodings.
// Invalid input follows the Unicode "maximal subpart" rule: each maximal
// invalid prefix becomes one U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Decodes the code point at s[i] and advances i past it (at least one byte).
// An invalid sequence answers U+FFFD and sets *ok (when given) to false.
char32_t decodeUtf8(std::string_view s, std::size_t& i, bool* ok = nullptr);
void appendUtf8(std::string& out, char32_t cp);

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence.
bool isValidUtf8(std::string_view s);
// `s` with every invalid sequence replaced by U+FFFD.
std::string toValidUtf8(std::string_view s);

}  // namespace platform
