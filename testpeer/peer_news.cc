/*
 * Plays a signed news service over HTTP: paged activities and articles, channels, and like, share
 * and view counters. Keys and content are set first, by the setters or from a fixture; install()
 * then rewrites addresses, serves generated pictures and registers the routes. Each request to a
 * news route passes one wrapper, which checks the signature, logs the request and applies the
 * failure mode before the route's own answer runs under the same lock. Requests, counts and
 * violations can be read back while the server runs.
 */
#include "testpeer/peer_news.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_web_pictures.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

// Shared between PeerNews and the installed route handlers, whose own shared_ptr copies keep it
// alive. mu guards the other fields.
struct PeerNews::State {
  mutable std::mutex mu;
  std::string appKey;
  std::string signKey;
  Array activities;
  Array articles;
  Array channels;
  Mode mode = Mode::Normal;
  Value app;
  PeerAppsHttp* apps = nullptr;
  std::vector<Request> requests;
  // Accepted calls by route path and item id, so likeUp and likeDown of one item are counted
  // apart. The count a client sees is a field of the item itself.
  std::map<std::pair<std::string, std::int64_t>, int> counters;
  std::vector<std::string> violations;
};

namespace {

constexpr const char* kNewsPicturePrefix = "{http}/news/pic/";

// Rebuilds the value recursively, rewriting strings at any depth. Dictionary keys and other kinds
// of value stay as they are.
Value withBase(const Value& v, const std::string& base) {
  if (v.isString()) return Value(withHttpBase(v.string(), base));
  if (v.isArray()) {
    Array out;
    for (const Value& item : v.array()) out.push_back(withBase(item, base));
    return Value(std::move(out));
  }
  if (v.isDictionary()) {
    Dictionary out;
    for (const auto& [key, value] : v.dictionary()) out.set(key, withBase(value, base));
    return Value(std::move(out));
  }
  return v;
}

// Every "{http}/news/pic/NAME" of `v` with the size it is shown at (an
// images entry's width and height; 160 × 120 otherwise).
void picturesIn(const Value& v, std::map<std::string, std::pair<int, int>>& out) {
  if (v.isString() && v.string().starts_with(kNewsPicturePrefix)) {
    // try_emplace keeps a size already found, while an images entry below overwrites it, so an
    // explicit size wins in whichever order the two are met. Dropping "{http}" leaves the server
    // path, such as /news/pic/a.png.
    out.try_emplace(v.string().substr(std::string_view("{http}").size()), 160, 120);
  } else if (v.isArray()) {
    for (const Value& item : v.array()) picturesIn(item, out);
  } else if (v.isDictionary()) {
    if (v["src"].isString() && v["src"].string().starts_with(kNewsPicturePrefix)) {
      // The size is held to 1–1200 a side: a width of 0 becomes 1, and 5000 becomes 1200.
      const int w = std::clamp(static_cast<int>(v["width"].doubleValue()), 1, 1200);
      const int h = std::clamp(static_cast<int>(v["height"].doubleValue()), 1, 1200);
      out[v["src"].string().substr(std::string_view("{http}").size())] = {w, h};
    }
    for (const auto& [key, value] : v.dictionary()) picturesIn(value, out);
  }
}

TestHttpResponse json(const Value& body, const char* contentType = "application/json;charset=UTF-8") {
  auto text = platform::writeJson(body);
  return TestHttpResponse::text(200, text.ok() ? *text : "{}", contentType);
}

// Case-sensitive substring match; an empty part matches every item, even one without the key.
bool contains(const Value& item, const std::string& key, const std::string& part) {
  return part.empty() || item[key].stringValue().find(part) != std::string::npos;
}

// The item with JSON nulls where a client shows texts and counts.
Value nulled(const Value& item) {
  // Works on a copy, so the stored item keeps its values and a later change of mode shows them
  // again. The keys are set even where the item lacks them.
  Dictionary out = item.dictionary();
  for (const char* key : {"thumbnail", "summary", "taxonomy", "likeCount", "shareCount", "images", "applyUrl"}) {
    out.set(key, Value::null());
  }
  return out;
}

}  // namespace

