/*
 * Answers a test peer's file requests from memory: token requests, resumable uploads, downloads
 * and an older upload and download pair. The handlers share one State, and fsBind runs each of
 * them under its mutex. A token request names the content by MD5 and size and gets a token plus
 * the byte count already held; uploads append from that offset until the MD5 can be checked, and
 * downloads serve whole files only. Tests call the PeerFileServer methods to seed files, arm
 * faults such as forced answers, cuts and stalls, and read back the recorded traffic, refusals and
 * violations.
 */
#include "testpeer/peer_file_server.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/json.h"
#include "platform/url.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_mass.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;

// Everything the handlers and the public methods share, guarded by mu. Handlers hold a shared_ptr
// to it, so it lives as long as any registered route does. Some faults are used up by the first
// request they apply to (stallNext, dropDownload, stallDownload); the others stay until changed.
struct PeerFileServer::State {
  mutable std::mutex mu;
  std::string key;
  std::function<std::int64_t()> now = [] { return static_cast<std::int64_t>(platform::wallNow()); };
  // Seconds that t may lie from now in either direction, both ends included: with 300, a t that is
  // 300 off passes and 301 is refused.
  std::int64_t window = 300;
  std::map<std::string, Held> files;                  // by token
  // Lets a repeated request for the same content find its earlier token, which is what makes an
  // interrupted upload resumable.
  std::map<std::string, std::string> tokenOfIdentity;  // md5 + "/" + size
  std::map<std::string, std::string> older;            // by key
  std::map<Route, Answer> forced;
  std::map<Route, std::optional<std::string>> stallNext;  // armed: the token it waits for, empty for any
  std::optional<std::int64_t> dropDownload;
  std::map<std::string, std::int64_t> cutDownloads;  // by token
  std::optional<std::int64_t> stallDownload;
  std::vector<MessageSpec> fixtureMessages;
  bool numeric = false;
  // Replaces the reported uploadsize in token answers only; the offset check in fsUpload still
  // goes by the bytes really held.
  std::optional<std::int64_t> oddUploadSize;
  bool wholeOnRange = false;
  // Shared by new tokens and older keys, and never reset, so two of them made by the counter
  // differ even for equal content.
  std::uint64_t counter = 0;
  std::vector<Post> posts;
  std::vector<Get> gets;
  std::size_t tokenRequests = 0;
  std::size_t olderUploads = 0;
  std::vector<std::string> refusals;
  std::vector<std::string> violations;
  platform::HttpTestServer* server = nullptr;
  std::string uploadPath;
};

