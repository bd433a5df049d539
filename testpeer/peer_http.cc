#include "testpeer/peer_http.h"

#include <atomic>
#include <cstdio>

#include "platform/url.h"
#include "testpeer/peer_org_files.h"
#include "testpeer/peer_zip.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;

struct PeerHttp::State {
  mutable std::mutex mu;
  std::map<std::uint32_t, std::pair<std::string, std::string>> logos;  // small, big
  std::map<std::string, std::string> album;
  int uploadStatus = 200;
  PeerHttp::UploadAnswer uploadAnswer = PeerHttp::UploadAnswer::Success;
  std::vector<Upload> uploads;
  std::vector<std::string> violations;
};

std::map<std::string, std::string> queryOf(const std::string& query) {
  std::map<std::string, std::string> out;
  std::size_t from = 0;
  while (from <= query.size()) {
    std::size_t end = query.find('&', from);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(from, end - from);
    const std::size_t eq = pair.find('=');
    if (!pair.empty()) out[pair.substr(0, eq)] = eq == std::string::npos ? "" : pair.substr(eq + 1);
    from = end + 1;
  }
  return out;
}

namespace {

// Whether the request's "rc" is the check value of `text`; a wrong one is
// recorded. Called under the state's lock.
bool checkValueHolds(std::vector<std::string>& violations, const TestHttpRequest& req,
                     std::map<std::string, std::string>& q, const std::string& text, const char* what);

TestHttpResponse bytes(std::string body) {
  TestHttpResponse r;
  r.status = 200;
  r.headers.set("Content-Type", "application/octet-stream");
  r.body = std::move(body);
  return r;
}

bool checkValueHolds(std::vector<std::string>& violations, const TestHttpRequest& req,
                     std::map<std::string, std::string>& q, const std::string& text, const char* what) {
  if (q["rc"] == PeerHttp::crc8(text)) return true;
  violations.push_back(std::string(what) + " " + req.target + ": check value is not the CRC-8 it should be");
  return false;
}

}  // namespace

std::string PeerHttp::crc8(std::string_view text) {
  std::uint8_t crc = 0;
  for (char ch : text) {
    if (ch == '\0') break;
    crc ^= static_cast<std::uint8_t>(ch);
    for (int i = 0; i < 8; ++i) crc = static_cast<std::uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
  }
  if (crc == 0) return "";
  char out[3];
  std::snprintf(out, sizeof out, "%x", crc);
  return out;
}

PeerHttp::PeerHttp(std::string pathPrefix) : prefix_(std::move(pathPrefix)), state_(std::make_shared<State>()) {
  if (prefix_.empty() || prefix_.back() != '/') prefix_ += '/';
  std::shared_ptr<State> s = state_;
  server_.route("GET", prefix_ + "FilesService/headdown", [s](const TestHttpRequest& req) {
    auto q = queryOf(req.query);
    std::lock_guard<std::mutex> l(s->mu);
    if (!checkValueHolds(s->violations, req, q, q["srcid"] + q["dstid"], "logo request")) {
      return TestHttpResponse::text(403, "");
    }
    const auto it = s->logos.find(static_cast<std::uint32_t>(std::strtoul(q["dstid"].c_str(), nullptr, 10)));
    if (it == s->logos.end()) return TestHttpResponse::text(404, "");
    return bytes(q["type"] == "0" ? it->second.second : it->second.first);
  });
  server_.route("GET", prefix_ + "album", [s](const TestHttpRequest& req) {
    auto q = queryOf(req.query);
    // The key is a query value: stored files are found by its decoded text.
    auto key = platform::percentDecode(q["key"]);
    std::lock_guard<std::mutex> l(s->mu);
    const auto it = s->album.find(key.ok() ? *key : q["key"]);
    return it == s->album.end() ? TestHttpResponse::text(404, "") : bytes(it->second);
  });
  server_.route("POST", prefix_ + "FilesService/headupload", [s](const TestHttpRequest& req) {
    auto q = queryOf(req.query);
    std::lock_guard<std::mutex> l(s->mu);
    if (!checkValueHolds(s->violations, req, q, q["userid"] + q["t"], "portrait upload")) {
      return TestHttpResponse::text(403, "");
    }
    Upload u;
    u.userId = static_cast<std::uint32_t>(std::strtoul(q["userid"].c_str(), nullptr, 10));
    u.time = std::strtoll(q["t"].c_str(), nullptr, 10);
    u.body = req.body;
    s->uploads.push_back(u);
    switch (s->uploadAnswer) {
      case UploadAnswer::Stall:
        return TestHttpResponse::stalled();
      case UploadAnswer::NoSuccess:
        return TestHttpResponse::text(200, "fail");
      case UploadAnswer::ServerError:
        return TestHttpResponse::text(500, "");
      case UploadAnswer::Success:
        break;
    }
    if (s->uploadStatus != 200) return TestHttpResponse::text(s->uploadStatus, "");
    s->logos[u.userId] = {u.body, u.body};
    return TestHttpResponse::text(200, "success");
  });
}

