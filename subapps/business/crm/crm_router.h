// The customer book's wire to the customer-relations router: one form POST
// per call of the eight fields method, messageFormat "json", v "1.0",
// appKey, paramsKey, params, empNo and sign (written in that order):
//   params = lower-case hex of AES-128-CBC (PKCS#7) over the call's compact
//            JSON, key and vector texts zero-filled to 16 bytes;
//   sign   = lower-case SHA-1 of signing string + params + signing string;
//   empNo  = the signed-in user code without its last two characters, read
//            afresh for every request.
// 20 s time-out on the platform clock; a reply is any JSON value (fragments
// too) of the content types application/json, text/json, text/javascript,
// text/html or text/plain with a status of 200-299; anything else fails.
// Handlers run on the main loop, at most one of them per request, none
// after cancalAllRequest.
//
// The router trusts the signature over params alone and names the clerk by
// empNo; nothing binds a request to the signed-in session. The key, vector,
// signing string, app key and key id are secrets (Secrets.plist) and never
// logged; an https router is verified like every other.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/url.h"
#include "platform/value.h"

namespace platform {
class HttpClient;
class HttpTask;
}  // namespace platform

namespace business::crm {

// The router's path; the build setting names the whole address.
inline constexpr char kRouterPath[] = "/ec-crm/router";
inline constexpr char kRouterUrlSetting[] = "CrmRouterUrl";
// The secrets of the signature and the envelope (the cipher's key and
// vector are the shared "crmAesKey" and "sharedAesIv").
inline constexpr char kSignStringSecret[] = "crmSignString";
inline constexpr char kAppKeySecret[] = "crmAppKey";
inline constexpr char kParamsKeySecret[] = "crmParamsKey";
// The code every failure handler of the router client receives.
inline constexpr char kFailureCode[] = "-1";

struct CrmSettings {
  std::string routerUrl;
  std::string aesKey;
  std::string aesIv;
  std::string signString;
  std::string appKey;
  std::string paramsKey;
};
// The build's (user layer, then Info.plist; the rest Secrets.plist), or the
// test's override.
CrmSettings crmSettings();
void setCrmSettingsOverride(std::optional<CrmSettings> settings);

// ---- Ciphers and digests ----
class CRMSecurityUtil {
 public:
  // AES-128-CBC with PKCS#7 of the text's bytes under the settings' key and
  // vector; nothing when the cipher fails.
  static std::optional<platform::Data> encryptAES128Data(const std::string& text, const CrmSettings& settings);
  // 40 lower-case hex digits.
  static std::string encryptSHA1String(const std::string& text);
  // md5Encrypt of the text: 32 upper-case hex digits.
  static std::string encryptMD5String(const std::string& text);
};

// ---- The HTTP service ----
class CRMBaseNetworkingService {
 public:
  static constexpr double kTimeoutSeconds = 20;
  using Success = std::function<void(const platform::Value& reply, const std::shared_ptr<platform::HttpTask>& task)>;
  using Failure = std::function<void(const std::string& description)>;

  // The reply types taken besides the JSON defaults.
  static const std::set<std::string>& acceptableContentTypes();

  // Tests point it at a client of their own; null: HttpClient::shared().
  void setClient(platform::HttpClient* client) { client_ = client; }
  // A form POST; exactly one handler runs on the main loop unless the
  // request is cancelled first.
  std::shared_ptr<platform::HttpTask> POST(const std::string& url, const platform::FormFields& parameters,
                                           Success success, Failure failure);
  // Cancels every request still running.
  void cancelAll();

 private:
  platform::HttpClient* client_ = nullptr;
  std::vector<std::weak_ptr<platform::HttpTask>> tasks_;
};

// ---- The router client ----
class CRMHTTPPyPirServer {
 public:
  using Success = CRMBaseNetworkingService::Success;
  // The code "-1" and the error's description.
  using Failure = std::function<void(const std::string& code, const std::string& description)>;

  static CRMHTTPPyPirServer& shareServer();
  CRMBaseNetworkingService& workingService() { return workingService_; }

  std::string getEmpNo() const;
  // Compact JSON, enciphered, hex; "" when the cipher fails.
  std::string securedWithParams(const platform::Dictionary& params) const;
  // The text itself enciphered and hex-encoded as params is.
  std::string securedWithSortStr(const std::string& text) const;
  // The text's UTF-8 bytes as upper-case hex.
  static std::string hexStringFromString(const std::string& text);
  // Key then value for each key in ascending order, digit runs compared as
  // numbers ("a9" before "a10"), no separators.
  static std::string finalSignString(const platform::Dictionary& params);

  // The eight fields of one request, in the order they are written.
  platform::FormFields envelope(const platform::Dictionary& params, const std::string& method) const;
  std::shared_ptr<platform::HttpTask> doRequest(const platform::Dictionary& params, const std::string& method,
                                                Success success, Failure failure);

  // "list" of one page ("" the first); pageNo always sent.
  std::shared_ptr<platform::HttpTask> getListWithPageNo(const std::string& pageNo, Success success, Failure failure);
  // "list" with no members.
  std::shared_ptr<platform::HttpTask> getList(Success success, Failure failure);
  std::shared_ptr<platform::HttpTask> getQuery(const std::string& customerId, Success success, Failure failure);
  // The record's dictionary as given.
  std::shared_ptr<platform::HttpTask> saveOrUpdate(const platform::Dictionary& record, Success success,
                                                   Failure failure);
  // parentProductId only when the id is not empty.
  std::shared_ptr<platform::HttpTask> getProducts(const std::string& parentProductId, Success success,
                                                  Failure failure);
  std::shared_ptr<platform::HttpTask> search(const std::string& productName, Success success, Failure failure);
  void cancalAllRequest();

 private:
  CRMHTTPPyPirServer() = default;
  CRMBaseNetworkingService workingService_;
};

}  // namespace business::crm
