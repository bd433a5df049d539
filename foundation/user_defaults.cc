#include "foundation/user_defaults.h"

#include <cctype>

#include "foundation/encrypted_file_store.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "foundation/server_config.h"
#include "foundation/session_facts.h"
#include "foundation/text_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/crypto.h"
#include "platform/dates.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/home.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/keychain.h"
#include "platform/plist.h"
#include "platform/queue.h"

namespace foundation::UserDefaults {
namespace {

using platform::Value;

constexpr char kUserAccountKey[] = "user_account";
constexpr char kUserPasswordKey[] = "user_password";
constexpr char kAccountInfoKey[] = "account_info";
constexpr std::size_t kDigestBytes = 14;

std::shared_ptr<platform::Keychain> keychain() { return platform::Keychain::shared(); }

Text textOf(const Value& v) {
  if (!v.isString()) return std::nullopt;
  return v.string();
}

Text storedText(const std::string& key) { return textOf(getUserDefaults()->objectForKey(key)); }

void storeText(const std::string& key, const Text& text) {
  setStringValueWithKey(key, text ? Value(*text) : Value());
}

// "%@_%@"-style keys that name the account; "(null)" stands for no account,
// as the key format prints it.
std::string accountKey(std::string_view fmt, std::initializer_list<Value> args) {
  return platform::format(fmt, args);
}

Value accountValue() {
  Text account = getUserAccount();
  return account ? Value(*account) : Value();
}

std::string documentsFile(const std::string& name) { return platform::AppHome::documents() + "/" + name; }

// Of all Unicode white space: an input method's ideographic space included.
std::string trimmed(std::string_view s) { return StringUtil::trimString(s); }

bool isDigestText(std::string_view s) {
  if (s.size() != kDigestBytes * 2) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string bytesText(const platform::Data& d) { return std::string(d.begin(), d.end()); }

// ---- Keychain-backed values ----

Text keychainText(const char* service, const std::string& name) {
  auto answer = keychain()->copyGenericPassword(service, name);
  if (!answer.ok()) return std::nullopt;
  return bytesText(answer.value);
}

// True when the keychain holds the new value (or none, for none).
bool setKeychainText(const char* service, const std::string& name, const Text& text) {
  auto kc = keychain();
  int status;
  if (!text) {
    status = kc->deleteGenericPassword(service, name);
    if (status == platform::kKeychainItemNotFound) status = platform::kKeychainSuccess;
  } else {
    status = kc->updateGenericPassword(service, name, *text);
    if (status == platform::kKeychainItemNotFound) status = kc->addGenericPassword(service, name, *text);
  }
  if (status != platform::kKeychainSuccess) {
    LogUtil::debug("UserDefaults keychain item not written, status " + std::to_string(status));
    return false;
  }
  return true;
}

// A token kept in the keychain under its defaults key; a value an earlier
// version left in the store moves over on first read.
Text tokenText(const std::string& key) {
  if (Text kept = keychainText(kTokenService, key)) return kept;
  Text legacy = storedText(key);
  // The store keeps the value until the keychain holds it.
  if (legacy && setKeychainText(kTokenService, key, legacy)) getUserDefaults()->removeObjectForKey(key);
  return legacy;
}

void setTokenText(const std::string& key, const Text& token) {
  if (setKeychainText(kTokenService, key, token)) getUserDefaults()->removeObjectForKey(key);
}

// ---- Secure account storage ----

// The newest account digest of the secure service, if any.
Text secureAccountDigest() {
  auto accounts = keychain()->accounts(kSecureAccountService);
  if (!accounts.ok() || accounts.value.empty()) return std::nullopt;
  return accounts.value.back();
}

// Removes every item of the secure service with its account file and, for
// items an earlier version wrote, the file named by the password digest.
void removeSecureAccounts() {
  auto kc = keychain();
  auto accounts = kc->accounts(kSecureAccountService);
  if (!accounts.ok()) return;
  for (const std::string& digest : accounts.value) {
    auto secret = kc->copyGenericPassword(kSecureAccountService, digest);
    if (secret.ok() && isDigestText(bytesText(secret.value))) {
      platform::removeItem(documentsFile(bytesText(secret.value)));
    }
    if (isDigestText(digest)) platform::removeItem(documentsFile(digest));
    kc->deleteGenericPassword(kSecureAccountService, digest);
  }
}

Text readAccountFile(const std::string& digest) {
  if (!isDigestText(digest)) return std::nullopt;
  auto bytes = encryptedFileStore()->getDataWithPath(documentsFile(digest));
  if (!bytes) return std::nullopt;
  return bytesText(*bytes);
}

}  // namespace

// ---- Generic accessors ----

std::shared_ptr<platform::UserDefaults> getUserDefaults() { return platform::UserDefaults::standard(); }

void setStringValueWithKey(const std::string& key, const Value& value) {
  platform::Status s = getUserDefaults()->set(key, value);
  if (!s.isOk()) LogUtil::debug("UserDefaults::setStringValueWithKey " + key + " not stored: " + s.toString());
}

Value getStringValueForKey(const std::string& key) { return getUserDefaults()->objectForKey(key); }

void setIntValueWithKey(const std::string& key, std::int32_t value) {
  setStringValueWithKey(key, Value(platform::format("%d", {value})));
}

std::int32_t getIntValueForKey(const std::string& key) { return getUserDefaults()->objectForKey(key).intValue(); }

std::string md5HexDigest(std::string_view text) {
  platform::Data d = platform::md5(text);
  d.resize(kDigestBytes);
  return platform::hexString(d);
}

// ---- Account and password ----

void setPassword(std::string_view password, std::string_view account) {
  const std::string name = trimmed(account);
  if (uVarloConfig::getConfig().needFixSecurityGap()) {
    removeSecureAccounts();
    const std::string digest = md5HexDigest(name);
    if (!encryptedFileStore()->saveFileWithPath(documentsFile(digest), platform::Data(name.begin(), name.end()))) {
      LogUtil::debug("UserDefaults::setPassword account file not written");
    }
    const int status = keychain()->addGenericPassword(kSecureAccountService, digest, password);
    if (status != platform::kKeychainSuccess) {
      LogUtil::debug("UserDefaults::setPassword keychain item not written, status " + std::to_string(status));
    }
    return;
  }
  setStringValueWithKey(kUserAccountKey, Value(name));
  // Never into the store: without a keychain the password is not kept.
  setKeychainText(kAccountService, kUserPasswordKey, std::string(password));
  getUserDefaults()->removeObjectForKey(kUserPasswordKey);
}

Text getUserAccount() {
  if (uVarloConfig::getConfig().needFixSecurityGap()) {
    Text digest = secureAccountDigest();
    if (!digest) return std::nullopt;
    return readAccountFile(*digest);
  }
  return storedText(kUserAccountKey);
}

Text getUserPassword() {
  if (uVarloConfig::getConfig().needFixSecurityGap()) {
    Text digest = secureAccountDigest();
    if (!digest) return std::nullopt;
    auto secret = keychain()->copyGenericPassword(kSecureAccountService, *digest);
    if (!secret.ok()) return std::nullopt;
    std::string kept = bytesText(secret.value);
    // Earlier versions kept only the password's digest here and the password
    // in a file of that name: move it into the item and drop the file.
    const std::string legacyFile = documentsFile(kept);
    if (isDigestText(kept) && platform::pathExists(legacyFile)) {
      auto bytes = encryptedFileStore()->getDataWithPath(legacyFile);
      if (!bytes) return std::nullopt;
      std::string password = bytesText(*bytes);
      if (keychain()->updateGenericPassword(kSecureAccountService, *digest, password) ==
          platform::kKeychainSuccess) {
        platform::removeItem(legacyFile);
      }
      return password;
    }
    return kept;
  }
  if (Text kept = keychainText(kAccountService, kUserPasswordKey)) return kept;
  Text legacy = storedText(kUserPasswordKey);
  if (legacy && setKeychainText(kAccountService, kUserPasswordKey, legacy)) {
    getUserDefaults()->removeObjectForKey(kUserPasswordKey);
  }
  return legacy;
}

// ---- Account, login and user state ----

void setLastUserId(const Text& id) { storeText("last_user_id", id); }
Text getLastUserId() { return storedText("last_user_id"); }
void setLastUserAccount(const Text& account) { storeText("last_user_accout", account); }
Text getLastUserAccount() { return storedText("last_user_accout"); }

void saveUserIsExit(bool isExit) {
  setStringValueWithKey("isExit", Value(isExit));
  LogUtil::debug(std::string("UserDefaults::saveUserIsExit isExit is ") + (isExit ? "YES" : "NO"));
}

bool userIsExit() {
  const Value v = getUserDefaults()->objectForKey("isExit");
  return v.isAbsent() ? true : v.boolValue();
}

void saveAccountInfo(const platform::Dictionary& info) {
  auto bytes = platform::serializePlist(Value(info), platform::PlistFormat::Binary);
  if (!bytes) {
    LogUtil::debug("UserDefaults::saveAccountInfo not stored: " + bytes.status().toString());
    return;
  }
  if (setKeychainText(kAccountService, kAccountInfoKey, *bytes)) getUserDefaults()->removeObjectForKey(kAccountInfoKey);
}

platform::Dictionary getAccountInfo() {
  if (Text kept = keychainText(kAccountService, kAccountInfoKey)) {
    auto parsed = platform::parsePlist(*kept);
    if (parsed && parsed->isDictionary()) return parsed->dictionary();
    LogUtil::debug("UserDefaults::getAccountInfo the kept item is not a dictionary");
    return {};
  }
  const Value legacy = getUserDefaults()->objectForKey(kAccountInfoKey);
  if (!legacy.isDictionary()) return {};
  platform::Dictionary info = legacy.dictionary();
  saveAccountInfo(info);
  return info;
}

void saveSaveState(const Value& state) { setStringValueWithKey("account_save_state", state); }
Value getSaveState() { return getStringValueForKey("account_save_state"); }
void saveIsSavePassword(bool save) { setStringValueWithKey("SAVE_PASSWORD_KEY", Value(save)); }
bool getIsSavePassword() { return getUserDefaults()->boolForKey("SAVE_PASSWORD_KEY"); }

void saveLoginToken(std::string_view token) {
  if (token.empty()) return;
  setTokenText(accountKey("%@_%@", {accountValue(), "loginToken"}), std::string(token));
}

std::string getLoginToken() {
  return tokenText(accountKey("%@_%@", {accountValue(), "loginToken"})).value_or("");
}

void setCompId(std::int32_t compId) { setIntValueWithKey("comp_id", compId); }
std::int32_t getCompId() { return getIntValueForKey("comp_id"); }

void saveCUrrentUserRank(const Value& rank) {
  setStringValueWithKey(accountKey("%@_%@", {"current_user_rank", accountValue()}), rank);
}

std::int32_t getCurrentUserRank() {
  const Value v = getStringValueForKey(accountKey("%@_%@", {"current_user_rank", accountValue()}));
  return v.isAbsent() ? -1 : v.intValue();
}

void saveRankArray() {
  static std::shared_ptr<platform::DispatchQueue>* queue =
      new std::shared_ptr<platform::DispatchQueue>(platform::makeSerialQueue("get user rank "));
  (*queue)->async([] {
    const std::optional<CurrentUser> user = sessionFacts()->currentUser();
    const std::string id = platform::format("%d", {user ? user->empId : 0});
    const std::string time = std::to_string(sessionFacts()->currentServerTime());
    const std::string mdkey =
        platform::hexString(platform::md5(id + time + Secrets::get(secret::kRankListSigningKey)));
    ServerConfig& servers = ServerConfig::shareServerConfig();
    const std::string url = platform::format(
        "%@//%@:%d/FilesService/getUserLevel?userid=%@&t=%@&mdkey=%@",
        {servers.getProtocol(), servers.getFileServer() ? Value(*servers.getFileServer()) : Value(),
         servers.fileServerPort(), id, time, mdkey});
    const std::string key = accountKey("%@_%@", {accountValue(), "RANK_ARRAY_KEY"});
    platform::HttpRequest request;
    request.url = url;
    request.maxBodyBytes = platform::kMaxJsonBodyBytes;
    platform::HttpResponse response = platform::HttpClient::shared().send(request);
    Value data;
    if (response.ok() && response.status == 200) {
      if (auto answer = platform::parseJson(response.bodyText())) {
        data = (*answer)["data"];
        LogUtil::debug("UserDefaults::saveRankArray 登录用户" + (user ? user->empName : std::string("(null)")) +
                       " 可以看的权限是" + answer->description() + " 具体是" + data.description());
      }
    }
    if (data.isAbsent()) {
      LogUtil::debug("UserDefaults::saveRankArray no rank list, HTTP status " + std::to_string(response.status) +
                     (response.errorMessage.empty() ? "" : ": " + response.errorMessage));
    }
    setStringValueWithKey(key, data);
  });
}

platform::Array getRankArray() {
  return getUserDefaults()->arrayForKey(accountKey("%@_%@", {accountValue(), "RANK_ARRAY_KEY"}));
}

void setUserLogoPath(const Text& path, std::string_view account) {
  setStringValueWithKey(accountKey("%@_%@", {"user_logo_path", account}), Value(path.value_or("")));
}

std::string getUserLogoPath(std::string_view account) {
  return storedText(accountKey("%@_%@", {"user_logo_path", account})).value_or("");
}

void setCloudFileToken(const Text& token) { setTokenText(accountKey("%@", {accountValue()}), token); }
std::string getCloudFileToken() { return tokenText(accountKey("%@", {accountValue()})).value_or(""); }

// ---- Limits from the login answer ----

void setGetStatusTimeInterval(std::int32_t minutes) {
  setIntValueWithKey("sys_get_status_time_interval", minutes <= 0 ? 3 : minutes);
}
std::int32_t getStatusTimeInterval() { return getIntValueForKey("sys_get_status_time_interval") * 60; }
void setMaxGetStatusEmpNumber(std::int32_t n) { setIntValueWithKey("sys_max_get_status_emp_number", n); }
std::int32_t getMaxGetStatusEmpNumber() { return getIntValueForKey("sys_max_get_status_emp_number"); }
void setMaxGetStatusEmpNumberInContactList(std::int32_t n) {
  setIntValueWithKey("sys_max_get_status_emp_number_in_contact_list", n);
}
std::int32_t getMaxGetStatusEmpNumberInContactList() {
  return getIntValueForKey("sys_max_get_status_emp_number_in_contact_list");
}
void setMaxGroupMember(std::int32_t n) { setIntValueWithKey("sys_max_group_member", n <= 0 ? 80 : n); }
std::int32_t getMaxGroupMember() { return getIntValueForKey("sys_max_group_member"); }
void setMaxSendFileSize(std::int32_t bytes) { setIntValueWithKey("sys_max_send_file_size", bytes); }
std::int32_t getMaxSendFileSize() { return getIntValueForKey("sys_max_send_file_size"); }

void setAliveInterval(std::int32_t seconds) {
  setIntValueWithKey("sys_alive_time_interval", seconds);
  LogUtil::debug(platform::format("登录返回的移动端心跳间隔是%ds", {seconds}));
}
std::int32_t getAliveInterval() { return getIntValueForKey("sys_alive_time_interval"); }
void setServerValidTime(std::int32_t seconds) { setIntValueWithKey("sys_server_valid_time", seconds); }
std::int32_t getServerValidTime() { return getIntValueForKey("sys_server_valid_time"); }
void setModifyUserInfoAuditPeriod(std::int32_t period) {
  setIntValueWithKey("sys_modify_user_info_audit_period", period);
}
std::int32_t getModifiyUserInfoAuditPeriod() { return getIntValueForKey("sys_modify_user_info_audit_period"); }

// ---- Access-step memory ----

void setLastConnIp(const Text& ip) { storeText("last_conn_ip", ip); }
Text getLastConnIp() { return storedText("last_conn_ip"); }
void setLastConnPort(std::int32_t port) { setIntValueWithKey("last_conn_port", port); }
std::int32_t getLastConnPort() { return getIntValueForKey("last_conn_port"); }
void setLastConnTime(std::int32_t time) { setIntValueWithKey("last_conn_time", time); }
std::int32_t getLastConnTime() { return getIntValueForKey("last_conn_time"); }
void setFailConnIp(const Text& ip) { storeText("fail_conn_ip", ip); }
Text getFailConnIp() { return storedText("fail_conn_ip"); }
void setFailConnPort(std::int32_t port) { setIntValueWithKey("fail_conn_port", port); }
std::int32_t getFailConnPort() { return getIntValueForKey("fail_conn_port"); }
void setOverloadAutoConnectTime(std::int32_t time) { setIntValueWithKey("overload_auto_connect_time", time); }
std::int32_t getOverloadAutoConnectTime() { return getIntValueForKey("overload_auto_connect_time"); }

void setNewAppVersion(const Text& version) {
  storeText(accountKey("%@_%@", {"new_app_version", accountValue()}), version);
}

std::string getNewAppVersion() {
  Text v = storedText(accountKey("%@_%@", {"new_app_version", accountValue()}));
  if (!v || v->empty()) return StringUtil::getAppVersion();
  return *v;
}

void setNewVersionUrl(const Text& url) { storeText("new_version_url", url); }
Text getNewVersionUrl() { return storedText("new_version_url"); }
void setNewVersionTipUrl(const Text& url) { storeText("new_version_tip_url", url); }
Text getNewVersionTipUrl() { return storedText("new_version_tip_url"); }
void setCurrentServer(const Text& server) { storeText("current_server", server); }

Text getCurrentServer() {
  Text v = storedText("current_server");
  if (!v || v->empty()) return uVarloConfig::getConfig().primaryServerUrl();
  return v;
}

// ---- Device, application and screen state ----

void setDeviceToken(const Text& token) { storeText("device_Token", token); }
Text getDeviceToken() { return storedText("device_Token"); }
void setAppType(const Value& type) { setStringValueWithKey("app_type", type); }
Value getAppType() { return getStringValueForKey("app_type"); }
void setPicStorage(const Value& bytes) { setStringValueWithKey("pic_storage", bytes); }
Value getPicStorage() { return getStringValueForKey("pic_storage"); }
void setFileStorage(const Value& bytes) { setStringValueWithKey("file_storage", bytes); }
Value getFileStorage() { return getStringValueForKey("file_storage"); }
std::int64_t getAllStorage() { return getPicStorage().longLongValue() + getFileStorage().longLongValue(); }

// The rename flag has a key space of its own: a bare conversation id (a
// single chat's is an employee id) could meet any other key. Flags that
// older builds stored under the bare id are still read and removed.
namespace {
std::string modifyGroupNameKey(const std::string& convId) { return "modifyGroupName." + convId; }
}  // namespace
void saveModifyGroupNameFlag(const std::string& convId) {
  if (!convId.empty()) setStringValueWithKey(modifyGroupNameKey(convId), Value(1));
}
bool isGroupNameModify(const std::string& convId) {
  if (convId.empty()) return false;
  return !getStringValueForKey(modifyGroupNameKey(convId)).isAbsent() || getStringValueForKey(convId).intValue() == 1;
}
void removeModifyGroupNameFlag(const std::string& convId) {
  if (convId.empty()) return;
  getUserDefaults()->removeObjectForKey(modifyGroupNameKey(convId));
  if (getStringValueForKey(convId).intValue() == 1) getUserDefaults()->removeObjectForKey(convId);
}

void setBackgroundSelected(std::int32_t tag) { setStringValueWithKey("background_selected", Value(tag)); }

std::int32_t getBackgroundSelected() {
  const Value v = getStringValueForKey("background_selected");
  return v.isAbsent() ? -1 : v.intValue();
}

void setConvBackgroundSelected(const std::string& convId, std::int32_t tag) {
  setStringValueWithKey(platform::format("%@_of_%@", {"background_selected", convId}), Value(tag));
}

std::int32_t getConvBackgroundSelected(const std::string& convId) {
  const Value v = getStringValueForKey(platform::format("%@_of_%@", {"background_selected", convId}));
  return v.isAbsent() ? -1 : v.intValue();
}

void saveUrlFromOtherApp(const Text& url) { storeText("url_from_other_app", url); }
Text getUrlFromOtherApp() { return storedText("url_from_other_app"); }
void saveGuideImageName(const Text& name) { storeText("guide_image", name); }
Text getGuideImageName() { return storedText("guide_image"); }
void saveGuideImagSuffix(const Text& suffix) { storeText("image_Suffix", suffix); }
Text getGuideImageSuffix() { return storedText("image_Suffix"); }

void setGuideImageStatus(const Value& status) {
  setStringValueWithKey("getGuideImageStatus", status);
  getUserDefaults()->synchronize();
}

Value getGuideImageStatus() { return getStringValueForKey("getGuideImageStatus"); }
void saveCurrentRecordName(const Text& name) { storeText("current_record_name", name); }
Text getCurrentRecordName() { return storedText("current_record_name"); }

void saveRobotTopicSendDate(const std::string& topic) {
  const std::string key = platform::format("%@%@", {"send_topic_of_", topic});
  const std::string date = platform::DateFormatter("yyyy-MM-dd").format(sessionFacts()->currentServerTime());
  LogUtil::debug("UserDefaults::saveRobotTopicSendDate _key is " + key + " _value is " + date);
  storeText(key, date);
}

Text getRobotTopicSendDate(const std::string& topic) {
  const std::string key = platform::format("%@%@", {"send_topic_of_", topic});
  Text date = storedText(key);
  LogUtil::debug("UserDefaults::getRobotTopicSendDate _key is " + key + " _value is " + date.value_or("(null)"));
  return date;
}

void saveIRobotId(std::int32_t id) { setStringValueWithKey("irobot_id", Value(id)); }

std::int32_t getIRobotId() {
  const Value v = getStringValueForKey("irobot_id");
  return v.isAbsent() ? -1 : v.intValue();
}

void clearIRobotId() { setStringValueWithKey("irobot_id", Value()); }

void setSessionIsEdit(const Value& edit) { setStringValueWithKey("getSessionIsEdit", edit); }
Value getSessionIsEdit() { return getStringValueForKey("getSessionIsEdit"); }
void setWhereStartFrom(const Value& from) { setStringValueWithKey("getWhereStartFrom", from); }
Value getWhereStartFrom() { return getStringValueForKey("getWhereStartFrom"); }

void saveWorkWorldIsreload(const Text& value) {
  if (!value) return;
  storeText("is_work_world", value);
}

std::string getWorkWorldIsreload() { return storedText("is_work_world").value_or(""); }

// ---- Per-account application counters ----

void saveAppUnreadWithAppId(std::int32_t appId, std::int32_t unread) {
  setStringValueWithKey(accountKey("%@_%d_unread", {accountValue(), appId}), Value(unread));
}

std::int32_t getAppUnreadWithAppId(std::int32_t appId) {
  const std::int32_t n = getStringValueForKey(accountKey("%@_%d_unread", {accountValue(), appId})).intValue();
  return n < 0 ? 0 : n;
}

void saveRedDotOfAppId(std::int32_t appId, bool redDot) {
  setStringValueWithKey(accountKey("%@_%@_%d", {accountValue(), "mark_id", appId}), Value(redDot));
}

bool getRedDotOfAppId(std::int32_t appId) {
  return getStringValueForKey(accountKey("%@_%@_%d", {accountValue(), "mark_id", appId})).boolValue();
}

void setDaibanUnreadRul(const Text& url) {
  if (!url || url->empty()) {
    LogUtil::debug("UserDefaults::setDaibanUnreadRul url不合法");
    return;
  }
  storeText("getDaibanUnreadUrl", url);
}

Text getDaibanUnreadUrl() { return storedText("getDaibanUnreadUrl"); }

// ---- Values of particular client builds ----

void setSecureTextWithKey(const std::string& key, const Text& text) { setTokenText(key, text); }
Text getSecureTextForKey(const std::string& key) { return tokenText(key); }

void saveVESKToken(const Text& token) { setTokenText("accesstoken", token); }
Text getVESKToken() { return tokenText("accesstoken"); }
void saveAppToken(const Text& token) { setTokenText("APP_TOKEN", token); }
Text getAppToken() { return tokenText("APP_TOKEN"); }
void saveVESKEmpId(const Text& id) { storeText("employeeId", id); }
Text getVESKEmpId() { return storedText("employeeId"); }
void saveVESKEmpName(const Text& name) { storeText("employeeName", name); }
Text getVESKEmpName() { return storedText("employeeName"); }
void saveVeskAppBanner(const Value& banner) { setStringValueWithKey("veskAppBanner", banner); }
Value getVeskAppBanner() { return getStringValueForKey("veskAppBanner"); }
void saveVeskAppBannerInterval(const Value& interval) { setStringValueWithKey("veskAppBannerInterval", interval); }
Value getVeskAppBannerInterval() { return getStringValueForKey("veskAppBannerInterval"); }

void saveVeskMailUnreadResult(const Value& result) {
  setStringValueWithKey(accountKey("%@_%@", {"VESK_MAIL_UNREAD_RESULT", accountValue()}), result);
}

Value getVeskMailUnreadResult() {
  return getStringValueForKey(accountKey("%@_%@", {"VESK_MAIL_UNREAD_RESULT", accountValue()}));
}

void savePlaHuAppToken(std::string_view token) {
  if (token.empty()) return;
  setTokenText("PlaHuAppToken", std::string(token));
}

std::string getPlaHuAppToken() { return tokenText("PlaHuAppToken").value_or(""); }
void savePlaHuAppGuideImageUrl(const Text& url) { storeText("plaHuAppGuideImageUrl", url); }
Text getPlaHuAppGuideImageUrl() { return storedText("plaHuAppGuideImageUrl"); }
void savePlaHuAppUnReadEmail(std::int32_t n) { setIntValueWithKey("plaHuAppUnReadEmail", n); }
std::int32_t getPlaHuAppUnReadEmail() { return getIntValueForKey("plaHuAppUnReadEmail"); }
void savePlaHuAppUnReadDaiban(std::int32_t n) { setIntValueWithKey("plaHuAppUnReadDaiban", n); }
std::int32_t getPlaHuAppUnReadDaiban() { return getIntValueForKey("plaHuAppUnReadDaiban"); }
void savePlaHuAppLoginJsonString(const Text& json) { storeText("plaHuAppLoginJsonString", json); }
Text getPlaHuAppLoginJsonString() { return storedText("plaHuAppLoginJsonString"); }
void setTorVelinDaiBanId(const Value& id) { setStringValueWithKey("TOR_VELIN_DAIBAN_ID", id); }
std::int32_t getTorVelinDaiBanId() { return getStringValueForKey("TOR_VELIN_DAIBAN_ID").intValue(); }

void setTorVelinMeetingSign(const std::string& key, const platform::Dictionary& sign) {
  setStringValueWithKey(key, Value(sign));
}

platform::Dictionary getTorVelinMeetingSign(const std::string& key) {
  return getUserDefaults()->dictionaryForKey(key);
}

void setTorVelinModifyHead(const Text& value) { storeText("TOR_VELIN_HEAD_ALBUM", value); }

bool getTorVelinModifyHead() {
  Text v = storedText("TOR_VELIN_HEAD_ALBUM");
  return v && *v != "0";
}

}  // namespace foundation::UserDefaults
