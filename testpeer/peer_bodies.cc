#include "testpeer/peer_bodies.h"

#include "testpeer/peer_frames.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {

long accessRequestMissing(std::span<const std::uint8_t> have) {
  const std::size_t head = access_request::kMagicSize + kPacketHeaderSize;
  if (have.size() < head) return static_cast<long>(head - have.size());
  In in(have.subspan(access_request::kMagicSize));
  const std::size_t length = in.u16();
  if (length < kPacketHeaderSize) return -1;
  const std::size_t total = access_request::kMagicSize + length;
  return have.size() >= total ? 0 : static_cast<long>(total - have.size());
}

std::optional<AccessRequestSeen> readAccessRequest(std::span<const std::uint8_t> bytes, std::string& error) {
  using namespace access_request;
  if (bytes.size() < kMagicSize + kPacketHeaderSize ||
      std::string(bytes.begin(), bytes.begin() + kMagicSize) != kMagic) {
    error = "access request does not start with \"req\" and a header";
    return std::nullopt;
  }
  const auto packet = readPacket(bytes.subspan(kMagicSize));
  if (packet->command != cmd::kAccess || packet->sequence != 0) {
    error = "access request header: command " + std::to_string(packet->command) + ", sequence " +
            std::to_string(packet->sequence);
    return std::nullopt;
  }
  if (packet->length != kPacketHeaderSize + packet->body.size()) {
    error = "access request length " + std::to_string(packet->length) + " for " +
            std::to_string(kPacketHeaderSize + packet->body.size()) + " bytes";
    return std::nullopt;
  }
  In in(packet->body);
  AccessRequestSeen r;
  r.requestByte = static_cast<std::uint8_t>(in.u8());
  r.version = in.field(kVersionSize);
  r.terminalType = static_cast<std::uint8_t>(in.u8());
  r.account = in.lv();
  r.secondText = in.lv();
  r.value = static_cast<std::uint16_t>(in.u16());
  if (in.bad() || in.left() != 0) {
    error = "access request body of " + std::to_string(packet->body.size()) + " bytes breaks its layout";
    return std::nullopt;
  }
  if (r.account.size() > kAccountMax || r.secondText.size() > kSecondMax) {
    error = "access request texts over their limits";
    return std::nullopt;
  }
  return r;
}

Bytes buildAccessAnswer(const AccessAnswerSpec& s) {
  Out body;
  body.u8(s.result).lv(s.resultText).u16(s.overloadWait).lv(s.imHost).u16(s.imPort).u8(s.updateFlag);
  body.u16(s.field327).u8(s.field329).field(s.newestVersion, access_answer::kVersionSize);
  body.lv(s.updateUrl).lv(s.updateTipUrl);
  // The answer's header length counts the whole answer; command and
  // sequence are not read by the client.
  return makePacket(cmd::kAccess, 0, body.bytes());
}

std::optional<LoginSeen> readLoginRequest(std::span<const std::uint8_t> body, std::string& error) {
  using namespace login_request;
  In in(body);
  LoginSeen l;
  l.appType = in.field(kAppTypeSize);
  l.account = in.lv();
  l.terminalType = static_cast<std::uint8_t>(in.u8());
  l.password = in.field(kPasswordSize);
  const std::string option = in.text(kOptionSize);
  l.option.assign(option.begin(), option.end());
  l.token = in.lv();
  if (in.bad() || in.left() != 0 || body.size() != kFixedBody + l.account.size() + l.token.size()) {
    error = "login body of " + std::to_string(body.size()) + " bytes breaks its layout";
    return std::nullopt;
  }
  if (l.account.size() > kAccountMax || l.token.size() > kTokenMax) {
    error = "login texts over their limits";
    return std::nullopt;
  }
  return l;
}