namespace {

using Query = std::map<std::string, std::string>;
using State = PeerFileServer::State;
using Route = PeerFileServer::Route;
using Answer = PeerFileServer::Answer;
using Held = PeerFileServer::Held;
using Post = PeerFileServer::Post;
using Get = PeerFileServer::Get;

std::string fsMd5Hex(std::string_view text) { return platform::hexString(platform::md5(platform::ByteView(text))); }

// The fields of the query, each value percent-decoded (a bad escape keeps
// the raw text, which then matches nothing).
Query fsQuery(const std::string& query) {
  Query q = queryOf(query);
  for (auto& [name, value] : q) {
    if (auto plain = platform::percentDecode(value); plain.ok()) value = *plain;
  }
  return q;
}

TestHttpResponse fsJson(int status, const platform::Dictionary& d) {
  return TestHttpResponse::text(status, *platform::writeJson(platform::Value(d)), "application/json");
}

// The answer a forced knob gives instead of the route's own; none when the
// route answers normally. Called under the lock.
std::optional<TestHttpResponse> fsForced(State& s, Route route, const std::string& token = {}) {
  // Two levels of "none" matter here: no entry means the route was never armed, and an entry
  // holding nullopt means its stall has already fired. The token, upload and older upload handlers
  // pass no token, so only a stall armed with an empty token matches them. A stall goes before a
  // forced answer and leaves that answer in place for the next request.
  if (auto st = s.stallNext.find(route);
      st != s.stallNext.end() && st->second && (st->second->empty() || *st->second == token)) {
    st->second.reset();
    return TestHttpResponse::stalled();
  }
  auto it = s.forced.find(route);
  if (it == s.forced.end()) return std::nullopt;
  switch (it->second) {
    case Answer::Normal: return std::nullopt;
    case Answer::Status400: return TestHttpResponse::text(400, "");
    case Answer::Status404: return TestHttpResponse::text(404, "");
    case Answer::Status500: return TestHttpResponse::text(500, "");
    case Answer::Empty200: return TestHttpResponse::text(200, "");
    case Answer::NotJson: return TestHttpResponse::text(200, "<html>busy</html>", "text/html");
  }
  return std::nullopt;
}

// Whether the signed fields hold: mdkey = md5(prefix user t guid key) with t
// in the window. Missing fields are violations, a wrong signature a refusal.
bool fsSignatureHolds(State& s, const TestHttpRequest& req, Query& q, const char* userField,
                    const std::string& prefix) {
  // Presence is checked first, because the q[...] look-ups below would insert an empty value for a
  // missing field and hide the violation.
  for (const char* f : {userField, "t", "guid", "mdkey"}) {
    if (!q.count(f)) {
      s.violations.push_back(req.method + " " + req.path + ": no \"" + f + "\" in the signed query");
      return false;
    }
  }
  const std::int64_t t = std::strtoll(q["t"].c_str(), nullptr, 10);
  const bool inWindow = std::llabs(t - s.now()) <= s.window;
  // The parts are joined without separators and t goes in as the text received, so the client has
  // to sign exactly the digits it sends. The prefix is empty except for older downloads, which put
  // the file's key there.
  const bool signedRight = q["mdkey"] == fsMd5Hex(prefix + q[userField] + q["t"] + q["guid"] + s.key);
  if (inWindow && signedRight) return true;
  s.refusals.push_back(req.path + (signedRight ? ": t " + q["t"] + " outside the window" : ": mdkey does not match"));
  return false;
}

std::string fsIdentityOf(const std::string& md5, std::int64_t size) { return md5 + "/" + std::to_string(size); }

// Makes a token in one of two shapes. With counter at 1 the numeric form is "7000000001"; the
// other is the first 12 characters of the MD5 followed by "1".
std::string fsNewToken(State& s, const std::string& md5) {
  ++s.counter;
  if (s.numeric) return std::to_string(7000000000ULL + s.counter);
  return md5.substr(0, 12) + std::to_string(s.counter);
}

// In numeric mode the token goes into the JSON as a number instead of a string, so a client has to
// cope with both types. strtoll reads decimal digits, so a token put in by hand must be all digits
// while that mode is on.
platform::Value fsTokenValue(const State& s, const std::string& token) {
  if (s.numeric) return platform::Value(static_cast<long long>(std::strtoll(token.c_str(), nullptr, 10)));
  return platform::Value(token);
}

// Hands out the token for a file and tells the client where to go on. If 400 of 1000 bytes arrived
// before a cut, asking again with the same MD5 and size returns the same token with uploadsize
// 400; a new file gets 0, and a fully held one its whole size, so nothing is left to send.
TestHttpResponse fsTokenRequest(State& s, const TestHttpRequest& req) {
  Query q = fsQuery(req.query);
  ++s.tokenRequests;
  if (auto f = fsForced(s, Route::Token)) return *f;
  if (!fsSignatureHolds(s, req, q, "userid", "")) return fsJson(403, {{"result", "fail"}});
  for (const char* f : {"filemd5", "filename", "filesize", "type"}) {
    // "type" must be present but may be empty; the other three need a value.
    if (!q.count(f) || (q[f].empty() && std::string(f) != "type")) {
      s.violations.push_back("token request without \"" + std::string(f) + "\"");
      return fsJson(400, {{"result", "fail"}});
    }
  }
  const std::int64_t size = std::strtoll(q["filesize"].c_str(), nullptr, 10);
  const std::string identity = fsIdentityOf(q["filemd5"], size);
  std::string token;
  // An expired file is not revived: its identity is pointed at a fresh token with no bytes, while
  // the old token keeps its entry and goes on answering 404 to downloads.
  if (auto it = s.tokenOfIdentity.find(identity); it != s.tokenOfIdentity.end() && !s.files[it->second].expired) {
    token = it->second;
  } else {
    token = fsNewToken(s, q["filemd5"]);
    s.tokenOfIdentity[identity] = token;
    s.files[token] = Held{q["filename"], size, q["filemd5"], {}, false};
  }
  const std::int64_t held = static_cast<std::int64_t>(s.files[token].bytes.size());
  return fsJson(200, {{"result", "success"},
                    {"token", fsTokenValue(s, token)},
                    {"uploadsize", static_cast<long long>(s.oddUploadSize.value_or(held))}});
}

// Appends one request's body to the file of its token. The Post is recorded before any check, so
// tests see refused and cut requests too. A file of 1000 bytes sent as 600 and 400 answers
// "incomplete" and then "success"; the second request must carry Content-Offset 600.
TestHttpResponse fsUpload(State& s, const TestHttpRequest& req) {
  Query q = fsQuery(req.query);
  Post post;
  post.token = q["token"];
  post.bytes = static_cast<std::int64_t>(req.body.size());
  post.dropped = req.dropped;
  const auto offsetText = req.headers.get("Content-Offset");
  // -1 stands for a missing header and can never equal a held size.
  post.offset = offsetText ? std::strtoll(offsetText->c_str(), nullptr, 10) : -1;
  s.posts.push_back(post);
  // A request cut in mid-body skips the forced answers, so it neither uses up an armed stall nor
  // loses the bytes that arrived.
  if (!req.dropped) {
    if (auto f = fsForced(s, Route::Upload)) return *f;
  }
  if (!fsSignatureHolds(s, req, q, "userid", "")) return fsJson(403, {{"result", "fail"}});
  auto it = s.files.find(post.token);
  if (it == s.files.end()) {
    s.violations.push_back("upload for a token never handed out: " + post.token);
    return fsJson(404, {{"result", "fail"}});
  }
  Held& f = it->second;
  const auto held = static_cast<std::int64_t>(f.bytes.size());
  // Bytes are only ever appended, so the offset must equal the held count exactly; a gap or an
  // overlap would corrupt the file. The 400 answer carries the held count.
  if (!offsetText || post.offset != held) {
    s.violations.push_back("upload of " + post.token + " at Content-Offset " +
                           (offsetText ? *offsetText : std::string("(none)")) + " while " + std::to_string(held) +
                           " bytes are held");
    return fsJson(400, {{"result", "fail"}, {"uploadsize", static_cast<long long>(held)}});
  }
  // A wrong type is recorded, but the upload still goes through.
  if (req.headers.value("Content-Type") != "application/octet-stream") {
    s.violations.push_back("upload of " + post.token + " with Content-Type " + req.headers.value("Content-Type"));
  }
  // Checked before appending, so a body that is too long leaves the held bytes as they were.
  if (held + post.bytes > f.size) {
    s.violations.push_back("upload of " + post.token + " runs past its size " + std::to_string(f.size));
    return fsJson(400, {{"result", "fail"}});
  }
  f.bytes += req.body;  // a cut request keeps what arrived
  if (req.dropped) return TestHttpResponse::text(200, "");
  if (static_cast<std::int64_t>(f.bytes.size()) < f.size) return fsJson(200, {{"result", "incomplete"}});
  if (fsMd5Hex(f.bytes) != f.md5) {
    s.violations.push_back("upload of " + post.token + " is whole but its MD5 is not the one asked for");
    // Without emptying the file its size would stay full and no later upload could fit; now the
    // client can start again at offset 0 with the same token.
    f.bytes.clear();
    return fsJson(200, {{"result", "fail"}});
  }
  return fsJson(200, {{"result", "success"}, {"token", fsTokenValue(s, post.token)}});
}

TestHttpResponse fsFileBody(State& s, const TestHttpRequest& req, const std::string& bytes, Get& get) {
  TestHttpResponse r;
  // With wholeOnRange set a Range request gets status 200 and the full body, as from a server that
  // ignores ranges.
  if (s.wholeOnRange || req.headers.value("Range").empty()) {
    r.status = 200;
    r.headers.set("Content-Type", "application/octet-stream");
    r.body = bytes;
  } else {
    r = platform::rangeResponse(req, bytes, "application/octet-stream");
  }
  get.status = r.status;
  get.bodyBytes = static_cast<std::int64_t>(r.body.size());
  std::optional<std::int64_t> drop;
  // The swap takes the one-time cut and disarms it in one step. It happens only once a body is
  // about to be served, so an earlier check, refusal or 404 does not use it up.
  std::swap(drop, s.dropDownload);
  if (auto cut = s.cutDownloads.find(get.token); cut != s.cutDownloads.end()) {
    // When both kinds of cut apply the shorter one wins: a one-time cut at 500 and a lasting one
    // at 200 give 200.
    drop = std::min(drop.value_or(cut->second), cut->second);
  }
  if (drop) {
    r.dropAfterBytes = *drop;
    get.bodyBytes = std::min(get.bodyBytes, *drop);
  }
  if (s.stallDownload) {
    r.stallAfterBytes = *s.stallDownload;
    // bodyBytes ends up as the smallest limit, counted within this answer's body rather than the
    // whole file: a 1000-byte body with a cut at 600 and a stall at 250 is recorded as 250.
    get.bodyBytes = std::min(get.bodyBytes, *s.stallDownload);
    s.stallDownload.reset();
  }
  return r;
}

// Serves a file by token, or with act=q only says whether it could be served: 200 with an empty
// body, or 404. Partly uploaded and expired files count as absent.
TestHttpResponse fsDownload(State& s, const TestHttpRequest& req) {
  Query q = fsQuery(req.query);
  Get get;
  get.query = q;  // as sent, before look-ups add empty fields
  get.token = q["token"];
  get.range = req.headers.value("Range");
  get.vovidezo = req.headers.value("vovidezo");
  get.check = q["act"] == "q";
  // Every return goes through here so that each GET is recorded once. The answer is built before
  // the call, so a status set by fsFileBody is already in `get`; the zero test fills it in for the
  // other answers.
  auto done = [&](TestHttpResponse r) {
    if (get.status == 0) get.status = r.status;
    s.gets.push_back(get);
    return r;
  };
  if (auto f = fsForced(s, get.check ? Route::Check : Route::Download, get.token)) return done(*f);
  if (!fsSignatureHolds(s, req, q, "userid", "")) return done(TestHttpResponse::text(403, ""));
  auto it = s.files.find(get.token);
  const bool whole = it != s.files.end() && !it->second.expired &&
                     static_cast<std::int64_t>(it->second.bytes.size()) == it->second.size;
  if (!whole) return done(TestHttpResponse::text(404, ""));
  if (get.check) return done(TestHttpResponse::text(200, ""));
  return done(fsFileBody(s, req, it->second.bytes, get));
}

// The one part named "body" of a multipart body; none (a violation) for any
// other shape.
std::optional<std::string> fsOnlyBodyPart(State& s, const TestHttpRequest& req) {
  const std::string type = req.headers.value("Content-Type");
  const std::size_t b = type.find("boundary=");
  if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) {
    s.violations.push_back("older upload is not multipart/form-data");
    return std::nullopt;
  }
  // The 9 is the length of "boundary=". All that follows it is taken as the boundary, so it has to
  // be the last parameter and unquoted.
  const std::string delimiter = "--" + type.substr(b + 9);
  std::vector<std::pair<std::string, std::string>> parts;  // head, data
  std::size_t at = req.body.find(delimiter);
  while (at != std::string::npos) {
    const std::size_t start = at + delimiter.size();
    // The delimiter followed by "--" closes the body.
    if (req.body.compare(start, 2, "--") == 0) break;
    const std::size_t headEnd = req.body.find("\r\n\r\n", start);
    const std::size_t next = req.body.find("\r\n" + delimiter, start);
    // A part without its blank line, or without a delimiter after it, ends the scan; the count
    // check below then judges what was gathered.
    if (headEnd == std::string::npos || next == std::string::npos || headEnd > next) break;
    parts.emplace_back(req.body.substr(start, headEnd - start), req.body.substr(headEnd + 4, next - headEnd - 4));
    // Steps over the line break only, which leaves `at` on the next delimiter as the loop expects.
    at = next + 2;
  }
  if (parts.size() != 1 || parts[0].first.find("name=\"body\"") == std::string::npos) {
    s.violations.push_back("older upload has " + std::to_string(parts.size()) + " parts, not the one \"body\"");
    return std::nullopt;
  }
  return parts[0].second;
}

