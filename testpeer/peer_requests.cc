/*
 * Decodes a client's binary requests into plain structs and judges sends by their content. A
 * reader returns a struct only when the body's length fits exactly, measured against a fixed size
 * or against a length the body itself carries; otherwise it sets `error`. The order of the reads
 * is the order on the wire, so they cannot be rearranged. readSendMsg settles the layout alone;
 * sendFaults takes its result and collects breaches of meaning instead of stopping at the first.
 */
#include "testpeer/peer_requests.h"

#include "platform/json.h"
#include "platform/value.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

// Demands the exact size, so longer bodies are refused as well as shorter ones. `error` is written
// only on failure: want 8 with 9 bytes and the name "read notice" gives "read notice of 9 bytes,
// not 8".
bool sized(std::span<const std::uint8_t> body, std::size_t want, const char* what, std::string& error) {
  if (body.size() == want) return true;
  error = std::string(what) + " of " + std::to_string(body.size()) + " bytes, not " + std::to_string(want);
  return false;
}

// Cuts the wide integer to the field's type by a plain cast without a range check, so T has to be
// at least as wide as the wire field just read.
template <class T>
T narrow(std::uint64_t v) {
  return static_cast<T>(v);
}

// A JSON object naming a "contentType": the private-chat form of a text.
bool looksPrivateChat(std::string_view text) {
  // A test on the characters, not a parse: after leading blanks the text must open with a brace
  // and hold the quoted key somewhere. A broken body such as {"contentType": still counts as
  // private chat, and privateChatFault then reports that it is no JSON object.
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  return start != std::string_view::npos && text[start] == '{' && text.find("\"contentType\"") != std::string_view::npos;
}

// What keeps a private-chat body from being read back by a receiver: it
// must be a JSON object with a "type" text and a "contentType" number, and
// carry "data" (content type 0) or "fileurl" (any other).
std::string privateChatFault(std::string_view text) {
  const auto parsed = platform::parseJson(text);
  if (!parsed.ok() || !parsed->isDictionary()) return "private-chat body is not a JSON object";
  const platform::Dictionary& d = parsed->dictionary();
  if (!d["type"].isString()) return "private-chat body without a \"type\" text";
  if (d["contentType"].kind() != platform::Value::Kind::Int) return "private-chat body without a \"contentType\" number";
  // The kind was checked above, so the number can be relied on here: contentType 0 asks for
  // "data", 3 asks for "fileurl". The key's presence is tested, not the type of its value.
  const char* needed = d.intForKey("contentType") == 0 ? "data" : "fileurl";
  if (!d.contains(needed)) return std::string("private-chat body without \"") + needed + "\"";
  return "";
}

}  // namespace

std::optional<SentMessage> readSendMsg(std::span<const std::uint8_t> body, std::string& error) {
  using namespace send_msg;
  // The whole head must be present before any field is read; the length test further down covers
  // what follows the head.
  if (body.size() < kHeadSize) {
    error = "send of " + std::to_string(body.size()) + " bytes has no message head";
    return std::nullopt;
  }
  In in(body);
  SentMessage m;
  m.sender = narrow<std::uint32_t>(in.u32());
  m.receiver = narrow<std::uint32_t>(in.u32());
  m.groupId = in.field(kGroupIdSize);
  m.msgId = in.u64();
  m.kind = narrow<std::uint8_t>(in.u8());
  m.type = narrow<std::uint8_t>(in.u8());
  m.privateFlag = narrow<std::uint8_t>(in.u8());
  m.receiptByte = narrow<std::uint8_t>(in.u8());
  m.extraId = in.u64();
  m.time = narrow<std::uint32_t>(in.u32());
  m.option1 = narrow<std::uint8_t>(in.u8());
  m.option2 = narrow<std::uint8_t>(in.u8());
  const std::size_t n = in.u16();
  // The stated length must equal the bytes remaining, so a truncated body and trailing bytes both
  // fail: a length of 12 before 11 bytes is refused. A length of exactly kBodyMax still passes.
  if (n != in.left() || n > kBodyMax) {
    error = "send of message " + std::to_string(m.msgId) + ": body length " + std::to_string(n) + " for " +
            std::to_string(in.left()) + " bytes (at most " + std::to_string(kBodyMax) + ")";
    return std::nullopt;
  }
  m.body.assign(body.begin() + kHeadSize, body.end());
  // A body shorter than the prefix leaves `text` empty but is not refused here; sendFaults reports
  // the missing prefix. Without the size test the copied range would start past the body's end.
  if ((m.type == kTypeText || m.type == kTypeImageText || m.type == kTypeWiki) && m.body.size() >= kTextPrefix) {
    m.text.assign(m.body.begin() + kTextPrefix, m.body.end());
  }
  return m;
}

