// The agent's 32-bit result codes. 0 is success; the host compares the others
// as signed values, so every failure is "below 2" and every information code
// (0x6003xxxx) is positive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace agent {

using AgentCode = std::uint32_t;

inline constexpr AgentCode kAgentOk = 0;

// Generic failures.
inline constexpr AgentCode kAgentBadArgument = 0x80070057;  // missing or out-of-range argument
inline constexpr AgentCode kAgentAccessOther = 0x80004005;  // access result without a code of its own

// Connection state reported to the host.
inline constexpr AgentCode kAgentAlreadyConnected = 0xE0030002;
inline constexpr AgentCode kAgentDisabled = 0xE003000C;
inline constexpr AgentCode kAgentUnknownAccount = 0xE0030033;
inline constexpr AgentCode kAgentNotConnected = 0xE0030038;
inline constexpr AgentCode kAgentKicked = 0xE003003A;

// A text-coded list record whose fields do not end where its length says.
inline constexpr AgentCode kAgentBadListRecord = 0xE0030040;

// Transport.
inline constexpr AgentCode kAgentRecvTimeout = 0xE0030063;     // frame not complete after 10 peeks
inline constexpr AgentCode kAgentNoSocket = 0xE0030064;
inline constexpr AgentCode kAgentFrameTooLong = 0xE0030065;    // longer than the receiver's capacity
inline constexpr AgentCode kAgentKeyReplaced = 0xE0030066;     // key file replaced by the server
inline constexpr AgentCode kAgentKeyNotWritten = 0xE0030067;   // key update refused or not written
inline constexpr AgentCode kAgentRecvFailed = 0xE0030068;
inline constexpr AgentCode kAgentPeerClosed = 0xE0030069;
inline constexpr AgentCode kAgentSendFailed = 0xE003006B;
inline constexpr AgentCode kAgentHostLookup = 0xE003006E;
inline constexpr AgentCode kAgentConnectTimeout = 0xE003006F;
inline constexpr AgentCode kAgentConnectFailed = 0xE0030070;
// A received frame or packet that breaks its own layout (impossible length,
// AES run that is not 1 + 16 N bytes, string running past the body). The
// receive thread treats it like any receive error and closes the connection.
inline constexpr AgentCode kAgentBadFrame = 0xE0030071;
inline constexpr AgentCode kAgentServerLookup = 0xE0030072;
inline constexpr AgentCode kAgentServerConnectTimeout = 0xE0030073;
inline constexpr AgentCode kAgentShortRead = 0xE0030074;

// Request functions.
inline constexpr AgentCode kAgentNoHandle = 0xE00300AA;
inline constexpr AgentCode kAgentNotLoggedIn = 0xE00300AB;
inline constexpr AgentCode kAgentBodyTooLong = 0xE00300B5;  // text, member list or recipients over the limit

// Information.
inline constexpr AgentCode kAgentListEnd = 0x60030004;
inline constexpr AgentCode kAgentNothingQueued = 0x60030005;

// A byte count or a failure code. `size` is meaningful only when ok().
struct SizeResult {
  AgentCode code = kAgentOk;
  std::size_t size = 0;

  static SizeResult of(std::size_t n) { return SizeResult{kAgentOk, n}; }
  static SizeResult fail(AgentCode c) { return SizeResult{c, 0}; }
  bool ok() const { return code == kAgentOk; }
};

}  // namespace agent
