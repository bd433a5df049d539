/*
 * Plays the services over HTTP by sending each request down one path: an NTLM exchange for the
 * mailbox, strict checks that turn the request into a call record, the scripted answer mode, then
 * a result built from per-account tables. Tests fill those tables through setters and afterwards
 * read back the calls and the violations. Everything mutable sits in a shared state behind one
 * mutex, and routes hold that state weakly, so a request that arrives after the object is gone
 * gets 503. Helpers that record something take the mutex themselves, so they must be called with
 * it free.
 */
#include "testpeer/peer_client_firm_soap.h"

#include <atomic>
#include <variant>

#include "platform/crypto.h"
#include "platform/json.h"
#include "testpeer/peer_ntlm.h"

namespace testpeer {

namespace {

// `ns` and `method` are joined without a separator to form the expected SOAPAction, so `ns` has to
// end in "/". The pointers refer to static strings, which lets routes hold copies of the struct.
struct SoapService {
  const char* file;
  const char* method;
  std::string_view ns;
};

// serve() picks the mailbox's NTLM step by namespace but its answer by method name, with the
// mailbox as the final else. A new row therefore needs its own branch there, or it is answered as
// a mailbox request.
const SoapService kFirmServices[] = {
    {"DrevoNotice", "notice", PeerClientFirmSoap::kWorkCircleNamespace},
    {"DKServerWebService", "getAppMessageNum", PeerClientFirmSoap::kCustomerServiceNamespace},
    {"AppCountService", "AppCount", PeerClientFirmSoap::kApprovalNamespace},
    {"xmapi", "getDirInfo_New", PeerClientFirmSoap::kMailProviderNamespace},
};

// Works in a single pass and never rescans its output, so "&amp;lt;" becomes the text "&lt;" and
// not "<". Entities outside the table, such as "&#65;", are copied through unchanged.
std::string soapUnescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (auto [entity, c] : {std::pair<std::string_view, char>{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'},
                             {"&quot;", '"'}, {"&apos;", '\''}}) {
      if (text.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

// `inner` goes in verbatim, so callers must hand over well-formed XML.
std::string soapEnvelopeOf(const std::string& inner) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>" +
         inner + "</soap:Body></soap:Envelope>";
}

// For method "notice" the result element sits in <ns:noticeResponse>. The JSON is not escaped, so
// it must contain no "<" or "&".
std::string soapReturn(const SoapService& service, const std::string& json) {
  return soapEnvelopeOf("<ns:" + std::string(service.method) + "Response xmlns:ns=\"" + std::string(service.ns) +
                        "\"><ns:return>" + json + "</ns:return></ns:" + service.method + "Response>");
}

platform::TestHttpResponse soapFault(int status, const std::string& text) {
  return platform::TestHttpResponse::text(
      status, soapEnvelopeOf("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>" + text +
                             "</faultstring></soap:Fault>"),
      "text/xml; charset=utf-8");
}

// Turns {appid110: 3, appid200: 0} into {"appid110":3,"appid200":0}, in key order because the map
// is sorted. An empty map gives "{}". Keys are written without JSON escaping.
std::string soapCounts(const std::map<std::string, std::int32_t>& counts) {
  std::string out = "{";
  for (const auto& [key, count] : counts) {
    // Any length above 1 means an entry already follows the opening brace.
    if (out.size() > 1) out += ",";
    out += "\"" + key + "\":" + std::to_string(count);
  }
  return out + "}";
}

// Atomic so that one thread can swap the pointer while another reads it; this does not keep the
// object behind it alive.
std::atomic<PeerClientFirmSoap*> gControlledFirmSoap{nullptr};

}  // namespace

struct PeerClientFirmSoap::State {
  // Not recursive: violation() and record() lock it, so serve() holds it only in short blocks that
  // end before either is called.
  std::mutex mu;
  std::map<std::string, std::pair<std::int32_t, std::int32_t>> notices;
  std::map<std::string, std::map<std::string, std::int32_t>> guest;
  std::map<std::string, std::map<std::string, std::int32_t>> approval;
  // May be empty, which counts as 0 unread mails.
  std::function<std::int32_t(const std::string&)> mailbox;
  Answer answer = Answer::Normal;
  // Holds requests that passed the checks, including stalled ones and ones answered with an error.
  // A request answered as a violation is not added here.
  std::vector<Call> calls;
  std::vector<std::string> violations;
  PeerNtlm ntlm{std::string(kNtlmUser), std::string(kNtlmPassword)};

  // Returns the fault as well as recording it, so a failed check can be a single return statement.
  platform::TestHttpResponse violation(const std::string& what) {
    std::lock_guard<std::mutex> lock(mu);
    violations.push_back(what);
    return soapFault(500, what);
  }

  // Checks the headers and the envelope; the call's parameters, or a
  // violation's answer.
  std::variant<Call, platform::TestHttpResponse> read(const SoapService& service, const platform::TestHttpRequest& r) {
    const std::string type = r.headers.value("Content-Type");
    // Only the start is compared, so "text/xml; charset=utf-8" passes.
    if (type.rfind("text/xml", 0) != 0) return violation(std::string(service.file) + ": Content-Type " + type);
    const std::string action = std::string(service.ns) + service.method;
    if (r.headers.value("SOAPAction") != action) {
      return violation(std::string(service.file) + ": SOAPAction " + r.headers.value("SOAPAction"));
    }
    if (r.headers.value("Content-Length") != std::to_string(r.body.size())) {
      return violation(std::string(service.file) + ": Content-Length " + r.headers.value("Content-Length"));
    }
    // Matched literally: no prefix, one space, double quotes and xmlns as the sole attribute.
    const std::string open = "<" + std::string(service.method) + " xmlns=\"" + std::string(service.ns) + "\">";
    const std::string close = "</" + std::string(service.method) + ">";
    const auto start = r.body.find(open);
    const auto end = r.body.find(close);
    // Checking that `end` does not precede `start` keeps the length computed for `inner` from
    // wrapping. The opening tag contains no "</", so a later `end` cannot fall inside it.
    if (r.body.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0) != 0 ||
        r.body.find("<soap:Envelope") == std::string::npos || start == std::string::npos ||
        end == std::string::npos || end < start || r.body.find("</soap:Envelope>") == std::string::npos) {
      return violation(std::string(service.file) + ": not a SOAP 1.1 envelope of " + service.method);
    }
    Call call;
    call.service = service.file;
    call.method = service.method;
    // One element per line: <name>text</name>; a raw "<" or "&" in a value
    // would not be well-formed XML.
    std::string_view inner = std::string_view(r.body).substr(start + open.size(), end - start - open.size());
    // Takes one element off the front per round. For "<usercode>1001</usercode>", lt is 0, gt is 9
    // and valueEnd is 14, so the value is the 4 characters from 10. Text between elements is
    // skipped, and an empty list gives a call without parameters.
    while (true) {
      const auto lt = inner.find('<');
      if (lt == std::string_view::npos) break;
      const auto gt = inner.find('>', lt);
      if (gt == std::string_view::npos) return violation(std::string(service.file) + ": broken element");
      // Everything up to ">" counts as the name, so an element with attributes or a self-closing
      // one finds no matching end tag and is reported as unclosed.
      const std::string name(inner.substr(lt + 1, gt - lt - 1));
      const std::string endTag = "</" + name + ">";
      const auto valueEnd = inner.find(endTag, gt);
      if (valueEnd == std::string_view::npos) return violation(std::string(service.file) + ": unclosed " + name);
      const std::string_view raw = inner.substr(gt + 1, valueEnd - gt - 1);
      // This also refuses nested elements: parameters are flat text.
      if (raw.find('<') != std::string_view::npos) {
        return violation(std::string(service.file) + ": unescaped markup in " + name);
      }
      for (std::size_t amp = raw.find('&'); amp != std::string_view::npos; amp = raw.find('&', amp + 1)) {
        if (raw.find(';', amp) == std::string_view::npos) {
          return violation(std::string(service.file) + ": unescaped & in " + name);
        }
      }
      // Unescaping comes after the markup checks, since a correctly escaped "&lt;" would otherwise
      // look like raw markup. A repeated name keeps its last value.
      call.parameters[name] = soapUnescape(raw);
      inner = inner.substr(valueEnd + endTag.size());
    }
    return call;
  }

  platform::TestHttpResponse serve(const SoapService& service, const platform::TestHttpRequest& r) {
    std::string ntlmUser;
    // Runs before read(), so a request that is still authenticating gets a 401 challenge and its
    // envelope is not judged.
    if (service.ns == kMailProviderNamespace) {
      const PeerNtlm::Outcome auth = ntlm.answer(r.headers.value("Authorization"));
      if (auth.step != PeerNtlm::Step::Accepted) {
        // A client's first request normally has no Authorization header; that is only challenged.
        // A refusal counts as a violation once credentials were sent.
        if (auth.step == PeerNtlm::Step::Refused && !r.headers.value("Authorization").empty()) {
          std::lock_guard<std::mutex> lock(mu);
          violations.push_back(std::string("xmapi: NTLM refused: ") + auth.reason);
        }
        platform::TestHttpResponse challenge = platform::TestHttpResponse::text(401, "", "text/plain");
        challenge.headers.set("WWW-Authenticate", auth.wwwAuthenticate);
        return challenge;
      }
      ntlmUser = auth.user;
    }
    auto read = this->read(service, r);
    if (auto* fault = std::get_if<platform::TestHttpResponse>(&read)) return *fault;
    Call call = std::get<Call>(std::move(read));
    call.ntlmUser = ntlmUser;
    Answer how;
    {
      // Copied once, so a setAnswer() from another thread cannot change the mode halfway through
      // this request.
      std::lock_guard<std::mutex> lock(mu);
      how = answer;
    }
    // The scripted modes come after read(), so header and envelope violations are still reported
    // while the service stalls or fails.
    if (how == Answer::Stall) {
      record(call);
      return platform::TestHttpResponse::stalled();
    }
    if (how == Answer::ErrorText) {
      record(call);
      return soapFault(500, "Server was unable to process request");
    }
    std::string body;
    const std::string method = service.method;
    if (method == "notice") {
      std::pair<std::int32_t, std::int32_t> n{0, 0};
      {
        std::lock_guard<std::mutex> lock(mu);
        // operator[] adds a missing parameter as "", and the recorded call then shows it that way.
        // An unknown account reports 0 and 0.
        if (auto it = notices.find(call.parameters["usercode"]); it != notices.end()) n = it->second;
      }
      body = soapReturn(service, std::string("{\"status\":\"") + (how == Answer::BadStatus ? "1" : "0") +
                                     "\",\"data\":{\"notice\":" + std::to_string(n.first) +
                                     ",\"isHaveNewDrevO\":" + std::to_string(n.second) + "}}");
    } else if (method == "getAppMessageNum" || method == "AppCount") {
      const bool guestCall = method == "getAppMessageNum";
      std::string account;
      if (guestCall) {
        // read() has already unescaped the value, so &quot; is a plain quote again by the time the
        // JSON is parsed.
        auto input = platform::parseJson(call.parameters["jsonInput"]);
        if (!input.ok() || !(*input)["usercode"].isString()) return violation("DKServerWebService: jsonInput");
        account = (*input)["usercode"].string();
      } else {
        account = call.parameters["USERCODE"];
      }
      std::map<std::string, std::int32_t> counts;
      {
        std::lock_guard<std::mutex> lock(mu);
        auto& table = guestCall ? guest : approval;
        if (auto it = table.find(account); it != table.end()) counts = it->second;
      }
      // The two services use opposite codes: getAppMessageNum reports success as "1", AppCount as
      // "0". BadStatus swaps them and leaves the counts in place.
      const char* ok = guestCall ? "1" : "0";
      const char* bad = guestCall ? "0" : "1";
      body = soapReturn(service, std::string("{\"status\":\"") + (how == Answer::BadStatus ? bad : ok) +
                                     "\",\"data\":" + soapCounts(counts) + "}");
    } else {
      // The reference stays valid while the lookups below insert missing keys, because std::map
      // does not move its elements.
      const std::string& user = call.parameters["userid"];
      const std::string sign = platform::hexString(
          platform::md5(user + call.parameters["domain"] + std::string(kMailSigningKey)));
      // A mismatch here is not a violation: the call is recorded as unanswered and the error goes
      // out with status 200. `passwd` is not compared.
      if (call.parameters["sign"] != sign || call.parameters["domain"] != kMailDomain ||
          call.parameters["account"] != kMailDomain || call.parameters["crypttype"] != "11") {
        record(call);
        return platform::TestHttpResponse::text(200, soapEnvelopeOf("<error>sign or domain refused</error>"),
                                                "text/xml; charset=utf-8");
      }
      std::function<std::int32_t(const std::string&)> source;
      {
        std::lock_guard<std::mutex> lock(mu);
        // Copied so that the callback runs without the mutex; it may then call this object's own
        // methods without deadlocking.
        source = mailbox;
      }
      // BadStatus has no effect in this branch: the mailbox's answer has no status field.
      const std::int32_t unread = source ? source(user) : 0;
      body = soapEnvelopeOf("<getDirInfo_NewResponse xmlns=\"" + std::string(kMailProviderNamespace) +
                            "\"><getDirInfo_NewReturn>" + std::to_string(unread) +
                            "</getDirInfo_NewReturn></getDirInfo_NewResponse>");
    }
    // Set on this path alone, so stalled calls, error texts and refused signs keep false. A
    // BadStatus result from the counters still counts as answered.
    call.answered = true;
    record(call);
    return platform::TestHttpResponse::text(200, body, "text/xml; charset=utf-8");
  }

  void record(const Call& call) {
    std::lock_guard<std::mutex> lock(mu);
    calls.push_back(call);
  }
};

PeerClientFirmSoap::PeerClientFirmSoap() : state_(std::make_shared<State>()) {}

// The path is `base` followed directly by the service's name, so `base` must end in "/": "/firm/"
// gives "/firm/xmapi".
void PeerClientFirmSoap::install(platform::HttpTestServer& server, const std::string& base) {
  for (const SoapService& service : kFirmServices) {
    std::weak_ptr<State> weak = state_;
    server.route("POST", base + service.file, [weak, service](const platform::TestHttpRequest& r) {
      // The locked pointer keeps the state alive until this request is answered, even if the owner
      // is destroyed meanwhile.
      auto state = weak.lock();
      if (!state) return platform::TestHttpResponse::text(503, "");
      return state->serve(service, r);
    });
  }
}

// Routes are added before the server starts, so the first request already finds them. A second
// call replaces the earlier server.
platform::Status PeerClientFirmSoap::listen(int port) {
  own_ = std::make_unique<platform::HttpTestServer>();
  install(*own_);
  return own_->start(port);
}

int PeerClientFirmSoap::ownPort() const { return own_ ? own_->port() : 0; }

void PeerClientFirmSoap::setNotice(const std::string& account, std::int32_t notice, std::int32_t flag) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->notices[account] = {notice, flag};
}

// Changes one key and leaves the account's others; a count of 0 is still listed in the answer.
void PeerClientFirmSoap::setGuestCount(const std::string& account, const std::string& key, std::int32_t count) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->guest[account][key] = count;
}

void PeerClientFirmSoap::setApprovalCount(const std::string& account, const std::string& key, std::int32_t count) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->approval[account][key] = count;
}

void PeerClientFirmSoap::setMailboxSource(std::function<std::int32_t(const std::string&)> source) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->mailbox = std::move(source);
}

void PeerClientFirmSoap::setAnswer(Answer answer) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->answer = answer;
}

// Returns a copy taken under the lock, so the caller can walk it while requests keep arriving.
std::vector<PeerClientFirmSoap::Call> PeerClientFirmSoap::calls() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->calls;
}

std::vector<std::string> PeerClientFirmSoap::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

// Forgets only what was recorded; the tables, the mailbox source and the answer mode stay.
void PeerClientFirmSoap::clear() {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->calls.clear();
  state_->violations.clear();
}

// Borrows the pointer without owning it: store nullptr before the object is destroyed.
void setControlledClientFirmSoap(PeerClientFirmSoap* soap) { gControlledFirmSoap.store(soap); }
PeerClientFirmSoap* controlledClientFirmSoap() { return gControlledFirmSoap.load(); }

}  // namespace testpeer
