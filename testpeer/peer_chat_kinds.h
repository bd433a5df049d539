// The fixture's "chatKinds" section: one conversation holding a message of
// every kind, sent and received, held for its user before it logs in (the
// demo's chat of every kind).
//
//   {"user": 2001, "peer": 2009, "messages": [
//     {"sent": true|false, "type": 0, "text": "…"}                 text, image-text 52, wiki 53
//     {"sent": …, "type": 1|2|3|4, "name": "…", "size": n, "key": "…"}   picture, voice (size: seconds), video, file
//     {"sent": …, "type": 7, "size": n, "key": "…", "summary": "…"}      long message
//   ]}
//
// A sent message travels from the user to the peer and is delivered to the
// user as a copy from another device (stored as the user's own); a received
// one from the peer to the user. Times run a minute apart, ending an hour
// before now.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_bodies.h"

namespace testpeer {

// The message notices of the section and the user each goes to; none for an
// absent section. Entries of an unknown shape are left out.
struct HeldMessage {
  std::uint32_t userId = 0;
  MessageSpec notice;
};
std::vector<HeldMessage> chatKindMessages(const platform::Value& section, std::uint32_t now);

}  // namespace testpeer
