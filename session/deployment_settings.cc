/*
 * Reads the deployment's values from the main bundle and hands them to the features that use them.
 * The single-sign-on part comes last because it can end the function early, either as not
 * configured or as refused. By then the other settings are already installed, so an error status
 * from that part does not undo them.
 */
#include "session/deployment_settings.h"

#include <vector>

#include "apps/ps_conn.h"
#include "conversations/app_unread.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/bundle.h"
#include "platform/url.h"
#include "session/guide_download.h"
#include "session/splash.h"
#include "session/sso_identity.h"
#include "settings/new_my_view_controller.h"

namespace session {

namespace {

bool isHttps(const std::string& address) {
  auto url = platform::parseUrl(address);
  return url.ok() && url.value().scheme == "https" && !url.value().host.empty();
}

}  // namespace

platform::Status installDeploymentSettings() {
  auto bundle = platform::Bundle::main();
  if (!bundle) return platform::Status::notFound("no main bundle");
  auto text = [&](const char* key) { return bundle->infoValue(key).stringValue(); };

  // An absent base leaves the downloader's current one untouched.
  const std::string base = text(kGuideDownloadServerBaseKey);
  if (!base.empty()) DownloadGuideImage::shareDownloadGuideImageSingle().setServerBase(base);
  std::vector<std::string> hosts;
  for (const auto& host : bundle->infoValue(kGuideTokenHostsKey).array()) {
    if (!host.stringValue().empty()) hosts.push_back(host.stringValue());
  }
  // Blank entries were dropped above, and an empty result leaves the guide pages' present host
  // list as it is.
  if (!hosts.empty()) GuideImageViewController::setTokenHosts(std::move(hosts));
  auto texts = [&](const char* key) {
    std::vector<std::string> out;
    for (const auto& v : bundle->infoValue(key).array()) {
      if (!v.stringValue().empty()) out.push_back(v.stringValue());
    }
    return out;
  };
  // Unlike the guide hosts, these two lists are passed on even when they are empty.
  settings::NewMyViewControllerOfCustomTableview::setTokenHosts(texts(kWebTokenHostsKey), texts(kWebTokenExceptPartsKey));

  apps::PSConn::setHotSpotTitle(text(kHotSpotTitleKey));

  // The braces fill the fields by position: host, public key, CA file. A host or a key alone is
  // enough to install them, but a CA file alone is not.
  conversations::AppUnreadSettings pending{text(kPendingCountHostKey), text(kPendingCountPublicKeyKey),
                                           text(kPendingCountCaFileKey)};
  if (!pending.host.empty() || !pending.publicKey.empty()) conversations::setAppUnreadSettings(std::move(pending));

  SsoSettings sso;
  sso.formsLoginUrl = text(kSsoFormsLoginUrlKey);
  // The forms address decides whether single sign-on is wanted at all, so its absence counts as
  // success.
  if (sso.formsLoginUrl.empty()) return platform::Status::ok();  // not a single-sign-on build
  sso.portalLoginUrl = text(kSsoPortalLoginUrlKey);
  sso.portalHost = text(kSsoPortalHostKey);
  // Once the forms address is given, both addresses must pass, so a missing portal address refuses
  // the whole group. The check precedes install(), which keeps earlier settings in force on
  // refusal.
  if (!isHttps(sso.formsLoginUrl) || !isHttps(sso.portalLoginUrl)) {
    foundation::LogUtil::debug("installDeploymentSettings: single-sign-on addresses must be https, not installed");
    return platform::Status::invalidArgument("single-sign-on addresses must be https");
  }
  sso.realmId = foundation::Secrets::get(kSsoRealmIdSecret);
  sso.agentName = foundation::Secrets::get(kSsoAgentNameSecret);
  SsoSettings::install(std::move(sso));
  return platform::Status::ok();
}

}  // namespace session
