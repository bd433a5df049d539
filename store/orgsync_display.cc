#include "store/orgsync_display.h"

#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/server_config.h"
#include "platform/http.h"
#include "platform/json.h"

namespace store::orgsync {

using foundation::LogUtil::debug;

bool applyDeptShowConfig(OrgDAO& org, std::int32_t defaultFlag, const std::vector<DeptDisplayFlag>& levels) {
  return org.updateAllDeptWithDisplayFlag(defaultFlag) && org.updatePartDeptDisplayFlags(levels);
}

std::string pdShowConfigSignature(std::int32_t serverTime, const std::string& userId, const std::string& key) {
  return foundation::StringUtil::getMD5Str(std::to_string(serverTime) + userId + key);
}

std::string pdShowConfigBody(std::int32_t serverTime, std::int32_t oldStamp, const std::string& userId,
                             const std::string& mdkey) {
  platform::Dictionary body{{"t", serverTime},
                            {"updatetime", oldStamp},
                            {"userid", userId},
                            {"mdkey", mdkey},
                            {"terminal", 2}};
  auto text = platform::writeJson(platform::Value(std::move(body)), platform::JsonStyle::Pretty);
  return text.ok() ? text.value() : std::string();
}

std::optional<bool> applyPDShowConfigAnswer(OrgDAO& org, const std::string& body, std::int32_t oldStamp) {
  auto parsed = platform::parseJson(body);
  if (!parsed.ok() || !parsed.value().isDictionary()) {
    debug("getPDDeptShowConfig answer is not a JSON object");
    return std::nullopt;
  }
  const platform::Dictionary& answer = parsed.value().dictionary();
  if (!answer["status"].isNumber() || answer.intForKey("status") != 0) return std::nullopt;
  std::vector<std::int32_t> shown;
  std::vector<std::int32_t> hidden;
  const platform::Value& result = answer["result"];
  for (std::size_t i = 0; result.isArray() && i < result.size(); ++i) {
    const platform::Value& entry = result.at(i);
    if (!entry.isDictionary()) continue;
    const std::int32_t dept = entry["deptid"].intValue();
    const std::int32_t type = entry["updateType"].intValue();
    (type == 1 ? shown : hidden).push_back(dept);
    const auto row = org.searchDept(std::to_string(dept));
    debug("getPDDeptShowConfig " + (row ? row->stringForKey("dept_name") : std::string("?")) + " updateType " +
          std::to_string(type));
  }
  const bool entries = !shown.empty() || !hidden.empty();
  if (entries && oldStamp != 0) {
    for (std::int32_t id : hidden) org.hideDeptAndSubDept(id);
    for (std::int32_t id : shown) org.displayParentDeptAndSubDept(id);
  } else if (oldStamp == 0) {
    org.updateAllDeptWithDisplayFlag(kDeptHidden);
    for (std::int32_t id : shown) org.displayParentDeptAndSubDept(id);
    if (shown.empty()) org.dspDefaultDept();
  }
  return true;
}

std::optional<std::int32_t> getPDDeptShowConfig(OrgDAO& org, std::int32_t oldStamp, const std::string& userId,
                                                const std::function<std::int32_t()>& serverTime) {
  const std::int32_t t = serverTime();
  const std::string key = foundation::Secrets::get(foundation::secret::kDeptShowConfigSigningKey);
  platform::HttpRequest request;
  request.method = "POST";
  request.url = foundation::ServerConfig::shareServerConfig().getPDDeptShowConfigUrl();
  request.headers.set("Content-Type", "application/json");
  request.body = platform::HttpBody::json(pdShowConfigBody(t, oldStamp, userId, pdShowConfigSignature(t, userId, key)));
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  debug("getPDDeptShowConfig " + request.url + " updatetime " + std::to_string(oldStamp));
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);
  if (!response.ok() || response.status != 200) return std::nullopt;
  if (!applyPDShowConfigAnswer(org, response.bodyText(), oldStamp)) return std::nullopt;
  return serverTime();
}

}  // namespace store::orgsync
