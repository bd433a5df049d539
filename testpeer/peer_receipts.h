// Read notices (75) at the peer, and the scripts the receipt tests play.
//
// A read notice goes to the message's sender: at once when he is logged
// in, else it is held (ReceiptPost) and handed out at his next offline
// request, right after the count (86) and before the offline messages, as
// a server that keeps notices for an absent user delivers them: the client
// then sees the notice before the message it is about is stored.
//
// The scripts (playReadNotices) are the situations a client must survive:
//   NoMessageYet  the notice comes first, the message (the sender's own,
//                 sent from another of his devices) only after it;
//   OfflinePhase  the sender is away: his synchronised message waits for
//                 his next login with the notice held, so both arrive in
//                 the offline phase, the notice first;
//   NonMember     the notice comes from someone who never was in the
//                 conversation.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "testpeer/peer_bytes.h"

namespace testpeer {

class ImServer;

class ReceiptPost {
 public:
  // Keeps a notice body for `sender`'s next offline request.
  void hold(std::uint32_t sender, Bytes notice);
  // The notices held for `sender`, oldest first; they leave the post.
  std::vector<Bytes> take(std::uint32_t sender);
  std::size_t held(std::uint32_t sender) const;

 private:
  mutable std::mutex mu_;
  std::map<std::uint32_t, std::vector<Bytes>> held_;
};

enum class ReadNoticeScript { NoMessageYet, OfflinePhase, NonMember };

struct ReadNoticePlay {
  std::uint32_t sender = 0;   // the receipt message's sender (the client's user)
  std::uint32_t partner = 0;  // the single chat's other side
  std::uint32_t reader = 0;   // who reads it (a stranger for NonMember)
  std::uint64_t msgId = 0;
  std::uint32_t time = 0;     // message time; the notice is read 60 s later
  std::string text = "please read this";
  std::uint8_t receipt = 1;   // the message's receipt byte
};

// Plays the script against the server. NoMessageYet and NonMember need the
// sender logged in; OfflinePhase needs him away (the notice and message
// wait for his next login).
void playReadNotices(ImServer& im, ReadNoticeScript script, const ReadNoticePlay& play);

}  // namespace testpeer
