// The test peer's control lines: what a demo script or a person types to the
// peer program to make its IM server act (kick a user, route a message, cut
// a connection …). One table holds every command as a name, its arguments as
// "help" shows them and a handler; later features add their rows there.
// `help` answers the whole list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "testpeer/im_server.h"

namespace testpeer {

// The private-chat tag that every client writes as "type" of a private
// body and recognises on reading.
inline constexpr std::string_view kPrivateChatTag = "razevu";

// A text as the body of a private-chat message (content type 0), without
// the text prefix: {"type":"razevu","contentType":0,"data":TEXT}.
std::string privateChatTextBody(std::string_view text);

class PeerControl {
 public:
  struct Result {
    std::string answer;  // what the peer prints for the line ("" when nothing)
    bool quit = false;
  };

  // `files`: the file server whose held files "file" sends (none: "file"
  // answers that there is none).
  explicit PeerControl(ImServer& im, PeerFileServer* files = nullptr) : im_(im), files_(files) {}

  // Runs one control line; a blank line does nothing.
  Result run(std::string_view line);

 private:
  ImServer& im_;
  PeerFileServer* files_;
  std::uint64_t nextMessageId_ = 1;  // ids of the messages the peer makes up
};

}  // namespace testpeer
