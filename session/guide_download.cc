/*
 * Turns a launch-page description into device-specific file names, downloads them and saves the
 * set only if each file succeeds. downloadGuideImage() parses the text and replaces the current
 * set under the lock, then fetchAll() starts one request per name from a serial queue. Every
 * started request ends in answered(), which counts results until there is one for each name. A
 * generation number travels with each set, so late answers of a replaced set are ignored and
 * cannot upset the count of the new one.
 */
#include "session/guide_download.h"

#include <algorithm>
#include <cctype>

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "platform/ui/image.h"
#include "session/application_manager.h"

namespace session {

namespace {

void log(const std::string& line) { foundation::LogUtil::debug(line); }

std::string lastComponent(const std::string& s) {
  const auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

// The order matters to the callers: they compare only the first saved name to recognise a whole
// set.
std::vector<std::string> savedNames() {
  std::vector<std::string> out;
  for (const auto& v : foundation::UserDefaults::getUserDefaults()->arrayForKey(DownloadGuideImage::kImageNameArrayKey)) {
    out.push_back(v.stringValue());
  }
  return out;
}

// The file holds a picture by its magic bytes and decodes as one.
bool isPicture(const std::string& path) {
  auto bytes = platform::readWholeFile(path);
  if (!bytes) return false;
  // The format check turns away content such as an HTML page sent with status 200 before a decode
  // is tried.
  if (platform::ui::Image::sniffFormat(*bytes) == platform::ui::ImageFormat::Unknown) return false;
  return static_cast<bool>(platform::ui::Image::decode(std::span<const std::uint8_t>(*bytes)));
}

// Letters, digits and "._-@" only: such a name needs no escaping in a path.
bool isPlainFileName(const std::string& name) {
  // The cast is needed because isalnum is undefined for negative values, which the bytes of
  // non-ASCII text can be where char is signed.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-' || c == '@';
  });
}

}  // namespace

// Text that is not JSON, or whose "linkUrl" is missing, not an array or empty, falls through to
// the single-picture form.
GuideDescription GuideDescription::parse(const std::string& text) {
  GuideDescription d;
  auto parsed = platform::parseJson(text);
  if (parsed && parsed->isDictionary() && parsed->dictionary()["linkUrl"].isArray() &&
      parsed->dictionary()["linkUrl"].size() > 0) {
    for (const auto& entry : parsed->dictionary()["linkUrl"].array()) {
      d.links.push_back({entry["imageUrl"].stringValue(), entry["downloadFrom"].stringValue()});
    }
    d.intervalTime = parsed->dictionary()["intervalTime"].intValue();
    d.advType = parsed->dictionary()["advType"].stringValue();
    // The whole parsed object is kept, so fields not read here are still there when answered()
    // stores the description.
    d.json = *parsed;
    return d;
  }
  d.links.push_back({text, ""});
  // The plain address is wrapped in the same JSON shape as a full description, so the stored text
  // has one format in both cases.
  platform::Dictionary link{{"imageUrl", text}, {"downloadFrom", ""}};
  d.json = platform::Dictionary{
      {"linkUrl", platform::Array{platform::Value(link)}}, {"advType", "img"}, {"intervalTime", 5}};
  return d;
}

// For "pages/guide-3.png" the base is "guide" and the number 3, giving "guideios-3". Without a
// dash the whole last component is the base and the number is 0.
std::string guideStem(const std::string& imageUrl) {
  const auto dash = imageUrl.find('-');
  const std::string base = lastComponent(imageUrl.substr(0, dash));
  int n = 0;
  if (dash != std::string::npos) {
    for (std::size_t i = dash + 1; i < imageUrl.size() && std::isdigit(static_cast<unsigned char>(imageUrl[i])); ++i) {
      // The test runs before the multiplication: n is at most 100000000 there, so the next value
      // is at most 1000000009 and fits in an int.
      if (n > 100000000) break;  // a number this long is not a page number
      n = n * 10 + (imageUrl[i] - '0');
    }
  }
  return base + "ios-" + std::to_string(n);
}

std::string guideExtension(const std::string& imageUrl) {
  // The size test also keeps size() - 3 from wrapping round on short text.
  return imageUrl.size() <= 3 ? imageUrl : imageUrl.substr(imageUrl.size() - 3);
}

std::vector<std::string> guideImageNames(const std::string& imageUrl, const platform::DeviceProfile& device) {
  const std::string stem = guideStem(imageUrl);
  const std::string ext = guideExtension(imageUrl);
  if (device.idiom == platform::UserInterfaceIdiom::Pad) {
    return {stem + "_ipad_portrait." + ext, stem + "_ipad." + ext};
  }
  const double side = device.longerSide();
  if (side == 568) return {stem + "-568h@2x." + ext};
  if (side == 667) return {stem + "@2x." + ext};
  if (side == 736) return {stem + "@3x." + ext};
  return {stem + "." + ext};
}

DownloadGuideImage& DownloadGuideImage::shareDownloadGuideImageSingle() {
  static auto* single = new DownloadGuideImage();  // lives for the process
  return *single;
}

void DownloadGuideImage::setServerBase(std::string base) {
  std::lock_guard<std::mutex> lock(mu_);
  base_ = std::move(base);
}

std::string DownloadGuideImage::serverBase() const {
  std::lock_guard<std::mutex> lock(mu_);
  return base_;
}

std::vector<std::string> DownloadGuideImage::imageNameArray() const {
  std::lock_guard<std::mutex> lock(mu_);
  return imageNameArray_;
}

void DownloadGuideImage::resetForTesting() {
  std::lock_guard<std::mutex> lock(mu_);
  imageNameArray_.clear();
  picNameArray_.clear();
  // Raising the generation makes answers still on their way count as outdated, so they cannot
  // refill the cleared lists.
  ++generation_;
  status_ = kIdle;
}

