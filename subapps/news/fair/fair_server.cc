#include "subapps/news/fair/fair_server.h"

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/ascii.h"
#include "platform/http.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/net/string_digests.h"
#include "subapps/business/shell/net/transport_codec.h"
#include "subapps/news/centre/news_requests.h"

namespace fair {

namespace {

platform::Installed<std::optional<FairSettings>>& settingsOverride() {
  static platform::Installed<std::optional<FairSettings>> slot;
  return slot;
}

// No trailing slash, and no empty path segment (a host given with its own
// slash before "/vesk-qrm-web").
std::string withoutTrailingSlash(std::string text) { return business::withoutEmptyPathSegments(std::move(text)); }

std::string describe(const platform::HttpResponse& response) {
  switch (response.error) {
    case platform::HttpError::Timeout:
      return "The request timed out.";
    case platform::HttpError::Cancelled:
      return "cancelled";
    case platform::HttpError::BadStatus:
      return "Request failed: status " + std::to_string(response.status);
    default:
      return "Could not connect to the server.";
  }
}

// The reply's code as text: 200 and "200" alike.
std::string codeOf(const platform::Value& reply) {
  const platform::Value& code = reply["code"];
  if (code.isString()) return code.string();
  if (code.isNumber()) return code.description();
  return "";
}

std::string messageOf(const platform::Value& reply) {
  const platform::Value& msg = reply["msg"];
  return msg.isString() ? msg.string() : std::string();
}

}  // namespace

FairSettings fairSettings() {
  if (auto given = settingsOverride().get()) return *given;
  FairSettings s;
  s.baseUrl = withoutTrailingSlash(settings::buildSetting("FairBaseUrl"));
  s.aesKey = foundation::Secrets::get("fairAesKey");
  s.aesIv = foundation::Secrets::get("fairAesIv");
  s.signSuffix = foundation::Secrets::get("fairSignSuffix");
  return s;
}

void setFairSettingsOverride(std::optional<FairSettings> settings) {
  if (settings) settings->baseUrl = withoutTrailingSlash(settings->baseUrl);
  settingsOverride().set(std::move(settings));
}

// ---- Ciphers ----

std::optional<platform::Data> QVSecurityUtil::encryptAES128Data(const std::string& text,
                                                                const FairSettings& settings) {
  return business::AES128EncryptWithKey(platform::ByteView(text), settings.aesKey, settings.aesIv);
}

std::string QVSecurityUtil::encryptMD5String(const std::string& text) { return md5Encrypt(text); }

std::string md5Encrypt(const std::string& text) { return business::md5Encrypt(text); }

FairForm buildForm(const platform::Dictionary& params, const FairSettings& settings) {
  FairForm form;
  auto cipher = QVSecurityUtil::encryptAES128Data(news::dictionaryToJson(params), settings);
  // A failed cipher sends empty params, signed as the suffix alone.
  if (cipher) form.params = business::convertDataToHexStr(*cipher);
  form.sign = md5Encrypt(form.params + settings.signSuffix);
  return form;
}

// ---- The server ----

QVHTTPPyPirServer& QVHTTPPyPirServer::shareServer() {
  static auto* server = new QVHTTPPyPirServer();  // lives for the process
  return *server;
}

void QVHTTPPyPirServer::setClient(platform::HttpClient* client) { client_ = client; }

std::string QVHTTPPyPirServer::securedWithParams(const platform::Dictionary& params) const {
  return buildForm(params, fairSettings()).params;
}

std::shared_ptr<platform::HttpTask> QVHTTPPyPirServer::doRequest(const platform::Dictionary& params,
                                                                 const std::string& method, FairSuccess success,
                                                                 FairFailure failure, bool whole) {
  const FairSettings settings = fairSettings();
  const FairForm form = buildForm(params, settings);
  platform::HttpRequest request;
  request.method = "POST";
  request.url = settings.baseUrl + "/" + method;
  request.timeoutSeconds = kTimeoutSeconds;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  request.headers.set("Accept", "application/json, text/json, text/plain, text/html");
  request.body = platform::HttpBody::form(
      {{"appKey", kAppKey}, {"paramsKey", kParamsKey}, {"params", form.params}, {"sign", form.sign}});

  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [method, success, failure, whole](const platform::HttpResponse& r) {
    static const std::set<std::string> kTypes{"text/html", "text/plain", "text/json", "application/json"};
    auto decoded = news::decodeReply(r, kTypes);
    if (decoded.error) {
      foundation::LogUtil::debug("fair " + method + ": " + decoded.error->message);
      if (failure) failure(kFailureCode, r.status >= 200 && r.status <= 299 ? decoded.error->message
                                                                            : "Request failed: status " +
                                                                                  std::to_string(r.status));
      return;
    }
    const platform::Value& reply = decoded.value;
    auto written = platform::writeJson(reply);
    foundation::LogUtil::debug("fair " + method + " reply: " + (written.ok() ? *written : std::string()));
    if (!reply.isDictionary()) {
      if (failure) failure(kFailureCode, kBadFormatMessage);
      return;
    }
    if (whole) {
      if (success) success(reply);
      return;
    }
    const std::string code = codeOf(reply);
    if (code == "200") {
      if (success) success(reply["data"]);
    } else if (code == kCode2003) {
      if (success) success(platform::Value(std::string(kCode2003)));
    } else if (failure) {
      failure(code.empty() ? std::string(kFailureCode) : code, messageOf(reply));
    }
  };
  callbacks.onFailure = [method, failure](const platform::HttpResponse& r) {
    foundation::LogUtil::debug("fair " + method + " failed: " + describe(r));
    if (failure) failure(kFailureCode, describe(r));
  };
  auto& client = client_ ? *client_ : platform::HttpClient::shared();
  return client.start(std::move(request), std::move(callbacks));
}

void QVHTTPPyPirServer::getInternalPurchaseList(const std::string& userId, FairSuccess success,
                                                FairFailure failure) {
  doRequest({{"userId", userId}}, kListPath, std::move(success), std::move(failure));
}

void QVHTTPPyPirServer::getNotCheckNumByUserId(const std::string& userId, FairSuccess success,
                                               FairFailure failure) {
  doRequest({{"userId", userId}}, kNotCheckNumPath, std::move(success), std::move(failure));
}

void QVHTTPPyPirServer::setCheckFlagByUserId(const std::string& userId, const std::vector<std::int64_t>& purchaseIds,
                                             FairSuccess success, FairFailure failure) {
  platform::Array ids;
  for (std::int64_t id : purchaseIds) ids.push_back(platform::Value(id));
  doRequest({{"userId", userId}, {"purchaseIds", ids}}, kSetCheckFlagPath, std::move(success), std::move(failure));
}

void QVHTTPPyPirServer::verifyInternalPurchaseTesserae(const std::string& tesseraeId, const std::string& verifySource,
                                                       FairSuccess success, FairFailure failure) {
  doRequest({{"tesseraeId", tesseraeId}, {"verifySource", verifySource}}, kVerifyPath, std::move(success),
            std::move(failure), true);
}

std::optional<std::string> QVHTTPPyPirServer::pathForImgWithString(const std::string& path) const {
  const std::string address = fairSettings().baseUrl + "/" + path;
  if (!address.starts_with("http://") && !address.starts_with("https://")) return std::nullopt;
  if (address.find_first_of(" \t\r\n\"<>") != std::string::npos) return std::nullopt;
  return address;
}

std::string QVHTTPPyPirServer::pathForInternalPurchaseStr(const std::string& userId, std::int64_t purchaseId) const {
  return fairSettings().baseUrl + "/internal_purchase?id=" + std::to_string(purchaseId) + "&introducer_code=" + userId;
}

}  // namespace fair
