#include "testpeer/peer_staff_api.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <map>
#include <mutex>
#include <sstream>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

namespace {

// Another key than any build's, for the wrong-key mode.
constexpr std::string_view kWrongKeyHex = "0f0e0d0c0b0a09080706050403020100";

std::string bytesOfHex(std::string_view hex) {
  std::string out;
  if (hex.size() % 2 != 0) return out;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

std::optional<std::string> strictBytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
    return std::nullopt;
  }
  return bytesOfHex(hex);
}

std::string hexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

std::optional<std::string> ecb(bool encrypt, const std::string& key, std::string_view in) {
  if (key.size() != 16) return std::nullopt;
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, k, nullptr, encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  std::string out(in.size() + 16, '\0');
  int n = 0, tail = 0;
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  if (EVP_CipherUpdate(ctx.get(), o, &n, reinterpret_cast<const unsigned char*>(in.data()),
                       static_cast<int>(in.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1) {
    return std::nullopt;
  }
  out.resize(static_cast<std::size_t>(n + tail));
  return out;
}

std::string zlibStream(std::string_view text) {
  uLongf size = compressBound(static_cast<uLong>(text.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
            static_cast<uLong>(text.size()), Z_BEST_COMPRESSION);
  out.resize(size);
  return out;
}

// Each byte as the character of that code point, in UTF-8.
std::string latin1AsUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

enum class Form { Envelope, Whole };

// `name`: the prefix of a reply meant for this address alone ("name:CODE"),
// for a code two addresses share.
struct Route {
  const char* method;
  const char* path;
  const char* key;
  Form form;
  const char* name;
};

constexpr Route kRoutes[] = {
    {"GET", "/ygzz/appAction_appaction.action", "special", Form::Envelope, "action"},
    {"POST", "/ygzz/appAction_appaction.action", "special", Form::Envelope, "action"},
    {"POST", "/ygzz/rewardPunishAppAction_queryRewardPunish", "per", Form::Whole, "penalty"},
    {"GET", "/ygzz/performanceAppAcion_queryPositionScore", "per", Form::Envelope, "positionScore"},
    {"GET", "/ygzz/performanceAppAcion_positionScoreDetail", "per", Form::Envelope, "scoreDetail"},
    {"POST", "/vesk-qrm-open/m/commissionApp/summarizeCommByDayOrMonth", "qvcxf", Form::Whole, "commission"},
    {"POST", "/vesk-qrm-open/m/commissionApp/listCommByDayOrMonth", "qvcxf", Form::Whole, "commission"},
};

// A reply chosen by the request's parameters: "BASE?name=value&…" answers
// when every parameter it names has that text; of several, the one naming
// the most wins. Null when none fits.
const Value* replyByParameters(const std::map<std::string, Value>& replies, const std::string& base,
                               const platform::Dictionary& params) {
  const std::string prefix = base + "?";
  const Value* best = nullptr;
  std::size_t named = 0;
  for (auto it = replies.lower_bound(prefix); it != replies.end() && it->first.starts_with(prefix); ++it) {
    const auto wanted = queryOf(it->first.substr(prefix.size()));
    bool fits = true;
    for (const auto& [name, value] : wanted) fits = fits && params[name].stringValue() == value;
    if (fits && wanted.size() > named) {
      best = &it->second;
      named = wanted.size();
    }
  }
  return best;
}

platform::Installed<PeerStaffApi*>& controlledSlot() {
  static platform::Installed<PeerStaffApi*> slot;
  return slot;
}

}  // namespace

PeerBusinessCodec::PeerBusinessCodec(std::string_view keyHex) : key_(bytesOfHex(keyHex)) {}

PeerBusinessCodec PeerBusinessCodec::wrongKey() { return PeerBusinessCodec(kWrongKeyHex); }

std::string PeerBusinessCodec::encodeText(std::string_view text) const { return hexOf(ecb(true, key_, text).value_or("")); }

std::optional<std::string> PeerBusinessCodec::decodeText(std::string_view hex) const {
  auto bytes = strictBytesOfHex(hex);
  if (!bytes) return std::nullopt;
  return ecb(false, key_, *bytes);
}

std::string PeerBusinessCodec::encodeReply(std::string_view json, bool truncated) const {
  std::string stream = zlibStream(json);
  if (truncated) stream.resize(stream.size() / 2);
  return encodeText(latin1AsUtf8(stream));
}

std::optional<platform::Dictionary> PeerBusinessCodec::decodeParams(std::string_view hex) const {
  auto plain = decodeText(hex);
  if (!plain) return std::nullopt;
  auto doc = platform::parseJson(*plain);
  if (!doc.ok() || !doc->isDictionary()) return std::nullopt;
  return doc->dictionary();
}

std::optional<std::vector<PeerFormPart>> peerMultipartParts(const TestHttpRequest& req) {
  const std::string type = req.headers.value("Content-Type");
  const std::size_t b = type.find("boundary=");
  if (type.rfind("multipart/form-data", 0) != 0 || b == std::string::npos) return std::nullopt;
  const std::string delimiter = "--" + type.substr(b + 9);
  auto headValue = [](const std::string& head, const std::string& name) -> std::optional<std::string> {
    const std::string key = name + "=\"";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t end = head.find('"', at + key.size());
    if (end == std::string::npos) return std::nullopt;
    return head.substr(at + key.size(), end - at - key.size());
  };
  std::vector<PeerFormPart> parts;
  std::size_t at = req.body.find(delimiter);
  while (at != std::string::npos) {
    const std::size_t start = at + delimiter.size();
    if (req.body.compare(start, 2, "--") == 0) return parts;
    const std::size_t headEnd = req.body.find("\r\n\r\n", start);
    const std::size_t next = req.body.find("\r\n" + delimiter, start);
    if (headEnd == std::string::npos || next == std::string::npos || headEnd > next) return std::nullopt;
    const std::string head = req.body.substr(start, headEnd - start);
    PeerFormPart part;
    part.name = headValue(head, "name").value_or("");
    part.fileName = headValue(head, "filename");
    if (const std::size_t t = head.find("Content-Type: "); t != std::string::npos) {
      part.contentType = head.substr(t + 14, head.find("\r\n", t) - t - 14);
    }
    part.data = req.body.substr(headEnd + 4, next - headEnd - 4);
    parts.push_back(std::move(part));
    at = next + 2;
  }
  return std::nullopt;
}

struct PeerStaffApi::State {
  PeerBusinessCodec codec;
  mutable std::mutex mu;
  std::map<std::string, Value> replies;
  std::map<std::string, Handler> handlers;
  Mode mode = Mode::Normal;
  std::string errorCode = "6002";
  std::vector<Request> requests;
};

std::optional<PeerStaffApi::Mode> PeerStaffApi::modeNamed(std::string_view name) {
  static const std::map<std::string_view, Mode> kModes{
      {"normal", Mode::Normal},       {"500", Mode::ServerError},        {"stall", Mode::Stall},
      {"wrongkey", Mode::WrongKey},   {"truncated", Mode::Truncated},    {"errorcode", Mode::ErrorCode},
      {"nonobject", Mode::NonObject}, {"plain", Mode::Plain},
  };
  const auto it = kModes.find(name);
  if (it == kModes.end()) return std::nullopt;
  return it->second;
}

PeerStaffApi::PeerStaffApi(std::string keyHex) : state_(std::make_shared<State>()) {
  state_->codec = PeerBusinessCodec(keyHex);
}

std::string PeerStaffApi::encodeText(std::string_view text) const { return state_->codec.encodeText(text); }

std::optional<std::string> PeerStaffApi::decodeText(std::string_view hex) const { return state_->codec.decodeText(hex); }

std::string PeerStaffApi::encodeReply(std::string_view json) const { return state_->codec.encodeReply(json); }

void PeerStaffApi::install(PeerHttp& http) {
  std::shared_ptr<State> s = state_;
  for (const Route& route : kRoutes) {
    http.server().route(route.method, route.path, [s, route](const TestHttpRequest& req) {
      Request seen;
      seen.method = req.method;
      seen.path = req.path;
      seen.contentType = req.headers.value("Content-Type");
      const auto query = queryOf(req.query);
      if (auto it = query.find("jkid"); it != query.end()) seen.jkid = it->second;
      // The one field: from the query for GET, the form body for POST.
      std::string encoded;
      if (seen.method == "GET") {
        if (auto it = query.find(route.key); it != query.end()) {
          seen.fieldName = it->first;
          encoded = it->second;
        }
      } else if (auto parts = peerMultipartParts(req)) {
        // The picture form: the field in the query, the picture a part.
        for (const PeerFormPart& part : *parts) {
          if (part.fileName) seen.fileParts.push_back(part.name);
        }
        if (auto it = query.find(route.key); it != query.end()) {
          seen.fieldName = it->first;
          encoded = it->second;
        }
      } else if (auto form = platform::formUrlDecode(req.body); form.ok()) {
        // The route's field when it is there, else the last one (refused).
        for (const auto& [name, value] : *form) {
          if (name == "jkid" && form->size() > 1) {
            if (seen.jkid.empty()) seen.jkid = value;
            continue;
          }
          if (seen.fieldName == route.key) continue;
          seen.fieldName = name;
          encoded = value;
        }
      }
      if (auto plain = s->codec.decodeText(encoded)) {
        seen.json = *plain;
        if (auto doc = platform::parseJson(*plain); doc.ok() && doc->isDictionary()) {
          seen.decoded = true;
          seen.params = doc->dictionary();
        }
      }
      const std::string code = !seen.jkid.empty() ? seen.jkid : seen.params.stringForKey("jkId");
      std::lock_guard<std::mutex> lock(s->mu);
      s->requests.push_back(seen);
      if (seen.fieldName != route.key || !seen.decoded) return TestHttpResponse::text(400, "bad parameters");
      const std::string routed = std::string(route.name) + ":" + code;
      const Value* chosen = replyByParameters(s->replies, routed, seen.params);
      if (!chosen) chosen = replyByParameters(s->replies, code, seen.params);
      if (!chosen) {
        auto it = s->replies.find(routed);
        if (it == s->replies.end()) it = s->replies.find(code);
        if (it != s->replies.end()) chosen = &it->second;
      }
      Value reply = chosen ? *chosen : Value("success");
      std::string errorCode = s->mode == Mode::ErrorCode ? s->errorCode : "";
      const auto handler = s->handlers.find(code);
      if (handler != s->handlers.end() && handler->second && errorCode.empty()) {
        if (std::optional<Answer> answer = handler->second(seen)) {
          if (answer->errorCode) {
            errorCode = std::move(*answer->errorCode);
          } else {
            reply = std::move(answer->reply);
          }
        }
      }
      const std::string json = *platform::writeJson(reply, {.allowFragments = true});
      const PeerBusinessCodec codec = s->mode == Mode::WrongKey ? PeerBusinessCodec::wrongKey() : s->codec;
      const bool truncated = s->mode == Mode::Truncated;
      const std::string contentType = "application/json;charset=UTF-8";
      switch (s->mode) {
        case Mode::ServerError:
          return TestHttpResponse::text(500, "");
        case Mode::Stall:
          return TestHttpResponse::stalled();
        case Mode::Plain:
          return TestHttpResponse::text(200, json, contentType);
        default:
          break;
      }
      if (!errorCode.empty()) {
        // An error code travels as its text, compressed and encrypted.
        const std::string envelope = *platform::writeJson(
            Value(platform::Dictionary{{"errorcode", Value(codec.encodeReply(errorCode))}}));
        return TestHttpResponse::text(200, envelope, contentType);
      }
      const bool whole = route.form == Form::Whole || s->mode == Mode::NonObject;
      if (whole) {
        const std::string wrapped =
            *platform::writeJson(Value(platform::Dictionary{{"result", reply}}), {.allowFragments = true});
        return TestHttpResponse::text(200, codec.encodeReply(wrapped, truncated), "text/plain;charset=UTF-8");
      }
      const Value member = reply.isString() && reply.string() == "success" ? reply : Value(codec.encodeReply(json, truncated));
      return TestHttpResponse::text(200, *platform::writeJson(Value(platform::Dictionary{{"result", member}})),
                                    contentType);
    });
  }
}

void PeerStaffApi::setReply(const std::string& code, Value reply) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->replies[code] = std::move(reply);
}

void PeerStaffApi::setHandler(const std::string& code, Handler handler) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->handlers[code] = std::move(handler);
}

