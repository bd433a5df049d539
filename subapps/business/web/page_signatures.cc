#include "subapps/business/web/page_signatures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/url.h"
#include "subapps/business/shell/net/string_digests.h"
#include "subapps/business/shell/net/transport_codec.h"

namespace business {

namespace {

std::string whole(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// The text the portrait and opinion servers sign: user and time between two
// copies of the key.
std::string userTimeSign(std::string_view key, std::string_view user, std::string_view t) {
  return md5String(cat({key, "userid=", user, "&timestamp=", t, key}));
}

}  // namespace

std::string millisecondsNearest(double unixSeconds) { return whole(unixSeconds * 1000.0); }

std::string millisecondsUp(double unixSeconds) {
  const double ms = unixSeconds * 1000.0;
  const double nearest = std::nearbyint(ms);
  return whole(std::fabs(ms - nearest) < 1e-3 ? nearest : std::ceil(ms));
}

std::string wholeSeconds(double unixSeconds) { return whole(std::floor(unixSeconds)); }

std::string pageCipher(std::string_view text, std::string_view key) { return encryptAESData(text, key); }

std::string bridgeSignature(std::string_view text, std::string_view key, bool upperCase) {
  std::string digest = sha1String(cat({key, text, key}));
  if (upperCase) {
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  }
  return digest;
}

std::string automationMonitorUrl(std::string_view base, std::string_view key, double now) {
  const std::string t = millisecondsNearest(now);
  const std::string s = md5String(cat({"timestamp=", t, key}));
  return cat({base, "/montitorApp/index?timestamp=", t, "&sign=", s});
}

std::string systemMonitorUrl(std::string_view base, std::string_view key, std::string_view randomText,
                             double now) {
  const std::string t = wholeSeconds(now);
  const std::string s = md5String(cat({key, randomText, t}));
  return cat({base, "/access/index?randomStr=", randomText, "&timestamp=", t, "&sign=", s});
}

std::string portraitUrl(std::string_view page, std::string_view key, std::string_view userCode, double now) {
  const std::string t = millisecondsNearest(now);
  const std::string s = userTimeSign(key, userCode, t);
  return platform::percentEscape(cat({page, "?userid=", userCode, "&timestamp=", t, "&sign=", s}),
                                 platform::PercentSet::LegacyUrl);
}

std::string opinionUrl(std::string_view url, std::string_view key, std::string_view empId, double now) {
  const std::string t = millisecondsUp(now);
  return cat({url, "?userid=", empId, "&timestamp=", t, "&sign=", userTimeSign(key, empId, t)});
}

std::string shopUrl(std::string_view shop, std::string_view key, std::string_view code, double now) {
  const std::string ts = wholeSeconds(now);
  const std::string sign = md5String(cat({"third_user_id=", code, "&timestamp=", ts, key}));
  return cat({shop, "/mobileSeller/index.html#/shop-redirect/", code, "/", ts, "/", sign});
}

}  // namespace business
