#include "apps/ui/open_ctx_manager.h"

#include <utility>

#include "agent/access_conn.h"
#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/msg_sender.h"
#include "conversations/session_port.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "chat/talk_session_util2.h"
#include "platform/ascii.h"
#include "platform/format.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/thread.h"
#include "platform/ui/image.h"
#include "store/avatar_sync.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace apps {

namespace {

constexpr char kLanguageChanged[] = "REFREASH_CONACTS_LANGUAGE";
constexpr std::int32_t kRemindConvType = 11;
constexpr std::int32_t kRemindKind = 3;

void ctxLog(const std::string& line) { foundation::LogUtil::debug(line); }

platform::Value portNumber(std::int32_t port) { return platform::Value(port); }

}  // namespace

OpenCtxManager& OpenCtxManager::getManager() {
  // Made once, whatever the threads of the first calls.
  static OpenCtxManager* manager = new OpenCtxManager();
  return *manager;
}

OpenCtxManager::OpenCtxManager() {
  (void)connection::conn::getConn();
  auto& center = platform::NotificationCenter::defaultCenter();
  center.addObserver(this, kLoginNotification, platform::Value(),
                     [this](const platform::Notification& n) { processLogin(n); });
  center.addObserver(this, kStatusNotification, platform::Value(),
                     [this](const platform::Notification& n) { processGetStatus(n); });
  center.addObserver(this, kGetPortraitNotification, platform::Value(),
                     [this](const platform::Notification& n) { processGetPortrait(n); });
  center.addObserver(this, kSetPortraitNotification, platform::Value(),
                     [this](const platform::Notification& n) { processSetPortrait(n); });
}

OpenCtxManager::~OpenCtxManager() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

// ---- result blocks ----

void OpenCtxManager::setLoginResultBlock(LoginResultBlock block) {
  std::lock_guard<std::mutex> lock(mu_);
  loginResultBlock_ = std::move(block);
}

void OpenCtxManager::setGetStatusResultBlock(GetStatusResultBlock block) {
  std::lock_guard<std::mutex> lock(mu_);
  getStatusResultBlock_ = std::move(block);
}

void OpenCtxManager::setGetPortraitResultBlock(GetPortraitResultBlock block) {
  std::lock_guard<std::mutex> lock(mu_);
  getPortraitResultBlock_ = std::move(block);
}

void OpenCtxManager::setSetPortraitResultBlock(SetPortraitResultBlock block) {
  std::lock_guard<std::mutex> lock(mu_);
  setPortraitResultBlock_ = std::move(block);
}

bool OpenCtxManager::hasLoginResultBlock() const {
  std::lock_guard<std::mutex> lock(mu_);
  return static_cast<bool>(loginResultBlock_);
}

// ---- configuration ----

void OpenCtxManager::initServer(const std::string& address, std::int32_t port) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setPrimaryServerUrl(address);
  config.setSecondServerUrl(address);
  config.setPrimaryServerPort(portNumber(port));
  config.setSecondServerPort(portNumber(port));
}

void OpenCtxManager::initSecondServer(const std::string& address, std::int32_t port) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setSecondServerUrl(address);
  config.setSecondServerPort(portNumber(port));
}

void OpenCtxManager::initFileServer(const std::string& address, std::int32_t port, const std::string& serverPath) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setFileServerUrl(address);
  config.setFileServerPort(portNumber(port));
  config.setFileServerPath(serverPath);
}

void OpenCtxManager::initOtherServer(const std::string& address, std::int32_t port) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setOtherServerUrl(address);
  config.setOtherServerIp(address);
  config.setOtherServerPort(portNumber(port));
}

void OpenCtxManager::setLan(std::int32_t lan) {
  foundation::LanUtil::setUserlanguage(lan == 0 ? "zh-Hans" : "en");
  foundation::NotificationUtil::getUtil().sendNotificationWithName(kLanguageChanged);
}

void OpenCtxManager::setDaibanUnreadUrl(const std::string& url) { foundation::UserDefaults::setDaibanUnreadRul(url); }

// ---- login and logout ----

