/*
 * Answers signed cloud-disk requests by decoding the state field, checking its fields and
 * signature against a per-action template, and then branching on the action. Token, save and page
 * answers depend on scripted settings and on which users have been authorised. Opening the
 * authorisation page remembers its user, and the callback route then authorises that user, so the
 * two must come in that order. All of this lives in one shared state: the route handlers lock it
 * for a whole request, and the inner helpers rely on that lock being held.
 */
#include "testpeer/peer_cloud_gateway.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/crypto.h"
#include "platform/json.h"
#include "platform/url.h"

namespace testpeer {

using platform::Dictionary;
using platform::TestHttpRequest;
using platform::TestHttpResponse;

namespace {

constexpr char kGatewayBadRequest[] = "40001";

// Each action's fields in the order its signature text names them.
const std::map<std::string, std::vector<std::string>, std::less<>>& gatewayTemplates() {
  // The order here fixes the signature text, and the same lists decide which fields a request must
  // have. A new action also needs a branch in State::oauth(), where anything not matched earlier
  // is handled as uploadfile.
  static const std::map<std::string, std::vector<std::string>, std::less<>> templates{
      {"gettoken", {"action", "custom_token", "nonce_str", "timestamp", "user_id"}},
      {"oauth", {"action", "backurl", "custom_token", "nonce_str", "timestamp", "user_id"}},
      {"saveas", {"action", "filename", "nonce_str", "timestamp", "token", "user_id"}},
      {"uploadfile", {"action", "method", "nonce_str", "timestamp", "user_id"}},
      {"preview", {"action", "file_id", "nonce_str", "timestamp", "user_id"}},
  };
  return templates;
}

std::atomic<PeerCloudGateway*> gControlledCloudGateway{nullptr};

// Refusals also travel with HTTP status 200; the client tells them apart by errcode. If the answer
// cannot be written as JSON, the body is "{}".
TestHttpResponse gatewayJson(const Dictionary& answer) {
  auto text = platform::writeJson(platform::Value(answer));
  return TestHttpResponse::text(200, text.ok() ? *text : "{}", "application/json; charset=utf-8");
}

// Both strings are inserted as raw HTML.
TestHttpResponse gatewayPage(const std::string& title, const std::string& body) {
  return TestHttpResponse::text(
      200, "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>" + body + "</body></html>",
      "text/html; charset=utf-8");
}

// The parts of a multipart/form-data body: (head, bytes); none when the
// body does not have that shape.
std::optional<std::vector<std::pair<std::string, std::string>>> gatewayParts(const TestHttpRequest& req) {
  const std::string type = req.headers.value("Content-Type");
  const std::size_t b = type.find("boundary=");
  if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return std::nullopt;
  // 9 is the length of "boundary=". Everything after it is taken as the boundary, so it has to be
  // the last parameter and unquoted.
  const std::string delimiter = "--" + type.substr(b + 9);
  std::vector<std::pair<std::string, std::string>> parts;
  // With boundary B, a body "--B", head, blank line, bytes, "--B--" yields one part: the first
  // round stores it, the second sees the closing "--" and returns. Text before the first delimiter
  // is skipped.
  std::size_t at = req.body.find(delimiter);
  while (at != std::string::npos) {
    const std::size_t start = at + delimiter.size();
    // The only successful exit, so a body cut off before its closing delimiter gives nullopt. A
    // body with just the closing delimiter gives an empty list.
    if (req.body.compare(start, 2, "--") == 0) return parts;
    const std::size_t headEnd = req.body.find("\r\n\r\n", start);
    const std::size_t next = req.body.find("\r\n" + delimiter, start);
    // A blank line found beyond the next delimiter belongs to a later part, which means this one
    // has no end to its head.
    if (headEnd == std::string::npos || next == std::string::npos || headEnd > next) return std::nullopt;
    parts.emplace_back(req.body.substr(start, headEnd - start), req.body.substr(headEnd + 4, next - headEnd - 4));
    // Steps over the line break so that `at` points at the delimiter itself again.
    at = next + 2;
  }
  return std::nullopt;
}

// The value of `name="…"` in a part's head ("" when missing).
std::string gatewayHeadValue(const std::string& head, const std::string& name) {
  const std::string key = name + "=\"";
  const std::size_t at = head.find(key);
  if (at == std::string::npos) return "";
  const std::size_t end = head.find('"', at + key.size());
  // A value whose closing quote is missing is treated like a missing one.
  return end == std::string::npos ? "" : head.substr(at + key.size(), end - at - key.size());
}

}  // namespace

// decode(), refuse(), save() and refused() do not lock: oauth() calls them while holding `mu`, and
// locking again would deadlock.
struct PeerCloudGateway::State {
  std::mutex mu;
  std::string key;
  std::string tokenErrcode = "0";
  std::string token;  // "" → "gw-<user>"
  std::string saveErrcode = "0";
  std::map<std::string, bool> authorised;  // by user id
  // The callback request is not inspected, so this is the sole link between the page that was
  // opened and the user who gets authorised.
  std::string lastOauthUser;
  int nextFileId = 0;
  std::vector<Save> saves;
  // Filled once the signature matches. A request refused later, such as a saveas by POST,
  // therefore appears both here and in `violations`.
  std::vector<Dictionary> requests;
  std::vector<std::string> violations;

