#include "testpeer/peer_mail.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/crypto.h"
#include "platform/json.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/url.h"
#include "platform/utf8.h"
#include "testpeer/peer_http.h"

namespace testpeer {

using platform::TestHttpRequest;
using platform::TestHttpResponse;

struct PeerMail::State {
  mutable std::mutex mu;
  std::map<std::string, std::string, std::less<>> passwords;  // account → password
  std::map<std::string, std::vector<PeerMailMessage>, std::less<>> boxes;
  std::map<std::string, std::int32_t, std::less<>> overrides;
  Answer answer = Answer::Normal;
  std::vector<Check> checks;
  std::uint64_t nextId = 1;
  std::unique_ptr<platform::HttpTestServer> own;
};

namespace {

constexpr char kMailSenderAddress[] = "it-service@vesk.example";
constexpr char kMailSenderName[] = "IT服务台";

platform::Data mailKeyBytes() {
  platform::Data key(16, 0);
  std::copy_n(PeerMail::kTestKey.begin(), std::min<std::size_t>(PeerMail::kTestKey.size(), 16), key.begin());
  return key;
}

std::string fieldOf(const platform::FormFields& fields, std::string_view name) {
  for (const auto& [k, v] : fields) {
    if (k == name) return v;
  }
  return {};
}

TestHttpResponse mailJson(const platform::Dictionary& answer) {
  auto text = platform::writeJson(platform::Value(answer));
  return TestHttpResponse::text(200, text.ok() ? text.value() : "{}", "application/json; charset=utf-8");
}

// One check request, read as a form-minded server reads a query: "+" is a
// space, so a client that leaves Base64's "+" unescaped is refused.
TestHttpResponse answerCheck(const std::shared_ptr<PeerMail::State>& s, const TestHttpRequest& req) {
  auto fields = platform::formUrlDecode(req.query);
  const platform::FormFields empty;
  const platform::FormFields& q = fields.ok() ? fields.value() : empty;
  const auto account = PeerMail::decipher(fieldOf(q, "username"));
  const auto password = PeerMail::decipher(fieldOf(q, "password"));
  std::lock_guard<std::mutex> l(s->mu);
  PeerMail::Check check{account.value_or(""), fieldOf(q, "userid"), false};
  switch (s->answer) {
    case PeerMail::Answer::Stall:
      s->checks.push_back(check);
      return TestHttpResponse::stalled();
    case PeerMail::Answer::NotJson:
      s->checks.push_back(check);
      return TestHttpResponse::text(200, "<html><body>Service busy</body></html>", "text/html");
    case PeerMail::Answer::Empty:
      s->checks.push_back(check);
      return TestHttpResponse::text(200, "");
    case PeerMail::Answer::Error:
      s->checks.push_back(check);
      return mailJson({{"status", "error"}});
    case PeerMail::Answer::Normal:
      break;
  }
  const auto known = account ? s->passwords.find(*account) : s->passwords.end();
  if (known == s->passwords.end() || !password || known->second != *password) {
    s->checks.push_back(check);
    return mailJson({{"status", "error"}});
  }
  check.accepted = true;
  s->checks.push_back(check);
  const auto& box = s->boxes[*account];
  std::int32_t unread = static_cast<std::int32_t>(
      std::count_if(box.begin(), box.end(), [](const PeerMailMessage& m) { return m.unread; }));
  if (auto o = s->overrides.find(*account); o != s->overrides.end()) unread = o->second;
  platform::Dictionary answer{{"status", "success"}, {"unreadcount", unread}, {"subject", ""}, {"address", ""},
                              {"name", ""},          {"sendtime", 0},         {"content", ""}};
  for (auto it = box.rbegin(); it != box.rend(); ++it) {
    if (!it->unread) continue;
    answer.set("subject", it->subject);
    answer.set("address", it->fromAddress);
    answer.set("name", it->fromName);
    answer.set("sendtime", it->sendTimeMs);
    answer.set("content", it->content);
    break;
  }
  return mailJson(answer);
}

PeerMail* gControlledMail = nullptr;

}  // namespace

PeerMail::PeerMail(const PeerFixture& fixture) : state_(std::make_shared<State>()) {
  for (const auto& a : fixture.accounts) {
    state_->passwords[a.account] = a.password;
    state_->boxes[a.account];
  }
}

void PeerMail::install(PeerHttp& http) {
  std::shared_ptr<State> s = state_;
  http.server().route("GET", http.prefix() + std::string(kPath),
                      [s](const TestHttpRequest& req) { return answerCheck(s, req); });
}

platform::Status PeerMail::listen(int port) {
  auto server = std::make_unique<platform::HttpTestServer>();
  std::shared_ptr<State> s = state_;
  server->route("GET", "/" + std::string(kPath), [s](const TestHttpRequest& req) { return answerCheck(s, req); });
  if (auto st = server->start(port); !st.isOk()) return st;
  std::lock_guard<std::mutex> l(state_->mu);
  state_->own = std::move(server);
  return platform::Status::ok();
}

int PeerMail::ownPort() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->own ? state_->own->port() : 0;
}

