/*
 * Sends the news centre's requests and turns each reply into a JSON value or a NewsError. A signed
 * call reads the settings, writes its parameters as JSON text, hashes that text with the signing
 * key and passes through FNNetWorking to send(), which applies the shared manager's limits and
 * accepted types. callbacksFor joins decoding to the caller's handlers, so a refused reply and a
 * transport failure reach the same failure handler. BaseEngine shares those callbacks but bypasses
 * the manager. The settings override and the manager are process-wide state, read anew for each
 * request.
 */
#include "subapps/news/centre/news_requests.h"

#include <mutex>

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/ascii.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/url.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/json_reply.h"
#include "subapps/business/shell/net/string_digests.h"

namespace news {

namespace {

// The slot is built on first use, so it is ready even for code that runs during static
// initialisation. While it holds no settings, the build's own apply.
platform::Installed<std::optional<NewsSettings>>& settingsOverride() {
  static platform::Installed<std::optional<NewsSettings>> slot;
  return slot;
}

// Paths begin with a slash, so the base must end without one: "host//" becomes "host", and
// "/app/c" then joins with a single slash. A text of slashes alone becomes empty.
std::string withoutTrailingSlash(std::string text) {
  while (!text.empty() && text.back() == '/') text.pop_back();
  return text;
}

// Maps a transport failure to the codes callers compare. A bad status gets the same code here as
// in decodeReply, so callers need not know which side noticed it. Every other fault counts as
// "cannot connect", with the error's name as message when the platform gives no text.
NewsError errorOf(const platform::HttpResponse& response) {
  switch (response.error) {
    case platform::HttpError::Timeout:
      return {kTimedOutCode, "timed out"};
    case platform::HttpError::Cancelled:
      return {kCancelledCode, "cancelled"};
    case platform::HttpError::BadStatus:
      return {kBadServerResponseCode, "status " + std::to_string(response.status)};
    default:
      return {kCannotConnectCode, response.errorMessage.empty() ? platform::httpErrorName(response.error)
                                                                : response.errorMessage};
  }
}

// The callbacks of one exchange: the reply decoded on the main loop.
platform::HttpCallbacks callbacksFor(std::set<std::string> contentTypes, NewsProgress progress, NewsSuccess success,
                                     NewsFailure failure) {
  platform::HttpCallbacks callbacks;
  if (progress) callbacks.onBytesReceived = progress;
  // The accepted types are held by value, so a later insert into the manager's set does not change
  // an exchange under way. The handlers are copied because failure is needed by onFailure as well.
  callbacks.onFinish = [contentTypes = std::move(contentTypes), success, failure](const platform::HttpResponse& r) {
    auto decoded = decodeReply(r, contentTypes);
    if (decoded.error) {
      if (failure) failure(*decoded.error);
      return;
    }
    if (success) success(decoded.value);
  };
  callbacks.onFailure = [failure](const platform::HttpResponse& r) {
    if (failure) failure(errorOf(r));
  };
  return callbacks;
}

std::shared_ptr<platform::HttpTask> send(platform::HttpRequest request, NewsProgress progress, NewsSuccess success,
                                         NewsFailure failure) {
  // Must be manager(), not sharedHTTPSession(): the bare session may still have its 60 s time-out
  // and lack "text/html".
  FNHTTPManager& manager = FNHTTPManager::manager();
  request.timeoutSeconds = manager.timeoutInterval();
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  // Names the same four types the manager's set accepts; a type added to one list has to be added
  // to the other.
  request.headers.set("Accept", "application/json, text/json, text/javascript, text/html");
  return manager.client().start(std::move(request),
                                callbacksFor(manager.acceptableContentTypes(), std::move(progress), std::move(success),
                                             std::move(failure)));
}

}  // namespace

NewsSettings newsSettings() {
  // An override replaces the settings as a whole: a field it leaves empty stays empty and is not
  // filled from the build.
  if (auto given = settingsOverride().get()) return *given;
  NewsSettings s;
  s.baseUrl = withoutTrailingSlash(settings::buildSetting("NewsBaseUrl"));
  s.appKey = settings::buildSetting("NewsAppKey");
  s.signKey = foundation::Secrets::get("NewsSignKey");
  return s;
}

void setNewsSettingsOverride(std::optional<NewsSettings> settings) {
  // newsSettings() returns an override as it stands, so the slash is trimmed on the way in. An
  // empty optional restores the build's settings.
  if (settings) settings->baseUrl = withoutTrailingSlash(settings->baseUrl);
  settingsOverride().set(std::move(settings));
}

// ---- FNHTTPManager ----

FNHTTPManager::FNHTTPManager() : contentTypes_{"application/json", "text/json", "text/javascript"} {}

FNHTTPManager& FNHTTPManager::sharedHTTPSession() {
  static FNHTTPManager* shared = new FNHTTPManager();  // never released
  return *shared;
}

FNHTTPManager& FNHTTPManager::manager() {
  FNHTTPManager& m = sharedHTTPSession();
  // Set again on every call, which is harmless: the time-out is a constant and the set ignores a
  // duplicate insert.
  m.timeoutInterval_ = kTimeoutInterval;
  m.contentTypes_.insert("text/html");
  return m;
}

platform::HttpClient& FNHTTPManager::client() const { return client_ ? *client_ : platform::HttpClient::shared(); }

// Keeps a bare pointer without owning it, so the client must outlive its use here or be replaced
// by null first.
void FNHTTPManager::setClient(platform::HttpClient* client) { client_ = client; }

DecodedReply decodeReply(const platform::HttpResponse& response, const std::set<std::string>& contentTypes) {
  business::JsonReply reply = business::decodeJsonReply(response, contentTypes);
  DecodedReply out;
  out.value = std::move(reply.value);
  if (reply.error) {
    // The default for any fault other than the two tested below. The value is moved out even when
    // there is an error, so callers must test error first.
    int code = kNotJsonCode;
    if (reply.error->fault == business::JsonReplyFault::BadStatus) code = kBadServerResponseCode;
    if (reply.error->fault == business::JsonReplyFault::ContentType) code = kUnacceptableContentTypeCode;
    out.error = NewsError{code, reply.error->message};
  }
  return out;
}

// ---- FNNetWorking ----

std::shared_ptr<platform::HttpTask> FNNetWorking::GET(const std::string& url, const platform::FormFields& query,
                                                      NewsProgress progress, NewsSuccess success, NewsFailure failure) {
  platform::HttpRequest request;
  request.url = url;
  if (!query.empty()) {
    const bool open = !url.empty() && (url.back() == '?' || url.back() == '&');
    // Picks the separator from the URL's end: "/app/c?" gets none, "/app/c" gets "?", and
    // "/app/c?x=1" gets "&".
    request.url += (open ? "" : url.find('?') == std::string::npos ? "?" : "&") + platform::formUrlEncode(query);
  }
  return send(std::move(request), std::move(progress), std::move(success), std::move(failure));
}

std::shared_ptr<platform::HttpTask> FNNetWorking::POST(const std::string& url, const platform::FormFields& fields,
                                                       NewsProgress progress, NewsSuccess success, NewsFailure failure) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = platform::HttpBody::form(fields);
  return send(std::move(request), std::move(progress), std::move(success), std::move(failure));
}

