/*
 * Decodes notice bodies at fixed offsets into values that own their text and lists, so a result
 * outlives the body it came from. Each reader checks the size of the fixed part once, and the
 * field reads after it rely on that check.
 */
#include "schedule/schedule_wire.h"

#include <algorithm>
#include <cstring>

#include "agent/wire.h"
#include "platform/utf8.h"

namespace schedule {

namespace {

// The caller guarantees that at + width lies within b. A text that fills its field has no zero
// byte and is taken at full width.
std::string fieldText(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  const auto* first = reinterpret_cast<const char*>(b.data() + at);
  const auto* end = static_cast<const char*>(std::memchr(first, 0, width));
  std::string s(first, end ? static_cast<std::size_t>(end - first) : width);
  return platform::isValidUtf8(s) ? s : std::string();
}

}  // namespace

std::optional<ScheduleNotice> readScheduleNotice(std::span<const std::uint8_t> body, std::string* why) {
  if (body.size() < kNoticeHeadSize) {
    if (why) *why = "record shorter than its head";
    return std::nullopt;
  }
  ScheduleNotice n;
  n.creator = agent::loadHost<std::uint32_t>(body.data() + 0);
  n.id = fieldText(body, 4, 20);
  n.title = fieldText(body, 24, 61);
  n.detail = fieldText(body, 85, 301);
  n.groupId = fieldText(body, 386, 20);
  n.start = agent::loadHost<std::uint32_t>(body.data() + 406);
  n.end = agent::loadHost<std::uint32_t>(body.data() + 410);
  n.ringType = body[414];
  n.operation = body[415];
  const std::size_t count = agent::loadHost<std::uint16_t>(body.data() + 416);
  // Two members need 418 + 8 = 426 bytes. Bytes beyond the list are ignored, and the check comes
  // before any memory is reserved for it.
  if (count > kMembersMax || kNoticeHeadSize + 4 * count > body.size()) {
    if (why) *why = "member count " + std::to_string(count) + " does not fit";
    return std::nullopt;
  }
  n.members.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    n.members.push_back(agent::loadHost<std::uint32_t>(body.data() + kNoticeHeadSize + 4 * i));
  }
  return n;
}

std::optional<DeleteNotice> readDeleteNotice(std::span<const std::uint8_t> body) {
  if (body.size() < kDeleteRecordSize) return std::nullopt;
  DeleteNotice d;
  d.userId = agent::loadHost<std::uint32_t>(body.data() + 0);
  d.id = fieldText(body, 4, 20);
  d.groupId = fieldText(body, 24, 20);
  return d;
}

}  // namespace schedule