void PeerStaffApi::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

void PeerStaffApi::setErrorCode(std::string code) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->errorCode = std::move(code);
}

std::vector<PeerStaffApi::Request> PeerStaffApi::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

void PeerStaffApi::clearRequests() {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->requests.clear();
}

platform::Status loadStaffApiFixture(const std::string& path, PeerStaffApi& api) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& replies = (*doc)["staffApi"]["replies"];
  if (!replies.isDictionary()) return platform::Status();
  for (const auto& [code, reply] : replies.dictionary()) api.setReply(code, reply);
  return platform::Status();
}

void setControlledStaffApi(PeerStaffApi* api) { controlledSlot().set(api); }

std::optional<std::string> staffApiControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string word;
  if (!(in >> word)) return std::nullopt;
  PeerStaffApi* api = controlledSlot().get();
  if (word == "reply") {
    std::string code, json;
    if (!(in >> code)) return std::nullopt;
    std::getline(in >> std::ws, json);
    auto reply = platform::parseJson(json, {.allowFragments = true});
    if (!reply.ok()) return std::nullopt;
    if (!api) return "staffapi: there is no staff API";
    api->setReply(code, std::move(reply).value());
    return "";
  }
  const auto mode = PeerStaffApi::modeNamed(word);
  if (!mode) return std::nullopt;
  std::string code;
  if (*mode == PeerStaffApi::Mode::ErrorCode && (in >> code) && code.empty()) return std::nullopt;
  if (!api) return "staffapi: there is no staff API";
  if (!code.empty()) api->setErrorCode(code);
  api->setMode(*mode);
  return "";
}

}  // namespace testpeer
