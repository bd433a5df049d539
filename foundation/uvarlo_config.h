// uVarloConfig: the process-wide configuration, read at launch from up to
// three property-list layers merged into one flat key space:
//
//   1 "DefaultConfig.plist"  build bundle
//   2 "AppConfig.plist"      build bundle
//   3 "UserConfig.plist"     documents folder (written by saveUserConfig)
//
// A later layer wins; nested dictionaries ("sections") are flattened away.
// In a build whose "AppBundleName" contains "qemra" (any case), layers 1 and
// 2 are the enciphered "JMDefaultConfig" and "JMAppConfig" (see des.h).
//
// Nothing is defaulted in code: a key no layer provides reads as off, zero or
// absent. A missing or unreadable layer is logged and contributes nothing.
//
// Property kinds: text (absent or a string), number (the value as the file
// gives it, absent possible; readers take its integer value), yes/no (false
// when absent), integer (32-bit, 0 when absent). Every getter and setter is
// thread-safe; each property is replaced as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/status.h"
#include "platform/value.h"

namespace foundation {

// X(group, kind, getter, setter, key): every property, in parse order.
#define UVARLO_CONFIG_PROPERTIES(X)                                                                   \
  X(Server, Text, primaryServerUrl, setPrimaryServerUrl, "PrimaryServerUrl")                          \
  X(Server, Text, primaryServerIp, setPrimaryServerIp, "PrimaryServerIp")                             \
  X(Server, Number, primaryServerPort, setPrimaryServerPort, "PrimaryServerPort")                     \
  X(Server, Text, secondServerUrl, setSecondServerUrl, "SecondServerUrl")                             \
  X(Server, Text, secondServerIp, setSecondServerIp, "SecondServerIP")                                \
  X(Server, Number, secondServerPort, setSecondServerPort, "SecondServerPort")                        \
  X(Server, Text, otherServerUrl, setOtherServerUrl, "OtherServerUrl")                                \
  X(Server, Text, otherServerIp, setOtherServerIp, "OtherServerIP")                                   \
  X(Server, Number, otherServerPort, setOtherServerPort, "OtherServerPort")                           \
  X(Server, Text, fileServerUrl, setFileServerUrl, "FileServerUrl")                                   \
  X(Server, Number, fileServerPort, setFileServerPort, "FileServerPort")                              \
  X(Server, Text, fileServerPath, setFileServerPath, "FileServerPath")                                \
  X(Server, Bool, needConnectByIpIfGPRS, setNeedConnectByIpIfGPRS, "NeedConnectByIpIfGPRS")           \
  X(Server, Bool, displayServerConfigButton, setDisplayServerConfigButton, "DisplayServerConfigButton") \
  X(Engine, Bool, needDownloadOrgDB, setNeedDownloadOrgDB, "NeedDownloadOrgDB")                       \
  X(Engine, Bool, needApplist, setNeedApplist, "NeedApplist")                                         \
  X(Engine, Bool, needSwitchFileServer, setNeedSwitchFileServer, "NeedSwitchFileServer")              \
  X(Engine, Bool, needEncryptDB, setNeedEncryptDB, "NeedEncryptDB")                                   \
  X(Engine, Bool, supportPublicService, setSupportPublicService, "SupportPublicService")              \
  X(Engine, Number, searchTextMinLen, setSearchTextMinLen, "SearchTextMinLen")                        \
  X(Engine, Text, facePrefix, setFacePrefix, "FacePrefix")                                            \
  X(Engine, Number, myViewModeType, setMyViewModeType, "MyViewModeType")                              \
  X(Engine, Number, userLogoRoundArc, setUserLogoRoundArc, "UserLogoRoundArc")                        \
  X(Engine, Number, uploadUserLogoWidth, setUploadUserLogoWidth, "UploadUserLogoWidth")               \
  X(Engine, Number, uploadUserLogoHeight, setUploadUserLogoHeight, "UploadUserLogoHeight")            \
  X(Engine, Bool, canModifyUserInfo, setCanModifyUserInfo, "CanModifyUserInfo")                       \
  X(Engine, Bool, supportYHBY, setSupportYHBY, "SupportYHBY")                                         \
  X(Engine, Bool, supportReceiptMsg, setSupportReceiptMsg, "SupportReceiptMsg")                       \
  X(Engine, Bool, delayWhenLaunch, setDelayWhenLaunch, "DelayWhenLaunch")                             \
  X(Engine, Number, backgroundPicNum, setBackgroundPicNum, "BackgroundPicNum")                        \
  X(Engine, Bool, supportCollection, setSupportCollection, "SupportCollection")                       \
  X(Engine, Bool, supportGuidePages, setSupportGuidePages, "SupportGuidePages")                       \
  X(Engine, Bool, supportSavePassword, setSupportSavePassword, "SupportSavePassword")                 \
  X(Engine, Bool, supportAudioToTxt, setSupportAudioToTxt, "SupportAudioToTxt")                       \
  X(Engine, Bool, supportVideo, setSupportVideo, "SupportVideo")                                      \
  X(Engine, Bool, supportRecallMsg, setSupportRecallMsg, "SupportRecallMsg")                          \
  X(Engine, Bool, supportSendLocation, setSupportSendLocation, "SupportSendLocation")                 \
  X(Engine, Bool, supportSendRedPacket, setSupportSendRedPacket, "SupportSendRedPacket")              \
  X(Engine, Bool, supportShareExtension, setSupportShareExtension, "SupportShareExtension")           \
  X(Engine, Bool, dspUserCodeWhenSearchOrg, setDspUserCodeWhenSearchOrg, "DspUserCodeWhenSearchOrg")  \
  X(Engine, Bool, needShowAlertWhenOptionUpdate, setNeedShowAlertWhenOptionUpdate,                    \
    "NeedShowAlertWhenOptionUpdate")                                                                  \
  X(Engine, Int, contactListRightBtnClickMode, setContactListRightBtnClickMode,                       \
    "ContactListRightBtnClickMode")                                                                   \
  X(Engine, Bool, chatMessageDisplayReceiptMsgEntrance, setChatMessageDisplayReceiptMsgEntrance,      \
    "ChatMessageDisplayReceiptMsgEntrance")                                                           \
  X(Engine, Bool, chatMessageDisplayPicMsgEntrance, setChatMessageDisplayPicMsgEntrance,              \
    "ChatMessageDisplayPicMsgEntrance")                                                               \
  X(Engine, Bool, chatMessageDisplayFileMsgEntrance, setChatMessageDisplayFileMsgEntrance,            \
    "ChatMessageDisplayFileMsgEntrance")                                                              \
  X(Engine, Bool, needFixSecurityGap, setNeedFixSecurityGap, "NeedFixSecurityGap")                    \
  X(Engine, Bool, autoSendMsgReadOfDavediMsg, setAutoSendMsgReadOfDavediMsg,                          \
    "AutoSendMsgReadOfDavediMsg")                                                                     \
  X(Engine, Bool, needImportantMsgSetTop, setNeedImportantMsgSetTop, "NeedImportantMsgSetTop")        \
  X(Engine, Bool, needDisplayUserStatus, setNeedDisplayUserStatus, "NeedDisplayUserStatus")           \
  X(Engine, Bool, needSyncDeptShowConfig, setNeedSyncDeptShowConfig, "NeedSyncDeptShowConfig")        \
  X(Org, Bool, needCalculateDeptSubDept, setNeedCalculateDeptSubDept, "NeedCalculateDeptSubDept")     \
  X(Org, Bool, needCalculateDeptParentDept, setNeedCalculateDeptParentDept,                           \
    "NeedCalculateDeptParentDept")                                                                    \
  X(Org, Bool, needCalculateDeptEmpCount, setNeedCalculateDeptEmpCount, "NeedCalculateDeptEmpCount")  \
  X(Org, Bool, needGetDeptSubDeptToMemory, setNeedGetDeptSubDeptToMemory,                             \
    "NeedGetDeptSubDeptToMemory")                                                                     \
  X(Org, Bool, needGetDeptParentDeptToMemory, setNeedGetDeptParentDeptToMemory,                       \
    "NeedGetDeptParentDeptToMemory")                                                                  \
  X(Org, Bool, needCreateDeptPinyinByDeptName, setNeedCreateDeptPinyinByDeptName,                     \
    "NeedCreateDeptPinyinByDeptName")                                                                 \
  X(Org, Bool, needCreateEmpPinyinByEmpName, setNeedCreateEmpPinyinByEmpName,                         \
    "NeedCreateEmpPinyinByEmpName")                                                                   \
  X(Org, Bool, needGetEmpSimplePinyinToMemory, setNeedGetEmpSimplePinyinToMemory,                     \
    "NeedGetEmpSimplePinyinToMemory")                                                                 \
  X(Org, Bool, needGetEmpAllPinyinToMemory, setNeedGetEmpAllPinyinToMemory,                           \
    "NeedGetEmpAllPinyinToMemory")                                                                    \
  X(Org, Number, searchEmpByLetter, setSearchEmpByLetter, "SearchEmpByLetter")                        \
  X(Org, Number, searchEmpByNumber, setSearchEmpByNumber, "SearchEmpByNumber")                        \
  X(Org, Number, searchEmpBySpecialChar, setSearchEmpBySpecialChar, "SearchEmpBySpecialChar")         \
  X(Org, Bool, needSearchDept, setNeedSearchDept, "NeedSearchDept")                                   \
  X(Org, Bool, supportSearchByPhone, setSupportSearchByPhone, "SupportSearchByPhone")                 \
  X(TabBar, Int, conversationIndex, setConversationIndex, "ConversationIndex")                        \
  X(TabBar, Int, orgIndex, setOrgIndex, "OrgIndex")                                                   \
  X(TabBar, Int, myIndex, setMyIndex, "MyIndex")                                                      \
  X(TabBar, Int, settingIndex, setSettingIndex, "SettingIndex")                                       \
  X(Setting, Bool, supportFontStyleSetting, setSupportFontStyleSetting, "SupportFontStyleSetting")    \
  X(Setting, Bool, supportLanguageSetting, setSupportLanguageSetting, "SupportLanguageSetting")

#define UVARLO_CONFIG_TYPE_Text std::optional<std::string>
#define UVARLO_CONFIG_TYPE_Number platform::Value
#define UVARLO_CONFIG_TYPE_Bool bool
#define UVARLO_CONFIG_TYPE_Int std::int32_t

class uVarloConfig {
 public:
  // The process-wide object, made once even when first calls race. Empty
  // (every switch off, every value absent) until loadConfig.
  static uVarloConfig& getConfig();

