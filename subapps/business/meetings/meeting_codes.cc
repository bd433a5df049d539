/*
 * Turns the service's codes, loosely typed values and times into text for the screens; the
 * functions share no state.
 */
#include "subapps/business/meetings/meeting_codes.h"

#include <array>
#include <utility>

namespace meetings {

std::string attendanceText(std::string_view code) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTexts{{
      {kAttends, "参会"}, {kOnLeave, "请假"}, {kAbsent, "未到"}, {kSubstitute, "代参"}, {kNoAnswer, "未答"}}};
  for (const auto& [c, text] : kTexts) {
    if (c == code) return std::string(text);
  }
  return {};
}

std::optional<std::string> codeText(const platform::Value& value) {
  if (value.isString()) return value.stringValue();
  if (value.isNumber()) return value.stringValue();
  return std::nullopt;
}

std::string listTime(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '-') c = '/';
  }
  // The length test guards substr, which throws when its start lies past the end: "5" comes back
  // as "5".
  return out.size() > 2 ? out.substr(2) : out;
}

}  // namespace meetings
