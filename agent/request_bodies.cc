#include "agent/request_bodies.h"

#include <cstdio>

#include "agent/packet.h"
#include "agent/wire.h"

namespace agent {
namespace {

SizeResult finish(const BodyWriter& w) {
  return w.overflowed() ? SizeResult::fail(kAgentBadArgument) : SizeResult::of(w.size());
}

void u32List(BodyWriter& w, std::span<const std::uint32_t> ids) {
  for (std::uint32_t id : ids) w.u32(id);
}

// Appends `s` as a JSON string literal.
void jsonString(BodyWriter& w, std::string_view s) {
  w.u8('"');
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': w.text("\\\""); break;
      case '\\': w.text("\\\\"); break;
      case '\b': w.text("\\b"); break;
      case '\f': w.text("\\f"); break;
      case '\n': w.text("\\n"); break;
      case '\r': w.text("\\r"); break;
      case '\t': w.text("\\t"); break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          w.text(esc);
        } else {
          w.u8(c);
        }
    }
  }
  w.u8('"');
}

void jsonInt(BodyWriter& w, std::int32_t v) {
  char buf[16];
  const int n = std::snprintf(buf, sizeof buf, "%d", v);
  w.text(std::string_view(buf, static_cast<std::size_t>(n)));
}

}  // namespace

std::span<const std::uint8_t> RequestPacket::seal(std::uint16_t command, std::size_t bodySize,
                                                  std::uint32_t sequence) {
  const std::size_t length = kPacketHeaderSize + bodySize;
  writePacketHeader(area_, PacketHeader{static_cast<std::uint16_t>(length), command, sequence});
  return std::span<const std::uint8_t>(area_).first(length);
}

SizeResult AgentPackLogin(const LoginRequest& r, std::span<std::uint8_t> out) {
  if (r.appType.size() > kLoginAppTypeSize || r.account.size() > kLoginAccountMax ||
      r.password.size() > kLoginPasswordSize || r.deviceToken.size() > kLoginTokenMax) {
    return SizeResult::fail(kAgentBadArgument);
  }
  BodyWriter w(out);
  w.fixedText(r.appType, kLoginAppTypeSize);
  w.u8(static_cast<std::uint8_t>(r.account.size()));
  w.text(r.account);
  w.u8(r.terminalType);
  w.fixedText(r.password, kLoginPasswordSize);
  w.bytes(r.option);
  w.u8(static_cast<std::uint8_t>(r.deviceToken.size()));
  w.text(r.deviceToken);
  return finish(w);
}

SizeResult writeLogout(const LogoutRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u8(r.status);
  w.u8(0);
  w.u8(r.logoutType);
  return finish(w);
}

SizeResult writeSingleU32(std::uint32_t value, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(value);
  return finish(w);
}

SizeResult writeTwoU32(std::uint32_t first, std::uint32_t second, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(first);
  w.u32(second);
  return finish(w);
}

SizeResult writeModiInfo(const ModiInfoRequest& r, std::span<std::uint8_t> out) {
  if (r.value.size() > 255) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u8(r.fieldType);
  w.u8(static_cast<std::uint8_t>(r.value.size()));
  w.text(r.value);
  return finish(w);
}

SizeResult writeStampRequest(const StampRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u32(r.companyId);
  w.u8(r.terminalType);
  w.u32(r.stamp);
  return finish(w);
}

SizeResult writeCompanyFirstStampRequest(const StampRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.companyId);
  w.u32(r.ownId);
  w.u8(r.terminalType);
  w.u32(r.stamp);
  return finish(w);
}

SizeResult writeVirtualGroupSync(const StampRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u8(r.terminalType);
  w.u32(r.companyId);
  w.u32(r.ownId);
  w.u32(r.stamp);
  return finish(w);
}

SizeResult writeRobotSync(const StampRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.companyId);
  w.u32(r.ownId);
  w.u8(r.terminalType);
  w.u8(0);
  w.u32(r.stamp);
  return finish(w);
}