// Stores the single part under a new key and answers with that key as plain text. This route signs
// with "uid" where the token routes use "userid". The key joins "k", the counter and 8 MD5 digits,
// so equal uploads get separate keys.
TestHttpResponse fsOlderUpload(State& s, const TestHttpRequest& req) {
  Query q = fsQuery(req.query);
  ++s.olderUploads;
  if (auto f = fsForced(s, Route::OlderUpload)) return *f;
  if (!fsSignatureHolds(s, req, q, "uid", "")) return TestHttpResponse::text(403, "");
  auto bytes = fsOnlyBodyPart(s, req);
  if (!bytes) return TestHttpResponse::text(400, "");
  const std::string key = "k" + std::to_string(++s.counter) + fsMd5Hex(*bytes).substr(0, 8);
  s.older[key] = std::move(*bytes);
  return TestHttpResponse::text(200, key);
}

// Serves an older file by key, recording the key as the Get's token so that getsOf and
// cutDownloadsOf work with it too. The key is also the signature's prefix, which binds mdkey to
// the file asked for.
TestHttpResponse fsOlderDownload(State& s, const TestHttpRequest& req) {
  Query q = fsQuery(req.query);
  Get get;
  get.query = q;  // as sent, before look-ups add empty fields
  get.token = q["key"];
  get.range = req.headers.value("Range");
  get.vovidezo = req.headers.value("vovidezo");
  auto done = [&](TestHttpResponse r) {
    if (get.status == 0) get.status = r.status;
    s.gets.push_back(get);
    return r;
  };
  if (auto f = fsForced(s, Route::OlderDownload, get.token)) return done(*f);
  if (!fsSignatureHolds(s, req, q, "uid", get.token)) return done(TestHttpResponse::text(403, ""));
  auto it = s.older.find(get.token);
  if (it == s.older.end()) return done(TestHttpResponse::text(404, ""));
  return done(fsFileBody(s, req, it->second, get));
}

