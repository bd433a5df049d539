// KTWNetAPIClient: one staff-API exchange. The parameters go encoded as one
// field named by the module key (in the query for GET, as a form body for
// POST), the reply is decoded by the transport codec, and exactly one
// handler runs, on the main thread:
// - success: the decoded value ("success", an object, an array, a scalar);
// - fail: a transport failure, a time-out (30 s on the platform clock, code
//   -1001, after the tip "连接超时"), a status outside 200-299, a bad
//   address, parameters that do not encode (nothing is sent), a reply that
//   does not decode, or an "errorcode" envelope (its code; 1019 after the
//   tip "Token失效,请重新登录").
// Only the method, the path and the status are logged: the query and the
// body carry the token and passwords.
//
// The shell above sets the tip and the device identifier (StaffApiHooks);
// until then tips show nothing. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/value.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace business {

// Failure codes the handlers see besides an "errorcode" envelope's own.
inline constexpr int kStaffApiTimedOut = -1001;        // the platform's request time-out
inline constexpr int kStaffApiBadAddress = -1000;
inline constexpr int kStaffApiBadStatus = -1011;       // a status outside 200-299
inline constexpr int kStaffApiCannotDecode = -1016;    // a reply the codec gives nothing for
inline constexpr int kStaffApiCannotEncode = -1015;    // no transport key, or parameters JSON cannot hold
inline constexpr int kStaffApiNetworkFailure = -1005;  // no usable answer
inline constexpr int kStaffApiTokenExpired = 1019;     // the server's code for a stale token
inline constexpr int kStaffApiErrorCodeNotNumeric = -1;

inline constexpr double kStaffApiTimeoutSeconds = 30;
// The most reply bytes taken (hex text, twice its cipher text).
inline constexpr std::int64_t kStaffApiMaxBodyBytes = std::int64_t{64} << 20;

inline constexpr char kStaffApiTimeoutTip[] = "连接超时";
inline constexpr char kStaffApiTokenExpiredTip[] = "Token失效,请重新登录";

struct StaffApiError {
  int code = 0;
  // The decoded "errorcode" text ("6002"), when the server sent one.
  std::string errorCode;
  int status = 0;       // the HTTP status; 0 when none arrived
  // For logs and screens; never a secret. An "errorcode" reply's text from
  // the staff API's error tables when they know the code.
  std::string message;
};

// What the shell lends the layer below it.
struct StaffApiHooks {
  std::function<void(const std::string&)> tip;           // ktwTip
  std::function<std::optional<std::string>()> deviceId;  // getUUID
};
void setStaffApiHooks(StaffApiHooks hooks);
const StaffApiHooks& staffApiHooks();

using StaffApiSuccess = std::function<void(const platform::Value&)>;
using StaffApiFailure = std::function<void(const StaffApiError&)>;

class KTWNetAPIClient {
 public:
  // Method type 0: GET, envelope; 1: POST, whole-encrypted reply; 2: POST,
  // envelope. Any other type sends nothing and calls no handler.
  static void requestWithUrl(const std::string& url, const std::string& paramsName,
                             const platform::Dictionary& params, int methodType, StaffApiSuccess success,
                             StaffApiFailure fail);
};

}  // namespace business
