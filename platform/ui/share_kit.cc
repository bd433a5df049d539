/*
 * Keeps share registrations in memory and turns each share request into a record, a log line and a
 * scripted answer. setPlatform fills the table that isRegistered and appIdOf read, all three
 * through registrationOf, so related targets share one entry. shareWebPage consults it to choose
 * between the scripted result and an error.
 */
#include "platform/ui/share_kit.h"

#include "platform/application.h"
#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

namespace {

// Folds the three WeChat targets onto the session key: registering WeChatTimeline also makes
// WeChatFavorite registered, and registering any of them again replaces the shared entry.
SharePlatform registrationOf(SharePlatform platform) {
  return platform == SharePlatform::WeChatTimeline || platform == SharePlatform::WeChatFavorite
             ? SharePlatform::WeChatSession
             : platform;
}

}  // namespace

const char* sharePlatformName(SharePlatform platform) {
  switch (platform) {
    case SharePlatform::WeChatSession:
      return "wechat-session";
    case SharePlatform::WeChatTimeline:
      return "wechat-timeline";
    case SharePlatform::WeChatFavorite:
      return "wechat-favorite";
    case SharePlatform::Sms:
      return "sms";
    case SharePlatform::Email:
      return "email";
    case SharePlatform::QQ:
      return "qq";
  }
  return "unknown";
}

ShareKit& ShareKit::shared() {
  static auto* kit = new ShareKit();  // lives for the process
  return *kit;
}

void ShareKit::setAppKey(const std::string& appKey) {
  appKey_ = appKey;
  Application::shared().registerShareKit(appKey);
}

void ShareKit::setPlatform(SharePlatform platform, const std::string& appId, const std::string& credential,
                           const std::string& redirectUrl) {
  platforms_[registrationOf(platform)] = Registration{appId, credential, redirectUrl};
  if (logEnabled_) debugLog(std::string("share kit: registered ") + sharePlatformName(platform) + " " + appId);
}

bool ShareKit::isRegistered(SharePlatform platform) const {
  if (platform == SharePlatform::Sms || platform == SharePlatform::Email) return true;
  return platforms_.count(registrationOf(platform)) != 0;
}

// Empty when nothing was registered, which is also the usual answer for Sms and Email although
// isRegistered is true for them.
std::string ShareKit::appIdOf(SharePlatform platform) const {
  auto it = platforms_.find(registrationOf(platform));
  return it == platforms_.end() ? std::string() : it->second.appId;
}

void ShareKit::shareWebPage(SharePlatform platform, const ShareWebPage& page, ViewController* presenter,
                            std::function<void(const ShareResult&)> done) {
  ShareRecord record{platform, page.title, page.description, page.webpageUrl, page.thumbnail.size(),
                     presenter ? presenter->className() : ""};
  // Recorded before the registration check, so shares() also holds attempts that end in an error.
  shares_.push_back(record);
  const Size& t = record.thumbnailSize;
  debugLog(std::string("share kit: web page to ") + sharePlatformName(platform) + " \"" + page.title + "\" " +
           page.webpageUrl + " thumbnail " + std::to_string(static_cast<int>(t.width)) + "x" +
           std::to_string(static_cast<int>(t.height)));
  // Copied now, so a setScriptedResult call made before the main loop runs `done` does not alter
  // this answer.
  ShareResult result = scripted_;
  if (!isRegistered(platform)) result = ShareResult{false, "the target is not registered", ""};
  if (!done) return;
  // Posted rather than called directly, so `done` runs after shareWebPage has returned; the
  // callback and result are held by value for that reason.
  dispatchAsyncMain([done = std::move(done), result] { done(result); });
}

void ShareKit::resetForTesting() {
  logEnabled_ = false;
  appKey_.clear();
  platforms_.clear();
  predefined_.clear();
  // Matches the member's initial value in the header; the two need to change together.
  scripted_ = ShareResult{true, "", "success"};
  shares_.clear();
}

}  // namespace platform::ui
