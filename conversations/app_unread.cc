/*
 * Keeps the app rows of the conversation list and fetches one pending count, for the first row,
 * from a web service. Rows come from an installed source function; counts live in the user
 * defaults and are copied into the rows by refreshUnreadOfItems. getAppUnread replaces an earlier
 * request with a new one, and a 200 answer goes to parseAppUnreadResponse, which stores the
 * number, refreshes the rows and tells the host, in that order. Notifications either reread the
 * list and ask again, or just have the app rows redrawn. The service settings are shared by the
 * process under a mutex.
 */
#include "conversations/app_unread.h"

#include <algorithm>
#include <mutex>

#include "connection/conn.h"
#include "foundation/aes256.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "foundation/rsa_encryptor.h"
#include "foundation/user_defaults.h"
#include "platform/crypto.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/url.h"

namespace conversations {

namespace {

// Built on first call, so a setter that runs during another file's static initialisation still
// finds a live mutex.
std::mutex& settingsMu() {
  static std::mutex mu;
  return mu;
}
AppUnreadSettings& settingsStore() {
  static AppUnreadSettings settings;
  return settings;
}
// Has no lock, unlike the settings: install it and read it on the main thread.
std::function<std::vector<AppItem>()>& listSource() {
  static std::function<std::vector<AppItem>()> source;
  return source;
}

void appLog(const std::string& message) { foundation::LogUtil::debug(message); }

bool isHttps(const std::string& url) {
  auto parsed = platform::parseUrl(url);
  return parsed.ok() && parsed->scheme == "https" && !parsed->host.empty();
}

// The override when it is an https address, else the deployment's.
std::string pendingCountUrl() {
  const auto override = foundation::UserDefaults::getDaibanUnreadUrl();
  if (override && !override->empty()) {
    if (isHttps(*override)) return *override;
    appLog("AppUnread: getDaibanUnreadUrl is not an https address; the deployment's is used");
  }
  // May be empty when the deployment names no host; getAppUnread tests for that before it builds a
  // request.
  return defaultPendingCountUrl();
}

// PEM is told by its opening marker, wherever it stands in the text. Other text is taken as Base64
// DER, and a decoding or parsing error is handed back as a status for the caller to log.
platform::Result<platform::RsaKey> servicePublicKey(const std::string& text) {
  if (text.find("-----BEGIN") != std::string::npos) return platform::RsaKey::fromPem(text);
  auto der = platform::base64Decode(text, platform::Base64Decoding::Lenient);
  if (!der.ok()) return der.status();
  return platform::RsaKey::fromDer(*der);
}

// The two form fields: "data" (the employee code as JSON under a fresh key)
// and "sign" (that key under the service's public key).
platform::Result<platform::FormFields> pendingCountForm(const platform::RsaKey& key, const std::string& employeeCode) {
  // One key for both fields: it enciphers "data" and is itself enciphered into "sign". Made from
  // two different keys, the fields could not be opened together.
  const std::string k = foundation::StringUtil::getRandomString();
  auto plain = platform::writeJson(platform::Value(platform::Dictionary{{"employeeId", employeeCode}}));
  if (!plain.ok()) return plain.status();
  auto data = foundation::AES256::AES256EncryptWithKey(platform::Data(plain->begin(), plain->end()), k);
  if (!data.ok()) return data.status();
  auto sign = foundation::RSAEncryptor::encryptString(k, key);
  if (!sign.ok()) return sign.status();
  // The cipher bytes are binary, so they become Base64 before they go into a form field.
  return platform::FormFields{{"data", platform::base64Encode(*data)}, {"sign", *sign}};
}

}  // namespace

void setAppUnreadSettings(AppUnreadSettings settings) {
  // Copied first, because the move below leaves `settings` without its strings.
  const std::string caFile = settings.extraCaFile;
  {
    std::lock_guard<std::mutex> lock(settingsMu());
    settingsStore() = std::move(settings);
  }
  if (!AppUnread::client().setExtraCaFile(caFile).isOk()) {
    appLog("AppUnread: the extra CA file holds no certificate; the system's CAs alone are trusted");
  }
}

// Answers a copy, so the caller can read it after the lock is gone.
AppUnreadSettings appUnreadSettings() {
  std::lock_guard<std::mutex> lock(settingsMu());
  return settingsStore();
}

std::string defaultPendingCountUrl() {
  const std::string host = appUnreadSettings().host;
  if (host.empty()) return "";
  return "https://" + host + kPendingCountPath;
}

void setAppListSource(std::function<std::vector<AppItem>()> source) { listSource() = std::move(source); }

// ---- AppUnread ----

bool AppUnread::isActive() {
  return foundation::UIAdapterUtil::isQemraApp() && foundation::UIAdapterUtil::isCombineApp();
}

platform::HttpClient& AppUnread::client() {
  // Allocated once and not deleted, so no static destructor at exit can remove the client under a
  // task that still uses it.
  static platform::HttpClient* client = new platform::HttpClient();
  return *client;
}

std::shared_ptr<AppUnread> AppUnread::create(AppUnreadHost& host) {
  // make_shared cannot reach the private constructor, hence the plain new.
  std::shared_ptr<AppUnread> unread(new AppUnread(host));
  if (isActive()) {
    // The centre holds the callback. A strong pointer in it would keep the object alive, and the
    // destructor that removes the observer would not run.
    std::weak_ptr<AppUnread> weak = unread;
    platform::NotificationCenter::defaultCenter().addObserver(
        unread.get(), APPLIST_UPDATE_NOTIFICATION, platform::Value(), [weak](const platform::Notification& n) {
          if (auto self = weak.lock()) self->processAppNotification(n);
        });
    unread->observing_ = true;
  }
  return unread;
}

AppUnread::AppUnread(AppUnreadHost& host) : host_(host) {}

AppUnread::~AppUnread() { tearDown(); }

// May run twice, from the owner and then from the destructor: the flag and the reset pointer make
// the second call do nothing.
void AppUnread::tearDown() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  observing_ = false;
  if (unReadRequest_ && !unReadRequest_->isFinished()) unReadRequest_->cancel();
  unReadRequest_.reset();
}

