/*
 * Plays the server side of a customer book: one POST route that checks the signature, deciphers
 * the parameters and answers from customers and products held in memory. A fixture fills that
 * state, and control lines switch the mode that bends the answers. The route's handler and the
 * router's methods share one State and take its mutex. The handler records the request and works
 * out the reply under the lock, then builds the HTTP response after releasing it. Saved customers
 * stay in the state, so later list, query and search calls see them.
 */
#include "testpeer/peer_crm.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/thread.h"
#include "platform/url.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_fair.h"

namespace testpeer {

using platform::Array;
using platform::Dictionary;
using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

// Held by shared_ptr because the installed route keeps its own reference: the handler can still
// run after the router object is gone. Whoever touches the other fields holds mu.
struct PeerCrmRouter::State {
  mutable std::mutex mu;
  Keys keys;
  std::map<std::string, Array> customers;
  std::set<std::string> noAccess;
  Array products;
  Mode mode = Mode::Normal;
  double delay = 0;
  int nextId = 1;
  Value app;
  PeerAppsHttp* apps = nullptr;
  std::vector<Request> requests;
  std::vector<std::string> violations;
};

namespace {

constexpr const char* kFields[] = {"method", "messageFormat", "v", "appKey", "paramsKey", "params", "empNo", "sign"};

// Ids and page numbers may come as JSON strings or as numbers; both become text here so they can
// be compared. Other kinds, a missing value among them, give "".
std::string textOf(const Value& v) {
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return "";
}

// Looks at the product's own name and at its direct children, no deeper. The match is a plain,
// case-sensitive substring search.
bool holdsKeyword(const Value& product, const std::string& keyword) {
  if (!product.isDictionary()) return false;
  if (textOf(product["productName"]).find(keyword) != std::string::npos) return true;
  for (const Value& child : product["children"].array()) {
    if (textOf(child["productName"]).find(keyword) != std::string::npos) return true;
  }
  return false;
}

// Searches depth first, so a node is tested before its children and the first match in that order
// wins. The result points into the tree and is not owned by the caller; use it while the lock
// still keeps the tree from changing.
const Value* findProduct(const Array& nodes, const std::string& id) {
  for (const Value& node : nodes) {
    if (textOf(node["productId"]) == id) return &node;
    if (const Value* inner = findProduct(node["children"].array(), id)) return inner;
  }
  return nullptr;
}

// The answer of one method, under the state's lock.
Value crmAnswer(PeerCrmRouter::State& st, const std::string& method, const std::string& empNo, const Value& p) {
  // An employee without customers gets an empty list created here, so the methods below need no
  // separate case for an unknown empNo.
  Array& mine = st.customers[empNo];
  if (method == "list") {
    // Among the methods, list alone consults noAccess.
    if (st.noAccess.count(empNo)) return Dictionary{{"code", "9909"}, {"msg", "暂无客户管理权限"}};
    const std::string wanted = textOf(p["pageNo"]);
    // atoi gives 0 for empty or non-numeric text, and max lifts that, like a negative page, to
    // page 1.
    const int page = std::max(1, std::atoi(wanted.c_str()));
    Array slice;
    // Page 2 starts at index 10 and ends before 20. A page past the end gives an empty list with
    // code 0, not an error.
    const std::size_t from = static_cast<std::size_t>(page - 1) * PeerCrmRouter::kPageSize;
    for (std::size_t i = from; i < mine.size() && i < from + PeerCrmRouter::kPageSize; ++i) slice.push_back(mine[i]);
    return Dictionary{{"code", 0}, {"msg", "成功"}, {"data", Dictionary{{"pageNo", page}, {"list", slice}}}};
  }
  if (method == "query") {
    const std::string id = textOf(p["customerId"]);
    for (const Value& c : mine) {
      if (textOf(c["customerId"]) == id) return Dictionary{{"code", "0"}, {"msg", "成功"}, {"data", c}};
    }
    return Dictionary{{"code", "1"}, {"msg", "客户不存在"}};
  }
  if (method == "saveOrUpdate") {
    Dictionary record = p.dictionary();
    if (textOf(record["name"]).empty()) return Dictionary{{"code", "1"}, {"msg", "客户姓名不能为空"}};
    const std::string id = textOf(record["customerId"]);
    Value* old = nullptr;
    for (Value& c : mine) {
      if (!id.empty() && textOf(c["customerId"]) == id) old = &c;
    }
    // An update names a customer on file; nothing is kept of one that is not.
    if (!id.empty() && !old) return Dictionary{{"code", "1"}, {"msg", "客户不存在"}};
    // Customers, phones and infos draw on one counter. A first new customer with one phone and one
    // info, both without ids, gets C9001, P9002 and I9003.
    const std::string customerId = old ? id : "C" + std::to_string(9000 + st.nextId++);
    record.set("customerId", customerId);
    Array phones;
    // Mixing the two branches of the conditional makes a temporary copy, which this reference
    // keeps alive; the old phones can be read until the record is replaced below.
    const Array& oldPhones = old ? (*old)["phones"].array() : Array();
    for (std::size_t i = 0; i < record["phones"].array().size(); ++i) {
      Dictionary phone = record["phones"].array()[i].dictionary();
      std::string phoneId = textOf(phone["customerPhoneId"]);
      // A phone sent without an id takes the id of the old phone at the same position. With P1 and
      // P2 on file, three phones without ids become P1, P2 and a newly numbered one.
      if (phoneId.empty() && i < oldPhones.size()) phoneId = textOf(oldPhones[i]["customerPhoneId"]);
      if (phoneId.empty()) phoneId = "P" + std::to_string(9000 + st.nextId++);
      phone.set("customerPhoneId", phoneId);
      phone.set("customerId", customerId);
      phones.push_back(phone);
    }
    if (record.contains("phones")) record.set("phones", phones);
    Array infos;
    for (const Value& entry : record["infos"].array()) {
      Dictionary info = entry.dictionary();
      if (textOf(info["purchaseInfoId"]).empty()) info.set("purchaseInfoId", "I" + std::to_string(9000 + st.nextId++));
      info.set("customerId", customerId);
      infos.push_back(info);
    }
    if (record.contains("infos")) record.set("infos", infos);
    // An update replaces the whole record instead of merging into it, and keeps its place in the
    // list. A new customer goes to the front, so it comes first on page 1.
    if (old) {
      *old = Value(record);
    } else {
      mine.insert(mine.begin(), Value(record));
    }
    return Dictionary{{"code", "0"}, {"msg", "保存成功"}};
  }
  if (method == "getProducts") {
    const std::string parent = textOf(p["parentProductId"]);
    if (parent.empty()) return Dictionary{{"code", 0}, {"msg", "成功"}, {"data", st.products}};
    const Value* node = findProduct(st.products, parent);
    // An unknown parent is answered like one without children: code 0 and an empty list.
    return Dictionary{{"code", 0}, {"msg", "成功"}, {"data", node ? (*node)["children"] : Value(Array())}};
  }
  if (method == "search") {
    const std::string keyword = textOf(p["productName"]);
    Array found;
    // Without this test an empty keyword would be found in every product name, as find("") matches
    // at position 0.
    if (!keyword.empty()) {
      for (const Value& c : mine) {
        for (const Value& info : c["infos"].array()) {
          if (holdsKeyword(info["product"], keyword)) {
            found.push_back(c);
            // One matching entry is enough; stopping here keeps a customer with several of them
            // from being listed twice.
            break;
          }
        }
      }
    }
    return Dictionary{{"code", 0}, {"msg", "成功"}, {"data", found}};
  }
  return Dictionary{{"code", "-1"}, {"msg", "未知方法"}};
}

}  // namespace

std::optional<PeerCrmRouter::Mode> PeerCrmRouter::modeNamed(std::string_view word) {
  static const std::pair<const char*, Mode> names[] = {
      {"ok", Mode::Normal},       {"html", Mode::Html},     {"plain", Mode::Plain},
      {"zero", Mode::Zero},       {"404", Mode::NotFound},  {"500", Mode::ServerError},
      {"badsign", Mode::WrongSign}, {"delay", Mode::Delay}, {"stall", Mode::Stall}};
  for (const auto& [name, mode] : names) {
    if (word == name) return mode;
  }
  return std::nullopt;
}

PeerCrmRouter::PeerCrmRouter() : state_(std::make_shared<State>()) {}

void PeerCrmRouter::setKeys(Keys keys) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->keys = std::move(keys);
}