void OpenCtxManager::imLoginWithName(const std::string& account, const std::string& password,
                                     LoginResultBlock handler) {
  if (handler) setLoginResultBlock(std::move(handler));
  ctxLog("手动触发登录im");
  const std::string lower = platform::toLowerAscii(account);
  const std::string stored = foundation::UserDefaults::getUserAccount().value_or("");
  // Another user's database must not serve the next login.
  if (!stored.empty() && platform::toLowerAscii(stored) != lower) store::uVarloDAO::getDatabase().setDBHandleToNil();
  foundation::UserDefaults::setPassword(password, lower);
  platform::Thread::detach("OpenCtxManager login", [this] { handleLogin(); });
}

void OpenCtxManager::handleLogin() {
  if (!conversations::sessionPort()->isNetworkOk()) {
    // The host hears of it rather than waiting for an answer that never comes.
    ctxLog("handleLogin，网络不可用");
    connection::conn::sendTulveLoginNotification(kLoginNetworkDown);
    return;
  }
  ctxLog("handleLogin，手动触发登录，不判断登录条件");
  loginStep();
}

void OpenCtxManager::autoLogin() {
  ctxLog("autoLogin，自动登录");
  if (!conversations::sessionPort()->needAutoConnect()) return;
  loginStep();
}

void OpenCtxManager::loginStep() {
  auto& c = connection::conn::getConn();
  if (c.connStatus() == 4 || c.userStatus.load() == 0) {
    ctxLog("用户在线,return");
    connection::conn::sendTulveLoginNotification(kLoginOnline);
    return;
  }
  foundation::NotificationUtil::getUtil().sendNotificationWithName(foundation::CONNECTING_NOTIFICATION);
  auto port = conversations::sessionPort();
  // The one connecting gate: a connect under way answers for both.
  if (!port->beginConnecting()) {
    ctxLog("current is connecting ,return");
    return;
  }
  port->loginAction();
}

void OpenCtxManager::imLogoutWithName(const std::string&, std::int32_t exitType) {
  connection::conn::getConn().logout(exitType);
}

bool OpenCtxManager::canLogoutWithMessage(std::string* message) const {
  std::string reason;
  switch (connection::conn::getConn().connStatus()) {
    case 1:
      reason = foundation::StringUtil::getLocalizableString("settings_connecting_server");
      break;
    case 2:
      reason = foundation::StringUtil::getLocalizableString("settings_loading_organizational_structure");
      break;
    case 3:
      reason = foundation::StringUtil::getLocalizableString("settings_receiving_messages");
      break;
    default:
      break;
  }
  if (reason.empty()) return true;
  if (message) *message = reason;
  return false;
}

std::string OpenCtxManager::getErrorMsgByLoginCode(std::int32_t code) {
  std::string text;
  if (code == foundation::kLoginRetConnectFailed) {
    text = connection::conn::getConn().accessErrMsg.get();
    if (text.empty()) text = foundation::StringUtil::getLocalizableString("Connection_failed");
  } else {
    agent::ConnResult result;
    result.resultCode = code;
    text = result.getResultMsg([](std::string_view key) { return foundation::StringUtil::getLocalizableString(key); });
  }
  if (text.empty()) text = foundation::StringUtil::getLocalizableString("connResult_unkonwmError");
  return text;
}

// ---- portraits and employees ----

void OpenCtxManager::getPortraitPath(const std::string& account, GetPortraitResultBlock handler) {
  ctxLog(platform::format("%s userAccount is %@", {"getPortraitPath", account}));
  if (handler) setGetPortraitResultBlock(std::move(handler));
  store::EmpLogoConn::getConn().downloadLogoByUserAccount(account);
}

std::optional<std::string> OpenCtxManager::getPortrailtDownloadUrlWithUserAccount(const std::string& account,
                                                                                  std::int32_t logoType) {
  return store::EmpLogoConn::getConn().getPortrailtDownloadUrlWithUserAccount(account, logoType);
}

void OpenCtxManager::setPortrait(std::optional<std::string> image, SetPortraitResultBlock handler) {
  if (handler) setSetPortraitResultBlock(std::move(handler));
  if (image) {
    auto& util = store::EmpLogoUtil::getUtil();
    util.setLogoImage(platform::Data(image->begin(), image->end()));
    util.uploadImage();
    return;
  }
  SetPortraitResultBlock block;
  {
    std::lock_guard<std::mutex> lock(mu_);
    block = setPortraitResultBlock_;
  }
  if (block) block(-1, "头像不存在");
}