void AppUnread::loadAppList() {
  if (!isActive()) return;
  // Calling an empty std::function throws, so a source not yet installed is read as no apps.
  items_ = listSource() ? listSource()() : std::vector<AppItem>{};
  refreshUnreadOfItems();
}

void AppUnread::refreshUnreadOfItems() {
  for (auto& item : items_) item.unread = foundation::UserDefaults::getAppUnreadWithAppId(item.appid);
}

std::int32_t AppUnread::firstAppUnread() const {
  // Reads the stored count, not the row's copy, which is as old as the last refresh.
  return items_.empty() ? 0 : foundation::UserDefaults::getAppUnreadWithAppId(items_.front().appid);
}

bool AppUnread::requestRunning() const { return unReadRequest_ && !unReadRequest_->isFinished(); }

void AppUnread::getAppUnread() {
  if (items_.empty()) return;
  // The earlier request is dropped before the address and key are checked, so at most one answer
  // can be on its way.
  if (unReadRequest_) {
    if (!unReadRequest_->isFinished()) unReadRequest_->cancel();
    unReadRequest_.reset();
  }
  const std::string url = pendingCountUrl();
  const std::string keyText = appUnreadSettings().publicKey;
  if (url.empty() || keyText.empty()) {
    appLog("AppUnread: no pending-count address or key in this deployment");
    return;
  }
  auto key = servicePublicKey(keyText);
  if (!key.ok()) {
    appLog("AppUnread: the pending-count key does not parse: " + key.status().message());
    return;
  }
  auto form = pendingCountForm(*key, connection::conn::getConn().user_code.get());
  if (!form.ok()) {
    appLog("AppUnread: the request could not be made: " + form.status().message());
    return;
  }
  platform::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = platform::HttpBody::form(*form);
  request.timeoutSeconds = kTimeoutSeconds;
  request.retriesOnTimeout = kRetriesOnTimeout;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;

  // The client outlives this object, so the callback holds it weakly and an answer for a deleted
  // one is ignored. weak_from_this works because create puts the object in a shared_ptr.
  std::weak_ptr<AppUnread> weak = weak_from_this();
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [weak](const platform::HttpResponse& response) {
    auto self = weak.lock();
    if (!self) return;
    if (response.status != 200) {
      appLog("unreadRequestCommitWrong: 获取未读数应答:" + std::to_string(response.status));
      return;
    }
    appLog("unreadRequestCommitDone: 获取未读数应答:" + response.bodyText());
    self->parseAppUnreadResponse(response.bodyText());
  };
  // A failure is only logged: the stored count stays as it was.
  callbacks.onFailure = [](const platform::HttpResponse& response) {
    appLog("unreadRequestCommitWrong: 获取未读数应答:" + std::to_string(response.status) + " " +
           response.errorMessage);
  };
  unReadRequest_ = client().start(std::move(request), std::move(callbacks));
}

bool AppUnread::parseAppUnreadResponse(const std::string& text) {
  if (text.empty() || items_.empty()) return false;
  auto parsed = platform::parseJson(text);
  if (!parsed.ok() || !parsed->isDictionary()) return false;
  const platform::Value result = (*parsed)["result"];
  if (result.isAbsent() || result.isNull() || result.intValue() != 0) return false;
  const platform::Value data = (*parsed)["data"];
  if (!data.isDictionary()) return false;
  const platform::Value count = data["unReadCount"];
  if (count.isAbsent() || count.isNull()) return false;
  // A negative count is stored as 0.
  const std::int32_t n = std::max(count.intValue(), 0);
  const std::int32_t appid = items_.front().appid;
  // With 5 stored, an answer of 5 ends here without a redraw; an answer of 7 is saved, copied into
  // the rows and announced. Saving comes first because the host's badge reads the stored value.
  if (foundation::UserDefaults::getAppUnreadWithAppId(appid) == n) return false;
  foundation::UserDefaults::saveAppUnreadWithAppId(appid, n);
  refreshUnreadOfItems();
  host_.appUnreadChanged();
  return true;
}

void AppUnread::processAppNotification(const platform::Notification& n) {
  auto note = foundation::uVarloNotification::of(n);
  if (!note) return;
  if (note->cmdId() == kAppListChanged) {
    items_ = listSource() ? listSource()() : std::vector<AppItem>{};
    refreshUnreadOfItems();
    host_.appListReloaded();
    getAppUnread();
  } else if (note->cmdId() == kOneAppChanged) {
    // Handles one record per notification; an empty or longer set is ignored.
    if (!note->info() || note->info()->size() != 1) return;
    const platform::Value record = note->info()->begin()->second;
    std::int32_t appid = 0;
    if (auto item = record.object<AppItem>()) {
      appid = item->appid;
    } else if (record.isDictionary()) {
      appid = record["appid"].intValue();
    } else {
      return;
    }
    // A change to an app without a row needs no redraw.
    if (std::any_of(items_.begin(), items_.end(), [&](const AppItem& i) { return i.appid == appid; })) {
      host_.appRowChanged();
    }
  }
}

}  // namespace conversations