  // The state's fields when they hold together; else a violation.
  std::optional<Dictionary> decode(const TestHttpRequest& req) {
    // If the query cannot be decoded, `state` stays empty and is refused below. When the name is
    // repeated, the last value counts.
    auto query = platform::formUrlDecode(req.query);
    std::string state;
    if (query.ok()) {
      for (const auto& [name, value] : *query) {
        if (name == "state") state = value;
      }
    }
    auto bytes = platform::base64Decode(state);
    if (state.empty() || !bytes.ok()) return refuse("state is not Base64: " + state);
    auto json = platform::parseJson(std::string(bytes->begin(), bytes->end()));
    if (!json.ok() || !json->isDictionary()) return refuse("state is not a JSON object");
    const Dictionary fields = json->dictionary();
    const std::string action = fields.stringForKey("action");
    const auto t = gatewayTemplates().find(action);
    if (t == gatewayTemplates().end()) return refuse("unknown action \"" + action + "\"");
    for (const std::string& name : t->second) {
      if (!fields.contains(name)) return refuse(action + " without \"" + name + "\"");
    }
    // The extra one is "sign": gettoken has 5 template fields, so 6 in all. If "sign" is absent
    // and a stray field makes up the number, the comparison below still fails.
    if (fields.size() != t->second.size() + 1) return refuse(action + " with other fields");
    // Built by the same function that is offered publicly, so a caller using it with the same key
    // gets the text checked here.
    const std::string expected = platform::hexString(platform::md5(platform::ByteView(signatureText(fields, key))));
    if (fields.stringForKey("sign") != expected) return refuse(action + " with a wrong sign");
    requests.push_back(fields);
    return fields;
  }
  // Returns nullopt so that decode() can record the reason and fail in one statement.
  std::nullopt_t refuse(std::string why) {
    violations.push_back("cloud gateway: " + std::move(why));
    return std::nullopt;
  }

  TestHttpResponse save(const Dictionary& fields, std::string fileName, std::string content) {
    Save s;
    s.action = fields.stringForKey("action");
    s.userId = fields.stringForKey("user_id");
    s.fileName = std::move(fileName);
    s.token = fields.stringForKey("token");
    s.content = std::move(content);
    // A refused save is still recorded, with an empty fileId, and uses up no number.
    if (saveErrcode != "0") {
      saves.push_back(std::move(s));
      return gatewayJson({{"errcode", saveErrcode}, {"errmsg", "refused"}});
    }
    // Incremented first, so the first accepted save is "disk-1".
    s.fileId = "disk-" + std::to_string(++nextFileId);
    // Copied out because `s` is moved into the list before the answer is built.
    const std::string fileId = s.fileId;
    saves.push_back(std::move(s));
    return gatewayJson({{"errcode", "0"}, {"file_id", fileId}});
  }

