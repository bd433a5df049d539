#include "testpeer/peer_apps_http.h"

#include <cmath>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "testpeer/peer_png.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

struct PeerAppsHttp::State {
  mutable std::mutex mu;
  platform::Array apps;
  ListMode mode = ListMode::Array;
  Value banner;
  std::string base;  // "http://127.0.0.1:<port>"
  std::set<std::string> routed;  // file paths with a route
  std::vector<std::string> violations;
};

namespace {

constexpr const char* kHttpPlaceholder = "{http}";

// The app objects with every "{http}" text replaced.
Value appsWithBase(const Value& v, const std::string& base) {
  if (v.isString()) return Value(withHttpBase(v.string(), base));
  if (v.isArray()) {
    platform::Array out;
    for (const Value& item : v.array()) out.push_back(appsWithBase(item, base));
    return Value(std::move(out));
  }
  if (v.isDictionary()) {
    platform::Dictionary out;
    for (const auto& [key, value] : v.dictionary()) out.set(key, appsWithBase(value, base));
    return Value(std::move(out));
  }
  return v;
}

// The path of a "{http}/..." text, none for any other.
std::optional<std::string> placeholderPath(const Value& v) {
  if (!v.isString() || !v.string().starts_with(kHttpPlaceholder)) return std::nullopt;
  std::string path = v.string().substr(std::string_view(kHttpPlaceholder).size());
  if (const auto q = path.find('?'); q != std::string::npos) path.resize(q);
  if (path.empty() || path[0] != '/') return std::nullopt;
  return path;
}

std::uint32_t colourOf(const Value& app) {
  const std::string hex = app["logocolor"].stringValue();
  if (hex.size() == 7 && hex[0] == '#') {
    std::uint32_t rgb = 0;
    std::istringstream in(hex.substr(1));
    if (in >> std::hex >> rgb) return rgb;
  }
  const std::uint32_t id = static_cast<std::uint32_t>(app["appid"].intValue());
  return 0x205080u + (id * 0x3d1f57u) % 0x9f9f9fu;
}

// An app's picture (its intro pages, the banner's pages): a scene in the
// app's colour, lighter at the top, a white sun and a darker hill, so a
// screen that shows it shows a picture rather than a flat area.
std::string scenePng(int width, int height, std::uint32_t rgb) {
  const double base[3] = {static_cast<double>((rgb >> 16) & 0xff), static_cast<double>((rgb >> 8) & 0xff),
                          static_cast<double>(rgb & 0xff)};
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double dx = x - width * 0.75, dy = y - height * 0.3;
      const double hill = height * (0.72 - 0.12 * std::sin(x * 6.283 / width));
      for (double c : base) {
        double v = c + (255 - c) * 0.45 * (1 - static_cast<double>(y) / height);
        if (dx * dx + dy * dy < height * height * 0.02) v = 255;
        if (y > hill) v = c * 0.6;
        pixels.push_back(static_cast<char>(static_cast<int>(v) & 0xff));
      }
    }
  }
  return makeRgbPng(width, height, pixels);
}

bool hasListFields(const std::map<std::string, std::string>& q) {
  const auto userid = q.find("userid");
  const auto logintype = q.find("logintype");
  return userid != q.end() && !userid->second.empty() && q.count("usercode") > 0 && logintype != q.end() &&
         logintype->second == "2";
}

platform::Installed<PeerAppsHttp*>& controlledSlot() {
  static platform::Installed<PeerAppsHttp*> slot;
  return slot;
}

}  // namespace

std::optional<PeerAppsHttp::ListMode> PeerAppsHttp::listModeNamed(std::string_view name) {
  if (name == "array") return ListMode::Array;
  if (name == "empty") return ListMode::Empty;
  if (name == "object") return ListMode::Object;
  if (name == "nonjson") return ListMode::NotJson;
  if (name == "500") return ListMode::ServerError;
  return std::nullopt;
}

PeerAppsHttp::PeerAppsHttp() : state_(std::make_shared<State>()) {}

std::string PeerAppsHttp::tilePng(int size, std::uint32_t rgb) {
  std::string pixels;
  for (int i = 0; i < size * size; ++i) {
    pixels.push_back(static_cast<char>((rgb >> 16) & 0xff));
    pixels.push_back(static_cast<char>((rgb >> 8) & 0xff));
    pixels.push_back(static_cast<char>(rgb & 0xff));
  }
  return makeRgbPng(size, size, pixels);
}

Value PeerAppsHttp::bannerAnswer(const std::string& status, const std::string& images, const std::string& interval) {
  return Value(platform::Dictionary{
      {"status", status},
      {"data", platform::Dictionary{{"playimage", images}, {"playinterval", interval}}}});
}

void PeerAppsHttp::install(PeerHttp& http) {
  http_ = &http;
  std::shared_ptr<State> s = state_;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    s->base = "http://127.0.0.1:" + std::to_string(http.port());
  }
  http.server().route("GET", http.prefix() + "FilesService/appuser", [s](const TestHttpRequest& req) {
    std::lock_guard<std::mutex> lock(s->mu);
    if (!hasListFields(queryOf(req.query))) s->violations.push_back("appuser without its fields: " + req.query);
    switch (s->mode) {
      case ListMode::Empty: return TestHttpResponse::text(200, "[]", "application/json");
      case ListMode::Object: return TestHttpResponse::text(200, R"({"appid":5,"updatetpe":2})", "application/json");
      case ListMode::NotJson: return TestHttpResponse::text(200, "<html>busy</html>", "text/html");
      case ListMode::ServerError:
        return TestHttpResponse::text(500, R"([{"appid":1,"updatetpe":1,"appname":"error page"}])",
                                      "application/json");
      case ListMode::Array: break;
    }
    auto json = platform::writeJson(appsWithBase(Value(s->apps), s->base));
    return TestHttpResponse::text(200, json.ok() ? *json : "[]", "application/json");
  });
  http.server().route("GET", http.prefix() + "FilesService/getAppInfo", [s](const TestHttpRequest& req) {
    std::lock_guard<std::mutex> lock(s->mu);
    const auto q = queryOf(req.query);
    if (!hasListFields(q) || q.count("action") == 0 || q.at("action") != "playimg") {
      s->violations.push_back("getAppInfo without its fields: " + req.query);
    }
    if (s->banner.isAbsent()) return TestHttpResponse::text(200, "", "application/json");
    auto json = platform::writeJson(appsWithBase(s->banner, s->base));
    return TestHttpResponse::text(200, json.ok() ? *json : "", "application/json");
  });
  serveNamedFiles();
}