// ---- JSON texts ----

std::string dictionaryToJson(const platform::Dictionary& dictionary) {
  auto text = platform::writeJson(platform::Value(dictionary));
  // An empty dictionary still gives "{}", so an empty text means the value could not be written.
  return text.ok() ? *text : std::string();
}

std::string arrayToJson(const platform::Array& array) {
  auto text = platform::writeJson(platform::Value(array));
  return text.ok() ? *text : std::string();
}

std::optional<platform::Value> dictionaryWithJsonString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto parsed = platform::parseJson(*text);
  if (!parsed.ok()) {
    foundation::LogUtil::debug("json解析失败：" + parsed.status().message());
    return std::nullopt;
  }
  return std::move(parsed).value();
}

// ---- Signed requests ----

platform::FormFields SignedQuery::fields() const {
  return {{"appKey", appKey}, {"params", params}, {"signature", signature}};
}

SignedQuery signParams(std::string params, const NewsSettings& settings) {
  SignedQuery q;
  q.appKey = settings.appKey;
  // Hash before the move below, which empties params. For the text {"a":1} and key K the hashed
  // text is {"a":1}K.
  q.signature = business::md5String(params + settings.signKey);
  q.params = std::move(params);
  return q;
}

std::string newsUrl(std::string_view path, const NewsSettings& settings) { return settings.baseUrl + std::string(path); }

std::shared_ptr<platform::HttpTask> getSigned(std::string_view path, const platform::Dictionary& params,
                                              NewsSuccess success, NewsFailure failure) {
  // Read once, so the key, signature and base URL come from the same settings even if the override
  // changes meanwhile.
  const NewsSettings settings = newsSettings();
  const SignedQuery query = signParams(dictionaryToJson(params), settings);
  return FNNetWorking::GET(newsUrl(path, settings) + "?", query.fields(), nullptr, std::move(success),
                           std::move(failure));
}

std::shared_ptr<platform::HttpTask> getChannelList(NewsSuccess success, NewsFailure failure) {
  const NewsSettings settings = newsSettings();
  const SignedQuery query = signParams("", settings);
  // The query is already complete here, so GET is given no fields and leaves the URL alone.
  // "params=" stays in it, empty, to match the empty text that was signed.
  const std::string url = newsUrl(kChannelPath, settings) + "?appKey=" +
                          platform::percentEscape(query.appKey, platform::PercentSet::Component) +
                          "&params=&signature=" + query.signature;
  return FNNetWorking::GET(url, {}, nullptr, std::move(success), std::move(failure));
}

bool counterDone(const platform::Value& reply) {
  if (!reply.isDictionary()) return false;
  const platform::Value& data = reply["data"];
  return (data.isString() || data.isNumber()) && data.description() == "1";
}

std::optional<platform::Array> replyList(const platform::Value& reply) {
  // Each level is checked before the next is indexed. An empty list comes back as an empty array,
  // which callers can tell from a malformed reply.
  if (!reply.isDictionary() || !reply["data"].isDictionary() || !reply["data"]["list"].isArray()) return std::nullopt;
  return reply["data"]["list"].array();
}

// ---- BaseEngine ----

BaseEngine& BaseEngine::shareEngine() {
  static BaseEngine* engine = new BaseEngine();
  return *engine;
}

std::shared_ptr<platform::HttpTask> BaseEngine::runRequestWithPara(const platform::Dictionary& para,
                                                                   const std::string& path, NewsSuccess success,
                                                                   NewsFailure failure) {
  platform::FormFields query;
  // Values go out in their text form and unsigned; path is used as the whole URL, with no base put
  // before it.
  for (const auto& [key, value] : para) query.emplace_back(key, value.description());
  platform::HttpRequest request;
  request.url = path;
  if (!query.empty()) request.url += (path.find('?') == std::string::npos ? "?" : "&") + platform::formUrlEncode(query);
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  // Starts on the platform's shared client directly, so a client set with setClient and the
  // manager's time-out do not apply, and "application/json" is the one type accepted.
  return platform::HttpClient::shared().start(std::move(request),
                                              callbacksFor({"application/json"}, nullptr, std::move(success),
                                                           std::move(failure)));
}

}  // namespace news