std::vector<std::string> sendFaults(const SentMessage& m, std::uint32_t user) {
  using namespace send_msg;
  std::vector<std::string> faults;
  const std::string what = "send of message " + std::to_string(m.msgId) + ": ";
  if (m.sender != user) faults.push_back(what + "sender " + std::to_string(m.sender) + " on the connection of " +
                                         std::to_string(user));
  // The user is compared only in the bits the id has room for, hence the mask on both sides. The
  // terminal is what remains after the shift, unmasked, so a stray bit above it fails the
  // comparison as well.
  if (((m.msgId >> msg_id::kUserShift) & msg_id::kUserMask) != (user & msg_id::kUserMask) ||
      (m.msgId >> msg_id::kTerminalShift) != kPhoneTerminal) {
    faults.push_back(what + "the id does not carry this user and terminal 2");
  }
  // Equal truth values mean a fault: receiver 0 without a group gives true == true, receiver 5
  // with a group gives false == false. Exactly one target makes the two sides differ.
  if ((m.receiver == 0) == m.groupId.empty()) faults.push_back(what + "needs exactly one of receiver and group id");
  if (m.type == kTypeText || m.type == kTypeImageText || m.type == kTypeWiki) {
    // A body that is too short starts out as not prefixed, which also keeps the loop from indexing
    // past its end.
    bool prefixed = m.body.size() >= kTextPrefix;
    for (std::size_t i = 0; prefixed && i < kTextPrefix; ++i) prefixed = m.body[i] == 0;
    if (!prefixed) faults.push_back(what + "text without its 10-zero prefix");
  }
  if (m.receiptByte > 2) faults.push_back(what + "receipt byte " + std::to_string(m.receiptByte));
  if (m.privateFlag > 1) faults.push_back(what + "private flag " + std::to_string(m.privateFlag));
  if (m.privateFlag == 1 && m.receiptByte != 0) {
    faults.push_back(what + "private flag 1 beside receipt byte " + std::to_string(m.receiptByte));
  }
  // An extra id is accepted beside receipt byte 2 and on a recall, where it names the message
  // taken back and is required below.
  if (m.extraId != 0 && m.receiptByte != 2 && m.type != kTypeRecall) {
    faults.push_back(what + "extra id " + std::to_string(m.extraId) + " on a message that carries none");
  }
  // Looks at the text without its prefix. When the body was too short for one, `text` is empty and
  // this check is passed over, leaving just the prefix fault.
  if (m.type == kTypeText && looksPrivateChat(m.text)) {
    if (m.privateFlag != 1) faults.push_back(what + "private-chat body without the private flag");
    const std::string fault = privateChatFault(m.text);
    if (!fault.empty()) faults.push_back(what + fault);
  }
  if (m.type == kTypeRecall) {
    // Built once and compared with the whole body, zeros included, so extra bytes after the recall
    // text are a fault too.
    static const std::string kRecallBody = std::string(kTextPrefix, '\0') + kRecallText;
    if (m.extraId == 0) faults.push_back(what + "recall without the recalled message's id");
    if (std::string(m.body.begin(), m.body.end()) != kRecallBody) faults.push_back(what + "recall body is not 10 zeros and \"recall msg\"");
    if (m.receiptByte != 0) faults.push_back(what + "recall with receipt byte " + std::to_string(m.receiptByte));
  }
  return faults;
}

std::optional<StampRequestSeen> readStampRequest(std::span<const std::uint8_t> body, bool companyFirst,
                                                 std::string& error) {
  if (!sized(body, request_size::kStamp, "stamp request", error)) return std::nullopt;
  In in(body);
  StampRequestSeen r;
  const auto first = narrow<std::uint32_t>(in.u32());
  const auto second = narrow<std::uint32_t>(in.u32());
  // The first two words swap meaning between commands. With words 7 and 9, companyFirst gives
  // company 7 and user 9; otherwise they are user 7 and company 9.
  r.userId = companyFirst ? second : first;
  r.companyId = companyFirst ? first : second;
  r.terminal = narrow<std::uint8_t>(in.u8());
  r.stamp = narrow<std::uint32_t>(in.u32());
  return r;
}

std::optional<StampRequestSeen> readRobotSync(std::span<const std::uint8_t> body, std::string& error) {
  if (!sized(body, request_size::kRobotSync, "robot sync", error)) return std::nullopt;
  In in(body);
  StampRequestSeen r;
  r.companyId = narrow<std::uint32_t>(in.u32());
  r.userId = narrow<std::uint32_t>(in.u32());
  r.terminal = narrow<std::uint8_t>(in.u8());
  // Steps over the byte between terminal and stamp; without this call the stamp would be read one
  // byte too early.
  in.u8();
  r.stamp = narrow<std::uint32_t>(in.u32());
  return r;
}

std::optional<RoamingSyncSeen> readRoamingSync(std::span<const std::uint8_t> body, std::string& error) {
  if (!sized(body, request_size::kRoamingSync, "user-data sync", error)) return std::nullopt;
  In in(body);
  RoamingSyncSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.companyId = narrow<std::uint32_t>(in.u32());
  r.terminal = narrow<std::uint8_t>(in.u8());
  r.dataType = narrow<std::uint8_t>(in.u8());
  r.stamp = narrow<std::uint32_t>(in.u32());
  return r;
}

