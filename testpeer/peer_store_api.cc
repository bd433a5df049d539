#include "testpeer/peer_store_api.h"

#include <cctype>
#include <map>
#include <mutex>
#include <sstream>

#include "platform/files.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/thread.h"
#include "platform/url.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;
using platform::Value;

namespace {

platform::Installed<PeerStoreApi*>& storeApiSlot() {
  static platform::Installed<PeerStoreApi*> slot;
  return slot;
}

}  // namespace

struct PeerStoreApi::State {
  PeerBusinessCodec codec;
  mutable std::mutex mu;
  platform::HttpTestServer* server = nullptr;
  std::map<std::string, Value> replies;
  std::map<std::string, Handler> handlers;
  Mode mode = Mode::Normal;
  int status = 500;
  double delay = 0;
  std::vector<Request> requests;

  // The request as recorded: the encoded field from the form, the query or a
  // multipart part without a file name.
  Request read(const TestHttpRequest& req) const {
    Request seen;
    seen.method = req.method;
    seen.path = req.path;
    seen.query = req.query;
    seen.hasBody = !req.body.empty();
    seen.contentType = req.headers.value("Content-Type");
    if (req.path.rfind(kStoreApiPrefix, 0) == 0) seen.operation = req.path.substr(std::string(kStoreApiPrefix).size());
    std::string encoded;
    if (auto parts = peerMultipartParts(req)) {
      for (PeerFormPart& part : *parts) {
        if (part.fileName) {
          seen.files.push_back(std::move(part));
        } else {
          seen.fieldName = part.name;
          encoded = part.data;
        }
      }
    } else {
      auto fields = platform::formUrlDecode(req.method == "GET" ? req.query : req.body);
      if (fields.ok()) {
        for (const auto& [name, value] : *fields) {
          if (name == "jkid") continue;
          seen.fieldName = name;
          encoded = value;
        }
      }
    }
    if (auto plain = codec.decodeText(encoded)) {
      if (auto doc = platform::parseJson(*plain); doc.ok() && (doc->isDictionary() || doc->isArray())) {
        seen.decoded = true;
        seen.params = std::move(doc).value();
      }
    }
    return seen;
  }

  TestHttpResponse answer(const TestHttpRequest& req) {
    Request seen = read(req);
    Value reply;
    Handler handler;
    Mode m;
    double hold;
    int code;
    {
      std::lock_guard<std::mutex> lock(mu);
      requests.push_back(seen);
      std::string key = seen.operation;
      if (seen.operation.empty()) {
        key = "promotion:";
        if (auto q = platform::formUrlDecode(req.query); q.ok()) {
          for (const auto& [n, v] : *q) {
            if (n == "jkid") key += v;
          }
        }
      }
      if (auto h = handlers.find(key); h != handlers.end()) handler = h->second;
      auto it = replies.find(key);
      if (it == replies.end() && seen.operation.empty()) it = replies.find("promotion:");
      reply = it == replies.end() ? Value(platform::Dictionary{{"error_code", Value(0)}}) : it->second;
      m = mode;
      hold = delay;
      code = status;
    }
    if (!seen.decoded) return TestHttpResponse::text(400, "bad parameters");
    if (handler) reply = handler(seen);
    const std::string json = *platform::writeJson(reply, {.allowFragments = true});
    const std::string type = "text/plain;charset=UTF-8";
    switch (m) {
      case Mode::Status:
        return TestHttpResponse::text(code, "<html><body>" + std::to_string(code) + "</body></html>", "text/html");
      case Mode::Stall:
        return TestHttpResponse::stalled();
      case Mode::Close: {
        TestHttpResponse r = TestHttpResponse::text(200, codec.encodeReply(json), type);
        r.dropAfterBytes = 0;
        return r;
      }
      case Mode::Garbage:
        return TestHttpResponse::text(200, "zz-not-a-reply", type);
      case Mode::UpperHex: {
        std::string text = codec.encodeReply(json);
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return TestHttpResponse::text(200, text, type);
      }
      case Mode::Delay:
        platform::sleepFor(hold);
        break;
      case Mode::Normal:
        break;
    }
    return TestHttpResponse::text(200, codec.encodeReply(json), type);
  }
};