void PeerCrmRouter::setCustomers(const std::string& empNo, Array customers) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->customers[empNo] = std::move(customers);
}

void PeerCrmRouter::setNoAccess(const std::string& empNo) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->noAccess.insert(empNo);
}

void PeerCrmRouter::setProducts(Array tree) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->products = std::move(tree);
}

Array PeerCrmRouter::customers(const std::string& empNo) const {
  std::lock_guard<std::mutex> lock(state_->mu);
  auto it = state_->customers.find(empNo);
  return it == state_->customers.end() ? Array() : it->second;
}

void PeerCrmRouter::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

void PeerCrmRouter::setDelay(double seconds) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->delay = seconds;
}

void PeerCrmRouter::setApp(Value app) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->app = std::move(app);
}

// The router stores the bare pointer and does not free it, so the app service must live as long as
// addAppToList may be called.
void PeerCrmRouter::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->apps = apps;
}

bool PeerCrmRouter::addAppToList() {
  Value app;
  PeerAppsHttp* apps = nullptr;
  {
    // The record and the pointer are copied out first, so the router's mutex is not held while the
    // app service is called.
    std::lock_guard<std::mutex> lock(state_->mu);
    app = state_->app;
    apps = state_->apps;
  }
  if (!apps || !app.isDictionary()) return false;
  Array list = apps->apps();
  for (const Value& listed : list) {
    // Repeating the command is harmless: an appid already listed counts as success and adds no
    // second record.
    if (listed["appid"] == app["appid"]) return true;
  }
  list.push_back(app);
  apps->setApps(std::move(list));
  return true;
}

