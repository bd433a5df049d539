// Readers of the client's requests that the peer serves (layouts in
// peer_protocol.h). Each checks the layout exactly; `error` names the first
// fault and nothing is returned then.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "testpeer/peer_bytes.h"

namespace testpeer {

// A send (61): the message head and its body.
struct SentMessage {
  std::size_t connection = 0;
  std::uint32_t sender = 0;
  std::uint32_t receiver = 0;
  std::string groupId;
  std::uint64_t msgId = 0;
  std::uint8_t kind = 0;
  std::uint8_t type = 0;
  std::uint8_t privateFlag = 0;
  std::uint8_t receiptByte = 0;
  std::uint64_t extraId = 0;
  std::uint32_t time = 0;
  std::uint8_t option1 = 0;
  std::uint8_t option2 = 0;
  Bytes body;        // as sent, prefix included
  std::string text;  // text, image-text and wiki: the body after the 10-byte prefix
  double at = 0;
  bool isGroup() const { return receiver == 0 && !groupId.empty(); }
};
std::optional<SentMessage> readSendMsg(std::span<const std::uint8_t> body, std::string& error);
// What a sound client never sends, one line per fault, for a send on the
// connection of `user`: another sender, a message id not of this user and
// terminal, both or neither of receiver and group id, a text without its
// 10-zero prefix, a receipt byte outside 0..2 or beside a private flag, an
// extra id on a message that carries none, a private-chat body (JSON with
// "contentType") without the private flag or without the "type", "data"
// or "fileurl" its receiver reads, a recall (type 50) without the
// recalled id, with another body than 10 zeros and "recall msg", or with a
// receipt byte.
std::vector<std::string> sendFaults(const SentMessage& m, std::uint32_t user);

// Stamp requests: 37, 41, 43, 117, 119, 121, 159 (own id first) and 211
// (company first).
struct StampRequestSeen {
  std::uint32_t userId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminal = 0;
  std::uint32_t stamp = 0;
};
std::optional<StampRequestSeen> readStampRequest(std::span<const std::uint8_t> body, bool companyFirst,
                                                 std::string& error);
// The robot sync (190): company, own id, terminal, 0, stamp.
std::optional<StampRequestSeen> readRobotSync(std::span<const std::uint8_t> body, std::string& error);

// User-data sync (175).
struct RoamingSyncSeen {
  std::uint32_t userId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminal = 0;
  std::uint8_t dataType = 0;
  std::uint32_t stamp = 0;
};
std::optional<RoamingSyncSeen> readRoamingSync(std::span<const std::uint8_t> body, std::string& error);

// User-data change (177).
struct RoamingModiSeen {
  std::uint32_t userId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminal = 0;
  std::uint8_t dataType = 0;
  std::uint8_t operation = 0;  // 1 add, 2 delete
  std::vector<std::uint32_t> ids;
};
std::optional<RoamingModiSeen> readRoamingModi(std::span<const std::uint8_t> body, std::string& error);

// Fixed-group sync (81).
struct RegularGroupSyncSeen {
  std::uint32_t userId = 0;
  std::uint32_t stamp = 0;
};
std::optional<RegularGroupSyncSeen> readRegularGroupSync(std::span<const std::uint8_t> body, std::string& error);

// Sync type (106).
struct DataListTypeSeen {
  std::uint32_t userId = 0;
  std::uint32_t companyId = 0;
  std::uint8_t terminal = 0;
  bool wantDepts = false;
  bool wantLinks = false;
  std::uint32_t deptStamp = 0;
  std::uint32_t linkStamp = 0;
};
std::optional<DataListTypeSeen> readDataListType(std::span<const std::uint8_t> body, std::string& error);

// Group creation (47).
struct CreateGroupSeen {
  std::uint32_t userId = 0;
  std::string groupId;
  std::string name;
  std::uint32_t time = 0;
  std::vector<std::uint32_t> members;
};
std::optional<CreateGroupSeen> readCreateGroup(std::span<const std::uint8_t> body, std::string& error);

// Member change (57).
struct ModiMemberSeen {
  std::uint32_t userId = 0;
  std::string groupId;
  std::uint8_t operation = 0;  // 0 add, else remove
  std::uint32_t time = 0;
  std::vector<std::uint32_t> members;
};
std::optional<ModiMemberSeen> readModiMember(std::span<const std::uint8_t> body, std::string& error);

// Own profile change (29).
struct ModiInfoSeen {
  std::uint32_t userId = 0;
  std::uint8_t field = 0;
  std::string value;
};
std::optional<ModiInfoSeen> readModiInfo(std::span<const std::uint8_t> body, std::string& error);

// Read notice (73).
struct MsgReadSeen {
  std::uint32_t userId = 0;
  std::uint32_t sender = 0;
  std::uint64_t originMsgId = 0;
  std::uint8_t receiptFlag = 0;
  std::uint32_t time = 0;
};
std::optional<MsgReadSeen> readMsgRead(std::span<const std::uint8_t> body, std::string& error);

}  // namespace testpeer
