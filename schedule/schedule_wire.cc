#include "schedule/schedule_wire.h"

#include <algorithm>
#include <cstring>

namespace schedule {

namespace {

template <class T>
T hostAt(std::span<const std::uint8_t> b, std::size_t at) {
  T v{};
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

bool validUtf8(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

std::string fieldText(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  const auto* first = reinterpret_cast<const char*>(b.data() + at);
  const auto* end = static_cast<const char*>(std::memchr(first, 0, width));
  std::string s(first, end ? static_cast<std::size_t>(end - first) : width);
  return validUtf8(s) ? s : std::string();
}

}  // namespace

std::optional<ScheduleNotice> readScheduleNotice(std::span<const std::uint8_t> body, std::string* why) {
  if (body.size() < kNoticeHeadSize) {
    if (why) *why = "record shorter than its head";
    return std::nullopt;
  }
  ScheduleNotice n;
  n.creator = hostAt<std::uint32_t>(body, 0);
  n.id = fieldText(body, 4, 20);
  n.title = fieldText(body, 24, 61);
  n.detail = fieldText(body, 85, 301);
  n.groupId = fieldText(body, 386, 20);
  n.start = hostAt<std::uint32_t>(body, 406);
  n.end = hostAt<std::uint32_t>(body, 410);
  n.ringType = body[414];
  n.operation = body[415];
  const std::size_t count = hostAt<std::uint16_t>(body, 416);
  if (count > kMembersMax || kNoticeHeadSize + 4 * count > body.size()) {
    if (why) *why = "member count " + std::to_string(count) + " does not fit";
    return std::nullopt;
  }
  n.members.reserve(count);
  for (std::size_t i = 0; i < count; ++i) n.members.push_back(hostAt<std::uint32_t>(body, kNoticeHeadSize + 4 * i));
  return n;
}

std::optional<DeleteNotice> readDeleteNotice(std::span<const std::uint8_t> body) {
  if (body.size() < kDeleteRecordSize) return std::nullopt;
  DeleteNotice d;
  d.userId = hostAt<std::uint32_t>(body, 0);
  d.id = fieldText(body, 4, 20);
  d.groupId = fieldText(body, 24, 20);
  return d;
}

}  // namespace schedule
