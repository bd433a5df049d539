#include "agent/received_bodies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "agent/commands.h"
#include "agent/frame_format.h"
#include "agent/wire.h"

namespace agent {
namespace {

// Status and login type of each of the four groups of a status list.
constexpr std::uint8_t kGroupStatus[4] = {0, 1, 2, 1};
constexpr std::uint8_t kGroupLoginType[4] = {3, 3, 3, 1};

// Bitmap value -> (status, login type); value 0 gives no entry.
constexpr std::uint8_t kBitmapStatus[4] = {0, 1, 2, 1};
constexpr std::uint8_t kBitmapLoginType[4] = {0, 3, 3, 1};

struct EntryField {
  std::uint16_t offset;
  std::uint8_t width;
};

// In-place conversion of one record body. `received` is the number of body
// bytes that came off the wire; the rest of the body area is zero.
class Converter {
 public:
  Converter(std::span<std::uint8_t> body, std::size_t received) : body_(body), received_(received) {}

  void u16(std::initializer_list<std::size_t> offsets) { each(offsets, 2); }
  void u32(std::initializer_list<std::size_t> offsets) { each(offsets, 4); }
  void u64(std::initializer_list<std::size_t> offsets) { each(offsets, 8); }

  // A counted array: the u16 count at `countAt` (network order) is clamped to
  // `max` and to the entries that arrived from `first` on, stored back in host
  // order, and the listed fields of each kept entry are converted.
  std::size_t list(std::size_t countAt, std::size_t first, std::size_t entrySize, std::size_t max,
                   std::initializer_list<EntryField> fields) {
    if (!fits(body_.size(), countAt, 2)) return 0;
    const std::size_t n = clampCount(loadBe16(body_.data() + countAt), first, entrySize, max);
    storeHost(body_.data() + countAt, static_cast<std::uint16_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
      for (const EntryField& f : fields) toHostOrder(body_, first + i * entrySize + f.offset, f.width);
    }
    return n;
  }

  // Entries of `entrySize` that arrived from `first` on, at most `max`.
  std::size_t clampCount(std::size_t count, std::size_t first, std::size_t entrySize, std::size_t max) const {
    const std::size_t arrived = received_ > first ? (received_ - first) / entrySize : 0;
    const std::size_t room = body_.size() > first ? (body_.size() - first) / entrySize : 0;
    return std::min({count, max, arrived, room});
  }

  // A u16 byte length of a text at `textAt` with room for `max` bytes.
  void textLength(std::size_t lengthAt, std::size_t textAt, std::size_t max) {
    if (!fits(body_.size(), lengthAt, 2)) return;
    const std::size_t n = clampCount(loadBe16(body_.data() + lengthAt), textAt, 1, max);
    storeHost(body_.data() + lengthAt, static_cast<std::uint16_t>(n));
  }

  // Four u16 group counts at `at` followed by their u32 ids, at most `max` ids
  // in all; counts are reduced from the last group on.
  void groupedIds(std::size_t at, std::size_t max) {
    if (!fits(body_.size(), at, 8)) return;
    std::size_t left = clampCount(SIZE_MAX, at + 8, 4, max);
    std::size_t kept = 0;
    for (std::size_t g = 0; g < 4; ++g) {
      const std::size_t n = std::min<std::size_t>(loadBe16(body_.data() + at + 2 * g), left);
      storeHost(body_.data() + at + 2 * g, static_cast<std::uint16_t>(n));
      left -= n;
      kept += n;
    }
    for (std::size_t i = 0; i < kept; ++i) toHostOrder(body_, at + 8 + 4 * i, 4);
  }

  std::uint8_t byte(std::size_t at) const { return at < body_.size() ? body_[at] : 0; }

 private:
  void each(std::initializer_list<std::size_t> offsets, std::size_t width) {
    for (std::size_t off : offsets) toHostOrder(body_, off, width);
  }

  std::span<std::uint8_t> body_;
  std::size_t received_;
};

// Fills status lists of at most 400 entries in `record` and hands each full
// one (and the last, when it holds anything) to the sink.
class StatusListWriter {
 public:
  StatusListWriter(HostRecord& record, HostRecordSink& sink) : record_(record), sink_(sink) { start(); }

