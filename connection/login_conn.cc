#include "connection/login_conn.h"

#include "agent/access_conn.h"
#include "agent/client_agent.h"
#include "connection/conn.h"
#include "connection/offline_phase.h"
#include "connection/org_db_download.h"
#include "connection/sync_chain.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/user_defaults.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace connection {

using foundation::LogUtil::debug;
namespace UD = foundation::UserDefaults;
using namespace login_answer;

bool isDisabledLoginResult(int result) { return result == 4 || result == 12 || result == 36; }
bool isInvalidPasswordLoginResult(int result) { return result == 3 || result == 35; }

namespace {

std::shared_ptr<store::uVarloUser> userDb() {
  auto db = store::uVarloUser::getDatabase();
  if (!db->getDbHandle()) db->initDatabase();
  return db;
}

}  // namespace

LoginConn::LoginConn(conn& c) : conn_(c) {}

std::shared_ptr<const store::Emp> LoginConn::tempEmp() const {
  std::lock_guard<std::mutex> lock(mu_);
  return tempEmp_;
}

void LoginConn::setCurUser(std::shared_ptr<const store::Emp> emp) {
  std::lock_guard<std::mutex> lock(mu_);
  tempEmp_ = std::move(emp);
}

void LoginConn::processLogin(std::span<const std::uint8_t> body) {
  // A new offline phase begins with this login.
  conn_.offline().beginLogin();
  auto answer = parseLoginAnswer(body);
  if (!answer) {
    debug("-[conn processLogin:] login answer too short: " + std::to_string(body.size()));
    return;
  }
  processLoginAck(*answer);
}

void LoginConn::processLoginAck(const LoginAnswer& a) {
  conn_.stopTimeoutTimer();
  conn_.isLoginCmd = false;
  conn_.isInvalidPassword = false;

  if (a.result != 0) {
    if (isDisabledLoginResult(a.result)) conn_.isDisable = true;
    if (isInvalidPasswordLoginResult(a.result)) conn_.isInvalidPassword = true;
    debug("登录返回失败，停止收消息线程 " + std::to_string(a.result));
    conn_.setConnStatus(foundation::kConnStatusNotConnected);
    auto result = std::make_shared<agent::ConnResult>();
    result->resultCode = a.result;
    result->serverRetMsg = a.serverMessage;
    UD::setStringValueWithKey("errorMessage", a.serverMessage);
    UD::getUserDefaults()->synchronize();
    conn::post(foundation::LOGIN, foundation::kLoginRefused,
               platform::Dictionary{{foundation::kResultKey, platform::Value::object(result)}});
    conn::sendTulveLoginNotification(a.result);
    return;
  }

  UD::setStringValueWithKey("errorMessage", "");
  UD::getUserDefaults()->synchronize();
  UD::saveUserIsExit(false);

  auto emp = std::make_shared<store::Emp>();
  emp->setEmpId(static_cast<std::int32_t>(a.userId));
  emp->setEmp_name(a.name);
  emp->empNameEng = a.englishName;
  emp->empCode = UD::getUserAccount().value_or("");
  emp->emp_sex = a.sex;
  {
    std::lock_guard<std::mutex> lock(mu_);
    tempEmp_ = emp;
  }
  const std::string uid = std::to_string(a.userId);
  debug("-[LoginConn processLoginAck:] user id is " + uid);
  conn_.userId.set(uid);

  auto& dao = store::uVarloDAO::getDatabase();
  const std::string lastUser = UD::getLastUserId().value_or("");
  if (!lastUser.empty() && lastUser != uid) {
    // The chat robot cached for the previous user is another company's.
    UD::clearIRobotId();
    std::vector<std::function<void()>> listeners;
    {
      std::lock_guard<std::mutex> lock(mu_);
      listeners = userChangeListeners_;
    }
    for (const auto& listener : listeners) listener();
  }
  if (!lastUser.empty() && lastUser != uid && dao.lastUserId() == lastUser) {
    debug("更换了用户，关闭之前用户的数据库");
    if (auto db = dao.getDbHandle()) db->close();
    dao.setDBHandleToNil();
    dao.setLastUserId(std::nullopt);
  }
  userDb()->saveCurUser();
  platform::createFolder(foundation::StringUtil::getFileDir());

  const bool downloadWanted = foundation::uVarloConfig::getConfig().needDownloadOrgDB() && userDb()->needDownloadOrgDb();
  if (!downloadWanted) openLoginUserDB();

  conn_.isNeetModifyPwd = a.passwordState == 0;
  conn::post(foundation::LOGIN, foundation::kLoginSucceeded);
  conn::sendTulveLoginNotification(0);
  saveUserToken(a);
  if (foundation::UIAdapterUtil::isPLAHUApp() && a.passwordState == 0) return;  // a new password comes first

  conn_.lastSendCheckTimeCmdTime = conn_.getCurrentTime();
  conn_.userStatus = 0;
  UD::setLastUserId(uid);
  UD::setLastUserAccount(UD::getUserAccount());

  if (foundation::uVarloConfig::getConfig().needDownloadOrgDB()) {
    if (downloadWanted) {
      downloadStatus_ = kDownloadRunning;
      downloadOrgDb();
    } else {
      downloadStatus_ = kDownloadNotNeeded;
    }
    if (downloadStatus_.load() == kDownloadFailed && conn_.userStatus.load() != 0) return;
  }
  afterDownloadDbFile(a);
}