// Words match exactly; an unknown one gives no mode, so the caller can tell it from "ok".
std::optional<PeerNews::Mode> PeerNews::modeNamed(std::string_view word) {
  static const std::pair<const char*, Mode> names[] = {
      {"ok", Mode::Normal},      {"stall", Mode::Stall}, {"500", Mode::ServerError}, {"nonjson", Mode::NotJson},
      {"nodata", Mode::NoData},  {"nolist", Mode::NoList}, {"nulls", Mode::Nulls},   {"empty", Mode::Empty}};
  for (const auto& [name, mode] : names) {
    if (word == name) return mode;
  }
  return std::nullopt;
}

PeerNews::PeerNews() : state_(std::make_shared<State>()) {}

void PeerNews::setKeys(std::string appKey, std::string signKey) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->appKey = std::move(appKey);
  state_->signKey = std::move(signKey);
}

void PeerNews::setActivities(Array items) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->activities = std::move(items);
}

void PeerNews::setArticles(Array items) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->articles = std::move(items);
}

void PeerNews::setChannels(Array channels) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->channels = std::move(channels);
}

void PeerNews::setApp(Value app) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->app = std::move(app);
}

void PeerNews::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->apps = apps;
}

// Copies the app and the service pointer under the lock and releases it before calling the
// service, so mu is not held during those calls.
bool PeerNews::addAppToList() {
  Value app;
  PeerAppsHttp* apps = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    app = state_->app;
    apps = state_->apps;
  }
  if (!apps || !app.isDictionary()) return false;
  Array list = apps->apps();
  for (const Value& listed : list) {
    // An appid already listed counts as success, which makes repeated calls harmless.
    if (listed["appid"] == app["appid"]) return true;
  }
  list.push_back(app);
  apps->setApps(std::move(list));
  return true;
}

void PeerNews::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

// Gives 32 lower-case hex digits for MD5's 16 bytes; "%02x" keeps the leading zero, so byte 10
// becomes "0a". The signature check compares this text exactly, so upper-case digits fail it.
std::string PeerNews::md5Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string out;
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    out += pair;
  }
  return out;
}

