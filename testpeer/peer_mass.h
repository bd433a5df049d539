// Mass messages at the peer, from the protocol tables:
//
// Send (69), checked field by field: 0 u32 sender; 4 100 x {u32 id, u8
// kind 0 employee / 1 department}, entries past the count all zero; 504 u16
// count (at most 100); 506 u64 packet id; 514 u32 time; 518 u8 message
// type; 519 u8 broadcast type (1); 520 u64 mass message id; 528 char[300]
// title, zero-terminated; 828 u16 length (at most 1000); 830 the body. The
// packet holds exactly 830 + length bytes. A packet of 100 recipients is
// never the last one of its message and carries an id of its own; any
// shorter packet is the last and carries the mass message id as its id.
//
// Answer (70): i32 result, u64 packet id; the result of each packet comes
// from a per-packet list a test sets (0 after its end), and a test may keep
// a packet unanswered.
//
// Delivery: each accepted packet's recipients (departments expanded to
// everyone with a post in them or below them, the sender left out) that are
// logged in get a broadcast notice (71) of type 1; the fixture's mass
// replier, when among them, answers the sender with a reply notice (63,
// receipt byte 2, source id the mass message id).
//
// Broadcast notice (71): 0 u32 sender; 4 u32 receiver; 8 u64 message id; 16
// u32 time; 20 u8 message type; 21 u8 broadcast type; 22 u64 mass message
// id; 30 char[300] title; 330 u16 length; 332 the body.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "testpeer/peer_bytes.h"
#include "testpeer/peer_bodies.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_frames.h"

namespace testpeer {

namespace cmd {
inline constexpr std::uint16_t kSendMassMsg = 69;
inline constexpr std::uint16_t kSendMassMsgAck = 70;
}  // namespace cmd

struct MassRecipientSeen {
  std::uint32_t id = 0;
  std::uint8_t kind = 0;
  friend bool operator==(const MassRecipientSeen&, const MassRecipientSeen&) = default;
};

struct MassSendSeen {
  std::uint32_t sender = 0;
  std::vector<MassRecipientSeen> recipients;
  std::uint64_t msgId = 0;
  std::uint32_t time = 0;
  std::uint8_t type = 0;
  std::uint8_t broadcastType = 0;
  std::uint64_t massId = 0;
  std::string title;
  Bytes body;
  Bytes packet;  // the whole body of the 69 as received
};

// The send as read; none (and `error`) when its layout is broken.
std::optional<MassSendSeen> readMassSend(std::span<const std::uint8_t> body, std::string& error);
// What the send does wrong beyond its layout, for the logged-in `userId`.
std::vector<std::string> massSendFaults(const MassSendSeen& m, std::uint32_t userId);

struct BroadcastSpec {
  std::uint32_t sender = 0;
  std::uint32_t receiver = 0;
  std::uint64_t msgId = 0;
  std::uint32_t time = 0;
  std::uint8_t type = 0;
  std::uint8_t broadcastType = 1;
  std::uint64_t massId = 0;
  std::string title;
  Bytes body;                            // at most 1000 bytes are sent
  std::optional<std::uint16_t> length;   // the length field when it lies
};
Bytes buildBroadcastNotice(const BroadcastSpec& b);

// Mass bodies as the tables lay them out: text (10 zero bytes and the
// text), the file block (size, name in 301, token in 41) and the long
// message (the file block, then the head in 50 bytes).
Bytes massTextBody(const std::string& text);
Bytes massFileBody(std::uint32_t size, const std::string& name, const std::string& token);
Bytes massLongBody(std::uint32_t size, const std::string& token, const std::string& head);

// The employees a send reaches: the employees named, and everyone with a
// post in a named department or below it; each once, the sender left out.
std::vector<std::uint32_t> massAddressees(const PeerFixture& f, const MassSendSeen& m);

// The peer's mass-message service (thread-safe).
class MassService {
 public:
  struct Outcome {
    std::vector<std::string> faults;
    std::optional<Reply> answer;                                // 70 to the sender
    std::vector<std::pair<std::uint32_t, Reply>> notices;       // 71 to each addressee
    std::optional<MessageSpec> reply;                           // the replier's answer to the sender
  };
  // A 69 of `userId`.
  Outcome serve(std::span<const std::uint8_t> body, std::uint32_t userId, const PeerFixture& f,
                std::uint32_t now);
  // Results of the next packets, in order; the packets at the indexes in
  // `unanswered` (counted the same way) get no answer and reach nobody.
  void setResults(std::vector<std::int32_t> results, std::set<std::size_t> unanswered = {});
  std::vector<MassSendSeen> seen() const;

 private:
  mutable std::mutex mu_;
  std::vector<std::int32_t> results_;
  std::set<std::size_t> unanswered_;
  std::size_t served_ = 0;
  std::vector<MassSendSeen> seen_;
  std::uint64_t nextId_ = 0x4D00000000000001ULL;
};

}  // namespace testpeer
