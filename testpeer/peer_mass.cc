/*
 * Reads a mass-send packet, judges it and works out what the peer sends back and to whom.
 * MassService::serve drives it: readMassSend refuses a broken layout, massSendFaults lists
 * breaches of the rules without stopping the packet, and the scripted result decides whether
 * massAddressees and buildBroadcastNotice come into play. The service's script, packet counter,
 * log and reply ids share one mutex, while the free functions keep no state. The mass body
 * builders stand apart from that path.
 */
#include "testpeer/peer_mass.h"

#include <algorithm>
#include <set>

#include "testpeer/peer_answers.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {

namespace {

constexpr std::size_t kEntries = 100;
constexpr std::size_t kEntrySize = 5;
constexpr std::size_t kMassTitleSize = 300;
constexpr std::size_t kMassBodyMax = 1000;
// Where the body starts: 4 + 100 x 5 + 2 + 8 + 4 + 1 + 1 + 8 + 300 + 2 = 830. It has to follow the
// fields readMassSend reads.
constexpr std::size_t kSendHead = 830;
constexpr std::size_t kFileNameField = 301;
constexpr std::size_t kTokenField = 41;
constexpr std::size_t kHeadField = 50;
constexpr std::uint8_t kMassReplyReceipt = 2;

}  // namespace

std::optional<MassSendSeen> readMassSend(std::span<const std::uint8_t> body, std::string& error) {
  if (body.size() < kSendHead) {
    error = "mass send of " + std::to_string(body.size()) + " bytes";
    return std::nullopt;
  }
  In in(body);
  MassSendSeen m;
  m.packet.assign(body.begin(), body.end());
  m.sender = static_cast<std::uint32_t>(in.u32());
  std::vector<MassRecipientSeen> entries;
  // All 100 slots are read whatever the count, because the count comes after them and the later
  // fields sit at fixed offsets.
  for (std::size_t i = 0; i < kEntries; ++i) {
    MassRecipientSeen e;
    e.id = static_cast<std::uint32_t>(in.u32());
    e.kind = static_cast<std::uint8_t>(in.u8());
    entries.push_back(e);
  }
  const auto count = static_cast<std::size_t>(in.u16());
  m.msgId = in.u64();
  m.time = static_cast<std::uint32_t>(in.u32());
  m.type = static_cast<std::uint8_t>(in.u8());
  m.broadcastType = static_cast<std::uint8_t>(in.u8());
  m.massId = in.u64();
  const std::string title = in.text(kMassTitleSize);
  const auto length = static_cast<std::size_t>(in.u16());
  // Checked before the count is used below: resize(101) would otherwise add a zero recipient that
  // was never sent.
  if (count > kEntries) {
    error = "mass send with " + std::to_string(count) + " recipients";
    return std::nullopt;
  }
  for (std::size_t i = count; i < kEntries; ++i) {
    if (entries[i].id != 0 || entries[i].kind != 0) {
      error = "mass send entry " + std::to_string(i) + " past the count " + std::to_string(count) + " is not zero";
      return std::nullopt;
    }
  }
  if (title.find('\0') == std::string::npos) {
    error = "mass send title without its terminating zero";
    return std::nullopt;
  }
  // The size must match exactly, so a short body and trailing bytes are both refused: a length of
  // 12 needs a packet of 842 bytes.
  if (length > kMassBodyMax || body.size() != kSendHead + length) {
    error = "mass send of " + std::to_string(body.size()) + " bytes for a body of " + std::to_string(length);
    return std::nullopt;
  }
  entries.resize(count);
  m.recipients = std::move(entries);
  m.title = title.substr(0, title.find('\0'));
  m.body.assign(body.begin() + static_cast<std::ptrdiff_t>(kSendHead), body.end());
  return m;
}

std::vector<std::string> massSendFaults(const MassSendSeen& m, std::uint32_t userId) {
  std::vector<std::string> faults;
  const std::string what = "mass send " + std::to_string(m.msgId) + ": ";
  if (m.sender != userId) faults.push_back(what + "sender " + std::to_string(m.sender));
  if (m.broadcastType != 1) faults.push_back(what + "broadcast type " + std::to_string(m.broadcastType));
  for (const MassRecipientSeen& e : m.recipients) {
    if (e.kind > 1) faults.push_back(what + "recipient kind " + std::to_string(e.kind));
  }
  // A mass to 250 recipients passes as packets of 100, 100 and 50, where only the 50 carries the
  // mass id. A packet with no recipients also counts as last, so it can close a mass of exactly
  // 100.
  const bool last = m.recipients.size() < kEntries;
  if (last && m.msgId != m.massId) faults.push_back(what + "the last packet does not carry the mass id");
  if (!last && m.msgId == m.massId) faults.push_back(what + "a full packet carries the mass id");
  if (m.massId == 0) faults.push_back(what + "no mass id");
  return faults;
}

