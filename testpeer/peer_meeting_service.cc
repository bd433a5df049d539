/*
 * Answers POST calls on two paths of the peer's HTTP server with fixed, modelled or deliberately
 * broken replies. Each request is read into a Call and checked, then recorded under the lock
 * together with a snapshot of the settings, and answered after the lock is released. A violation
 * outranks the mode, the mode can replace the answer, and the handler is asked before the fixed
 * replies. Setters change the same shared State, whether called directly, by loadMeetingFixture or
 * by meetingControl, which finds its service through the slot that setControlledMeetingService
 * fills.
 */
#include "testpeer/peer_meeting_service.h"

#include <map>
#include <mutex>
#include <sstream>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/thread.h"
#include "testpeer/peer_staff_api.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

namespace {

// The slot is a function-local static, so it is built on first use and does not depend on the
// initialization order of other globals.
platform::Installed<PeerMeetingService*>& meetingSlot() {
  static platform::Installed<PeerMeetingService*> slot;
  return slot;
}

constexpr const char* kMeetingPaths[] = {"/ygzz/webService/rs/uni/", "/webService/rs/uni/"};

}  // namespace

// The mutex guards everything below it. The codec is used without the lock, because read and the
// reply encoding run outside the locked block of answer.
struct PeerMeetingService::State {
  PeerBusinessCodec codec;
  mutable std::mutex mu;
  std::map<std::string, platform::Dictionary> replies;
  Mode mode = Mode::Normal;
  std::string errorCode = "500";
  std::string errorMessage = "会议服务异常";
  double delay = 0;
  std::vector<Call> calls;
  MethodHandler handler;

  // Collects every violation instead of stopping at the first, so one recorded call shows all that
  // was wrong with it. It touches none of the locked fields and can therefore run before the lock
  // is taken.
  Call read(const TestHttpRequest& req) const {
    Call call;
    call.path = req.path;
    call.headers = req.headers;
    call.hasBody = !req.body.empty();
    if (call.hasBody) call.violations.push_back("the call has a body");
    if (req.headers.value("methodveskversion") != "4") call.violations.push_back("methodveskversion is not 4");
    if (req.headers.value("Content-Type") != "text/html; charset=UTF-8") {
      call.violations.push_back("Content-Type is not text/html; charset=UTF-8");
    }
    // The parameter checks make sense only on decoded data. If decoding fails, params stays empty
    // and that failure is the one violation recorded for this step.
    if (auto params = codec.decodeParams(req.headers.value("dataveskparam"))) {
      call.decoded = true;
      call.params = std::move(*params);
      if (!call.params.contains("accessToken")) call.violations.push_back("no accessToken");
      // The method is named twice, in the header and in the encoded parameters, and both must
      // agree: answer looks up the fixed reply by the name in the parameters.
      if (call.params.stringForKey("methodName") != req.headers.value("methodveskname")) {
        call.violations.push_back("methodName differs from methodveskname");
      }
    } else {
      call.violations.push_back("dataveskparam does not decode");
    }
    if (req.headers.value("methodveskname").empty()) call.violations.push_back("no methodveskname");
    return call;
  }

  // Runs once per request. Form errors, error mode and normal answers all go out with HTTP status
  // 200 and differ in "error_code"; the page modes skip the encoding.
  TestHttpResponse answer(const TestHttpRequest& req) {
    Call call = read(req);
    platform::Dictionary reply;
    // These locals are the snapshot taken under the lock. One request thus works with one
    // consistent set of settings even if a setter runs while it is being answered.
    Mode m;
    std::string code, message;
    double hold;
    MethodHandler model;
    {
      std::lock_guard<std::mutex> lock(mu);
      // Recording comes before the mode is looked at, so calls that are refused, stalled or
      // answered with garbage also show up in calls().
      calls.push_back(call);
      if (auto it = replies.find(call.params.stringForKey("methodName")); it != replies.end()) reply = it->second;
      model = handler;
      m = mode;
      code = errorCode;
      message = errorMessage;
      hold = delay;
    }
    const std::string type = "text/plain;charset=UTF-8";
    auto encoded = [&](const platform::Dictionary& d) {
      return TestHttpResponse::text(200, codec.encodeReply(*platform::writeJson(Value(d))), type);
    };
    // Comes before the switch, so a malformed call gets "400" at once even in Stall or Delay mode.
    if (!call.violations.empty()) {
      return encoded({{"error_code", Value("400")}, {"error_message", Value("bad call")}});
    }
    switch (m) {
      case Mode::Error:
        return encoded({{"error_code", Value(code)}, {"error_message", Value(message)}});
      case Mode::Html:
        return TestHttpResponse::text(200, "<html><body>proxy</body></html>", "text/html");
      case Mode::BodyOnly:
        return TestHttpResponse::text(502, "<body>bad gateway</body>", "text/html");
      case Mode::Garbage:
        return TestHttpResponse::text(200, "not-an-answer", type);
      case Mode::Stall:
        return TestHttpResponse::stalled();
      case Mode::Delay:
        // Sleeps without the lock. Holding it here would block the setters and every other request
        // for the whole delay. Afterwards the call goes on to its normal answer.
        platform::sleepFor(hold);
        break;
      case Mode::Normal:
        break;
    }
    // The handler also runs outside the lock, so it may take its own locks or call back into this
    // service without deadlocking on mu. An empty result falls through to the fixed reply.
    if (model) {
      if (auto modelled = model(call)) {
        // An "error_code" set by the handler is kept, so a model can refuse a call with "403";
        // "200" is filled in only when there is none.
        if (!modelled->contains("error_code")) modelled->set("error_code", Value("200"));
        return encoded(*modelled);
      }
    }
    // A method without a fixed reply still succeeds: reply is then empty and the answer holds just
    // "error_code" "200".
    reply.set("error_code", Value("200"));
    return encoded(reply);
  }
};

