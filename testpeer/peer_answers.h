// Bodies of the answers and notices the peer sends beyond login, heartbeat
// and message notices (layouts in peer_protocol.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testpeer/peer_bytes.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_lists.h"

namespace testpeer {

Bytes buildSendAck(std::int32_t result, std::uint64_t msgId);
Bytes buildCheckTimeAck(std::uint32_t serial, std::uint32_t serverTime);
Bytes buildOfflineCount(std::uint32_t count);
Bytes buildMsgReadAck(std::uint32_t result, std::uint32_t sender, std::uint64_t originMsgId);
Bytes buildMsgReadNotice(std::uint32_t reader, std::uint32_t sender, std::uint64_t msgId, std::uint32_t time);
// Group creation answer (48, `resultOrCreator` the result) or notice (49,
// the creator).
Bytes buildGroupCreation(std::uint32_t resultOrCreator, const PeerGroup& g, std::uint32_t time);
Bytes buildGroupInfo(std::int32_t result, const PeerGroup& g, std::uint32_t time);
// Member change answer (58, `resultOrOperator` the result) or notice (59,
// the operator).
Bytes buildMemberChange(std::uint32_t resultOrOperator, const std::string& groupId, std::uint8_t operation,
                        std::uint32_t time, const std::vector<std::uint32_t>& members);
Bytes buildRenameAck(std::int32_t result, const std::string& groupId, std::uint8_t what, const std::string& value,
                     std::uint32_t time);
Bytes buildRenameNotice(const std::string& groupId, std::uint8_t what, const std::string& value,
                        std::uint32_t operatorId, std::uint32_t time);
Bytes buildQuitAck(std::int16_t result, const std::string& groupId);
Bytes buildQuitNotice(std::uint32_t member, const std::string& groupId);
Bytes buildCompInfo(std::int32_t result, std::uint32_t companyId, const std::string& name);
Bytes buildModiInfoAck(std::int32_t result);
Bytes buildModiInfoNotice(std::uint32_t userId, std::uint8_t field, const std::string& value);
// The employee information answer (46): result, the request's mode, the
// employee record.
Bytes buildEmployeeInfo(std::int32_t result, std::uint32_t requestMode, const PeerEmployee& e);
// Read sync (187): entries of 25 bytes, u32 read time, u8 kind, then for
// kind 1 a u32 user id, for kind 2 the group id (char[20]).
struct ReadSyncEntry {
  std::uint32_t readTime = 0;
  std::uint8_t kind = 1;
  std::uint32_t userId = 0;
  std::string groupId;
};
Bytes buildMsgReadNotify(const std::vector<ReadSyncEntry>& entries);
// Broadcast notice (71): u32 sender; u32 receiver; u64 message id; u32
// send time; u8; u8 type; u64; char[300] title; u16 length (10 + text +
// 1); char[1000]: 10 zero bytes, then the text.
Bytes buildBroadcastNotice(std::uint32_t sender, std::uint32_t receiver, std::uint64_t msgId, std::uint32_t sendTime,
                           std::uint8_t type, const std::string& title, const std::string& text);

// 38, 42, 44 (with the s8 after the leading u16) or 118, 120, 122, 160.
Bytes buildListAnswer(bool withFlagByte, std::int32_t result, std::uint16_t toCome, const ListPage& page);
Bytes buildDeptShowConfigAnswer(std::uint32_t userId, bool hasUpdate, std::uint32_t stamp, std::uint8_t defaultShown,
                                std::uint16_t toCome, const ListPage& page);

// The fixed-group count (82): the server's fixed-group stamp and the number
// of groups whose notices follow.
Bytes buildRegularGroupCount(std::uint32_t stamp, std::uint16_t groups);
// The creation notices of one fixed group, at most `perPage` (<= 300)
// members each; a group without members gives one notice.
std::vector<Bytes> buildRegularGroupPages(const PeerFixedGroup& group, std::size_t perPage = 300);
Bytes buildRegularGroupDelete(std::uint32_t stamp, const std::string& groupId);

// User data. Presence groups of the id block of data types 1 and 3: 0
// online, 1 away, 2 offline (computer), 3 away (phone).
struct PresenceBlock {
  std::vector<std::uint32_t> groups[4];
};
Bytes buildRoamingSyncAnswer(std::uint8_t dataType, const std::vector<std::uint32_t>& ids);
// The id block: data type 2 a plain count and ids, others the four
// presence groups (`presence`, or every id offline when it is null).
Bytes roamingIdBlock(std::uint8_t dataType, const std::vector<std::uint32_t>& ids, const PresenceBlock* presence);
Bytes buildRoamingModiAnswer(std::int32_t result, std::uint32_t stamp, std::uint8_t dataType, std::uint8_t operation,
                             const Bytes& idBlock);
Bytes buildRoamingModiNotice(std::uint32_t stamp, std::uint8_t dataType, std::uint8_t operation, const Bytes& idBlock);

// The sync-type answer (107): per kind the mode (0 file, 1 packets), file
// kind byte, URL, password and file stamp.
struct SyncKindSpec {
  std::uint8_t mode = 1;
  std::uint8_t fileKind = 0;
  std::string url;
  std::string password;
  std::uint32_t stamp = 0;
};
Bytes buildDataListTypeAnswer(std::int32_t result, const SyncKindSpec& depts, const SyncKindSpec& links);

}  // namespace testpeer
