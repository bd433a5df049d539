#include "session/sso_login.h"

#include <cctype>

#include "agent/access_conn.h"
#include "foundation/log_util.h"
#include "platform/http.h"
#include "platform/url.h"

namespace session {

namespace {

void log(const std::string& line) { foundation::LogUtil::debug(line); }

// Every byte but letters, digits, "-" and "_" as "%xx" in lower-case hex.
std::string lowerHexEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string formValue(std::string_view text) { return platform::percentEscape(text, platform::PercentSet::Component); }

// "host" or "host:port" of an HTTPS address; empty for anything else.
std::string httpsHost(const std::string& address) {
  auto url = platform::parseUrl(address);
  if (!url || url->scheme != "https" || url->host.empty()) return "";
  return url->port < 0 ? url->host : url->host + ":" + std::to_string(url->port);
}

platform::HttpHeaders commonHeaders() {
  return platform::HttpHeaders{
      {"Accept-Language", "zh-CN"},
      {"Content-Type", "application/x-www-form-urlencoded"},
      {"Accept", "text/html, application/xhtml+xml, */*"},
      {"Accept-Encoding", "gzip, deflate"},
      {"User-Agent", "Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; Trident/5.0)"},
      {"Cache-Control", "no-cache"},
  };
}

std::string setCookieText(const platform::HttpHeaders& headers) {
  std::string joined;
  for (const auto& v : headers.getAll("Set-Cookie")) {
    if (!joined.empty()) joined += ", ";
    joined += v;
  }
  return joined;
}

}  // namespace

std::string SsoLogin::formsLoginQuery(const SsoSettings& s) {
  return "TYPE=33554433&REALMOID=" + s.realmId + "&GUID=&SMAUTHREASON=0&METHOD=GET&SMAGENTNAME=-SM-" +
         lowerHexEscape(s.agentName) + "&TARGET=-SM-" + lowerHexEscape(s.portalLoginUrl);
}

std::string SsoLogin::formsLoginBody(const SsoSettings& s, std::string_view account, std::string_view password) {
  return "SMENC=" + formValue("ISO-8859-1") + "&SMLOCALE=" + formValue("US-EN") + "&USER=" + formValue(account) +
         "&PASSWORD=" + formValue(password) + "&smauthreason=0&smagentname=" + formValue(s.agentName) +
         "&postpreservationdata=&target=" + formValue(s.portalLoginUrl);
}

platform::HttpHeaders SsoLogin::formsLoginHeaders(const SsoSettings& s) {
  platform::HttpHeaders h = commonHeaders();
  h.set("Connection", "keep-alive");
  h.set("Referer", s.formsLoginUrl);
  h.set("Host", httpsHost(s.formsLoginUrl));
  return h;
}

platform::HttpHeaders SsoLogin::portalHeaders(const SsoSettings& s, const std::string& cookie) {
  platform::HttpHeaders h = commonHeaders();
  h.set("Host", httpsHost(s.portalLoginUrl));
  h.set("Cookie", cookie);
  return h;
}

platform::HttpClient& SsoLogin::client() {
  static auto* client = [] {
    platform::HttpClientOptions options;
    options.maxRedirects = 0;  // the forms login's 302 is its answer
    return new platform::HttpClient(options);  // process-wide
  }();
  return *client;
}

void SsoLogin::start(const std::string& account, const std::string& password, Callbacks callbacks) {
  cancel();
  settings_ = SsoSettings::current();
  callbacks_ = std::move(callbacks);
  // The password and the session cookie travel only over verified TLS.
  if (httpsHost(settings_.formsLoginUrl).empty() || httpsHost(settings_.portalLoginUrl).empty()) {
    log("SsoLogin::start single-sign-on addresses are missing or not https");
    if (callbacks_.onFailed) callbacks_.onFailed();
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = settings_.formsLoginUrl + "?" + formsLoginQuery(settings_);
  request.headers = formsLoginHeaders(settings_);
  request.body = platform::HttpBody::text(formsLoginBody(settings_, account, password),
                                          "application/x-www-form-urlencoded");
  request.timeoutSeconds = kTimeoutSeconds;
  log("SsoLogin::start forms login for " + account);
  platform::HttpCallbacks cb;
  cb.onFinish = [this](const platform::HttpResponse& r) { formsAnswered(r.status, r.headers, false); };
  cb.onFailure = [this](const platform::HttpResponse& r) { formsAnswered(r.status, r.headers, true); };
  ssorequest_ = client().start(std::move(request), std::move(cb));
}

void SsoLogin::cancel() {
  if (ssorequest_) ssorequest_->cancel();
  if (portalRequest_) portalRequest_->cancel();
  ssorequest_.reset();
  portalRequest_.reset();
}

void SsoLogin::formsAnswered(int status, const platform::HttpHeaders& headers, bool failed) {
  ssorequest_.reset();
  const std::string cookies = setCookieText(headers);
  if ((status == 302 || status == 200) && !cookies.empty()) {
    log("SsoLogin forms login answered " + std::to_string(status));
    if (callbacks_.onAuthenticated) callbacks_.onAuthenticated();
    const auto at = cookies.find("SMSESSION");
    if (at == std::string::npos) return;
    platform::HttpRequest request;
    request.method = "POST";
    request.url = settings_.portalLoginUrl;
    request.headers = portalHeaders(settings_, cookies.substr(at));
    request.timeoutSeconds = kTimeoutSeconds;
    platform::HttpCallbacks cb;
    cb.onFinish = [this](const platform::HttpResponse& r) { portalAnswered(r.status, r.headers, false); };
    cb.onFailure = [this](const platform::HttpResponse& r) { portalAnswered(r.status, r.headers, true); };
    portalRequest_ = client().start(std::move(request), std::move(cb));
    return;
  }
  log("SsoLogin forms login refused or failed, status " + std::to_string(status) + (failed ? " (failed)" : ""));
  if (callbacks_.onFailed) callbacks_.onFailed();
}

void SsoLogin::portalAnswered(int status, const platform::HttpHeaders& headers, bool failed) {
  portalRequest_.reset();
  bool saved = false;
  if (status == 200 && !failed) {
    // Each only when present: a missing header keeps what was saved.
    if (auto user = headers.get(SsoIdentity::kSmUser)) {
      SsoIdentity::save(SsoIdentity::kSmUser, *user);
      saved = true;
    }
    if (auto key = headers.get(SsoIdentity::kSmKey)) {
      SsoIdentity::save(SsoIdentity::kSmKey, *key);
      saved = true;
    }
  }
  log("SsoLogin portal answered " + std::to_string(status));
  if (callbacks_.onPortalDone) callbacks_.onPortalDone(saved);
}

bool appVersionIsOlder(std::string_view appVersion, std::string_view reportedVersion) {
  if (reportedVersion.empty()) return false;
  return agent::compareVersions(appVersion, reportedVersion) < 0;
}

}  // namespace session
