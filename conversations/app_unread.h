// AppUnread: the QEMra build's app rows in the conversation list and the
// first app's pending-item count, which the chats badge adds to the unread
// total. The list (contactViewController) makes one and forwards to it.
//
// Only in the QEMra build that is not the standalone type (isActive); in any
// other build the list has no app rows and nothing here runs.
//
// The count comes from the back office's pending-count service, a form post
// over https with two fields: "data", the user's employee code as JSON
// enciphered (AES-128-ECB under the MD5 of a fresh 32-letter key), and
// "sign", that key enciphered with the service's RSA public key. The answer
// {"result": 0, "data": {"unReadCount": n}} stores n per account and app
// under "%@_%d_unread". The address is https only: the deployment's host, or
// the user default "getDaibanUnreadUrl" when that is an https address;
// certificates are always checked. Without a host or a public key (deployment
// values) the feature idles. The service identifies nobody: whoever can
// encipher an employee code learns that employee's count.
//
// Main thread; answers arrive on the main loop.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"

namespace platform {
struct Notification;
class HttpClient;
class HttpTask;
}  // namespace platform

namespace conversations {

inline constexpr const char* APPLIST_UPDATE_NOTIFICATION = "APPLIST_UPDATE_NOTIFICATION";
enum AppListCmd : int { kAppListChanged = 43, kOneAppChanged = 44 };
inline constexpr const char* kPendingCountPath = "/moad/backlog/getEmployeeBlackLog.do";

// Deployment values of the service (Info.plist "PendingCountHost",
// "PendingCountPublicKey"; "PendingCountCaFile" trusts one more CA, for the
// local peer). Empty host or key: idle.
struct AppUnreadSettings {
  std::string host;       // host[:port] of the back office
  std::string publicKey;  // Base64 DER SubjectPublicKeyInfo (or PEM)
  std::string extraCaFile;
};
void setAppUnreadSettings(AppUnreadSettings settings);
AppUnreadSettings appUnreadSettings();
// "https://<host>/moad/backlog/getEmployeeBlackLog.do"; "" without a host.
std::string defaultPendingCountUrl();

// One app row.
struct AppItem {
  std::int32_t appid = 0;
  std::int32_t unread = 0;   // the stored count, set as the row is shown
  platform::Value record;    // the app platform's record, for the cell
};
// The app platform's list (apps whose update type is not 3, in store order);
// installed by the app platform, empty until then.
void setAppListSource(std::function<std::vector<AppItem>()> source);

class AppUnreadHost {
 public:
  virtual ~AppUnreadHost() = default;
  // The first app's stored count changed: redisplay without sorting and
  // recompute the badge.
  virtual void appUnreadChanged() = 0;
  // The app list was read again (43): redisplay without sorting.
  virtual void appListReloaded() = 0;
  // An app that has a row changed (44): reload section 0.
  virtual void appRowChanged() = 0;
};

class AppUnread : public std::enable_shared_from_this<AppUnread> {
 public:
  // QEMra and not the standalone type.
  static bool isActive();

  // Observes "APPLIST_UPDATE_NOTIFICATION" when active.
  static std::shared_ptr<AppUnread> create(AppUnreadHost& host);
  // Cancels an unfinished request (its callbacks cleared).
  ~AppUnread();
  AppUnread(const AppUnread&) = delete;
  AppUnread& operator=(const AppUnread&) = delete;

  // The view was built: reads the app list (nothing when inactive).
  void loadAppList();
  // Every appearance: asks for the count (Algorithms of the request).
  void getAppUnread();
  // Stops observing and cancels the request (also done by the destructor).
  void tearDown();

  // Rows with their stored counts.
  const std::vector<AppItem>& appItemArray() const { return items_; }
  // The stored count of the first app, 0 without apps.
  std::int32_t firstAppUnread() const;

  // ---- The answer and the events (public for tests) ----
  // JSON {"result": 0, "data": {"unReadCount": n}}; anything else changes
  // nothing. True when the stored count changed.
  bool parseAppUnreadResponse(const std::string& text);
  void processAppNotification(const platform::Notification& n);
  bool requestRunning() const;

  // The client of these requests (its CA setting is this feature's own).
  static platform::HttpClient& client();

  static constexpr double kTimeoutSeconds = 5;
  static constexpr int kRetriesOnTimeout = 1;

 private:
  explicit AppUnread(AppUnreadHost& host);
  void refreshUnreadOfItems();

  AppUnreadHost& host_;
  std::vector<AppItem> items_;
  std::shared_ptr<platform::HttpTask> unReadRequest_;
  bool observing_ = false;
};

}  // namespace conversations
