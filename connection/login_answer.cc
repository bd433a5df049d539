/*
 * Reads the fixed layout of a login answer into a LoginAnswer. The small readers check bounds and
 * give zero or an empty text past the end, while parseLoginAnswer first refuses a body that is too
 * short.
 */
#include "connection/login_answer.h"

#include <algorithm>

#include "agent/wire.h"

namespace connection {

namespace {

// A value that does not fit whole reads as 0, which the caller cannot tell from a stored zero.
template <class T>
T readHost(std::span<const std::uint8_t> body, std::size_t at) {
  return agent::fits(body.size(), at, sizeof(T)) ? agent::loadHost<T>(body.data() + at) : T{};
}

}  // namespace

std::uint16_t readU16(std::span<const std::uint8_t> body, std::size_t at) { return readHost<std::uint16_t>(body, at); }
std::uint32_t readU32(std::span<const std::uint8_t> body, std::size_t at) { return readHost<std::uint32_t>(body, at); }
std::uint64_t readU64(std::span<const std::uint8_t> body, std::size_t at) { return readHost<std::uint64_t>(body, at); }

// Ends at the first zero byte, at `capacity` or at the end of the body, whichever comes first. The
// check for `at` keeps the subtraction from wrapping around.
std::string readText(std::span<const std::uint8_t> body, std::size_t at, std::size_t capacity) {
  if (at >= body.size()) return {};
  const std::size_t n = std::min(capacity, body.size() - at);
  const auto* begin = body.data() + at;
  const auto* end = std::find(begin, begin + n, std::uint8_t{0});
  return std::string(begin, end);
}

std::optional<LoginAnswer> parseLoginAnswer(std::span<const std::uint8_t> body) {
  using namespace login_answer;
  // The direct body[...] reads below rely on this check. A longer body is accepted and its tail
  // ignored.
  if (body.size() < kSize) return std::nullopt;
  LoginAnswer a;
  // Signed: the byte 0xFF reads as -1.
  a.result = static_cast<std::int8_t>(body[kResult]);
  // Each text sits behind its length byte.
  a.serverMessage = readText(body, kServerMessage + 1, 255);
  a.token = readText(body, kToken + 1, 255);
  a.name = readText(body, kName + 1, 128);
  a.englishName = readText(body, kEnglishName + 1, 128);
  a.companyId = readU32(body, kCompanyId);
  a.userId = readU32(body, kUserId);
  a.sex = static_cast<std::int8_t>(body[kSex]);
  for (std::size_t i = 0; i < kStampCount; ++i) a.stamps[i] = readU32(body, kStamps + 4 * i);
  a.rights = readU16(body, kRights);
  for (std::size_t i = 0; i < kPurviewCount; ++i) {
    // An entry is two 32-bit words, so entry 2 is read at kPurview + 16 and + 20.
    a.purview[i] = {readU32(body, kPurview + 8 * i), readU32(body, kPurview + 8 * i + 4)};
  }
  a.displayFlags = readU32(body, kDisplayFlags);
  a.editFlags = readU32(body, kEditFlags);
  a.languageDisplay = static_cast<std::int8_t>(body[kLanguageDisplay]);
  a.rank = body[kRank];
  a.statusPollMinutes = body[kStatusPollMinutes];
  a.maxStatusUsers = readU16(body, kMaxStatusUsers);
  a.aliveInterval = readU16(body, kAliveInterval);
  a.serverValidTime = body[kServerValidTime];
  a.contactStatusUsers = readU16(body, kContactStatusUsers);
  a.passwordState = body[kPasswordState];
  a.msgSyncFlag = body[kMsgSyncFlag];
  a.robotStamp = readU32(body, kRobotStamp);
  return a;
}

}  // namespace connection