platform::Status PeerHttp::start() { return server_.start(); }

std::string PeerHttp::url(std::string_view path) const { return server_.url(prefix_ + std::string(path)); }

void PeerHttp::serveArchive(const std::string& path, std::string archive, Serve how) {
  switch (how) {
    case Serve::Archive:
      server_.serveBytes(path, std::move(archive));
      return;
    case Serve::NotFound:
      server_.route("GET", path, [](const TestHttpRequest&) { return TestHttpResponse::text(404, "not found"); });
      return;
    case Serve::Broken:
      archive.resize(archive.size() / 2);
      server_.serveBytes(path, std::move(archive));
      return;
  }
}

void PeerHttp::serveOrgDb(const std::string& name, std::string archive, Serve how) {
  serveArchive(prefix_ + "download/" + name, std::move(archive), how);
}

SyncKindSpec PeerHttp::serveDeptArchive(const PeerFixture& fixture, const std::string& password, std::uint32_t stamp,
                                        Serve how) {
  serveArchive(prefix_ + "orgfile/dept.zip", makeZip({{kDeptFileName, deptFileText(fixture)}}, password), how);
  return SyncKindSpec{0, 1, url("orgfile/dept.zip"), password, stamp};
}

SyncKindSpec PeerHttp::serveLinkArchive(const PeerFixture& fixture, const std::string& password, std::uint32_t stamp,
                                        Serve how) {
  serveArchive(prefix_ + "orgfile/emp_dept.zip", makeZip({{kLinkFileName, linkFileText(fixture)}}, password), how);
  return SyncKindSpec{0, 1, url("orgfile/emp_dept.zip"), password, stamp};
}

void PeerHttp::setLogo(std::uint32_t empId, std::string small, std::string big) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->logos[empId] = {std::move(small), std::move(big)};
}

void PeerHttp::setAlbumFile(const std::string& key, std::string content) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->album[key] = std::move(content);
}

void PeerHttp::setUploadAnswer(UploadAnswer answer) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->uploadAnswer = answer;
}

namespace {
std::atomic<PeerHttp*> gControlledPeerHttp{nullptr};
}  // namespace

void setControlledPeerHttp(PeerHttp* http) { gControlledPeerHttp = http; }
PeerHttp* controlledPeerHttp() { return gControlledPeerHttp.load(); }

std::string withHttpBase(std::string text, std::string_view base) {
  static constexpr std::string_view kMark = "{http}";
  if (base.empty()) return text;
  for (auto at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + base.size())) {
    text.replace(at, kMark.size(), base);
  }
  return text;
}

void PeerHttp::setUploadStatus(int status) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->uploadStatus = status;
}

std::vector<PeerHttp::Upload> PeerHttp::uploads() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->uploads;
}

std::vector<std::string> PeerHttp::violations() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
