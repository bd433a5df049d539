#include "apps/app_conn.h"

#include <atomic>
#include <mutex>
#include <set>

#include "apps/app_util.h"
#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/service_hooks.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace apps {

using platform::Dictionary;
using platform::Value;

namespace {

// The app id the BelSar build never keeps.
constexpr std::int32_t kBelSarSkippedAppId = 111;

void appSyncLog(const std::string& line) { foundation::LogUtil::debug(line); }

// Serialises whole fetches: a deletion pass never interleaves with another
// fetch's merge.
std::mutex& appFetchMutex() {
  static auto* mu = new std::mutex();
  return *mu;
}

// Set once a banner answer said "success".
std::atomic<bool>& bannerFetched() {
  static std::atomic<bool> fetched{false};
  return fetched;
}

std::atomic<std::uint64_t>& finishedFetches() {
  static std::atomic<std::uint64_t> count{0};
  return count;
}

// Counts the fetch as ended however it returns.
struct FetchEndCounter {
  ~FetchEndCounter() { ++finishedFetches(); }
};

platform::DispatchQueue& syncAppListQueue() {
  static const auto queue = platform::makeSerialQueue(kSyncAppListQueue);
  return *queue;
}

platform::HttpResponse getJson(const std::string& url) {
  platform::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = 60;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  return platform::HttpClient::shared().send(request);
}

std::string ownEmployeeCode(const std::string& userId) {
  if (auto emp = store::uVarloDAO::getDatabase().getEmployeeById(userId)) return emp->empCode.get();
  return "";
}

std::vector<std::string> textsOf(const Value& v) {
  std::vector<std::string> out;
  if (!v.isArray()) return out;
  for (const Value& item : v.array()) {
    if (item.isString()) out.push_back(item.string());
  }
  return out;
}

bool keptRecord(const APPListModel& r) {
  return r.appid != 0 && (r.updatetype == kAppAdded || r.updatetype == kAppChanged || r.updatetype == kAppDeleted);
}

}  // namespace

// ---------------- APPJsonParser ----------------

APPListModel APPJsonParser::getAPPListModelFromDictionary(const Dictionary& app) {
  APPListModel m;
  m.updatetype = app["updatetpe"].intValue();
  if (m.updatetype == kAppDeleted) {
    m.appid = app["appid"].intValue();
    return m;
  }
  if (m.updatetype != kAppAdded && m.updatetype != kAppChanged) return m;
  m.appid = app["appid"].intValue();
  m.apptype = app["apptype"].intValue();
  m.appscope = app["appscope"].intValue();
  m.appname = app["appname"].stringValue();
  m.appicon = app["appicon"].stringValue();
  m.appvers = app["appvers"].stringValue();
  m.serverurl = app["serverurl"].stringValue();
  m.permission = app["permission"].intValue();
  m.cacheurl = textsOf(app["cacheurl"]);
  m.showflag = app["showflag"].intValue();
  m.appdesc = app["appdesc"].stringValue();
  m.apppics = textsOf(app["apppics"]);
  m.apphomepage = app["apphomepage"].stringValue();
  m.apppage1 = app[foundation::UIAdapterUtil::isVESKApp() ? "iosbudleid" : "apppage1"].stringValue();
  m.logopath = app["logopath"].stringValue();
  m.sort = app["sort"].intValue();
  m.uptime = app["updatetime"].stringValue();
  m.status = app["status"].stringValue();
  if (m.updatetype == kAppAdded) {
    m.isnew = 1;
    m.appShowFlag = kAppShown;
    m.downloadFlag = 0;
  }
  return m;
}

std::vector<APPListModel> APPJsonParser::parseAPPListModel(const std::string& text) {
  std::vector<APPListModel> out;
  auto parsed = platform::parseJson(text);
  if (!parsed.ok() || !parsed->isDictionary()) return out;
  const Value& list = (*parsed)["upapplist"];
  if (!list.isArray()) return out;
  for (const Value& app : list.array()) {
    if (app.isDictionary()) out.push_back(getAPPListModelFromDictionary(app.dictionary()));
  }
  return out;
}

// ---------------- APPConn ----------------