// Call after the content is set: pictures are collected and addresses rewritten once, here, so
// items set later keep their "{http}" text. The mode and keys are read on each request and may
// change at any time.
void PeerNews::install(platform::HttpTestServer& server, const std::string& base) {
  std::shared_ptr<State> s = state_;
  std::map<std::string, std::pair<int, int>> pictures;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    // Pictures must be collected before withBase runs, because picturesIn recognises them by the
    // "{http}" prefix.
    picturesIn(Value(s->activities), pictures);
    picturesIn(Value(s->articles), pictures);
    s->activities = withBase(Value(s->activities), base).array();
    s->articles = withBase(Value(s->articles), base).array();
    s->channels = withBase(Value(s->channels), base).array();
  }
  // Each picture gets its own seed. The map is ordered by path, so the numbering does not depend
  // on where the fixture mentions a picture.
  std::uint32_t seed = 60;
  for (const auto& [path, size] : pictures) {
    server.serveBytes(path, PeerWebPictures::makePicture(size.first, size.second, seed++), "image/png");
  }

  // The checked parameters of a request, or the 403 that refuses it.
  using Answer = std::function<TestHttpResponse(State&, const Value& params)>;
  // Wraps a route's answer with the checks common to all news routes.
  auto signedRoute = [s](std::string path, const char* contentType, Answer answer) {
    return [s, path, contentType, answer](const TestHttpRequest& req) -> TestHttpResponse {
      auto fields = platform::formUrlDecode(req.query);
      std::map<std::string, std::string> q;
      if (fields.ok()) {
        // emplace keeps the first value when a field is repeated.
        for (auto& [k, v] : *fields) q.emplace(k, v);
      }
      // Held until the reply is built, so an answer may read and change State without locking;
      // calling a public PeerNews method from one would deadlock.
      std::unique_lock<std::mutex> lock(s->mu);
      const std::string params = q.count("params") ? q["params"] : "";
      // The signature covers the URL-decoded params text followed directly by signKey: params
      // {"page":1} with key k is signed as the MD5 of {"page":1}k.
      const bool holds = fields.ok() && q.count("appKey") && q.count("params") && q.count("signature") &&
                         q["appKey"] == s->appKey && q["signature"] == md5Hex(params + s->signKey);
      // Logged before the refusal, so refused requests show up too, with holds false.
      s->requests.push_back({path, params, holds});
      if (!holds) {
        s->violations.push_back(path + ": unsigned or wrongly signed request");
        return TestHttpResponse::text(403, "forbidden");
      }
      Value decoded;
      if (!params.empty()) {
        auto parsed = platform::parseJson(params);
        if (!parsed.ok()) return TestHttpResponse::text(400, "params is not JSON");
        decoded = *parsed;
      }
      // The mode applies only to correctly signed requests with readable params; a bad signature
      // gets 403 even under Stall. These early replies also leave the counters untouched.
      switch (s->mode) {
        case Mode::Stall:
          return TestHttpResponse::stalled();
        case Mode::ServerError:
          return TestHttpResponse::text(500, "busy");
        case Mode::NotJson:
          return TestHttpResponse::text(200, "<html><body>maintenance</body></html>", contentType);
        case Mode::NoData:
          return json(Dictionary{{"code", 0}}, contentType);
        // The remaining modes shape the data and are handled in the answers.
        default:
          break;
      }
      TestHttpResponse r = answer(*s, decoded);
      // Sets the route's own type on the reply, so /app/ac sends its JSON labelled as text/html.
      r.headers.set("Content-Type", contentType);
      return r;
    };
  };

  // One page of `items` as a list reply, shaped by the mode.
  auto page = [](const State& st, const Array& items, const Value& params) {
    // Both numbers are at least 1, which keeps the offset from going negative and the page count
    // from dividing by zero.
    const int size = std::max(1, params["pageSize"].intValue());
    const int number = std::max(1, params["page"].intValue());
    // With 25 items, page 3 of size 10 starts at index 20 and holds the last 5. A page past the
    // end gives an empty list.
    const std::size_t from = static_cast<std::size_t>(number - 1) * static_cast<std::size_t>(size);
    Array list;
    if (st.mode != Mode::Empty) {
      for (std::size_t i = from; i < items.size() && i < from + static_cast<std::size_t>(size); ++i) {
        list.push_back(st.mode == Mode::Nulls ? nulled(items[i]) : items[i]);
      }
    }
    const int total = static_cast<int>(items.size());
    // Rounds up: 25 items at 10 a page make (25 + 9) / 10 = 3 pages. No items make 0 pages, and
    // page 1 is then both first and last.
    const int pages = (total + size - 1) / size;
    // The totals count the matching items even under Empty, which so reports rows beside an empty
    // list.
    Dictionary data{{"pageSize", size},          {"totalPage", pages},        {"totalRow", total},
                    {"firstPage", number == 1}, {"lastPage", number >= pages}};
    if (st.mode != Mode::NoList) data.set("list", list);
    return json(Dictionary{{"data", data}});
  };

  // Filtering comes before paging, so the totals describe the matches and not the whole store.
  server.route("GET", "/app/ac",
               signedRoute("/app/ac", "text/html;charset=UTF-8", [page](State& st, const Value& params) {
                 Array matching;
                 const std::string title = params["title"].stringValue();
                 for (const Value& item : st.activities) {
                   if (contains(item, "title", title)) matching.push_back(item);
                 }
                 return page(st, matching, params);
               }));
  server.route("GET", "/app/c",
               signedRoute("/app/c", "application/json;charset=UTF-8", [page](State& st, const Value& params) {
                 Array matching;
                 const std::string title = params["title"].stringValue();
                 for (const Value& item : st.articles) {
                   // flag and tid filter only when the request names them, and are compared by
                   // their descriptions instead of as typed values.
                   if (!params["flag"].isAbsent() && item["flag"].description() != params["flag"].description()) continue;
                   if (!params["tid"].isAbsent() && item["tid"].description() != params["tid"].description()) continue;
                   if (contains(item, "title", title)) matching.push_back(item);
                 }
                 return page(st, matching, params);
               }));
  server.route("GET", "/app/t",
               signedRoute("/app/t", "application/json;charset=UTF-8", [](State& st, const Value&) {
                 Array channels;
                 // Nulls replaces whole channels here, where the item lists lose only some fields.
                 for (const Value& c : st.channels) channels.push_back(st.mode == Mode::Nulls ? Value::null() : c);
                 if (st.mode == Mode::Empty) channels.clear();
                 return json(Dictionary{{"data", channels}});
               }));
  struct Counter {
    const char* path;
    const char* field;
    int step;
  };
  for (const Counter c : {Counter{"/app/ac/likeUp", "likeCount", 1}, Counter{"/app/ac/likeDown", "likeCount", -1},
                          Counter{"/app/ac/shareUp", "shareCount", 1}, Counter{"/app/ac/viewCount", "viewCount", 1}}) {
    server.route("GET", c.path, signedRoute(c.path, "application/json;charset=UTF-8", [c](State& st, const Value& p) {
                   const std::int64_t id = p["id"].longLongValue();
                   bool known = false;
                   // The id is looked up in both stores, and each item carrying it is changed.
                   for (Array* items : {&st.activities, &st.articles}) {
                     for (Value& item : *items) {
                       // An item without an id is skipped, whatever id was asked for.
                       if (item["id"].longLongValue() != id || item["id"].isAbsent()) continue;
                       known = true;
                       Dictionary changed = item.dictionary();
                       // The shown count stops at zero: likeDown on 0 leaves 0, yet the call is
                       // still counted below.
                       changed.set(c.field, std::max<std::int64_t>(0, item[c.field].longLongValue() + c.step));
                       item = changed;
                     }
                   }
                   // An unknown id is answered with 0 and not counted.
                   if (!known) return json(Dictionary{{"data", 0}});
                   ++st.counters[{c.path, id}];
                   // Under Nulls the reply carries null although the count has already changed.
                   return json(Dictionary{{"data", st.mode == Mode::Nulls ? Value::null() : Value(1)}});
                 }));
  }
}