// The route's handler bound to the state, under its lock.
platform::HttpTestServer::Handler fsBind(const std::shared_ptr<State>& s,
                                       TestHttpResponse (*f)(State&, const TestHttpRequest&)) {
  // Capturing the shared_ptr by value keeps the state alive for the routes. The mutex is held for
  // the whole handler and is not recursive, so neither the fs functions nor the clock set by
  // setClock may call a PeerFileServer method that locks.
  return [s, f](const TestHttpRequest& req) {
    std::lock_guard<std::mutex> l(s->mu);
    return f(*s, req);
  };
}

}  // namespace

PeerFileServer::PeerFileServer() : state_(std::make_shared<State>()) {}

void PeerFileServer::install(PeerHttp& http, std::string signingKey) {
  auto& s = *state_;
  {
    std::lock_guard<std::mutex> l(s.mu);
    s.key = std::move(signingKey);
    // Kept as a plain pointer for dropNextUploadAfter, so the HTTP server must still exist
    // whenever that is called.
    s.server = &http.server();
    s.uploadPath = http.prefix() + "FilesService/upload/";
  }
  const std::string p = http.prefix();
  auto& server = http.server();
  server.route("GET", p + "FilesService/token/", fsBind(state_, fsTokenRequest));
  server.route("POST", p + "FilesService/upload/", fsBind(state_, fsUpload));
  server.route("GET", p + "FilesService/download/", fsBind(state_, fsDownload));
  // The downloads and the older routes are also reachable at fixed paths without the prefix; token
  // requests and uploads exist under the prefix only.
  server.route("GET", "/FilesService/download/", fsBind(state_, fsDownload));
  server.route("POST", p + "fileupload", fsBind(state_, fsOlderUpload));
  server.route("POST", "/image/upload", fsBind(state_, fsOlderUpload));
  server.route("GET", p + "filedown", fsBind(state_, fsOlderDownload));
  server.route("GET", "/image/download", fsBind(state_, fsOlderDownload));
}

