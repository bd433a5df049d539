/*
 * Runs four HTTPS exchanges that hand out upload tokens, store photo bytes by token, report how
 * many are held and check a flight's photos. The handlers share one State under its mutex: a token
 * request creates the Photo that uploads fill, and the verification finds it again by flight and
 * file name, not by token. A handler takes at most one queued knob per request, which can replace
 * its real answer. Departures from the protocol are noted as violations, and many such requests
 * are still answered as usual.
 */
#include "testpeer/peer_sorbi.h"

#include <cstdlib>
#include <deque>
#include <set>
#include <utility>

#include "platform/crypto.h"
#include "platform/json.h"
#include "platform/url.h"
#include "platform/value.h"
#include "testpeer/peer_http.h"

namespace testpeer {

namespace {

constexpr char kSorbiJsonType[] = "application/json; encoding=utf-8";
constexpr std::int64_t kSorbiMaxPhotoBytes = 500 * 1024;
constexpr std::int64_t kSorbiDropAfterBytes = 1024;
constexpr std::size_t kSorbiMaxImages = 5;

platform::TestHttpResponse sorbiJson(int status, const platform::Value& body) {
  auto text = platform::writeJson(body, platform::JsonWriteOptions{platform::JsonStyle::Compact, true});
  return platform::TestHttpResponse::text(status, text.ok() ? *text : "{}", "application/json");
}

platform::TestHttpResponse sorbiResult(int status, platform::Value result) {
  return sorbiJson(status, platform::Value(platform::Dictionary{{"result", std::move(result)}}));
}

// Token requests and verifications meet on this key, so a photo announced under one boarding
// number is not found under another.
std::string sorbiFlightKey(const platform::Dictionary& body) {
  return body.stringForKey("flightdate") + "|" + body.stringForKey("flightno") + "|" + body.stringForKey("boardingno");
}

// Looks only at the JPEG start marker FF D8 and the FF that opens the next marker; the size test
// keeps shorter input from being indexed.
bool sorbiIsJpeg(const std::string& bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::mutex& controlledSorbiMu() {
  static std::mutex mu;
  return mu;
}
PeerSorbi*& controlledSorbiSlot() {
  static PeerSorbi* sorbi = nullptr;
  return sorbi;
}

}  // namespace

// The handlers lock `mu` themselves, as do the public accessors. The helpers take, knobbed,
// checkJsonHeaders, jsonBody and verdict run with it already held and must not lock it again,
// since std::mutex is not recursive.
struct PeerSorbi::State {
  struct Photo {
    std::string flight;
    std::string fileName;
    std::string md5;
    std::int64_t length = 0;
    std::string bytes;
    std::uint64_t issued = 0;  // order of issue: tokens themselves are random
  };
  struct Next {
    Knob knob = Knob::Normal;
    std::string value;
  };

  std::mutex mu;
  std::map<std::string, Photo> photos;  // by token
  std::set<std::string> verifiedFlights;
  std::map<Exchange, std::deque<Next>> next;
  std::vector<TokenAsk> tokenAsks;
  std::vector<UploadSeen> uploadsSeen;
  std::vector<VerifySeen> verifySeen;
  std::vector<std::string> resumeAsks;
  std::vector<std::string> violations;
  std::uint64_t tokensIssued = 0;

  // Uses up the oldest knob; with none queued the default Next stands for a normal answer.
  Next take(Exchange exchange) {
    auto& queue = next[exchange];
    if (queue.empty()) return {};
    Next n = queue.front();
    queue.pop_front();
    return n;
  }

  // The knob's answer, or none for a normal one. `success` is what a normal
  // answer's "result" would be.
  std::optional<platform::TestHttpResponse> knobbed(const Next& n, bool textResult, const platform::Value& success) {
    switch (n.knob) {
      case Knob::Normal:
      case Knob::Drop:
        return std::nullopt;
      case Knob::Status500:
        return sorbiResult(500, success);
      case Knob::NoResult:
        return sorbiJson(200, platform::Value(platform::Dictionary{{"answer", "none"}}));
      case Knob::NotObject:
        return sorbiJson(200, platform::Value(platform::Array{success}));
      case Knob::Number:
        // Swaps the type of the result: a text becomes the number 0, and a number is sent as its
        // text.
        return textResult ? sorbiResult(200, 0) : sorbiResult(200, success.description());
      case Knob::Stall:
        return platform::TestHttpResponse::stalled();
      case Knob::Result:
        // Token and verification send the value as text, so "007" keeps its zeros; upload and
        // resume turn it into a number.
        if (textResult) return sorbiResult(200, n.value);
        return sorbiResult(200, platform::intValueOf(n.value));
    }
    return std::nullopt;
  }