bool LoginConn::openLoginUserDB() {
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string uid = conn_.userId.get();
  if (dao.getDbHandle() && platform::longLongValueOf(dao.lastUserId().value_or("")) == platform::longLongValueOf(uid)) {
    return true;
  }
  debug("-[LoginConn openLoginUserDB] user id is " + uid);
  return dao.initDatabase(uid);
}

void LoginConn::downloadOrgDb() {
  const DownloadOutcome outcome = OrgDbDownload(conn_).run();
  downloadStatus_ = outcome.status;
  if (outcome.status == kDownloadDone) {
    if (outcome.deptStamp) conn_.stamps.oldDept = *outcome.deptStamp;
    if (outcome.empDeptStamp) conn_.stamps.oldEmpDept = *outcome.empDeptStamp;
  }
  openLoginUserDB();
}

void LoginConn::saveUserToken(const LoginAnswer& a) {
  // Stored through the settings facade (keychain); never logged.
  UD::saveLoginToken(a.token);
  if (foundation::UIAdapterUtil::isVESKApp()) {
    const auto comma = a.token.rfind(',');
    if (comma != std::string::npos) {
      UD::saveVESKToken(a.token.substr(comma + 1));
      UD::saveVESKEmpId(conn_.userId.get());
    } else {
      // No sub-app token for this user: the previous user's must not act
      // for them.
      UD::saveVESKToken(std::nullopt);
      UD::saveVESKEmpId(std::nullopt);
    }
    UD::saveVESKEmpName(a.name);
  }
}

void LoginConn::saveCurUser(const LoginAnswer& a) {
  openLoginUserDB();
  // A downloaded organisation database changes every list the screens show.
  if (downloadStatus_.load() == kDownloadDone) conn::post(foundation::ORG_NOTIFICATION, foundation::kOrgRefreshed);
  auto& dao = store::uVarloDAO::getDatabase();
  const std::string uid = conn_.userId.get();
  std::string name = a.name;
  std::string englishName = a.englishName;
  if (const auto known = dao.searchEmp(uid)) {
    // The local directory names a user the answer left unnamed.
    if (name.empty()) {
      name = (*known)["emp_name"].stringValue();
      englishName = (*known)["emp_name_eng"].stringValue();
    }
    if (const std::string code = (*known)["emp_code"].stringValue(); !code.empty() && code != conn_.user_code.get()) {
      conn_.user_code.set(code);
    }
  }
  store::Emp emp;
  emp.setEmpId(static_cast<std::int32_t>(a.userId));
  emp.emp_sex = a.sex;
  emp.setEmp_name(name);
  emp.empNameEng = englishName;
  emp.setEmp_status(0);
  conn_.userName.set(name);
  dao.saveCurUserBriefInfo(emp);
  conn_.userRcvMsgFlag = a.msgSyncFlag;
  debug("-[LoginConn saveMsgSyncFlag:] " + std::to_string(a.msgSyncFlag));
  saveAuthority(a);
}

void LoginConn::saveAuthority(const LoginAnswer& a) {
  platform::Dictionary purview;
  for (const auto& [key, value] : a.purview) purview.set(std::to_string(key), std::to_string(value));
  UD::getUserDefaults()->set("wPurviewDic", purview);
  UD::setMaxGroupMember(platform::intValueOf(purview["1"].stringValue()));
  conn_.maxGroupMember = UD::getMaxGroupMember();
  UD::setMaxSendFileSize(platform::intValueOf(purview["2"].stringValue()));
  userDb()->saveCurUserPurview(conn_.userId.get(), std::to_string(a.rights));
  std::lock_guard<std::mutex> lock(mu_);
  lastRights_ = LoginRights{a.rights, a.purview, a.displayFlags};
}

void LoginConn::saveSysParam(const LoginAnswer& a) {
  UD::setGetStatusTimeInterval(a.statusPollMinutes);
  UD::setMaxGetStatusEmpNumber(a.maxStatusUsers);
  UD::setMaxGetStatusEmpNumberInContactList(a.contactStatusUsers);
  UD::setAliveInterval(a.aliveInterval);
  debug("登录返回的移动端心跳间隔是" + std::to_string(a.aliveInterval) + "s");
  const int alive = UD::getAliveInterval();
  conn_.withAgent([alive](agent::_ConnCB* h) { return agent::CLIENT_SetAliveInterval(h, alive); });
  UD::setServerValidTime(a.serverValidTime);
  UD::setModifyUserInfoAuditPeriod(a.passwordState);
}

