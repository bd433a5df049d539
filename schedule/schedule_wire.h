// Schedule notices as the agent hands them over (numbers already in host
// order), read byte by byte. Readers never look past the bytes given or past
// a field; a text is read up to its first zero byte within its field, and
// bytes that are not UTF-8 read as "".
//
// 104 (new or changed schedule): 0 u32 creator; 4 char[20] id; 24 char[61]
// title; 85 char[301] detail; 386 char[20] group id; 406 u32 start; 410 u32
// end; 414 u8 reminder type; 415 u8 operation (2 changed, else new); 416 u16
// n; 418 u32[n] participants. A count over 500, or one whose participants
// run past the bytes, drops the record.
// 111 (deleted schedule): 0 u32 deleting user; 4 char[20] id; 24 char[20]
// group id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace schedule {

inline constexpr std::size_t kNoticeHeadSize = 418;
inline constexpr std::size_t kMembersMax = 500;
inline constexpr std::size_t kDeleteRecordSize = 44;

struct ScheduleNotice {
  std::uint32_t creator = 0;
  std::string id;
  std::string title;
  std::string detail;
  std::string groupId;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint8_t ringType = 0;
  std::uint8_t operation = 0;
  std::vector<std::uint32_t> members;
};

struct DeleteNotice {
  std::uint32_t userId = 0;
  std::string id;
  std::string groupId;
};

// None when the record is short or its member list does not fit; `why`
// (when given) says which.
std::optional<ScheduleNotice> readScheduleNotice(std::span<const std::uint8_t> body, std::string* why = nullptr);
std::optional<DeleteNotice> readDeleteNotice(std::span<const std::uint8_t> body);

}  // namespace schedule
