/*
 * Sends encoded parameters to the business servers for four request classes and reports one
 * outcome per call. Each requestWithStrURL variant supplies a lambda that shapes the HTTP request;
 * sendEncoded encodes the parameters, runs the lambda and passes the request to send, which starts
 * a watchdog and the HTTP call. The response, the client's failure and the watchdog then compete,
 * and whichever reaches conclude first sets concluded_ and notifies; the others return early. Kind
 * selects a row of traits that decides logging, the finished flag and how a reply is decoded. An
 * object can be sent again, which abandons its pending call.
 */
#include "subapps/business/shell/net/vesk_requests.h"

#include <algorithm>

#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/reachability.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/url.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace business {

using platform::Value;

namespace {

// How the replies of a class are read.
enum class ReplyForm {
  Whole,     // the body is the encoded reply text
  Envelope,  // {"result": …} or {"errorcode": …}, each member encoded
};

// What the four classes differ in.
struct RequestTraits {
  const char* name;        // for the log
  const char* timeoutLog;  // logged when the watchdog finds the call open
  bool logsStatus;         // "errorCode = %d" on every response
  bool resetsFinished;     // each send starts unfinished
  ReplyForm reply;
};

// The table is indexed by the numeric value of Kind, so its rows must stay in the enumerators'
// order; a new kind needs a row at the matching place.
const RequestTraits& traitsOf(VeskRequest::Kind kind) {
  static constexpr RequestTraits kTable[] = {
      {"VeskStoreRequest", "超时", false, false, ReplyForm::Whole},
      {"VeskBusinessRequest", "连接超时", true, false, ReplyForm::Whole},
      {"VeskStaffRequest", "超时", false, true, ReplyForm::Envelope},
      {"SalePromotionRequest", "超时", false, true, ReplyForm::Whole},
  };
  return kTable[static_cast<int>(kind)];
}

// The store API's watchdog, and the client's time-out where a form sets one.
constexpr double kStoreSeconds = 20;
constexpr double kLongSeconds = 30;
constexpr double kShortSeconds = 10;

// Only the path goes to the log. The query is left out, and for the GET forms that is where jkid
// and the encoded parameters travel.
std::string pathOf(const std::string& url) {
  auto parsed = platform::parseUrl(url);
  return parsed.ok() ? parsed->path : "(unparsed address)";
}

void log(const RequestTraits& t, const std::string& path, const std::string& what) {
  foundation::LogUtil::debug(std::string(t.name) + " " + path + " " + what);
}

Value errorRequest(const char* message) { return Value(platform::Dictionary{{"errorRequest", Value(message)}}); }

// Fragments are allowed, so a reply may be a bare string or number as well as an object or array.
// Failure at either step gives an absent Value, which onResponse turns into an "errorRequest".
Value decodeWhole(const platform::Data& body, const TransportCodec& codec) {
  const std::string text(body.begin(), body.end());
  auto inflated = decodeAndUnpress(text, codec);
  if (!inflated) return Value();
  auto doc = platform::parseJson(std::string_view(reinterpret_cast<const char*>(inflated->data()), inflated->size()),
                                 {.allowFragments = true});
  return doc.ok() ? std::move(doc).value() : Value();
}

// The staff interface's envelope: "success" gives the whole body, another
// "result" its decoded JSON, "errorcode" {"errorcode": decoded text}.
Value decodeEnvelope(const platform::Data& body, const TransportCodec& codec) {
  // Fragments are not enabled here, since an envelope has to be a JSON object.
  auto doc = platform::parseJson(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
  if (!doc.ok() || !doc->isDictionary()) return Value();
  const platform::Dictionary& d = doc->dictionary();
  if (d.contains("result")) {
    const Value& member = d["result"];
    // The marker says only that the call worked, so the whole document is returned and members
    // beside "result" stay readable.
    if (member.isString() && member.string() == "success") return *doc;
    return result(member, "result", codec);
  }
  if (d.contains("errorcode")) return result(d["errorcode"], "errorcode", codec);
  // An object with neither member counts as undecodable here, whereas getResultByResponseObject
  // would hand it back unchanged.
  return Value();
}

// The parts are joined as they stand. The text is hex and needs no escaping, but jkid must already
// be fit for a URL, and url must not carry a query of its own.
std::string withQuery(const std::string& url, const std::string& jkid, const char* field, const std::string& text) {
  return url + "?jkid=" + jkid + "&" + field + "=" + text;
}

}  // namespace

// Gives errors the same shape as a decoded reply, a dictionary, so that screens can look for
// "errorRequest" in one place. For example, 502 has no text of its own and gets
// kRequestOtherStatus.
platform::Dictionary errorRequestFor(int status) {
  const char* message = status == 403   ? kRequestForbidden
                        : status == 404 ? kRequestNotFound
                        : status == 500 ? kRequestServerError
                                        : kRequestOtherStatus;
  return platform::Dictionary{{"errorRequest", Value(message)}};
}

// The pending callbacks hold shared pointers to this object, so a caller that merely drops its own
// pointer does not end the call; veskRequestStop does that.
VeskRequest::~VeskRequest() {
  if (watchdog_) watchdog_->invalidate();
  if (request_) request_->cancel();
}

bool VeskRequest::isWebAvailible() {
  return platform::ReachabilityWatch::forInternet()->currentStatus() != platform::ReachabilityStatus::NotReachable;
}

platform::Dictionary VeskRequest::paramsOf(const platform::Array& values, const std::vector<std::string>& keys) {
  platform::Dictionary params;
  // Values and keys pair up by position, and the longer list's tail is ignored: three values with
  // two keys give two parameters.
  const std::size_t n = std::min(values.size(), keys.size());
  for (std::size_t i = 0; i < n; ++i) params.set(keys[i], values[i]);
  return params;
}

// Runs build before returning and does not store it, which is why the callers' lambdas may capture
// their arguments by reference. Either failure goes through failBeforeSending, so the caller hears
// of it through the usual notification and not from this call.
void VeskRequest::sendEncoded(const Value& document, std::int64_t tag, double watchdogSeconds,
                              const std::function<std::optional<platform::HttpRequest>(const std::string&)>& build) {
  auto text = encodeParamValue(document, TransportCodec::standard());
  if (!text) return failBeforeSending(tag, "the parameters do not encode");
  auto request = build(*text);
  if (!request) return failBeforeSending(tag, "the request cannot be built");
  send(std::move(*request), watchdogSeconds, tag);
}

void VeskRequest::beginCall(std::int64_t tag) {
  // A resend abandons what the object was still waiting for.
  if (request_) request_->cancel();
  if (watchdog_) watchdog_->invalidate();
  request_.reset();
  watchdog_.reset();
  // For kinds without this trait, the flag keeps its value from the previous call until a new
  // answer arrives.
  if (traitsOf(kind_).resetsFinished) isRequestFinished_ = false;
  // Reopens the object: while this is true, the callbacks and conclude do nothing.
  concluded_ = false;
  tag_ = tag;
}

void VeskRequest::send(platform::HttpRequest request, double watchdogSeconds, std::int64_t tag) {
  // Has to come before the members are filled below, because it cancels and clears whatever
  // request_ and watchdog_ hold.
  beginCall(tag);
  path_ = pathOf(request.url);
  // Bounds the body as received; the codec's maxInflatedBytes separately bounds what it inflates
  // to.
  request.maxBodyBytes = kStaffApiMaxBodyBytes;
  std::shared_ptr<VeskRequest> self = shared_from_this();
  platform::HttpCallbacks callbacks;
  // Both callbacks own a reference, so the object outlives the call even when the caller keeps no
  // pointer to it.
  callbacks.onFinish = [self](const platform::HttpResponse& r) { self->onResponse(r); };
  callbacks.onFailure = [self](const platform::HttpResponse& r) { self->onFailure(r); };
  // The pending watchdog keeps the object, whether or not the caller does.
  watchdog_ = platform::Timer::scheduleOn(platform::RunLoop::main(), watchdogSeconds, false,
                                          [self](platform::Timer&) { self->onWatchdog(); });
  request_ = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

// Starts a call of its own, so that the tag and state belong to this attempt and an older pending
// request is cancelled just as a successful send would do.
void VeskRequest::failBeforeSending(std::int64_t tag, const std::string& why) {
  beginCall(tag);
  log(traitsOf(kind_), "", why);
  // Held until the answer is given, as a pending watchdog would hold it.
  std::shared_ptr<VeskRequest> self = shared_from_this();
  // Posted and not called directly, so the requesting method returns before the outcome is
  // notified. A veskRequestStop in between sets concluded_, and the posted conclude then does
  // nothing.
  platform::RunLoop::main().post([self] { self->conclude(Outcome::Failed); });
}

void VeskRequest::onResponse(const platform::HttpResponse& response) {
  if (concluded_) return;
  const RequestTraits& t = traitsOf(kind_);
  // Set for any HTTP answer, error statuses included; it means that the server replied, not that
  // the reply was good.
  isRequestFinished_ = true;
  if (t.logsStatus) log(t, path_, "errorCode = " + std::to_string(response.status));
  log(t, path_, std::to_string(response.status));
  // Only 200 is decoded. Other success codes count as errors too: 204 gives the
  // kRequestOtherStatus text.
  if (response.status != 200) {
    result_ = Value(errorRequestFor(response.status));
  } else {
    // Built anew for each response, from the same secret and setting that sendEncoded reads.
    const TransportCodec codec = TransportCodec::standard();
    result_ = t.reply == ReplyForm::Whole ? decodeWhole(response.body, codec) : decodeEnvelope(response.body, codec);
    // Screens read "errorRequest"; an empty result would pass for data.
    if (result_.isAbsent()) result_ = errorRequest(kRequestOtherStatus);
  }
  // Finished also covers error statuses and undecodable bodies, so the receiver has to check the
  // result for "errorRequest" before using it as data.
  conclude(Outcome::Finished);
}

// Handles calls that the client reports as failed. No result_ is written on this path, so a fresh
// result comes only with Outcome::Finished.
void VeskRequest::onFailure(const platform::HttpResponse& response) {
  if (concluded_) return;
  const RequestTraits& t = traitsOf(kind_);
  // The client's own time-out is the same event as the watchdog's.
  if (response.error == platform::HttpError::Timeout) {
    log(t, path_, t.timeoutLog);
    // Returns without setting isRequestFinished_, as onWatchdog does, so a time-out looks the same
    // whichever side noticed it.
    conclude(Outcome::TimedOut);
    return;
  }
  isRequestFinished_ = true;
  log(t, path_, "请求失败 = " + std::to_string(response.status) + " " + platform::httpErrorName(response.error));
  conclude(Outcome::Failed);
}

// Reached when no answer came within the watchdog's seconds. The request is still open at this
// point, and conclude cancels it because of the TimedOut outcome.
void VeskRequest::onWatchdog() {
  if (concluded_) return;
  log(traitsOf(kind_), path_, traitsOf(kind_).timeoutLog);
  conclude(Outcome::TimedOut);
}

void VeskRequest::conclude(Outcome outcome) {
  if (concluded_) return;
  // Set before the clean-up, so that a callback set off by cancelling finds the call closed and
  // cannot notify a second time.
  concluded_ = true;
  if (watchdog_) watchdog_->invalidate();
  watchdog_.reset();
  // Only a time-out can leave the request running; for the other outcomes it has already ended or
  // was not started.
  if (request_ && outcome == Outcome::TimedOut) request_->cancel();
  request_.reset();
  // The callbacks' hold on this object ends with this call.
  auto keep = shared_from_this();
  // Comes last because the receiver may send again from inside the notification. That fills
  // request_ and watchdog_ anew, and clearing them afterwards would drop the new call.
  notify(outcome);
}

// Ends the call silently: no outcome is notified. Closing the call first makes late callbacks
// return early, and the delegate is detached at the end.
void VeskRequest::veskRequestStop() {
  concluded_ = true;
  if (request_) request_->cancel();
  if (watchdog_) watchdog_->invalidate();
  request_.reset();
  watchdog_.reset();
  detachDelegate();
}

// ---- Store API ----

namespace {

// The store API's body: the encoded parameters in `postKey`, and the upload
// as a file field when it has both data and a key.
platform::HttpRequest storeForm(const std::string& url, const std::string& text,
                                const std::optional<platform::Data>& uploadData, const std::string& uploadKey,
                                const std::string& postKey) {
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  // The client's limit equals the store watchdog's 20 seconds, so either may fire first;
  // concluded_ lets only one of them count.
  request.timeoutSeconds = kStoreSeconds;
  // Data without a key, or a key without data, sends the plain form with no notice to the caller.
  // Data that is present but empty is still sent as a file.
  if (uploadData && !uploadKey.empty()) {
    platform::FormPart field{postKey, std::nullopt, "", platform::Data(text.begin(), text.end())};
    platform::FormPart file{uploadKey, std::string("file"), "application/octet-stream", *uploadData};
    request.body = platform::HttpBody::multipart({field, file});
  } else {
    request.body = platform::HttpBody::form({{postKey, text}});
  }
  return request;
}

}  // namespace

// Objects must be owned by a shared_ptr, because send, failBeforeSending and conclude call
// shared_from_this, which throws std::bad_weak_ptr on an object that has no such owner.
std::shared_ptr<VeskStoreRequest> VeskStoreRequest::create() {
  return std::shared_ptr<VeskStoreRequest>(new VeskStoreRequest());
}

void VeskStoreRequest::requestWithStrURL(const std::string& url, const platform::Array& values,
                                         const std::vector<std::string>& keys,
                                         const std::optional<platform::Data>& uploadData, const std::string& uploadKey,
                                         const std::string& postKey, std::int64_t tag) {
  sendEncoded(Value(paramsOf(values, keys)), tag, kStoreSeconds,
              [&](const std::string& text) { return storeForm(url, text, uploadData, uploadKey, postKey); });
}

// A code without an entry gives an empty text, so callers need a fallback message of their own.
std::string VeskStoreRequest::errorWithErrorcode(std::int64_t code) {
  switch (code) {
    case 6001: return "您的登录已失效，请重新登录";
    case 10001: return "服务器解析出错";
    case 10011: return "任务可切分剩余金额不足";
    case 11011: return "您查找的商品不存在";
    case 11012: return "请输入商品编码";
    default: return "";
  }
}

std::shared_ptr<VeskBusinessRequest> VeskBusinessRequest::create() {
  return std::shared_ptr<VeskBusinessRequest>(new VeskBusinessRequest());
}

void VeskBusinessRequest::requestWithStrURL(const std::string& url, const platform::Array& values,
                                            const std::vector<std::string>& keys,
                                            const std::optional<platform::Data>& uploadData,
                                            const std::string& uploadKey, const std::string& postKey,
                                            std::int64_t tag) {
  // Forwards to requestWithStrUrl, whose name differs only in the case of its last letters. That
  // one takes any JSON document, so an array of records can be sent without being paired with
  // keys.
  requestWithStrUrl(url, Value(paramsOf(values, keys)), uploadData, uploadKey, postKey, tag);
}

void VeskBusinessRequest::requestWithStrUrl(const std::string& url, const Value& dataArray,
                                            const std::optional<platform::Data>& uploadData,
                                            const std::string& uploadKey, const std::string& postKey,
                                            std::int64_t tag) {
  sendEncoded(dataArray, tag, kStoreSeconds,
              [&](const std::string& text) { return storeForm(url, text, uploadData, uploadKey, postKey); });
}

// Kept apart from the store table because the codes covered differ: 11044 has a text only here,
// while 11011 and 11012 have one only there.
std::string VeskBusinessRequest::errorWithErrorcode(std::int64_t code) {
  switch (code) {
    case 6001: return "您的登录已失效，请重新登录";
    case 10001: return "服务器解析出差";
    case 10011: return "任务可切分剩余金额不足";
    case 11044: return "对不起,您没有权限处理提报信息";
    default: return "";
  }
}

// ---- Staff interface and sales promotions ----

namespace {

// Sets no method and so relies on the default of HttpRequest; post starts from this and overrides
// it.
platform::HttpRequest get(std::string url, double clientTimeout) {
  platform::HttpRequest request;
  request.url = std::move(url);
  request.timeoutSeconds = clientTimeout;
  return request;
}

platform::HttpRequest post(std::string url, platform::HttpBody body, double clientTimeout) {
  platform::HttpRequest request = get(std::move(url), clientTimeout);
  request.method = "POST";
  request.body = std::move(body);
  return request;
}

// The client's own time-out where a form leaves it alone.
const double kClientDefault = platform::HttpRequest().timeoutSeconds;

}  // namespace

std::shared_ptr<VeskStaffRequest> VeskStaffRequest::create() {
  return std::shared_ptr<VeskStaffRequest>(new VeskStaffRequest());
}

// Sends the parameters in the query under "special". The client's limit and the watchdog are both
// 30 seconds.
void VeskStaffRequest::requestWithStrURL(const std::string& url, const platform::Array& values,
                                         const std::vector<std::string>& keys, const std::string& jkid,
                                         std::int64_t tag) {
  sendEncoded(Value(paramsOf(values, keys)), tag, kLongSeconds,
              [&](const std::string& text) { return get(withQuery(url, jkid, "special", text), kLongSeconds); });
}

// Differs from the GET form in more than the method: jkid travels in the body, url is used as
// given, and the watchdog allows 10 seconds, not 30.
void VeskStaffRequest::requestWithPostMethod(const std::string& url, const platform::Array& values,
                                             const std::vector<std::string>& keys, const std::string& jkid,
                                             std::int64_t tag) {
  // The form's own type stands in for the caller's JSON one.
  sendEncoded(Value(paramsOf(values, keys)), tag, kShortSeconds, [&](const std::string& text) {
    // The client keeps its default time-out here, so the 10-second limit comes from the watchdog.
    return post(url, platform::HttpBody::form({{"special", text}, {"jkid", jkid}}), kClientDefault);
  });
}

// Chosen over the GET overload by the extra imagePath before the tag. The parameters and jkid stay
// in the query, and the body holds the picture alone.
void VeskStaffRequest::requestWithStrURL(const std::string& url, const platform::Array& values,
                                         const std::vector<std::string>& keys, const std::string& jkid,
                                         const std::string& imagePath, std::int64_t tag) {
  sendEncoded(Value(paramsOf(values, keys)), tag, kShortSeconds,
              [&](const std::string& text) -> std::optional<platform::HttpRequest> {
                auto image = platform::FormPart::fromFile("picStream", imagePath, "application/octet-stream");
                // An image that cannot be loaded stops the call before anything is sent:
                // sendEncoded sees the empty optional and reports Outcome::Failed.
                if (!image.ok()) return std::nullopt;
                // Keeps the part after the last slash: "/tmp/a/pic.jpg" gives "pic.jpg". Without a
                // slash, find_last_of returns npos, adding 1 wraps to 0, and the whole path is
                // used.
                image->fileName = imagePath.substr(imagePath.find_last_of('/') + 1);
                return post(withQuery(url, jkid, "special", text),
                            platform::HttpBody::multipart({std::move(image).value()}), kClientDefault);
              });
}

std::shared_ptr<SalePromotionRequest> SalePromotionRequest::create() {
  return std::shared_ptr<SalePromotionRequest>(new SalePromotionRequest());
}

// Posts the encoded text as the single field postKey, with 30 seconds for both the client and the
// watchdog.
void SalePromotionRequest::requestWithStrURL(const std::string& url, const platform::Array& values,
                                             const std::vector<std::string>& keys, const std::string& postKey,
                                             std::int64_t tag) {
  sendEncoded(Value(paramsOf(values, keys)), tag, kLongSeconds, [&](const std::string& text) {
    return post(url, platform::HttpBody::form({{postKey, text}}), kLongSeconds);
  });
}

// The added jkid selects this overload and turns the call into a GET. The field name is fixed as
// "per", so the postKey argument has no effect.
void SalePromotionRequest::requestWithStrURL(const std::string& url, const platform::Array& values,
                                             const std::vector<std::string>& keys, const std::string& /*postKey*/,
                                             const std::string& jkid, std::int64_t tag) {
  // The watchdog is set to 30 seconds while the client keeps its default limit; if the client
  // gives up earlier, onFailure reports the same TimedOut outcome.
  sendEncoded(Value(paramsOf(values, keys)), tag, kLongSeconds,
              [&](const std::string& text) { return get(withQuery(url, jkid, "per", text), kClientDefault); });
}

}  // namespace business
