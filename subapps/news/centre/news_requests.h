// The news centre's wire: signed GETs to the news server over the shared
// HTTP client, the reply envelope, the JSON texts that are signed, and the
// names (notifications, one user-defaults key) the centre's screens share.
//
// Every request carries "appKey", "params" (the compact JSON of the call's
// parameters) and "signature" = md5String(params + newsSignKey); the server
// hashes the "params" it receives, so the text goes out exactly as hashed
// (percent-encoded in the query). Replies are JSON of four content types,
// 200-299, within 30 s; handlers run on the main loop. A time-out reaches
// the failure handler as code -1001.
//
// The news server is plain HTTP: its replies are never trusted as markup
// (the pages that show them escape them) and the signing key never leaves
// the client.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/http.h"
#include "platform/value.h"

namespace news {

// ---- Shared names ----
inline constexpr char kBackHome[] = "backHome";
inline constexpr char kNewOneActivity[] = "newOneActivity";
inline constexpr char kActivityEndRefresh[] = "activityEndRefresh";
inline constexpr char kWechatSessionShare[] = "wechatSessionShare";
inline constexpr char kNewsEndRefresh[] = "newsEndRefresh";
inline constexpr char kCloseAllVideo[] = "closeAllVideo";
inline constexpr char kVideoEndRefresh[] = "videoEndRefresh";
inline constexpr char kTabBarButtonRepeatClick[] = "FNTabBarButtonRepeatClickNotification";
inline constexpr char kTitleButtonRepeatClick[] = "FNTitleButtonRepeatClickNotification";
inline constexpr char kReadTabBarRefreshReady[] = "FNReadTabBarRefreshReady";

// ---- Paths ----
inline constexpr char kListPath[] = "/app/c";
inline constexpr char kActivityPath[] = "/app/ac";
inline constexpr char kChannelPath[] = "/app/t";
inline constexpr char kLikeUpPath[] = "/app/ac/likeUp";
inline constexpr char kLikeDownPath[] = "/app/ac/likeDown";
inline constexpr char kShareUpPath[] = "/app/ac/shareUp";
inline constexpr char kViewCountPath[] = "/app/ac/viewCount";

// The platform's error codes as callers compare them.
inline constexpr int kTimedOutCode = -1001;
inline constexpr int kCancelledCode = -999;
inline constexpr int kCannotConnectCode = -1004;
inline constexpr int kBadServerResponseCode = -1011;
inline constexpr int kUnacceptableContentTypeCode = -1016;
inline constexpr int kNotJsonCode = 3840;

// The build's settings: "NewsBaseUrl" and "NewsAppKey" (the user layer,
// then Info.plist), the secret "NewsSignKey" (Secrets.plist). Tests put
// their own.
struct NewsSettings {
  std::string baseUrl;  // scheme and host (and port), no trailing slash
  std::string appKey;
  std::string signKey;
};
NewsSettings newsSettings();
void setNewsSettingsOverride(std::optional<NewsSettings> settings);

struct NewsError {
  int code = 0;
  std::string message;  // for logs
};

using NewsProgress = std::function<void(std::int64_t done, std::int64_t total)>;
using NewsSuccess = std::function<void(const platform::Value& reply)>;
using NewsFailure = std::function<void(const NewsError& error)>;

// The one client of the process and its settings, applied to every request.
class FNHTTPManager {
 public:
  static constexpr double kTimeoutInterval = 30;

  static FNHTTPManager& sharedHTTPSession();
  // The shared manager with the 30 s time-out and "text/html" accepted.
  static FNHTTPManager& manager();

  platform::HttpClient& client() const;
  // Tests point it at a client of their own; null: HttpClient::shared().
  void setClient(platform::HttpClient* client);
  double timeoutInterval() const { return timeoutInterval_; }
  const std::set<std::string>& acceptableContentTypes() const { return contentTypes_; }

 private:
  FNHTTPManager();
  platform::HttpClient* client_ = nullptr;
  double timeoutInterval_ = 60;
  std::set<std::string> contentTypes_;
};

// What a reply becomes: the JSON value, or why it is refused (a status
// outside 200-299, another content type, a body that is not JSON).
struct DecodedReply {
  platform::Value value;
  std::optional<NewsError> error;
};
DecodedReply decodeReply(const platform::HttpResponse& response, const std::set<std::string>& contentTypes);

class FNNetWorking {
 public:
  // GET of `url` with `query` appended (each key and value percent-encoded);
  // no query when it is empty (the URL carries its own). Handlers may be
  // empty.
  static std::shared_ptr<platform::HttpTask> GET(const std::string& url, const platform::FormFields& query,
                                                 NewsProgress progress, NewsSuccess success, NewsFailure failure);
  // The same exchange as a POST whose form body carries the fields.
  static std::shared_ptr<platform::HttpTask> POST(const std::string& url, const platform::FormFields& fields,
                                                  NewsProgress progress, NewsSuccess success, NewsFailure failure);
};

// ---- JSON texts ----
// Compact, keys in insertion order, UTF-8 as is.
std::string dictionaryToJson(const platform::Dictionary& dictionary);
std::string arrayToJson(const platform::Array& array);
// Nothing for no text; a parse error is logged ("json解析失败：…") and gives
// nothing.
std::optional<platform::Value> dictionaryWithJsonString(const std::optional<std::string>& text);

// ---- Signed requests ----
struct SignedQuery {
  std::string appKey;
  std::string params;
  std::string signature;
  platform::FormFields fields() const;
};
SignedQuery signParams(std::string params, const NewsSettings& settings);

// newsBaseUrl + path.
std::string newsUrl(std::string_view path, const NewsSettings& settings);

// The signed GET every data class sends: `params` signed and sent to path.
std::shared_ptr<platform::HttpTask> getSigned(std::string_view path, const platform::Dictionary& params,
                                              NewsSuccess success, NewsFailure failure);
// The channel list's GET: params is the empty text, the URL is formatted whole.
std::shared_ptr<platform::HttpTask> getChannelList(NewsSuccess success, NewsFailure failure);

// A counter reply's verdict: the text form of "data" is "1".
bool counterDone(const platform::Value& reply);
// reply."data"."list" when it is an array, else nothing.
std::optional<platform::Array> replyList(const platform::Value& reply);

// A process-wide engine that no screen uses: a GET through the shared client
// with default settings.
class BaseEngine {
 public:
  static BaseEngine& shareEngine();
  std::shared_ptr<platform::HttpTask> runRequestWithPara(const platform::Dictionary& para, const std::string& path,
                                                         NewsSuccess success, NewsFailure failure);

 private:
  BaseEngine() = default;
};

}  // namespace news
