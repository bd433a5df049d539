// The app-list sync: the company's apps learned over HTTP from the file
// server ("/FilesService/appuser") after login, after a user-information
// answer and when a push names an app that is not stored, and from the IM
// server's app changes (command 171). Both end in the app store's merge
// (APPPlatformDOA::saveAPPListInfo). This build also fetches the banner
// configuration ("/FilesService/getAppInfo") before the first list fetch of
// the process.
//
// A deletion pass (apps the answer no longer lists are marked deleted) runs
// only on a 200 answer that is a JSON array of objects and holds at least
// one kept record (updatetype 1 to 3 with a non-zero id); any other answer
// changes nothing. The banner counts as fetched only after a "success"
// answer, so a failed one is asked again at the next sync.
//
// Fetches block the calling thread; queueAppListSync runs them on the serial
// queue "Sync App List", so no two fetches ever interleave.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "platform/value.h"

namespace apps {

// Banner user defaults and the notification posted after they were saved.
inline constexpr const char* kVeskAppBannerKey = "veskAppBanner";
inline constexpr const char* kVeskAppBannerIntervalKey = "veskAppBannerInterval";
inline constexpr const char* VESK_APP_BANNER_UPDATE_NOTIFICATION = "VESK_APP_BANNER_UPDATE_NOTIFICATION";
// The serial queue of every app-list fetch.
inline constexpr const char* kSyncAppListQueue = "Sync App List";

class APPJsonParser {
 public:
  // The records of the "upapplist" array of a 171 text, in order; none when
  // the text is not such an object or the array is empty.
  std::vector<APPListModel> parseAPPListModel(const std::string& text);
  // One app object ("updatetpe" read always; the rest only for 1 and 2; for
  // 3 only the id). Numbers may come as numeric text.
  APPListModel getAPPListModelFromDictionary(const platform::Dictionary& app);
};

class APPConn {
 public:
  // The HTTP fetch for `userId`, run to its end on the calling thread (the
  // banner first, once per process until one succeeds); merges, posts
  // APPLIST_UPDATE_NOTIFICATION 43 and downloads the logos. Never on the
  // main thread: it waits for the main thread to take its notifications.
  static void appSyncRequestOption(const std::string& userId);
  // The fetch for the logged-in user on the "Sync App List" queue; `then`
  // (optional) runs on that queue after it.
  static void queueAppListSync(std::function<void()> then = {});
  // Command 171: parses and merges (no deletion pass, no 43); then each
  // record not deleted gets its logo, page cache and summary pictures.
  static void parseAndSaveAPPListInfo(const std::string& text);
  // The banner fetch of this build (blocking). True when the answer said
  // "success" and its values were saved.
  static bool fetchBanner();
  // Fetches that have ended in this process (whatever their outcome).
  static std::uint64_t finishedSyncs();
};

// Plugs the app platform into the running client: the app-list sync after
// login and after a user-information answer, the type-11 row's app-name
// lookup and the conversation list's app source. Idempotent; called at
// launch.
void installAppPlatformServices();

}  // namespace apps