std::string PeerCrmRouter::sha1Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
  std::string out;
  // Two hex digits and the terminating zero. SHA-1's 20 bytes thus become 40 lower-case
  // characters.
  char pair[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(pair, sizeof pair, "%02x", digest[i]);
    out += pair;
  }
  return out;
}

std::optional<std::string> PeerCrmRouter::decipher(std::string_view hex, std::string_view key, std::string_view iv) {
  // The peer's one CBC decipher (lower-case hex only, as the client writes).
  return PeerFair::decryptParams(hex, key, iv);
}

void PeerCrmRouter::install(platform::HttpTestServer& server) {
  std::shared_ptr<State> s = state_;
  server.route("POST", kPath, [s](const TestHttpRequest& req) -> TestHttpResponse {
    auto fields = platform::formUrlDecode(req.body);
    std::map<std::string, std::string> form;
    Request seen;
    if (fields.ok()) {
      for (auto& [k, v] : *fields) {
        seen.fieldOrder.push_back(k);
        // Should a name repeat, emplace keeps its first value, while fieldOrder lists each
        // occurrence in the order sent.
        form.emplace(k, v);
      }
    }
    Mode mode;
    double hold = 0;
    Value reply;
    {
      std::lock_guard<std::mutex> lock(s->mu);
      // Mode and delay are copied under the lock, so one request sees a single setting throughout
      // even if a control line changes it meanwhile.
      mode = s->mode;
      hold = s->delay;
      const Keys& k = s->keys;
      seen.method = form["method"];
      seen.empNo = form["empNo"];
      // In this mode the server checks against a changed string, so a client signing with the
      // fixture's own string gets the 403 and a violation is recorded.
      const std::string signString = mode == Mode::WrongSign ? k.signString + "-rotated" : k.signString;
      std::optional<std::string> plain = decipher(form["params"], k.aesKey, k.aesIv);
      if (plain) {
        seen.paramsText = *plain;
        auto parsed = platform::parseJson(*plain);
        if (parsed.ok() && parsed->isDictionary()) seen.params = *parsed;
      }
      bool all = form.size() == std::size(kFields);
      for (const char* f : kFields) all = all && form.count(f);
      // The digest covers params as received, still in hex, between two copies of the signing
      // string: with string "k" and params "ab" it is the SHA-1 of "kabk".
      seen.signatureHolds = all && form["messageFormat"] == "json" && form["v"] == "1.0" &&
                            form["appKey"] == k.appKey && form["paramsKey"] == k.paramsKey &&
                            seen.params.isDictionary() &&
                            form["sign"] == sha1Hex(signString + form["params"] + signString);
      // Recorded before the verdict is acted on, so requests() also holds the refused requests,
      // with signatureHolds false.
      s->requests.push_back(seen);
      if (!seen.signatureHolds) {
        s->violations.push_back(seen.method + ": unsigned, wrongly signed or unreadable request");
      } else if (mode != Mode::Stall && mode != Mode::NotFound && mode != Mode::ServerError) {
        // Not reached for a stall, 404 or 500, so a save sent in those modes changes nothing.
        // Zero, Html, Plain and Delay do carry the request out, even though Zero's body shows
        // nothing of it.
        reply = crmAnswer(*s, seen.method, seen.empNo, seen.params);
      }
    }
    // These three modes come before the signature check and so hide a 403; the violation has been
    // recorded by then all the same.
    switch (mode) {
      case Mode::Stall:
        return TestHttpResponse::stalled();
      case Mode::NotFound:
        return TestHttpResponse::text(404, "<html><body>404 Not Found</body></html>", "text/html");
      case Mode::ServerError:
        return TestHttpResponse::text(500, "<html><body>500 Internal Server Error</body></html>", "text/html");
      default:
        break;
    }
    if (!seen.signatureHolds) return TestHttpResponse::text(403, "forbidden");
    // The wait runs outside the lock, so other requests and control lines go on meanwhile. A save
    // has already taken effect when its delayed answer leaves.
    if (mode == Mode::Delay) platform::sleepFor(hold);
    if (mode == Mode::Zero) return TestHttpResponse::text(200, "0", "application/json;charset=UTF-8");
    auto json = platform::writeJson(reply);
    const std::string body = json.ok() ? *json : "{}";
    if (mode == Mode::Html) return TestHttpResponse::text(200, body, "text/html;charset=UTF-8");
    if (mode == Mode::Plain) return TestHttpResponse::text(200, body, "text/plain;charset=UTF-8");
    return TestHttpResponse::text(200, body, "application/json;charset=UTF-8");
  });
}

