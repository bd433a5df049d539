#include "testpeer/peer_chat_kinds.h"

#include <string>

#include "testpeer/peer_mass.h"

namespace testpeer {

namespace {

constexpr std::uint32_t kSpacingSeconds = 60;
constexpr std::uint32_t kEndBeforeNow = 3600;
// Ids of their own, apart from the control lines' and the file server's.
constexpr std::uint64_t kFirstId = 0x5EC0000000000000ULL;
constexpr std::size_t kLeadBytes = 10;

std::optional<Bytes> bodyOf(const platform::Value& m, std::int32_t type) {
  const auto size = static_cast<std::uint32_t>(m["size"].longLongValue());
  switch (type) {
    case 0:
    case 52:
    case 53:
      return massTextBody(m["text"].stringValue());
    case 1:
    case 2:
    case 3:
    case 4:
      return massFileBody(size, m["name"].stringValue(), m["key"].stringValue());
    case 7: {
      // The long message's size, name and key after the ten lead bytes,
      // then its summary.
      Bytes body(kLeadBytes, 0);
      const Bytes file = massFileBody(size, m["key"].stringValue() + ".txt", m["key"].stringValue());
      body.insert(body.end(), file.begin(), file.end());
      const std::string summary = m["summary"].stringValue();
      body.insert(body.end(), summary.begin(), summary.end());
      return body;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<HeldMessage> chatKindMessages(const platform::Value& section, std::uint32_t now) {
  std::vector<HeldMessage> out;
  if (!section.isDictionary()) return out;
  const auto user = static_cast<std::uint32_t>(section["user"].longLongValue());
  const auto peer = static_cast<std::uint32_t>(section["peer"].longLongValue());
  const platform::Value& messages = section["messages"];
  const auto count = static_cast<std::uint32_t>(messages.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    const platform::Value& m = messages.at(i);
    const std::int32_t type = m["type"].intValue();
    auto body = bodyOf(m, type);
    if (!body) continue;
    const bool sent = m["sent"].boolValue();
    HeldMessage held;
    held.userId = user;
    MessageSpec& n = held.notice;
    n.sender = sent ? user : peer;
    n.receiver = sent ? peer : user;
    n.type = static_cast<std::uint8_t>(type);
    n.parts = 0;
    n.msgId = kFirstId + i;
    n.time = now - kEndBeforeNow - (count - i) * kSpacingSeconds;
    n.body.assign(body->begin(), body->end());
    out.push_back(std::move(held));
  }
  return out;
}

}  // namespace testpeer