  void checkJsonHeaders(const platform::TestHttpRequest& r) {
    if (r.headers.value("Content-Type") != kSorbiJsonType) violations.push_back(r.path + ": Content-Type");
    if (r.headers.value("Accept") != "application/json") violations.push_back(r.path + ": Accept");
  }

  std::optional<platform::Dictionary> jsonBody(const platform::TestHttpRequest& r) {
    auto parsed = platform::parseJson(r.body);
    if (!parsed.ok() || !parsed->isDictionary()) {
      violations.push_back(r.path + ": the body is not a JSON object");
      return std::nullopt;
    }
    return parsed->dictionary();
  }

  platform::TestHttpResponse token(const platform::TestHttpRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    checkJsonHeaders(r);
    auto body = jsonBody(r);
    // Returning before take leaves a queued knob for the next readable request.
    if (!body) return platform::TestHttpResponse::text(400, "");
    const std::vector<std::string> keys = body->keys();
    // Vector equality compares the order as well as the names. A mismatch is only noted, and the
    // token is still issued.
    if (keys != std::vector<std::string>{"flightdate", "flightno", "boardingno", "filelength", "filemd5", "filename"}) {
      violations.push_back("token: keys out of order or missing");
    }
    if ((*body)["filelength"].kind() != platform::Value::Kind::Int) violations.push_back("token: filelength not a number");
    TokenAsk ask{body->stringForKey("flightdate"), body->stringForKey("flightno"), body->stringForKey("boardingno"),
                 body->stringForKey("filename"),   body->stringForKey("filemd5"),  body->longLongForKey("filelength"),
                 ""};
    const std::string token = "VT" + platform::hexString(platform::secureRandomBytes(12));
    const Next n = take(Exchange::Token);
    // A knob's answer creates no Photo, so even the token inside a status 500 is unknown to later
    // uploads.
    if (auto answer = knobbed(n, true, token)) {
      tokenAsks.push_back(ask);
      return *answer;
    }
    ask.token = token;
    tokenAsks.push_back(ask);
    // The counter goes up before it is stored, so the first photo gets 1. It tells which token is
    // newer, which the map's order by random token cannot.
    photos[token] = Photo{sorbiFlightKey(*body), ask.fileName, ask.fileMd5, ask.fileLength, "", ++tokensIssued};
    return sorbiResult(200, token);
  }

  platform::TestHttpResponse upload(const platform::TestHttpRequest& r) {
    // The body is stored before a knob is taken, so a failing answer still leaves the bytes held
    // for a later resume. An unknown token or a bad offset returns earlier and leaves the knob
    // queued.
    std::lock_guard<std::mutex> lock(mu);
    UploadSeen seen;
    seen.token = r.headers.value("Upload-Token");
    seen.offset = platform::longLongValueOf(r.headers.value("Content-Offset"));
    seen.bodyBytes = static_cast<std::int64_t>(r.body.size());
    seen.contentLength = r.headers.value("Content-Length");
    if (r.headers.value("Content-Type") != "application/octet-stream") violations.push_back("upload: Content-Type");
    auto found = photos.find(seen.token);
    if (found == photos.end()) {
      violations.push_back("upload: unknown token");
      uploadsSeen.push_back(seen);
      return sorbiResult(200, 10003);
    }
    Photo& photo = found->second;
    // An offset equal to the bytes held appends; a larger one would make the resize below fill the
    // gap with zeros.
    if (seen.offset < 0 || seen.offset > static_cast<std::int64_t>(photo.bytes.size())) {
      violations.push_back("upload: offset past the bytes held");
      uploadsSeen.push_back(seen);
      return sorbiResult(200, 10003);
    }
    // A dropped body is shorter than its header announces, so the two are compared only for whole
    // requests.
    if (!r.dropped && seen.contentLength != std::to_string(r.body.size())) {
      violations.push_back("upload: Content-Length differs from the body");
    }
    // Cuts back to the offset and then appends, so a resend replaces the whole tail: with 1000
    // bytes held, 100 bytes at offset 400 leave 500.
    photo.bytes.resize(static_cast<std::size_t>(seen.offset));
    photo.bytes += r.body;
    if (r.dropped) {
      uploadsSeen.push_back(seen);
      return platform::TestHttpResponse::text(500, "");  // never sent: the connection is closed
    }
    const auto held = static_cast<std::int64_t>(photo.bytes.size());
    // With 2000 bytes announced, 1500 held stays at 10003, 2000 gives 10000 or 10001 by the MD5,
    // and 2001 gives 10002 without hashing.
    std::int32_t result = 10003;
    if (held > photo.length) {
      result = 10002;
    } else if (held == photo.length) {
      result = platform::hexString(platform::md5(photo.bytes)) == photo.md5 ? 10000 : 10001;
    }
    const Next n = take(Exchange::Upload);
    if (auto answer = knobbed(n, false, result)) {
      uploadsSeen.push_back(seen);
      return *answer;
    }
    seen.result = result;
    uploadsSeen.push_back(seen);
    return sorbiResult(200, result);
  }

