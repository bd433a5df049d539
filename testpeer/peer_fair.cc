/*
 * Serves four signed and encrypted POST methods, plus the pictures the listed fairs refer to, from
 * data held in memory. One wrapper, built in install, decodes the form, decrypts its parameters,
 * checks the signature, records the request and applies the method's mode; only then does a small
 * per-method lambda compute the answer. All of them share one State under one mutex with the
 * setters and readers. Fairs should be loaded before install, since the picture routes are made
 * from the fairs known at that moment.
 */
#include "testpeer/peer_fair.h"

#include <openssl/evp.h>

#include <cstdio>
#include <mutex>
#include <set>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"
#include "testpeer/peer_web_pictures.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

// Held by shared_ptr in each method handler, so it lives on as long as the server keeps those
// routes. Everything below is guarded by mu.
struct PeerFair::State {
  mutable std::mutex mu;
  std::string aesKey;
  std::string aesIv;
  std::string signSuffix;
  std::map<std::string, Array> fairs;
  // Ids each user has marked as seen; the unseen count is the user's fairs minus these.
  std::map<std::string, std::set<std::int64_t>> seen;
  std::map<std::string, std::string> tickets;  // id -> message
  // Ids of tickets already verified once; tickets keeps their message all the same.
  std::set<std::string> used;
  std::map<Method, Mode> modes;
  std::vector<Request> requests;
  std::vector<std::string> violations;
};

namespace {

// Indexed by the Method value in install's wrapper and by plain position where the routes are
// registered, so the order here must match the enum's order.
constexpr const char* kMethodPaths[] = {"iMInternalPurchase/getInternalPurchaseList",
                                        "iMInternalPurchase/getNotCheckNumByUserId",
                                        "iMInternalPurchase/setCheckFlagByUserId",
                                        "iMInternalPurchase/verifyInternalPurchaseTesserae"};

// A body that can't be written becomes "{}", and the HTTP status is 200 either way, so failures
// such as code 500 travel inside the JSON.
TestHttpResponse json(const Value& body) {
  auto text = platform::writeJson(body);
  return TestHttpResponse::text(200, text.ok() ? *text : "{}", "application/json;charset=UTF-8");
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;  // upper case is not what the client writes
}

// Lets the number 12 and the text "12" count as the same id, whichever form the fixture or the
// client uses. Anything else, text without leading digits included, becomes 0.
std::int64_t idOf(const Value& v) {
  if (v.isNumber()) return v.longLongValue();
  if (v.isString()) return std::atoll(v.string().c_str());
  return 0;
}

}  // namespace

std::optional<PeerFair::Method> PeerFair::methodNamed(std::string_view word) {
  static const std::pair<const char*, Method> names[] = {
      {"list", Method::List}, {"count", Method::Count}, {"seen", Method::Seen}, {"verify", Method::Verify}};
  for (const auto& [name, method] : names) {
    if (word == name) return method;
  }
  return std::nullopt;
}

std::optional<PeerFair::Mode> PeerFair::modeNamed(std::string_view word) {
  static const std::pair<const char*, Mode> names[] = {{"ok", Mode::Normal},
                                                       {"500", Mode::Code500},
                                                       {"2003", Mode::Code2003},
                                                       {"array", Mode::Array},
                                                       {"stall", Mode::Stall}};
  for (const auto& [name, mode] : names) {
    if (word == name) return mode;
  }
  return std::nullopt;
}

PeerFair::PeerFair() : state_(std::make_shared<State>()) {}

void PeerFair::setKeys(std::string aesKey, std::string aesIv, std::string signSuffix) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->aesKey = std::move(aesKey);
  state_->aesIv = std::move(aesIv);
  state_->signSuffix = std::move(signSuffix);
}

void PeerFair::setFairs(const std::string& userId, Array fairs) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->fairs[userId] = std::move(fairs);
  // A new list starts unseen, even where it repeats ids the user had marked before.
  state_->seen[userId].clear();
}

void PeerFair::addTicket(const std::string& id, const std::string& msg) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->tickets[id] = msg;
  // Adding a ticket again makes it usable once more.
  state_->used.erase(id);
}

void PeerFair::setMode(Method method, Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->modes[method] = mode;
}

void PeerFair::setAllModes(Mode mode) {
  // setMode takes the lock on each call, so this must not hold it. A request arriving in between
  // may find some methods switched and others not.
  for (Method m : {Method::List, Method::Count, Method::Seen, Method::Verify}) setMode(m, mode);
}

