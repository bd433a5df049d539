/*
 * Runs searches and replacements on ICU's regex engine. Compiling turns a UTF-8 pattern into a
 * shared, constant Impl, and each search or replacement makes its own matcher from it, so calls
 * share no search state. Texts are lent to ICU without copying and must stay unchanged until the
 * call returns. ICU failures become a Status in compile and replaceAll, while the searches answer
 * with no match or with the matches found so far.
 */
#include "platform/ui/regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace platform::ui {

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
  std::size_t groups = 0;
};

namespace {

// Read-only alias: ICU reads the caller's buffer without copying.
icu::UnicodeString alias(std::u16string_view text) {
  // The false says that no NUL follows the text, which a string_view can't promise, so ICU goes by
  // the length alone.
  return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

// Needs a matcher standing on a successful find. The pattern (a)|(b) on "b" gives {0,1},
// {kNotFound,0}, {0,1}: ICU reports start -1 for the group that took no part.
RegexMatch readMatch(const icu::RegexMatcher& m, std::size_t groups) {
  RegexMatch out;
  out.groups.reserve(groups + 1);
  for (std::size_t g = 0; g <= groups; ++g) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t start = m.start(static_cast<int32_t>(g), status);
    int32_t end = m.end(static_cast<int32_t>(g), status);
    if (U_FAILURE(status) || start < 0) {
      out.groups.push_back({TextRange::kNotFound, 0});
    } else {
      out.groups.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)});
    }
  }
  return out;
}

}  // namespace

Result<Regex> Regex::compile(std::string_view pattern, unsigned options) {
  auto utf16 = utf8ToUtf16(pattern);
  if (!utf16.ok()) return Status::invalidArgument("regex pattern is not valid UTF-8");
  // RegexOption numbers its bits differently from ICU, so each one is translated; unknown bits are
  // ignored.
  uint32_t flags = 0;
  if (options & kRegexCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & kRegexComments) flags |= UREGEX_COMMENTS;
  if (options & kRegexDotAll) flags |= UREGEX_DOTALL;
  if (options & kRegexMultiline) flags |= UREGEX_MULTILINE;
  if (options & kRegexLiteral) flags |= UREGEX_LITERAL;
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString source(utf16->data(), static_cast<int32_t>(utf16->size()));
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, flags, parseError, status));
  if (U_FAILURE(status) || !compiled) {
    return Status::invalidArgument("regex pattern error " + std::string(u_errorName(status)) + " at offset " +
                                   std::to_string(parseError.offset));
  }
  auto impl = std::make_shared<Impl>();
  status = U_ZERO_ERROR;
  // The group count is read from a matcher, so one without input is made just to ask. If that
  // fails the count is 0 and matches carry only group 0.
  std::unique_ptr<icu::RegexMatcher> probe(compiled->matcher(status));
  impl->groups = probe && U_SUCCESS(status) ? static_cast<std::size_t>(probe->groupCount()) : 0;
  impl->pattern = std::move(compiled);
  return Regex(std::move(impl));
}

std::size_t Regex::groupCount() const { return impl_->groups; }

bool Regex::matchesWhole(std::u16string_view text) const {
  // The matcher refers to this string instead of copying it, so it has to be a named local that
  // outlives the matcher.
  icu::UnicodeString input = alias(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return false;
  bool matched = m->matches(status);
  return U_SUCCESS(status) && matched;
}

// Matches don't overlap, and ICU steps on after an empty one, so the loop ends: x* on "ab" gives
// empty matches at 0, 1 and 2.
std::vector<RegexMatch> Regex::allMatches(std::u16string_view text, std::optional<TextRange> range) const {
  std::vector<RegexMatch> out;
  icu::UnicodeString input = alias(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return out;
  if (range) {
    std::size_t start = std::min(range->location, text.size());
    // Compares the length with what is left before adding, so a huge length can't overflow. For 5
    // units, location 3 and a huge length, end is min(2, length) + 3 = 5.
    std::size_t end = std::min(text.size() - start, range->length) + start;
    m->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
    if (U_FAILURE(status)) return out;
  }
  while (m->find(status) && U_SUCCESS(status)) out.push_back(readMatch(*m, impl_->groups));
  return out;
}

std::optional<RegexMatch> Regex::firstMatch(std::u16string_view text, std::optional<TextRange> range) const {
  icu::UnicodeString input = alias(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return std::nullopt;
  if (range) {
    std::size_t start = std::min(range->location, text.size());
    // Clips the same way as allMatches, so the first result of both agrees.
    std::size_t end = std::min(text.size() - start, range->length) + start;
    m->region(static_cast<int64_t>(start), static_cast<int64_t>(end), status);
    if (U_FAILURE(status)) return std::nullopt;
  }
  if (m->find(status) && U_SUCCESS(status)) return readMatch(*m, impl_->groups);
  return std::nullopt;
}

std::size_t Regex::numberOfMatches(std::u16string_view text, std::optional<TextRange> range) const {
  // Builds the whole match list to count it, so it costs as much as allMatches; "aa" in "aaaa"
  // counts 2.
  return allMatches(text, range).size();
}

Result<std::u16string> Regex::replaceAll(std::u16string_view text, std::u16string_view replacement) const {
  icu::UnicodeString input = alias(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(input, status));
  if (U_FAILURE(status)) return Status::error(Status::Code::Internal, "regex matcher unavailable");
  // The pattern (\w)(\w) with template "$2$1" turns "abc" into "bac"; text outside the matches is
  // carried over.
  icu::UnicodeString out = m->replaceAll(alias(replacement), status);
  if (U_FAILURE(status)) {
    return Status::invalidArgument("regex replacement template error " + std::string(u_errorName(status)));
  }
  // The length is passed because getBuffer doesn't promise a terminating NUL.
  return std::u16string(out.getBuffer(), static_cast<std::size_t>(out.length()));
}

}  // namespace platform::ui
