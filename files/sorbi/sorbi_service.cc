/*
 * Carries out the exchanges that bring one photo event to the service: a token for each photo, the
 * offset already stored, the upload itself and the final verification. Token and offset requests
 * block and return their answer; uploadRequest only builds a request and leaves sending to the
 * caller, who passes the response to readUploadAnswer; verify starts a task and reports through a
 * callback. The steps that need an address take it from baseAddress and send nothing when it is
 * empty. The settings override and the HTTP client are shared across the process, each behind its
 * own mutex.
 */
#include "files/sorbi/sorbi_service.h"

#include <mutex>
#include <utility>

#include "connection/conn.h"
#include "foundation/device_util.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/url.h"
#include "settings/build_settings.h"

namespace files {

using platform::Dictionary;
using platform::HttpRequest;
using platform::HttpResponse;
using platform::Value;

namespace {

// Used only when the host setting names no port.
constexpr int kSorbiServicePort = 8443;
constexpr std::int32_t kSorbiUploadStored = 10000;

void sorbiLog(const std::string& line) { foundation::LogUtil::debug(line); }

std::mutex& sorbiSettingsMu() {
  static std::mutex mu;
  return mu;
}
// Read and written only with sorbiSettingsMu held.
std::optional<SorbiSettings>& sorbiSettingsOverride() {
  static std::optional<SorbiSettings> settings;
  return settings;
}

// A host setting must be a bare host with an optional port: anything that
// would change the address's path, user or scheme is refused.
bool sorbiPlainHost(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == ':' || c == '[' || c == ']';
    if (!ok) return false;
  }
  return true;
}

bool sorbiNamesPort(const std::string& host) {
  // "[::1]" carries colons without a port; "[::1]:8443" and "h:8443" name one.
  const std::size_t close = host.rfind(']');
  const std::size_t colon = host.rfind(':');
  // In "[::1]" the last colon is at 2, before the bracket at 4, so there is no port; in
  // "[::1]:8443" it is at 5 and names one.
  return colon != std::string::npos && (close == std::string::npos || colon > close);
}

// The JSON object of an answer, or none.
std::optional<Dictionary> sorbiAnswerObject(const HttpResponse& response) {
  auto parsed = platform::parseJson(response.bodyText());
  // Valid JSON whose root is an array or a plain value counts as no answer too, so callers can
  // look up keys without checking.
  if (!parsed.ok() || !parsed->isDictionary()) return std::nullopt;
  return parsed->dictionary();
}

HttpRequest sorbiJsonPost(const std::string& url, const std::string& body, double timeoutSeconds) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = platform::HttpBody::text(body, "application/json; encoding=utf-8");
  request.headers.set("Content-Type", "application/json; encoding=utf-8");
  request.headers.set("Accept", "application/json");
  request.timeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  return request;
}

const char* sorbiUploadResultLine(std::int32_t result) {
  switch (result) {
    case 10001: return "---MD5不匹配";
    case 10002: return "---文件接收长度大于文件长度";
    case 10003: return "---文件接收长度小于文件长度";
    // Null tells the caller there is no extra line to log; the upload has still failed.
    default: return nullptr;
  }
}

}  // namespace

SorbiFlight SorbiFlight::of(const sorbiUploadEventObject& event) {
  // The values are matched by position and all are strings, so a swapped pair would still compile.
  // The boarding number comes before the airport here, the reverse of the event's own order.
  return SorbiFlight{sorbiDashDate(event.selected_date), event.flight_num, event.boarding_num, event.start_airport,
                     event.emp_code};
}

SorbiSettings SorbiService::settings() {
  {
    // The inner block frees the mutex before the configuration is read, so it is held just for the
    // copy. An override replaces all three settings at once; its empty fields are not filled from
    // the configuration.
    std::lock_guard<std::mutex> lock(sorbiSettingsMu());
    if (sorbiSettingsOverride()) return *sorbiSettingsOverride();
  }
  const Dictionary layer = settings::userConfigurationLayer();
  return SorbiSettings{settings::buildSetting(layer, kSorbiServiceHostKey),
                       settings::buildSetting(layer, kSorbiServiceCaFileKey),
                       settings::buildSetting(layer, kSorbiFlightDesignatorKey)};
}

// Passing none goes back to the configured values. The next client() call picks up a changed CA
// file by itself.
void SorbiService::overrideSettings(std::optional<SorbiSettings> settings) {
  std::lock_guard<std::mutex> lock(sorbiSettingsMu());
  sorbiSettingsOverride() = std::move(settings);
}