std::vector<PeerNews::Request> PeerNews::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

std::vector<PeerNews::Request> PeerNews::requestsOf(std::string_view path) const {
  std::vector<Request> out;
  // requests() returns a copy, so its entries can be moved out without touching the log.
  for (auto& r : requests()) {
    if (r.path == path) out.push_back(std::move(r));
  }
  return out;
}

// Counts calls, not the shown value: after two likeUp and one likeDown, "/app/ac/likeUp" gives 2.
// A path or id never called gives 0.
int PeerNews::counted(std::string_view path, std::int64_t id) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto it = state_->counters.find({std::string(path), id});
  return it == state_->counters.end() ? 0 : it->second;
}

std::vector<std::string> PeerNews::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

// An unreadable or malformed file returns its error and leaves the model unchanged; a file without
// a "news" dictionary is a success that also changes nothing. Load before install(), which
// rewrites the addresses.
platform::Status loadNewsFixture(const std::string& path, PeerNews& news) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["news"];
  if (!section.isDictionary()) return platform::Status();
  news.setKeys(section["appKey"].stringValue(), section["signKey"].stringValue());
  news.setActivities(section["activities"].array());
  // Videos are articles of the flag "video": one store, one id space.
  platform::Array articles = section["articles"].array();
  // Videos follow the articles, so an unfiltered list shows them last.
  for (const Value& video : section["videos"].array()) articles.push_back(video);
  news.setArticles(std::move(articles));
  news.setChannels(section["channels"].array());
  news.setApp(section["app"]);
  return platform::Status();
}

namespace {

// Holds a plain pointer without owning it, so the PeerNews must outlive its use through
// controlledNews().
platform::Installed<PeerNews*>& newsSlot() {
  static platform::Installed<PeerNews*> slot;
  return slot;
}

}  // namespace

void setControlledNews(PeerNews* news) { newsSlot().set(news); }
PeerNews* controlledNews() { return newsSlot().get(); }

}  // namespace testpeer
