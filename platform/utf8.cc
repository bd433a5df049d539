/*
 * Converts between UTF-8 bytes and code points. decodeUtf8 holds the strictness rules; isValidUtf8
 * and toValidUtf8 walk a string through it with an index that it advances, so both agree on what
 * is malformed. appendUtf8 is the encoder and does no checking.
 */
#include "platform/utf8.h"

namespace platform {

// The caller must keep i below s.size(), because the lead byte is read without a bounds check.
char32_t decodeUtf8(std::string_view s, std::size_t& i, bool* ok) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  if (ok) *ok = true;
  const unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int len;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    len = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    len = 3, cp = c & 0x0F;
    if (c == 0xE0) lo = 0xA0;  // no overlongs
    if (c == 0xED) hi = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    len = 4, cp = c & 0x07;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    ++i;
    if (ok) *ok = false;
    return 0xFFFD;
  }
  std::size_t k = 1;
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
  for (; k < static_cast<std::size_t>(len); ++k) {
    if (i + k >= s.size()) break;
    const unsigned char cc = byte(i + k);
    const unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (cc < l || cc > h) break;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // The byte that broke the sequence is not consumed, so it is decoded afresh: E2 82 41 gives
  // U+FFFD, then 'A'.
  i += k;
  if (k == static_cast<std::size_t>(len)) return cp;
  if (ok) *ok = false;
  return 0xFFFD;
}

// A surrogate passed here is written as three bytes that isValidUtf8 rejects.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool isValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    // Most text is ASCII: no decoding for it (every JSON string passes here).
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    bool ok;
    decodeUtf8(s, i, &ok);
    if (!ok) return false;
  }
  return true;
}

std::string toValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    bool ok;
    decodeUtf8(s, i, &ok);
    if (ok) {
      // Testing ok rather than the code point keeps a genuine U+FFFD in the input as it was.
      out.append(s.substr(start, i - start));
    } else {
      out += "\xEF\xBF\xBD";
    }
  }
  return out;
}

}  // namespace platform
