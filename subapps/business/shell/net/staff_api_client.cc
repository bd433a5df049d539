/*
 * Carries one staff-API exchange from plain parameters to a decoded value or an error.
 * requestWithUrl() encodes the parameters into one field, builds a GET or POST and starts it; a
 * finished response goes through answer(), which checks status, decoding and errorcode in that
 * order, and a broken one through errorOf(). Failures from all these places meet in fail(), which
 * shows the tip before calling the handler. The hooks are the only state shared between exchanges.
 */
#include "subapps/business/shell/net/staff_api_client.h"

#include <cstdlib>
#include <memory>

#include "foundation/log_util.h"
#include "platform/http.h"
#include "platform/runloop.h"
#include "platform/url.h"
#include "subapps/business/pay/records/staff_error_codes.h"

namespace business {

namespace {

// Built on first use, so hooks can be set or read even while other static objects are still being
// initialised.
StaffApiHooks& hooks() {
  static StaffApiHooks shared;
  return shared;
}

void tip(const std::string& text) {
  if (hooks().tip) hooks().tip(text);
}

// The address without its query: what the log may show.
std::string pathOf(const std::string& url) {
  auto parsed = platform::parseUrl(url);
  // A fixed text rather than the raw address, which might still hold the query.
  if (!parsed.ok()) return "(unparsed address)";
  return parsed->path;
}

void logExchange(const std::string& method, const std::string& url, const std::string& outcome) {
  foundation::LogUtil::debug("+[KTWNetAPIClient requestWithUrl:] " + method + " " + pathOf(url) + " " + outcome);
}

StaffApiError errorOf(const platform::HttpResponse& response) {
  StaffApiError e;
  e.status = response.status;
  e.message = response.errorMessage;
  // Transport errors are narrowed to the codes the header lists; whatever is neither a time-out
  // nor a bad address counts as a network failure.
  switch (response.error) {
    case platform::HttpError::Timeout:
      e.code = kStaffApiTimedOut;
      break;
    case platform::HttpError::BadUrl:
      e.code = kStaffApiBadAddress;
      break;
    default:
      e.code = kStaffApiNetworkFailure;
      break;
  }
  return e;
}

// The one failure path: the tips, then the handler.
void fail(const StaffApiFailure& handler, const StaffApiError& error) {
  // The tip comes first, so it is shown even when there is no handler. The token code can only
  // come from an errorcode reply, the time-out code from the transport.
  if (error.code == kStaffApiTimedOut) tip(kStaffApiTimeoutTip);
  if (error.code == kStaffApiTokenExpired) tip(kStaffApiTokenExpiredTip);
  if (handler) handler(error);
}

void answer(int methodType, const platform::HttpResponse& response, const StaffApiSuccess& success,
            const StaffApiFailure& failure) {
  // Tested before decoding, so the body of an error page never reaches the codec.
  if (response.status < 200 || response.status > 299) {
    StaffApiError e;
    e.code = kStaffApiBadStatus;
    e.status = response.status;
    e.message = "status " + std::to_string(response.status);
    fail(failure, e);
    return;
  }
  const TransportCodec codec = TransportCodec::standard();
  bool fromErrorCode = false;
  // Only the envelope decoder is given the flag. For a type 1 reply it stays false and the
  // errorcode branch below is skipped.
  platform::Value value = methodType == 1 ? getResultByResponseFullSecretObject(response.body, codec)
                                          : getResultByResponseObject(response.body, codec, &fromErrorCode);
  if (value.isAbsent()) {
    StaffApiError e;
    e.code = kStaffApiCannotDecode;
    e.status = response.status;
    e.message = "the reply does not decode";
    fail(failure, e);
    return;
  }
  if (fromErrorCode) {
    StaffApiError e;
    e.status = response.status;
    // The envelope may hold an object with an "errorcode" field or the bare code; both end up as
    // text.
    e.errorCode = value.isDictionary() ? value.dictionary().stringForKey("errorcode") : value.stringValue();
    char* end = nullptr;
    const long code = std::strtol(e.errorCode.c_str(), &end, 10);
    // The whole text has to be a number: "6002" gives 6002, while "60a2" stops at the "a" and
    // gives kStaffApiErrorCodeNotNumeric. The original text stays in errorCode either way.
    e.code = !e.errorCode.empty() && end && *end == '\0' ? static_cast<int>(code) : kStaffApiErrorCodeNotNumeric;
    // The staff API's own message for a known code; the code otherwise.
    const std::string text = e.code == kStaffApiErrorCodeNotNumeric ? "" : staffErrorText(e.code);
    e.message = text.empty() ? "errorcode " + e.errorCode : text;
    fail(failure, e);
    return;
  }
  if (success) success(value);
}

}  // namespace

void setStaffApiHooks(StaffApiHooks h) { hooks() = std::move(h); }
// Hands out the live hooks, not a copy, so a later setStaffApiHooks() shows through a reference
// already held.
const StaffApiHooks& staffApiHooks() { return hooks(); }

void KTWNetAPIClient::requestWithUrl(const std::string& url, const std::string& paramsName,
                                     const platform::Dictionary& params, int methodType, StaffApiSuccess success,
                                     StaffApiFailure fail) {
  if (methodType < 0 || methodType > 2) return;
  // Nothing to send, but the caller still hears of it (on a later turn, as
  // every answer comes).
  auto failLater = [fail](int code, std::string message) {
    platform::RunLoop::main().post([fail, code, message = std::move(message)] {
      StaffApiError e;
      e.code = code;
      e.message = message;
      // Qualified because the captured handler hides the function of the same name; calling the
      // handler directly would skip the tips and the check for an empty handler.
      business::fail(fail, e);
    });
  };
  if (url.empty()) return failLater(kStaffApiBadAddress, "no address");
  const platform::Dictionary encoded = getParamDicByParams(params, paramsName, TransportCodec::standard());
  // A missing field is how the encoder reports failure, so this test has to come before anything
  // is sent.
  if (!encoded.contains(paramsName)) return failLater(kStaffApiCannotEncode, "the parameters do not encode");
  const platform::FormFields fields{{paramsName, encoded.stringForKey(paramsName)}};
  platform::HttpRequest request;
  request.timeoutSeconds = kStaffApiTimeoutSeconds;
  request.maxBodyBytes = kStaffApiMaxBodyBytes;
  if (methodType == 0) {
    request.method = "GET";
    // An address that already has its "?jkid=eval360" gets "&special=…"; one without a query gets
    // "?".
    request.url = url + (url.find('?') == std::string::npos ? "?" : "&") + platform::formUrlEncode(fields);
  } else {
    request.method = "POST";
    request.url = url;
    request.body = platform::HttpBody::form(fields);
  }
  // Copied out because `request` is moved away below, while the callbacks still log the method
  // later. They capture by value for the same reason: they outlive this call.
  const std::string method = request.method;
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [methodType, url, method, success, fail](const platform::HttpResponse& response) {
    logExchange(method, url, std::to_string(response.status));
    answer(methodType, response, success, fail);
  };
  callbacks.onFailure = [url, method, fail](const platform::HttpResponse& response) {
    logExchange(method, url, platform::httpErrorName(response.error));
    business::fail(fail, errorOf(response));
  };
  platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

}  // namespace business