// With fairs 1, 2 and 3 and only 2 marked as seen, the result is 2. An unknown user has none. The
// Count route works out the same figure for the client.
int PeerFair::unseenCount(const std::string& userId) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto it = state_->fairs.find(userId);
  if (it == state_->fairs.end()) return 0;
  const auto& seen = state_->seen[userId];
  int n = 0;
  for (const Value& f : it->second) n += seen.count(idOf(f["id"])) ? 0 : 1;
  return n;
}

std::optional<std::string> PeerFair::decryptParams(std::string_view hex, std::string_view key, std::string_view iv) {
  // Two hex digits make a byte and a cipher block has 16 bytes, so a valid text is a non-zero
  // multiple of 32 digits. This also guarantees that the loop below can read a second digit each
  // time.
  if (hex.size() % 32 != 0 || hex.empty()) return std::nullopt;
  std::string cipher;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i]);
    const int lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For example "4f" gives 4 * 16 + 15 = 79.
    cipher.push_back(static_cast<char>(hi * 16 + lo));
  }
  unsigned char k[16] = {};
  unsigned char v[16] = {};
  // AES-128 takes exactly 16 bytes: a longer key or vector is cut and a shorter one is filled up
  // with zero bytes.
  std::copy_n(key.begin(), std::min<std::size_t>(16, key.size()), k);
  std::copy_n(iv.begin(), std::min<std::size_t>(16, iv.size()), v);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  if (!ctx) return std::nullopt;
  // One block more than the input, the room OpenSSL asks for when decrypting with padding.
  std::string plain(cipher.size() + 16, '\0');
  int n1 = 0;
  int n2 = 0;
  const bool ok =
      EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, k, v) == 1 &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n1,
                        reinterpret_cast<const unsigned char*>(cipher.data()), static_cast<int>(cipher.size())) == 1 &&
      EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n1, &n2) == 1;
  // Freed before the result is looked at, so both outcomes release it.
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  // The two calls report how many bytes they wrote; cutting to their sum drops the padding and the
  // spare block.
  plain.resize(static_cast<std::size_t>(n1 + n2));
  return plain;
}

// Gives 32 upper-case hex digits. PeerExpense::md5Hex builds on this and lowers the case, so a
// change here alters both services' checks.
std::string PeerFair::upperMd5(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string out;
  // Two digits and the terminating zero that snprintf writes.
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02X", digest[i]);
    out += pair;
  }
  return out;
}

