// DownloadGuideImage: fetches the launch pages (splash or advertising
// pictures) that suit the device into the received-files folder and, once
// every file of the set has arrived, remembers their names ("imageNameArray"),
// the description ("guide_image") and the extension ("image_Suffix").
//
// A picture counts as arrived only when its bytes are an image by their magic
// bytes and decode as one; anything else is deleted like a failed download.
// One failure keeps the previous set in place. The fetch loop runs on its own
// serial queue; answers arrive on the main loop. Lives for the process.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/value.h"

namespace session {

// One launch page: the picture's address and the web address its tap opens
// (blank for none).
struct GuideLink {
  std::string imageUrl;
  std::string downloadFrom;
};

// The launch-page description: a JSON object with "linkUrl" entries, or,
// for any other text, a single picture at that address ("img", 5 s).
struct GuideDescription {
  std::vector<GuideLink> links;
  int intervalTime = 5;
  std::string advType = "img";
  platform::Value json;  // what is stored under "guide_image"

  static GuideDescription parse(const std::string& text);
};

// "base" "ios-" n, where base is the last path component of the address
// before its first "-" and n the leading digits after it.
std::string guideStem(const std::string& imageUrl);
// The last three characters of the address.
std::string guideExtension(const std::string& imageUrl);
// The file names fetched for one page on this device.
std::vector<std::string> guideImageNames(const std::string& imageUrl, const platform::DeviceProfile& device);

class DownloadGuideImage {
 public:
  // Download state: 0 nothing under way, 1 downloading, 2 finished. While
  // it is 1 logging out is refused.
  enum Status { kIdle = 0, kDownloading = 1, kFinished = 2 };
  static constexpr char kImageNameArrayKey[] = "imageNameArray";

  static DownloadGuideImage& shareDownloadGuideImageSingle();

  // The download server's base address ("http://<host>:8090/manager/download/"),
  // a setting of the deployment; nothing is fetched while it is empty.
  void setServerBase(std::string base);
  std::string serverBase() const;

  // The description as JSON text, or a picture address. Nothing happens
  // without a network or when the saved set already starts with this one.
  void downloadGuideImage(const std::string& text);

  int downloadStatus() const { return status_.load(); }
  // The names of the last call (tests).
  std::vector<std::string> imageNameArray() const;
  // Back to idle with empty lists (tests).
  void resetForTesting();

 private:
  DownloadGuideImage() = default;
  void fetchAll(std::vector<std::string> names, std::uint64_t generation);
  void answered(const std::string& name, bool success, const std::string& why, std::uint64_t generation);

  mutable std::mutex mu_;
  std::string base_;
  std::vector<std::string> imageNameArray_;
  std::vector<std::string> picNameArray_;  // "1" success, "2" failure, per answer
  GuideDescription dict_;
  std::string suffix_;
  std::uint64_t generation_ = 0;  // a new call replaces the lists
  std::atomic<int> status_{kIdle};
};

}  // namespace session
