#include "subapps/business/crm/crm_router.h"

#include <algorithm>

#include "foundation/secrets.h"
#include "platform/http.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/json_reply.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/net/string_digests.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace business::crm {

namespace {

platform::Installed<std::optional<CrmSettings>>& settingsOverride() {
  static platform::Installed<std::optional<CrmSettings>> slot;
  return slot;
}

// The descriptions the failure handlers get, in the words of the phone's
// HTTP stack.
std::string describe(const platform::HttpResponse& r) {
  switch (r.error) {
    case platform::HttpError::Timeout:
      return "The request timed out.";
    case platform::HttpError::Cancelled:
      return "cancelled";
    case platform::HttpError::BadUrl:
      return "unsupported URL";
    case platform::HttpError::Tls:
      return "An SSL error has occurred and a secure connection to the server cannot be made.";
    case platform::HttpError::TooLarge:
      return "The data couldn't be read because it is too large.";
    default:
      return "Could not connect to the server.";
  }
}

std::string describe(const JsonReplyError& error) {
  switch (error.fault) {
    case JsonReplyFault::BadStatus:
      return "Request failed: " + error.message;
    case JsonReplyFault::ContentType:
      return "Request failed: unacceptable " + error.message;
    case JsonReplyFault::NotJson:
      break;
  }
  return "The data couldn't be read because it isn't in the correct format.";
}

// Keys compared as the phone's numeric string comparison does: runs of
// digits by their value, everything else by code unit.
bool numericLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && digit(a[ei])) ++ei;
      while (ej < b.size() && digit(b[ej])) ++ej;
      std::string_view ra(a.data() + i, ei - i);
      std::string_view rb(b.data() + j, ej - j);
      while (ra.size() > 1 && ra.front() == '0') ra.remove_prefix(1);
      while (rb.size() > 1 && rb.front() == '0') rb.remove_prefix(1);
      if (ra.size() != rb.size()) return ra.size() < rb.size();
      if (ra != rb) return ra < rb;
      i = ei;
      j = ej;
      continue;
    }
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (ca != cb) return ca < cb;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

}  // namespace

CrmSettings crmSettings() {
  if (auto given = settingsOverride().get()) return *given;
  CrmSettings s;
  // A run joins its peer's base ("…/") and the path: no empty segment.
  s.routerUrl = withoutEmptyPathSegments(settings::buildSetting(kRouterUrlSetting));
  s.aesKey = foundation::Secrets::get(kCrmAesKeySecret);
  s.aesIv = foundation::Secrets::get(kSharedAesIvSecret);
  s.signString = foundation::Secrets::get(kSignStringSecret);
  s.appKey = foundation::Secrets::get(kAppKeySecret);
  s.paramsKey = foundation::Secrets::get(kParamsKeySecret);
  return s;
}

void setCrmSettingsOverride(std::optional<CrmSettings> settings) { settingsOverride().set(std::move(settings)); }

// ---- CRMSecurityUtil ----

std::optional<platform::Data> CRMSecurityUtil::encryptAES128Data(const std::string& text,
                                                                 const CrmSettings& settings) {
  return AES128EncryptWithKey(platform::ByteView(text), settings.aesKey, settings.aesIv);
}

std::string CRMSecurityUtil::encryptSHA1String(const std::string& text) { return sha1String(text); }

std::string CRMSecurityUtil::encryptMD5String(const std::string& text) { return md5Encrypt(text); }

// ---- CRMBaseNetworkingService ----

const std::set<std::string>& CRMBaseNetworkingService::acceptableContentTypes() {
  static const std::set<std::string> types{"application/json", "text/json", "text/javascript", "text/html",
                                           "text/plain"};
  return types;
}