void LoginConn::saveUpdateTime(const LoginAnswer& a) {
  SessionStamps& s = conn_.stamps;
  s.newComp = a.stamp(kCompanyStamp);
  s.newDept = a.stamp(kDeptStamp);
  s.newEmp = a.stamp(kEmpStamp);
  s.newEmpDept = a.stamp(kEmpDeptStamp);
  s.newCurUserInfo = a.stamp(kCurUserInfoStamp);
  s.newCommonEmp = a.stamp(kCommonEmpStamp);
  s.newCommonDept = a.stamp(kCommonDeptStamp);
  s.newDefaultCommonEmp = a.stamp(kDefaultCommonEmpStamp);
  s.newEmpLogo = a.stamp(kEmpLogoStamp);
  s.newCurUserLogo = a.stamp(kCurUserLogoStamp);
  s.newVgroup = a.stamp(kVgroupStamp);
  s.newRank = a.stamp(kRankStamp);
  s.newProf = a.stamp(kProfStamp);
  s.newArea = a.stamp(kAreaStamp);
  s.newBlacklist.set(std::to_string(a.stamp(kSpecialListStamp)) + "|" + std::to_string(a.stamp(kWhiteListStamp)));
  s.newRobot = a.robotStamp;
}

void LoginConn::getOrgInfo() {
  SessionStamps& s = conn_.stamps;
  const auto row = userDb()->searchUserByUserid(conn_.userId.get());
  const platform::Dictionary empty;
  const platform::Dictionary& r = row ? *row : empty;
  auto stamp = [&](const char* column) { return static_cast<std::uint32_t>(r[column].longLongValue()); };
  s.oldDept = stamp("dept_updatetime");
  s.oldEmpDept = stamp("emp_dept_updatetime");
  s.oldEmp = stamp("emp_updatetime");
  s.oldVgroup = stamp("vgroup_updatetime");
  s.oldRobot = stamp("robot_updatetime");
  s.oldRank = stamp("rank_updatetime");
  s.oldProf = stamp("prof_updatetime");
  s.oldArea = stamp("area_updatetime");
  s.oldCommonDept = stamp("common_dept_updatetime");
  s.oldCommonEmp = stamp("common_emp_updatetime");
  s.oldDefaultCommonEmp = stamp("default_common_emp_updatetime");
  s.oldCurUserInfo = stamp("cur_user_info_updatetime");
  s.oldCurUserLogo = stamp("cur_user_logo_updatetime");
  s.oldEmpLogo = stamp("emp_logo_updatetime");
  s.oldDeptShowConfig = stamp("dept_show_config_updatetime");
  s.oldCollect = stamp("collect_updatetime");
  s.oldBlacklist.set(r["black_list_updatetime"].stringValue());
}

void LoginConn::afterDownloadDbFile(const LoginAnswer& a) {
  saveCurUser(a);
  UD::setCompId(static_cast<std::int32_t>(a.companyId));
  conn_.compId = static_cast<int>(a.companyId);
  conn_.saveServerTime(static_cast<std::int32_t>(a.stamp(kServerTime)));
  saveSysParam(a);
  saveUpdateTime(a);
  store::uVarloDAO::getDatabase().updateSendFlagToUploadFailIfUploading();
  getOrgInfo();
  conn_.setCurConnStatus();

  // Own information: fetched again (no timer) when the server's is newer.
  const SessionStamps& s = conn_.stamps;
  debug("-[LoginConn syncCurUserInfo] old is " + std::to_string(s.oldCurUserInfo.load()) + " new is " +
        std::to_string(s.newCurUserInfo.load()));
  if (s.oldCurUserInfo.load() < s.newCurUserInfo.load()) conn_.getUserInfoAuto(static_cast<std::int32_t>(a.userId));
  std::vector<std::function<void()>> listeners;
  {
    std::lock_guard<std::mutex> lock(mu_);
    listeners = loginListeners_;
  }
  for (const auto& listener : listeners) listener();
  conn_.chain().start();
}

std::optional<LoginRights> LoginConn::lastLoginRights() const {
  std::lock_guard<std::mutex> lock(mu_);
  return lastRights_;
}

void LoginConn::addLoginListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mu_);
  loginListeners_.push_back(std::move(listener));
}

void LoginConn::addUserChangeListener(std::function<void()> listener) {
  std::lock_guard<std::mutex> lock(mu_);
  userChangeListeners_.push_back(std::move(listener));
}

}  // namespace connection