bool APPConn::fetchBanner() {
  const std::string url = foundation::ServerConfig::shareServerConfig().getVeskAppBannerUrl();
  appSyncLog("fetchBanner 异步获取banner配置 " + url);
  const platform::HttpResponse response = getJson(url);
  if (!response.ok() || response.body.empty()) return false;
  auto parsed = platform::parseJson(response.bodyText());
  if (!parsed.ok()) {
    appSyncLog("fetchBanner error = " + parsed.status().message());
    return false;
  }
  appSyncLog("fetchBanner 获取到的banner配置如下 " + parsed->description());
  if (!parsed->isDictionary() || (*parsed)["status"].stringValue() != "success" || !(*parsed)["status"].isString()) {
    return false;
  }
  const Value& data = (*parsed)["data"];
  if (data["playimage"].isString()) {
    platform::Array banner;
    const std::string& images = data["playimage"].string();
    std::size_t from = 0;
    for (;;) {
      const std::size_t bar = images.find('|', from);
      banner.push_back(Value(images.substr(from, bar == std::string::npos ? std::string::npos : bar - from)));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    foundation::UserDefaults::saveVeskAppBanner(Value(std::move(banner)));
  }
  if (!data["playinterval"].isAbsent()) foundation::UserDefaults::saveVeskAppBannerInterval(data["playinterval"]);
  foundation::NotificationUtil::getUtil().sendNotificationWithName(VESK_APP_BANNER_UPDATE_NOTIFICATION);
  return true;
}

void APPConn::appSyncRequestOption(const std::string& userId) {
  std::lock_guard<std::mutex> lock(appFetchMutex());
  const FetchEndCounter ended;
  appSyncLog("appSyncRequestOption");
  if (foundation::UIAdapterUtil::isVESKApp() && !bannerFetched().load()) {
    // Asked again at the next sync until an answer says "success".
    if (fetchBanner()) bannerFetched() = true;
  }
  const std::string url = APPUtil::escapedURL(
      foundation::ServerConfig::shareServerConfig().getApplistRequestUrl(userId, ownEmployeeCode(userId)));
  const platform::HttpResponse response = getJson(url);
  if (!response.ok() || response.body.empty()) {
    appSyncLog("appSyncRequestOption,获取轻应用的信息失败 " + response.errorMessage);
    return;
  }
  // Only a 200 array of app objects is an app list: an error page, a lone
  // object or stray values must not mark every stored app deleted.
  if (response.status != 200) {
    appSyncLog("appSyncRequestOption,获取轻应用的信息失败 status " + std::to_string(response.status));
    return;
  }
  auto parsed = platform::parseJson(response.bodyText());
  if (!parsed.ok()) {
    appSyncLog("appSyncRequestOption,error = " + parsed.status().message());
    return;
  }
  appSyncLog("appSyncRequestOption,获取到的轻应用同步信息 = " + parsed->description());
  if (!parsed->isArray()) return;
  for (const Value& app : parsed->array()) {
    if (!app.isDictionary()) return;
  }

  APPJsonParser parser;
  std::vector<APPListModel> kept;
  for (const Value& app : parsed->array()) {
    APPListModel r = parser.getAPPListModelFromDictionary(app.dictionary());
    appSyncLog("appSyncRequestOption appid is " + std::to_string(r.appid) + " appname is " + r.appname +
               " updatetype is " + std::to_string(r.updatetype));
    if (foundation::UIAdapterUtil::isBelSarApp() && r.appid == kBelSarSkippedAppId) continue;
    if (keptRecord(r)) kept.push_back(std::move(r));
  }
  if (kept.empty()) return;

  auto& store = APPPlatformDOA::getDatabase();
  std::set<std::int32_t> listed;
  for (const APPListModel& r : kept) listed.insert(r.appid);
  for (const APPListModel& stored : store.getAPPList()) {
    if (!listed.contains(stored.appid)) store.deleteAPPModelUpdatetype(stored);
  }
  store.saveAPPListInfo(kept);
  announceAppListMerged();
  for (const APPListModel& r : kept) {
    if (!r.logopath.empty() && r.updatetype != kAppDeleted) APPUtil::downloadMyAPPLogo(r);
  }
}

std::uint64_t APPConn::finishedSyncs() { return finishedFetches().load(); }

void APPConn::queueAppListSync(std::function<void()> then) {
  syncAppListQueue().async([then = std::move(then)] {
    const std::string userId = connection::conn::getConn().userId.get();
    if (!userId.empty()) appSyncRequestOption(userId);
    if (then) then();
  });
}

void APPConn::parseAndSaveAPPListInfo(const std::string& text) {
  if (text.empty()) return;
  const std::vector<APPListModel> records = APPJsonParser().parseAPPListModel(text);
  if (records.empty()) return;
  APPPlatformDOA::getDatabase().saveAPPListInfo(records);
  for (const APPListModel& r : records) {
    if (r.updatetype == kAppDeleted) continue;
    APPUtil::getAPPLogo(r);
    APPUtil::webCacheWithAPPModel(r);
    APPUtil::downloadAPPSummaryPics(r);
  }
}

// ---------------- launch ----------------

void installAppPlatformServices() {
  static std::once_flag once;
  std::call_once(once, [] {
    connection::conn& c = connection::conn::getConn();
    // After the login answer, when the own information is current (else the
    // user-information answer starts the sync).
    c.loginConn().addLoginListener([] {
      connection::conn& session = connection::conn::getConn();
      // A freshly downloaded organisation database brings no app list of
      // this user's: it starts empty.
      if (session.loginConn().downloadDbFileStatus() == connection::kDownloadDone) {
        APPPlatformDOA::getDatabase().removeAllApp();
      }
      if (!foundation::uVarloConfig::getConfig().needApplist()) return;
      const connection::SessionStamps& s = session.stamps;
      if (s.oldCurUserInfo.load() >= s.newCurUserInfo.load()) APPConn::queueAppListSync();
    });
  });
  connection::IncomingHooks hooks = connection::incomingHooks();
  hooks.syncAppList = [] { APPConn::queueAppListSync(); };
  if (!hooks.saveAppList) hooks.saveAppList = APPConn::parseAndSaveAPPListInfo;
  connection::setIncomingHooks(std::move(hooks));
  store::ConvDAO::setAppNameLookup(
      [](const std::string& appid) { return APPPlatformDOA::getDatabase().appNameForReminder(appid); });
}

}  // namespace apps