std::string SorbiService::baseAddress() {
  const std::string host = settings().host;
  if (!sorbiPlainHost(host)) {
    if (!host.empty()) sorbiLog("SorbiService baseAddress: the host setting is not a plain host[:port]");
    return "";
  }
  const std::string origin = sorbiNamesPort(host) ? host : host + ":" + std::to_string(kSorbiServicePort);
  return "https://" + origin + "/vosp";
}

platform::HttpClient& SorbiService::client() {
  // Allocated once and never deleted, so the returned reference stays valid until the process
  // ends, even during static destruction.
  static auto* client = new platform::HttpClient();
  static std::mutex mu;
  static std::string applied;
  const std::string caFile = settings().caFile;
  std::lock_guard<std::mutex> lock(mu);
  // The setting is compared on each call, so a new CA file takes effect without a restart, while
  // an unchanged one is not loaded again. With the setting empty from the start, nothing is
  // applied.
  if (caFile != applied) {
    if (client->setExtraCaFile(caFile).isOk()) {
      applied = caFile;
    } else {
      sorbiLog("SorbiService: the CA file setting holds no certificate; the system's CAs alone are trusted");
      client->setExtraCaFile("");
      // Leaves the bad path different from the applied one, so the next call tries it again and a
      // file repaired in place is picked up.
      applied.clear();
    }
  }
  return *client;
}

double SorbiService::requestTimeout() {
  // Without connection hooks the timeout is the one for net type 0.
  auto hooks = connection::conn::getConn().hooks();
  return foundation::StringUtil::getRequestTimeout(hooks ? hooks->netType() : 0);
}

platform::Result<std::string> SorbiService::tokenBody(const SorbiFlight& flight, std::int64_t fileLength,
                                                      const std::string& fileMd5, const std::string& fileName) {
  return platform::writeJson(Value(Dictionary{{"flightdate", flight.flightDate},
                                              {"flightno", flight.flightNo},
                                              {"boardingno", flight.boardingNo},
                                              {"filelength", fileLength},
                                              {"filemd5", fileMd5},
                                              {"filename", fileName}}));
}

// Names the photos by counting from 0, not from a list: three photos of employee E become
// "E_0.jpg", "E_1.jpg" and "E_2.jpg". These match the names sent with the tokens only if the
// event's photo indexes run from 0 without a gap. The count must cover the whole event, including
// photos uploaded in an earlier pass.
platform::Result<std::string> SorbiService::verifyBody(const SorbiFlight& flight, std::size_t photoCount) {
  platform::Array images;
  for (std::size_t i = 0; i < photoCount; ++i) {
    images.emplace_back(sorbiServiceFileName(flight.empCode, static_cast<int>(i)));
  }
  return platform::writeJson(Value(Dictionary{{"flightdate", flight.flightDate},
                                              {"flightno", flight.flightNo},
                                              {"boardingno", flight.boardingNo},
                                              {"depairport", flight.depAirport},
                                              {"opid", flight.empCode},
                                              {"images", Value(std::move(images))}}));
}

// Blocks the calling thread until the service answers or the request fails. Each failure is logged
// and returned as none, so the caller cannot tell a missing file from a refused request except by
// the log. The index must be the photo's own, since it becomes the file name the verification
// later lists.
std::optional<std::string> SorbiService::requestToken(const SorbiFlight& flight, const std::string& photoPath,
                                                      int index, double timeoutSeconds, std::string_view caller,
                                                      std::string_view label) {
  const std::string base = baseAddress();
  auto attributes = platform::itemAttributes(photoPath);
  const auto md5 = foundation::StringUtil::getFileMD5WithPath(photoPath);
  if (base.empty() || !attributes.ok() || !md5) {
    sorbiLog(std::string(caller) + " no token asked: no service address or the photo cannot be read");
    return std::nullopt;
  }
  auto body = tokenBody(flight, static_cast<std::int64_t>(attributes->size), *md5, sorbiServiceFileName(flight.empCode, index));
  if (!body.ok()) {
    sorbiLog(std::string(caller) + " no token asked: " + body.status().message());
    return std::nullopt;
  }
  sorbiLog(platform::format("%@ %@: %@", {std::string(caller), std::string(label), *body}));
  const HttpResponse response = client().send(sorbiJsonPost(base + "/token", *body, timeoutSeconds));
  if (!response.ok() || response.status != 200) {
    sorbiLog(platform::format("%@ token request failed: status %d %@",
                              {std::string(caller), response.status, response.errorMessage}));
    return std::nullopt;
  }
  const auto answer = sorbiAnswerObject(response);
  // An empty text is refused as well, because "" in image_token stands for no token granted.
  if (!answer || !(*answer)["result"].isString() || (*answer)["result"].string().empty()) {
    sorbiLog(std::string(caller) + " token answer without a text \"result\"");
    return std::nullopt;
  }
  return (*answer)["result"].string();
}

