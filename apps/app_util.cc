/*
 * Turns the address of an app's picture into a file path inside that app's folder, reads the image
 * there, and fetches it when it is missing. Path, lookup and download are tied together only by
 * the address text, so a reader finds a file only if it passes the text the download was keyed by.
 * Logos have two such families, one keyed by the raw address and one by the escaped address. The
 * blocking work runs on background queues, and screens learn of new logos through a notification.
 * Pages take a separate route into the shared download cache.
 */
#include "apps/app_util.h"

#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/download_cache.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/url.h"

namespace apps {

namespace {

constexpr const char* kLogoQueueLabel = "download_app_logo";

// The extension of the address's path (query and fragment not counted);
// "png" when it has none.
std::string appResourceExtension(const std::string& url) {
  std::string path = url;
  if (auto parsed = platform::parseUrl(url); parsed.ok()) path = parsed->path;
  const std::size_t slash = path.rfind('/');
  const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  // A leading dot (".png") or a trailing one ("logo.") does not count as an extension, so the
  // result is never empty.
  if (dot == std::string::npos || dot == 0 || dot + 1 == last.size()) return "png";
  return last.substr(dot + 1);
}

std::string appResourcePath(const std::string& url, const std::string& appidText) {
  return foundation::StringUtil::newAppIconPathWithAppid(appidText) + "/" + APPUtil::keyForURL(url) + "." +
         appResourceExtension(url);
}

std::optional<platform::ui::Image> imageInFile(const std::string& path) {
  // A file that exists but does not decode counts as missing, so the download functions fetch it
  // again and write over it.
  if (!platform::pathExists(path) || platform::isFolder(path)) return std::nullopt;
  auto image = platform::ui::Image::load(path);
  if (!image.ok()) return std::nullopt;
  return *image;
}

// One blocking GET; the body of a 2xx answer with bytes, else none. Error
// pages are never stored as pictures.
std::optional<platform::Data> fetchAppResource(const std::string& url) {
  platform::HttpRequest request;
  request.url = url;
  request.maxBodyBytes = platform::kMaxLogoBodyBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);
  // An empty body is refused even with a 2xx status, so a 204 answer never leaves an empty file
  // behind.
  if (!response.ok() || response.status < 200 || response.status >= 300 || response.body.empty()) {
    foundation::LogUtil::debug("fetchAppResource failed " + url + " status " + std::to_string(response.status) +
                               " " + response.errorMessage);
    return std::nullopt;
  }
  return response.body;
}

bool storeAppResource(const std::string& path, const platform::Data& bytes) {
  return platform::atomicWrite(path, bytes).isOk();
}

// Each download runs on a serial queue of its own.
void onLogoQueue(platform::Task task) { platform::makeSerialQueue(kLogoQueueLabel)->async(std::move(task)); }

platform::DownloadCache& appPageCache() {
  // The static is set up once even if two threads get here first, and as nothing deletes the
  // object, no destructor runs at exit under a fetch still going on.
  static auto* cache = new platform::DownloadCache();  // lives for the process
  return *cache;
}

}  // namespace

std::string APPUtil::keyForURL(const std::string& url) {
  std::string text = url;
  if (!text.empty() && text.back() == '/') text.pop_back();
  return platform::DownloadCache::keyForURL(text);
}

std::string APPUtil::escapedURL(const std::string& text) {
  // Not repeatable: escape an address exactly once, then use that same text for both the request
  // and the file key.
  return platform::percentEscape(text, platform::PercentSet::LegacyUrl);
}

std::string APPUtil::getStandartUrlStr(const std::string& text) {
  return text.starts_with("http") ? text : "http://" + text;
}

std::string APPUtil::getAPPLogoPathWithURLStr(const std::string& url, std::int32_t appid) {
  return appResourcePath(url, std::to_string(appid));
}

std::string APPUtil::getAppSummaryPicWithURLStr(const std::string& url, const std::string& appid) {
  return appResourcePath(url, appid);
}

std::string APPUtil::getAPPResPath(const APPListModel& app) {
  return foundation::StringUtil::newAppIconPathWithAppid(std::to_string(app.appid));
}

bool APPUtil::isDefaultApp(const APPListModel& app) { return isDefaultAppId(app.appid); }

