// The meeting web service on the peer's HTTP side, at both of its addresses:
//
//   POST /ygzz/webService/rs/uni/   (under the business server)
//   POST /webService/rs/uni/        (a host named by "MEETURL")
//
// A call is an empty POST with the headers "methodveskname" (the method),
// "methodveskversion" ("4"), "dataveskparam" (the encoded parameters, which
// hold "accessToken" and "methodName") and "Content-Type"
// "text/html; charset=UTF-8". A call that breaks any of that is a violation
// and answers {"error_code": "400", "error_message": "bad call"}. Otherwise
// the answer is the method's reply members with "error_code" "200", encoded
// whole (the store API's form). Modes (the "meeting" control line): an
// error code and message, an HTML page, a page with only "<body>", garbage,
// a stall, or the answer held back for some seconds. Every call is recorded, decoded. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_http.h"

namespace testpeer {

class PeerMeetingService {
 public:
  enum class Mode { Normal, Error, Html, BodyOnly, Garbage, Stall, Delay };

  struct Call {
    std::string path;
    platform::HttpHeaders headers;
    bool hasBody = false;
    bool decoded = false;
    platform::Dictionary params;  // the deciphered "dataveskparam"
    std::vector<std::string> violations;
  };

  PeerMeetingService();
  PeerMeetingService(const PeerMeetingService&) = delete;
  PeerMeetingService& operator=(const PeerMeetingService&) = delete;

  void install(PeerHttp& http);
  // The reply members of a method ({"result": …, "employeeId": …, "empRole": …}).
  void setReply(const std::string& method, platform::Dictionary reply);
  void setMode(Mode mode);
  // Error mode: the code and message answered.
  void setError(std::string code, std::string message);
  // Delay mode: the seconds each answer is held back (platform clock).
  void setDelay(double seconds);
  // A model of the service asked first for each well-formed call: its
  // reply members (an "error_code" of its own included), or none to answer
  // from the fixed replies. Called on the server's threads.
  using MethodHandler = std::function<std::optional<platform::Dictionary>(const Call& call)>;
  void setMethodHandler(MethodHandler handler);
  std::vector<Call> calls() const;
  void clearCalls();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The "meetingService" object of a fixture: {"replies": {METHOD: members}}.
platform::Status loadMeetingFixture(const std::string& path, PeerMeetingService& service);

void setControlledMeetingService(PeerMeetingService* service);
// "normal", "error CODE MESSAGE…", "html", "body", "garbage", "stall",
// "delay SECONDS", or
// "reply METHOD JSON". The answer to print, or none when they do not fit.
std::optional<std::string> meetingControl(const std::string& arguments);

}  // namespace testpeer