PeerMeetingService::PeerMeetingService() : state_(std::make_shared<State>()) {}

void PeerMeetingService::install(PeerHttp& http) {
  // The routes capture the shared State rather than this object, so requests can still be answered
  // after the service object is destroyed.
  std::shared_ptr<State> s = state_;
  for (const char* path : kMeetingPaths) {
    http.server().route("POST", path, [s](const TestHttpRequest& req) { return s->answer(req); });
  }
}

void PeerMeetingService::setReply(const std::string& method, platform::Dictionary reply) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->replies[method] = std::move(reply);
}

void PeerMeetingService::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

void PeerMeetingService::setError(std::string code, std::string message) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->errorCode = std::move(code);
  state_->errorMessage = std::move(message);
}

void PeerMeetingService::setMethodHandler(MethodHandler handler) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->handler = std::move(handler);
}

void PeerMeetingService::setDelay(double seconds) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->delay = seconds;
}

std::vector<PeerMeetingService::Call> PeerMeetingService::calls() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->calls;
}

void PeerMeetingService::clearCalls() {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->calls.clear();
}

// A file that cannot be read or parsed is an error, but a fixture without a "replies" object is
// accepted and changes nothing. Members that are not objects are skipped, and replies already set
// for other methods stay.
platform::Status loadMeetingFixture(const std::string& path, PeerMeetingService& service) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& replies = (*doc)["meetingService"]["replies"];
  if (!replies.isDictionary()) return platform::Status();
  for (const auto& [method, reply] : replies.dictionary()) {
    if (reply.isDictionary()) service.setReply(method, reply.dictionary());
  }
  return platform::Status();
}

void setControlledMeetingService(PeerMeetingService* service) { meetingSlot().set(service); }

// Returns nothing for a command that does not fit, "" for success and a message when no service is
// set. Arguments are parsed before the service is checked, so a malformed command is reported as
// such either way.
std::optional<std::string> meetingControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string word;
  if (!(in >> word)) return std::nullopt;
  PeerMeetingService* service = meetingSlot().get();
  const std::string none = "meeting: there is no meeting service";
  if (word == "reply") {
    std::string method, json;
    if (!(in >> method)) return std::nullopt;
    // Takes the rest of the line, so the JSON may contain spaces.
    std::getline(in >> std::ws, json);
    auto reply = platform::parseJson(json);
    if (!reply.ok() || !reply->isDictionary()) return std::nullopt;
    if (!service) return none;
    service->setReply(method, reply->dictionary());
    return "";
  }
  if (word == "error") {
    std::string code, message;
    // "error 500 server busy" gives the code "500" and the message "server busy". With "error 500"
    // alone the message is empty.
    if (!(in >> code)) return std::nullopt;
    std::getline(in >> std::ws, message);
    if (!service) return none;
    // The code and message are stored before the mode is switched, as each setter locks
    // separately. In the other order a request between the two could answer with the previous
    // error. The delay command keeps the same order.
    service->setError(code, message);
    service->setMode(PeerMeetingService::Mode::Error);
    return "";
  }
  if (word == "delay") {
    double seconds = 0;
    if (!(in >> seconds) || seconds < 0) return std::nullopt;
    if (!service) return none;
    service->setDelay(seconds);
    service->setMode(PeerMeetingService::Mode::Delay);
    return "";
  }
  static const std::map<std::string, PeerMeetingService::Mode> kModes{
      {"normal", PeerMeetingService::Mode::Normal}, {"html", PeerMeetingService::Mode::Html},
      {"body", PeerMeetingService::Mode::BodyOnly}, {"garbage", PeerMeetingService::Mode::Garbage},
      {"stall", PeerMeetingService::Mode::Stall},
  };
  // Only the modes without arguments are in the table. Switching back to "normal" leaves stored
  // replies, error texts and delay as they were.
  const auto it = kModes.find(word);
  if (it == kModes.end()) return std::nullopt;
  if (!service) return none;
  service->setMode(it->second);
  return "";
}

}  // namespace testpeer