PeerStoreApi::PeerStoreApi() : state_(std::make_shared<State>()) {}

void PeerStoreApi::install(PeerHttp& http) {
  std::shared_ptr<State> s = state_;
  std::vector<std::string> operations;
  {
    std::lock_guard<std::mutex> lock(s->mu);
    s->server = &http.server();
    for (const auto& [op, reply] : s->replies) {
      if (op.rfind("promotion:", 0) != 0) operations.push_back(op);
    }
    for (const auto& [op, handler] : s->handlers) operations.push_back(op);
  }
  for (const std::string& op : operations) {
    http.server().route("POST", kStoreApiPrefix + op, [s](const TestHttpRequest& req) { return s->answer(req); });
  }
  for (const char* method : {"GET", "POST"}) {
    http.server().route(method, kSalePromotionPath, [s](const TestHttpRequest& req) { return s->answer(req); });
  }
}

void PeerStoreApi::setReply(const std::string& operation, Value reply) {
  platform::HttpTestServer* server = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->replies[operation] = std::move(reply);
    server = state_->server;
  }
  if (server && operation.rfind("promotion:", 0) != 0) {
    std::shared_ptr<State> s = state_;
    server->route("POST", kStoreApiPrefix + operation, [s](const TestHttpRequest& req) { return s->answer(req); });
  }
}

void PeerStoreApi::setHandler(const std::string& operation, Handler handler) {
  platform::HttpTestServer* server = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->handlers[operation] = std::move(handler);
    server = state_->server;
  }
  std::shared_ptr<State> s = state_;
  if (server) server->route("POST", kStoreApiPrefix + operation, [s](const TestHttpRequest& req) { return s->answer(req); });
}

void PeerStoreApi::setMode(Mode mode) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mode = mode;
}

void PeerStoreApi::setStatus(int status) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->status = status;
}

void PeerStoreApi::setDelay(double seconds) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->delay = seconds;
}

std::vector<PeerStoreApi::Request> PeerStoreApi::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

void PeerStoreApi::clearRequests() {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->requests.clear();
}

platform::Status loadStoreApiFixture(const std::string& path, PeerStoreApi& api) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const Value& replies = (*doc)["storeApi"]["replies"];
  if (!replies.isDictionary()) return platform::Status();
  for (const auto& [op, reply] : replies.dictionary()) api.setReply(op, reply);
  return platform::Status();
}

void setControlledStoreApi(PeerStoreApi* api) { storeApiSlot().set(api); }

std::optional<std::string> storeApiControl(const std::string& arguments) {
  std::istringstream in(arguments);
  std::string word;
  if (!(in >> word)) return std::nullopt;
  PeerStoreApi* api = storeApiSlot().get();
  const std::string none = "storeapi: there is no store API";
  if (word == "reply") {
    std::string op, json;
    if (!(in >> op)) return std::nullopt;
    std::getline(in >> std::ws, json);
    auto reply = platform::parseJson(json, {.allowFragments = true});
    if (!reply.ok()) return std::nullopt;
    if (!api) return none;
    api->setReply(op, std::move(reply).value());
    return "";
  }
  if (word == "delay") {
    double seconds = 0;
    if (!(in >> seconds) || seconds < 0) return std::nullopt;
    if (!api) return none;
    api->setDelay(seconds);
    api->setMode(PeerStoreApi::Mode::Delay);
    return "";
  }
  static const std::map<std::string, PeerStoreApi::Mode> kModes{
      {"normal", PeerStoreApi::Mode::Normal}, {"stall", PeerStoreApi::Mode::Stall},
      {"close", PeerStoreApi::Mode::Close},   {"garbage", PeerStoreApi::Mode::Garbage},
      {"upper", PeerStoreApi::Mode::UpperHex},
  };
  if (word == "401" || word == "403" || word == "404" || word == "500") {
    if (!api) return none;
    api->setStatus(std::stoi(word));
    api->setMode(PeerStoreApi::Mode::Status);
    return "";
  }
  const auto it = kModes.find(word);
  if (it == kModes.end()) return std::nullopt;
  if (!api) return none;
  api->setMode(it->second);
  return "";
}

}  // namespace testpeer