std::shared_ptr<platform::HttpTask> CRMBaseNetworkingService::POST(const std::string& url,
                                                                   const platform::FormFields& parameters,
                                                                   Success success, Failure failure) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  request.headers.set("Accept", "application/json, text/json, text/javascript, text/html, text/plain");
  request.body = platform::HttpBody::form(parameters);

  // The running request is held by its own callbacks until it ends (the
  // success handler gets the handle); cancelling drops the callbacks and
  // with them the hold.
  auto handle = std::make_shared<std::shared_ptr<platform::HttpTask>>();
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [handle, success, failure](const platform::HttpResponse& r) {
    const std::shared_ptr<platform::HttpTask> task = std::move(*handle);
    JsonReply reply = decodeJsonReply(r, acceptableContentTypes());
    if (reply.error) {
      if (failure) failure(describe(*reply.error));
      return;
    }
    if (success) success(reply.value, task);
  };
  callbacks.onFailure = [handle, failure](const platform::HttpResponse& r) {
    handle->reset();
    if (failure) failure(describe(r));
  };
  auto& client = client_ ? *client_ : platform::HttpClient::shared();
  auto task = client.start(std::move(request), std::move(callbacks));
  *handle = task;
  std::erase_if(tasks_, [](const std::weak_ptr<platform::HttpTask>& t) {
    auto live = t.lock();
    return !live || live->isFinished();
  });
  tasks_.push_back(task);
  return task;
}

void CRMBaseNetworkingService::cancelAll() {
  auto tasks = std::move(tasks_);
  tasks_.clear();
  for (auto& weak : tasks) {
    if (auto task = weak.lock()) task->cancel();
  }
}

// ---- CRMHTTPPyPirServer ----

CRMHTTPPyPirServer& CRMHTTPPyPirServer::shareServer() {
  static auto* server = new CRMHTTPPyPirServer();  // lives for the process
  return *server;
}

std::string CRMHTTPPyPirServer::getEmpNo() const { return UserinfoUtil::getUserCodeWithoutA5(); }

std::string CRMHTTPPyPirServer::securedWithParams(const platform::Dictionary& params) const {
  auto json = platform::writeJson(platform::Value(params));
  return securedWithSortStr(json.ok() ? *json : std::string("{}"));
}

std::string CRMHTTPPyPirServer::securedWithSortStr(const std::string& text) const {
  auto cipher = CRMSecurityUtil::encryptAES128Data(text, crmSettings());
  return cipher ? convertDataToHexStr(*cipher) : std::string();
}

std::string CRMHTTPPyPirServer::hexStringFromString(const std::string& text) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

std::string CRMHTTPPyPirServer::finalSignString(const platform::Dictionary& params) {
  std::vector<std::string> keys = params.keys();
  std::sort(keys.begin(), keys.end(), numericLess);
  std::string out;
  for (const std::string& key : keys) out += key + params[key].description();
  return out;
}

platform::FormFields CRMHTTPPyPirServer::envelope(const platform::Dictionary& params,
                                                  const std::string& method) const {
  const CrmSettings settings = crmSettings();
  const std::string secured = securedWithParams(params);
  // A failed cipher still sends the request, signed over the signing
  // string twice.
  const std::string sign = CRMSecurityUtil::encryptSHA1String(settings.signString + secured + settings.signString);
  return {{"method", method},       {"messageFormat", "json"}, {"v", "1.0"},
          {"appKey", settings.appKey}, {"paramsKey", settings.paramsKey}, {"params", secured},
          {"empNo", getEmpNo()},    {"sign", sign}};
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::doRequest(const platform::Dictionary& params,
                                                                  const std::string& method, Success success,
                                                                  Failure failure) {
  return workingService_.POST(crmSettings().routerUrl, envelope(params, method), std::move(success),
                              [failure](const std::string& description) {
                                if (failure) failure(kFailureCode, description);
                              });
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::getListWithPageNo(const std::string& pageNo, Success success,
                                                                          Failure failure) {
  return doRequest({{"pageNo", pageNo}}, "list", std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::getList(Success success, Failure failure) {
  return doRequest({}, "list", std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::getQuery(const std::string& customerId, Success success,
                                                                 Failure failure) {
  return doRequest({{"customerId", customerId}}, "query", std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::saveOrUpdate(const platform::Dictionary& record,
                                                                     Success success, Failure failure) {
  return doRequest(record, "saveOrUpdate", std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::getProducts(const std::string& parentProductId,
                                                                    Success success, Failure failure) {
  platform::Dictionary params;
  if (!parentProductId.empty()) params.set("parentProductId", parentProductId);
  return doRequest(params, "getProducts", std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpTask> CRMHTTPPyPirServer::search(const std::string& productName, Success success,
                                                               Failure failure) {
  return doRequest({{"productName", productName}}, "search", std::move(success), std::move(failure));
}

void CRMHTTPPyPirServer::cancalAllRequest() { workingService_.cancelAll(); }

}  // namespace business::crm
