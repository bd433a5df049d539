// The login answer (command 22) as the connection layer reads it: the host
// record body the agent expanded to 1178 bytes in host byte order
// (agent/received_bodies.h owns the expansion).
//
//   0    s8   result: 0 success, else the failure code
//   1    u8 + char[255]  server message      257  u8 + char[255]  login token
//   513  u8 + char[128]  name                642  u8 + char[128]  English name
//   775  u32  company id                     779  u32  own employee id
//   783  s8   sex                            784  18 x u32 update stamps
//   856  u16  rights bits                    858  10 x (u32 key, u32 value)
//   938  u32  display flags   942 u32 edit flags   946 s8 language display
//   951  u8   rank            954 u8 presence poll minutes
//   957  u16  users per presence request     961 u16 heartbeat seconds
//   967  u8   server valid time              968 u16 users per contact poll
//   972  u8   password state (0: must change; also the audit period)
//   973  u8   message sync flag              1174 u32 robot stamp
//
// Texts are read up to their first zero byte within their array; the length
// byte is not used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace connection {

namespace login_answer {
inline constexpr std::size_t kResult = 0;
inline constexpr std::size_t kServerMessage = 1;
inline constexpr std::size_t kToken = 257;
inline constexpr std::size_t kName = 513;
inline constexpr std::size_t kEnglishName = 642;
inline constexpr std::size_t kCompanyId = 775;
inline constexpr std::size_t kUserId = 779;
inline constexpr std::size_t kSex = 783;
inline constexpr std::size_t kStamps = 784;
inline constexpr std::size_t kStampCount = 18;
inline constexpr std::size_t kRights = 856;
inline constexpr std::size_t kPurview = 858;
inline constexpr std::size_t kPurviewCount = 10;
inline constexpr std::size_t kDisplayFlags = 938;
inline constexpr std::size_t kEditFlags = 942;
inline constexpr std::size_t kLanguageDisplay = 946;
inline constexpr std::size_t kRank = 951;
inline constexpr std::size_t kStatusPollMinutes = 954;
inline constexpr std::size_t kMaxStatusUsers = 957;
inline constexpr std::size_t kAliveInterval = 961;
inline constexpr std::size_t kServerValidTime = 967;
inline constexpr std::size_t kContactStatusUsers = 968;
inline constexpr std::size_t kPasswordState = 972;
inline constexpr std::size_t kMsgSyncFlag = 973;
inline constexpr std::size_t kRobotStamp = 1174;
inline constexpr std::size_t kSize = 1178;

// Slots of the stamp block.
enum Stamp : std::size_t {
  kCompanyStamp = 0,
  kDeptStamp = 1,
  kEmpStamp = 2,
  kEmpDeptStamp = 3,
  kCurUserInfoStamp = 4,
  kCommonEmpStamp = 5,
  kCommonDeptStamp = 6,
  kUnusedStamp = 7,
  kDefaultCommonEmpStamp = 8,
  kEmpLogoStamp = 9,
  kCurUserLogoStamp = 10,
  kVgroupStamp = 11,
  kRankStamp = 12,
  kProfStamp = 13,
  kAreaStamp = 14,
  kSpecialListStamp = 15,
  kWhiteListStamp = 16,
  kServerTime = 17,
};
}  // namespace login_answer

struct LoginAnswer {
  std::int8_t result = 0;
  std::string serverMessage;
  std::string token;
  std::string name;
  std::string englishName;
  std::uint32_t companyId = 0;
  std::uint32_t userId = 0;
  std::int8_t sex = 0;
  std::array<std::uint32_t, login_answer::kStampCount> stamps{};
  std::uint16_t rights = 0;
  std::array<std::pair<std::uint32_t, std::uint32_t>, login_answer::kPurviewCount> purview{};
  std::uint32_t displayFlags = 0;
  std::uint32_t editFlags = 0;
  std::int8_t languageDisplay = 0;
  std::uint8_t rank = 0;
  std::uint8_t statusPollMinutes = 0;
  std::uint16_t maxStatusUsers = 0;
  std::uint16_t aliveInterval = 0;
  std::uint8_t serverValidTime = 0;
  std::uint16_t contactStatusUsers = 0;
  std::uint8_t passwordState = 0;
  std::uint8_t msgSyncFlag = 0;
  std::uint32_t robotStamp = 0;

  std::uint32_t stamp(login_answer::Stamp s) const { return stamps[s]; }
};

// Reads the host body; none when it is shorter than the answer's layout.
std::optional<LoginAnswer> parseLoginAnswer(std::span<const std::uint8_t> body);

// Host-order readers of received bodies (bounds checked: 0 past the end).
std::uint16_t readU16(std::span<const std::uint8_t> body, std::size_t at);
std::uint32_t readU32(std::span<const std::uint8_t> body, std::size_t at);
std::uint64_t readU64(std::span<const std::uint8_t> body, std::size_t at);
// The text of a fixed array: up to the first zero byte, at most `capacity`.
std::string readText(std::span<const std::uint8_t> body, std::size_t at, std::size_t capacity);

}  // namespace connection
