#include "testpeer/peer_answers.h"

#include <algorithm>

#include "testpeer/peer_protocol.h"

namespace testpeer {

Bytes buildSendAck(std::int32_t result, std::uint64_t msgId) {
  return Out().u32(static_cast<std::uint32_t>(result)).u64(msgId).take();
}

Bytes buildCheckTimeAck(std::uint32_t serial, std::uint32_t serverTime) { return Out().u32(serial).u32(serverTime).take(); }

Bytes buildOfflineCount(std::uint32_t count) { return Out().u32(count).take(); }

Bytes buildMsgReadAck(std::uint32_t result, std::uint32_t sender, std::uint64_t originMsgId) {
  return Out().u32(result).u32(0).u32(sender).u64(originMsgId).take();
}

Bytes buildMsgReadNotice(std::uint32_t reader, std::uint32_t sender, std::uint64_t msgId, std::uint32_t time) {
  return Out().u32(reader).u32(sender).u64(msgId).u8(0).u32(time).take();
}

Bytes buildGroupCreation(std::uint32_t resultOrCreator, const PeerGroup& g, std::uint32_t time) {
  Out o;
  o.u32(resultOrCreator).field(g.id, group::kIdSize).field(g.name, group::kNameSize).u32(time).u16(g.members.size());
  for (std::uint32_t m : g.members) o.u32(m);
  return o.take();
}

Bytes buildGroupInfo(std::int32_t result, const PeerGroup& g, std::uint32_t time) {
  Out o;
  o.u32(static_cast<std::uint32_t>(result)).u32(g.creator).field(g.id, group::kIdSize).field(g.name, group::kNameSize);
  o.zeros(group::kNameSize).u32(time).u16(g.members.size());
  for (std::uint32_t m : g.members) o.u32(m);
  return o.take();
}

Bytes buildMemberChange(std::uint32_t resultOrOperator, const std::string& groupId, std::uint8_t operation,
                        std::uint32_t time, const std::vector<std::uint32_t>& members) {
  Out o;
  o.u32(resultOrOperator).field(groupId, group::kIdSize).u8(operation).u32(time).u16(members.size());
  for (std::uint32_t m : members) o.u32(m);
  return o.take();
}

Bytes buildRenameAck(std::int32_t result, const std::string& groupId, std::uint8_t what, const std::string& value,
                     std::uint32_t time) {
  return Out()
      .u32(static_cast<std::uint32_t>(result))
      .field(groupId, group::kIdSize)
      .u8(what)
      .field(value, group::kNameSize)
      .u32(time)
      .take();
}

Bytes buildRenameNotice(const std::string& groupId, std::uint8_t what, const std::string& value,
                        std::uint32_t operatorId, std::uint32_t time) {
  return Out().field(groupId, group::kIdSize).u8(what).field(value, group::kNameSize).u32(operatorId).u32(time).take();
}

Bytes buildQuitAck(std::int16_t result, const std::string& groupId) {
  return Out().u16(static_cast<std::uint16_t>(result)).field(groupId, group::kIdSize).take();
}

Bytes buildQuitNotice(std::uint32_t member, const std::string& groupId) {
  return Out().u32(member).u32(0).field(groupId, group::kIdSize).take();
}

Bytes buildCompInfo(std::int32_t result, std::uint32_t companyId, const std::string& name) {
  Out o;
  o.u32(static_cast<std::uint32_t>(result)).u32(companyId).zeros(answer::kCompCodeSize);
  o.field(name, answer::kCompNameSize).zeros(answer::kCompNameSize).u32(0).u32(0);
  return o.take();
}

Bytes buildModiInfoAck(std::int32_t result) { return Out().u32(static_cast<std::uint32_t>(result)).take(); }

Bytes buildModiInfoNotice(std::uint32_t userId, std::uint8_t field, const std::string& value) {
  return Out().u32(userId).u8(field).u8(0).field(value, answer::kProfileValueSize).take();
}

Bytes buildEmployeeInfo(std::int32_t result, std::uint32_t requestMode, const PeerEmployee& e) {
  Out o;
  o.u32(static_cast<std::uint32_t>(result)).u32(requestMode).u32(e.id);
  Bytes record = employeeRecord(e);
  record.resize(list_area::kSize, 0);
  return o.raw(record).take();
}

Bytes buildMsgReadNotify(const std::vector<ReadSyncEntry>& entries) {
  Out o;
  o.u32(0).u8(0).u16(entries.size());
  for (const ReadSyncEntry& e : entries) {
    o.u32(e.readTime).u8(e.kind);
    if (e.kind == 1) {
      o.u32(e.userId).zeros(answer::kReadSyncEntry - 9);
    } else {
      o.field(e.groupId, answer::kReadSyncEntry - 5);
    }
  }
  return o.take();
}

Bytes buildBroadcastNotice(std::uint32_t sender, std::uint32_t receiver, std::uint64_t msgId, std::uint32_t sendTime,
                           std::uint8_t type, const std::string& title, const std::string& text) {
  const std::size_t n = std::min(text.size(), answer::kBroadcastTextSize - answer::kBroadcastLead - 1);
  Out o;
  o.u32(sender).u32(receiver).u64(msgId).u32(sendTime).u8(0).u8(type).u64(0).field(title, answer::kBroadcastTitleSize);
  o.u16(answer::kBroadcastLead + n + 1).zeros(answer::kBroadcastLead).text(std::string_view(text).substr(0, n));
  o.zeros(answer::kBroadcastTextSize - answer::kBroadcastLead - n);
  return o.take();
}

Bytes buildListAnswer(bool withFlagByte, std::int32_t result, std::uint16_t toCome, const ListPage& page) {
  Out o;
  o.u16(0);
  if (withFlagByte) o.u8(0);
  o.u32(static_cast<std::uint32_t>(result)).u16(toCome).u16(page.records).raw(page.area);
  return o.take();
}

Bytes buildDeptShowConfigAnswer(std::uint32_t userId, bool hasUpdate, std::uint32_t stamp, std::uint8_t defaultShown,
                                std::uint16_t toCome, const ListPage& page) {
  Out o;
  o.u16(0).u32(userId).u8(0).u8(hasUpdate ? 1 : 0).u32(stamp).u8(defaultShown).u16(toCome).u16(page.records);
  return o.raw(page.area).take();
}

Bytes buildRegularGroupCount(std::uint32_t stamp, std::uint16_t groups) { return Out().u32(stamp).u16(groups).take(); }

std::vector<Bytes> buildRegularGroupPages(const PeerFixedGroup& g, std::size_t perPage) {
  using namespace regular_group;
  perPage = std::clamp<std::size_t>(perPage, 1, kPageMax);
  std::vector<Bytes> pages;
  std::size_t from = 0;
  do {
    const std::size_t n = std::min(perPage, g.members.size() - from);
    Out o;
    o.u32(g.creator).field(g.id, kGroupIdSize).field(g.name, kNameSize).zeros(kNameSize).u32(g.time);
    o.u16(0).u16(0).u16(g.members.size()).u16(n);
    for (std::size_t i = from; i < from + n; ++i) o.u32(g.members[i].first).u8(g.members[i].second);
    pages.push_back(o.take());
    from += n;
  } while (from < g.members.size());
  return pages;
}

Bytes buildRegularGroupDelete(std::uint32_t stamp, const std::string& groupId) {
  return Out().u32(stamp).u32(0).field(groupId, regular_group::kGroupIdSize).take();
}

Bytes buildRoamingSyncAnswer(std::uint8_t dataType, const std::vector<std::uint32_t>& ids) {
  const std::size_t n = std::min(ids.size(), roaming::kSyncMax);
  Out o;
  o.u32(0).u8(0).u8(dataType).u16(n);
  for (std::size_t i = 0; i < n; ++i) o.u32(ids[i]);
  return o.take();
}

Bytes roamingIdBlock(std::uint8_t dataType, const std::vector<std::uint32_t>& ids, const PresenceBlock* presence) {
  Out o;
  if (dataType == 2) {
    o.u16(ids.size());
    for (std::uint32_t id : ids) o.u32(id);
    return o.take();
  }
  PresenceBlock offline;
  if (presence == nullptr) {
    offline.groups[2] = ids;
    presence = &offline;
  }
  for (const auto& g : presence->groups) o.u16(g.size());
  for (const auto& g : presence->groups) {
    for (std::uint32_t id : g) o.u32(id);
  }
  return o.take();
}

Bytes buildRoamingModiAnswer(std::int32_t result, std::uint32_t stamp, std::uint8_t dataType, std::uint8_t operation,
                             const Bytes& idBlock) {
  return Out().u32(static_cast<std::uint32_t>(result)).u32(0).u8(0).u32(stamp).u8(dataType).u8(operation).raw(idBlock).take();
}

Bytes buildRoamingModiNotice(std::uint32_t stamp, std::uint8_t dataType, std::uint8_t operation, const Bytes& idBlock) {
  return Out().u32(0).u8(0).u32(stamp).u8(dataType).u8(operation).raw(idBlock).take();
}

Bytes buildDataListTypeAnswer(std::int32_t result, const SyncKindSpec& depts, const SyncKindSpec& links) {
  using namespace data_list_type;
  Out o;
  o.u16(0).u32(static_cast<std::uint32_t>(result)).u8(depts.fileKind).u8(links.fileKind).u8(0);
  o.u8(depts.mode).u8(links.mode).u8(1);
  o.field(depts.url, kUrlSize).field(depts.password, kPasswordSize);
  o.field(links.url, kUrlSize).field(links.password, kPasswordSize);
  o.zeros(kUrlSize + kPasswordSize).u32(depts.stamp).u32(links.stamp).u32(0);
  return o.take();
}

}  // namespace testpeer