void PeerAppsHttp::setApps(platform::Array apps) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->apps = std::move(apps);
  }
  serveNamedFiles();
}

platform::Array PeerAppsHttp::apps() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->apps;
}

void PeerAppsHttp::setListMode(ListMode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

void PeerAppsHttp::setBanner(Value answer) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->banner = std::move(answer);
}

void PeerAppsHttp::setFile(const std::string& path, std::string bytes, std::string contentType) {
  if (!http_) return;
  std::shared_ptr<State> s = state_;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    s->routed.insert(path);
  }
  http_->server().route("GET", path, [s, bytes = std::move(bytes), contentType](const TestHttpRequest& req) {
    return TestHttpResponse::text(200, bytes, contentType);
  });
}

void PeerAppsHttp::serveNamedFiles() {
  if (!http_) return;
  const platform::Array apps = this->apps();
  for (const Value& app : apps) {
    const std::uint32_t colour = colourOf(app);
    std::vector<std::string> pictures;
    if (auto logo = placeholderPath(app["logopath"])) pictures.push_back(*logo);
    if (app["apppics"].isArray()) {
      for (const Value& pic : app["apppics"].array()) {
        if (auto path = placeholderPath(pic)) pictures.push_back(*path);
      }
    }
    for (const std::string& path : pictures) {
      bool known = false;
      {
        std::lock_guard<std::mutex> lock(state_->mu);
        known = state_->routed.count(path) > 0;
      }
      if (known) continue;
      setFile(path, path == pictures.front() ? tilePng(96, colour) : scenePng(320, 160, colour));
    }
    if (!app["cacheurl"].isArray()) continue;
    for (const Value& page : app["cacheurl"].array()) {
      auto path = placeholderPath(page);
      if (!path) continue;
      std::shared_ptr<State> s = state_;
      const std::string body = "<html><head><title>" + app["appname"].stringValue() + "</title></head><body>" +
                               app["appname"].stringValue() + "</body></html>";
      const std::string etag = "\"" + std::to_string(std::hash<std::string>()(body)) + "\"";
      {
        std::lock_guard<std::mutex> lock(s->mu);
        s->routed.insert(*path);
      }
      http_->server().route("GET", *path, [s, body, etag](const TestHttpRequest& req) {
            if (req.headers.value("If-None-Match") == etag) {
          TestHttpResponse same;
          same.status = 304;
          same.headers.set("ETag", etag);
          return same;
        }
        TestHttpResponse page = TestHttpResponse::text(200, body, "text/html; charset=utf-8");
        page.headers.set("ETag", etag);
        page.headers.set("Cache-Control", "no-cache");
        return page;
      });
    }
  }
}

std::size_t PeerAppsHttp::requestsOf(const std::string& path) const {
  if (!http_) return 0;
  std::size_t n = 0;
  for (const TestHttpRequest& req : http_->requests()) {
    if (req.path == path) ++n;
  }
  return n;
}

std::size_t PeerAppsHttp::listRequests() const {
  return http_ ? requestsOf(http_->prefix() + "FilesService/appuser") : 0;
}

std::size_t PeerAppsHttp::bannerRequests() const {
  return http_ ? requestsOf(http_->prefix() + "FilesService/getAppInfo") : 0;
}

std::string PeerAppsHttp::base() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->base;
}

std::vector<std::string> PeerAppsHttp::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

platform::Status loadAppsFixture(const std::string& path, PeerAppsHttp& apps) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["apps"];
  if (!section.isDictionary()) return platform::Status();
  if (section["list"].isArray()) apps.setApps(section["list"].array());
  if (!section["banner"].isAbsent()) apps.setBanner(section["banner"]);
  return platform::Status();
}

void setControlledApps(PeerAppsHttp* apps) { controlledSlot().set(apps); }

std::optional<std::string> appListControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string word;
  if (!(in >> word)) return std::nullopt;
  PeerAppsHttp* apps = controlledSlot().get();
  if (word == "banner") {
    std::string status;
    std::string images;
    if (!(in >> status)) return std::nullopt;
    in >> images;
    if (!apps) return "applist: no app service";
    apps->setBanner(PeerAppsHttp::bannerAnswer(status, images, "5"));
    return "";
  }
  const auto mode = PeerAppsHttp::listModeNamed(word);
  if (!mode) return std::nullopt;
  if (!apps) return "applist: no app service";
  apps->setListMode(*mode);
  return "";
}

bool PeerAppsHttp::addAppOnce(const platform::Value& app) {
  if (!app.isDictionary()) return false;
  platform::Array list = apps();
  for (const platform::Value& listed : list) {
    if (listed["appid"] == app["appid"]) return true;
  }
  list.push_back(app);
  setApps(std::move(list));
  return true;
}

}  // namespace testpeer