std::optional<RoamingModiSeen> readRoamingModi(std::span<const std::uint8_t> body, std::string& error) {
  In in(body);
  RoamingModiSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.companyId = narrow<std::uint32_t>(in.u32());
  r.terminal = narrow<std::uint8_t>(in.u8());
  r.dataType = narrow<std::uint8_t>(in.u8());
  r.operation = narrow<std::uint8_t>(in.u8());
  const std::size_t n = in.u16();
  // The count comes from the body itself, so it is bounded and matched against the size before the
  // loop relies on it. Three ids need exactly 12 bytes beyond the fixed part; a change with no ids
  // passes.
  if (in.bad() || n > request_size::kRoamingModiMax ||
      body.size() != request_size::kRoamingModiFixed + 4 * n) {
    error = "user-data change of " + std::to_string(body.size()) + " bytes for " + std::to_string(n) +
            " ids (at most " + std::to_string(request_size::kRoamingModiMax) + ")";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) r.ids.push_back(narrow<std::uint32_t>(in.u32()));
  return r;
}

std::optional<RegularGroupSyncSeen> readRegularGroupSync(std::span<const std::uint8_t> body, std::string& error) {
  if (!sized(body, request_size::kRegularGroupSync, "fixed-group sync", error)) return std::nullopt;
  In in(body);
  RegularGroupSyncSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.stamp = narrow<std::uint32_t>(in.u32());
  return r;
}

std::optional<DataListTypeSeen> readDataListType(std::span<const std::uint8_t> body, std::string& error) {
  if (!sized(body, request_size::kDataListType, "sync-type request", error)) return std::nullopt;
  In in(body);
  DataListTypeSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.companyId = narrow<std::uint32_t>(in.u32());
  r.terminal = narrow<std::uint8_t>(in.u8());
  in.u8();
  // Any nonzero byte counts as wanted. The reads around the two flags whose results are dropped
  // keep the later offsets right.
  r.wantDepts = in.u8() != 0;
  r.wantLinks = in.u8() != 0;
  in.u8();
  r.deptStamp = narrow<std::uint32_t>(in.u32());
  r.linkStamp = narrow<std::uint32_t>(in.u32());
  return r;
}

std::optional<CreateGroupSeen> readCreateGroup(std::span<const std::uint8_t> body, std::string& error) {
  In in(body);
  CreateGroupSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.groupId = in.field(group::kIdSize);
  r.name = in.field(group::kNameSize);
  r.time = narrow<std::uint32_t>(in.u32());
  const std::size_t n = in.u16();
  // A group may be created with an empty member list, since n == 0 passes here, unlike in
  // readModiMember.
  if (in.bad() || n > group::kMembersMax || body.size() != group::kCreateFixed + 4 * n) {
    error = "group creation of " + std::to_string(body.size()) + " bytes for " + std::to_string(n) + " members";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) r.members.push_back(narrow<std::uint32_t>(in.u32()));
  // Tested after the length, so a body of the wrong size is reported as that and not as a missing
  // id.
  if (r.groupId.empty()) {
    error = "group creation without a group id";
    return std::nullopt;
  }
  return r;
}

std::optional<ModiMemberSeen> readModiMember(std::span<const std::uint8_t> body, std::string& error) {
  In in(body);
  ModiMemberSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.groupId = in.field(group::kIdSize);
  r.operation = narrow<std::uint8_t>(in.u8());
  r.time = narrow<std::uint32_t>(in.u32());
  const std::size_t n = in.u16();
  // A change that names nobody is refused, as is one whose size disagrees with its count: two
  // members need exactly 8 bytes after the fixed part.
  if (in.bad() || n == 0 || n > group::kMembersMax || body.size() != group::kModiMemberFixed + 4 * n) {
    error = "member change of " + std::to_string(body.size()) + " bytes for " + std::to_string(n) + " members";
    return std::nullopt;
  }
  for (std::size_t i = 0; i < n; ++i) r.members.push_back(narrow<std::uint32_t>(in.u32()));
  return r;
}

std::optional<ModiInfoSeen> readModiInfo(std::span<const std::uint8_t> body, std::string& error) {
  In in(body);
  ModiInfoSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.field = narrow<std::uint8_t>(in.u8());
  r.value = in.lv();
  // The value's length is not known beforehand, so the layout is judged after reading: bad()
  // stands for a read that failed, and leftover bytes after the value are refused too.
  if (in.bad() || in.left() != 0) {
    error = "profile change of " + std::to_string(body.size()) + " bytes breaks its layout";
    return std::nullopt;
  }
  return r;
}

std::optional<MsgReadSeen> readMsgRead(std::span<const std::uint8_t> body, std::string& error) {
  if (!sized(body, request_size::kMsgRead, "read notice", error)) return std::nullopt;
  In in(body);
  MsgReadSeen r;
  r.userId = narrow<std::uint32_t>(in.u32());
  r.sender = narrow<std::uint32_t>(in.u32());
  r.originMsgId = in.u64();
  r.receiptFlag = narrow<std::uint8_t>(in.u8());
  r.time = narrow<std::uint32_t>(in.u32());
  return r;
}

}  // namespace testpeer