  TestHttpResponse oauth(const TestHttpRequest& req) {
    // Held for the whole request, so checking, recording and answering are one step to other
    // threads.
    std::lock_guard<std::mutex> lock(mu);
    auto fields = decode(req);
    if (!fields) return gatewayJson({{"errcode", kGatewayBadRequest}});
    const std::string action = fields->stringForKey("action");
    const std::string user = fields->stringForKey("user_id");
    if (action == "gettoken") {
      // With the token scripted as "null", user 7 gets "null" until authorised and "gw-7"
      // afterwards. An empty token gives "gw-7" at once, and any other text goes to every user
      // unchanged. The errcode is sent as scripted in each case.
      std::string answer = token.empty() ? "gw-" + user : token;
      if (answer == "null" && authorised[user]) answer = "gw-" + user;
      return gatewayJson({{"errcode", tokenErrcode}, {"token", answer}});
    }
    if (action == "oauth") {
      lastOauthUser = user;
      // The parameters are appended with "?", so "backurl" must not already have a query.
      const std::string back = fields->stringForKey("backurl") + "?code=1&state=2&errcode=0";
      return gatewayPage("云盘授权", "<p>允许优信使用您的云盘？</p><p><a href=\"" + back + "\">授权</a></p>");
    }
    if (action == "preview") return gatewayPage("云盘预览", "<p>" + fields->stringForKey("file_id") + "</p>");
    if (action == "saveas") {
      if (req.method != "GET") return refused("saveas by " + req.method);
      return save(*fields, fields->stringForKey("filename"), "");
    }
    // uploadfile
    if (req.method != "POST") return refused("uploadfile by " + req.method);
    // The JSON type matters as well: the string "2" is refused.
    if (!(*fields)["method"].isNumber() || (*fields)["method"].intValue() != 2) return refused("method is not 2");
    auto parts = gatewayParts(req);
    if (!parts || parts->size() != 1 || gatewayHeadValue((*parts)[0].first, "name") != "file") {
      return refused("uploadfile is not one multipart part \"file\"");
    }
    return save(*fields, gatewayHeadValue((*parts)[0].first, "filename"), (*parts)[0].second);
  }
  // For faults found after decoding: records the violation and also supplies the HTTP answer.
  TestHttpResponse refused(std::string why) {
    refuse(std::move(why));
    return gatewayJson({{"errcode", kGatewayBadRequest}});
  }

  TestHttpResponse callback() {
    std::lock_guard<std::mutex> lock(mu);
    // Without an earlier oauth request nobody is authorised, although the page still reports
    // success.
    if (!lastOauthUser.empty()) authorised[lastOauthUser] = true;
    return gatewayPage("授权成功", "<p>授权成功</p>");
  }
};

PeerCloudGateway::PeerCloudGateway(std::string signingKey) : state_(std::make_shared<State>()) {
  state_->key = std::move(signingKey);
}

void PeerCloudGateway::install(platform::HttpTestServer& server) {
  std::weak_ptr<State> weak = state_;
  // One handler serves both GET and POST, so a wrong HTTP method reaches oauth() and is recorded
  // as a violation for that action.
  auto oauth = [weak](const TestHttpRequest& req) {
    auto s = weak.lock();
    return s ? s->oauth(req) : TestHttpResponse::text(503, "");
  };
  server.route("GET", "/cloud/oauth", oauth);
  server.route("POST", "/cloud/oauth", oauth);
  server.route("GET", "/cloud/callback", [weak](const TestHttpRequest&) {
    auto s = weak.lock();
    return s ? s->callback() : TestHttpResponse::text(503, "");
  });
}

void PeerCloudGateway::setTokenAnswer(std::string errcode, std::string token) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->tokenErrcode = std::move(errcode);
  state_->token = std::move(token);
  // Scripting a new token starts over with nobody authorised. The last oauth user is kept, so a
  // further callback authorises that user again.
  state_->authorised.clear();
}

// Applies to later saves, both saveas and uploadfile, until changed.
void PeerCloudGateway::setSaveErrcode(std::string errcode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->saveErrcode = std::move(errcode);
}

std::vector<PeerCloudGateway::Save> PeerCloudGateway::saves() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->saves;
}

std::vector<Dictionary> PeerCloudGateway::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

std::vector<std::string> PeerCloudGateway::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

// Needs no lock, as it reads just its arguments and the fixed templates. Each value is followed by
// "&", so "key=" can be appended directly. Values go in as they are, without URL escaping.
std::string PeerCloudGateway::signatureText(const Dictionary& fields, std::string_view key) {
  const auto t = gatewayTemplates().find(fields.stringForKey("action"));
  if (t == gatewayTemplates().end()) return "";
  std::string text;
  for (const std::string& name : t->second) text += name + "=" + fields[name].stringValue() + "&";
  return text + "key=" + std::string(key);
}

// The pointer is borrowed, so clear it with nullptr before the gateway is destroyed.
void setControlledCloudGateway(PeerCloudGateway* gateway) { gControlledCloudGateway.store(gateway); }
PeerCloudGateway* controlledCloudGateway() { return gControlledCloudGateway.load(); }

}  // namespace testpeer