  platform::TestHttpResponse resume(const platform::TestHttpRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    const auto fields = queryOf(r.query);
    const auto raw = fields.find("token");
    std::string token;
    if (raw != fields.end()) {
      auto decoded = platform::percentDecode(raw->second);
      // A token that cannot be decoded is looked up as it was sent.
      token = decoded.ok() ? *decoded : raw->second;
    }
    resumeAsks.push_back(token);
    auto found = photos.find(token);
    const std::int64_t held = found == photos.end() ? 0 : static_cast<std::int64_t>(found->second.bytes.size());
    const Next n = take(Exchange::Resume);
    if (auto answer = knobbed(n, false, held)) return *answer;
    return sorbiResult(200, held);
  }

  // The first rule the verification breaks, or "000".
  std::string verdict(const platform::Dictionary& body) {
    const std::string flight = sorbiFlightKey(body);
    if (verifiedFlights.contains(flight)) return "001";
    const platform::Array& images = body.arrayForKey("images");
    if (images.size() > kSorbiMaxImages) return "002";
    std::vector<const Photo*> named;
    for (const auto& image : images) {
      // The newest token of that name in this flight.
      const Photo* latest = nullptr;
      // A name announced twice is judged by its newest token alone, so an older complete upload
      // does not make up for a newer incomplete one.
      for (const auto& [token, photo] : photos) {
        const bool same = photo.flight == flight && photo.fileName == image.stringValue();
        if (same && (!latest || photo.issued > latest->issued)) latest = &photo;
      }
      if (!image.isString() || !latest) return "003";
      named.push_back(latest);
    }
    // Each rule runs over all the photos before the next begins, so the lowest code wins: a
    // complete PNG followed by an incomplete photo gives "004", not "006".
    for (const Photo* p : named) {
      if (static_cast<std::int64_t>(p->bytes.size()) != p->length) return "004";
    }
    for (const Photo* p : named) {
      if (static_cast<std::int64_t>(p->bytes.size()) > kSorbiMaxPhotoBytes) return "005";
    }
    for (const Photo* p : named) {
      if (!sorbiIsJpeg(p->bytes)) return "006";
    }
    // Only a pass marks the flight, so a verification refused with "004" can be repeated once the
    // photo is complete, while a repeat after "000" gets "001".
    verifiedFlights.insert(flight);
    return "000";
  }

