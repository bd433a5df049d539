// Packing the access request and expanding the access answer (layouts in
// access_format.h), and the mapping of access results to agent codes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "agent/access_format.h"
#include "agent/result_codes.h"

namespace agent {

struct AccessRequest {
  std::uint8_t requestByte = 0;
  std::string_view version{};  // at most 20
  std::uint8_t terminalType = 2;
  std::string_view account{};     // at most 32
  std::string_view secondText{};  // at most 64
  std::uint16_t value = 0;
};

// Writes the whole request ("req", header, compact body) into `out`.
// kAgentBadArgument when a text is longer than its field (nothing is cut:
// an account cut to 32 bytes would ask for somebody else) or `out` is too
// small.
SizeResult AgentPackAccessRequest(const AccessRequest& r, std::span<std::uint8_t> out);

// The expanded answer `tagLOGINACCESSACK`.
class AccessAckRecord {
 public:
  std::array<std::uint8_t, kAccessAckSize> bytes{};

  std::int8_t result() const;
  std::string resultText() const;
  std::int16_t overloadWait() const;
  std::string imHost() const;
  std::uint16_t imPort() const;
  std::int8_t updateFlag() const;
  std::string newestVersion() const;
  std::string updateUrl() const;
  std::string updateTipUrl() const;
};

// Expands a whole answer (header and body, exactly the length its header
// announces) into `out`. Every compact length is checked against the bytes
// received before it is copied, and the host name is kept to its 64-byte
// field. kAgentBadFrame when the answer is shorter than its header or a
// field runs past its end; `out` is then zero.
AgentCode AgentUnpackAccessAck(std::span<const std::uint8_t> answer, AccessAckRecord& out);

// The code CLIENT_ConnectAccess returns for an access result byte.
AgentCode accessResultCode(std::uint8_t result);
// True for the codes accessResultCode gives for a non-zero result: an answer
// arrived, and it said no.
bool isAccessResultCode(AgentCode code);

}  // namespace agent
