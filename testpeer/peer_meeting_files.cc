/*
 * Holds generated minutes files per meeting, lists them to the meeting service and serves their
 * bytes over several listeners. The fixture must be loaded before install, because routes are made
 * only for the files known at that moment; attach then makes the service's listing point at those
 * routes. All of it works on one shared State behind a mutex, which the HTTP handlers reach
 * through weak pointers. The mode set by the control line shapes the answers of the plain and the
 * untrusted listener, but not those of the client-certificate one.
 */
#include "testpeer/peer_meeting_files.h"

#include <map>
#include <mutex>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"
#include "testpeer/peer_meetings.h"
#include "testpeer/peer_staff_api.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr char kPathPrefix[] = "/meeting/minutes/";

platform::Installed<PeerMeetingFiles*>& filesSlot() {
  static platform::Installed<PeerMeetingFiles*> slot;
  return slot;
}

// Keeps the dot and takes only the last part: "notes.tar.gz" gives ".gz", and a name without a dot
// gives nothing.
std::string extensionOf(const std::string& name) {
  const auto dot = name.rfind('.');
  return dot == std::string::npos ? "" : name.substr(dot);
}

// A fixed byte pattern of the id and size, so a copy can be checked whole.
std::string patternBytes(const std::string& id, std::int64_t size) {
  // The seed depends on the id alone, so two sizes of one id share their leading bytes. The
  // arithmetic is unsigned 32-bit, where wrapping is well defined, so the bytes are the same on
  // every run.
  std::uint32_t seed = 2166136261u;
  for (unsigned char c : id) seed = (seed ^ c) * 16777619u;
  std::string out(static_cast<std::size_t>(size), '\0');
  for (std::size_t i = 0; i < out.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    out[i] = static_cast<char>(seed >> 16);
  }
  return out;
}

}  // namespace

// Outlives PeerMeetingFiles while the method handler set by attach still holds it. The mutex is
// not recursive: serve and minutes lock it themselves and must be called without it, while
// fileNamed, file and base take no lock.
struct PeerMeetingFiles::State {
  struct File {
    std::string id, name, path, bytes;
  };
  mutable std::mutex mu;
  std::map<std::string, std::vector<File>> byMeeting;
  Mode mode = Mode::Normal;
  std::int64_t modeBytes = 0;
  bool tls = false;
  PeerHttp* http = nullptr;
  std::unique_ptr<platform::HttpTestServer> untrusted;
  std::unique_ptr<platform::HttpTestServer> clientCert;

  // Searches all meetings in confId order and returns the first match, so of two files with the
  // same name only the first can be reached this way.
  const File* fileNamed(const std::string& name) const {
    for (const auto& [confId, files] : byMeeting) {
      for (const auto& f : files) {
        if (f.name == name) return &f;
      }
    }
    return nullptr;
  }

  // Returns a pointer into byMeeting, which a later load may invalidate by growing that meeting's
  // list. Of duplicate ids, the first in confId order wins.
  const File* file(const std::string& id) const {
    for (const auto& [confId, files] : byMeeting) {
      for (const auto& f : files) {
        if (f.id == id) return &f;
      }
    }
    return nullptr;
  }

  platform::TestHttpResponse serve(const platform::TestHttpRequest& request, const File& f) {
    std::lock_guard<std::mutex> lock(mu);
    if (mode == Mode::NotFound) {
      return platform::TestHttpResponse::text(404, "<html><body>404 Not Found</body></html>", "text/html");
    }
    platform::TestHttpResponse response;
    // A plain 200 with the whole file even when a range was asked for, so a client that resumes
    // must notice the status instead of appending.
    if (mode == Mode::IgnoreRange) {
      response.status = 200;
      response.body = f.bytes;
      response.headers.set("Content-Type", "application/octet-stream");
    } else {
      response = platform::rangeResponse(request, f.bytes, "application/octet-stream");
    }
    const std::string name = mode == Mode::HostileName ? "../../evil.sh/..": f.name;
    // The hostile name goes out raw in the plain filename form, so its slashes and dots reach the
    // client as they are. Ordinary names are percent-escaped as UTF-8, which lets non-ASCII names
    // through.
    response.headers.set("Content-Disposition",
                         mode == Mode::HostileName
                             ? "attachment; filename=\"" + name + "\""
                             : "attachment; filename*=UTF-8''" + platform::percentEscape(name, platform::PercentSet::Component));
    // The remaining switches change only how the body is delivered; status, headers and range
    // handling stay as built above. Only one mode holds at a time, so they never combine.
    if (mode == Mode::NoLength) response.chunked = true;
    if (mode == Mode::DropAfter) response.dropAfterBytes = modeBytes;
    if (mode == Mode::StallAfter) response.stallAfterBytes = modeBytes;
    return response;
  }