std::string OpenCtxManager::getUserLogoPathWithUserAccount(const std::string& account) {
  auto& c = connection::conn::getConn();
  std::string empId;
  if (auto emp = c.getEmpByEmpCode(account)) {
    empId = std::to_string(emp->emp_id);
  } else if (auto users = store::uVarloUser::getDatabase(); users && users->getUserIdByUserAccount(account) > 0) {
    empId = std::to_string(users->getUserIdByUserAccount(account));
  } else if (const std::int32_t id = store::uVarloDAO::getDatabase().getEmpIdByUserAccount(account); id > 0) {
    empId = std::to_string(id);
  }
  if (!empId.empty() && !c.userId.get().empty()) {
    const std::string path = foundation::StringUtil::getLogoFilePathBy(empId, "0");
    if (platform::ui::Image::load(path).ok()) return path;
  }
  auto emp = getEmpInfoWithUserCode(account);
  const bool male = emp && emp->emp_sex != 0;
  return foundation::StringUtil::getResPath(male ? "male.png" : "female.png", "").value_or("");
}

std::shared_ptr<store::Emp> OpenCtxManager::getEmpInfoWithUserCode(const std::string& code) {
  if (code.empty()) return nullptr;
  if (auto emp = store::uVarloDAO::getDatabase().getEmpInfoByUsercode(code)) return emp;
  if (code == foundation::UserDefaults::getUserAccount().value_or("")) {
    if (auto temp = connection::conn::getConn().loginConn().tempEmp()) return std::make_shared<store::Emp>(*temp);
  }
  return nullptr;
}

// ---- app reminders ----

std::int32_t OpenCtxManager::getAppRemindTotalCount() { return store::uVarloDAO::getDatabase().getAppRemindTotalCount(); }

std::vector<store::RemindModel> OpenCtxManager::getAppRemindsWithLimit(std::int32_t limit, std::int32_t offset) {
  return store::uVarloDAO::getDatabase().getAppRemindsWithLimit(limit, offset);
}

void OpenCtxManager::setRemindToReadWithMsgId(const std::string& msgId) {
  auto& dao = store::uVarloDAO::getDatabase();
  const auto convId = dao.getConvIdOfBroadcastConvType(kRemindConvType);
  if (!convId) return;
  dao.updateBroadcastReadFlagToRead(msgId, *convId, kRemindKind);
}

void OpenCtxManager::deleteRemindWithMsgId(const std::string& msgId) {
  store::uVarloDAO::getDatabase().deleteRemindWithMsgId(msgId);
}

void OpenCtxManager::deleteAllRemaid() { store::uVarloDAO::getDatabase().deleteAllRemaid(); }

void OpenCtxManager::createTestAppRemindsData() {
  const std::int32_t now = connection::conn::getConn().getCurrentTime();
  auto& dao = store::uVarloDAO::getDatabase();
  for (int i = 0; i < 50; ++i) {
    const platform::Dictionary message{{"app_puash_url", "url " + std::to_string(i)},
                                       {"app_push_detail", "detail " + std::to_string(i)},
                                       {"app_push_unread", 0},
                                       {"app_push_type", 0}};
    auto json = platform::writeJson(platform::Value(message));
    const platform::Dictionary record{{"sender_id", "100" + std::to_string(i)},
                                      {"recver_id", "123"},
                                      {"msg_id", "100" + std::to_string(i)},
                                      {"sendtime", std::to_string(now + i)},
                                      {"msglen", "123"},
                                      {"asz_titile", "title " + std::to_string(i)},
                                      {"asz_message", json.ok() ? json.value() : std::string()},
                                      {"broadcast_type", kRemindKind}};
    ctxLog("createTestAppRemindsData " + std::to_string(i));
    dao.saveBroadcast(platform::Array{platform::Value(record)});
  }
}

// ---- messages ----

