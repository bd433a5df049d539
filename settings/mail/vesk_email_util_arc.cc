#include "settings/mail/vesk_email_util_arc.h"

#include <algorithm>

#include "apps/app_platform_dao.h"
#include "apps/app_push.h"
#include "connection/conn.h"
#include "foundation/aes_cipher.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/secrets.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/local_notifications.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/reachability.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"
#include "platform/utf8.h"
#include "settings/build_settings.h"
#include "settings/mail/vesk_mail_activation.h"
#include "settings/notifications_view_controller.h"
#include "store/uvarlo_dao.h"

namespace settings {

namespace {

namespace UD = foundation::UserDefaults;
using platform::Dictionary;
using platform::Value;

constexpr char kEmailActivateKey[] = "emailactivate";
constexpr char kEmailAccountKey[] = "veskEmailAccountKey";
constexpr char kEmailPasswordKey[] = "veskEmailPasswordKey";
constexpr char kEmailStatusKey[] = "VESK_EMAIL_STATUS_KEY";
constexpr char kStatusSuccess[] = "success";
constexpr char kStatusError[] = "error";
constexpr char kDefaultMailScheme[] = "http";
constexpr int kDefaultMailPort = 9110;
constexpr std::int32_t kAppReminderKind = 3;

void mailLog(std::string_view line) { foundation::LogUtil::debug("VESKEmailUtilArc " + std::string(line)); }

// "<key>_<IM account>", "(null)" standing for no account as the key format
// prints it.
std::string mailKey(const char* key) { return std::string(key) + "_" + UD::getUserAccount().value_or("(null)"); }

std::string storedMailText(const char* key) { return UD::getStringValueForKey(mailKey(key)).stringValue(); }

void storeMailText(const char* key, std::string_view text) {
  UD::setStringValueWithKey(mailKey(key), text.empty() ? Value() : Value(std::string(text)));
}

std::string nameBeforeAt(const std::string& account) { return account.substr(0, account.find('@')); }

// The Base64 of a credential inside the query: every byte but the
// unreserved ones escaped, so "+", "/" and "=" reach the service intact.
std::string queryEscaped(std::string_view text) { return platform::percentEscape(text, platform::PercentSet::Component); }

bool applicationIsActive() {
  bool active = true;
  platform::runOnMainAndWait(
      [&] { active = platform::Application::shared().state() == platform::ApplicationState::Active; });
  return active;
}

}  // namespace

// ---- VESKUserDefaults ----

void VESKUserDefaults::saveVESKEmailAccount(std::string_view account, std::string_view password) {
  auto& util = VESKEmailUtilArc::getEmailUtil();
  storeMailText(kEmailAccountKey, util.encryptEmailAccount(account));
  const std::string sealed = util.encryptEmailPassword(password);
  UD::setSecureTextWithKey(mailKey(kEmailPasswordKey), sealed.empty() ? UD::Text() : UD::Text(sealed));
}

std::string VESKUserDefaults::getVESKEmailAccount() { return nameBeforeAt(getVESKEmailAddress()); }

std::string VESKUserDefaults::getVESKEmailAddress() {
  const std::string sealed = storedMailText(kEmailAccountKey);
  if (sealed.empty()) return {};
  return VESKEmailUtilArc::getEmailUtil().decryptEmailAccount(sealed).value_or("");
}

std::string VESKUserDefaults::getVESKEmailPassword() {
  const auto sealed = UD::getSecureTextForKey(mailKey(kEmailPasswordKey));
  if (!sealed || sealed->empty()) return {};
  return VESKEmailUtilArc::getEmailUtil().decryptEmailPassword(*sealed).value_or("");
}

void VESKUserDefaults::saveVESKEmailStatus(std::string_view status) { storeMailText(kEmailStatusKey, status); }
std::string VESKUserDefaults::getVESKEmailStatus() { return storedMailText(kEmailStatusKey); }
void VESKUserDefaults::saveVeskShowEmailActiveFlag() { storeMailText(kEmailActivateKey, "1"); }
std::string VESKUserDefaults::getVeskShowEmailActiveFlag() { return storedMailText(kEmailActivateKey); }

// ---- VESKEmailUtilArc ----

VESKEmailUtilArc::VESKEmailUtilArc() : queue_(platform::makeSerialQueue("get new mail count async")) {}

VESKEmailUtilArc& VESKEmailUtilArc::getEmailUtil() {
  static VESKEmailUtilArc* util = new VESKEmailUtilArc();  // lives for the process
  return *util;
}

std::string VESKEmailUtilArc::cipherKey() const {
  std::string key = foundation::Secrets::get(kMailCipherKeySecret);
  if (key.empty()) mailLog("has no mail cipher key; credentials are not enciphered");
  return key;
}

std::string VESKEmailUtilArc::encryptEmailAccount(std::string_view account) {
  const std::string key = cipherKey();
  if (key.empty()) return {};
  auto sealed = foundation::AESCipher::encryptAES(account, key);
  return sealed.ok() ? sealed.value() : std::string();
}

std::string VESKEmailUtilArc::encryptEmailPassword(std::string_view password) { return encryptEmailAccount(password); }

std::optional<std::string> VESKEmailUtilArc::decryptEmailAccount(std::string_view cipher) {
  const std::string key = cipherKey();
  if (key.empty()) return std::nullopt;
  auto plain = foundation::AESCipher::decryptAES(cipher, key);
  if (!plain.ok()) return std::nullopt;
  return plain.value();
}

std::optional<std::string> VESKEmailUtilArc::decryptEmailPassword(std::string_view cipher) {
  return decryptEmailAccount(cipher);
}

std::string VESKEmailUtilArc::checkUrl(std::string_view account, std::string_view password) {
  const auto host = foundation::ServerConfig::shareServerConfig().getFileServer();
  if (!host || host->empty()) return {};
  // Build settings: a deployment's (or a run's) user layer before Info.plist.
  const Dictionary userLayer = userConfigurationLayer();
  std::string scheme = buildSetting(userLayer, kMailServiceSchemeKey);
  if (scheme.empty()) scheme = kDefaultMailScheme;
  int port = Value(buildSetting(userLayer, kMailServicePortKey)).intValue();
  if (port <= 0) port = kDefaultMailPort;
  if (scheme != "http" && scheme != "https") return {};
  const std::string sealedAccount = encryptEmailAccount(account);
  const std::string sealedPassword = encryptEmailPassword(password);
  if (sealedAccount.empty() || sealedPassword.empty()) return {};
  return scheme + "://" + *host + ":" + std::to_string(port) + kMailServicePath +
         "?username=" + queryEscaped(sealedAccount) + "&password=" + queryEscaped(sealedPassword) +
         "&userid=" + queryEscaped(connection::conn::getConn().userId.get());
}

std::string VESKEmailUtilArc::getCheckEmailAndPasswordUrlWithEmail(std::string_view account,
                                                                   std::string_view password) {
  return checkUrl(account, password);
}

std::string VESKEmailUtilArc::getNewMailCountUrlWithEmail(std::string_view account, std::string_view password) {
  return checkUrl(account, password);
}

bool VESKEmailUtilArc::isEmailAndPasswordCorrect(const Value& answer) {
  if (!answer.isDictionary() || answer["status"].stringValue() != kStatusSuccess) return false;
  VESKUserDefaults::saveVESKEmailStatus(kStatusSuccess);
  return true;
}

void VESKEmailUtilArc::startEmailTimer() {
  if (!platform::isMainThread()) {
    platform::mainQueue().async([] { getEmailUtil().startEmailTimer(); });
    return;
  }
  stopEmailTimer();
  std::string account = VESKUserDefaults::getVESKEmailAccount();
  std::string password = VESKUserDefaults::getVESKEmailPassword();
  const bool accepted = VESKUserDefaults::getVESKEmailStatus() == kStatusSuccess;
  {
    std::lock_guard<std::mutex> lock(mu_);
    mailAccount_ = std::move(account);
    mailPassword_ = std::move(password);
    if (mailAccount_.empty() || mailPassword_.empty() || !accepted) return;
    timer_ = platform::Timer::schedule(kPollInterval, true,
                                       [](platform::Timer&) { getEmailUtil().getNewMailCountAsync(); });
  }
  mailLog("starts polling");
  getNewMailCountAsync();
}

void VESKEmailUtilArc::stopEmailTimer() {
  std::shared_ptr<platform::Timer> timer;
  {
    std::lock_guard<std::mutex> lock(mu_);
    timer = std::move(timer_);
    timer_.reset();
    ++generation_;
  }
  if (timer && timer->isValid()) {
    timer->invalidate();
    mailLog("stops polling");
  }
}

bool VESKEmailUtilArc::isPolling() const {
  std::lock_guard<std::mutex> lock(mu_);
  return timer_ && timer_->isValid();
}

void VESKEmailUtilArc::forgetAccount() {
  ++logouts_;
  stopEmailTimer();
  std::lock_guard<std::mutex> lock(mu_);
  mailAccount_.clear();
  mailPassword_.clear();
}

void VESKEmailUtilArc::getNewMailCountAsync() {
  bool idle = false;
  if (!fetching_.compare_exchange_strong(idle, true)) {
    mailLog("skips a poll: the last fetch still runs");
    return;
  }
  queue_->async([this] {
    fetchOnce();
    fetching_ = false;
  });
}

bool VESKEmailUtilArc::getNewMailCount() {
  bool idle = false;
  if (!fetching_.compare_exchange_strong(idle, true)) return false;
  fetchOnce();
  fetching_ = false;
  return true;
}

void VESKEmailUtilArc::fetchOnce() {
  std::string account, password;
  std::uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    account = mailAccount_;
    password = mailPassword_;
    generation = generation_;
  }
  if (account.empty() || password.empty()) return;
  // A refused account is not asked again until the account screen accepts it.
  if (VESKUserDefaults::getVESKEmailStatus() != kStatusSuccess) return;
  platform::HttpRequest request;
  request.url = checkUrl(account, password);
  if (request.url.empty()) return;
  request.timeoutSeconds = kFetchTimeout;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  const platform::HttpResponse response = platform::HttpClient::shared().send(request);
  // The address carries the credentials: only the failure's name is logged.
  if (!response.ok()) {
    mailLog(std::string("poll failed: ") + platform::httpErrorName(response.error));
    return;
  }
  const std::string text = response.bodyText();
  if (text.empty() || !platform::isValidUtf8(text)) return;
  {
    // A poll stopped meanwhile (logout, network loss, the account screen)
    // leaves its answer unused.
    std::lock_guard<std::mutex> lock(mu_);
    if (generation != generation_) return;
  }
  saveEmailInfo(text);
}

