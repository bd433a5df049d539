// Deployment settings of the airline and BelSar builds, read at launch from
// the main bundle's Info.plist (addresses, hosts) and "Secrets.plist" (the
// single-sign-on realm and agent name) — never from code:
//   "SsoFormsLoginUrl", "SsoPortalLoginUrl" (https addresses), "SsoPortalHost",
//   secrets "SsoRealmId", "SsoAgentName" → SsoSettings;
//   "GuideDownloadServerBase" → the guide download's server base;
//   "GuideTokenHosts" (array of host names) → the guide pages' token hosts;
//   "WebTokenHosts" (array of host names), "WebTokenExceptParts" (array of
//   texts) → the hosts whose pages a chat link opens with the login token;
//   "HotSpotTitle" → the title of the deployment's hot-spot service account
//   (its own conversation entry and picture);
//   "PendingCountHost", "PendingCountPublicKey" (Base64 DER public key),
//   "PendingCountCaFile" (a PEM file of one more CA to trust) → the QEMra
//   build's pending-count service.
// A setting left out keeps the feature idle (nothing fetched, no token added).
#pragma once

#include <string>

#include "platform/status.h"

namespace session {

inline constexpr char kSsoFormsLoginUrlKey[] = "SsoFormsLoginUrl";
inline constexpr char kSsoPortalLoginUrlKey[] = "SsoPortalLoginUrl";
inline constexpr char kSsoPortalHostKey[] = "SsoPortalHost";
inline constexpr char kSsoRealmIdSecret[] = "SsoRealmId";
inline constexpr char kSsoAgentNameSecret[] = "SsoAgentName";
inline constexpr char kGuideDownloadServerBaseKey[] = "GuideDownloadServerBase";
inline constexpr char kGuideTokenHostsKey[] = "GuideTokenHosts";
inline constexpr char kWebTokenHostsKey[] = "WebTokenHosts";
inline constexpr char kWebTokenExceptPartsKey[] = "WebTokenExceptParts";
inline constexpr char kHotSpotTitleKey[] = "HotSpotTitle";
inline constexpr char kPendingCountHostKey[] = "PendingCountHost";
inline constexpr char kPendingCountPublicKeyKey[] = "PendingCountPublicKey";
inline constexpr char kPendingCountCaFileKey[] = "PendingCountCaFile";

// Installs what the bundle gives. The single-sign-on settings are refused
// whole (and left as they were) when a login address is not https: they
// carry the user's password and session cookie.
platform::Status installDeploymentSettings();

}  // namespace session
