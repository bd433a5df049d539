// Which web documents may drive the client: the one origin check behind the
// bridge handlers and the web-app screen's pseudo-addresses. A page may use
// them only when its current document's origin ("scheme://host[:port]") is
// that of a stored app's home page or server address, or a trusted host of
// the build ("TrustedWebAppHosts" in Info.plist). Anything else is refused
// and logged (the origin only, never a path or query), and gets no reply.
//
// Trusted hosts: an entry with "://" is compared as a whole origin; a bare
// host name stands for "https://<host>" on the default port only, so a
// plain-http page of the same host is not trusted by accident.
//
// Main thread (the stored apps are read from the per-user store on each
// check, so an app added by a sync counts at once).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {
class WebView;
}

namespace apps {

// The Info.plist key of the trusted hosts (an array of texts).
inline constexpr char kTrustedWebAppHostsKey[] = "TrustedWebAppHosts";

// True when `origin` may use the bridge and the pseudo-addresses. "", "null"
// and file documents are never allowed.
bool isAllowedWebAppOrigin(std::string_view origin);
// The same for the view's current document.
bool isAllowedWebAppDocument(const platform::ui::WebView& view);
// isAllowedWebAppOrigin, logging a refusal as "<what> refused for <origin>".
bool checkWebAppOrigin(std::string_view origin, std::string_view what);

// Every allowed origin as it stands now (stored apps and trusted hosts),
// for start scripts that must run only in allowed documents.
std::vector<std::string> allowedWebAppOrigins();

// The trusted hosts (replacing earlier ones); installWebAppOrigins reads
// them from the main bundle's Info.plist. Tests set their own.
void setTrustedWebAppHosts(std::vector<std::string> hosts);
std::vector<std::string> trustedWebAppHosts();
// Launch: the trusted hosts of the build. Idempotent.
void installWebAppOrigins();

}  // namespace apps
