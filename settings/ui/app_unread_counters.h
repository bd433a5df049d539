// AppUnreadCounters: the client build's unread counters of apps served by
// the firm's own systems, asked over SOAP and kept per app id in the user
// defaults (UserDefaults::saveAppUnreadWithAppId / saveRedDotOfAppId), where
// the table me tab and the tab badges read them.
//
//   work circle    app 111 (count and red dot)   "DrevoNotice"        notice
//   guest app      110 and any app it names      "DKServerWebService" getAppMessageNum
//   counted apps   every app the answer names    "AppCountService"    AppCount
//   mailbox        102, over NTLM                "xmapi"              getDirInfo_New
//
// Each start runs on a new serial queue of its own and returns at once; a
// changed count calls the caller's `reload` on the main thread. No counter
// reports a failure: a missing answer, an error text, a missing return
// element, another status or broken JSON leaves every stored value as it
// was. Base addresses, host, namespaces and the mail domain are build
// settings (the user's configuration layer first, then Info.plist); the mail
// signing key, the "passwd" placeholder and the NTLM account are Secrets,
// never logged.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace apps {
struct APPListModel;
}  // namespace apps

namespace settings {

// The settings the counters read (the user's configuration layer, then
// Info.plist; secrets from Secrets.plist).
struct ClientFirmSoapSettings {
  std::string productionBase;     // "DasKelSoapProductionBase", ends in "/"
  std::string testBase;           // "DasKelSoapTestBase", ends in "/"
  std::string productionHost;     // "DasKelProductionHost"
  std::string workCircleNamespace;       // "DasKelWorkCircleNamespace"
  std::string customerServiceNamespace;  // "DasKelCustomerServiceNamespace"
  std::string approvalNamespace;         // "DasKelApprovalNamespace"
  std::string mailProviderBase;          // "DasKelMailProviderBase", ends in "/"
  std::string mailProviderNamespace;     // "DasKelMailProviderNamespace"
  std::string mailDomain;                // "DasKelMailDomain"
  // Secrets.
  std::string mailPasswdPlaceholder;  // "DasKelMailPasswdPlaceholder"
  std::string mailSigningKey;         // "DasKelMailSigningKey"
  std::string mailNtlmUser;           // "DasKelMailNtlmUser"
  std::string mailNtlmPassword;       // "DasKelMailNtlmPassword"

  static ClientFirmSoapSettings current();
  // The production base when the primary server's host contains the
  // production host name, else the test base; "" when that base is neither
  // https nor plain http to this machine.
  std::string firmBase() const;
};

namespace AppUnreadCounters {

// Runs on the main thread when a counter stored a changed count.
using Reload = std::function<void()>;

inline constexpr std::int32_t kMailAppId = 102;
inline constexpr std::int32_t kGuestAppId = 110;
inline constexpr std::int32_t kWorkCircleAppId = 111;
// An app whose home page holds this (any case) is counted by the approval
// system.
inline constexpr char kShowCountMark[] = "SHOW_COUNT_NUM";

// Each starts its counter on a new serial queue ("unread of work world",
// "unread of guest", "unread of all app", "unread of email").
void unReadForWorkWorld();
void unReadForGuest(Reload reload);
// `listedApps`: the screen's apps; only those marked with kShowCountMark
// matter, and without one no call is made.
void unReadForAllApp(const std::vector<apps::APPListModel>& listedApps, Reload reload);
void unReadForEmailOption(Reload reload);
// All four, as the screen runs them when it comes into view, when the app
// list changes and when an app reminder arrives.
void unReadForAll(const std::vector<apps::APPListModel>& listedApps, Reload reload);

// The web-app screen's changed-notice report runs the work-circle counter.
// Idempotent; at launch.
void installAppUnreadCounters();

// ---- the synchronous bodies, on the calling thread (the queues run these) ----
// The work circle's count n and flag f, stored; none when nothing was stored.
struct WorkWorldResult {
  std::int32_t notice = 0;
  std::int32_t flag = 0;
};
std::optional<WorkWorldResult> workWorldNow();
// The tab badge text for a work-circle result: n when n >= 1, "Push" (a dot)
// when n is 0 and f is exactly 1, else "" (cleared).
std::string workWorldBadge(const WorkWorldResult& result);
// True when a stored count changed.
bool guestNow();
bool allAppNow(const std::vector<std::int32_t>& countedAppIds);
bool emailNow();
// The ids of `listedApps` whose home page holds kShowCountMark (any case).
std::vector<std::int32_t> countedAppIds(const std::vector<apps::APPListModel>& listedApps);

}  // namespace AppUnreadCounters

}  // namespace settings