  // A separate, empty configuration (tests; the singleton is getConfig()).
  uVarloConfig();
  ~uVarloConfig();
  uVarloConfig(const uVarloConfig&) = delete;
  uVarloConfig& operator=(const uVarloConfig&) = delete;

#define UVARLO_CONFIG_DECLARE(group, kind, getter, setter, key) \
  UVARLO_CONFIG_TYPE_##kind getter() const;                     \
  void setter(UVARLO_CONFIG_TYPE_##kind value);
  UVARLO_CONFIG_PROPERTIES(UVARLO_CONFIG_DECLARE)
#undef UVARLO_CONFIG_DECLARE

  // Reads every layer in order and fills every property (a key absent from
  // all layers empties its property). Called once at launch, after the
  // interface language is set.
  void loadConfig();

  // Each merges one layer into `dic`; a missing or unreadable layer is logged
  // and merges nothing.
  void loadDefaultConfig(platform::Dictionary& dic);
  void loadAppConfig(platform::Dictionary& dic);
  void loadUserConfig(platform::Dictionary& dic);
  void loadEncryptDefaultConfig(platform::Dictionary& dic);
  void loadEncryptAppConfig(platform::Dictionary& dic);

  // Reads a plist file whose root is a dictionary and merges it into `dic`.
  // Merges nothing and answers why (NotFound, InvalidArgument) otherwise.
  static platform::Status loadConfigWithPath(const std::string& path, platform::Dictionary& dic);
  // The flattening merge: every non-dictionary value of `source` (at any
  // depth, in the dictionary's own order) is stored under its key in
  // `target`, replacing an earlier value.
  static void saveConfig(const platform::Dictionary& source, platform::Dictionary& target);
  // Deciphers an enciphered layer (DES::decryptString of its text) and merges
  // it like loadConfigWithPath. The deciphered list stays in memory.
  static platform::Status loadEncryptConfig(const std::string& path, platform::Dictionary& dic);

  // Fills the properties from a flat dictionary, group by group.
  void parseConfig(const platform::Dictionary& flat);
  void parseServerConfig(const platform::Dictionary& flat);
  void parseEngineConfig(const platform::Dictionary& flat);
  void parseOrgConfig(const platform::Dictionary& flat);
  void parseTabBarConfig(const platform::Dictionary& flat);
  void parseSettingConfig(const platform::Dictionary& flat);

  // The user's own server settings (keys among the nine host, port and path
  // keys of the server group): replaces the whole user layer with
  // {"ServerConfig": servers} atomically (0600) and sets those nine
  // properties at once (a key not given empties its property). The bundle
  // layers are not read again. A failed write is logged; the properties are
  // set all the same. Answers the write's status.
  platform::Status saveUserConfig(const platform::Dictionary& servers);

  // "UserConfig.plist" in the documents folder.
  static std::string userConfigPath();

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace foundation