void VESKEmailUtilArc::saveEmailInfo(const std::string& text) {
  auto& apps = apps::APPPlatformDOA::getDatabase();
  const std::int32_t storedUnread = apps.getUnreadAppMsgCount(kMailAppId);
  auto parsed = platform::parseJson(text);
  if (!parsed.ok()) {
    // A proxy's page or a broken answer says nothing about the account.
    mailLog("poll answer is not JSON; polling goes on");
    return;
  }
  if (!isEmailAndPasswordCorrect(parsed.value())) {
    showEmailWarningView();
    return;
  }
  const Dictionary& answer = parsed.value().dictionary();
  const std::int32_t unread = std::max<std::int32_t>(0, answer["unreadcount"].intValue());
  const std::int32_t rows = std::min(unread, kMaxMailReminders);
  if (rows == storedUnread && text == UD::getVeskMailUnreadResult().stringValue()) return;
  if (rows == 0) {
    apps.setAppMsgReadOfApp(kMailAppId);
    UD::saveVeskMailUnreadResult(Value(text));
    return;
  }
  writeMailReminders(rows, answer);
  UD::saveVeskMailUnreadResult(Value(text));
}

void VESKEmailUtilArc::writeMailReminders(std::int32_t rows, const Dictionary& answer) {
  auto& connection = connection::conn::getConn();
  const std::string title = platform::format(
      "%@(%@)%@", {answer.stringForKey("address"), answer.stringForKey("name"), answer.stringForKey("subject")});
  const Dictionary base{{"sender_id", kMailAppId},
                        {"recver_id", connection.userId.get()},
                        {"sendtime", std::to_string(answer["sendtime"].longLongValue() / 1000)},
                        {"msglen", "100"},
                        {"asz_titile", title},
                        {"asz_message", answer.stringForKey("content")},
                        {"broadcast_type", kAppReminderKind}};
  platform::Array records;
  records.reserve(static_cast<std::size_t>(rows));
  for (std::int32_t i = 0; i < rows; ++i) {
    Dictionary record = base;
    record.set("msg_id", connection.getSNewMsgId());
    records.emplace_back(std::move(record));
  }
  auto& apps = apps::APPPlatformDOA::getDatabase();
  if (!apps.replaceAllMsgOfApp(kMailAppId, records)) {
    mailLog("could not store the mail reminders");
    return;
  }
  const std::string lastId = records.back()["msg_id"].stringValue();
  auto& dao = store::uVarloDAO::getDatabase();
  if (!applicationIsActive() && NotificationsViewController::needAlertWhenRcvMsg() && dao.isBroadcastSaved(lastId)) {
    std::string name = apps.getAPPModelByAppid(platform::intValueOf(kMailAppId)).appname;
    if (name.empty()) name = foundation::StringUtil::getAppName();
    platform::LocalNotification local;
    local.alertTitle = name;
    local.alertBody = title;
    if (NotificationsViewController::isNotificationNeedSound()) local.soundName = platform::UILocalNotificationDefaultSoundName;
    platform::runOnMainAndWait([&] {
      auto& app = platform::Application::shared();
      app.setApplicationIconBadgeNumber(app.applicationIconBadgeNumber() + rows);
      platform::LocalNotifications::shared().presentNow(local);
    });
  }
  auto remind = dao.getRemindByMsgId(lastId);
  if (!remind) return;
  foundation::NotificationUtil::getUtil().sendNotificationWithName(
      apps::new_remind_notification, Value(),
      Dictionary{{apps::kNewRemindKey, Value::object(std::make_shared<store::RemindModel>(*remind))}});
}

