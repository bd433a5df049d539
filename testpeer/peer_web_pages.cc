#include "testpeer/peer_web_pages.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/json.h"
#include "platform/installed.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_http.h"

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
  if (path == "/Portrait/page/param" || path == "/opinionSituation/param") {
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

struct PeerWebPages::State {
  std::mutex mu;
  platform::Array apps;
  PeerAppsHttp* list = nullptr;
};

PeerWebPages::PeerWebPages() : state_(std::make_shared<State>()) {}

void PeerWebPages::load(const platform::Dictionary& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  const platform::Value& apps = section["apps"];
  state_->apps = apps.isArray() ? apps.array() : platform::Array{};
}

void PeerWebPages::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->list = apps;
}

bool PeerWebPages::addAppsToList() {
  platform::Array tiles;
  PeerAppsHttp* apps = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    tiles = state_->apps;
    apps = state_->list;
  }
  if (!apps || tiles.empty()) return false;
  platform::Array list = apps->apps();
  for (const platform::Value& tile : tiles) {
    bool listed = false;
    for (const platform::Value& app : list) listed = listed || app["appid"] == tile["appid"];
    if (!listed) list.push_back(tile);
  }
  apps->setApps(std::move(list));
  return true;
}

namespace {

// A module's page: its title, then what its "Report" answered; it leaves
// through turnBack 8 s later.
std::string modulePage(const std::string& title) {
  return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body>"
         "<h1>" + title + "</h1><p id=\"bridge\">无桥接</p><p id=\"token\"></p><p id=\"cipher\"></p>"
         "<p id=\"sign\"></p><p id=\"back\"></p><script>\n"
         "function put(id, text) { document.getElementById(id).textContent = text; }\n"
         "function tok(e, v) { put('token', '令牌: ' + (v.length > 40 ? v.length + '字' : v)); }\n"
         "function enc(e, v) { put('cipher', '密文: ' + v); }\n"
         "function sig(e, v) { put('sign', '签名: ' + v); }\n"
         "if (typeof Report !== 'undefined') {\n"
         "  put('bridge', '桥接: ' + ['getToken', 'encrypt', 'getSign', 'turnBack']"
         ".filter(function(m) { return typeof Report[m] === 'function'; }).join(' '));\n"
         "  if (Report.getToken) Report.getToken('tok');\n"
         "  if (Report.encrypt) Report.encrypt('意见', 'enc');\n"
         "  if (Report.getSign) Report.getSign('订单', 'sig');\n"
         // Leaves the module on its own after 8 s: the page's way back.
         "  put('back', '8秒后返回');\n"
         "  setTimeout(function() { Report.turnBack(); }, 8000);\n"
         "}\n</script></body></html>";
}

}  // namespace

void PeerWebPages::install(PeerHttp& http) {
  const std::pair<const char*, const char*> pages[] = {
      {"/manager/index.html", "周报"},      {"/app/index.html", "费用管控"},
      {"/qe-h5/index.html", "质量评价"},    {"/nh-spide-h5/", "凭证内容"},
      {"/zelt-pr-h5/", "个人报表"},         {"/jiraexpand/", "问题跟踪"},
  };
  for (const auto& [path, title] : pages) {
    const std::string html = modulePage(title);
    http.server().route("GET", path, [html](const platform::TestHttpRequest&) {
      return platform::TestHttpResponse::text(200, html, "text/html; charset=utf-8");
    });
  }
}

platform::Status loadWebPagesFixture(const std::string& path, PeerWebPages& pages) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const platform::Value& section = (*doc)["webModules"];
  if (section.isDictionary()) pages.load(section.dictionary());
  return platform::Status();
}

namespace {

platform::Installed<PeerWebPages*>& webPagesSlot() {
  static platform::Installed<PeerWebPages*> slot;
  return slot;
}

}  // namespace

void setControlledWebPages(PeerWebPages* pages) { webPagesSlot().set(pages); }

std::optional<std::string> webPagesControl(const std::string& arguments) {
  std::istringstream words(arguments);
  std::string word;
  if (!(words >> word) || word != "apps") return std::nullopt;
  PeerWebPages* pages = webPagesSlot().get();
  if (!pages) return "web: there are no web pages";
  return pages->addAppsToList() ? "" : "web: no tiles or no app list";
}

}  // namespace testpeer
