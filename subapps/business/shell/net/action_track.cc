#include "subapps/business/shell/net/action_track.h"

#include <cstdio>

#include "foundation/log_util.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"
#include "platform/http.h"
#include "platform/reachability.h"
#include "platform/url.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/service_addresses.h"

namespace business {

namespace {

// Percent-encoded, the tags' commas kept.
std::string encodeValue(const std::string& text) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    out += platform::percentEscape(std::string_view(text).substr(start, comma - start), platform::PercentSet::Component);
    if (comma == std::string::npos) return out;
    out += ',';
    start = comma + 1;
  }
}

// A single-precision number printed with up to seven significant digits.
std::string systemVersionText(const std::string& version) {
  const float number = std::strtof(version.c_str(), nullptr);
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(number));
  return text;
}

std::string netType() {
  switch (platform::ReachabilityWatch::forInternet()->currentStatus()) {
    case platform::ReachabilityStatus::ReachableViaWiFi: return "wifi";
    // The platform tells cellular apart, not its generation.
    case platform::ReachabilityStatus::ReachableViaWWAN: return "4G";
    default: return "notReachable";
  }
}

std::string joined(const std::vector<std::string>& parts, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

void record(QVActionTrack track) { track.send(); }

}  // namespace

std::string QVActionTrack::body() const {
  const platform::DeviceProfile device = platform::deviceProfile();
  const auto& info = platform::Bundle::main()->infoDictionary();
  auto vendor = platform::Application::shared().identifierForVendor();
  const std::string screen = std::to_string(static_cast<long long>(device.screenWidth * device.scale)) + "x" +
                             std::to_string(static_cast<long long>(device.screenHeight * device.scale));
  const std::vector<std::pair<const char*, std::string>> fields = {
      {"imei", vendor.ok() ? *vendor : ""},
      {"pushid", ""},
      {"appId", info.stringForKey("CFBundleIdentifier")},
      {"moduleId", moduleId},
      {"osname", "ios"},
      {"osVer", systemVersionText(device.systemVersion)},
      {"moduleVer", ""},
      {"lang", device.preferredLanguages.empty() ? "" : device.preferredLanguages.front()},
      {"screen", screen},
      {"deviceModel", device.model},
      {"deviceBrand", "iPhone"},
      {"nettype", netType()},
      {"appVersion", info.stringForKey("CFBundleShortVersionString")},
      {"pageId", page},
      {"refPageId", prePage},
      {"refPageName", ""},
      {"action", actionType},
      {"event", eventType},
      {"browser", ""},
      {"browserVer", ""},
      {"cluster", cluster},
      {"tag", joined(tags, ",")},
      {"Value", value ? std::to_string(*value) : ""},
  };
  std::vector<std::string> parts;
  for (const auto& [name, text] : fields) parts.push_back(std::string(name) + "=" + encodeValue(text));
  int n = 0;
  for (const platform::Value& element : eventData) {
    if (n == 3) break;
    if (!element.isString()) continue;
    parts.push_back("param" + std::to_string(++n) + "=" + encodeValue(element.string()));
  }
  return joined(parts, "&");
}

std::optional<std::string> QVActionTrack::collectorUrl() {
  const std::string host = settings::buildSetting(kTrackingCollectorHostSetting);
  if (!isBareHostWithPort(host)) return std::nullopt;
  return "http://" + host + (hasPort(host) ? "" : ":" + std::to_string(kTrackingCollectorDefaultPort)) + "/XC.gif";
}

void QVActionTrack::send() const {
  const auto url = collectorUrl();
  if (!url) {
    foundation::LogUtil::debug("QVActionTrack: no usable collector host; the record is dropped");
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = *url;
  request.body = platform::HttpBody::text(body(), "application/x-www-form-urlencoded");
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [](const platform::HttpResponse& r) {
    foundation::LogUtil::debug("QVActionTrack data:" + std::to_string(r.status) + "------------error:(null)");
  };
  callbacks.onFailure = [](const platform::HttpResponse& r) {
    foundation::LogUtil::debug(std::string("QVActionTrack data:(null)------------error:") +
                               platform::httpErrorName(r.error));
  };
  platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void QVActionTrack::trackEnterInterface(const std::string& page, const std::string& prePage,
                                        const std::string& moduleId) {
  record({.moduleId = moduleId, .page = page, .prePage = prePage, .actionType = "Enter"});
}

void QVActionTrack::trackLeaveInterface(const std::string& page, const std::string& prePage,
                                        const std::string& moduleId) {
  record({.moduleId = moduleId, .page = page, .prePage = prePage, .actionType = "Leave"});
}

void QVActionTrack::trackEvent(const std::string& eventType, const std::vector<std::string>& tags, std::int64_t intV,
                               const std::string& cluster, const std::string& page, const std::string& prePage,
                               const std::string& moduleId) {
  record({.moduleId = moduleId,
          .cluster = cluster,
          .page = page,
          .prePage = prePage,
          .actionType = "Event",
          .eventType = eventType,
          .tags = tags,
          .value = intV});
}

void trackPageEnter(const std::string& moduleId) { trackInterfaceEnter("", "", moduleId); }
void trackPageLeave(const std::string& moduleId) { trackInterfaceLeave("", "", moduleId); }
void trackInterfaceEnter(const std::string& page, const std::string& prePage, const std::string& moduleId) {
  QVActionTrack::trackEnterInterface(page, prePage, moduleId);
}
void trackInterfaceLeave(const std::string& page, const std::string& prePage, const std::string& moduleId) {
  QVActionTrack::trackLeaveInterface(page, prePage, moduleId);
}

}  // namespace business