void DownloadGuideImage::downloadGuideImage(const std::string& text) {
  if (!ApplicationManager::getManager().isNetworkOk()) return;
  GuideDescription d = GuideDescription::parse(text);
  const std::vector<std::string> saved = savedNames();
  std::vector<std::string> names;
  std::string suffix;
  for (const GuideLink& link : d.links) {
    // After the loop this holds the last link's extension, and that one value is saved for the
    // whole set.
    suffix = guideExtension(link.imageUrl);
    log("DownloadGuideImage::downloadGuideImage,guideUrl is " + link.imageUrl);
    const std::string stem = guideStem(link.imageUrl);
    // The same pages are already on the device.
    if (!saved.empty() && saved.front() == stem + "." + suffix) return;
    for (auto& name : guideImageNames(link.imageUrl, platform::deviceProfile())) names.push_back(std::move(name));
  }
  std::uint64_t generation;
  {
    // Names, results, description and generation change together, so answered() never measures one
    // set's results against another set's names.
    std::lock_guard<std::mutex> lock(mu_);
    imageNameArray_ = names;
    picNameArray_.clear();
    dict_ = std::move(d);
    suffix_ = suffix;
    generation = ++generation_;
  }
  static auto queue = platform::makeSerialQueue("download current guide pages");
  // Capturing the bare pointer relies on the object living for the process. The queue is serial,
  // so one call's loop has started its requests before the next call's loop begins.
  queue->async([this, names, generation] { fetchAll(names, generation); });
}

void DownloadGuideImage::fetchAll(std::vector<std::string> names, std::uint64_t generation) {
  // The saved names are read afresh, as an earlier set may have been stored since the call was
  // queued.
  const std::vector<std::string> saved = savedNames();
  const std::string base = serverBase();
  if (base.empty()) {
    log("DownloadGuideImage::fetchAll no download server configured");
    return;
  }
  const std::string folder = foundation::StringUtil::getGuideImagePath();
  if (!platform::isFolder(folder)) platform::createFolder(folder);
  for (const std::string& name : names) {
    if (!saved.empty() && saved.front() == name) {
      log("DownloadGuideImage::fetchAll,下载的文件名和上次保存的一样，就不下载了");
      return;
    }
    // The name comes from the server's description: it must stay a file of
    // the folder and a plain segment of the address.
    auto path = platform::safeChild(folder, name);
    if (!path || !isPlainFileName(name)) {
      // A rejected name still has to be answered as a failure, otherwise the count would stay
      // below the number of names and the set would never finish.
      platform::mainQueue().async([this, name, generation] { answered(name, false, "bad file name", generation); });
      continue;
    }
    log("DownloadGuideImage::fetchAll,image url is " + base + name + " filePath is " + *path);
    platform::HttpRequest request;
    request.url = base + name;
    request.timeoutSeconds = ApplicationManager::getManager().netType() == 1 ? 60 : 30;
    request.retriesOnTimeout = 3;
    request.download = platform::HttpDownload{*path, "", false};
    platform::HttpCallbacks callbacks;
    const std::string dest = *path;
    // The callbacks run after this loop step is over, so they own copies of the name and the path.
    callbacks.onFinish = [this, name, dest, generation](const platform::HttpResponse& r) {
      log("statuscode====" + name + "," + std::to_string(r.status));
      if (r.status == 200 && isPicture(dest)) {
        answered(name, true, "", generation);
        return;
      }
      if (r.status == 404) log("404引导页不存在：" + name);
      // The file goes before the failure is reported, so a rejected download does not stay in the
      // folder.
      platform::removeItem(dest);
      answered(name, false, r.status == 200 ? "not a picture" : "status " + std::to_string(r.status), generation);
    };
    callbacks.onFailure = [this, name, dest, generation](const platform::HttpResponse& r) {
      platform::removeItem(dest);
      answered(name, false, r.errorMessage, generation);
    };
    platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
  }
}

void DownloadGuideImage::answered(const std::string& name, bool success, const std::string& why,
                                  std::uint64_t generation) {
  std::unique_lock<std::mutex> lock(mu_);
  if (generation != generation_) return;  // a later call replaced this set
  if (!success) log("广告页下载失败：" + name + "," + why);
  picNameArray_.push_back(success ? "1" : "2");
  // With three names, the first two answers leave the state at downloading, and the third goes on
  // to the verdict. The order of arrival does not matter, since only the count and the presence of
  // a "2" are used.
  if (picNameArray_.size() < imageNameArray_.size()) {
    status_ = kDownloading;
    return;
  }
  const bool anyFailed = std::find(picNameArray_.begin(), picNameArray_.end(), "2") != picNameArray_.end();
  if (!anyFailed) {
    platform::Array names;
    for (const auto& n : imageNameArray_) names.push_back(platform::Value(n));
    // All that is needed from the shared fields is copied before the lock is released, so the
    // mutex is not held while the defaults are written.
    const auto json = platform::writeJson(dict_.json);
    const std::string suffix = suffix_;
    lock.unlock();
    foundation::UserDefaults::getUserDefaults()->set(kImageNameArrayKey, platform::Value(std::move(names)));
    if (json) foundation::UserDefaults::saveGuideImageName(*json);
    foundation::UserDefaults::saveGuideImagSuffix(suffix);
    log("DownloadGuideImage: the guide pages were downloaded");
  }
  // A set with failures also ends as finished, with the saved values untouched. After a success
  // this comes after the saves, so whoever sees the finished state finds them done.
  status_ = kFinished;
}

}  // namespace session
