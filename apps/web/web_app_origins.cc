/*
 * Decides which page origins may drive the client, by exact comparison with a list built from the
 * stored apps and the trusted hosts. Both sources pass through the same filter, which lets only
 * http and https origins in, so comparing strings is enough. The list is rebuilt for each
 * question, so a deleted app or a replaced host list counts at once. The trusted hosts are
 * process-wide and guarded by a mutex; until they are set, only stored apps count.
 */
#include "apps/web/web_app_origins.h"

#include <algorithm>
#include <mutex>

#include "apps/app_platform_dao.h"
#include "foundation/log_util.h"
#include "platform/bundle.h"
#include "platform/ui/web_page.h"
#include "platform/ui/web_view.h"

namespace apps {

namespace {

std::mutex& trustedHostsMutex() {
  static std::mutex mu;
  return mu;
}
// Callers hold trustedHostsMutex() while using the reference.
std::vector<std::string>& trustedHostsStore() {
  static std::vector<std::string> hosts;
  return hosts;
}

// The origin an address stands for; none for a document that can never be
// trusted (no host, a file, text that is no address).
std::string trustableOriginOf(const std::string& address) {
  if (address.empty()) return "";
  const std::string origin = platform::ui::webOrigin(address);
  if (origin == "null" || origin == "file://") return "";
  const std::string scheme = platform::ui::webScheme(address);
  if (scheme != "http" && scheme != "https") return "";
  return origin;
}

// A trusted-host entry as an origin: whole origins as given, a bare host as
// https on the default port.
std::string trustedEntryOrigin(const std::string& entry) {
  if (entry.find("://") != std::string::npos) return trustableOriginOf(entry);
  if (entry.find_first_of("/?#@ ") != std::string::npos) return "";
  return trustableOriginOf("https://" + entry + "/");
}

void addOrigin(std::vector<std::string>& out, std::string origin) {
  if (origin.empty() || std::find(out.begin(), out.end(), origin) != out.end()) return;
  out.push_back(std::move(origin));
}

}  // namespace

std::vector<std::string> allowedWebAppOrigins() {
  std::vector<std::string> out;
  for (const auto& app : APPPlatformDOA::getDatabase().getAPPList()) {
    addOrigin(out, trustableOriginOf(app.apphomepage));
    addOrigin(out, trustableOriginOf(app.serverurl));
  }
  for (const auto& host : trustedWebAppHosts()) addOrigin(out, trustedEntryOrigin(host));
  return out;
}

bool isAllowedWebAppOrigin(std::string_view origin) {
  if (origin.empty() || origin == "null" || origin == "file://") return false;
  const auto allowed = allowedWebAppOrigins();
  return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

bool isAllowedWebAppDocument(const platform::ui::WebView& view) {
  return isAllowedWebAppOrigin(view.documentOrigin());
}

bool checkWebAppOrigin(std::string_view origin, std::string_view what) {
  if (isAllowedWebAppOrigin(origin)) return true;
  foundation::LogUtil::debug(std::string(what) + " refused for " +
                             (origin.empty() ? std::string("(no origin)") : std::string(origin)));
  return false;
}

void setTrustedWebAppHosts(std::vector<std::string> hosts) {
  std::lock_guard<std::mutex> l(trustedHostsMutex());
  trustedHostsStore() = std::move(hosts);
}

std::vector<std::string> trustedWebAppHosts() {
  std::lock_guard<std::mutex> l(trustedHostsMutex());
  // Returns a copy, so callers can walk it after the lock is released.
  return trustedHostsStore();
}

void installWebAppOrigins() {
  auto bundle = platform::Bundle::main();
  std::vector<std::string> hosts;
  if (bundle) {
    for (const auto& v : bundle->infoValue(kTrustedWebAppHostsKey).array()) {
      if (!v.stringValue().empty()) hosts.push_back(v.stringValue());
    }
  }
  // Runs without a bundle too, replacing any earlier list with an empty one.
  setTrustedWebAppHosts(std::move(hosts));
}

}  // namespace apps
