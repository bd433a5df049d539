#include "agent/request_bodies.h"

#include <cstdio>

#include "agent/packet.h"
#include "agent/wire.h"
#include "platform/json.h"
#include "platform/value.h"

namespace agent {
namespace {

SizeResult finish(const BodyWriter& w) {
  return w.overflowed() ? SizeResult::fail(kAgentBadArgument) : SizeResult::of(w.size());
}

void u32List(BodyWriter& w, std::span<const std::uint32_t> ids) {
  for (std::uint32_t id : ids) w.u32(id);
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
  // The caller's text goes in as a value parsed here and written back by
  // the JSON writer, never as raw text: a text such as `1,"toUser":2` is
  // not one JSON value and is refused, so it cannot add or change fields.
  const std::size_t given = r.fromUser.size() + r.msgType.size() + (r.text ? r.text->size() : 0);
  if (given > kPsJsonMax) return SizeResult::fail(kAgentBodyTooLong);
  platform::Value text;
  if (r.text && r.msgType != "menuMessage") {
    platform::JsonReadOptions options;
    options.allowFragments = true;
    auto parsed = platform::parseJson(*r.text, options);
    if (!parsed.ok()) return SizeResult::fail(kAgentBadArgument);
    text = std::move(parsed).value();
  } else {
    text = platform::Value(r.text ? *r.text : std::string_view("(null)"));
  }
  platform::Dictionary content;
  content.set("text", std::move(text));
  content.set("sequence", platform::Value(r.sequence));
  platform::Dictionary request;
  request.set("fromUser", platform::Value(r.fromUser));
  request.set("toUser", platform::Value(r.toUser));
  request.set("msgType", platform::Value(r.msgType));
  request.set("content", platform::Value(std::move(content)));
  const auto json = platform::writeJson(platform::Value(std::move(request)));
  if (!json.ok()) return SizeResult::fail(kAgentBadArgument);  // a text that is not UTF-8
  if (json->size() > kPsJsonMax) return SizeResult::fail(kAgentBodyTooLong);
  BodyWriter o(out);
  o.text(*json);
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