  platform::TestHttpResponse verify(const platform::TestHttpRequest& r) {
    std::lock_guard<std::mutex> lock(mu);
    checkJsonHeaders(r);
    auto body = jsonBody(r);
    if (!body) return platform::TestHttpResponse::text(400, "");
    if (body->keys() != std::vector<std::string>{"flightdate", "flightno", "boardingno", "depairport", "opid", "images"}) {
      violations.push_back("verifyimages: keys out of order or missing");
    }
    const Next n = take(Exchange::Verify);
    // A knob skips verdict, so the flight is not marked and a real verification can still follow.
    if (n.knob != Knob::Normal) {
      verifySeen.push_back({r.body, n.value});
      if (auto answer = knobbed(n, true, "000")) return *answer;
    }
    const std::string result = verdict(*body);
    verifySeen.push_back({r.body, result});
    return sorbiResult(200, result);
  }
};

PeerSorbi::PeerSorbi() : state_(std::make_shared<State>()), server_(platform::HttpTestServer::Tls::Trusted) {
  // The routes hold the state weakly and answer 503 once it is gone; lock() keeps it alive for the
  // length of one request.
  std::weak_ptr<State> weak = state_;
  auto route = [&](const char* method, const char* path, platform::TestHttpResponse (State::*handler)(
                                                                const platform::TestHttpRequest&)) {
    server_.route(method, path, [weak, handler](const platform::TestHttpRequest& r) {
      auto state = weak.lock();
      if (!state) return platform::TestHttpResponse::text(503, "");
      return ((*state).*handler)(r);
    });
  };
  route("POST", "/vosp/token", &State::token);
  route("POST", "/vosp/upload", &State::upload);
  route("GET", "/vosp/resume", &State::resume);
  route("POST", "/vosp/verifyimages", &State::verify);
}

platform::Status PeerSorbi::start(int port) { return server_.start(port); }

std::string PeerSorbi::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

std::string PeerSorbi::base() const { return "https://" + host() + "/vosp"; }

std::string PeerSorbi::caFile() { return platform::HttpTestServer::trustedCaFile(); }

void PeerSorbi::setNext(Exchange exchange, Knob knob, std::string resultValue) {
  if (knob == Knob::Drop) {
    // The server cuts the body itself; the handler then keeps what came.
    server_.dropRequestBody("POST", "/vosp/upload", kSorbiDropAfterBytes);
    return;
  }
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->next[exchange].push_back({knob, std::move(resultValue)});
}

bool PeerSorbi::setNext(const std::string& exchange, const std::string& answer) {
  static const std::map<std::string, Exchange> kExchanges{
      {"token", Exchange::Token}, {"upload", Exchange::Upload}, {"resume", Exchange::Resume}, {"verify", Exchange::Verify}};
  static const std::map<std::string, Knob> kKnobs{{"500", Knob::Status500},     {"noresult", Knob::NoResult},
                                                  {"notobject", Knob::NotObject}, {"number", Knob::Number},
                                                  {"stall", Knob::Stall},       {"drop", Knob::Drop}};
  const auto e = kExchanges.find(exchange);
  if (e == kExchanges.end() || answer.empty()) return false;
  // Names come before digits, so "500" means the status and cannot be queued here as a result
  // value.
  if (const auto k = kKnobs.find(answer); k != kKnobs.end()) {
    // Only an upload's body can be cut, so a drop for another exchange is refused.
    if (k->second == Knob::Drop && e->second != Exchange::Upload) return false;
    setNext(e->second, k->second);
    return true;
  }
  // Digits only: "-1" or an unknown word returns false with nothing queued.
  for (char c : answer) {
    if (c < '0' || c > '9') return false;
  }
  setNext(e->second, Knob::Result, answer);
  return true;
}

std::vector<PeerSorbi::TokenAsk> PeerSorbi::tokens() const {
  // The copy is made under the lock, so a test can read it while handlers go on adding.
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->tokenAsks;
}

std::vector<PeerSorbi::UploadSeen> PeerSorbi::uploads() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->uploadsSeen;
}

std::vector<PeerSorbi::VerifySeen> PeerSorbi::verifications() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->verifySeen;
}

std::vector<std::string> PeerSorbi::resumes() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->resumeAsks;
}

std::string PeerSorbi::held(const std::string& token) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto found = state_->photos.find(token);
  return found == state_->photos.end() ? std::string() : found->second.bytes;
}

std::vector<std::string> PeerSorbi::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

void setControlledSorbi(PeerSorbi* sorbi) {
  std::lock_guard<std::mutex> lock(controlledSorbiMu());
  // Only the pointer is kept, so the service's owner must clear it with null before destroying the
  // service.
  controlledSorbiSlot() = sorbi;
}

PeerSorbi* controlledSorbi() {
  std::lock_guard<std::mutex> lock(controlledSorbiMu());
  return controlledSorbiSlot();
}

std::string sorbiNoteFile(int httpPort) {
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, which would otherwise put the note in the root folder.
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  return folder + "/uvarlo-peer-" + std::to_string(httpPort) + ".vosp";
}

}  // namespace testpeer
