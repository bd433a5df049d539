// UserDefaults: the one place small values are kept between runs outside the
// databases: the account and its password, limits from the login answer,
// what the access step remembers, device and screen state, per-account
// counters and a few values of particular client builds.
//
// Values live in the platform's standard store (a 0600 file) except:
// - the account's password, which lives only in the keychain;
// - the remembered passwords of the login screens ("account_info");
// - tokens (login token, VESK and PlaHu tokens, cloud-file token), kept as
//   keychain items of the service "uVarlo.defaults" named by their keys.
// Values of those kinds that earlier versions left in the store are moved
// into the keychain on first read.
//
// With the switch "NeedFixSecurityGap" on, the account is kept as the file
// named by its digest in the documents folder (through the encrypted file
// store) and the keychain item of the service "TFROBEVUSEWNSDTNZZVOPPGPBA"
// (account attribute: the account digest; secret: the password).
//
// Keys named "per account" below contain getUserAccount(), read at each call.
// "int text" values are stored as decimal text ("%d") and read back as
// integers (0 when absent). Every function is thread-safe; nothing here
// keeps state of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_defaults.h"
#include "platform/value.h"

namespace foundation::UserDefaults {

using Text = std::optional<std::string>;

inline constexpr char kSecureAccountService[] = "TFROBEVUSEWNSDTNZZVOPPGPBA";
inline constexpr char kAccountService[] = "uVarlo.account";
inline constexpr char kTokenService[] = "uVarlo.defaults";

// ---- Generic accessors ----
std::shared_ptr<platform::UserDefaults> getUserDefaults();
// Stores the value; an absent value removes the key.
void setStringValueWithKey(const std::string& key, const platform::Value& value);
platform::Value getStringValueForKey(const std::string& key);
void setIntValueWithKey(const std::string& key, std::int32_t value);
std::int32_t getIntValueForKey(const std::string& key);
// MD5 of the UTF-8 bytes, first 14 bytes as 28 lower-case hex digits. Names
// the account files and keychain entries.
std::string md5HexDigest(std::string_view text);

// A text kept only as the keychain item of kTokenService named `key` (a
// value an earlier version left in the store moves over on first read);
// none removes it. For secrets of a feature, e.g. the mail password.
void setSecureTextWithKey(const std::string& key, const Text& text);
Text getSecureTextForKey(const std::string& key);

// ---- Account and password ----
// Trims white space around the account, then keeps account and password as
// the header says. Replacing an account removes the previous account's item
// and files.
void setPassword(std::string_view password, std::string_view account);
// None when no account is kept (or its item or file is missing).
Text getUserAccount();
Text getUserPassword();

// ---- Account, login and user state ----
void setLastUserId(const Text& id);          // "last_user_id"
Text getLastUserId();
void setLastUserAccount(const Text& account);  // "last_user_accout"
Text getLastUserAccount();
void saveUserIsExit(bool isExit);  // "isExit"; logs the value
bool userIsExit();                 // yes when never saved
// Remembered passwords (account → password), kept in the keychain.
void saveAccountInfo(const platform::Dictionary& info);
platform::Dictionary getAccountInfo();
void saveSaveState(const platform::Value& state);  // "account_save_state"
platform::Value getSaveState();
void saveIsSavePassword(bool save);  // "SAVE_PASSWORD_KEY"
bool getIsSavePassword();
// Per account ("<account>_loginToken"), in the keychain. An empty token is
// not saved; the getter answers "" when there is none.
void saveLoginToken(std::string_view token);
std::string getLoginToken();
void setCompId(std::int32_t compId);  // "comp_id", int text
std::int32_t getCompId();
// Per account ("current_user_rank_<account>"); -1 when absent.
void saveCUrrentUserRank(const platform::Value& rank);
std::int32_t getCurrentUserRank();
// Fetches the ranks the user may see from the file server on the serial
// queue "get user rank " and stores the answer's "data" per account
// ("<account>_RANK_ARRAY_KEY"); a failed request or a non-JSON answer stores
// nothing (removes the value).
void saveRankArray();
platform::Array getRankArray();
// "user_logo_path_<account>"; none is stored as ""; the getter answers "".
void setUserLogoPath(const Text& path, std::string_view account);
std::string getUserLogoPath(std::string_view account);
// Under the account itself, in the keychain; "" when absent.
void setCloudFileToken(const Text& token);
std::string getCloudFileToken();

// ---- Limits from the login answer (int text) ----
void setGetStatusTimeInterval(std::int32_t minutes);  // 0 or less stores 3
std::int32_t getStatusTimeInterval();                 // in seconds (stored × 60)
void setMaxGetStatusEmpNumber(std::int32_t n);
std::int32_t getMaxGetStatusEmpNumber();
void setMaxGetStatusEmpNumberInContactList(std::int32_t n);
std::int32_t getMaxGetStatusEmpNumberInContactList();
void setMaxGroupMember(std::int32_t n);  // 0 or less stores 80
std::int32_t getMaxGroupMember();
void setMaxSendFileSize(std::int32_t bytes);
std::int32_t getMaxSendFileSize();
void setAliveInterval(std::int32_t seconds);  // logs the value
std::int32_t getAliveInterval();
void setServerValidTime(std::int32_t seconds);
std::int32_t getServerValidTime();
void setModifyUserInfoAuditPeriod(std::int32_t period);
std::int32_t getModifiyUserInfoAuditPeriod();

// ---- Access-step memory ----
void setLastConnIp(const Text& ip);
Text getLastConnIp();
void setLastConnPort(std::int32_t port);
std::int32_t getLastConnPort();
void setLastConnTime(std::int32_t time);
std::int32_t getLastConnTime();
void setFailConnIp(const Text& ip);
Text getFailConnIp();
void setFailConnPort(std::int32_t port);
std::int32_t getFailConnPort();
void setOverloadAutoConnectTime(std::int32_t time);
std::int32_t getOverloadAutoConnectTime();
// Per account ("new_app_version_<account>"); the getter falls back to the
// application's own version when absent or empty.
void setNewAppVersion(const Text& version);
std::string getNewAppVersion();
void setNewVersionUrl(const Text& url);
Text getNewVersionUrl();
void setNewVersionTipUrl(const Text& url);
Text getNewVersionTipUrl();
// "current_server"; the getter falls back to the configuration's
// "PrimaryServerUrl" when absent or empty.
void setCurrentServer(const Text& server);
Text getCurrentServer();

// ---- Device, application and screen state ----
void setDeviceToken(const Text& token);  // "device_Token"
Text getDeviceToken();
void setAppType(const platform::Value& type);  // "app_type"
platform::Value getAppType();
void setPicStorage(const platform::Value& bytes);
platform::Value getPicStorage();
void setFileStorage(const platform::Value& bytes);
platform::Value getFileStorage();
std::int64_t getAllStorage();  // both above; absent counts 0
void saveModifyGroupNameFlag(const std::string& convId);
bool isGroupNameModify(const std::string& convId);
void removeModifyGroupNameFlag(const std::string& convId);
void setBackgroundSelected(std::int32_t tag);
std::int32_t getBackgroundSelected();  // -1 when absent
void setConvBackgroundSelected(const std::string& convId, std::int32_t tag);
std::int32_t getConvBackgroundSelected(const std::string& convId);  // -1 when absent
// Stored as the URL's text; none removes it.
void saveUrlFromOtherApp(const Text& url);
Text getUrlFromOtherApp();
void saveGuideImageName(const Text& name);
Text getGuideImageName();
void saveGuideImagSuffix(const Text& suffix);
Text getGuideImageSuffix();
// Also writes the store to disk at once.
void setGuideImageStatus(const platform::Value& status);
platform::Value getGuideImageStatus();
void saveCurrentRecordName(const Text& name);
Text getCurrentRecordName();
// "send_topic_of_<topic>": the date ("yyyy-MM-dd") of the current server
// time; both log key and value.
void saveRobotTopicSendDate(const std::string& topic);
Text getRobotTopicSendDate(const std::string& topic);
void saveIRobotId(std::int32_t id);
std::int32_t getIRobotId();  // -1 when absent
void clearIRobotId();          // at a change of user
void setSessionIsEdit(const platform::Value& edit);
platform::Value getSessionIsEdit();
void setWhereStartFrom(const platform::Value& from);
platform::Value getWhereStartFrom();
// Saving none does nothing; the getter answers "" when absent.
void saveWorkWorldIsreload(const Text& value);
std::string getWorkWorldIsreload();

// ---- Per-account application counters ----
void saveAppUnreadWithAppId(std::int32_t appId, std::int32_t unread);
std::int32_t getAppUnreadWithAppId(std::int32_t appId);  // 0 when absent or negative
void saveRedDotOfAppId(std::int32_t appId, bool redDot);
bool getRedDotOfAppId(std::int32_t appId);
// An absent or empty address is not stored (and logged).
void setDaibanUnreadRul(const Text& url);
Text getDaibanUnreadUrl();

// ---- Values of particular client builds ----
void saveVESKToken(const Text& token);  // "accesstoken", in the keychain
// The app platform's token ("APP_TOKEN"), in the keychain; none removes it.
void saveAppToken(const Text& token);
Text getAppToken();
Text getVESKToken();
void saveVESKEmpId(const Text& id);
Text getVESKEmpId();
void saveVESKEmpName(const Text& name);
Text getVESKEmpName();
void saveVeskAppBanner(const platform::Value& banner);
platform::Value getVeskAppBanner();
void saveVeskAppBannerInterval(const platform::Value& interval);
platform::Value getVeskAppBannerInterval();
void saveVeskMailUnreadResult(const platform::Value& result);  // per account
platform::Value getVeskMailUnreadResult();
// "PlaHuAppToken", in the keychain; an empty token is not saved; "" when absent.
void savePlaHuAppToken(std::string_view token);
std::string getPlaHuAppToken();
void savePlaHuAppGuideImageUrl(const Text& url);
Text getPlaHuAppGuideImageUrl();
void savePlaHuAppUnReadEmail(std::int32_t n);
std::int32_t getPlaHuAppUnReadEmail();
void savePlaHuAppUnReadDaiban(std::int32_t n);
std::int32_t getPlaHuAppUnReadDaiban();
void savePlaHuAppLoginJsonString(const Text& json);
Text getPlaHuAppLoginJsonString();
void setTorVelinDaiBanId(const platform::Value& id);
std::int32_t getTorVelinDaiBanId();
void setTorVelinMeetingSign(const std::string& key, const platform::Dictionary& sign);
platform::Dictionary getTorVelinMeetingSign(const std::string& key);
// Yes when a text other than "0" is stored.
void setTorVelinModifyHead(const Text& value);
bool getTorVelinModifyHead();

}  // namespace foundation::UserDefaults