SizeResult writeCreateGroup(const CreateGroupRequest& r, std::span<std::uint8_t> out) {
  if (r.groupId.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  if (r.name.size() > kGroupNameMax || r.members.size() > kGroupMembersMax) {
    return SizeResult::fail(kAgentBodyTooLong);
  }
  BodyWriter w(out);
  w.u32(r.ownId);
  w.fixedText(r.groupId, kIdTextSize);
  w.fixedText(r.name, kGroupNameField);
  w.u32(r.time);
  w.u16(static_cast<std::uint16_t>(r.members.size()));
  u32List(w, r.members);
  return finish(w);
}

SizeResult writeModiGroup(const ModiGroupRequest& r, std::span<std::uint8_t> out) {
  if (r.groupId.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  if (r.value.size() > kGroupNameField) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter w(out);
  w.u32(r.ownId);
  w.fixedText(r.groupId, kIdTextSize);
  w.u8(r.type);
  w.fixedText(r.value, kGroupNameField);
  w.u32(r.time);
  return finish(w);
}

SizeResult writeGroupIdRequest(std::uint32_t ownId, std::string_view groupId, std::span<std::uint8_t> out) {
  if (groupId.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  BodyWriter w(out);
  w.u32(ownId);
  w.fixedText(groupId, kIdTextSize);
  return finish(w);
}

SizeResult writeModiMember(const ModiMemberRequest& r, std::span<std::uint8_t> out) {
  if (r.groupId.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  if (r.members.size() > kGroupMembersMax) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter w(out);
  w.u32(r.ownId);
  w.fixedText(r.groupId, kIdTextSize);
  w.u8(r.operation);
  w.u32(r.time);
  w.u16(static_cast<std::uint16_t>(r.members.size()));
  u32List(w, r.members);
  return finish(w);
}

SizeResult writeSendMsg(const MessageHead& h, std::span<const std::uint8_t> body, std::span<std::uint8_t> out) {
  if (h.groupId.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  if (body.size() > kMessageBodyMax) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter w(out);
  w.u32(h.senderId);
  w.u32(h.receiverId);
  w.fixedText(h.groupId, kIdTextSize);
  w.u64(h.msgId);
  w.u8(h.convKind);
  w.u8(h.msgType);
  w.u8(h.readConfirmFlag);
  w.u8(h.receiptFlag);
  w.u64(h.extraId);
  w.u32(h.time);
  w.u8(h.option1);
  w.u8(h.option2);
  w.u16(static_cast<std::uint16_t>(body.size()));
  w.bytes(body);
  return finish(w);
}

SizeResult writeMsgNoticeAck(std::uint32_t ownId, std::uint64_t msgId, std::uint32_t netId,
                             std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(ownId);
  w.u64(msgId);
  w.u32(netId);
  return finish(w);
}

SizeResult writeMassMsg(const MassMsgRequest& r, std::span<std::uint8_t> out) {
  if (r.recipients.size() > kMassRecipientsMax || r.body.size() > kMassBodyMax ||
      r.title.size() > kMassTitleSize) {
    return SizeResult::fail(kAgentBodyTooLong);
  }
  BodyWriter w(out);
  w.u32(r.ownId);
  for (const MassRecipient& m : r.recipients) {
    w.u32(m.id);
    w.u8(m.kind);
  }
  w.zeros((kMassRecipientsMax - r.recipients.size()) * 5);
  w.u16(static_cast<std::uint16_t>(r.recipients.size()));
  w.u64(r.msgId);
  w.u32(r.time);
  w.u8(r.msgType);
  w.u8(r.secondType);
  w.u64(r.originMsgId);
  w.fixedText(r.title, kMassTitleSize);
  w.u16(static_cast<std::uint16_t>(r.body.size()));
  w.bytes(r.body);
  return finish(w);
}

SizeResult writeMsgRead(const MsgReadRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u32(r.senderId);
  w.u64(r.originMsgId);
  w.u8(r.receiptFlag);
  w.u32(r.time);
  return finish(w);
}

SizeResult writeOfflineMsgNum(std::uint32_t ownId, std::uint8_t terminalType, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(ownId);
  w.u8(terminalType);
  return finish(w);
}

SizeResult writeNotifyLogoChange(const NotifyLogoChangeRequest& r, std::span<std::uint8_t> out) {
  if (r.logo.size() > kLogoTextSize || r.partners.size() > kLogoTargetsMax ||
      r.groups.size() > kLogoTargetsMax) {
    return SizeResult::fail(kAgentBodyTooLong);
  }
  for (std::string_view g : r.groups) {
    if (g.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  }
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u8(r.fieldType);
  w.u8(static_cast<std::uint8_t>(r.logo.size()));
  w.fixedText(r.logo, kLogoTextSize);
  w.u8(static_cast<std::uint8_t>(r.partners.size()));
  u32List(w, r.partners);
  w.zeros((kLogoTargetsMax - r.partners.size()) * 4);
  w.u8(static_cast<std::uint8_t>(r.groups.size()));
  for (std::string_view g : r.groups) w.fixedText(g, kIdTextSize);
  w.zeros((kLogoTargetsMax - r.groups.size()) * kIdTextSize);
  return finish(w);
}

SizeResult writePsData(const PsDataRequest& r, std::span<std::uint8_t> out) {
  std::array<std::uint8_t, kPsJsonMax> text{};
  BodyWriter w(text);
  w.text("{\"fromUser\":");
  jsonString(w, r.fromUser);
  w.text(",\"toUser\":");
  jsonInt(w, r.toUser);
  w.text(",\"msgType\":");
  jsonString(w, r.msgType);
  w.text(",\"content\":{\"text\":");
  if (r.text && r.msgType != "menuMessage") {
    w.text(*r.text);
  } else {
    jsonString(w, r.text ? *r.text : std::string_view("(null)"));
  }
  w.text(",\"sequence\":");
  jsonInt(w, r.sequence);
  w.text("}}");
  if (w.overflowed()) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter o(out);
  o.bytes(std::span<const std::uint8_t>(text.data(), w.size()));
  return finish(o);
}

SizeResult writeSchedule(const ScheduleRequest& r, std::span<std::uint8_t> out) {
  if (r.scheduleId.size() > kIdTextSize || r.groupId.size() > kIdTextSize ||
      r.members.size() > kScheduleMembersMax) {
    return SizeResult::fail(kAgentBadArgument);
  }
  if (r.title.size() > kScheduleTitleSize || r.detail.size() > kScheduleDetailSize) {
    return SizeResult::fail(kAgentBodyTooLong);
  }
  BodyWriter w(out);
  w.u32(r.creatorId);
  w.fixedText(r.scheduleId, kIdTextSize);
  w.fixedText(r.title, kScheduleTitleSize);
  w.fixedText(r.detail, kScheduleDetailSize);
  w.fixedText(r.groupId, kIdTextSize);
  w.u32(r.startTime);
  w.u32(r.endTime);
  w.u8(r.reminderType);
  w.u8(r.operation);
  w.u16(static_cast<std::uint16_t>(r.members.size()));
  u32List(w, r.members);
  return finish(w);
}

SizeResult writeDataListType(const DataListTypeRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u32(r.companyId);
  w.u8(r.terminalType);
  w.u8(0);
  w.u8(r.deptWanted);
  w.u8(r.relationsWanted);
  w.u8(0);
  w.u32(r.deptStamp);
  w.u32(r.relationsStamp);
  w.u32(0);
  return finish(w);
}

SizeResult writeDeleteSchedule(std::uint32_t ownId, std::string_view scheduleId, std::string_view groupId,
                               std::span<std::uint8_t> out) {
  if (scheduleId.size() > kIdTextSize || groupId.size() > kIdTextSize) {
    return SizeResult::fail(kAgentBadArgument);
  }
  BodyWriter w(out);
  w.u32(ownId);
  w.fixedText(scheduleId, kIdTextSize);
  w.fixedText(groupId, kIdTextSize);
  return finish(w);
}

SizeResult writeSetRcvMsgFlag(std::string_view convId, std::uint32_t ownId, std::uint32_t flag,
                              std::span<std::uint8_t> out) {
  if (convId.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  BodyWriter w(out);
  w.fixedText(convId, kIdTextSize);
  w.u32(ownId);
  w.u32(flag);
  return finish(w);
}

SizeResult writeRoamingSync(const RoamingSyncRequest& r, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u32(r.companyId);
  w.u8(r.terminalType);
  w.u8(r.dataType);
  w.u32(r.stamp);
  return finish(w);
}

SizeResult writeRoamingModi(const RoamingModiRequest& r, std::span<std::uint8_t> out) {
  if (r.ids.size() > kRoamingIdsMax) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u32(0);
  w.u8(r.terminalType);
  w.u8(r.dataType);
  w.u8(r.operation);
  w.u16(static_cast<std::uint16_t>(r.ids.size()));
  u32List(w, r.ids);
  return finish(w);
}

SizeResult writeUserStatus(const UserStatusRequest& r, std::span<std::uint8_t> out) {
  if (r.ids.size() > kStatusRequestIdsMax) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter w(out);
  w.u32(r.companyId);
  w.u8(r.terminalType);
  w.u32(r.ownId);
  w.u8(r.kind);
  w.u16(static_cast<std::uint16_t>(r.ids.size()));
  u32List(w, r.ids);
  return finish(w);
}

SizeResult writeMsgCancel(const MsgCancelRequest& r, std::span<std::uint8_t> out) {
  if (r.text8.size() > kIdTextSize) return SizeResult::fail(kAgentBadArgument);
  BodyWriter w(out);
  w.u32(r.ownId);
  w.u32(r.field4);
  w.fixedText(r.text8, kIdTextSize);
  w.u64(r.field28);
  w.u64(r.field36);
  w.bytes(r.bytes44);
  w.u32(r.field46);
  return finish(w);
}

SizeResult writeMsgCancelNoticeAck(std::uint32_t ownId, std::uint64_t field4, std::uint64_t field12,
                                   std::uint32_t field20, std::span<std::uint8_t> out) {
  BodyWriter w(out);
  w.u32(ownId);
  w.u64(field4);
  w.u64(field12);
  w.u32(field20);
  return finish(w);
}

SizeResult writeModiCollection(const ModiCollectionRequest& r, std::span<std::uint8_t> out) {
  const bool deletion = r.operation == 3;
  if (r.operation < 1 || r.operation > 3 || r.item.convId.size() > kIdTextSize) {
    return SizeResult::fail(kAgentBadArgument);
  }
  if ((deletion && r.deletedIds.size() > kCollectionDeleteMax) ||
      (!deletion && r.item.content.size() > kCollectionContentMax)) {
    return SizeResult::fail(kAgentBodyTooLong);
  }
  if (out.size() < kModiCollectionSize) return SizeResult::fail(kAgentBadArgument);
  BodyWriter w(out.first(kModiCollectionSize));
  w.u32(r.companyId);
  w.u32(r.ownId);
  w.u8(r.terminalType);
  w.u8(r.operation);
  w.zeros(4);
  if (deletion) {
    w.u16(static_cast<std::uint16_t>(r.deletedIds.size()));
    for (std::uint64_t id : r.deletedIds) w.u64(id);
  } else {
    const CollectionItem& it = r.item;
    w.u32(it.companyId);
    w.u32(it.ownId);
    w.u32(it.time);
    w.u8(1);
    w.u32(it.senderId);
    w.u8(it.convType);
    w.fixedText(it.convId, kIdTextSize);
    w.u64(it.originMsgId);
    w.u32(it.msgTime);
    w.u16(it.field64);
    w.u16(it.field66);
    w.bytes(it.content);
  }
  w.zeros(kModiCollectionSize - w.size());
  return finish(w);
}

}  // namespace agent