void PeerFair::install(platform::HttpTestServer& server) {
  std::shared_ptr<State> s = state_;
  // A set, so fairs sharing an image register its route once. Its sorted order also gives each
  // path the same seed on each run with the same fairs: the first gets 80, the next 81.
  std::set<std::string> pictures;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    for (const auto& [user, fairs] : s->fairs) {
      for (const Value& f : fairs) {
        if (!f["imageUrl"].stringValue().empty()) pictures.insert(f["imageUrl"].stringValue());
      }
    }
  }
  std::uint32_t seed = 80;
  for (const std::string& path : pictures) {
    server.serveBytes(std::string(kBase) + "/" + path, PeerWebPictures::makePicture(320, 180, seed++), "image/png");
  }

  using Answer = std::function<Value(State&, const Value& params)>;
  // Wraps an answer in the steps common to the four methods. The answer runs with the mutex
  // already held, so it must work on the State& it is given; calling a PeerFair method that locks
  // would deadlock.
  auto route = [s](Method method, Answer answer) {
    const std::string path = kMethodPaths[static_cast<int>(method)];
    return [s, method, path, answer](const TestHttpRequest& req) -> TestHttpResponse {
      auto fields = platform::formUrlDecode(req.body);
      std::map<std::string, std::string> form;
      if (fields.ok()) {
        // emplace keeps the first value when a field is repeated.
        for (auto& [k, v] : *fields) form.emplace(k, v);
      }
      std::unique_lock<std::mutex> lock(s->mu);
      std::optional<std::string> plain;
      if (form.count("params")) plain = decryptParams(form["params"], s->aesKey, s->aesIv);
      // Stays a non-dictionary when decryption or parsing fails, which is what makes the check
      // below refuse the request.
      Value params;
      if (plain) {
        auto parsed = platform::parseJson(*plain);
        if (parsed.ok() && parsed->isDictionary()) params = *parsed;
      }
      // The signature covers the params text as it was sent, still in hex, followed by the suffix.
      // A missing field reads as empty here and so fails its comparison.
      const bool holds = form["appKey"] == "0001" && form["paramsKey"] == "0002" && params.isDictionary() &&
                         form["sign"] == upperMd5(form["params"] + s->signSuffix);
      // Refused requests are recorded too, with the check's result beside them.
      s->requests.push_back({path, params, holds});
      // Comes before the mode, so a wrongly signed request gets the 403 even while the method is
      // set to stall.
      if (!holds) {
        s->violations.push_back(path + ": unsigned, wrongly signed or unreadable request");
        return TestHttpResponse::text(403, "forbidden");
      }
      switch (s->modes[method]) {
        case Mode::Stall:
          return TestHttpResponse::stalled();
        case Mode::Code500:
          return json(Dictionary{{"code", 500}, {"msg", "服务器繁忙"}});
        case Mode::Code2003:
          // The code is text here and a number in the case above, so the client meets both forms;
          // the normal answers below vary in the same way.
          return json(Dictionary{{"code", "2003"}, {"msg", "暂无内购会"}});
        case Mode::Array:
          // Valid JSON whose top level is an array instead of the usual object.
          return json(Array{Value("code"), Value(200)});
        case Mode::Normal:
          break;
      }
      return json(answer(*s, params));
    };
  };
  const std::string base = std::string(kBase) + "/";
  server.route("POST", base + kMethodPaths[0], route(Method::List, [](State& st, const Value& p) {
                 // An unknown user gets an empty entry, and so an empty list rather than an error.
                 return Value(Dictionary{{"code", 200}, {"data", st.fairs[p["userId"].stringValue()]}});
               }));
  server.route("POST", base + kMethodPaths[1], route(Method::Count, [](State& st, const Value& p) {
                 const std::string user = p["userId"].stringValue();
                 int n = 0;
                 for (const Value& f : st.fairs[user]) n += st.seen[user].count(idOf(f["id"])) ? 0 : 1;
                 return Value(Dictionary{{"code", "200"}, {"data", Dictionary{{"count", n}}}});
               }));
  server.route("POST", base + kMethodPaths[2], route(Method::Seen, [](State& st, const Value& p) {
                 auto& seen = st.seen[p["userId"].stringValue()];
                 // Without an array nothing is marked, yet the answer is still 200. The ids aren't
                 // checked against the user's fairs, and marking one twice changes nothing.
                 if (p["purchaseIds"].isArray()) {
                   for (const Value& id : p["purchaseIds"].array()) seen.insert(idOf(id));
                 }
                 return Value(Dictionary{{"code", 200}, {"data", Value::null()}});
               }));
  server.route("POST", base + kMethodPaths[3], route(Method::Verify, [](State& st, const Value& p) {
                 const std::string id = p["tesseraeId"].stringValue();
                 auto it = st.tickets.find(id);
                 if (it == st.tickets.end()) return Value(Dictionary{{"code", "4004"}, {"msg", "无效的入场券"}});
                 // insert reports whether the id was new, so one step both tests and marks the
                 // ticket: the first call answers "200" with the message, the second "4001".
                 // Unknown ids have already returned above and never enter the used set.
                 if (!st.used.insert(id).second) return Value(Dictionary{{"code", "4001"}, {"msg", "入场券已核销"}});
                 return Value(Dictionary{{"code", "200"}, {"msg", it->second}});
               }));
}

std::vector<PeerFair::Request> PeerFair::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

std::vector<PeerFair::Request> PeerFair::requestsOf(std::string_view methodPath) const {
  std::vector<Request> out;
  // requests() takes the lock and returns a copy, so its entries can be moved out without touching
  // the record. The path must match in full, without the base path in front.
  for (auto& r : requests()) {
    if (r.path == methodPath) out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::string> PeerFair::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

// Without a "fair" object it succeeds and changes nothing. Read and parse errors go back to the
// caller before the model is touched.
platform::Status loadFairFixture(const std::string& path, PeerFair& fair) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["fair"];
  if (!section.isDictionary()) return platform::Status();
  fair.setKeys(section["aesKey"].stringValue(), section["aesIv"].stringValue(), section["signSuffix"].stringValue());
  if (section["users"].isDictionary()) {
    for (const auto& [user, fairs] : section["users"].dictionary()) fair.setFairs(user, fairs.array());
  }
  if (section["tickets"].isDictionary()) {
    for (const auto& [id, msg] : section["tickets"].dictionary()) fair.addTicket(id, msg.stringValue());
  }
  return platform::Status();
}

namespace {

// Created on first use and shared by the two functions below; it holds a plain pointer, so the
// caller keeps the PeerFair alive while it is set.
platform::Installed<PeerFair*>& fairSlot() {
  static platform::Installed<PeerFair*> slot;
  return slot;
}

}  // namespace

void setControlledFair(PeerFair* fair) { fairSlot().set(fair); }
PeerFair* controlledFair() { return fairSlot().get(); }

}  // namespace testpeer
