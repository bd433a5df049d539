// Text encodings. Strings are UTF-8 in std::string; UTF-16 appears only where
// a caller counts or indexes in UTF-16 units (the phone's string lengths).
//
// Strict conversions fail (as a value) on the first byte sequence that is not
// valid in the source encoding; lossy ones replace each bad sequence with
// U+FFFD, following the Unicode "maximal subpart" rule (one U+FFFD per
// maximal invalid prefix), as ICU and browsers do.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform {

// Strict validation is isValidUtf8() in utf8.h (the one check, shared with
// the value model): no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence.
//
// `bytes` with every invalid sequence replaced by U+FFFD (valid text comes
// back unchanged).
std::string decodeUtf8Lossy(std::string_view bytes);

// UTF-16 ↔ UTF-8. Unpaired surrogates (and, lossy, invalid UTF-8) become
// U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

// The UTF-16 length of UTF-8 text (the phone's string length): one unit per
// BMP character, two above it. Invalid sequences count as one U+FFFD each.
std::size_t utf16Length(std::string_view utf8);
// The UTF-8 byte length of UTF-16 text (lengthOfBytesUsingEncoding: UTF-8).
std::size_t utf8ByteLength(std::u16string_view utf16);

// GB 18030 (a superset of GB2312 and GBK that covers all of Unicode).
// Fails on bytes that are not GB 18030 / text that is not valid UTF-8.
Result<std::string> gb18030ToUtf8(std::string_view bytes);
Result<std::string> utf8ToGb18030(std::string_view utf8);

// ISO-2022-JP (the mail and old web encoding of Japanese). Fails on invalid
// input.
Result<std::string> iso2022JpToUtf8(std::string_view bytes);

}  // namespace platform
