// VeskHttpRequest: one call of the meeting web service. The caller's
// parameters (naming the method under "methodName"), with the access token
// added, travel encoded in the header "dataveskparam" of an empty POST; the
// reply body is an encoded reply text holding {"error_code": "200", …}.
//
// The address is read from "MEETURL" at each call: absent or "" gives the
// business server's "/ygzz/webService/rs/uni/"; a bare host (with an
// optional port) gives "http://HOST/webService/rs/uni/" (the meeting
// service speaks plain HTTP). Any other text sends nothing and fails with
// "请求异常": the address receives the token.
//
// Exactly one block runs per call, on the main thread: success with
// {"result", "employeeId", "userRole"} (each "" when the reply lacks it),
// or failure with a message: the reply's "error_message", "请求异常" (an
// HTML page, a body that decodes to no JSON object, a transport failure),
// or "请求超时" (no answer within 10 s on the platform clock; a late answer
// is dropped). Only the method name and the status reach the log.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/value.h"

namespace platform {
class HttpTask;
class Timer;
struct HttpResponse;
}  // namespace platform

namespace business {

inline constexpr char kMeetUrlKey[] = "MEETURL";
inline constexpr char kMeetingRequestFailed[] = "请求异常";
inline constexpr char kMeetingRequestTimedOut[] = "请求超时";
inline constexpr double kMeetingWatchdogSeconds = 10;

// The service address for the current "MEETURL"; none when it is no bare
// host.
std::optional<std::string> meetingServiceAddress();

class VeskHttpRequest : public std::enable_shared_from_this<VeskHttpRequest> {
 public:
  using CompleteBlock = std::function<void(const platform::Dictionary&)>;
  using FaildBlock = std::function<void(const std::string&)>;

  static std::shared_ptr<VeskHttpRequest> create();
  ~VeskHttpRequest();

  void requestHttpWithParameters(const platform::Dictionary& parameters, CompleteBlock completeBlock,
                                 FaildBlock faildBlock);

 private:
  VeskHttpRequest() = default;
  void onResponse(const platform::HttpResponse& response);
  void onFailure(const platform::HttpResponse& response);
  void onWatchdog();
  void succeed(const platform::Dictionary& answer);
  void fail(const std::string& message);
  // Drops the exchange and the watchdog: nothing more comes.
  void end();

  CompleteBlock completeBlock_;
  FaildBlock faildBlock_;
  std::shared_ptr<platform::HttpTask> task_;
  std::shared_ptr<platform::Timer> watchdog_;
  std::string methodName_;  // for the log
  bool answered_ = true;
};

}  // namespace business
