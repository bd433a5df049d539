#include "settings/ui/app_unread_counters.h"

#include "apps/app_platform_dao.h"
#include "apps/web/agent_list_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/build_switches.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/ascii.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "settings/build_settings.h"
#include "settings/soap_web_service_util.h"

namespace settings {

namespace {

namespace UD = foundation::UserDefaults;
namespace Soap = SoapWebServiceUtil;

constexpr char kCounterReturnOpen[] = "<ns:return>";
constexpr char kCounterReturnClose[] = "</ns:return>";
constexpr char kMailReturnOpen[] = "<getDirInfo_NewReturn>";
constexpr char kMailReturnClose[] = "</getDirInfo_NewReturn>";
// Keys of the answers' "data": five letters, then the app id.
constexpr std::size_t kCounterKeyPrefix = 5;

std::string counterAccount() { return UD::getUserAccount().value_or(""); }

// The JSON between the first return tags; none when missing or broken.
std::optional<platform::Value> counterJson(const std::string& answer) {
  const auto text = Soap::textBetween(answer, kCounterReturnOpen, kCounterReturnClose);
  if (!text) return std::nullopt;
  auto json = platform::parseJson(*text);
  if (!json.ok() || !json->isDictionary()) return std::nullopt;
  return *json;
}

// Stores each "data" count whose key is longer than the prefix; true when
// one differed from the stored count.
bool storeNamedCounts(const platform::Value& json) {
  bool changed = false;
  if (!json["data"].isDictionary()) return false;
  for (const auto& [key, value] : json["data"].dictionary()) {
    if (key.size() <= kCounterKeyPrefix) continue;
    const std::int32_t appId = platform::Value(key.substr(kCounterKeyPrefix)).intValue();
    const std::int32_t count = value.intValue();
    if (UD::getAppUnreadWithAppId(appId) != count) {
      UD::saveAppUnreadWithAppId(appId, count);
      changed = true;
    }
  }
  return changed;
}

void counterOnQueue(const char* label, std::function<bool()> body, AppUnreadCounters::Reload reload) {
  auto queue = platform::makeSerialQueue(label);
  queue->async([body = std::move(body), reload = std::move(reload)] {
    if (body() && reload) platform::mainQueue().async(reload);
  });
}

}  // namespace

ClientFirmSoapSettings ClientFirmSoapSettings::current() {
  const platform::Dictionary userLayer = userConfigurationLayer();
  ClientFirmSoapSettings s;
  s.productionBase = buildSetting(userLayer, "DasKelSoapProductionBase");
  s.testBase = buildSetting(userLayer, "DasKelSoapTestBase");
  s.productionHost = buildSetting(userLayer, "DasKelProductionHost");
  s.workCircleNamespace = buildSetting(userLayer, "DasKelWorkCircleNamespace");
  s.customerServiceNamespace = buildSetting(userLayer, "DasKelCustomerServiceNamespace");
  s.approvalNamespace = buildSetting(userLayer, "DasKelApprovalNamespace");
  s.mailProviderBase = buildSetting(userLayer, "DasKelMailProviderBase");
  s.mailProviderNamespace = buildSetting(userLayer, "DasKelMailProviderNamespace");
  s.mailDomain = buildSetting(userLayer, "DasKelMailDomain");
  s.mailPasswdPlaceholder = foundation::Secrets::get("DasKelMailPasswdPlaceholder");
  s.mailSigningKey = foundation::Secrets::get("DasKelMailSigningKey");
  s.mailNtlmUser = foundation::Secrets::get("DasKelMailNtlmUser");
  s.mailNtlmPassword = foundation::Secrets::get("DasKelMailNtlmPassword");
  return s;
}

std::string ClientFirmSoapSettings::firmBase() const {
  const std::string primary = foundation::ServerConfig::shareServerConfig().primaryServer().value_or("");
  const std::string& base =
      !productionHost.empty() && primary.find(productionHost) != std::string::npos ? productionBase : testBase;
  // The account travels in every call: https only (plain http to this
  // machine); "" makes the call fail without sending.
  return isHttpsOrLocal(base) ? base : std::string();
}

namespace AppUnreadCounters {

std::string workWorldBadge(const WorkWorldResult& result) {
  if (result.notice >= 1) return std::to_string(result.notice);
  if (result.notice == 0 && result.flag == 1) return "Push";
  return "";
}

std::optional<WorkWorldResult> workWorldNow() {
  const auto s = ClientFirmSoapSettings::current();
  const std::string answer = Soap::getSOAP11WebServiceResponse(s.firmBase(), "DrevoNotice", s.workCircleNamespace,
                                                               "notice", {"usercode", counterAccount()});
  const auto json = counterJson(answer);
  if (!json || (*json)["status"].stringValue() != "0") return std::nullopt;
  WorkWorldResult result;
  result.notice = (*json)["data"]["notice"].intValue();
  result.flag = (*json)["data"]["isHaveNewDrevO"].intValue();
  if (result.notice < 1) UD::saveRedDotOfAppId(kWorkCircleAppId, result.flag != 0 || result.notice != 0);
  UD::saveAppUnreadWithAppId(kWorkCircleAppId, result.notice);
  return result;
}

bool guestNow() {
  if (!apps::APPPlatformDOA::getDatabase().isExistAppByAppId(kGuestAppId)) {
    UD::saveAppUnreadWithAppId(kGuestAppId, 0);
    return false;
  }
  const auto s = ClientFirmSoapSettings::current();
  platform::Dictionary input;
  input.set("usercode", counterAccount());
  input.set("appids", std::to_string(kGuestAppId));
  const auto inputText = platform::writeJson(platform::Value(std::move(input)), platform::JsonStyle::Compact);
  if (!inputText.ok()) return false;
  const std::string answer = Soap::getSOAP11WebServiceResponse(
      s.firmBase(), "DKServerWebService", s.customerServiceNamespace, "getAppMessageNum", {"jsonInput", *inputText});
  const auto json = counterJson(answer);
  if (!json || (*json)["status"].stringValue() != "1") return false;
  return storeNamedCounts(*json);
}

std::vector<std::int32_t> countedAppIds(const std::vector<apps::APPListModel>& listedApps) {
  std::vector<std::int32_t> ids;
  const std::string mark = platform::toLowerAscii(kShowCountMark);
  for (const auto& app : listedApps) {
    if (platform::toLowerAscii(app.apphomepage).find(mark) != std::string::npos) ids.push_back(app.appid);
  }
  return ids;
}

bool allAppNow(const std::vector<std::int32_t>& countedIds) {
  if (countedIds.empty()) return false;
  const auto s = ClientFirmSoapSettings::current();
  // The approval system answers for every app of the account: the ids are
  // not sent.
  const std::string answer = Soap::getSOAP11WebServiceResponse(s.firmBase(), "AppCountService", s.approvalNamespace,
                                                               "AppCount", {"USERCODE", counterAccount()});
  const auto json = counterJson(answer);
  if (!json || (*json)["status"].stringValue() != "0") return false;
  return storeNamedCounts(*json);
}

bool emailNow() {
  if (!apps::APPPlatformDOA::getDatabase().isExistAppByAppId(kMailAppId)) {
    UD::saveAppUnreadWithAppId(kMailAppId, 0);
    return false;
  }
  const auto s = ClientFirmSoapSettings::current();
  // The NTLM account and the signed values: https only (plain http to this
  // machine).
  if (!isHttpsOrLocal(s.mailProviderBase)) return false;
  const std::string account = counterAccount();
  const std::string sign = foundation::StringUtil::getMD5Str(account + s.mailDomain + s.mailSigningKey);
  const platform::Array parameters{"userid",  account, "domain", s.mailDomain,  "passwd", s.mailPasswdPlaceholder,
                                   "crypttype", 11,    "account", s.mailDomain, "sign",   sign};
  const std::string answer =
      Soap::getSOAP11WebServiceResponseWithNTLM(s.mailProviderBase, "xmapi", s.mailProviderNamespace,
                                                "getDirInfo_New", parameters, s.mailNtlmUser, s.mailNtlmPassword);
  const auto text = Soap::textBetween(answer, kMailReturnOpen, kMailReturnClose);
  if (!text) return false;
  const std::int32_t unread = platform::Value(*text).intValue();
  if (UD::getAppUnreadWithAppId(kMailAppId) == unread) return false;
  UD::saveAppUnreadWithAppId(kMailAppId, unread);
  return true;
}

void unReadForWorkWorld() {
  auto queue = platform::makeSerialQueue("unread of work world");
  queue->async([] {
    const auto result = workWorldNow();
    if (!result || !foundation::UIAdapterUtil::isBelSarApp()) return;
    platform::mainQueue().async([badge = workWorldBadge(*result)] {
      const auto index = foundation::uVarloConfig::getConfig().settingIndex();
      conversations::TabbarUtil::setTabbarBage(badge, static_cast<std::size_t>(std::max(0, index)));
    });
  });
}

void unReadForGuest(Reload reload) { counterOnQueue("unread of guest", guestNow, std::move(reload)); }

void unReadForAllApp(const std::vector<apps::APPListModel>& listedApps, Reload reload) {
  counterOnQueue(
      "unread of all app", [ids = countedAppIds(listedApps)] { return allAppNow(ids); }, std::move(reload));
}

void unReadForEmailOption(Reload reload) { counterOnQueue("unread of email", emailNow, std::move(reload)); }

void installAppUnreadCounters() { apps::AgentListViewController::setWorkWorldUnreadSlot(unReadForWorkWorld); }

void unReadForAll(const std::vector<apps::APPListModel>& listedApps, Reload reload) {
  unReadForWorkWorld();
  unReadForGuest(reload);
  unReadForAllApp(listedApps, reload);
  unReadForEmailOption(std::move(reload));
}

}  // namespace AppUnreadCounters

}  // namespace settings
