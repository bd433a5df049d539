// Regular expressions over UTF-16 text with ICU syntax and semantics (the
// phone's class was ICU-based, so patterns such as possessive quantifiers,
// look-behind and \uXXXX escapes behave the same). All positions are UTF-16
// code units.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/ui/text_utf16.h"

namespace platform::ui {

// Flags, combinable with |.
enum RegexOption : unsigned {
  kRegexNone = 0,
  kRegexCaseInsensitive = 1u << 0,
  kRegexComments = 1u << 1,  // white space and #-comments in the pattern
  kRegexDotAll = 1u << 2,    // "." matches line breaks too
  kRegexMultiline = 1u << 3, // ^ and $ match at line breaks
  kRegexLiteral = 1u << 4,   // the pattern is plain text
};

// One match: group 0 is the whole match; a group that took no part in the
// match has location TextRange::kNotFound and length 0.
struct RegexMatch {
  std::vector<TextRange> groups;

  TextRange range() const { return groups.empty() ? TextRange{TextRange::kNotFound, 0} : groups[0]; }
  TextRange group(std::size_t i) const {
    return i < groups.size() ? groups[i] : TextRange{TextRange::kNotFound, 0};
  }
};

// A compiled pattern: immutable, cheap to copy, usable from any thread.
class Regex {
 public:
  // Compiles a UTF-8 pattern. A syntax error gives InvalidArgument naming the
  // offset; invalid UTF-8 in the pattern also gives InvalidArgument.
  static Result<Regex> compile(std::string_view pattern, unsigned options = kRegexNone);

  // Number of capture groups (group 0 not counted).
  std::size_t groupCount() const;

  // True when the whole text matches (the pattern anchored at both ends).
  bool matchesWhole(std::u16string_view text) const;

  // Searches within `range` (the whole text when omitted). ^ and $ and
  // look-around stop at the range's edges, as on the phone. A range past the
  // end is clipped to the text.
  std::optional<RegexMatch> firstMatch(std::u16string_view text, std::optional<TextRange> range = {}) const;
  std::vector<RegexMatch> allMatches(std::u16string_view text, std::optional<TextRange> range = {}) const;
  std::size_t numberOfMatches(std::u16string_view text, std::optional<TextRange> range = {}) const;

  // Replaces every match with `replacement`, where "$n" is group n and "\"
  // escapes the next character. A template naming a missing group gives
  // InvalidArgument.
  Result<std::u16string> replaceAll(std::u16string_view text, std::u16string_view replacement) const;

 private:
  struct Impl;
  explicit Regex(std::shared_ptr<const Impl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const Impl> impl_;
};

}  // namespace platform::ui
