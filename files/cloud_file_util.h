// CloudFileUtil: the BelSar build's bridge to the client firm's cloud disk.
// Every request goes to the gateway's "/cloud/oauth" address as one query
// value "state": the request's fields as a JSON object, in Base64, percent-
// encoded. Each request is signed: "sign" is the MD5 (lower-case hex) of
//
//   <field>=<value>&… (every field but "sign", by key) &key=<signing key>
//
// which gives, for the five actions,
//   gettoken   action, custom_token, nonce_str, timestamp, user_id
//   oauth      action, backurl, custom_token, nonce_str, timestamp, user_id
//   saveas     action, filename, nonce_str, timestamp, token, user_id
//   uploadfile action, method, nonce_str, timestamp, user_id
//   preview    action, file_id, nonce_str, timestamp, user_id
//
// Saving a chat file: a "gettoken" request tells whether the user has let
// the client use the disk (token "null": the disk's authorisation page
// opens in the web screen, the user saves again afterwards). Then a file on
// the file server is saved by a GET of a "saveas" request; a file only on
// the device (handed over by another application) by a multipart POST of
// its content, read through the encrypted file store, as the part "file" of
// an "uploadfile" request. The gateway answers {"errcode":"0","file_id":…};
// the file's token and disk id then go to cloud_file.
//
// The gateway's address ("http://host:port") and its signing key are the
// deployment's; the key and the user's tokens are never logged. The login
// token goes only to the gateway (its scheme, host and port).
//
// The token request runs on a serial queue of its own; everything after it
// on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace platform::ui {
class ViewController;
}
namespace store {
class ConvRecord;
}

namespace files {

// The gateway a deployment names.
struct CloudGateway {
  std::string address;     // "http://host:port", without a path; "" for none
  std::string signingKey;  // the 32 hex digits shared with the gateway

  // An http(s) address with a host and no path beyond "/", and a key.
  bool configured() const;
  std::string oauthAddress() const;     // address + "/cloud/oauth"
  std::string callbackAddress() const;  // address + "/cloud/callback"
};

// The fresh values of one request.
struct CloudStamp {
  std::string nonce;      // 32 capital letters
  std::string timestamp;  // device local time, "yyyyMMddHHmmss"
};

// The request kinds ("action").
inline constexpr char kCloudActionGetToken[] = "gettoken";
inline constexpr char kCloudActionOauth[] = "oauth";
inline constexpr char kCloudActionSaveAs[] = "saveas";
inline constexpr char kCloudActionUploadFile[] = "uploadfile";
inline constexpr char kCloudActionPreview[] = "preview";

// What the record of a file handed over by another application holds as
// its body.
inline constexpr char kCloudFromOtherAppBody[] = "FromOtherApp";

class CloudFileUtil {
 public:
  CloudFileUtil() = delete;

  // ---- settings (launch) ----
  // Where the gateway's settings come from, asked at each use (a scripted
  // run may change them while running). Unset: no gateway.
  static void setGatewaySource(std::function<CloudGateway()> source);
  static CloudGateway gateway();

  // ---- requests ----
  static CloudStamp freshStamp();
  // The text that is signed (see above).
  static std::string signatureText(const platform::Dictionary& fields, std::string_view key);
  // "action", the action's own fields, "user_id", "nonce_str", "timestamp",
  // then "sign".
  static platform::Dictionary signedRequest(std::string_view action, const platform::Dictionary& own,
                                            const CloudStamp& stamp, const std::string& userId,
                                            std::string_view key);
  // The same for the logged-in user and the gateway's key.
  static platform::Dictionary request(std::string_view action, const platform::Dictionary& own,
                                      const CloudStamp& stamp);
  // The fields as compact JSON, UTF-8, standard Base64 on one line.
  static std::string jsonTurnBase64(const platform::Dictionary& fields);
  // 32 lower-case hex digits of MD5 of the UTF-8 bytes.
  static std::string md5(std::string_view text);
  // "<address>?state=<code>", the code percent-encoded ("+", "/" and "="
  // must reach the gateway as they are).
  static std::string stateAddress(const std::string& address, const std::string& code);
  // The JSON object of a synchronous GET of the address (the answer read as
  // UTF-8); none for no answer, a status other than 200 or another body.
  static std::optional<platform::Dictionary> getHtmlText(const std::string& address);

  // ---- saving ----
  // Opens an address of the gateway in the web screen (the caller's).
  using PageOpener = std::function<void(const std::string& address)>;
  // Saves the record's file to the disk, or opens the authorisation page
  // through `openPage` when the user has not yet allowed the client. Ends
  // silently when the gateway is not configured, does not answer, or
  // answers an errcode other than "0".
  static void savedTocloud(const std::shared_ptr<store::ConvRecord>& record, PageOpener openPage);
  // The opener that pushes the disk's page in the agent web screen on
  // `screen`'s navigation stack, while the screen lives.
  static PageOpener pageOpenerOn(const std::shared_ptr<platform::ui::ViewController>& screen);
  // The "saveas" save of a file on the file server (named by its token,
  // the record's body).
  static void internalCloudFileUpload(const std::shared_ptr<store::ConvRecord>& record);
  // The "uploadfile" save of a file only on the device.
  static void cloudFileUpload(const std::shared_ptr<store::ConvRecord>& record);
  // Sends a save: a GET of the coded request, or, with a file path, a
  // multipart POST of the file's content (part "file", named `fileName`) to
  // the same address. The answer hides the loading view; success stores
  // (fileToken, file_id) in cloud_file and says so, anything else shows
  // "上传失败，请重试".
  static void startUpFileRequestWithUrl(const std::string& url, const platform::Dictionary& parameters,
                                        const std::string& fileName, const std::string& filePath,
                                        const std::string& fileToken,
                                        const std::shared_ptr<store::ConvRecord>& record);

  // ---- opening ----
  // The address of a "preview" request for the disk file saved for the
  // record's body, after showing the loading view "请稍后" (the caller opens
  // it and hides the view).
  static std::string clounFilePreView(const store::ConvRecord& record);
  // A cloud file's page: the login token is added ("&custom_token=") only
  // when the address's scheme, host and port are the gateway's; any other
  // address opens as it came.
  static std::string cloudFileAddress(const std::string& fileUrl);
  static bool isGatewayAddress(const std::string& url);
};

}  // namespace files
