// The social-share kit (stand-in for the phone's third-party share SDK):
// an application key, the targets registered with their ids, and sharing a
// web page to one target. Nothing leaves the machine: each share is
// recorded (target, title, description, page address, thumbnail size), goes
// to the log without any credential, and answers the scripted result on the
// main loop. Registration hands the key to
// platform::Application::registerShareKit, which records it. Credentials
// are kept only to tell a registered target; never logged. Main thread.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/image.h"

namespace platform::ui {

class ViewController;

// Numbered as the kit names its targets.
// One WeChat registration serves chat, Moments and favourites; SMS and
// e-mail are the phone's own and need none.
enum class SharePlatform { WeChatSession = 1, WeChatTimeline = 2, WeChatFavorite = 3, Sms = 13, Email = 14, QQ = 24 };
const char* sharePlatformName(SharePlatform platform);

struct ShareWebPage {
  std::string title;
  std::string description;
  Image thumbnail;
  std::string webpageUrl;
};

struct ShareResult {
  bool ok = true;
  std::string error;     // when not ok
  std::string message;   // the target's answer
};

struct ShareRecord {
  SharePlatform platform = SharePlatform::WeChatSession;
  std::string title;
  std::string description;
  std::string webpageUrl;
  Size thumbnailSize;
  std::string presenter;  // the presenting screen's class
};

class ShareKit {
 public:
  static ShareKit& shared();

  void setLogEnabled(bool on) { logEnabled_ = on; }
  bool logEnabled() const { return logEnabled_; }
  void setAppKey(const std::string& appKey);
  const std::string& appKey() const { return appKey_; }
  void setPlatform(SharePlatform platform, const std::string& appId, const std::string& credential,
                   const std::string& redirectUrl);
  bool isRegistered(SharePlatform platform) const;
  std::string appIdOf(SharePlatform platform) const;
  void setPredefinedPlatforms(std::vector<SharePlatform> platforms) { predefined_ = std::move(platforms); }
  const std::vector<SharePlatform>& predefinedPlatforms() const { return predefined_; }

  // Records the share and answers `done` on the main loop with the scripted
  // result (an unregistered target: an error).
  void shareWebPage(SharePlatform platform, const ShareWebPage& page, ViewController* presenter,
                    std::function<void(const ShareResult&)> done);
  void setScriptedResult(ShareResult result) { scripted_ = std::move(result); }

  const std::vector<ShareRecord>& shares() const { return shares_; }
  void resetForTesting();

 private:
  struct Registration {
    std::string appId;
    std::string credential;
    std::string redirectUrl;
  };
  bool logEnabled_ = false;
  std::string appKey_;
  std::map<SharePlatform, Registration> platforms_;
  std::vector<SharePlatform> predefined_;
  ShareResult scripted_{true, "", "success"};
  std::vector<ShareRecord> shares_;
};

}  // namespace platform::ui
