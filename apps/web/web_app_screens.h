// The launch install of the web screens: registers AgentListViewController,
// openWebViewController and (debug and test builds only)
// JsObjectCViewController in the class registry, so by-name pushes and the
// shell's "open NAME key=value" find them, and reads the web-app screen's
// deployment settings from Info.plist ("WebAppCloudDiskHost",
// "WebAppAuthCallbackUrl"). Idempotent; main thread.
#pragma once

namespace apps {

inline constexpr char kWebAppCloudDiskHostKey[] = "WebAppCloudDiskHost";
inline constexpr char kWebAppAuthCallbackUrlKey[] = "WebAppAuthCallbackUrl";

void installWebAppScreens();

}  // namespace apps