  void add(std::uint32_t id, std::uint8_t status, std::uint8_t loginType) {
    std::uint8_t* e = record_.body().data() + 4 + count_ * kStatusEntrySize;
    storeHost(e, id);
    e[4] = status;
    e[5] = loginType;
    if (++count_ == kStatusEntriesMax) flush();
  }

  // Hands over the open list; an empty one only when `evenEmpty`.
  void finish(bool evenEmpty) {
    if (count_ > 0 || (evenEmpty && records_ == 0)) flush();
  }

  unsigned records() const { return records_; }

 private:
  void start() {
    record_.reset(CMD_USERSTATUSNOTICE);
    record_.setBodyLength(kStatusListSize);
    count_ = 0;
  }
  void flush() {
    storeHost(record_.body().data(), static_cast<std::uint32_t>(count_));
    sink_.put(record_);
    ++records_;
    start();
  }

  HostRecord& record_;
  HostRecordSink& sink_;
  std::size_t count_ = 0;
  unsigned records_ = 0;
};

// Walks four counts and the ids behind them; fn(id, group) per id that arrived.
template <class Fn>
void forEachGroupedId(std::span<const std::uint8_t> src, bool networkOrder, Fn fn) {
  if (src.size() < 8) return;
  auto read16 = [&](std::size_t at) {
    return networkOrder ? loadBe16(src.data() + at) : loadHost<std::uint16_t>(src.data() + at);
  };
  std::size_t at = 8;
  for (std::size_t g = 0; g < 4; ++g) {
    for (std::size_t i = 0, n = read16(2 * g); i < n; ++i, at += 4) {
      if (!fits(src.size(), at, 4)) return;
      const std::uint32_t id =
          networkOrder ? loadBe32(src.data() + at) : loadHost<std::uint32_t>(src.data() + at);
      if (!fn(id, g)) return;
    }
  }
}

unsigned convertStatusNotice(std::span<const std::uint8_t> body, HostRecord& record, HostRecordSink& sink) {
  StatusListWriter w(record, sink);
  forEachGroupedId(body, true, [&](std::uint32_t id, std::size_t g) {
    w.add(id, kGroupStatus[g], kGroupLoginType[g]);
    return true;
  });
  w.finish(true);
  return w.records();
}

unsigned convertStatusBitmap(std::span<const std::uint8_t> body, HostRecord& record, HostRecordSink& sink) {
  if (body.size() < 8) return 0;
  const std::uint64_t first = loadBe32(body.data());
  const std::uint64_t last = loadBe32(body.data() + 4);
  const auto bitmap = body.subspan(8, std::min(body.size() - 8, kStatusBitmapBytes));
  StatusListWriter w(record, sink);
  for (std::uint64_t id = first; id <= last; ++id) {
    const std::uint64_t index = id - first;
    if (index / 4 >= bitmap.size()) break;
    const unsigned value = (bitmap[index / 4] >> (2 * (index % 4))) & 3u;
    if (value != 0) w.add(static_cast<std::uint32_t>(id), kBitmapStatus[value], kBitmapLoginType[value]);
  }
  w.finish(false);
  return w.records();
}

// Copies a compact string (u8 length + bytes) into its fixed tagLV form of
// `capacity` bytes, keeping at most `capacity` bytes.
bool expandString(BodyReader& r, std::uint8_t* dst, std::size_t capacity) {
  const std::uint8_t len = r.u8();
  const auto bytes = r.take(len);
  if (r.failed()) return false;
  const std::size_t kept = std::min<std::size_t>(len, capacity);
  dst[0] = static_cast<std::uint8_t>(kept);
  if (kept != 0) std::memcpy(dst + 1, bytes.data(), kept);
  return true;
}

void convertLoginAck(Converter& c) {
  c.u32({771, 775, 779});
  for (std::size_t i = 0; i < 18; ++i) c.u32({784 + 4 * i});
  c.u16({856});
  for (std::size_t i = 0; i < 20; ++i) c.u32({858 + 4 * i});
  c.u32({938, 942});
  // 965 is delivered in network order.
  c.u16({947, 949, 955, 957, 959, 961, 963, 968, 970});
  c.u32({1174});
}

// 131 and 132: header of `head` bytes whose last two u16 are the counts.
void expandSpecialList(std::span<const std::uint8_t> wire, std::size_t head, HostRecord& record) {
  auto out = record.body();
  const std::size_t specialAt = head;
  const std::size_t whiteAt = head + kSpecialListMax * kSpecialEntrySize;
  const std::size_t lastAt = whiteAt + kSpecialListMax * kWhiteEntrySize;
  record.setBodyLength(lastAt + 1);
  if (wire.size() < head) {
    std::memcpy(out.data(), wire.data(), wire.size());
    return;
  }
  std::memcpy(out.data(), wire.data(), head);
  const std::size_t a = loadBe16(wire.data() + head - 4);
  const std::size_t b = loadBe16(wire.data() + head - 2);
  const std::size_t wireWhite = head + a * kSpecialEntrySize;
  const std::size_t wireLast = wireWhite + b * kWhiteEntrySize;
  auto arrived = [&](std::size_t from, std::size_t size) {
    return wire.size() > from ? (wire.size() - from) / size : 0;
  };
  const std::size_t keptA = std::min({a, kSpecialListMax, arrived(head, kSpecialEntrySize)});
  const std::size_t keptB = std::min({b, kSpecialListMax, arrived(wireWhite, kWhiteEntrySize)});
  storeHost(out.data() + head - 4, static_cast<std::uint16_t>(keptA));
  storeHost(out.data() + head - 2, static_cast<std::uint16_t>(keptB));
  if (keptA) std::memcpy(out.data() + specialAt, wire.data() + head, keptA * kSpecialEntrySize);
  if (keptB) std::memcpy(out.data() + whiteAt, wire.data() + wireWhite, keptB * kWhiteEntrySize);
  if (wireLast < wire.size()) out[lastAt] = wire[wireLast];
  for (std::size_t i = 0; i < keptA; ++i) toHostOrder(out, specialAt + i * kSpecialEntrySize, 4);
  for (std::size_t i = 0; i < keptB; ++i) {
    for (std::size_t f : {0, 4, 8}) toHostOrder(out, whiteAt + i * kWhiteEntrySize + f, 4);
  }
}

// Group flag 3 or 4 of a notice: the server's form of a message sent by the
// user from another terminal; it becomes 0 or 1 with sender and receiver
// exchanged. Returns whether the notice counts (flag not rewritten).
bool normaliseGroupFlag(std::span<std::uint8_t> body, std::size_t flagAt) {
  std::uint8_t& flag = body[flagAt];
  if (flag != 3 && flag != 4) return true;
  flag = flag == 4 ? 1 : 0;
  std::uint8_t tmp[4];
  std::memcpy(tmp, body.data(), 4);
  std::memcpy(body.data(), body.data() + 4, 4);
  std::memcpy(body.data() + 4, tmp, 4);
  return false;
}

void convertRoamingList(Converter& c, std::size_t typeAt, std::size_t listAt) {
  const std::uint8_t type = c.byte(typeAt);
  if (type == 1 || type == 3) c.groupedIds(listAt, 400);
  if (type == 2) c.list(listAt, listAt + 2, 4, 400, {{0, 4}});
}

// Plain conversions, one case per received command. Returns false for a
// command the client does not know.
bool convertFixed(std::uint16_t command, Converter& c) {
  switch (command) {
    case CMD_LOGOUTACK:
    case CMD_ALIVEACK:
    case CMD_MODIINFOACK:
    case CMD_GETOFFLINEMSGNUMACK:
    case CMD_MODIINFONOTICE:
    case CMD_CREATESCHEDULEACK:
    case CMD_DELETESCHEDULEACK:
    case CMD_DELETESCHEDULENOTICE:
    case CMD_KICKNOTICE:
    case kCmdUnnamed216:
    case kCmdUnnamed220:
      c.u32({0});
      return true;
    case kCmdEmployeeRecord31:
      c.u32({0, 5, 9, 13});
      return true;
    case CMD_GETCOMPINFOACK:
      c.u32({0, 4, 118, 122});
      return true;
    case CMD_GETDEPTLISTACK:
    case CMD_GETUSERLISTACK:
    case CMD_GETUSERDEPTACK:
      c.u16({0, 7, 9});
      c.u32({3});
      return true;
    case CMD_GETEMPLOYEEINFOACK:
      c.u32({0, 4, 8});
      return true;
    case CMD_CREATEGROUPACK:
    case CMD_CREATEGROUPNOTICE:
      c.u32({0, 75});
      c.list(79, 81, 4, 500, {{0, 4}});
      return true;
    case CMD_MODIGROUPACK:
      c.u32({0, 76});
      return true;
    case CMD_MODIGROUPNOTICE:
      c.u32({72, 76});
      return true;
    case CMD_GETGROUPINFOACK:
      c.u32({0, 4, 130});
      c.list(134, 136, 4, 500, {{0, 4}});
      return true;
    case CMD_MODIMEMBERACK:
    case CMD_MODIMEMBERNOTICE:
      c.u32({0, 25});
      c.list(29, 31, 4, 500, {{0, 4}});
      return true;
    case CMD_SENDMSGACK:
    case CMD_SENDMASSMSGACK:
      c.u32({0});
      c.u64({4});
      return true;
    case CMD_MSGNOTICE:
      c.u32({0, 4, 37, 61, 65});
      c.u64({28, 45});
      c.u16({55, 57});
      c.textLength(59, 69, kMsgNoticeTextMax);
      return true;
    case CMD_GETUSERSTATELISTACK:
      c.u32({0});
      c.u16({4});
      c.list(6, 8, 6, 300, {{0, 4}});
      return true;
    case CMD_BROADCASTNOTICE:
      c.u32({0, 4, 16});
      c.u64({8, 22});
      c.textLength(330, 332, 1000);
      return true;
    case CMD_MSGREADACK:
      c.u32({0, 4, 8});
      c.u64({12});
      return true;
    case CMD_MSGREADNOTICE:
      c.u32({0, 4, 17});
      c.u64({8});
      return true;
    case kCmdUnnamed79:
      c.u32({0, 4, 16});
      c.u64({8});
      return true;
    case CMD_SYNCREGULARGROUPACK:
      c.u32({0});
      c.u16({4});
      return true;
    case CMD_CHECKTIMEACK:
    case CMD_QUITGROUPNOTICE:
    case CMD_DELETEREGULARGROUPNOTICE:
      c.u32({0, 4});
      return true;
    case CMD_QUITGROUPACK:
    case CMD_NOTIFYLOGOCHANGEACK:
      c.u16({0});
      return true;
    case CMD_UVZR_PUSH_NOTICE:
      c.u16({0, 2, 33, 35});
      c.u32({4, 8, 12, 16, 28});
      c.u64({20});
      return true;
    case CMD_CREATESCHEDULENOTICE:
      c.u32({0, 406, 410});
      c.list(416, 418, 4, 500, {{0, 4}});
      return true;
    case CMD_GETDATALISTTYPEACK:
      c.u16({0});
      c.u32({2, 375, 379, 383});
      return true;
    case kCmdUnnamed108:
      c.u32({0, 4, 8, 12, 16});
      return true;
    case CMD_SETRCVMSGFLAGACK:
      c.u32({20});
      return true;
    case CMD_GETUSERRANKACK:
    case CMD_GETUSERPROFACK:
    case CMD_GETUSERAREAACK:
    case CMD_GETUSERHEADICONLISTACK:
      c.u16({0, 6, 8});
      c.u32({2});
      return true;
    case CMD_CREATEREGULARGROUPNOTICE:
      c.u32({0, 124});
      c.list(128, 130, 5, 300, {{0, 4}});
      return true;
    case CMD_ROAMINGDATA_SYNC_RSP:
      c.u32({0});
      c.list(6, 8, 4, 400, {{0, 4}});
      return true;
    case CMD_ROAMINGDATA_MODI_RSP:
      // The result at 0 is delivered in network order.
      c.u32({4, 9});
      convertRoamingList(c, 13, 15);
      return true;
    case CMD_ROAMINGDATA_MODI_NOTICE:
      c.u32({0, 5});
      convertRoamingList(c, 9, 11);
      return true;
    case CMD_FORBIDNOTICE:
      c.u32({0, 5});
      return true;
    case CMD_MSGREADNOTIFY: {
      c.u32({0});
      const std::size_t n = c.list(5, 7, 25, SIZE_MAX, {{0, 4}});
      for (std::size_t i = 0; i < n; ++i) {
        if (c.byte(7 + 25 * i + 4) == 1) c.u32({7 + 25 * i + 5});
      }
      return true;
    }
    case CMD_CREATEREGULARGROUPNOTICE2:
      c.u32({0, 124});
      c.u16({128, 130, 132});
      c.list(134, 136, 5, 300, {{0, 4}});
      return true;
    case CMD_ROBOTSYNC_RSP:
      c.u32({0, 4, 10});
      c.u16({14, 16});
      c.list(18, 20, 309, 6, {{0, 4}, {4, 4}});
      return true;
    case kCmdUnnamed192:
      c.u32({0, 4});
      c.u16({10});
      return true;
    case CMD_MSGCANCELACK:
      c.u32({0});
      c.u64({4, 12});
      return true;
    case CMD_MSGCANCELNOTICE:
      c.u32({0, 4, 45, 51, 55});
      c.u64({28, 36});
      return true;
    case CMD_SYNCVIRTUALGROUPACK:
      c.u32({0, 5, 9});
      c.u16({13});
      return true;
    case CMD_VIRTUALGROUPNOTICE: {
      c.u32({1, 5, 13, 37});
      c.u16({9, 11, 44, 46});
      c.list(42, 814, 4, 200, {{0, 4}});
      return true;
    }
    case CMD_SYNCCOLLECTIONACK:
      c.u32({0, 4, 8});
      c.u16({13});
      return true;
    case CMD_MODICOLLECTIONACK:
      c.u32({0, 4, 8});
      c.list(14, 16, 8, SIZE_MAX, {{0, 8}});
      return true;
    case CMD_COLLECTIONNOTICE:
      c.u32({0, 4});
      if (c.byte(9) == 1 || c.byte(9) == 2) {
        c.u32({14, 18, 22, 27, 60});
        c.u64({52});
        c.u16({64, 66});
      } else {
        c.list(14, 16, 8, SIZE_MAX, {{0, 8}});
      }
      return true;
    case CMD_GETDEPTSHOWCONFIGACK:
      c.u16({0, 13, 15});
      c.u32({2, 8});
      return true;
    case kCmdUnnamed213:
      c.u32({0, 358, 362, 366, 403, 442, 446, 450, 454, 1227, 1232, 1236});
      return true;
    case kCmdUnnamed214:
    case kCmdUnnamed219:
      c.u32({0});
      c.list(39, 41, 15, SIZE_MAX, {{0, 4}, {4, 4}, {9, 4}});
      return true;
    case kCmdUnnamed215:
      c.u32({0});
      c.list(39, 41, 168, SIZE_MAX, {{160, 4}, {164, 4}});
      return true;
    case CMD_UVZR_SYNC_RSP:
    case CMD_SETUNREADMSGNUMACK:
    case CMD_APPLISTNOTICE:
    case CMD_APPTOKENNOTICE:
    case CMD_APPPUSHNOTICE:
      return true;  // texts, delivered as received
    default:
      return false;
  }
}

}  // namespace

AgentCode AgentUnpackLoginAck(std::span<const std::uint8_t> wire, std::span<std::uint8_t> out) {
  if (out.size() < kLoginAckSize) return kAgentBadArgument;
  std::fill_n(out.data(), kLoginAckSize, std::uint8_t{0});
  BodyReader r(wire);
  out[0] = r.u8();
  if (r.failed() || !expandString(r, out.data() + 1, 255) || !expandString(r, out.data() + 257, 255) ||
      !expandString(r, out.data() + 513, 128) || !expandString(r, out.data() + 642, 128)) {
    return kAgentBadFrame;
  }
  const auto fixed = r.take(std::min(r.remaining(), kLoginAckFixedSize));
  if (!fixed.empty()) std::memcpy(out.data() + kLoginAckFixedOffset, fixed.data(), fixed.size());
  return kAgentOk;
}

AgentCode CLIENT_UnpackUserStatusList(bool networkOrder, std::span<const std::uint8_t> source,
                                      std::span<std::uint8_t> out) {
  if (out.size() < kStatusListSize) return kAgentBadArgument;
  std::fill_n(out.data(), kStatusListSize, std::uint8_t{0});
  std::size_t count = 0;
  forEachGroupedId(source, networkOrder, [&](std::uint32_t id, std::size_t g) {
    std::uint8_t* e = out.data() + 4 + count * kStatusEntrySize;
    storeHost(e, id);
    e[4] = kGroupStatus[g];
    e[5] = kGroupLoginType[g];
    return ++count < kStatusEntriesMax;
  });
  storeHost(out.data(), static_cast<std::uint32_t>(count));
  return kAgentOk;
}

ConvertOutcome convertReceivedPacket(std::span<const std::uint8_t> packet, std::uint32_t ownUserId,
                                     HostRecord& scratch, HostRecordSink& sink) {
  ConvertOutcome out;
  if (packet.size() > kMaxRecvPacket) {
    out.code = kAgentFrameTooLong;
    return out;
  }
  PacketHeader h;
  if (!readPacketHeader(packet, h)) return out;
  const std::size_t length = std::min<std::size_t>(h.length, packet.size());
  if (length <= kPacketHeaderSize) return out;
  const auto body = packet.subspan(kPacketHeaderSize, length - kPacketHeaderSize);

  switch (h.command) {
    case CMD_USERSTATUSNOTICE:
      out.records = convertStatusNotice(body, scratch, sink);
      return out;
    case CMD_GETUSERSTATUSACK:
      out.records = convertStatusBitmap(body, scratch, sink);
      return out;
    case CMD_LOGINACK: {
      scratch.reset(h.command);
      if (AgentUnpackLoginAck(body, scratch.body()) != kAgentOk) {
        out.code = kAgentBadFrame;
        return out;
      }
      scratch.setBodyLength(kLoginAckSize);
      Converter c(scratch.body(), kLoginAckSize);
      convertLoginAck(c);
      break;
    }
    case CMD_GETSPECIALLISTACK:
    case CMD_MODISPECIALLISTNOTICE: {
      const bool notice = h.command == CMD_MODISPECIALLISTNOTICE;
      scratch.reset(h.command);
      expandSpecialList(body, notice ? 16 : 12, scratch);
      Converter c(scratch.body(), scratch.bodyLength());
      if (notice) {
        c.u64({0});
        c.u32({8});
      } else {
        c.u32({0, 4});
      }
      break;
    }
    default: {
      scratch.reset(h.command);
      std::memcpy(scratch.body().data(), body.data(), body.size());
      scratch.setBodyLength(body.size());
      Converter c(scratch.body(), body.size());
      if (h.command == CMD_PROTOCOL_DATA) {
        if (body[0] == 101) {
          c.u16({1});
          c.u32({4, 9, 13, 25});
          c.u64({17});
          c.groupedIds(34, (kProtocolDataBodySize - 42) / 4);
          std::fill(scratch.body().begin() + kProtocolDataBodySize, scratch.body().end(), std::uint8_t{0});
          scratch.setBodyLength(kProtocolDataBodySize);
        }
        break;
      }
      if (!convertFixed(h.command, c)) {
        std::printf("wCmdID:%d\n", h.command);
        out.unknownCommand = true;
        return out;
      }
      if (h.command == CMD_MSGNOTICE) out.countsAsNotice = normaliseGroupFlag(scratch.body(), 36);
      if (h.command == CMD_MSGCANCELNOTICE) out.countsAsNotice = normaliseGroupFlag(scratch.body(), 44);
      if (h.command == CMD_GETDEPTSHOWCONFIGACK && loadHost<std::uint32_t>(scratch.body().data() + 2) != ownUserId) {
        // An answer meant for another user must not change this user's departments.
        scratch.body()[7] = 0;
        std::fill_n(scratch.body().data() + 17, 1904, std::uint8_t{0});
      }
      break;
    }
  }
  sink.put(scratch);
  out.records = 1;
  return out;
}

}  // namespace agent
