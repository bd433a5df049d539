// The bodies the servers read and write (layouts in peer_protocol.h). Each
// reader checks the layout exactly and says what was wrong.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "testpeer/peer_bytes.h"
#include "testpeer/peer_fixture.h"

namespace testpeer {

struct AccessRequestSeen {
  std::uint8_t requestByte = 0;
  std::string version;
  std::uint8_t terminalType = 0;
  std::string account;
  std::string secondText;
  std::uint16_t value = 0;
};

// A whole access request ("req", header, body). `error` names the first
// fault; nothing is returned then.
std::optional<AccessRequestSeen> readAccessRequest(std::span<const std::uint8_t> bytes, std::string& error);
// Bytes of an access request still to come after `have` bytes, or 0 when
// whole (the header tells); -1 when what arrived cannot start a request.
long accessRequestMissing(std::span<const std::uint8_t> have);

// The whole access answer for `spec` (header included).
Bytes buildAccessAnswer(const AccessAnswerSpec& spec);

struct LoginSeen {
  std::string appType;
  std::string account;
  std::uint8_t terminalType = 0;
  std::string password;
  Bytes option;
  std::string token;
};
std::optional<LoginSeen> readLoginRequest(std::span<const std::uint8_t> body, std::string& error);

// The compact login answer; `account` is null for an answer without a user.
// `serverTime`, when given, stands in the server-time stamp's slot instead
// of the fixture's (the running server tells its clock at each login).
Bytes buildLoginAnswer(std::uint8_t result, const PeerFixture& fixture, const PeerAccount* account,
                       std::optional<std::uint32_t> serverTime = std::nullopt);
// The special list (131, wire form: counts then the entries back to back)
// naming the fixture's hidden people and those not to be messaged, as
// additions (hide type: 1 hidden, 8 no messages); none when the fixture
// names nobody (at most 100 are sent).
std::optional<Bytes> buildSpecialList(const PeerFixture& fixture);

struct MessageSpec {
  std::uint32_t sender = 0;
  std::uint32_t receiver = 0;
  std::string groupId{};
  std::uint64_t msgId = 0;
  std::uint8_t groupFlag = 0;
  std::uint32_t groupTime = 0;
  std::uint8_t type = 0;
  std::uint8_t offline = 0;
  std::uint8_t mass = 0;
  std::uint8_t receipt = 0;
  std::uint64_t sourceId = 0;
  // Byte 53, which the client reads as the delivery mode: 1 stores the
  // message unread without an alert, 2 read, any other value unread with an
  // alert (routed sends carry 0).
  std::uint8_t parts = 1;
  std::uint8_t partNumber = 0;
  std::uint16_t offlineTotal = 0;
  std::uint16_t offlineSequence = 0;
  std::uint32_t time = 0;
  std::uint32_t netId = 0;
  std::string body{};  // at most 1800 bytes
};
Bytes buildMessageNotice(const MessageSpec& m);

// A full-status body: first and last id, then 1400 bytes of 2-bit values
// from `values` (one per id from `first`, padded with 0).
Bytes buildStatusBitmap(std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> values);

}  // namespace testpeer