Bytes buildLoginAnswer(std::uint8_t result, const PeerFixture& f, const PeerAccount* a,
                       std::optional<std::uint32_t> serverTime) {
  using namespace login_answer;
  Out o;
  o.u8(result).lv(f.session.serverMessage).lv(a ? a->token : "").lv(a ? a->name : "").lv(a ? a->englishName : "");
  Bytes fixed(kFixedSize, 0);
  auto put = [&](std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) fixed[at + i] = static_cast<std::uint8_t>(v >> (8 * (width - 1 - i)));
  };
  put(kLoginValue, f.session.loginValue, 4);
  put(kCompanyId, a ? f.companyId : 0, 4);
  put(kUserId, a ? a->userId : 0, 4);
  put(kSex, a ? a->sex : 0, 1);
  for (std::size_t i = 0; i < f.session.stamps.size() && i < kStampCount; ++i) {
    put(kStamps + 4 * i, f.session.stamps[i], 4);
  }
  if (serverTime) put(kStamps + 4 * stamp_index::kServerTime, *serverTime, 4);
  put(kRights, f.session.rights, 2);
  for (std::size_t i = 0; i < f.session.purview.size() && i < kPurviewCount; ++i) {
    put(kPurview + 8 * i, f.session.purview[i].first, 4);
    put(kPurview + 8 * i + 4, f.session.purview[i].second, 4);
  }
  put(kStatusPoll, f.session.statusPoll, 1);
  put(kMaxStatusUsers, f.session.maxStatusUsers, 2);
  put(kAliveInterval, f.session.aliveInterval, 2);
  put(kField965, f.session.field965, 2);
  put(kValidityHours, f.session.validityHours, 1);
  put(kContactStatusUsers, f.session.contactStatusUsers, 2);
  put(kAuditPeriod, f.session.passwordState, 1);
  put(kRobotStamp, f.session.robotStamp, 4);
  o.raw(fixed);
  return o.take();
}

Bytes buildMessageNotice(const MessageSpec& m) {
  const std::size_t n = m.body.size() < msg_notice::kBodyMax ? m.body.size() : msg_notice::kBodyMax;
  Out o;
  o.u32(m.sender).u32(m.receiver).field(m.groupId, msg_notice::kGroupIdSize).u64(m.msgId).u8(m.groupFlag);
  o.u32(m.groupTime).u8(m.type).u8(m.offline).u8(m.mass).u8(m.receipt).u64(m.sourceId).u8(m.parts);
  o.u8(m.partNumber).u16(m.offlineTotal).u16(m.offlineSequence).u16(n).u32(m.time).u32(m.netId);
  o.text(std::string_view(m.body).substr(0, n));
  return o.take();
}

Bytes buildStatusBitmap(std::uint32_t first, std::uint32_t last, std::span<const std::uint8_t> values) {
  Bytes bitmap(status_bitmap::kBytes, 0);
  for (std::size_t i = 0; i < values.size() && i / 4 < bitmap.size(); ++i) {
    bitmap[i / 4] = static_cast<std::uint8_t>(bitmap[i / 4] | ((values[i] & 3u) << (2 * (i % 4))));
  }
  return Out().u32(first).u32(last).raw(bitmap).take();
}

namespace {
constexpr std::size_t kPeerSpecialListMax = 100;
constexpr std::uint8_t kPeerHideHidden = 1;
constexpr std::uint8_t kPeerHideNoMessage = 8;
}  // namespace

std::optional<Bytes> buildSpecialList(const PeerFixture& f) {
  Out entries;
  std::size_t count = 0;
  for (const PeerEmployee& e : f.employees) {
    if ((!e.hidden && !e.noMessage) || count == kPeerSpecialListMax) continue;
    const std::uint8_t hide = (e.hidden ? kPeerHideHidden : 0) | (e.noMessage ? kPeerHideNoMessage : 0);
    entries.u32(e.id).u8(1).u8(0).u8(hide);  // an addition, of an employee
    ++count;
  }
  if (count == 0) return std::nullopt;
  Out body;
  constexpr std::size_t kSpecialStampSlot = 15;  // the login answer's special-list stamp
  const std::uint32_t stamp = f.session.stamps.size() > kSpecialStampSlot ? f.session.stamps[kSpecialStampSlot] : 0;
  body.u32(0).u32(stamp).u16(count).u16(0);
  const Bytes list = entries.take();
  body.raw(list).u8(0);
  return body.take();
}

}  // namespace testpeer
