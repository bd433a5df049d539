// A conversation's settings on the server: the receive flag a user sets for
// a conversation (113 -> 114) and how quitting a group (89 -> 90) is
// answered. Each answer has a knob: the result to answer, or no answer at
// all, so a client's refusals and 30 s time-outs can be driven.
//
// 113: 0 char[20] conversation id; 20 u32 own id; 24 u32 flag (0 receive,
// 1 muted). 28 bytes.
// 114: 0 char[20] conversation id; 20 s32 result.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "testpeer/peer_bytes.h"
#include "testpeer/peer_frames.h"

namespace testpeer {

namespace conv_settings {
inline constexpr std::uint16_t kSetRcvFlag = 113;
inline constexpr std::uint16_t kSetRcvFlagAck = 114;
inline constexpr std::size_t kConvIdSize = 20;
inline constexpr std::size_t kSetRcvFlagSize = 28;
}  // namespace conv_settings

// How one kind of request is answered: with `result`, or (answered false)
// not at all.
struct PeerAnswerKnob {
  bool answered = true;
  std::int32_t result = 0;
};

struct RcvFlagSeen {
  std::uint32_t userId = 0;
  std::string convId;
  std::uint32_t flag = 0;
};

std::optional<RcvFlagSeen> readSetRcvFlag(std::span<const std::uint8_t> body, std::string& error);
Bytes buildSetRcvFlagAck(const std::string& convId, std::int32_t result);

// Not thread-safe: the server calls it under its lock.
class ConvSettingsService {
 public:
  // A 113 of the connection of `userId`: recorded (also when malformed or
  // for another user, which are faults), then answered as the knob says; a
  // result 0 stores the flag.
  std::vector<Reply> serveRcvFlag(std::span<const std::uint8_t> body, std::uint32_t userId,
                                  std::vector<std::string>& faults);
  void setRcvFlagKnob(PeerAnswerKnob knob) { rcvFlagKnob_ = knob; }
  // Quitting: a result 0 leaves the built-in answer (done for a member of a
  // known group, refused otherwise); another result refuses every quit.
  void setQuitKnob(PeerAnswerKnob knob) { quitKnob_ = knob; }
  const PeerAnswerKnob& quitKnob() const { return quitKnob_; }

  const std::vector<RcvFlagSeen>& rcvFlags() const { return seen_; }
  // The flag stored for the user's conversation, if one was accepted.
  std::optional<std::uint32_t> storedFlag(std::uint32_t userId, const std::string& convId) const;

 private:
  PeerAnswerKnob rcvFlagKnob_;
  PeerAnswerKnob quitKnob_;
  std::vector<RcvFlagSeen> seen_;
  std::map<std::pair<std::uint32_t, std::string>, std::uint32_t> flags_;
};

// The control line's arguments "rcvflag|quit RESULT|none": sets that knob.
// An error text when the words do not fit.
std::optional<std::string> applyConvSettingsKnob(ConvSettingsService& service, const std::string& which,
                                                 const std::string& answer);

}  // namespace testpeer
