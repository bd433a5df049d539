#include "agent/message_id.h"

#include <mutex>

namespace agent {
namespace {

constexpr std::uint64_t mask(unsigned bits) { return (std::uint64_t{1} << bits) - 1; }

}  // namespace

std::uint64_t composeMessageId(std::uint32_t counter, std::uint32_t serverTime, std::uint32_t userId,
                               std::uint32_t terminalType) {
  const std::uint64_t time = (std::uint64_t{serverTime} + kMsgIdTimeOffset) & mask(kMsgIdTimeBits);
  return (std::uint64_t{counter % kMsgIdCounterModulus} << kMsgIdCounterShift) | (time << kMsgIdTimeShift) |
         ((std::uint64_t{userId} & mask(kMsgIdUserBits)) << kMsgIdUserShift) |
         ((std::uint64_t{terminalType} & mask(kMsgIdTerminalBits)) << kMsgIdTerminalShift);
}

std::uint64_t CLIENT_GetNewMsgId(std::uint32_t userId, std::uint32_t terminalType, std::uint32_t serverTime) {
  static std::mutex lock;
  static std::uint32_t counter = 0;
  std::uint32_t value;
  {
    std::lock_guard<std::mutex> l(lock);
    counter = (counter + 1) % kMsgIdCounterModulus;
    value = counter;
  }
  return composeMessageId(value, serverTime, userId, terminalType);
}

}  // namespace agent
