// What the web-page modules sign and encipher for their servers and page
// script: the page cipher, the bridge signature and the four signed page
// addresses. Pure text work; the keys come from Secrets.plist (below) and
// are never logged.
//
// Each address has its own recipe on purpose: the servers rebuild them
// exactly, seconds here and milliseconds there, rounded one way or the
// other. Times are Unix seconds as platform::wallNow() reads them.
#pragma once

#include <string>
#include <string_view>

namespace business {

namespace web_secret {
inline constexpr std::string_view kQualityPageKey = "webQualityPageKey";
inline constexpr std::string_view kVoucherPageKey = "webVoucherPageKey";
inline constexpr std::string_view kPersonalReportPageKey = "webPersonalReportPageKey";
inline constexpr std::string_view kMonitoringSigningKey = "webMonitoringSigningKey";
// Also the Vaxo-pay page key of the sales pages.
inline constexpr std::string_view kPortraitSigningKey = "webPortraitSigningKey";
inline constexpr std::string_view kMonitoringRandomText = "webMonitoringRandomText";
inline constexpr std::string_view kShopSigningKey = "webShopSigningKey";
}  // namespace web_secret

// The timestamp texts: whole numbers, no fraction or exponent.
std::string millisecondsNearest(double unixSeconds);
// Rounded up; a reading within a microsecond of a whole millisecond counts
// as that millisecond (the clock's floating-point error, not a fraction).
std::string millisecondsUp(double unixSeconds);
std::string wholeSeconds(double unixSeconds);

// AES-128-CBC of the text under the key (zero-filled to 16 bytes, "" is
// sixteen zero bytes) and the sub-app's IV, lower-case hex; "" on failure.
std::string pageCipher(std::string_view text, std::string_view key);
// SHA-1 of key + text + key; upper-case digits for the voucher page.
std::string bridgeSignature(std::string_view text, std::string_view key, bool upperCase);

// base + "/montitorApp/index?timestamp=T&sign=S"; T in ms (nearest),
// S = md5("timestamp=" T key).
std::string automationMonitorUrl(std::string_view base, std::string_view key, double now);
// base + "/access/index?randomStr=R&timestamp=T&sign=S"; T in whole seconds,
// S = md5(key R T).
std::string systemMonitorUrl(std::string_view base, std::string_view key, std::string_view randomText,
                             double now);
// page + "?userid=U&timestamp=T&sign=S", the whole escaped; T in ms
// (nearest), S = md5(key "userid=" U "&timestamp=" T key).
std::string portraitUrl(std::string_view page, std::string_view key, std::string_view userCode, double now);
// url + "?userid=U&timestamp=T&sign=S", unescaped; T in ms (rounded up),
// S as on the portrait address.
std::string opinionUrl(std::string_view url, std::string_view key, std::string_view empId, double now);

// shop + "/mobileSeller/index.html#/shop-redirect/" code "/" ts "/" sign;
// ts in whole seconds, sign = md5("third_user_id=" code "&timestamp=" ts key).
std::string shopUrl(std::string_view shop, std::string_view key, std::string_view code, double now);

}  // namespace business
