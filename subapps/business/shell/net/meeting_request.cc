#include "subapps/business/shell/net/meeting_request.h"

#include "foundation/log_util.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/user_defaults.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/net/staff_api_client.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace business {

using platform::Value;

namespace {

void log(const std::string& method, const std::string& what) {
  foundation::LogUtil::debug("VeskHttpRequest " + method + " " + what);
}

// A member as the caller gets it: the value, or "" when absent.
Value orEmpty(const platform::Dictionary& d, std::string_view key) {
  return d.contains(key) ? d[key] : Value("");
}

}  // namespace

std::optional<std::string> meetingServiceAddress() {
  const std::string host = platform::UserDefaults::standard()->stringForKey(kMeetUrlKey);
  if (host.empty()) {
    std::string base = settings::buildSetting(kBusinessServerBaseUrlSetting);
    // A base written with its closing "/" names the same server.
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/ygzz/webService/rs/uni/";
  }
  if (!isBareHostWithPort(host)) return std::nullopt;
  return "http://" + host + "/webService/rs/uni/";
}

std::shared_ptr<VeskHttpRequest> VeskHttpRequest::create() {
  return std::shared_ptr<VeskHttpRequest>(new VeskHttpRequest());
}

VeskHttpRequest::~VeskHttpRequest() {
  if (watchdog_) watchdog_->invalidate();
  if (task_) task_->cancel();
}

void VeskHttpRequest::requestHttpWithParameters(const platform::Dictionary& parameters, CompleteBlock completeBlock,
                                                FaildBlock faildBlock) {
  end();
  completeBlock_ = std::move(completeBlock);
  faildBlock_ = std::move(faildBlock);
  answered_ = false;
  methodName_ = parameters.stringForKey("methodName");
  std::shared_ptr<VeskHttpRequest> self = shared_from_this();
  auto failLater = [self](const std::string& why) {
    log(self->methodName_, why);
    platform::RunLoop::main().post([self] { self->fail(kMeetingRequestFailed); });
  };
  const auto address = meetingServiceAddress();
  if (!address) return failLater("the meeting address is no bare host; nothing sent");
  platform::Dictionary document = parameters;
  document.set("accessToken", Value(UserinfoUtil::getVESKToken()));
  const auto text = encodeParams(document, TransportCodec::standard());
  if (!text) return failLater("the parameters do not encode");

  platform::HttpRequest request;
  request.method = "POST";
  request.url = *address;
  request.maxBodyBytes = kStaffApiMaxBodyBytes;
  request.headers.set("methodveskname", methodName_);
  request.headers.set("methodveskversion", "4");
  request.headers.set("dataveskparam", *text);
  request.headers.set("Content-Type", "text/html; charset=UTF-8");
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [self](const platform::HttpResponse& r) { self->onResponse(r); };
  callbacks.onFailure = [self](const platform::HttpResponse& r) { self->onFailure(r); };
  watchdog_ = platform::Timer::scheduleOn(platform::RunLoop::main(), kMeetingWatchdogSeconds, false,
                                          [self](platform::Timer&) { self->onWatchdog(); });
  task_ = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void VeskHttpRequest::onResponse(const platform::HttpResponse& response) {
  if (answered_) return;
  log(methodName_, std::to_string(response.status));
  const std::string body = response.bodyText();
  if (body.find("<html>") != std::string::npos || body.find("<body>") != std::string::npos) {
    return fail(kMeetingRequestFailed);
  }
  const auto inflated = decodeAndUnpress(body, TransportCodec::standard());
  auto doc = inflated ? platform::parseJson(std::string_view(reinterpret_cast<const char*>(inflated->data()),
                                                             inflated->size()))
                      : platform::Result<Value>(platform::Status::invalidArgument("no reply"));
  if (!doc.ok() || !doc->isDictionary()) return fail(kMeetingRequestFailed);
  const platform::Dictionary& reply = doc->dictionary();
  if (reply["error_code"].stringValue() != "200") return fail(reply.stringForKey("error_message"));
  succeed(platform::Dictionary{{"result", orEmpty(reply, "result")},
                               {"employeeId", orEmpty(reply, "employeeId")},
                               {"userRole", orEmpty(reply, "empRole")}});
}

void VeskHttpRequest::onFailure(const platform::HttpResponse& response) {
  if (answered_) return;
  log(methodName_, platform::httpErrorName(response.error));
  fail(response.error == platform::HttpError::Timeout ? kMeetingRequestTimedOut : kMeetingRequestFailed);
}

void VeskHttpRequest::onWatchdog() {
  if (answered_) return;
  log(methodName_, "no answer in time");
  fail(kMeetingRequestTimedOut);
}

void VeskHttpRequest::succeed(const platform::Dictionary& answer) {
  if (answered_) return;
  auto block = std::move(completeBlock_);
  end();
  if (block) block(answer);
}

void VeskHttpRequest::fail(const std::string& message) {
  if (answered_) return;
  auto block = std::move(faildBlock_);
  end();
  if (block) block(message);
}

void VeskHttpRequest::end() {
  auto keep = weak_from_this().lock();  // the callbacks may hold the last reference
  answered_ = true;
  if (watchdog_) watchdog_->invalidate();
  if (task_) task_->cancel();
  watchdog_.reset();
  task_.reset();
  completeBlock_ = nullptr;
  faildBlock_ = nullptr;
}

}  // namespace business
