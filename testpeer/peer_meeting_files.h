// The meetings' minutes on the peer: the fixture's "meetingMinutes" (confId →
// files {"id", "name", "size"}) answering "getConfSubmitsById" with rows
// {"minuteUrl", "minuteName", "minuteKb"}, and serving each file's bytes at
// GET /meeting/minutes/<id>.<extension> with its name in Content-Disposition
// ("filename*") and byte ranges honoured. Switches (the "minutes" control
// line): ranges ignored (200 with the whole file), the connection dropped or
// the answer stalled after K body bytes, no Content-Length (chunked), 404
// with an HTML page, a hostile file name ("../"), and the files served on an
// untrusted TLS listener instead. The bytes are a fixed function of the id
// and size. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_meeting_service.h"

namespace testpeer {

class PeerMeetings;

class PeerMeetingFiles {
 public:
  enum class Mode { Normal, IgnoreRange, DropAfter, StallAfter, NoLength, NotFound, HostileName };

  PeerMeetingFiles();
  ~PeerMeetingFiles();
  PeerMeetingFiles(const PeerMeetingFiles&) = delete;
  PeerMeetingFiles& operator=(const PeerMeetingFiles&) = delete;

  platform::Status load(const platform::Value& section);
  // Routes the files on the peer's HTTP side.
  void install(PeerHttp& http);
  // Answers "getConfSubmitsById"; every other call goes to the model.
  void attach(PeerMeetingService& service, PeerMeetings& meetings);
  void setMode(Mode mode, std::int64_t bytes = 0);
  // The files' addresses on an untrusted TLS listener from now on (started
  // on first use); false puts them back on plain HTTP.
  platform::Status setUntrustedTls(bool on);

  // A TLS listener (the trusted loopback certificate) that takes only
  // clients presenting a certificate `clientCaPem` signs: POST
  // /webService/rs/uni/ with the meeting service's headers answers the
  // minutes file the parameters' "fileName" names from the "range" offset.
  platform::Status startClientCertListener(const std::string& clientCaPem);
  int clientCertPort() const;
  std::vector<platform::TestHttpRequest> clientCertRequests() const;

  // The rows "getConfSubmitsById" answers for a meeting.
  platform::Array minutes(const std::string& confId) const;
  // A file's bytes and its GET requests so far (either listener).
  std::string bytes(const std::string& id) const;
  std::vector<platform::TestHttpRequest> requests(const std::string& id) const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

platform::Status loadMeetingFilesFixture(const std::string& path, PeerMeetingFiles& files);

void setControlledMeetingFiles(PeerMeetingFiles* files);
// "normal", "ignore-range", "drop K", "stall K", "no-length", "404",
// "hostile", "tls on|off"; the answer to print, or none when they do not fit.
std::optional<std::string> meetingFilesControl(const std::string& arguments);

}  // namespace testpeer
