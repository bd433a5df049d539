#include "testpeer/peer_backlog.h"

#include "platform/crypto.h"
#include "platform/json.h"
#include "platform/url.h"

namespace testpeer {

struct PeerBacklog::State {
  mutable std::mutex mu;
  platform::RsaKey privateKey;
  std::map<std::string, std::int32_t> counts;
  Answer answer = Answer::Count;
  int stalls = 0;
  std::vector<Asked> asked;
  std::vector<std::string> violations;

  platform::TestHttpResponse answerTo(const platform::TestHttpRequest& request);
};

namespace {

std::string fieldOf(const platform::FormFields& fields, const std::string& name) {
  for (const auto& [key, value] : fields) {
    if (key == name) return value;
  }
  return "";
}

platform::TestHttpResponse json(const std::string& text) {
  return platform::TestHttpResponse::text(200, text, "application/json;charset=UTF-8");
}

}  // namespace

platform::TestHttpResponse PeerBacklog::State::answerTo(const platform::TestHttpRequest& request) {
  std::unique_lock<std::mutex> lock(mu);
  if (stalls > 0) {
    --stalls;
    return platform::TestHttpResponse::stalled();
  }
  auto refuse = [&](const std::string& why) {
    violations.push_back("backlog: " + why);
    return json(R"({"result":1,"data":null})");
  };
  auto fields = platform::formUrlDecode(request.body);
  if (!fields.ok()) return refuse("the body is not a form");
  auto sign = platform::base64Decode(fieldOf(*fields, "sign"));
  if (!sign.ok()) return refuse("sign is not Base64");
  auto key = platform::rsaDecryptPkcs1(privateKey, *sign);
  if (!key.ok()) return refuse("sign does not decrypt");
  const std::string k(key->begin(), key->end());
  auto data = platform::base64Decode(fieldOf(*fields, "data"));
  if (!data.ok()) return refuse("data is not Base64");
  auto plain = platform::aesDecrypt(platform::md5(k), platform::CipherMode::Ecb, {}, *data, platform::Padding::Pkcs7);
  if (!plain.ok()) return refuse("data does not decrypt under the key of sign");
  auto body = platform::parseJson(std::string(plain->begin(), plain->end()));
  if (!body.ok() || !(*body)["employeeId"].isString()) return refuse("data holds no employeeId");
  const std::string code = (*body)["employeeId"].stringValue();
  asked.push_back({code, k});

  const auto found = counts.find(code);
  const std::int32_t count = found == counts.end() ? 0 : found->second;
  platform::Dictionary answerData{{"employeeId", code}, {"unReadCount", count}};
  switch (answer) {
    case Answer::Count:
      break;
    case Answer::Refused:
      return json(R"({"result":1,"data":null})");
    case Answer::NullResult:
      return json(*platform::writeJson(platform::Value(platform::Dictionary{
          {"result", platform::Value::null()}, {"data", platform::Value(answerData)}})));
    case Answer::NoCount:
      answerData = platform::Dictionary{{"employeeId", code}};
      break;
    case Answer::Broken:
      return json(R"({"result":0,"data":{"unReadCount":)");
  }
  return json(*platform::writeJson(
      platform::Value(platform::Dictionary{{"result", 0}, {"data", platform::Value(std::move(answerData))}})));
}

PeerBacklog::PeerBacklog()
    : state_(std::make_shared<State>()), server_(platform::HttpTestServer::Tls::Trusted) {
  auto key = platform::RsaKey::generate(1024);
  if (key.ok()) {
    state_->privateKey = *key;
    if (auto der = key->publicKeySpkiDer(); der.ok()) publicKey_ = platform::base64Encode(*der);
  }
  std::weak_ptr<State> weak = state_;
  server_.route("POST", kPath, [weak](const platform::TestHttpRequest& request) {
    auto state = weak.lock();
    if (!state) return platform::TestHttpResponse::text(503, "");
    return state->answerTo(request);
  });
}

platform::Status PeerBacklog::start() {
  if (publicKey_.empty()) return platform::Status::error(platform::Status::Code::Internal, "no key pair");
  return server_.start();
}

std::string PeerBacklog::host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

std::string PeerBacklog::caFile() { return platform::HttpTestServer::trustedCaFile(); }

void PeerBacklog::setCount(const std::string& employeeCode, std::int32_t count) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->counts[employeeCode] = count;
}

void PeerBacklog::setAnswer(Answer answer) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->answer = answer;
}

void PeerBacklog::stallNext(int n) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->stalls = n;
}

std::vector<PeerBacklog::Asked> PeerBacklog::asked() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->asked;
}

std::vector<std::string> PeerBacklog::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

}  // namespace testpeer