  Array minutes(const std::string& confId) const {
    std::lock_guard<std::mutex> lock(mu);
    Array rows;
    // An unknown meeting gives an empty list, not an error.
    const auto it = byMeeting.find(confId);
    if (it == byMeeting.end()) return rows;
    const std::string address = base();
    for (const auto& f : it->second) {
      // minuteKb carries the byte count undivided: a file of 2048 bytes is listed with 2048.
      rows.push_back(Value(Dictionary{{"minuteUrl", Value(address + f.path)},
                                      {"minuteName", Value(f.name)},
                                      {"minuteKb", Value(static_cast<long long>(f.bytes.size()))}}));
    }
    return rows;
  }

  // Reads tls and the server pointers, so the caller holds the mutex. Before install, with TLS
  // off, the base is empty and the rows carry bare paths.
  std::string base() const {
    if (tls && untrusted) return untrusted->url("");
    return http ? http->server().url("") : "";
  }
};

PeerMeetingFiles::PeerMeetingFiles() : state_(std::make_shared<State>()) {}
PeerMeetingFiles::~PeerMeetingFiles() = default;

// Adds to what is already there, so loading twice lists the files twice. When an entry is refused,
// the files before it stay loaded.
platform::Status PeerMeetingFiles::load(const Value& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  for (const auto& [confId, files] : section.dictionary()) {
    for (const Value& f : files.array()) {
      State::File file{f["id"].stringValue(), f["name"].stringValue(), "", ""};
      if (file.id.empty() || f["size"].longLongValue() < 1) {
        return platform::Status::invalidArgument("meetingMinutes: a file without an id or size");
      }
      // The path is built from the id, not the name, so the name never has to be valid in a URL:
      // id "m1" with name "a b.pdf" gives /meeting/minutes/m1.pdf.
      file.path = kPathPrefix + file.id + extensionOf(file.name);
      file.bytes = patternBytes(file.id, f["size"].longLongValue());
      state_->byMeeting[confId].push_back(std::move(file));
    }
  }
  return platform::Status();
}

void PeerMeetingFiles::install(PeerHttp& http) {
  // Copied so that the routes are registered after the mutex is released.
  std::vector<State::File> files;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->http = &http;
    for (const auto& [confId, list] : state_->byMeeting) files.insert(files.end(), list.begin(), list.end());
  }
  // The HTTP server can outlive this object, so its handlers hold the state weakly and answer 404
  // once it is gone.
  std::weak_ptr<State> weak = state_;
  for (const auto& f : files) {
    http.server().route("GET", f.path, [weak, id = f.id](const platform::TestHttpRequest& request) {
      auto state = weak.lock();
      const State::File* file = state ? state->file(id) : nullptr;
      if (!file) return platform::TestHttpResponse::text(404, "gone");
      return state->serve(request, *file);
    });
  }
}

// Changes the addresses that later listings give out. The plain routes stay in place, and
// switching off leaves the TLS listener running, so addresses already handed out still work.
platform::Status PeerMeetingFiles::setUntrustedTls(bool on) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->tls = on;
  if (!on || state_->untrusted) return platform::Status();
  state_->untrusted = std::make_unique<platform::HttpTestServer>(platform::HttpTestServer::Tls::Untrusted);
  // The state owns this server, so a shared pointer in its handlers would form a cycle and neither
  // would ever be freed.
  std::weak_ptr<State> weak = state_;
  // Runs only when the listener is first made, so files loaded after that get no route on it.
  for (const auto& [confId, list] : state_->byMeeting) {
    for (const auto& f : list) {
      state_->untrusted->route("GET", f.path, [weak, id = f.id](const platform::TestHttpRequest& request) {
        auto state = weak.lock();
        const State::File* file = state ? state->file(id) : nullptr;
        if (!file) return platform::TestHttpResponse::text(404, "gone");
        return state->serve(request, *file);
      });
    }
  }
  return state_->untrusted->start();
}

platform::Status PeerMeetingFiles::startClientCertListener(const std::string& clientCaPem) {
  std::lock_guard<std::mutex> lock(state_->mu);
  // A later call keeps the running listener and ignores its own clientCaPem.
  if (state_->clientCert) return platform::Status();
  state_->clientCert = std::make_unique<platform::HttpTestServer>(platform::HttpTestServer::Tls::Trusted);
  state_->clientCert->requireClientCertificate(clientCaPem);
  std::weak_ptr<State> weak = state_;
  state_->clientCert->route("POST", "/webService/rs/uni/", [weak](const platform::TestHttpRequest& request) {
    auto state = weak.lock();
    if (!state) return platform::TestHttpResponse::text(500, "gone");
    const auto params = PeerBusinessCodec().decodeParams(request.headers.value("dataveskparam"));
    // The call must come with a client certificate, decodable parameters and version "4", and the
    // method named in the header must equal the one inside the parameters. Anything else gets 400.
    if (!request.clientCertificate || !params || request.headers.value("methodveskversion") != "4" ||
        request.headers.value("methodveskname") != params->stringForKey("methodName")) {
      return platform::TestHttpResponse::text(400, "bad call");
    }
    std::lock_guard<std::mutex> inner(state->mu);
    const State::File* file = state->fileNamed(params->stringForKey("fileName"));
    const std::string range = request.headers.value("range");
    // The range header here is a bare decimal offset such as "1024", not the standard
    // "bytes=1024-", and it is required even for a whole file ("0").
    if (!file || range.empty() || range.find_first_not_of("0123456789") != std::string::npos) {
      return platform::TestHttpResponse::text(404, "no such file");
    }
    const std::size_t offset = std::stoull(range);
    // substr throws when the offset is past the end, so that is answered first. An offset equal to
    // the size is allowed and gives an empty body: for 100 bytes, 100 passes and 101 gets 416.
    if (offset > file->bytes.size()) return platform::TestHttpResponse::text(416, "past the end");
    platform::TestHttpResponse response;
    response.body = file->bytes.substr(offset);
    response.headers.set("Content-Type", "application/octet-stream");
    return response;
  });
  return state_->clientCert->start();
}

