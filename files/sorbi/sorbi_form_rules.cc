/*
 * Holds the entry rules as plain functions without shared state, so each result depends on the
 * arguments alone. acceptsChange judges a single edit, the make functions bring a number into its
 * full form or return it untouched, and the check functions accept only that full form.
 * Normalising therefore comes before checking: "7" fails checkBoardinNum, but makeBoardinNum turns
 * it into "BN007", which passes.
 */
#include "files/sorbi/sorbi_form_rules.h"

#include <algorithm>

namespace files::SorbiFormRules {
namespace {

// The bytes of a multi-byte UTF-8 character fall outside these ranges, so acceptsChange refuses
// such characters.
bool sorbiIsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool sorbiIsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text, so callers test for emptiness or an exact length themselves.
bool sorbiAllDigits(std::string_view s) { return std::all_of(s.begin(), s.end(), sorbiIsDigit); }

std::size_t sorbiDigitCount(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), sorbiIsDigit));
}

// An empty prefix never matches, so checkFilghtNum refuses every text when the designator is
// empty.
bool sorbiStartsWith(std::string_view s, std::string_view prefix) {
  return !prefix.empty() && s.substr(0, prefix.size()) == prefix;
}

std::size_t sorbiLengthLimit(Field field) {
  switch (field) {
    case Field::Flight: return 8;
    case Field::Airport: return 4;
    case Field::Boarding: return 6;
    case Field::EmpCode: return 16;
  }
  return 0;
}

}  // namespace

bool acceptsChange(Field field, std::size_t currentLength, std::size_t rangeLength, std::string_view replacement) {
  const bool lettersOnly = field == Field::Airport;
  for (char c : replacement) {
    if (!(sorbiIsLetter(c) || (!lettersOnly && sorbiIsDigit(c)))) return false;
  }
  // Every accepted character is ASCII: one UTF-16 unit each.
  const std::size_t removed = std::min(rangeLength, currentLength);
  // Capping the removed part keeps the unsigned subtraction from wrapping. For the airport, 2
  // letters plus 1 give 3 < 4 and pass; a fourth letter gives 4 and is refused.
  return currentLength - removed + replacement.size() < sorbiLengthLimit(field);
}

std::string makeFilghtNum(std::string_view text, std::string_view designator) {
  std::string_view rest = text;
  if (text.size() >= 3 && sorbiStartsWith(text, designator)) rest.remove_prefix(designator.size());
  std::string_view suffix;
  // With designator "XY", "XY12B" leaves "12B"; the B is set aside and the result is "XY0012B".
  if (rest.size() >= 2 && sorbiIsLetter(rest.back())) {
    suffix = rest.substr(rest.size() - 1);
    rest.remove_suffix(1);
  }
  if (rest.empty() || rest.size() > 4 || !sorbiAllDigits(rest)) return std::string(text);
  return std::string(designator) + std::string(4 - rest.size(), '0') + std::string(rest) + std::string(suffix);
}

std::optional<std::string> checkFilghtNum(std::string_view text, std::string_view designator) {
  // Counted first, so too many digits get their own message rather than the format one.
  if (sorbiDigitCount(text) >= 5) return std::string("航班号数字不能超过4位");
  if (sorbiStartsWith(text, designator)) {
    std::string_view rest = text.substr(designator.size());
    if (rest.size() == 5 && sorbiIsLetter(rest.back())) rest.remove_suffix(1);
    if (rest.size() == 4 && sorbiAllDigits(rest)) return std::nullopt;
  }
  return std::string("航班号格式错误");
}

std::string makeBoardinNum(std::string_view text) {
  std::string_view rest = text;
  if (text.size() >= 3 && sorbiStartsWith(text, "BN")) rest.remove_prefix(2);
  if (rest.empty() || rest.size() > 3 || !sorbiAllDigits(rest)) return std::string(text);
  return "BN" + std::string(3 - rest.size(), '0') + std::string(rest);
}

std::optional<std::string> checkBoardinNum(std::string_view text) {
  if (sorbiDigitCount(text) >= 4) return std::string("登机牌序号数字不能超过3位");
  if (text.size() == 5 && sorbiStartsWith(text, "BN") && sorbiAllDigits(text.substr(2))) return std::nullopt;
  return std::string("登机牌序号格式错误");
}

std::optional<EntryAlert> firstEntryAlert(std::string_view flight, std::string_view airport,
                                          std::string_view boarding, std::string_view empCode) {
  if (flight.empty()) return EntryAlert{Field::Flight, "航班号不能为空"};
  if (airport.empty()) return EntryAlert{Field::Airport, "起飞机场不能为空"};
  if (airport.size() < 3) return EntryAlert{Field::Airport, "起飞机场长度是3个字母"};
  if (boarding.empty()) return EntryAlert{Field::Boarding, "登机牌序号不能为空"};
  if (empCode.empty()) return EntryAlert{Field::EmpCode, "工号不能为空"};
  return std::nullopt;
}

}  // namespace files::SorbiFormRules
