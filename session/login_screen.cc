/*
 * Takes an account and password from the fields to a sent login command and then reacts to the
 * server's answer. clickLogin checks and stores the pair on the main thread, login filters out
 * superseded attempts after a short delay, and backgroundStep does the blocking connection work on
 * its own queue, posting its alerts back to the main thread. The answer comes separately, as a
 * LOGIN notification to handleCmd, and only while the screen is shown. When an update is on offer
 * the attempt stops before the login command, and the two alert callbacks decide whether it goes
 * on. Delayed and queued work holds the screen weakly, so it lapses once the screen is gone.
 */
#include "session/login_screen.h"

#include "agent/access_conn.h"
#include "agent/access_format.h"
#include "connection/access_environment.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/ascii.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/timer.h"
#include "session/application_manager.h"
#include "session/main_screen.h"
#include "session/texts.h"
#include "store/login_password.h"

namespace session {

namespace {

using foundation::LogUtil::debug;
namespace UD = foundation::UserDefaults;

connection::conn& C() { return connection::conn::getConn(); }

}  // namespace

std::string normalisedAccount(const std::string& typed) {
  // Both the comparison with the last account and the stored pair use this form, so " Ann " and
  // "ann" count as the same account. Letters outside ASCII keep their case.
  return platform::toLowerAscii(foundation::StringUtil::trimString(typed));
}

void forgetCachedAccessServer() {
  agent::AccessConn access(std::make_shared<connection::FoundationAccessEnvironment>(C()));
  access.removeLastConnectData();
}

LoginScreen::LoginScreen() = default;

LoginScreen::~LoginScreen() {
  // The observer's closure holds a bare this, so it has to be gone before the screen is; the
  // delayed start still pending is dropped as well.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::cancelPreviousPerform(this);
}

void LoginScreen::viewWillAppear(bool) {
  debug("LoginScreen::viewWillAppear");
  // Paired with the removal in viewWillDisappear; without it, a screen shown again would be
  // registered twice.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::LOGIN, platform::Value(), [this](const platform::Notification& n) { handleCmd(n); });
}

void LoginScreen::viewWillDisappear(bool) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::LOGIN);
}

void LoginScreen::alert(const std::string& titleKey, const std::string& message) {
  foundation::UserTipsUtil::showAlertWithTitle(text(titleKey), message);
}

void LoginScreen::showIndicator() {
  auto indicator = foundation::KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(text("logining"));
  indicator->showSpinner();
  indicator->show();
}

// Each check that fails shows its own alert and ends the tap before anything is stored. The pair
// is stored before the network check, so it is kept even when the tap ends there for want of a
// network.
void LoginScreen::clickLogin() {
  accountField().resignFirstResponder();
  passwordField().resignFirstResponder();
  email_ = accountField().text();
  password_ = passwordField().text();
  if (email_.empty()) {
    alert("login", text("account_is_null"));
    return;
  }
  if (password_.empty()) {
    alert("login", text("password_is_null"));
    return;
  }
  const std::string account = normalisedAccount(email_);
  // The fields take 64 characters, the access step 32 bytes: say so here
  // rather than let the server connection fail for a reason the user cannot see.
  if (account.size() > agent::kAccessAccountMax) {
    alert("login", text("account_too_long"));
    return;
  }
  const std::string last = UD::getLastUserAccount().value_or("");
  // With no earlier account there is nothing to compare, and the cached server stays. The
  // comparison comes before the new pair is stored.
  if (!last.empty() && last != account) forgetCachedAccessServer();
  UD::setPassword(password_, account);
  if (!ApplicationManager::getManager().isNetworkOk()) {
    foundation::UserTipsUtil::hideLoadingView();
    alert("login", text("check_network"));
    return;
  }
  showIndicator();
  // Each tap supersedes the previous one; only the newest attempt starts.
  const std::uint64_t attempt = ++latestAttempt_;
  // The request carries its own copy of the pair, so login can tell whether the stored one has
  // changed since the tap.
  platform::Dictionary request{{kUserAccountKey, account}, {kUserPasswordKey, password_}};
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  platform::performAfterDelay(this, "login" + std::to_string(attempt), kStartDelay, [weak, request, attempt] {
    if (auto self = std::dynamic_pointer_cast<LoginScreen>(weak.lock())) self->login(request, attempt);
  });
}

void LoginScreen::login(const platform::Dictionary& request, std::uint64_t attempt) {
  // Two quick taps get numbers 1 and 2; when the first start runs, latestAttempt_ is already 2 and
  // it ends here.
  if (attempt != latestAttempt_) return;
  // A later tap may have replaced the stored pair: this attempt is stale.
  if (!request.contains(kUserAccountKey) || request.stringForKey(kUserAccountKey) != UD::getUserAccount()) return;
  if (!request.contains(kUserPasswordKey) || request.stringForKey(kUserPasswordKey) != UD::getUserPassword()) return;
  // Each attempt gets a new queue, so the queues do not order attempts among themselves;
  // beginConnecting in backgroundStep does that.
  queue_ = platform::makeSerialQueue("logging...");
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  queue_->async([weak] {
    if (auto self = std::dynamic_pointer_cast<LoginScreen>(weak.lock())) self->backgroundStep();
  });
}