// None means the question could not be asked or the request failed; 0 means the service answered
// but gave no usable offset, so the upload starts at the first byte. Like requestToken, it blocks
// until the request ends.
std::optional<std::int32_t> SorbiService::resumeOffset(const std::string& token, double timeoutSeconds) {
  const std::string base = baseAddress();
  if (base.empty()) return std::nullopt;
  HttpRequest request;
  // The token is escaped so that characters such as "&" or "+" cannot split or change the query.
  request.url = base + "/resume?token=" + platform::percentEscape(token, platform::PercentSet::Component);
  request.timeoutSeconds = timeoutSeconds;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  const HttpResponse response = client().send(request);
  if (!response.ok() || response.status != 200) {
    sorbiLog(platform::format("SorbiService resumeOffset failed: status %d %@", {response.status, response.errorMessage}));
    return std::nullopt;
  }
  const auto answer = sorbiAnswerObject(response);
  if (!answer) return 0;
  const Value& result = (*answer)["result"];
  return result.isString() || result.kind() == Value::Kind::Int || result.kind() == Value::Kind::Double
             ? std::max<std::int32_t>(0, result.intValue())
             : 0;
}

// Keeps an offset from 1 up to the file's length and turns the rest into 0. For a file of 1000
// bytes, 400 stays 400 and 1000 stays 1000, which leaves an empty body, while 1001 and -5 become
// 0.
std::int64_t SorbiService::effectiveOffset(std::int64_t storedOffset, std::int64_t fileLength) {
  if (storedOffset < 1 || storedOffset > fileLength) return 0;
  return storedOffset;
}

// Reads the whole file into memory and prepares the part the service does not have yet. With 1000
// bytes and a stored offset of 400, the body is the last 600 bytes and Content-Offset says 400.
// Nothing is sent here; an empty address or an unreadable file comes back as an error status.
platform::Result<HttpRequest> SorbiService::uploadRequest(const sorbiImageObject& photo, const std::string& uploadId,
                                                          std::string_view caller) {
  const std::string base = baseAddress();
  if (base.empty()) return platform::Status::invalidArgument("the photo service has no address");
  auto bytes = platform::readWholeFile(photo.image_path);
  if (!bytes.ok()) return bytes.status();
  const auto length = static_cast<std::int64_t>(bytes->size());
  const std::int64_t offset = effectiveOffset(photo.upload_start_index, length);
  if (photo.upload_start_index > length) {
    // The service cannot hold more than the file: the stored offset belongs
    // to another file or a broken row. Sending from the start is safe.
    sorbiLog(platform::format("%@ stored offset %d beyond the file's %lld bytes: upload from 0",
                              {std::string(caller), photo.upload_start_index, length}));
  }
  // effectiveOffset has limited the offset to 0 through the length, so the start never lies past
  // the end of the bytes. Body and Content-Offset must use this same value, or the service would
  // place the bytes wrongly.
  platform::Data body(bytes->begin() + offset, bytes->end());
  sorbiLog(platform::format("%@ content-length is %@ , content-offset is %@ ,data len is %d ",
                            {std::string(caller), std::to_string(body.size()), std::to_string(offset),
                             static_cast<std::int64_t>(body.size())}));
  HttpRequest request;
  request.method = "POST";
  request.url = base + "/upload";
  request.headers.set("Content-Type", "application/octet-stream");
  request.headers.set("Upload-Token", photo.image_token);
  request.headers.set("Content-Offset", std::to_string(offset));
  request.body = platform::HttpBody::bytes(std::move(body), "application/octet-stream");
  request.timeoutSeconds = requestTimeout();
  request.retriesOnTimeout = 3;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  // Lets the answer's handler tell which event and photo it belongs to; readUploadAnswer takes
  // pic_name from it.
  request.userInfo = Value(Dictionary{{"upload_id", uploadId}, {"pic_name", photo.image_name}});
  return request;
}

