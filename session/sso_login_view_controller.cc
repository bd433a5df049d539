#include "session/sso_login_view_controller.h"

#include "agent/access_conn.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/thread.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "session/account_chooser.h"
#include "session/application_manager.h"
#include "session/login_screen.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace session {

namespace ui = platform::ui;

namespace {
constexpr char kLogin[] = "登录";
constexpr char kOk[] = "确定";
constexpr char kLoggingIn[] = "正在登录...";

std::shared_ptr<ui::TextField> formField(double top, const std::string& caption, const std::string& placeholder,
                                         ui::View& parent) {
  auto label = std::make_shared<ui::Label>(ui::Rect(10, top, 50, 40));
  label->setText(caption);
  parent.addSubview(label);
  auto field = std::make_shared<ui::TextField>(ui::Rect(60, top, 230, 40));
  field->setPlaceholder(placeholder);
  field->setBackgroundColor(ui::Color::whiteColor());
  parent.addSubview(field);
  return field;
}
}  // namespace

loginViewController::loginViewController() = default;

loginViewController::~loginViewController() {
  sso_.cancel();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void loginViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  emailTextField_ = formField(80, "帐号:", "请输入工号", *view());
  emailTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
  passwordTextField_ = formField(130, "密码:", "请输入密码", *view());
  passwordTextField_->setSecureTextEntry(true);
  emailTextField_->setText(SsoIdentity::load(SsoIdentity::kUsername).value_or(""));
  passwordTextField_->setText(SsoIdentity::load(SsoIdentity::kPassword).value_or(""));
  loginButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, 200, view()->bounds().width() - 40, 44));
  loginButton_->setTitle(kLogin);
  loginButton_->setBackgroundColor(ui::Color::rgb255(32, 132, 209));
  loginButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
    ssoLoginAction();
  });
  view()->addSubview(loginButton_);
}

void loginViewController::viewWillDisappear(bool) {
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::LOGIN);
}

void loginViewController::alert(const std::string& title, const std::string& message) {
  std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(), kOk,
                                  std::vector<std::string>{})
      ->show();
}

bool loginViewController::checkForm() {
  emailTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
  const std::string account = emailTextField_->text();
  passwd_ = passwordTextField_->text();
  if (account.empty()) {
    alert(kLogin, "账号为空");
    return false;
  }
  if (passwd_.empty()) {
    alert(kLogin, "密码不能为空");
    return false;
  }
  email_ = normalisedAccount(account);
  SsoIdentity::save(SsoIdentity::kUsername, email_);
  SsoIdentity::save(SsoIdentity::kPassword, passwd_);
  if (!ApplicationManager::getManager().isNetworkOk()) {
    alert(kLogin, "请检查网络");
    return false;
  }
  return true;
}

void loginViewController::ssoLoginAction() {
  if (!checkForm()) return;
  foundation::UserTipsUtil::showLoadingView(kLoggingIn);
  sso_.start(email_, passwd_,
             {[this] { login(); },
              [] {
                foundation::UserTipsUtil::hideLoadingView();
                alert(kLogin, SsoLogin::kFailureMessage);
              },
              nullptr});
}

void loginViewController::endAttempt(const std::string& message) {
  foundation::UserTipsUtil::hideLoadingView();
  alert(kLogin, message);
}

void loginViewController::login() {
  foundation::UserDefaults::setPassword(passwd_, email_);
  // The connection starts once per attempt, off the main thread.
  if (!queue_) queue_ = platform::makeSerialQueue("logging...");
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  queue_->async([weak] {
    // One connect at a time: an automatic login under way finishes first.
    double waited = 0;
    while (!ApplicationManager::getManager().beginConnecting()) {
      if (waited >= LoginScreen::kConnectWaitLimit) {
        platform::dispatchAsyncMain([weak] {
          if (auto self = std::static_pointer_cast<loginViewController>(weak.lock())) {
            self->endAttempt("登录失败,请检查网络");
          }
        });
        return;
      }
      platform::sleepFor(0.1);
      waited += 0.1;
    }
    const bool ok = connection::conn::getConn().initConn();
    platform::dispatchAsyncMain([weak, ok] {
      auto self = std::static_pointer_cast<loginViewController>(weak.lock());
      if (!self) return;
      self->initConnBool_ = ok;
      if (!ok) {
        self->endAttempt("登录失败,请检查网络");
        return;
      }
      auto& c = connection::conn::getConn();
      const std::string app = store::uVarloUser::getVersion(1).value_or("");
      if (appVersionIsOlder(app, c.updateVersion.get())) {
        foundation::UserTipsUtil::hideLoadingView();
        std::vector<std::string> others;
        const bool forced = c.forceUpdate.load();
        if (!forced) others.push_back("现在更新");
        auto a = std::make_shared<ui::AlertView>(foundation::StringUtil::getAlertTitle(),
                                                 foundation::StringUtil::getAppName() + "有新版本了",
                                                 std::static_pointer_cast<ui::AlertViewDelegate>(self),
                                                 forced ? "现在更新" : "以后再说", others);
        a->setTag(forced ? 1 : 0);
        a->show();
        return;
      }
      self->sendLogin();
    });
  });
}

void loginViewController::sendLogin() {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, foundation::LOGIN);
  center.addObserver(this, foundation::LOGIN, platform::Value(),
                     [this](const platform::Notification& n) { handleCmd(n); });
  if (!connection::conn::getConn().login(email_, passwd_)) {
    center.removeObserver(this, foundation::LOGIN);
    endAttempt("登录命令发送失败");
  }
}

void loginViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (alert.tag() == 0 && index == 0) {
    foundation::UserTipsUtil::showLoadingView(kLoggingIn);
    sendLogin();
    return;
  }
  if ((alert.tag() == 0 && index == 1) || (alert.tag() == 1 && index == 0)) {
    platform::Application::shared().openURL(connection::conn::getConn().updateUrl.get());
  }
}

void loginViewController::failureCleanUp() {
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::LOGIN);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
  auto& c = connection::conn::getConn();
  c.userStatus = 2;
  store::uVarloDAO::getDatabase().updateUserStatus(c.userId.get(), 2);
}

void loginViewController::handleCmd(const platform::Notification& n) {
  auto note = foundation::uVarloNotification::of(n);
  if (!note) return;
  foundation::UserTipsUtil::hideLoadingView();
  switch (note->cmdId()) {
    case foundation::kLoginSucceeded: {
      platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::LOGIN);
      if (!userChoose_) userChoose_ = std::make_shared<userChooseViewController>();
      if (auto* nav = navigationController()) {
        nav->setNavigationBarHidden(true, false);
        nav->pushViewController(userChoose_, true);
      }
      store::uVarloDAO::getDatabase().updateSendFlagToUploadFailIfUploading();
      break;
    }
    case foundation::kLoginRefused: {
      failureCleanUp();
      std::string message;
      if (note->info()) {
        if (auto result = (*note->info())[foundation::kResultKey].object<agent::ConnResult>()) {
          message = result->getResultMsg(
              [](std::string_view key) { return foundation::StringUtil::getLocalizableString(key); });
        }
      }
      alert("登录失败", message);
      break;
    }
    case foundation::kLoginTimedOut:
      failureCleanUp();
      alert(kLogin, "登录超时");
      break;
    default:
      break;
  }
}

}  // namespace session