bool PeerMail::deliver(std::string_view account, std::string_view subject, std::string_view content) {
  std::lock_guard<std::mutex> l(state_->mu);
  auto box = state_->boxes.find(account);
  if (box == state_->boxes.end()) return false;
  PeerMailMessage m;
  m.id = state_->nextId++;
  m.subject = std::string(subject);
  m.fromAddress = kMailSenderAddress;
  m.fromName = kMailSenderName;
  m.content = content.empty() ? std::string(subject) : std::string(content);
  m.sendTimeMs = static_cast<std::int64_t>(platform::wallNow() * 1000);
  box->second.push_back(std::move(m));
  return true;
}

bool PeerMail::hasMailbox(std::string_view account) const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->boxes.find(account) != state_->boxes.end();
}

std::vector<PeerMailMessage> PeerMail::mailbox(std::string_view account) const {
  std::lock_guard<std::mutex> l(state_->mu);
  auto box = state_->boxes.find(account);
  return box == state_->boxes.end() ? std::vector<PeerMailMessage>{} : box->second;
}

std::int32_t PeerMail::unreadCount(std::string_view account) const {
  const auto box = mailbox(account);
  return static_cast<std::int32_t>(
      std::count_if(box.begin(), box.end(), [](const PeerMailMessage& m) { return m.unread; }));
}

void PeerMail::markAllRead(std::string_view account) {
  std::lock_guard<std::mutex> l(state_->mu);
  auto box = state_->boxes.find(account);
  if (box == state_->boxes.end()) return;
  for (auto& m : box->second) m.unread = false;
}

void PeerMail::setUnreadOverride(std::string_view account, std::optional<std::int32_t> n) {
  std::lock_guard<std::mutex> l(state_->mu);
  if (n) {
    state_->overrides[std::string(account)] = *n;
  } else if (auto it = state_->overrides.find(account); it != state_->overrides.end()) {
    state_->overrides.erase(it);
  }
}

void PeerMail::setAnswer(Answer answer) {
  std::lock_guard<std::mutex> l(state_->mu);
  state_->answer = answer;
}

PeerMail::Answer PeerMail::answer() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->answer;
}

std::optional<PeerMail::Answer> PeerMail::answerNamed(std::string_view name) {
  if (name == "normal") return Answer::Normal;
  if (name == "error") return Answer::Error;
  if (name == "nonjson") return Answer::NotJson;
  if (name == "empty") return Answer::Empty;
  if (name == "stall") return Answer::Stall;
  return std::nullopt;
}

std::vector<PeerMail::Check> PeerMail::checks() const {
  std::lock_guard<std::mutex> l(state_->mu);
  return state_->checks;
}

std::optional<std::string> PeerMail::decipher(std::string_view base64) {
  auto bytes = platform::base64Decode(base64, platform::Base64Decoding::Lenient);
  if (!bytes.ok() || bytes.value().empty()) return std::nullopt;
  auto plain = platform::aesDecrypt(mailKeyBytes(), platform::CipherMode::Cbc, platform::ByteView(kTestIv), bytes.value(),
                                    platform::Padding::Pkcs7);
  if (!plain.ok()) return std::nullopt;
  std::string text(plain.value().begin(), plain.value().end());
  if (!platform::isValidUtf8(text)) return std::nullopt;
  return text;
}

std::string PeerMail::encipher(std::string_view plain) {
  auto sealed = platform::aesEncrypt(mailKeyBytes(), platform::CipherMode::Cbc, platform::ByteView(kTestIv), platform::ByteView(plain),
                                     platform::Padding::Pkcs7);
  return sealed.ok() ? platform::base64Encode(sealed.value()) : std::string();
}

void setControlledMail(PeerMail* mail) { gControlledMail = mail; }
PeerMail* controlledMail() { return gControlledMail; }

}  // namespace testpeer
