// uvarlo-testpeer: the access servers and the IM server of the test peer as
// a program of their own, serving a fixture file until told to quit.
//
//   uvarlo-testpeer FIXTURE.json
//
// Prints "primary PORT", "second PORT", "im PORT" and "http PORT" once
// listening, then reads control lines on standard input:
//   kick USER | disable USER | cut USER | drop | refuse on|off | quit
//   message FROM TO TEXT...      (a single-chat message notice on the newest connection)
//   post FROM TO TEXT...         (a text routed to TO: delivered when logged in,
//                                 else held for its next offline request)
//   key MODULUS EXPONENT         (a key update; later logins use it)
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>
#include <string>

#include "testpeer/im_server.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: uvarlo-testpeer FIXTURE.json\n");
  return 2;
}

void report(const testpeer::ImServer& im, std::size_t& shown) {
  const auto v = im.violations();
  for (; shown < v.size(); ++shown) std::printf("violation %s\n", v[shown].c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return usage();
  auto fixture = testpeer::loadFixture(argv[1]);
  if (!fixture.ok()) {
    std::fprintf(stderr, "uvarlo-testpeer: %s: %s\n", argv[1], fixture.status().message().c_str());
    return 1;
  }
  testpeer::TestPeer peer(std::move(fixture).value());
  if (!peer.ok()) {
    std::fprintf(stderr, "uvarlo-testpeer: cannot listen on %s\n", peer.fixture().host.c_str());
    return 1;
  }
  std::printf("primary %u\nsecond %u\nim %u\nhttp %d\n", peer.primary().port(), peer.second().port(),
              peer.im().port(), peer.http().port());
  std::fflush(stdout);

  std::size_t shown = 0;
  std::uint64_t messageId = 1;
  for (std::string line; std::getline(std::cin, line);) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "quit") break;
    if (word == "kick" || word == "disable") {
      std::uint32_t user = 0;
      in >> user;
      word == "kick" ? peer.im().kick(user) : peer.im().disable(user);
    } else if (word == "cut") {
      std::uint32_t user = 0;
      in >> user;
      peer.im().cut(user);
    } else if (word == "post") {
      testpeer::MessageSpec m;
      std::uint32_t to = 0;
      in >> m.sender >> to;
      std::string text;
      std::getline(in >> std::ws, text);
      m.body = std::string(testpeer::send_msg::kTextPrefix, '\0') + text;
      m.msgId = messageId++;
      m.parts = 0;
      m.time = static_cast<std::uint32_t>(std::time(nullptr));  // sent now, as a real sender's would be
      peer.im().post(to, m);
    } else if (word == "drop") {
      peer.im().dropConnections();
    } else if (word == "refuse") {
      in >> word;
      peer.im().setRefusing(word == "on");
    } else if (word == "message") {
      testpeer::MessageSpec m;
      in >> m.sender >> m.receiver;
      std::getline(in >> std::ws, m.body);
      m.msgId = messageId++;
      peer.im().sendMessage(m);
    } else if (word == "key") {
      testpeer::KeyNumbers key;
      in >> key.modulus >> key.exponent;
      peer.im().sendKeyUpdate(key);
    } else if (!word.empty()) {
      std::printf("unknown command %s\n", word.c_str());
    }
    report(peer.im(), shown);
    std::fflush(stdout);
  }
  return 0;
}