std::vector<PeerCrmRouter::Request> PeerCrmRouter::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

std::vector<PeerCrmRouter::Request> PeerCrmRouter::requestsOf(std::string_view method) const {
  std::vector<Request> out;
  // requests() returns a copy that lives as long as the loop, so moving entries out of it leaves
  // the router's record whole.
  for (auto& r : requests()) {
    if (r.method == method) out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::string> PeerCrmRouter::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

platform::Status loadCrmFixture(const std::string& path, PeerCrmRouter& router) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& section = (*doc)["crm"];
  // A document without the section counts as success and leaves the router as it was, as does a
  // read or parse error, though that one is returned.
  if (!section.isDictionary()) return platform::Status();
  router.setKeys({section["aesKey"].stringValue(), section["aesIv"].stringValue(), section["signString"].stringValue(),
                  section["appKey"].stringValue(), section["paramsKey"].stringValue()});
  if (section["customers"].isDictionary()) {
    // Customers are replaced for the employees named here and kept for others; noAccess entries
    // are added to those present, while keys, products and app are overwritten.
    for (const auto& [empNo, list] : section["customers"].dictionary()) router.setCustomers(empNo, list.array());
  }
  for (const Value& empNo : section["noAccess"].array()) router.setNoAccess(empNo.stringValue());
  router.setProducts(section["products"].array());
  router.setApp(section["app"]);
  return platform::Status();
}

namespace {

platform::Installed<PeerCrmRouter*>& routerSlot() {
  static platform::Installed<PeerCrmRouter*> slot;
  return slot;
}

}  // namespace

void setControlledCrmRouter(PeerCrmRouter* router) { routerSlot().set(router); }
PeerCrmRouter* controlledCrmRouter() { return routerSlot().get(); }

// Three outcomes: "" for done, a text for a missing router or app list, and nothing for words that
// do not fit. The router is looked up first, so without one even an unknown word gets the text.
std::optional<std::string> controlCrmRouter(const std::string& line) {
  PeerCrmRouter* router = controlledCrmRouter();
  if (!router) return "crm: there is no router";
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word == "app") return router->addAppToList() ? "" : "crm: no app record or no app list";
  const auto mode = PeerCrmRouter::modeNamed(word);
  if (!mode) return std::nullopt;
  if (*mode == PeerCrmRouter::Mode::Delay) {
    double seconds = 0;
    // A missing or negative number is refused before anything is set, so the previous mode stays
    // in force.
    if (!(words >> seconds) || seconds < 0) return std::nullopt;
    // The seconds are set before the mode, so no request can meet a newly chosen Delay with the
    // old duration.
    router->setDelay(seconds);
  }
  router->setMode(*mode);
  return "";
}

}  // namespace testpeer
