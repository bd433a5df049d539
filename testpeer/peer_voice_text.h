// The voice-to-text service on the peer's HTTP side:
//
//   POST /USCService/usc?userid=U&filemd5=M&filename=N&filesize=S&type=3
//        &t=T&guid=G&mdkey=K   the voice file's bytes
//        200 {"result": TEXT}  (the scripted text)
//
// The query must carry every field, type 3, a size equal to the body's length
// and an MD5 equal to the body's; anything else is a violation, answered 400.
// Knobs: the text, and a status other than 200 (with an empty body).
//
// Thread-safe (handlers run on the test server's connection threads).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testpeer {

class PeerHttp;

class PeerVoiceText {
 public:
  // One request as it arrived.
  struct Post {
    std::string fileName;
    std::int64_t bytes = 0;
    int status = 0;
  };

  void install(PeerHttp& http);
  void setText(std::string text);
  // 200 answers with the text; any other status answers an empty body.
  void setStatus(int status);
  std::vector<Post> posts() const;
  std::vector<std::string> violations() const;

 private:
  struct State {
    mutable std::mutex mu;
    std::string text = "明天上午十点开会";
    int status = 200;
    std::vector<Post> posts;
    std::vector<std::string> violations;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The service the control line "voicetext" sets (the program's; none in
// tests that do not set one).
void setControlledVoiceText(PeerVoiceText* service);
PeerVoiceText* controlledVoiceText();

}  // namespace testpeer
