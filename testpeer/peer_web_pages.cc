#include "testpeer/peer_web_pages.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace testpeer {

namespace {

std::string md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  std::string out;
  char two[3];
  for (unsigned int i = 0; i < length; ++i) {
    std::snprintf(two, sizeof two, "%02x", digest[i]);
    out += two;
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> split(std::string_view text, char by) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(by, start);
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::map<std::string, std::string> fields(std::string_view query) {
  std::map<std::string, std::string> out;
  for (const std::string& pair : split(query, '&')) {
    const std::size_t eq = pair.find('=');
    if (eq == std::string::npos) continue;
    out[unescape(pair.substr(0, eq))] = unescape(pair.substr(eq + 1));
  }
  return out;
}

bool fresh(const std::string& t, double nowSeconds, double unit) {
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::fabs(std::stod(t) / unit - nowSeconds) <= 300;
}

int verdict(bool ok) { return ok ? 200 : 403; }

}  // namespace

int checkSignedPageAddress(std::string_view address, const WebPageKeys& keys, double nowSeconds) {
  const std::size_t schemeEnd = address.find("://");
  const std::size_t pathStart = address.find('/', schemeEnd == std::string_view::npos ? 0 : schemeEnd + 3);
  if (pathStart == std::string_view::npos) return 404;
  std::string_view rest = address.substr(pathStart);
  const std::size_t q = rest.find('?');
  const std::string path = unescape(rest.substr(0, std::min(q, rest.find('#'))));
  auto f = fields(q == std::string_view::npos ? std::string_view() : rest.substr(q + 1));
  const std::string& sign = f["sign"];

  if (path == "/montitorApp/index") {
    const std::string& t = f["timestamp"];
    return verdict(fresh(t, nowSeconds, 1000) && sign == md5Hex("timestamp=" + t + keys.monitoring));
  }
  if (path == "/access/index") {
    const std::string& t = f["timestamp"];
    return verdict(fresh(t, nowSeconds, 1) && f["randomStr"] == keys.monitoringRandom &&
                   sign == md5Hex(keys.monitoring + f["randomStr"] + t));
  }
  if (path == "/Portrait/page/param" || path == "/opinion/index") {
    const std::string& t = f["timestamp"];
    const std::string& k = keys.portrait;
    return verdict(fresh(t, nowSeconds, 1000) && sign == md5Hex(k + "userid=" + f["userid"] + "&timestamp=" + t + k));
  }
  if (path == "/VaxoPay/param" || path == "/VaxoPay/summary") {
    const std::string& t = f["timestamp"];
    const std::string& k = keys.portrait;
    return verdict(fresh(t, nowSeconds, 1000) &&
                   sign == md5Hex(k + "userid=" + f["userid"] + "&uname=" + f["uname"] + "&timestamp=" + t + k));
  }
  if (path == "/report/employee_sale") {
    const std::string& t = f["_ts"];
    const std::string& k = keys.salesKey;
    return verdict(fresh(t, nowSeconds, 1) && f["_appid"] == keys.salesAppId &&
                   f["_sign"] == md5Hex(k + "_appid" + f["_appid"] + "_device" + f["_device"] + "_sales_type" +
                                        f["_sales_type"] + "_ts" + t + "_uname" + f["_uname"] + "_uuid" +
                                        f["_uuid"] + "_" + k));
  }
  if (path == "/mobileSeller/index.html") {
    // The page's script reads "#/shop-redirect/<code>/<ts>/<sign>".
    const std::size_t hash = rest.find("#/shop-redirect/");
    if (hash == std::string_view::npos) return 403;
    const auto parts = split(rest.substr(hash + 16), '/');
    if (parts.size() != 3) return 403;
    return verdict(fresh(parts[1], nowSeconds, 1) &&
                   parts[2] == md5Hex("third_user_id=" + parts[0] + "&timestamp=" + parts[1] + keys.shop));
  }
  return 404;
}

}  // namespace testpeer
