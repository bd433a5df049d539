// OpenCtxManager: the in-process interface a host application embedding the
// messenger drives it through, without its screens: server addresses and
// language, login and logout, portraits, employees, app reminders and one
// text message. Nothing in the messenger calls it.
//
// Answers that come later reach the host through result blocks, called when
// the connection layer and the portrait classes post their
// "com_tulve_uvarlo_im_*" notifications (on the main thread). A block stays
// held until an operation with a non-null handler replaces it.
//
// The login runs on a detached thread through the session port (the
// application manager's reachability, connecting gate and login). With the
// network down it answers code 1 at once; while a connect is under way it
// only posts CONNECTING_NOTIFICATION and the running attempt answers.
//
// Thread-safe: the blocks sit under a lock; store calls run on the caller's
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/row_models.h"

namespace platform {
struct Notification;
}
namespace store {
class Emp;
}

namespace apps {

class OpenCtxManager {
 public:
  using LoginResultBlock = std::function<void(std::int32_t code)>;
  using GetStatusResultBlock = std::function<void(const platform::Value& status)>;
  using GetPortraitResultBlock = std::function<void(const std::string& path)>;
  using SetPortraitResultBlock = std::function<void(std::int32_t code, const std::string& text)>;

  static constexpr char kLoginNotification[] = "com_tulve_uvarlo_im_login";
  static constexpr char kStatusNotification[] = "com_tulve_uvarlo_im_status";
  static constexpr char kGetPortraitNotification[] = "com_tulve_uvarlo_im_getportrait";
  static constexpr char kSetPortraitNotification[] = "com_tulve_uvarlo_im_setportrait";
  // Login codes the facade itself gives.
  static constexpr std::int32_t kLoginOnline = 0;
  static constexpr std::int32_t kLoginNetworkDown = 1;
  // The send state of a message that could not be sent.
  static constexpr std::int32_t kSendFailed = 3;

  // Made on first use (once, whatever the threads); lives for the process.
  static OpenCtxManager& getManager();
  ~OpenCtxManager();
  OpenCtxManager(const OpenCtxManager&) = delete;
  OpenCtxManager& operator=(const OpenCtxManager&) = delete;

  // ---- result blocks ----
  void setLoginResultBlock(LoginResultBlock block);
  void setGetStatusResultBlock(GetStatusResultBlock block);
  void setGetPortraitResultBlock(GetPortraitResultBlock block);
  void setSetPortraitResultBlock(SetPortraitResultBlock block);
  bool hasLoginResultBlock() const;

  // ---- configuration (the merged configuration; ports as numbers) ----
  void initServer(const std::string& address, std::int32_t port);
  void initSecondServer(const std::string& address, std::int32_t port);
  void initFileServer(const std::string& address, std::int32_t port, const std::string& serverPath);
  void initOtherServer(const std::string& address, std::int32_t port);
  // 0 "zh-Hans", any other value "en"; then REFREASH_CONACTS_LANGUAGE.
  void setLan(std::int32_t lan);
  void setDaibanUnreadUrl(const std::string& url);

  // ---- login and logout ----
  // Keeps a non-null handler, stores the password for the lower-cased
  // account (detaching the database of another stored account first) and
  // runs handleLogin on a new detached thread; returns at once.
  void imLoginWithName(const std::string& account, const std::string& password, LoginResultBlock handler);
  void handleLogin();
  // The same step, only when automatic login is allowed.
  void autoLogin();
  void imLogoutWithName(const std::string& account, std::int32_t exitType);
  // True when logging out is safe; otherwise false with the reason.
  bool canLogoutWithMessage(std::string* message) const;
  static std::string getErrorMsgByLoginCode(std::int32_t code);

  // ---- portraits and employees ----
  void getPortraitPath(const std::string& account, GetPortraitResultBlock handler);
  std::optional<std::string> getPortrailtDownloadUrlWithUserAccount(const std::string& account, std::int32_t logoType);
  // Encoded picture bytes, or none (the block answers -1 "头像不存在").
  void setPortrait(std::optional<std::string> image, SetPortraitResultBlock handler);
  std::string getUserLogoPathWithUserAccount(const std::string& account);
  std::shared_ptr<store::Emp> getEmpInfoWithUserCode(const std::string& code);

  // ---- app reminders (type-3 broadcasts) ----
  std::int32_t getAppRemindTotalCount();
  std::vector<store::RemindModel> getAppRemindsWithLimit(std::int32_t limit, std::int32_t offset);
  void setRemindToReadWithMsgId(const std::string& msgId);
  void deleteRemindWithMsgId(const std::string& msgId);
  void deleteAllRemaid();
  void createTestAppRemindsData();

  // ---- messages ----
  // True when the message was stored and handed to the connection layer; a
  // stored message the connection did not take gets send state 3.
  bool sendTxtMsg(const std::string& text, const std::string& account);

  // ---- notification handlers ----
  void processLogin(const platform::Notification& notification);
  void processGetStatus(const platform::Notification& notification);
  void processGetPortrait(const platform::Notification& notification);
  void processSetPortrait(const platform::Notification& notification);

 private:
  OpenCtxManager();
  void loginStep();

  mutable std::mutex mu_;
  LoginResultBlock loginResultBlock_;
  GetStatusResultBlock getStatusResultBlock_;
  GetPortraitResultBlock getPortraitResultBlock_;
  SetPortraitResultBlock setPortraitResultBlock_;
};

}  // namespace apps