bool APPUtil::isAppHasUnreadService(std::int32_t appid) { return appid == 101 || appid == 102 || appid == 104; }

std::optional<platform::ui::Image> APPUtil::getAPPLogo(const APPListModel& app) {
  if (app.logopath.empty()) return std::nullopt;
  if (auto image = imageInFile(getAPPLogoPathWithURLStr(app.logopath, app.appid))) return image;
  downloadAPPLogo(app);
  return foundation::StringUtil::getImageByResName("app_default_icon.png");
}

void APPUtil::downloadAPPLogo(const APPListModel& app) {
  const std::string address = foundation::StringUtil::trimString(app.logopath);
  if (address.empty()) return;
  const std::string path = getAPPLogoPathWithURLStr(address, app.appid);
  if (imageInFile(path)) return;
  // The task outlives the call, so it holds copies of the model and the texts. The file is keyed
  // by the unescaped address; only the request uses the escaped one.
  onLogoQueue([app, address, path] {
    // The flag is set only once the file is written; a failed fetch or write skips it.
    if (auto bytes = fetchAppResource(escapedURL(address)); bytes && storeAppResource(path, *bytes)) {
      APPPlatformDOA::getDatabase().updateDownLoadFlag(app);
    }
    // Screens redraw after every attempt, with the default icon when it failed.
    platform::NotificationCenter::defaultCenter().post(APPLIST_UPDATE_NOTIFICATION);
  });
}

std::optional<platform::ui::Image> APPUtil::getMyAPPLogo(const APPListModel& app) {
  if (app.logopath.empty()) return std::nullopt;
  return imageInFile(getAPPLogoPathWithURLStr(escapedURL(app.logopath), app.appid));
}

void APPUtil::downloadMyAPPLogo(const APPListModel& app) {
  const std::string address = escapedURL(foundation::StringUtil::trimString(app.logopath));
  if (address.empty()) return;
  const std::string path = getAPPLogoPathWithURLStr(address, app.appid);
  if (imageInFile(path)) return;
  onLogoQueue([app, address, path] {
    auto bytes = fetchAppResource(address);
    // Unlike downloadAPPLogo, a failed attempt ends here without a notification.
    if (!bytes || !storeAppResource(path, *bytes)) return;
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        APPLIST_UPDATE_NOTIFICATION,
        foundation::uVarloNotification::make(
            kAppLogoStored, platform::Dictionary{{kAppModelKey, platform::Value::object(std::make_shared<APPListModel>(app))}}));
  });
}

void APPUtil::downloadAPPSummaryPics(const APPListModel& app) {
  for (const std::string& pic : app.apppics) {
    if (pic.empty()) continue;
    // The scheme goes in front before escaping. getImageWithURLStr needs this same finished text,
    // or it looks for another file.
    downloadPicWithURLStr(escapedURL(getStandartUrlStr(pic)), std::to_string(app.appid));
  }
}

void APPUtil::downloadPicWithURLStr(const std::string& escapedUrl, const std::string& appid) {
  const std::string path = getAppSummaryPicWithURLStr(escapedUrl, appid);
  if (imageInFile(path)) return;
  onLogoQueue([escapedUrl, path] {
    // No notice follows; the picture appears when getImageWithURLStr is next called for it.
    if (auto bytes = fetchAppResource(escapedUrl)) storeAppResource(path, *bytes);
  });
}

std::optional<platform::ui::Image> APPUtil::getImageWithURLStr(const std::string& escapedUrl, const std::string& appid) {
  if (auto image = imageInFile(getAppSummaryPicWithURLStr(escapedUrl, appid))) return image;
  downloadPicWithURLStr(escapedUrl, appid);
  return std::nullopt;
}

void APPUtil::webCacheWithAPPModel(const APPListModel& app) {
  for (const std::string& page : app.cacheurl) {
    if (!page.empty()) loadURL(escapedURL(getStandartUrlStr(page)));
  }
}

void APPUtil::loadURL(const std::string& url) {
  // Stale copies are revalidated; a failed load keeps the cached copy.
  appPageCache().fetchAsync(url, 60, [url](platform::Result<platform::DownloadCacheResult> got) {
    if (!got.ok()) foundation::LogUtil::debug("loadURL not cached " + url + " " + got.status().message());
  });
}

}  // namespace apps
