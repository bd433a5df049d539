#include "subapps/business/report/sales_addresses.h"

#include <array>
#include <cstdio>
#include <utility>

#include "platform/device_profile.h"
#include "platform/url.h"
#include "subapps/business/shell/net/string_digests.h"

namespace business {

namespace {

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// The whole-address escaping of old, plus the delimiters that would split
// a value.
std::string value(std::string_view text) {
  std::string out;
  for (char c : platform::percentEscape(text, platform::PercentSet::LegacyUrl)) {
    switch (c) {
      case '&': out += "%26"; break;
      case '=': out += "%3D"; break;
      case '?': out += "%3F"; break;
      case '#': out += "%23"; break;
      case '+': out += "%2B"; break;
      default: out += c;
    }
  }
  return out;
}

std::string whole(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.0f", v);
  return text;
}

}  // namespace

std::string employeeSalesDevice(std::string_view systemVersion, std::string_view modelName,
                                std::string_view userID) {
  std::string model;
  for (char c : modelName) {
    if (c != ' ') model += c;
  }
  return cat({"iOS/", systemVersion, "/", model, "/", userID});
}

std::string employeeSalesUrl(std::string_view base, std::string_view appId, std::string_view key,
                             std::string_view device, const EmployeeSale& sale, double now) {
  const std::string ts = whole(now);
  const std::string sign = md5String(cat({key, "_appid", appId, "_device", device, "_sales_type", sale.saleType,
                                          "_ts", ts, "_uname", sale.userName, "_uuid", sale.userID, "_", key}));
  return cat({platform::percentEscape(base, platform::PercentSet::LegacyUrl), "_appid=", value(appId),
              "&_device=", value(device), "&_sales_type=", value(sale.saleType), "&_ts=", ts,
              "&_uname=", value(sale.userName), "&_uuid=", value(sale.userID), "&_sign=", sign});
}

std::string vaxoPayUrl(std::string_view baseAndPath, std::string_view key, std::string_view userID,
                       std::string_view userName, double now) {
  const std::string ts = whole(now * 1000.0);
  const std::string sign =
      md5String(cat({key, "userid=", userID, "&uname=", userName, "&timestamp=", ts, key}));
  return cat({platform::percentEscape(baseAndPath, platform::PercentSet::LegacyUrl), "userid=", value(userID),
              "&uname=", value(userName), "&timestamp=", ts, "&sign=", sign});
}

DeviceName& DeviceName::shareDevice() {
  static DeviceName* shared = new DeviceName();
  return *shared;
}

std::string DeviceName::modelNameString() const { return nameOfMachine(platform::deviceProfile().machineName); }

std::string DeviceName::nameOfMachine(std::string_view machine) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 54> kTable{{
      {"i386", "iPhone Simulator"},
      {"x86_64", "iPhone Simulator"},
      {"iPhone1,1", "iPhone 2G"},
      {"iPhone1,2", "iPhone 3G"},
      {"iPhone2,1", "iPhone 3GS"},
      {"iPhone3,1", "iPhone 4(GSM)"},
      {"iPhone3,2", "iPhone 4(GSM Rev A)"},
      {"iPhone3,3", "iPhone 4(CDMA)"},
      {"iPhone4,1", "iPhone 4S"},
      {"iPhone5,1", "iPhone 5(GSM)"},
      {"iPhone5,2", "iPhone 5(GSM+CDMA)"},
      {"iPhone5,3", "iPhone 5c(GSM)"},
      {"iPhone5,4", "iPhone 5c(Global)"},
      {"iPhone6,1", "iPhone 5s(GSM)"},
      {"iPhone6,2", "iPhone 5s(Global)"},
      {"iPhone7,1", "iPhone6 Plus"},
      {"iPhone7,2", "iPhone6"},
      {"iPhone8,1", "iPhone 6s"},
      {"iPhone8,2", "iPhone 6s Plus"},
      {"iPhone8,4", "iPhone SE"},
      {"iPhone9,1", "iPhone 7"},
      {"iPhone9,2", "iPhone 7 Plus"},
      {"iPhone9,3", "iPhone 7"},
      {"iPhone9,4", "iPhone 7 Plus"},
      {"iPod1,1", "iPod Touch 1G"},
      {"iPod2,1", "iPod Touch 2G"},
      {"iPod3,1", "iPod Touch 3G"},
      {"iPod4,1", "iPod Touch 4G"},
      {"iPod5,1", "iPod Touch 5G"},
      {"iPad1,1", "iPad"},
      {"iPad2,1", "iPad 2(WiFi)"},
      {"iPad2,2", "iPad 2(GSM)"},
      {"iPad2,3", "iPad 2(CDMA)"},
      {"iPad2,4", "iPad 2(WiFi + New Chip)"},
      {"iPad3,1", "iPad 3(WiFi)"},
      {"iPad3,2", "iPad 3(GSM+CDMA)"},
      {"iPad3,3", "iPad 3(GSM)"},
      {"iPad3,4", "iPad 4(WiFi)"},
      {"iPad3,5", "iPad 4(GSM)"},
      {"iPad3,6", "iPad 4(GSM+CDMA)"},
      {"iPad2,5", "iPad mini (WiFi)"},
      {"iPad2,6", "iPad mini (GSM)"},
      {"iPad2,7", "ipad mini (GSM+CDMA)"},
      {"iPad4,1", "iPad Air"},
      {"iPad4,2", "iPad Air"},
      {"iPad4,3", "iPad Air"},
      {"iPad5,3", "iPad  Air 2"},
      {"iPad5,4", "iPad  Air 2"},
      {"iPad4,4", "iPad mini 2"},
      {"iPad4,5", "iPad mini 2"},
      {"iPad4,6", "iPad mini 2"},
      {"iPad4,7", "iPad mini 3"},
      {"iPad4,8", "iPad mini 3"},
      {"iPad4,9", "iPad mini 3"},
  }};
  for (const auto& [id, name] : kTable) {
    if (id == machine) return std::string(name);
  }
  return "苹果设备(未知)";
}

}  // namespace business