bool OpenCtxManager::sendTxtMsg(const std::string& text, const std::string& account) {
  constexpr const char* kMethod = "sendTxtMsg";
  if (text.empty() || account.empty()) {
    ctxLog(platform::format("%s 参数不对", {kMethod}));
    return false;
  }
  auto& c = connection::conn::getConn();
  if (c.connStatus() == 0) {
    ctxLog(platform::format("%s 用户未登录", {kMethod}));
    return false;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  auto emp = dao.getEmpByUserAccount(account);
  if (!emp) {
    ctxLog(platform::format("%s 没有找到用户%@", {kMethod, account}));
    return false;
  }
  const std::string convId = std::to_string(emp->emp_id);
  message::talkSessionUtil2::getTalkSessionUtil().createSingleConversation(convId, emp->emp_name().value_or(""));
  const std::int32_t now = c.getCurrentTime();
  const platform::Dictionary record{{"conv_id", convId},          {"emp_id", c.userId.get()},
                                    {"msg_type", "0"},            {"msg_body", text},
                                    {"msg_time", std::to_string(now)}, {"msg_flag", "0"},
                                    {"send_flag", "0"},           {"read_flag", "0"},
                                    {"receipt_msg_flag", "0"}};
  auto stored = dao.addConvRecord(platform::Array{platform::Value(record)});
  if (!stored) {
    ctxLog(platform::format("%s 保存到数据库失败%@", {kMethod, text}));
    return false;
  }
  const std::string originId = (*stored)["origin_msg_id"].description();
  const std::int64_t msgId = std::strtoll(originId.c_str(), nullptr, 10);
  if (!c.sender().sendMsg(convId, 0, 0, text, msgId, now, 0)) {
    // A stored message that never left must not stay "sending".
    const std::string storedId = (*stored)["msg_id"].description();
    dao.updateSendFlagByMsgId(storedId.empty() ? dao.getMsgIdByOriginMsgId(originId).value_or("") : storedId,
                              kSendFailed);
    ctxLog(platform::format("%s 发送失败%@", {kMethod, text}));
    return false;
  }
  return true;
}

// ---- notification handlers ----

void OpenCtxManager::processLogin(const platform::Notification& n) {
  LoginResultBlock block;
  {
    std::lock_guard<std::mutex> lock(mu_);
    block = loginResultBlock_;
  }
  if (!block) return;
  block(static_cast<std::int32_t>(n.userInfo.get(foundation::kLoginRetCodeKey).intValue()));
}

void OpenCtxManager::processGetStatus(const platform::Notification& n) {
  GetStatusResultBlock block;
  {
    std::lock_guard<std::mutex> lock(mu_);
    block = getStatusResultBlock_;
  }
  if (block) block(n.userInfo.get("OnlineStatus"));
}

void OpenCtxManager::processGetPortrait(const platform::Notification& n) {
  const std::string value = n.userInfo.get("logo_path").stringValue();
  std::string path = value;
  const auto bar = value.find('|');
  const bool twoParts = bar != std::string::npos && value.find('|', bar + 1) == std::string::npos;
  if (twoParts) {
    path = value.substr(0, bar);
    if (!path.empty()) foundation::UserDefaults::setUserLogoPath(path, value.substr(bar + 1));
  }
  ctxLog(platform::format("%s,logopath is %@", {"processGetPortrait", value}));
  GetPortraitResultBlock block;
  {
    std::lock_guard<std::mutex> lock(mu_);
    block = getPortraitResultBlock_;
  }
  if (!block) {
    ctxLog("processGetPortrait,block 为 nil");
    return;
  }
  ctxLog("processGetPortrait,调用block");
  block(path);
}

void OpenCtxManager::processSetPortrait(const platform::Notification& n) {
  SetPortraitResultBlock block;
  {
    std::lock_guard<std::mutex> lock(mu_);
    block = setPortraitResultBlock_;
  }
  if (!block) return;
  const platform::Dictionary& info = n.object.dictionary();
  if (info.contains("new_logo_path")) {
    block(0, info.stringForKey("new_logo_path"));
  } else if (info.contains("update_logo_error_msg")) {
    block(-1, info.stringForKey("update_logo_error_msg"));
  }
}

}  // namespace apps