void PeerFileServer::setClock(std::function<std::int64_t()> now, std::int64_t windowSeconds) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->now = std::move(now);
  state_->window = windowSeconds;
}

// Loads the fixture's section and returns a message for each file that names both "from" and "to".
// Entries without a string token and name are skipped. The content comes from "text", else "size",
// else "amr", else it is empty.
std::vector<MessageSpec> PeerFileServer::configure(const platform::Value& section) {
  std::vector<MessageSpec> messages;
  if (!section.isDictionary()) return messages;
  const platform::Dictionary& d = section.dictionary();
  {
    // The lock covers only this block, because putFile, fileMessage and expire below each take it
    // themselves and would deadlock if it were still held.
    std::lock_guard<std::mutex> l(state_->mu);
    if (d["signingKey"].isString()) state_->key = d["signingKey"].string();
    if (d["window"].isNumber()) state_->window = d["window"].longLongValue();
  }
  if (!d["files"].isArray()) return messages;
  const auto now = static_cast<std::int64_t>(platform::wallNow());
  for (const platform::Value& f : d["files"].array()) {
    if (!f.isDictionary() || !f["token"].isString() || !f["name"].isString()) continue;
    std::string bytes;
    if (f["text"].isString()) {
      bytes = f["text"].string();
    } else if (f["size"].isNumber()) {
      bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, f["size"].longLongValue())));
      // The filler is predictable but shifts: i * 7 alone would repeat every 26 bytes, and adding
      // i / 13 stretches that to 338. Bytes joined at a wrong offset are therefore likely to show.
      // It starts "ahov".
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7 + i / 13) % 26);
    } else if (f["amr"].isNumber()) {
      // A voice clip of that many seconds a player can decode: the AMR magic
      // and 50 frames a second of mode 4 (a header byte and 19 bytes).
      bytes = "#!AMR\n";
      // One second makes 50 frames of 20 bytes, so with the 6 bytes of magic the clip is 1006
      // bytes; a negative length leaves the magic alone.
      const std::int64_t frames = 50 * std::max<std::int64_t>(0, f["amr"].longLongValue());
      for (std::int64_t i = 0; i < frames; ++i) {
        bytes += '\x24';
        for (int b = 0; b < 19; ++b) bytes += static_cast<char>((i * 31 + b * 17) & 0xff);
      }
    }
    const std::string token = putFile(f["token"].string(), f["name"].string(), std::move(bytes));
    if (!f["from"].isNumber() || !f["to"].isNumber()) continue;
    // "ago" counts back from the wall clock, not from a clock given to setClock. An age beyond the
    // present is held at 0 so the unsigned time does not wrap.
    const std::int64_t ago = f["ago"].isNumber() ? f["ago"].longLongValue() : 0;
    if (auto m = fileMessage(token, static_cast<std::uint32_t>(f["from"].longLongValue()),
                             static_cast<std::uint32_t>(f["to"].longLongValue()),
                             static_cast<std::uint32_t>(std::max<std::int64_t>(0, now - ago)))) {
      messages.push_back(std::move(*m));
    }
    // A message whose file the server no longer holds.
    if (f["expired"].isNumber() && f["expired"].boolValue()) expire(token);
  }
  std::lock_guard<std::mutex> l(state_->mu);
  state_->fixtureMessages = messages;
  return messages;
}

