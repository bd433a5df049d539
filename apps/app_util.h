// APPUtil: the app resources kept on the device. Each app has the folder
// "appIcons/<id>" in the user's file folder; a logo or summary picture is
// stored there as "<KEY>.<ext>", KEY the upper-case MD5 hex of the address
// text with one trailing "/" removed, ext the address's path extension or
// "png". Pages of an app's cacheurl are kept in the platform's download
// cache.
//
// Downloads run each on a new serial queue "download_app_logo"; the
// getters read files only. Thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "apps/app_platform_dao.h"
#include "platform/ui/image.h"

namespace apps {

class APPUtil {
 public:
  // The file of `url` in the folder of app `appid`.
  static std::string getAPPLogoPathWithURLStr(const std::string& url, std::int32_t appid);
  // First form: the logo from the file named by logopath as it is; missing:
  // starts downloadAPPLogo and gives "app_default_icon.png". Empty logopath:
  // none.
  static std::optional<platform::ui::Image> getAPPLogo(const APPListModel& app);
  // First form: fetches the trimmed logopath unless its file holds an image;
  // sets downloadFlag when written; posts APPLIST_UPDATE_NOTIFICATION with
  // no object after every attempt.
  static void downloadAPPLogo(const APPListModel& app);
  // Second form: the logo stored under the escaped address, or none.
  static std::optional<platform::ui::Image> getMyAPPLogo(const APPListModel& app);
  // Second form: fetches the escaped, trimmed logopath unless its file holds
  // an image; posts APPLIST_UPDATE_NOTIFICATION 44 {"appModel"} only after
  // a stored download.
  static void downloadMyAPPLogo(const APPListModel& app);
  // Every missing summary picture of apppics.
  static void downloadAPPSummaryPics(const APPListModel& app);
  static void downloadPicWithURLStr(const std::string& escapedUrl, const std::string& appid);
  // The picture, or none (its download started).
  static std::optional<platform::ui::Image> getImageWithURLStr(const std::string& escapedUrl,
                                                               const std::string& appid);
  static std::string getAppSummaryPicWithURLStr(const std::string& url, const std::string& appid);
  // Pre-caches every page of cacheurl (revalidated when stale).
  static void webCacheWithAPPModel(const APPListModel& app);
  static void loadURL(const std::string& url);
  // "http://" put in front unless the text begins with "http".
  static std::string getStandartUrlStr(const std::string& text);
  // The 32-digit key of an address.
  static std::string keyForURL(const std::string& url);
  static std::string getAPPResPath(const APPListModel& app);
  static bool isDefaultApp(const APPListModel& app);
  // 101, 102 and 104.
  static bool isAppHasUnreadService(std::int32_t appid);
  // The whole address escaped as UTF-8 (a "%" already there escaped again).
  static std::string escapedURL(const std::string& text);
};

}  // namespace apps
