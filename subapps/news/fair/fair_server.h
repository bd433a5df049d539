// The purchase fair's wire to its own server: every call is a form POST of
// "appKey" "0001", "paramsKey" "0002", "params" = lower-case hex of
// AES-128-CBC (PKCS#7) over the call's compact JSON, and "sign" = upper-case
// MD5 of params followed by the sign suffix; 20 s; replies are JSON of four
// content types, fragments allowed; handlers run on the main loop.
//
// Every request ends in exactly one outcome: a reply envelope whose code is
// neither "200" nor "2003", or one that is no object, reaches the failure
// handler with the code (or "-1") and a message, so no caller waits for ever.
//
// The server authenticates nobody: the client names its user and the
// signature proves only a key that every build holds. The key, vector and
// suffix are secrets and never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform {
class HttpClient;
class HttpTask;
}  // namespace platform

namespace fair {

inline constexpr char kAppKey[] = "0001";
inline constexpr char kParamsKey[] = "0002";
inline constexpr double kTimeoutSeconds = 20;
// The code of a reply the client cannot read, and its message.
inline constexpr char kFailureCode[] = "-1";
inline constexpr char kBadFormatMessage[] = "return error format data.";
inline constexpr char kCode2003[] = "2003";

// ---- Method paths (after the base address and "/") ----
inline constexpr char kListPath[] = "iMInternalPurchase/getInternalPurchaseList";
inline constexpr char kNotCheckNumPath[] = "iMInternalPurchase/getNotCheckNumByUserId";
inline constexpr char kSetCheckFlagPath[] = "iMInternalPurchase/setCheckFlagByUserId";
inline constexpr char kVerifyPath[] = "iMInternalPurchase/verifyInternalPurchaseTesserae";

// The build's settings: "FairBaseUrl" (the user layer, then Info.plist; its
// path is "/vesk-qrm-web") and the secrets "fairAesKey", "fairAesIv",
// "fairSignSuffix" (Secrets.plist). Tests put their own.
struct FairSettings {
  std::string baseUrl;  // no trailing slash
  std::string aesKey;
  std::string aesIv;
  std::string signSuffix;
};
FairSettings fairSettings();
void setFairSettingsOverride(std::optional<FairSettings> settings);

// ---- Ciphers and digests ----
class QVSecurityUtil {
 public:
  // AES-128-CBC of the text's bytes under the settings' key and vector;
  // nothing when the cipher fails.
  static std::optional<platform::Data> encryptAES128Data(const std::string& text, const FairSettings& settings);
  // md5Encrypt of the text.
  static std::string encryptMD5String(const std::string& text);
};
// 32 upper-case hex digits of the MD5 of the text (up to a zero byte).
std::string md5Encrypt(const std::string& text);

// The form one call sends.
struct FairForm {
  std::string params;
  std::string sign;
};
FairForm buildForm(const platform::Dictionary& params, const FairSettings& settings);

using FairSuccess = std::function<void(const platform::Value& payload)>;
using FairFailure = std::function<void(const std::string& code, const std::string& message)>;

class QVHTTPPyPirServer {
 public:
  static QVHTTPPyPirServer& shareServer();

  // Tests point it at a client of their own; null: HttpClient::shared().
  void setClient(platform::HttpClient* client);

  void getInternalPurchaseList(const std::string& userId, FairSuccess success, FairFailure failure);
  void getNotCheckNumByUserId(const std::string& userId, FairSuccess success, FairFailure failure);
  void setCheckFlagByUserId(const std::string& userId, const std::vector<std::int64_t>& purchaseIds,
                            FairSuccess success, FairFailure failure);
  // The success handler takes the reply object whole ("code", "msg").
  void verifyInternalPurchaseTesserae(const std::string& tesseraeId, const std::string& verifySource,
                                      FairSuccess success, FairFailure failure);

  // One POST of the form; the envelope unwrapped unless `whole`.
  std::shared_ptr<platform::HttpTask> doRequest(const platform::Dictionary& params, const std::string& method,
                                                FairSuccess success, FairFailure failure, bool whole = false);
  std::string securedWithParams(const platform::Dictionary& params) const;

  // base + "/" + path, or nothing when that is no http(s) address.
  std::optional<std::string> pathForImgWithString(const std::string& path) const;
  // base/internal_purchase?id=ID&introducer_code=USER (nothing encoded).
  std::string pathForInternalPurchaseStr(const std::string& userId, std::int64_t purchaseId) const;

 private:
  QVHTTPPyPirServer() = default;
  platform::HttpClient* client_ = nullptr;
};

}  // namespace fair