Bytes buildBroadcastNotice(const BroadcastSpec& b) {
  // Cutting to 1000 first also keeps the cast to 16 bits below lossless. A given b.length replaces
  // only the length field; the bytes sent stay the same.
  const std::size_t n = std::min(b.body.size(), kMassBodyMax);
  Out out;
  out.u32(b.sender).u32(b.receiver).u64(b.msgId).u32(b.time).u8(b.type).u8(b.broadcastType).u64(b.massId);
  out.field(b.title, kMassTitleSize);
  out.u16(b.length.value_or(static_cast<std::uint16_t>(n)));
  out.raw(std::span(b.body).first(n));
  return out.take();
}

Bytes massTextBody(const std::string& text) {
  return Out().zeros(send_msg::kTextPrefix).text(text).take();
}

Bytes massFileBody(std::uint32_t size, const std::string& name, const std::string& token) {
  return Out().u32(size).field(name, kFileNameField).field(token, kTokenField).take();
}

Bytes massLongBody(std::uint32_t size, const std::string& token, const std::string& head) {
  Out out;
  out.u32(size).field(token + ".txt", kFileNameField).field(token, kTokenField).field(head, kHeadField);
  return out.take();
}

std::vector<std::uint32_t> massAddressees(const PeerFixture& f, const MassSendSeen& m) {
  std::set<std::uint32_t> depts;
  std::vector<std::uint32_t> out;
  std::set<std::uint32_t> seen;
  // Drops the sender and repeats, and keeps the order of first mention: named employees first,
  // then department members in fixture order.
  auto add = [&](std::uint32_t id) {
    if (id != m.sender && seen.insert(id).second) out.push_back(id);
  };
  for (const MassRecipientSeen& e : m.recipients) {
    if (e.kind == 0) {
      add(e.id);
      continue;
    }
    // The department and everything below it.
    std::vector<std::uint32_t> todo{e.id};
    while (!todo.empty()) {
      const std::uint32_t d = todo.back();
      todo.pop_back();
      // A department already visited is not expanded again, which handles overlapping recipients
      // and ends the walk if parents form a cycle. With 2 under 1 and 3 under 2, naming 1 collects
      // 1, 2 and 3.
      if (!depts.insert(d).second) continue;
      for (const PeerDepartment& child : f.departments) {
        if (child.parent == d && child.id != d) todo.push_back(child.id);
      }
    }
  }
  for (const PeerEmployee& e : f.employees) {
    for (const PeerEmployeeDept& link : e.departments) {
      if (depts.contains(link.deptId)) {
        add(e.id);
        break;
      }
    }
  }
  return out;
}

MassService::Outcome MassService::serve(std::span<const std::uint8_t> body, std::uint32_t userId,
                                        const PeerFixture& f, std::uint32_t now) {
  Outcome o;
  std::string error;
  auto m = readMassSend(body, error);
  // A packet that can't be read returns before the counter moves, so it uses up no scripted result
  // and isn't logged.
  if (!m) {
    o.faults.push_back(error);
    return o;
  }
  o.faults = massSendFaults(*m, userId);
  std::lock_guard<std::mutex> lock(mu_);
  // With results {0, 5}, the second packet gets 5 and the third, past the end, gets 0. The counter
  // moves for unanswered packets too, so both lists use the same index.
  const std::int32_t result = served_ < results_.size() ? results_[served_] : 0;
  const bool silent = unanswered_.contains(served_);
  ++served_;
  seen_.push_back(*m);
  if (silent) return o;
  o.answer = Reply{cmd::kSendMassMsgAck, buildSendAck(result, m->msgId)};
  // A refused packet still gets its answer with the result, but no notices and no reply.
  if (result != 0) return o;
  for (std::uint32_t to : massAddressees(f, *m)) {
    BroadcastSpec b;
    b.sender = m->sender;
    b.receiver = to;
    b.msgId = m->msgId;
    b.time = m->time;
    b.type = m->type;
    b.massId = m->massId;
    b.title = m->title;
    b.body = m->body;
    o.notices.emplace_back(to, Reply{cmd::kBroadcastNotice, buildBroadcastNotice(b)});
    // A massReplier of 0 means nobody replies. The reply id is taken under the lock, so concurrent
    // packets never share one.
    if (to == f.massReplier && f.massReplier != 0 && !o.reply) {
      MessageSpec reply;
      reply.sender = to;
      reply.receiver = m->sender;
      reply.msgId = nextId_++;
      reply.type = 0;
      reply.receipt = kMassReplyReceipt;
      reply.sourceId = m->massId;
      reply.parts = 0;
      reply.time = now;
      reply.body = std::string(send_msg::kTextPrefix, '\0') + f.massReply;
      o.reply = reply;
    }
  }
  return o;
}

// Resetting the counter makes index 0 the next readable packet, whatever was served before. The
// log of seen packets is kept.
void MassService::setResults(std::vector<std::int32_t> results, std::set<std::size_t> unanswered) {
  std::lock_guard<std::mutex> lock(mu_);
  results_ = std::move(results);
  unanswered_ = std::move(unanswered);
  served_ = 0;
}

std::vector<MassSendSeen> MassService::seen() const {
  std::lock_guard<std::mutex> lock(mu_);
  return seen_;
}

}  // namespace testpeer
