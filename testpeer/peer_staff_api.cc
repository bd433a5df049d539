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

platform::Installed<PeerStaffApi*>& controlledSlot() {
  static platform::Installed<PeerStaffApi*> slot;
  return slot;
}

}  // namespace

struct PeerStaffApi::State {
  std::string key;
  mutable std::mutex mu;
  std::map<std::string, Value> replies;
  std::map<std::string, Handler> handlers;
  Mode mode = Mode::Normal;
  std::string errorCode = "6002";
  std::vector<Request> requests;

  std::string encodeWith(const std::string& k, std::string_view text) const { return hexOf(ecb(true, k, text).value_or("")); }
  std::string replyWith(const std::string& k, std::string_view json, bool truncated) const {
    std::string stream = zlibStream(json);
    if (truncated) stream.resize(stream.size() / 2);
    return encodeWith(k, latin1AsUtf8(stream));
  }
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
  state_->key = bytesOfHex(keyHex);
}

std::string PeerStaffApi::encodeText(std::string_view text) const { return state_->encodeWith(state_->key, text); }

std::optional<std::string> PeerStaffApi::decodeText(std::string_view hex) const {
  auto bytes = strictBytesOfHex(hex);
  if (!bytes) return std::nullopt;
  return ecb(false, state_->key, *bytes);
}

std::string PeerStaffApi::encodeReply(std::string_view json) const { return state_->replyWith(state_->key, json, false); }

void PeerStaffApi::install(PeerHttp& http) {
  std::shared_ptr<State> s = state_;
  for (const Route& route : kRoutes) {
    http.server().route(route.method, route.path, [s, route](const TestHttpRequest& req) {
      Request seen;
      seen.method = req.method;
      seen.path = req.path;
      const auto query = queryOf(req.query);
      if (auto it = query.find("jkid"); it != query.end()) seen.jkid = it->second;
      // The one field: from the query for GET, the form body for POST.
      std::string encoded;
      if (seen.method == "GET") {
        if (auto it = query.find(route.key); it != query.end()) {
          seen.fieldName = it->first;
          encoded = it->second;
        }
      } else if (auto form = platform::formUrlDecode(req.body); form.ok()) {
        for (const auto& [name, value] : *form) {
          seen.fieldName = name;
          encoded = value;
        }
      }
      if (auto bytes = strictBytesOfHex(encoded)) {
        if (auto plain = ecb(false, s->key, *bytes)) {
          seen.json = *plain;
          if (auto doc = platform::parseJson(*plain); doc.ok() && doc->isDictionary()) {
            seen.decoded = true;
            seen.params = doc->dictionary();
          }
        }
      }
      const std::string code = !seen.jkid.empty() ? seen.jkid : seen.params.stringForKey("jkId");
      std::lock_guard<std::mutex> lock(s->mu);
      s->requests.push_back(seen);
      if (seen.fieldName != route.key || !seen.decoded) return TestHttpResponse::text(400, "bad parameters");
      auto it = s->replies.find(std::string(route.name) + ":" + code);
      if (it == s->replies.end()) it = s->replies.find(code);
      Value reply = it == s->replies.end() ? Value("success") : it->second;
      std::string errorCode = s->mode == Mode::ErrorCode ? s->errorCode : "";
      if (const auto handler = s->handlers.find(code); handler != s->handlers.end() && errorCode.empty()) {
        Answer answer = handler->second(seen);
        if (answer.errorCode.empty()) {
          reply = std::move(answer.reply);
        } else {
          errorCode = std::move(answer.errorCode);
        }
      }
      const std::string json = *platform::writeJson(reply, {.allowFragments = true});
      const std::string key = s->mode == Mode::WrongKey ? bytesOfHex(kWrongKeyHex) : s->key;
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
            Value(platform::Dictionary{{"errorcode", Value(s->replyWith(key, errorCode, false))}}));
        return TestHttpResponse::text(200, envelope, contentType);
      }
      const bool whole = route.form == Form::Whole || s->mode == Mode::NonObject;
      if (whole) {
        const std::string wrapped =
            *platform::writeJson(Value(platform::Dictionary{{"result", reply}}), {.allowFragments = true});
        return TestHttpResponse::text(200, s->replyWith(key, wrapped, truncated), "text/plain;charset=UTF-8");
      }
      const Value member = reply.isString() && reply.string() == "success" ? reply : Value(s->replyWith(key, json, truncated));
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
