// The signed addresses of the sales report's pages and the device name the
// employee-sales page reports. The report server rebuilds each signature
// from the plain values, so values are signed unescaped; each value is then
// escaped on its own so that "&", "=", "?", "#" or "+" inside one cannot
// split it (an ordinary address reads as the whole-address escaping did).
#pragma once

#include <string>
#include <string_view>

namespace business {

namespace sales_secret {
inline constexpr std::string_view kEmployeeSalesAppId = "salesEmployeeAppId";
inline constexpr std::string_view kEmployeeSalesKey = "salesEmployeeSigningKey";
}  // namespace sales_secret

struct EmployeeSale {
  std::string saleType;  // "1" scan order, "2" share order
  std::string userID;
  std::string userName;
};

// "iOS/<system version>/<model name without blanks>/<user>".
std::string employeeSalesDevice(std::string_view systemVersion, std::string_view modelName,
                                std::string_view userID);
// base "_appid=…&_device=…&_sales_type=…&_ts=…&_uname=…&_uuid=…&_sign=…";
// ts in seconds ("%.0f"), sign = md5(key "_appid" id "_device" … "_uuid" user "_" key).
std::string employeeSalesUrl(std::string_view base, std::string_view appId, std::string_view key,
                             std::string_view device, const EmployeeSale& sale, double now);
// base + path ("VaxoPay/param?" or "VaxoPay/summary?") "userid=…&uname=…&timestamp=…&sign=…";
// timestamp = seconds × 1000 ("%.0f"), sign = md5(key "userid=" … "&timestamp=" t key).
std::string vaxoPayUrl(std::string_view baseAndPath, std::string_view key, std::string_view userID,
                       std::string_view userName, double now);

// The address a sales page opens to return to the report: exactly this.
inline constexpr std::string_view kSalesReturnLink = "objc://report/turnBack";

// The display name of a machine identifier ("iPhone7,2" → "iPhone6"), else
// "苹果设备(未知)".
class DeviceName {
 public:
  static DeviceName& shareDevice();
  // Of platform::deviceProfile()'s machine name.
  std::string modelNameString() const;
  static std::string nameOfMachine(std::string_view machine);
};

}  // namespace business