// Builds the message that offers a stored file, or none when the token is unknown or its bytes are
// not all held. Expiry is not looked at, so an expired file can still be offered.
std::optional<MessageSpec> PeerFileServer::fileMessage(const std::string& token, std::uint32_t from, std::uint32_t to,
                                                       std::uint32_t time) const {
  std::lock_guard<std::mutex> l(state_->mu);
  auto it = state_->files.find(token);
  if (it == state_->files.end() || static_cast<std::int64_t>(it->second.bytes.size()) != it->second.size) {
    return std::nullopt;
  }
  MessageSpec m;
  m.sender = from;
  m.receiver = to;
  m.type = 4;
  m.parts = 0;
  m.time = time;
  // The id depends on the token alone, so within one run two messages for the same token carry the
  // same id. std::hash does not promise equal values between runs, so tests should not write the
  // id down.
  m.msgId = 0x5EE0000000000000ULL + std::hash<std::string>()(token) % 1000000000ULL;
  const Bytes body = massFileBody(static_cast<std::uint32_t>(it->second.size), it->second.name, token);
  m.body.assign(body.begin(), body.end());
  return m;
}

std::string PeerFileServer::putFile(const std::string& token, const std::string& name, std::string bytes) {
  putPartial(token, name, bytes, static_cast<std::int64_t>(bytes.size()));
  return token;
}

