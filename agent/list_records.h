// Text-coded list records of the organisation answers, read one at a time.
//
// List area (1904 bytes in the answers):
//
//   +--------------+----------+----------+-----+----------------------+
//   | end "dddd"   | record   | record   | ... | unused               |
//   +--------------+----------+----------+-----+----------------------+
//   0              4                           end
//   `end` (4 ASCII digits, a non-digit counting 0) is the offset just past
//   the last record, counted from the start of the area.
//
// Record (all but the 5-byte one-line kinds):
//
//   +--------------+--------------------------------------------+
//   | length (u16) | fields of the record kind                  |
//   +--------------+--------------------------------------------+
//   `length` counts the whole record, its own two bytes included.
//
// Field notation: dN an N-digit ASCII decimal; sN a string preceded by its
// N-digit ASCII length; u16/u32 big-endian. A string longer than its kept
// size is cut to that size (at a UTF-8 character boundary).
//
// Every parser takes the area, an in-out offset (0 meaning the first record)
// and an out record, and returns:
//   0 and the offset of the next record;
//   kAgentListEnd when the offset is at or past the end;
//   kAgentBadListRecord when a record does not end where its length says, or
//     runs past the end of the used area (the offset is left unchanged);
//   kAgentBadArgument for an area too short to hold its end digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "agent/result_codes.h"

namespace agent {

inline constexpr std::size_t kListAreaSize = 1904;
inline constexpr std::size_t kListEndDigits = 4;

// Department: u16 length; u32 id; u32 (not used); s3 name (255); s3 English
// name (255); u32 parent id; u32 (not used); d1 update type; u16 sort key;
// s2 telephone (64).
struct DeptRecord {
  std::uint32_t deptId = 0;
  std::string name;
  std::string englishName;
  std::uint32_t parentId = 0;
  std::uint8_t updateType = 0;
  std::uint16_t sortKey = 0;
  std::string telephone;
  std::uint8_t marker = 2;  // set to 2 on every record returned
};
AgentCode CLIENT_ParseDeptList(std::span<const std::uint8_t> area, std::size_t& offset, DeptRecord& out);

// Employee-department link: u16 length; u32 department id; u32 employee id;
// s2 code (30); s3 name (128); s3 English name (128); 4, 2 and 1 bytes
// copied as received; d1 sex; u16 sort key; one rank digit; d1 profession;
// u16 area; u32; d1 update type.
struct UserDeptRecord {
  std::uint32_t deptId = 0;
  std::uint32_t empId = 0;
  std::string code;
  std::string name;
  std::string englishName;
  std::array<std::uint8_t, 7> raw{};  // the 4, 2 and 1 bytes, not converted
  std::uint8_t sex = 0;
  std::uint16_t sortKey = 0;
  std::uint8_t rank = 0;
  std::uint8_t profession = 0;
  std::uint16_t area = 0;
  std::uint32_t value = 0;
  std::uint8_t updateType = 0;
};
AgentCode CLIENT_ParseUserDept(std::span<const std::uint8_t> area, std::size_t& offset, UserDeptRecord& out);

// Employee list and logo stamps: 5 bytes, no length: u32 employee id; d1 flag.
struct EmpFlagRecord {
  std::uint32_t empId = 0;
  std::uint8_t flag = 0;
};
AgentCode CLIENT_ParseUserList(std::span<const std::uint8_t> area, std::size_t& offset, EmpFlagRecord& out);
AgentCode CLIENT_ParseEmpLogoSync(std::span<const std::uint8_t> area, std::size_t& offset, EmpFlagRecord& out);

// Department display: 5 bytes, no length: u32 department id; d1 show level.
struct DeptShowRecord {
  std::uint32_t deptId = 0;
  std::uint8_t showLevel = 0;
};
AgentCode CLIENT_ParseDeptShowConfig(std::span<const std::uint8_t> area, std::size_t& offset,
                                     DeptShowRecord& out);

// Rank and profession: u16 length; d1 id; s2 name (30); d1 flag.
struct RankRecord {
  std::uint8_t id = 0;
  std::string name;
  std::uint8_t flag = 0;
};
AgentCode CLIENT_ParseUserRank(std::span<const std::uint8_t> area, std::size_t& offset, RankRecord& out);
AgentCode CLIENT_ParseUserProf(std::span<const std::uint8_t> area, std::size_t& offset, RankRecord& out);

// Area: u16 length; u16 id; s2 name (60); u16 parent area id; d1 flag.
struct AreaRecord {
  std::uint16_t id = 0;
  std::string name;
  std::uint16_t parentId = 0;
  std::uint8_t flag = 0;
};
AgentCode CLIENT_ParseUserArea(std::span<const std::uint8_t> area, std::size_t& offset, AreaRecord& out);

// Employee record, driven by its mask: u16 length; mask bytes m3, m2, m1,
// m0; then only the fields whose bit is set, from m0 bit 0 up to m3 bit 7.
// Field i (0..31) is bit i % 8 of mask byte m(i / 8):
//   0 u32 employee id      8 s2 (64)     16 16 bytes          24 u8
//   1 s3 name (128)        9 s2 (64)     17 u32,u16,u8 raw    25 u32
//   2 s3 English (128)    10 s2 (64)     18 u32               26 u32
//   3 s2 code (30)        11 s2 (64)     19 s2 (46)           27 u8
//   4 d1 sex              12 u32         20 s2 (64)           28 u8
//   5 s4 (1024)           13 d1          21 s2 (64)           29 u8
//   6 s3 (255)            14 u32         22 u8                30 u16
//   7 s2 (64)             15 u32 (id)    23 u8                31 80 bytes
// The area of an employee answer holds one record from its first byte, with
// no end digits: offset 0 is its first byte and the area's size is the end.
struct EmployeeField {
  bool present = false;
  std::uint32_t number = 0;  // u8, u16, u32 and d1 fields
  std::string text;          // strings, and the raw byte fields as received
};
struct EmployeeRecord {
  std::uint32_t mask = 0;  // m3 << 24 | m2 << 16 | m1 << 8 | m0
  std::array<EmployeeField, 32> fields;

  static constexpr std::size_t kEmpId = 0;
  static constexpr std::size_t kName = 1;
  static constexpr std::size_t kEnglishName = 2;
  static constexpr std::size_t kCode = 3;
  static constexpr std::size_t kSex = 4;
  static constexpr std::size_t kEmpIdAgain = 15;
};
AgentCode CLIENT_ParseEmployeeInfo(std::span<const std::uint8_t> area, std::size_t& offset,
                                   EmployeeRecord& out);

}  // namespace agent
