/*
 * Converts text between UTF-8, UTF-16 and two legacy encodings. The Unicode conversions and length
 * counts walk code points here and turn bad input into U+FFFD, while the legacy ones use an ICU
 * converter that stops at bad input and return a failed status. UTF-16 is the pivot for ICU:
 * decoding goes from bytes through UTF-16 to UTF-8, and encoding runs the other way.
 */
#include "platform/text_encoding.h"
#include "platform/utf8.h"

#include <unicode/ucnv.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls fn(codePoint) for each code point of UTF-16 text, unpaired
// surrogates as U+FFFD.
template <class Fn>
void forEachUtf16CodePoint(std::u16string_view s, Fn fn) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t u = s[i];
    // A high surrogate followed by a low one is a pair: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = U+1F600. A high one at the end, or before anything else, is replaced alone, and the
    // next unit is examined afresh.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      fn(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      fn(kReplacement);
    } else {
      fn(u);
    }
  }
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// A converter that stops at the first invalid or unmappable sequence instead
// of substituting.
Result<Converter> openStrict(const char* name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter c(ucnv_open(name, &status));
  if (U_FAILURE(status)) {
    return Status::error(Status::Code::Unsupported, std::string("no converter for ") + name);
  }
  // ICU substitutes by default, so both directions need the stop callback. ICU calls do nothing
  // once status holds a failure, so one check after both is enough.
  ucnv_setToUCallBack(c.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  ucnv_setFromUCallBack(c.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return Status::error(Status::Code::Internal, "converter set-up failed");
  return c;
}

Result<std::string> decodeWith(const char* name, std::string_view bytes) {
  auto conv = openStrict(name);
  if (!conv) return conv.status();
  // First guess: one unit per byte plus a terminator.
  std::u16string out(bytes.size() + 1, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = ucnv_toUChars(conv->get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &status);
    // Tested before U_FAILURE, which is also true for an overflow. n is then the full length
    // needed, so the second attempt fits.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(n) + 1, u'\0');
      continue;
    }
    if (U_FAILURE(status)) {
      return Status::invalidArgument(std::string("text is not valid ") + name);
    }
    // Drops the unused tail, which would otherwise come out as NUL characters.
    out.resize(static_cast<std::size_t>(n));
    return utf16ToUtf8(out);
  }
  return Status::error(Status::Code::Internal, "conversion buffer");
}

}  // namespace

std::string decodeUtf8Lossy(std::string_view bytes) { return toValidUtf8(bytes); }

std::u16string utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    // decodeUtf8 advances i past what it read, hence no step in the loop header.
    const char32_t cp = decodeUtf8(utf8, i);
    if (cp >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  // Three bytes per unit is enough: a surrogate pair takes four bytes for its two units.
  out.reserve(utf16.size() * 3);
  forEachUtf16CodePoint(utf16, [&](char32_t cp) { appendUtf8(out, cp); });
  return out;
}

std::size_t utf16Length(std::string_view utf8) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    n += decodeUtf8(utf8, i) >= 0x10000 ? 2 : 1;
  }
  return n;
}

std::size_t utf8ByteLength(std::u16string_view utf16) {
  std::size_t n = 0;
  // Gives the size utf16ToUtf8 would produce: U+0061, U+00E9 and U+20AC count 1 + 2 + 3 = 6, and
  // an unpaired surrogate counts 3, as U+FFFD.
  forEachUtf16CodePoint(utf16, [&](char32_t cp) { n += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; });
  return n;
}

Result<std::string> gb18030ToUtf8(std::string_view bytes) { return decodeWith("GB18030", bytes); }

Result<std::string> iso2022JpToUtf8(std::string_view bytes) { return decodeWith("ISO-2022-JP", bytes); }

Result<std::string> utf8ToGb18030(std::string_view utf8) {
  // Checked up front because utf8ToUtf16 would quietly turn bad bytes into U+FFFD and they would
  // be encoded as such.
  if (!isValidUtf8(utf8)) return Status::invalidArgument("text is not valid UTF-8");
  auto conv = openStrict("GB18030");
  if (!conv) return conv.status();
  const std::u16string u = utf8ToUtf16(utf8);
  // GB 18030 needs at most four bytes per UTF-16 unit.
  std::string out(u.size() * 4 + 1, '\0');
  UErrorCode status = U_ZERO_ERROR;
  const int32_t n = ucnv_fromUChars(conv->get(), out.data(), static_cast<int32_t>(out.size()), u.data(),
                                    static_cast<int32_t>(u.size()), &status);
  if (U_FAILURE(status)) return Status::invalidArgument("text cannot be written as GB18030");
  out.resize(static_cast<std::size_t>(n));
  return out;
}

}  // namespace platform
