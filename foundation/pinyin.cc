#include "foundation/pinyin.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "platform/text_encoding.h"
#include "platform/utf8.h"

namespace foundation::ChineseToPinyin {
namespace {

struct GbSyllable {
  std::uint16_t code;
  std::uint16_t syllable;  // index into kSyllables
};

#include "foundation/data/pinyin_tables.inc"

constexpr int kLevel1First = 1601;
constexpr int kLevel1Last = 5589;
constexpr int kLevel2First = 5601;
constexpr int kLevel2Last = 8794;

bool lessByCode(const GbSyllable& entry, int code) { return entry.code < code; }

// Visits the text's GB18030 form byte by byte, as the organisation server
// does when it computes the same keys: onAscii(byte) for each byte below
// 0x80, onSyllable(syllable) for each pair of bytes above 0xA0 whose GB2312
// code has one. Any other byte is skipped alone, so a character outside
// GB2312 leaves its ASCII-range bytes (GBK's second byte, GB18030's digits).
template <class Ascii, class Syllable>
void walk(std::string_view text, Ascii onAscii, Syllable onSyllable) {
  // Bytes that are not UTF-8 name no character: they are dropped, not
  // turned into U+FFFD (whose GB18030 form holds ASCII digits).
  std::string valid;
  valid.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    bool ok = true;
    platform::decodeUtf8(text, i, &ok);
    if (ok) valid.append(text.substr(start, i - start));
  }
  auto encoded = platform::utf8ToGb18030(valid);
  if (!encoded) return;  // every valid text has a GB18030 form
  const std::string& b = *encoded;
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  for (std::size_t i = 0; i < b.size(); ++i) {
    const unsigned char c = at(i);
    if (c < 0x80) {
      onAscii(c);
    } else if (c > 0xA0 && i + 1 < b.size() && at(i + 1) > 0xA0) {
      std::string_view s = pinyinSyllableForGbCode((c - 160) * 100 + (at(i + 1) - 160));
      if (!s.empty()) onSyllable(s);
      ++i;
    }
  }
}

char asciiForm(unsigned char c) { return static_cast<char>(c > 95 ? c - 32 : c); }

std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

std::string_view pinyinSyllableForGbCode(int code) {
  const int position = code % 100;
  if (position < 1 || position > 94) return {};
  if (code >= kLevel1First && code <= kLevel1Last) {
    // The run that starts at or before the code.
    auto next = std::upper_bound(std::begin(kLevel1Runs), std::end(kLevel1Runs), code,
                                 [](int c, const GbSyllable& run) { return c < run.code; });
    return kSyllables[std::prev(next)->syllable];
  }
  if (code >= kLevel2First && code <= kLevel2Last) {
    auto it = std::lower_bound(std::begin(kLevel2Codes), std::end(kLevel2Codes), code, lessByCode);
    if (it != std::end(kLevel2Codes) && it->code == code) return kSyllables[it->syllable];
  }
  return {};
}

PinyinForms pinyinForms(std::string_view text) {
  PinyinForms out;
  walk(
      text, [&](unsigned char c) { out.all += asciiForm(c); },
      [&](std::string_view s) {
        out.all += s;
        out.simple += s.front();
        if (!out.allWithSpace.empty()) out.allWithSpace += ' ';
        out.allWithSpace += s;
      });
  if (out.allWithSpace.empty()) std::swap(out.allWithSpace, out.all);
  out.allWithSpace = lower(std::move(out.allWithSpace));
  out.all = lower(std::move(out.all));
  out.simple = lower(std::move(out.simple));
  return out;
}

platform::Dictionary getPinyinFromString(std::string_view text) {
  PinyinForms forms = pinyinForms(text);
  return platform::Dictionary{{kPinyinAllWithSpace, std::move(forms.allWithSpace)},
                              {kPinyinAll, std::move(forms.all)},
                              {kPinyinSimple, std::move(forms.simple)}};
}

std::optional<std::string> pinyinFromChiniseString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string joined, names, initials;
  walk(
      text, [&](unsigned char c) { joined += asciiForm(c); },
      [&](std::string_view s) {
        joined += s;
        initials += s.front();
        names += s;
        names += ' ';
      });
  if (!initials.empty()) joined += "_" + initials;
  return lower(names + joined);
}

}  // namespace foundation::ChineseToPinyin