// True only for a completed request with status 200 and the stored result code. The status and
// result are logged before that decision, so failures leave a trace too.
bool SorbiService::readUploadAnswer(const HttpResponse& response, std::string_view handler) {
  const auto answer = response.ok() ? sorbiAnswerObject(response) : std::nullopt;
  // Needed because a missing or null result is logged as 0, which would otherwise look like a
  // number the service sent.
  const bool hasResult = answer && !(*answer)["result"].isAbsent() && !(*answer)["result"].isNull();
  const std::int32_t result = hasResult ? (*answer)["result"].intValue() : 0;
  sorbiLog(platform::format("%@,%d,%d", {std::string(handler), response.status, result}));
  if (!response.ok() || response.status != 200 || !hasResult) return false;
  if (result == kSorbiUploadStored) {
    sorbiLog(platform::format("---%@上传成功", {response.userInfo.dictionary().stringForKey("pic_name")}));
    return true;
  }
  if (const char* line = sorbiUploadResultLine(result)) sorbiLog(line);
  return false;
}

std::string SorbiService::verifyAlertText(std::string_view code) {
  static const std::pair<std::string_view, const char*> kAlerts[] = {
      {"001", "单个服务点只能上传1次"}, {"002", "每次上传图片总数超出5张"}, {"003", "校验失败，图片路径无效"},
      {"004", "检验失败，图片数量不符"}, {"005", "图片大小不能超过500kb"},  {"006", "图片格式必须为jpg"},
      {"007", "校验失败，系统异常"},
  };
  for (const auto& [known, text] : kAlerts) {
    if (known == code) return text;
  }
  // A code outside the table, "000" included, has no alert text.
  return "";
}

// There are three kinds of outcome. A failed transport sets transportFailed and nothing is parsed.
// A status other than 200 keeps the code for the caller but gives no alert. With 200 the answer is
// either verified or carries the alert text of its code, which may be empty.
SorbiVerifyAnswer SorbiService::readVerifyAnswer(const HttpResponse& response, std::string_view handler) {
  SorbiVerifyAnswer out;
  out.status = response.status;
  if (!response.ok()) {
    out.transportFailed = true;
    sorbiLog(std::string(handler));
    return out;
  }
  const auto answer = sorbiAnswerObject(response);
  const Value result = answer ? (*answer)["result"] : Value();
  if (result.isString()) out.code = result.string();
  sorbiLog(platform::format("%@ statusCode is %d response is %@",
                            {std::string(handler), response.status, result.isAbsent() ? Value::null() : result}));
  if (response.status != 200) return out;
  // Only the text "000" verifies; a numeric 0 does not, as a result that is not text is never
  // copied into the code.
  out.verified = out.code == "000" && result.isString();
  if (!out.verified) {
    out.alert = verifyAlertText(out.code);
    sorbiLog(platform::format("%@ response is %@", {std::string(handler), out.alert}));
  }
  return out;
}

// When nothing can be sent, done runs before this returns and the result is null, so the caller
// must have its state ready before calling. Otherwise the returned task is running and done gets
// the parsed answer later, from either the finish or the failure callback.
std::shared_ptr<platform::HttpTask> SorbiService::verify(const SorbiFlight& flight, std::size_t photoCount,
                                                          std::function<void(const SorbiVerifyAnswer&)> done,
                                                          std::string_view caller) {
  const std::string base = baseAddress();
  auto body = verifyBody(flight, photoCount);
  if (base.empty() || !body.ok()) {
    sorbiLog(std::string(caller) + " no verification sent: no service address or no body");
    SorbiVerifyAnswer failed;
    failed.transportFailed = true;
    if (done) done(failed);
    return nullptr;
  }
  sorbiLog(platform::format("%@ -check-json-%@", {std::string(caller), *body}));
  // Both callbacks use one shared copy of done, which may be empty and is therefore tested before
  // each call.
  auto shared = std::make_shared<std::function<void(const SorbiVerifyAnswer&)>>(std::move(done));
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [shared](const HttpResponse& r) {
    if (*shared) (*shared)(readVerifyAnswer(r, "checkComplete"));
  };
  callbacks.onFailure = [shared](const HttpResponse& r) {
    if (*shared) (*shared)(readVerifyAnswer(r, "checkFail"));
  };
  return client().start(sorbiJsonPost(base + "/verifyimages", *body, requestTimeout()), std::move(callbacks));
}

// Shows whether a token exists without giving away its characters or its length.
std::string SorbiService::redactedToken(std::string_view token) { return token.empty() ? "(none)" : "***"; }

}  // namespace files
