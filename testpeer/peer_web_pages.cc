#include "testpeer/peer_web_pages.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/clock.h"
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
  platform::Array pageApps;
  PeerAppsHttp* list = nullptr;
  std::map<std::string, int> served;  // page → times served
  std::vector<std::string> posts;
  std::string picturesBase;  // the HTTP side, where the share picture is
  std::string secondOrigin;  // "http://127.0.0.1:<port>" once served
  bool opensSecondOrigin = false;
};

PeerWebPages::PeerWebPages() : state_(std::make_shared<State>()) {}

void PeerWebPages::load(const platform::Dictionary& section) {
  std::lock_guard<std::mutex> lock(state_->mu);
  const platform::Value& apps = section["apps"];
  state_->apps = apps.isArray() ? apps.array() : platform::Array{};
  const platform::Value& pageApps = section["pageApps"];
  state_->pageApps = pageApps.isArray() ? pageApps.array() : platform::Array{};
}

void PeerWebPages::setAppService(PeerAppsHttp* apps) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->list = apps;
}

bool PeerWebPages::addAppsToList(bool pages) {
  platform::Array tiles;
  PeerAppsHttp* apps = nullptr;
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    tiles = pages ? state_->pageApps : state_->apps;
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
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->picturesBase = "http://127.0.0.1:" + std::to_string(http.port());
  }
  serveOn(http.server(), "http");
}

void PeerWebPages::serveOn(platform::HttpTestServer& server, const std::string& scheme) {
  const std::pair<const char*, const char*> pages[] = {
      {"/manager/index.html", "周报"},      {"/app/index.html", "费用管控"},
      {"/qe-h5/index.html", "质量评价"},    {"/nh-spide-h5/", "凭证内容"},
      {"/zelt-pr-h5/", "个人报表"},         {"/jiraexpand/", "问题跟踪"},
  };
  auto state = state_;
  for (const auto& [path, title] : pages) {
    const std::string html = modulePage(title);
    const bool voucher = std::string_view(path) == "/nh-spide-h5/";
    server.route("GET", path, [html, voucher, state](const platform::TestHttpRequest&) {
      std::string page = html;
      if (voucher) {
        std::lock_guard<std::mutex> lock(state->mu);
        if (state->opensSecondOrigin && !state->secondOrigin.empty() && state->served["second origin"]++ == 0) {
          // Away before its own way back: the other origin's page replaces it.
          const std::string away = "<script>setTimeout(function() { location.href = '" + state->secondOrigin +
                                   "/elsewhere?from=' + encodeURIComponent(location.href); }, 3000);</script></body>";
          page.replace(page.rfind("</body>"), 7, away);
        }
      }
      return platform::TestHttpResponse::text(200, page, "text/html; charset=utf-8");
    });
  }
  installPages(server, scheme);
}

void PeerWebPages::setOpensSecondOrigin(bool opens) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->opensSecondOrigin = opens;
}

void PeerWebPages::serveSecondOrigin(platform::HttpTestServer& server) {
  {
    std::lock_guard<std::mutex> lock(state_->mu);
    state_->secondOrigin = "http://127.0.0.1:" + std::to_string(server.port());
  }
  // Whatever the module's page offered its own origin, this one should find
  // nothing: it says what it found, and what an answer brought.
  static const std::string page =
      "<html><head><meta charset=\"utf-8\"><title>他站页面</title></head><body><h1>他站页面</h1>"
      "<p id=\"report\">无Report</p><p id=\"token\"></p><p id=\"back\"></p><script>\n"
      "function put(id, text) { document.getElementById(id).textContent = text; }\n"
      "function tok(e, v) { put('token', '他站令牌: ' + v); }\n"
      "if (typeof Report !== 'undefined') {\n"
      "  put('report', '有Report');\n"
      "  try { Report.getToken('tok'); } catch (e) { put('token', '调用失败'); }\n"
      "}\n"
      // Back where it came from 4 s later (that page has no other way out).
      "var from = /[?&]from=([^&]*)/.exec(location.search);\n"
      "if (from) { put('back', '4秒后返回'); setTimeout(function() { location.href = decodeURIComponent(from[1]); }, 4000); }\n"
      "</script></body></html>";
  server.route("GET", "/elsewhere", [](const platform::TestHttpRequest&) {
    return platform::TestHttpResponse::text(200, page, "text/html; charset=utf-8");
  });
}