int PeerMeetingFiles::clientCertPort() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->clientCert ? state_->clientCert->port() : 0;
}

std::vector<platform::TestHttpRequest> PeerMeetingFiles::clientCertRequests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->clientCert ? state_->clientCert->requests() : std::vector<platform::TestHttpRequest>{};
}

void PeerMeetingFiles::attach(PeerMeetingService& service, PeerMeetings& meetings) {
  // Held strongly, so listings keep working even if the PeerMeetingFiles object goes first.
  std::shared_ptr<State> state = state_;
  PeerMeetings* model = &meetings;
  // The model outlives the service's calls (both belong to the peer).
  service.setMethodHandler([state, model](const PeerMeetingService::Call& call) -> std::optional<Dictionary> {
    // The listing is answered here, so its access token has to be checked here as well, against
    // the model's tokens.
    if (call.params.stringForKey("methodName") != "getConfSubmitsById") return model->answer(call.params);
    if (!model->knowsToken(call.params.stringForKey("accessToken"))) {
      return Dictionary{{"error_code", Value("401")}, {"error_message", Value("登录已失效")}};
    }
    return Dictionary{{"result", Value(state->minutes(call.params.stringForKey("confId")))}};
  });
}

// Takes effect from the next request served. The byte count matters only for DropAfter and
// StallAfter.
void PeerMeetingFiles::setMode(Mode mode, std::int64_t bytes) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
  state_->modeBytes = bytes;
}

Array PeerMeetingFiles::minutes(const std::string& confId) const { return state_->minutes(confId); }

std::string PeerMeetingFiles::bytes(const std::string& id) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  const State::File* f = state_->file(id);
  return f ? f->bytes : "";
}

std::vector<platform::TestHttpRequest> PeerMeetingFiles::requests(const std::string& id) const {
  std::vector<platform::TestHttpRequest> out;
  std::string path;
  std::vector<platform::TestHttpRequest> all;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    const State::File* f = state_->file(id);
    if (!f) return out;
    path = f->path;
    // Both servers' logs are joined, plain HTTP first, so the result is not in time order across
    // the two listeners.
    if (state_->http) all = state_->http->server().requests();
    if (state_->untrusted) {
      auto more = state_->untrusted->requests();
      all.insert(all.end(), more.begin(), more.end());
    }
  }
  for (auto& r : all) {
    if (r.path == path) out.push_back(std::move(r));
  }
  return out;
}

platform::Status loadMeetingFilesFixture(const std::string& path, PeerMeetingFiles& files) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["meetingMinutes"];
  // A fixture without the section is not an error; it just leaves no minutes to list.
  if (!section.isDictionary()) return platform::Status();
  return files.load(section);
}

void setControlledMeetingFiles(PeerMeetingFiles* files) { filesSlot().set(files); }

std::optional<std::string> meetingFilesControl(const std::string& arguments) {
  PeerMeetingFiles* files = filesSlot().get();
  if (!files) return std::string("minutes: there are no minutes files");
  const auto space = arguments.find(' ');
  // Without a space the whole line is the word. "drop 100" splits into "drop" and "100".
  const std::string word = arguments.substr(0, space);
  const std::string rest = space == std::string::npos ? "" : arguments.substr(space + 1);
  using Mode = PeerMeetingFiles::Mode;
  // Text after one of these plain words is ignored, though the answer repeats it.
  if (word == "normal") files->setMode(Mode::Normal);
  else if (word == "ignore-range") files->setMode(Mode::IgnoreRange);
  else if (word == "no-length") files->setMode(Mode::NoLength);
  else if (word == "404") files->setMode(Mode::NotFound);
  else if (word == "hostile") files->setMode(Mode::HostileName);
  else if ((word == "drop" || word == "stall") && !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos) {
    files->setMode(word == "drop" ? Mode::DropAfter : Mode::StallAfter, std::stoll(rest));
  } else if (word == "tls" && (rest == "on" || rest == "off")) {
    // Only a listener that fails to start reports its own message; otherwise the answer echoes the
    // arguments.
    if (auto s = files->setUntrustedTls(rest == "on"); !s.isOk()) return "minutes: " + s.message();
  } else {
    // Reached by unknown words and also by a known word with a bad argument, such as "drop"
    // without a number or "tls maybe"; no setting changes then.
    return std::nullopt;
  }
  return "minutes: " + arguments;
}

}  // namespace testpeer