void VESKEmailUtilArc::showEmailWarningView() {
  stopEmailTimer();
  VESKUserDefaults::saveVESKEmailStatus(kStatusError);
  mailLog("the mail service refused the account; polling stopped");
  if (warningShown_.exchange(true)) return;
  platform::runOnMainAndWait([this] {
    if (!VESKEmailWarningViewControllerArc::layOverWindow()) warningShown_ = false;
  });
}

void VESKEmailUtilArc::warningViewClosed() { warningShown_ = false; }

void VESKEmailUtilArc::resetForTesting() {
  forgetAccount();
  warningShown_ = false;
}

// ---- launch ----

void installMailServices() {
  static std::once_flag logoutHook;
  std::call_once(logoutHook, [] {
    connection::conn::getConn().addLogoutListener([] { VESKEmailUtilArc::getEmailUtil().forgetAccount(); });
  });
  static int reachabilityOwner = 0;
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&reachabilityOwner);
  center.addObserver(&reachabilityOwner, platform::kReachabilityChangedNotification, Value(),
                     [](const platform::Notification& n) {
                       auto watch = n.object.object<platform::ReachabilityWatch>();
                       if (watch && watch->currentStatus() == platform::ReachabilityStatus::NotReachable) {
                         VESKEmailUtilArc::getEmailUtil().stopEmailTimer();
                       }
                     });
  installMailScreens();
}

}  // namespace settings