namespace {

// A page of the other modules: its text, and a script that acts on its own
// (the run cannot tap inside a page).
std::string plainPage(const std::string& title, const std::string& body, const std::string& script = "") {
  return "<html><head><meta charset=\"utf-8\"><title>" + title + "</title></head><body><h1>" + title + "</h1>" + body +
         "<script>\nfunction put(id, text) { document.getElementById(id).textContent = text; }\n" + script +
         "\n</script></body></html>";
}

platform::TestHttpResponse html(int status, const std::string& text) {
  return platform::TestHttpResponse::text(status, text, "text/html; charset=utf-8");
}

std::string jsString(const std::string& text) {
  auto json = platform::writeJson(platform::Value(text), platform::JsonWriteOptions{platform::JsonStyle::Compact, true});
  return json.ok() ? *json : "\"\"";
}

std::string escapeAll(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

void PeerWebPages::installPages(platform::HttpTestServer& server, const std::string& scheme) {
  auto state = state_;
  // The first serve of a page acts; later ones (a step back) only show.
  auto first = [state](const std::string& page) {
    std::lock_guard<std::mutex> lock(state->mu);
    return state->served[page]++ == 0;
  };
  auto signedPage = [](const platform::TestHttpRequest& r) {
    return checkSignedPageAddress(r.target, WebPageKeys(), platform::wallNow()) == 200;
  };
  auto base = [scheme](const platform::TestHttpRequest& r) { return scheme + "://" + r.headers.value("Host"); };
  // The share picture lives on the HTTP side whichever listener serves the shop.
  auto pictures = [state, base](const platform::TestHttpRequest& r) {
    std::lock_guard<std::mutex> lock(state->mu);
    return state->picturesBase.empty() ? base(r) : state->picturesBase;
  };
  server.route("GET", "/montitorApp/index", [signedPage](const platform::TestHttpRequest& r) {
    if (!signedPage(r)) return html(403, plainPage("签名无效", ""));
    return html(200, plainPage("自动化监控", "<p>签名有效</p><p>设备在线 128 台</p><p>6秒后返回</p>",
                               "setTimeout(function() { location.href = 'VESKIM://TURNBACK'; }, 6000);"));
  });
  server.route("GET", "/access/index", [signedPage](const platform::TestHttpRequest& r) {
    if (!signedPage(r)) return html(403, plainPage("签名无效", ""));
    return html(200, plainPage("系统监控页", "<p>签名有效</p><p>服务 24 个 · 告警 0 条</p>"));
  });
  const std::pair<const char*, const char*> robot[] = {{"/HOWebApp/RobotMonitoringWeb/", "机器人首页"},
                                                       {"/HOWebApp/RobotMonitoringWeb/one", "机器人查询一"},
                                                       {"/HOWebApp/RobotMonitoringWeb/two", "机器人查询二"}};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::string path = robot[i].first;
    const std::string title = robot[i].second;
    const std::string next = i < 2 ? robot[i + 1].first : "";
    server.route("GET", path, [first, path, title, next](const platform::TestHttpRequest&) {
      const std::string script =
          !next.empty() && first(path) ? "setTimeout(function() { location.href = '" + next + "'; }, 2000);" : "";
      return html(200, plainPage(title, "<p>EMP卡状态正常</p>", script));
    });
  }
  server.route("GET", "/Portrait/page/param", [signedPage, first](const platform::TestHttpRequest& r) {
    if (!signedPage(r)) return html(403, plainPage("签名无效", ""));
    std::string script = "var portrait = { scanned: function(text) { put('scan', '扫描结果: ' + text); } };";
    if (first("portrait")) script += "\nsetTimeout(function() { location.href = 'objc://scancode/portrait%2Escanned'; }, 3000);";
    return html(200, plainPage("智能画像", "<p>签名有效</p><p id=\"scan\">等待扫码</p>", script));
  });
  server.route("GET", "/opinionSituation/param", [signedPage, first, base](const platform::TestHttpRequest& r) {
    if (!signedPage(r)) return html(403, plainPage("签名无效", ""));
    const std::string article = "{\"id\":1,\"title\":\"门店客流分析\",\"media\":\"舆情监测\",\"url\":\"" + base(r) +
                                "/opinionSituation/article/1\",\"img\":\"" + base(r) + "/web/shop.png\"}";
    // What its "Report" answers: the token handed at creation, and the
    // signature under its empty key (SHA-1 of the text alone).
    std::string script =
        "function tok(e, v) { put('token', '令牌: ' + v); }\n"
        "function sig(e, v) { put('sign', '签名: ' + v); }\n"
        "if (typeof Report !== 'undefined') { Report.getToken('tok'); Report.getSign('舆情', 'sig'); }\n";
    if (first("opinion")) {
      script += "setTimeout(function() { location.href = " + jsString("objc://openNewWindow&&" + escapeAll(article)) +
               "; }, 3000);\n"
               // The module's way out: back to the grid, article and all.
               "setTimeout(function() { if (typeof Report !== 'undefined') Report.turnBack(); }, 30000);";
    }
    return html(200, plainPage("舆情", "<p>签名有效</p><p>今日舆情 3 条</p><p id=\"token\"></p><p id=\"sign\"></p>",
                               script));
  });
  server.route("GET", "/opinionSituation/article/1", [](const platform::TestHttpRequest&) {
    return html(200, plainPage("门店客流分析", "<p>本周门店客流同比上升12%。</p>"));
  });
  for (const char* what : {"save", "delete"}) {
    const std::string kind = what;
    server.route("POST", "/opinionSituation/opinions/" + kind, [state, kind](const platform::TestHttpRequest& r) {
      {
        std::lock_guard<std::mutex> lock(state->mu);
        state->posts.push_back(kind + " " + r.body);
      }
      // Both forms of the success code.
      return platform::TestHttpResponse::text(200, kind == "save" ? R"({"code":"0"})" : R"({"code":0})",
                                              "application/json");
    });
  }
  const std::pair<const char*, const char*> sales[] = {{"/VaxoPay/summary", "销售汇总"}, {"/VaxoPay/param", "Vaxo支付页"}};
  for (const auto& [path, title] : sales) {
    const std::string name = title;
    server.route("GET", path, [signedPage, name](const platform::TestHttpRequest& r) {
      if (!signedPage(r)) return html(403, plainPage("签名无效", ""));
      return html(200, plainPage(name, "<p>签名有效</p><p>本月销售额 ¥ 86,400</p>"));
    });
  }
  server.route("GET", "/report/employee_sale", [signedPage](const platform::TestHttpRequest& r) {
    if (!signedPage(r)) return html(403, plainPage("签名无效", ""));
    const bool share = r.query.find("_sales_type=2") != std::string::npos;
    return html(200, plainPage("员工销售", std::string("<p>签名有效</p><p>") + (share ? "分享订单" : "扫码订单") +
                                             " 12 笔</p><p>5秒后返回报表</p>",
                               "setTimeout(function() { location.href = 'objc://report/turnBack'; }, 5000);"));
  });
  server.route("GET", "/shop/mobileSeller/index.html", [first, base, pictures](const platform::TestHttpRequest& r) {
    const bool agent = r.headers.value("User-Agent").ends_with("/WDiOS");
    std::string script =
        "var parts = location.hash.split('/'); put('who', '店主 ' + (parts[2] || ''));\n"
        "function shareCallback() { put('share', '已分享');\n"
        "  setTimeout(function() { location.href = " +
        jsString("objc://jsOpenNewURL/品牌官网&$%23e53935&$" + base(r) + "/shop/outside") + "; }, 3000); }";
    if (first("shop")) {
      script += "\nsetTimeout(function() { location.href = " +
                jsString("objc://jsShare/春季新品&$新品上市&$" + base(r) + "/shop/item/1&$" + pictures(r) + "/web/shop.png") +
                "; }, 3000);";
    }
    return html(200, plainPage("我的小店", std::string("<p id=\"who\"></p><p>") + (agent ? "标识 WDiOS" : "无标识") +
                                               "</p><p>" + (r.tls ? "加密连接" : "明文连接") +
                                               "</p><p id=\"share\">未分享</p>",
                               script));
  });
  server.route("GET", "/shop/outside", [](const platform::TestHttpRequest&) {
    return html(200, plainPage("品牌官网", "<p>外部页面</p>"));
  });
  server.route("GET", "/shop", [](const platform::TestHttpRequest& r) {
    return html(200, plainPage("小店入口", "<p>" + r.query + "</p>"));
  });
}

std::vector<std::string> PeerWebPages::opinionPosts() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->posts;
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
  if (!(words >> word) || (word != "apps" && word != "pages" && word != "elsewhere")) return std::nullopt;
  PeerWebPages* pages = webPagesSlot().get();
  if (!pages) return "web: there are no web pages";
  if (word == "elsewhere") {
    pages->setOpensSecondOrigin(true);
    return "";
  }
  return pages->addAppsToList(word == "pages") ? "" : "web: no tiles or no app list";
}

}  // namespace testpeer
