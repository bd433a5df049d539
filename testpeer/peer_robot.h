// The peer's robots: the robot list (190 -> 191 in pages of at most 6), the
// chat robot that answers what it is sent (61), and the robot service's
// signed menu on the HTTP side.
//
// The list is served in full when the client's stamp is older than the
// fixture's robot stamp; a sound client never asks otherwise, so such a
// request is a fault. Shapes for the client's edge cases: no pages (total
// 0, no record), a short page (the last page cut inside a record) and a
// page counting 7.
//
// The chat robot is the employee whose code is "iRobot". A text sent to it
// is answered at once with a robot answer (a SOAP body fragment): the
// question (the text, or the question of a robotRequest document) names
// the kind: "imgmsg", "musicmsg", "videomsg", "imgtxtmsg", "wiki", or any
// other text for a text answer with related questions and a human agent. A
// document that is not a well-formed robotRequest with a theme, a value and
// a question is a fault.
//
// The menu answers GET /USCService/robotmenu/ with the query the client
// signs (userid, t, guid, mdkey = md5 of the three and the signing key,
// type=2); a wrong signature is a violation and answers 403. It can serve
// a document, nothing (404), or never answer.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "testpeer/peer_bodies.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_requests.h"

namespace testpeer {

class PeerHttp;

enum class RobotPages { Pages, NoPages, ShortPage, CountAbove6 };

struct RobotQuestionSeen {
  std::uint32_t sender = 0;
  bool document = false;  // a robotRequest document
  std::string theme;
  std::string value;
  std::string question;
};

// Where the robot's answers say their files lie unless the peer serves them.
inline constexpr char kRobotExampleFiles[] = "http://robot.example/";

// The answer the chat robot gives to `question`, a robot answer body whose
// files lie under `fileBase` (see peer_robot_files.h for the names and the
// knobs: "imgmsg&", "imgmsgnoext", "imgmsg404", "imgmsgslow", "musicwav",
// "musicdots", "musicslow", "musicdrop", "music404").
std::string robotAnswerFor(const std::string& question, const std::string& fileBase = kRobotExampleFiles);

// Not thread-safe: the IM server calls it under its own lock.
class RobotService {
 public:
  void setPages(RobotPages pages) { pages_ = pages; }
  // Where answers say their files lie (default kRobotExampleFiles).
  void setFileBase(std::string base) { fileBase_ = std::move(base); }

  // 190 from the session of `userId`.
  std::vector<Reply> serveSync(std::span<const std::uint8_t> body, std::uint32_t userId, const PeerFixture& fixture,
                               std::vector<std::string>& faults);
  // A routed send: the chat robot's answer to its sender, or none when the
  // send was not a text to the chat robot.
  std::optional<MessageSpec> answer(const SentMessage& m, const PeerFixture& fixture, std::uint32_t serverTime,
                                    std::vector<std::string>& faults);
  const std::vector<RobotQuestionSeen>& questions() const { return questions_; }
  // Robot list requests seen (their stamps).
  const std::vector<std::uint32_t>& syncStamps() const { return syncStamps_; }

 private:
  RobotPages pages_ = RobotPages::Pages;
  std::string fileBase_ = kRobotExampleFiles;
  std::vector<RobotQuestionSeen> questions_;
  std::vector<std::uint32_t> syncStamps_;
  std::uint64_t nextMsgId_ = 0x7100000000000001ULL;
};

// The robot service's menu on the HTTP side (thread-safe).
class RobotMenuService {
 public:
  enum class Serve { Document, NotFound, Silent };

  // Installs the route on `http`; `signingKey` empty skips the signature
  // check (the fields must be there all the same).
  void install(PeerHttp& http, std::string signingKey);
  void setMenu(std::string document, Serve how = Serve::Document);
  std::size_t requests() const;
  std::vector<std::string> violations() const;

 private:
  struct State {
    std::mutex mu;
    std::string key;
    std::string document;
    Serve how = Serve::NotFound;
    std::size_t requests = 0;
    std::vector<std::string> violations;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The document a robot service serves: topics (name, key) with sub-topics.
std::string robotMenuDocument(const std::string& updateTime,
                              const std::vector<std::pair<std::string, std::string>>& topics);

}  // namespace testpeer