// Stores a file as if its upload had stopped after heldBytes, while size and MD5 describe the
// whole. With 10 bytes and 4 held, a token request for that MD5 and size returns this token and
// uploadsize 4. An existing token is replaced and its expired mark cleared; when two tokens have
// equal content, the latest is the one handed out.
void PeerFileServer::putPartial(const std::string& token, const std::string& name, const std::string& whole,
                                std::int64_t heldBytes) {
  std::lock_guard<std::mutex> l(state_->mu);
  const std::string md5 = fsMd5Hex(whole);
  const auto size = static_cast<std::int64_t>(whole.size());
  // substr stops at the end, so a heldBytes beyond the size simply holds the whole file.
  state_->files[token] = Held{name, size, md5, whole.substr(0, static_cast<std::size_t>(heldBytes)), false};
  state_->tokenOfIdentity[fsIdentityOf(md5, size)] = token;
}

std::optional<PeerFileServer::Held> PeerFileServer::held(const std::string& token) const {
  std::lock_guard<std::mutex> l(state_->mu);
  auto it = state_->files.find(token);
  if (it == state_->files.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> PeerFileServer::olderFile(const std::string& key) const {
  std::lock_guard<std::mutex> l(state_->mu);
  auto it = state_->older.find(key);
  if (it == state_->older.end()) return std::nullopt;
  return it->second;
}

void PeerFileServer::putOlderFile(const std::string& key, std::string bytes) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->older[key] = std::move(bytes);
}

// Only marks the file: the bytes stay and held() still returns them, but downloads answer 404. An
// unknown token is ignored.
void PeerFileServer::expire(const std::string& token) {
  std::lock_guard<std::mutex> l(state_->mu);
  if (auto it = state_->files.find(token); it != state_->files.end()) it->second.expired = true;
}

// Lasts until it is set again; Answer::Normal brings back the route's own answer. Forced answers
// come before the signature check, so they also reach badly signed requests.
void PeerFileServer::force(Route route, Answer answer) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->forced[route] = answer;
}

// The cut is armed in the HTTP server, which has to stop reading the body before fsUpload sees it.
// Pointer and path are copied under the lock and used after it, so mu is not held during the call.
// Before install there is no server and nothing happens.
void PeerFileServer::dropNextUploadAfter(std::int64_t bytes) {
  platform::HttpTestServer* server = nullptr;
  std::string path;
  {
    std::lock_guard<std::mutex> l(state_->mu);
    server = state_->server;
    path = state_->uploadPath;
  }
  if (server) server->dropRequestBody("POST", path, bytes);
}

void PeerFileServer::dropNextDownloadAfter(std::int64_t bytes) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->dropDownload = bytes;
}

// Cuts every download of this token or older key until called with none, unlike
// dropNextDownloadAfter, which affects one body.
void PeerFileServer::cutDownloadsOf(const std::string& token, std::optional<std::int64_t> bytes) {
  std::lock_guard<std::mutex> l(state_->mu);
  if (bytes) {
    state_->cutDownloads[token] = *bytes;
  } else {
    state_->cutDownloads.erase(token);
  }
}

void PeerFileServer::stallNextDownloadAfter(std::int64_t bytes) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->stallDownload = bytes;
}

std::vector<MessageSpec> PeerFileServer::fixtureMessages() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->fixtureMessages;
}

// An empty token stalls the route's next request whatever it asks for. Arming again replaces a
// stall that has not fired yet.
void PeerFileServer::stallNext(Route route, const std::string& token) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->stallNext[route] = token;
}

void PeerFileServer::setNumericTokens(bool numeric) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->numeric = numeric;
}

void PeerFileServer::setOddUploadSize(std::optional<std::int64_t> size) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->oddUploadSize = size;
}

void PeerFileServer::setWholeOnRange(bool whole) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->wholeOnRange = whole;
}

std::vector<PeerFileServer::Post> PeerFileServer::posts() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->posts;
}

std::vector<PeerFileServer::Get> PeerFileServer::gets() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->gets;
}

// Counts every recorded GET for the token, including act=q checks and refused, forced or stalled
// ones, not just completed downloads.
std::size_t PeerFileServer::getsOf(const std::string& token) const {
  std::lock_guard<std::mutex> l(state_->mu);
  return static_cast<std::size_t>(
      std::count_if(state_->gets.begin(), state_->gets.end(), [&](const Get& g) { return g.token == token; }));
}

// Counts each request that reached the handler, forced and refused ones too.
std::size_t PeerFileServer::tokenRequests() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->tokenRequests;
}

std::size_t PeerFileServer::olderUploads() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->olderUploads;
}

std::vector<std::string> PeerFileServer::refusals() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->refusals;
}

std::vector<std::string> PeerFileServer::violations() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
