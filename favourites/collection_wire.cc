/*
 * Decodes favourites bodies received from the agent and builds the item bodies for requests. Each
 * reader first checks that the fixed head is there, which makes the fixed offsets after it valid,
 * and then cuts counts and lengths to the bytes at hand. The builder pads fields to fixed widths,
 * so later fields keep their offsets, and refuses oversized keys, names and texts; only a long
 * message's title is shortened.
 */
#include "favourites/collection_wire.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "agent/wire.h"

namespace favourites {

namespace {

// The caller must have checked that at + 1 is inside `b`. Bytes 2C 01 give 300 on any host.
std::uint16_t le16At(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// A zero-padded text field: up to its first zero byte, never past the field.
std::string fieldText(std::span<const std::uint8_t> b, std::size_t at, std::size_t width) {
  // `at` must not exceed b.size(), or the subtraction below wraps. A field filled to its last byte
  // has no zero and is returned whole.
  const auto* first = reinterpret_cast<const char*>(b.data() + at);
  const std::size_t n = std::min(width, b.size() - at);
  const auto* end = static_cast<const char*>(std::memchr(first, 0, n));
  return std::string(first, end ? static_cast<std::size_t>(end - first) : n);
}

// A list {u16 n; n x u64} at `at`, the count cut to the slots and the bytes.
std::vector<std::int64_t> idList(std::span<const std::uint8_t> b, std::size_t at) {
  std::vector<std::int64_t> ids;
  if (b.size() < at + 2) return ids;
  // The check above keeps this from wrapping. A count of 5 followed by 20 bytes yields two ids;
  // the last 4 bytes are ignored.
  const std::size_t fit = (b.size() - at - 2) / 8;
  const std::size_t n = std::min<std::size_t>({agent::loadHost<std::uint16_t>(b.data() + at), kIdsPerList, fit});
  ids.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ids.push_back(static_cast<std::int64_t>(agent::loadHost<std::uint64_t>(b.data() + at + 2 + 8 * i)));
  }
  return ids;
}

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Text of exactly `width` bytes gets no closing zero, which fieldText accepts.
void putField(std::vector<std::uint8_t>& out, std::string_view text, std::size_t width) {
  const std::size_t n = std::min(text.size(), width);
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  out.insert(out.end(), width - n, 0);
}

}  // namespace

std::optional<CollectNotice> readCollectNotice(std::span<const std::uint8_t> body) {
  if (body.size() < kItemOffset) return std::nullopt;
  CollectNotice n;
  n.operation = body[9];
  n.total = le16At(body, 10);
  n.current = le16At(body, 12);
  // Any operation other than 1 and 2 is read as an id list.
  if (n.operation == 1 || n.operation == 2) {
    // 14 + 54 = 68 bytes are needed before the item's fixed offsets may be read.
    if (body.size() < kItemOffset + kItemHeadSize) return std::nullopt;
    const auto item = body.subspan(kItemOffset);
    PushedItem it;
    it.collectTime = agent::loadHost<std::uint32_t>(item.data() + 8);
    it.senderId = agent::loadHost<std::uint32_t>(item.data() + 13);
    it.group = item[17] != 0;
    if (it.group) it.groupId = fieldText(item, 18, kGroupIdField);
    it.originId = static_cast<std::int64_t>(agent::loadHost<std::uint64_t>(item.data() + 38));
    it.msgTime = agent::loadHost<std::uint32_t>(item.data() + 46);
    it.msgType = agent::loadHost<std::uint16_t>(item.data() + 50);
    // The smallest of declared length, 1800 and bytes present wins: 500 declared with 120 present
    // gives 120.
    const std::size_t length = std::min<std::size_t>(
        {agent::loadHost<std::uint16_t>(item.data() + 52), kBodyMax, item.size() - kItemHeadSize});
    it.body.assign(reinterpret_cast<const char*>(item.data() + kItemHeadSize), length);
    n.item = std::move(it);
  } else {
    n.ids = idList(body, kItemOffset);
  }
  return n;
}

std::optional<ModifyAck> readModifyAck(std::span<const std::uint8_t> body) {
  if (body.size() < kItemOffset) return std::nullopt;
  ModifyAck a;
  a.result = agent::loadHost<std::uint32_t>(body.data());
  a.operation = body[13];
  a.ids = idList(body, kItemOffset);
  return a;
}

std::optional<std::uint16_t> readSyncAckField(std::span<const std::uint8_t> body) {
  // The field occupies bytes 13 and 14.
  if (body.size() < 15) return std::nullopt;
  return agent::loadHost<std::uint16_t>(body.data() + 13);
}

std::optional<FileRecord> readFileRecord(std::string_view body) {
  if (body.size() < kFileRecordSize) return std::nullopt;
  const auto b = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
  FileRecord r;
  r.size = agent::loadBe32(b.data());
  // The name starts at 4 and the key at 305; bytes after 346 are ignored.
  r.name = fieldText(b, 4, kFileNameField);
  r.key = fieldText(b, 4 + kFileNameField, kFileKeyField);
  return r;
}

std::string textOfBody(std::string_view body) {
  return body.size() <= kTextLead ? std::string() : std::string(body.substr(kTextLead));
}

std::optional<std::int64_t> parseOriginId(std::string_view text) {
  std::int64_t v = 0;
  const auto* end = text.data() + text.size();
  // Stops at the first non-digit, so "12a" fails on r.ptr and an overflowing number on r.ec. A
  // leading minus is accepted, a plus or space is not.
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
  return v;
}

std::string_view cutAtCharacter(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  std::size_t n = limit;
  // Step back over continuation bytes so the cut falls before a lead byte.
  while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

ItemBody buildItemBody(std::int32_t msgType, std::string_view body, std::string_view fileName,
                       std::uint32_t fileSize) {
  // Refusals are decided before any byte is written. Empty bytes also result from an unknown type,
  // so `refusal` is what tells the two apart.
  ItemBody out;
  auto& b = out.bytes;
  switch (msgType) {
    case 0:
      if (body.size() > kTextMax) {
        out.refusal = BodyRefusal::TextTooLong;
        return out;
      }
      b.assign(kTextLead, 0);
      b.insert(b.end(), body.begin(), body.end());
      return out;
    case 1:
    case 2:
    case 3:
    case 4:
      if (fileName.size() > kFileNameField) {
        out.refusal = BodyRefusal::NameTooLong;
        return out;
      }
      if (body.size() > kFileKeyField) {
        out.refusal = BodyRefusal::KeyTooLong;
        return out;
      }
      putBe32(b, fileSize);
      putField(b, fileName, kFileNameField);
      putField(b, body, kFileKeyField);
      return out;
    case 7: {
      // Here `body` is the key and `fileName` carries the title. The result is 10 + 346 + 50 = 406
      // bytes.
      const std::string txtName = std::string(body) + ".txt";
      if (body.size() > kFileKeyField || txtName.size() > kFileNameField) {
        out.refusal = BodyRefusal::KeyTooLong;
        return out;
      }
      b.assign(kTextLead, 0);
      putBe32(b, fileSize);
      putField(b, txtName, kFileNameField);
      putField(b, body, kFileKeyField);
      putField(b, cutAtCharacter(fileName, kLongTitleField), kLongTitleField);
      return out;
    }
    default:
      return out;
  }
}

}  // namespace favourites
