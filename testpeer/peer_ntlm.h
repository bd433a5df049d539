// The peer's side of an NTLM handshake (NTLMv2 responses only), written
// from the message layouts: a Type 1 from the client gets a Type 2 with a
// fresh 8-byte challenge, extended session security and target information
// (which make clients answer with NTLMv2); the Type 3 is checked by recomputing the NTProofStr from the
// account's password (MD4 of its UTF-16LE form, then HMAC-MD5 over the upper
// user name and the domain, then over the challenge and the client's blob).
//
// Challenges are remembered (the last few) so a Type 3 is checked against the
// one its connection was given. Thread-safe.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace testpeer {

// MD4 (RFC 1320) of `bytes`.
platform::Data peerMd4(std::string_view bytes);

class PeerNtlm {
 public:
  PeerNtlm(std::string user, std::string password) : user_(std::move(user)), password_(std::move(password)) {}

  enum class Step { Challenge, Accepted, Refused };
  struct Outcome {
    Step step = Step::Refused;
    // For Challenge: the WWW-Authenticate value ("NTLM <base64 Type 2>").
    // For Refused: "NTLM" (a new handshake may start).
    std::string wwwAuthenticate;
    std::string user;    // the Type 3's user name, when one came
    std::string reason;  // why it was refused
  };

  // The request's Authorization value ("" when none).
  Outcome answer(std::string_view authorization);

  // The NTProofStr an NTLMv2 client computes (tests build Type 3s with it).
  static platform::Data ntProof(std::string_view user, std::string_view domain, std::string_view password,
                                const platform::Data& challenge, const platform::Data& blob);

 private:
  std::string user_;
  std::string password_;
  std::mutex mu_;
  std::deque<platform::Data> challenges_;
};

}  // namespace testpeer
