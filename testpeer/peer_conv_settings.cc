/*
 * Parses a request that sets a user's receive flag, answers it and keeps the flags accepted.
 * serveRcvFlag adds whatever is wrong to the caller's faults list, then lets its knob choose
 * between silence and a reply. applyConvSettingsKnob turns control words into knob settings, which
 * hold until they are set again.
 */
#include "testpeer/peer_conv_settings.h"

#include <charconv>

namespace testpeer {

std::optional<RcvFlagSeen> readSetRcvFlag(std::span<const std::uint8_t> body, std::string& error) {
  // The exact size is checked before anything is read, so the fields below, 20 + 4 + 4 bytes, use
  // up the whole body.
  if (body.size() != conv_settings::kSetRcvFlagSize) {
    error = "receive-flag request of " + std::to_string(body.size()) + " bytes";
    return std::nullopt;
  }
  In in(body);
  RcvFlagSeen r;
  r.convId = in.field(conv_settings::kConvIdSize);
  r.userId = static_cast<std::uint32_t>(in.u32());
  r.flag = static_cast<std::uint32_t>(in.u32());
  return r;
}

Bytes buildSetRcvFlagAck(const std::string& convId, std::int32_t result) {
  return Out().field(convId, conv_settings::kConvIdSize).u32(static_cast<std::uint32_t>(result)).take();
}

std::vector<Reply> ConvSettingsService::serveRcvFlag(std::span<const std::uint8_t> body, std::uint32_t userId,
                                                     std::vector<std::string>& faults) {
  std::string error;
  const auto seen = readSetRcvFlag(body, error);
  if (!seen) {
    faults.push_back(error);
    return {};
  }
  seen_.push_back(*seen);
  // These faults do not end the call: the request is still answered, and its flag is stored under
  // the connection's userId, not the id in the body.
  if (seen->userId != userId) faults.push_back("receive flag for user " + std::to_string(seen->userId));
  if (seen->convId.empty()) faults.push_back("receive flag without a conversation id");
  if (seen->flag > 1) faults.push_back("receive flag " + std::to_string(seen->flag));
  // Returning here also skips the store, so an unanswered request leaves flags_ as it was.
  if (!rcvFlagKnob_.answered) return {};
  if (rcvFlagKnob_.result == 0) flags_[{userId, seen->convId}] = seen->flag;
  return {Reply{conv_settings::kSetRcvFlagAck, buildSetRcvFlagAck(seen->convId, rcvFlagKnob_.result)}};
}

std::optional<std::uint32_t> ConvSettingsService::storedFlag(std::uint32_t userId, const std::string& convId) const {
  const auto at = flags_.find({userId, convId});
  if (at == flags_.end()) return std::nullopt;
  return at->second;
}

std::optional<std::string> applyConvSettingsKnob(ConvSettingsService& service, const std::string& which,
                                                 const std::string& answer) {
  PeerAnswerKnob knob;
  if (answer == "none") {
    knob.answered = false;
  } else {
    const char* end = answer.data() + answer.size();
    const auto [at, ec] = std::from_chars(answer.data(), end, knob.result);
    // "7" gives result 7; "7x" stops before end and a number too big for 32 bits sets ec, so both
    // are refused.
    if (answer.empty() || ec != std::errc() || at != end) return "the answer is a number or none";
  }
  if (which == "rcvflag") {
    service.setRcvFlagKnob(knob);
  } else if (which == "quit") {
    service.setQuitKnob(knob);
  } else {
    return "rcvflag or quit";
  }
  return std::nullopt;
}

}  // namespace testpeer