// Runs off the main thread and may block for a long time. Each early return first posts the step
// that takes the loading view down; after a successful send it stays up until handleCmd gets the
// answer.
void LoginScreen::backgroundStep() {
  // The pair as stored now (the fields belong to the main thread).
  const std::string account = UD::getUserAccount().value_or("");
  const std::string password = UD::getUserPassword().value_or("");
  auto& manager = ApplicationManager::getManager();
  auto& c = C();
  std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
  // Everything that touches the screen goes through here; the step is dropped if the screen no
  // longer exists when the main thread gets to it.
  auto onMain = [weak](std::function<void()> fn) {
    platform::dispatchAsyncMain([weak, fn = std::move(fn)] {
      if (weak.lock()) fn();
    });
  };

  // One connect at a time: an automatic login under way finishes first.
  double waited = 0;
  // Tries again every 0.1 s and gives up after about 600 tries. waited adds up the sleeps and not
  // clock time, so the real wait can be a little over 60 s.
  while (!manager.beginConnecting()) {
    if (waited >= kConnectWaitLimit) {
      onMain([] {
        foundation::UserTipsUtil::hideLoadingView();
        alert("login", text("Connection_failed"));
      });
      return;
    }
    platform::sleepFor(0.1);
    waited += 0.1;
  }
  // Counted only once the turn is won, so an attempt that gave up waiting is not included. The
  // counter is atomic because it is written on this queue.
  ++attemptsStarted_;
  if (!c.initConn()) {
    // Copied here, before the step is posted, so the alert shows the reason as it stood when this
    // attempt failed.
    const std::string reason = manager.accessFacts().errMsg;
    onMain([reason] {
      debug("初始化连接失败");
      foundation::UserTipsUtil::hideLoadingView();
      alert("login", reason.empty() ? text("Connection_failed") : reason);
    });
    return;
  }
  // A forced update stops the attempt every time, an optional one only if the configuration asks
  // for the alert. The connection is already made, so choosing "later" needs only the login
  // command, sent from didDismissWithButtonIndex.
  if (c.forceUpdate || (foundation::uVarloConfig::getConfig().needShowAlertWhenOptionUpdate() && c.hasNewVersion)) {
    onMain([weak] {
      foundation::UserTipsUtil::hideLoadingView();
      if (auto self = std::dynamic_pointer_cast<LoginScreen>(weak.lock())) {
        ApplicationManager::getManager().showVersionAlert(self->sharedAs<platform::ui::AlertViewDelegate>());
      }
    });
    return;
  }
  // True means only that the command went out; whether the login is accepted arrives later through
  // handleCmd.
  if (!c.login(account, password)) {
    onMain([] {
      debug("登录命令发送失败");
      foundation::UserTipsUtil::hideLoadingView();
      alert("login", text("login_cmd_send_error"));
    });
    return;
  }
  // For the salary lock's check: a verifier, never the password.
  store::keepLoginPassword(account, password);
}

void LoginScreen::handleCmd(const platform::Notification& n) {
  auto note = foundation::uVarloNotification::of(n);
  if (!note) return;
  switch (note->cmdId()) {
    case foundation::kLoginSucceeded:
      rememberPassword();
      MainScreenHook::sharedUtil().showMainTabs(this);
      foundation::UserTipsUtil::hideLoadingView();
      break;
    case foundation::kLoginRefused: {
      foundation::UserTipsUtil::hideLoadingView();
      // The general text stands unless the notification carries a ConnResult, which then words the
      // refusal itself.
      std::string message = text("connResult_unkonwmError");
      if (note->info()) {
        if (auto result = (*note->info())[foundation::kResultKey].object<agent::ConnResult>()) {
          message = result->getResultMsg(text);
        }
      }
      alert("login_fail", message);
      break;
    }
    case foundation::kLoginTimedOut:
      foundation::UserTipsUtil::hideLoadingView();
      alert("login", text("login_timeout"));
      break;
    // Other commands leave the screen and its loading view as they are.
    default:
      break;
  }
}

void LoginScreen::clickedButtonAtIndex(platform::ui::AlertView& alertView, int index) {
  const int tag = alertView.tag();
  // A forced update opens the page whichever button is pressed, an optional one only for button 1.
  // Button 0 of the optional alert is handled once the alert is dismissed.
  if (tag == kForcedUpdateAlertTag || (tag == kOptionalUpdateAlertTag && index == 1)) {
    C().setConnStatus(foundation::kConnStatusNotConnected);
    debug("强制升级 或者 可选升级，打开升级页面");
    ApplicationManager::openUpdatePage(C().updateUrl.get());
  }
}

void LoginScreen::didDismissWithButtonIndex(platform::ui::AlertView& alertView, int index) {
  if (alertView.tag() == kOptionalUpdateAlertTag && index == 0) {
    debug("可选升级，用户选择了以后再说，那么继续登录");
    showIndicator();
    // Set before the command is sent and taken back if sending fails, so a failed send does not
    // leave the state at connecting.
    C().setConnStatus(foundation::kConnStatusConnecting);
    if (!C().login()) {
      C().setConnStatus(foundation::kConnStatusNotConnected);
      foundation::UserTipsUtil::hideLoadingView();
      alert("login", text("login_cmd_send_error"));
    }
  }
  // Runs for every dismissed version alert, whichever button closed it, so the manager does not
  // keep hold of an old one.
  ApplicationManager::getManager().setVersionAlert(nullptr);
}

}  // namespace session
