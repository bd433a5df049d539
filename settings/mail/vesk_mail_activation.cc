#include "settings/mail/vesk_mail_activation.h"

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/application.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_utf16.h"
#include "platform/ui/window.h"
#include "platform/utf8.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "store/uvarlo_dao.h"

namespace settings {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kMailBlue = ui::Color::rgb255(27, 116, 228);
constexpr ui::Color kMailWarningRed = ui::Color::rgb255(230, 60, 50);
constexpr ui::Color kMailTextGrey = ui::Color::rgb255(102, 102, 102);
constexpr std::int32_t kMailPlaceholderKind = 3;

std::string localized(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

std::shared_ptr<ui::Label> mailLabel(const ui::Rect& frame, const std::string& text, double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  label->setNumberOfLines(0);
  return label;
}

std::shared_ptr<ui::Button> mailButton(const ui::Rect& frame, const std::string& title, int tag,
                                       std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel().setFont(ui::Font::systemFont(17));
  button->setBackgroundColor(kMailBlue);
  button->setCornerRadius(5);
  button->setClipsToBounds(true);
  button->setTag(tag);
  button->addAction(ui::kControlEventTouchUpInside, [action = std::move(action)](ui::Control&, ui::ControlEvent) {
    action();
  });
  return button;
}

// The close mark in an overlay's top right corner: the "email_close" picture,
// a "×" when the build has none.
std::shared_ptr<ui::Button> closeButton(const ui::Rect& frame, int tag, std::function<void()> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  const ui::Image close = foundation::StringUtil::getImageByResName("email_close");
  if (close.isNull()) {
    button->setTitle(std::string("×"));
    button->setTitleColor(kMailTextGrey);
  } else {
    button->setImage(close);
  }
  button->setTag(tag);
  button->addAction(ui::kControlEventTouchUpInside, [action = std::move(action)](ui::Control&, ui::ControlEvent) {
    action();
  });
  return button;
}

// The dimmed screen-sized backdrop of an overlay.
void dimBackdrop(ui::View& root) {
  root.setFrame(ui::Screen::bounds());
  root.setBackgroundColor(ui::Color::grey(0, 0.5));
}

// The card in the middle of an overlay.
std::shared_ptr<ui::View> overlayCard(ui::View& root, double height) {
  const ui::Rect screen = ui::Screen::bounds();
  const double width = screen.size.width - 60;
  auto card = std::make_shared<ui::View>(
      ui::Rect(30, (screen.size.height - height) / 2, width, height));
  card->setBackgroundColor(ui::Color::whiteColor());
  card->setCornerRadius(8);
  card->setClipsToBounds(true);
  root.addSubview(card);
  return card;
}

// An overlay leaves the window (or, opened by name, its navigation stack).
void removeOverlay(ui::ViewController& overlay) {
  if (auto* nav = overlay.navigationController()) {
    const auto& stack = nav->viewControllers();
    if (!stack.empty() && stack.back().get() == &overlay) {
      nav->popViewController(true);
      return;
    }
  }
  auto keep = overlay.shared_from_this();
  overlay.willMoveToParentViewController(nullptr);
  if (overlay.isViewLoaded()) overlay.view()->removeFromSuperview();
  overlay.removeFromParentViewController();
}

// The window the overlays go over and its root controller.
std::pair<ui::Window*, ui::ViewController*> overlayHost() {
  ui::Window* window = ui::Window::keyWindow();
  if (!window || !window->rootViewController()) return {nullptr, nullptr};
  return {window, window->rootViewController().get()};
}

void layOver(const std::shared_ptr<ui::ViewController>& overlay, ui::Window& window, ui::ViewController& root) {
  overlay->view()->setFrame(ui::Screen::bounds());
  window.addSubview(overlay->view());
  root.addChildViewController(overlay);
  overlay->didMoveToParentViewController(&root);
}

std::string nameBeforeAtSign(const std::string& account) { return account.substr(0, account.find('@')); }

}  // namespace

bool presentMailAccountScreen() {
  auto [window, root] = overlayHost();
  if (!root) {
    foundation::LogUtil::debug("presentMailAccountScreen: no window to present from");
    return false;
  }
  auto screen = std::make_shared<VESKRegisterMailViewControllerArc>();
  auto nav = std::make_shared<ui::NavigationController>(screen);
  std::weak_ptr<VESKRegisterMailViewControllerArc> weak = screen;
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      screen->navigationItem(), localized("cancel"),
      [weak] {
        if (auto s = weak.lock()) s->cancel();
      },
      false);
  root->presentViewController(nav, true);
  return true;
}

// ---- activation overlay ----

std::shared_ptr<VESKActivateMailViewControllerArc> VESKActivateMailViewControllerArc::layOverWindow() {
  auto [window, root] = overlayHost();
  if (!window) return nullptr;
  auto overlay = std::make_shared<VESKActivateMailViewControllerArc>();
  layOver(overlay, *window, *root);
  return overlay;
}

void VESKActivateMailViewControllerArc::viewDidLoad() {
  auto& root = *view();
  dimBackdrop(root);
  activateView_ = overlayCard(root, 330);
  const double width = activateView_->frame().size.width;
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 60, 30, 120, 120));
  imageView_->setImage(foundation::StringUtil::getImageByResName("mail_service"));
  activateView_->addSubview(imageView_);
  titleLabel_ = mailLabel(ui::Rect(20, 165, width - 40, 60), localized("mail_collect_server"), 17, kMailTextGrey);
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  activateView_->addSubview(titleLabel_);
  activateBtn_ = mailButton(ui::Rect(20, 250, width - 40, 44), localized("activate_rightnow"), kActivateTag,
                            [this] { clickActivate(); });
  activateView_->addSubview(activateBtn_);
  cancelBtn_ = closeButton(ui::Rect(width - 40, 6, 34, 34), kCancelTag, [this] { clickCancle(); });
  activateView_->addSubview(cancelBtn_);
}

void VESKActivateMailViewControllerArc::clickActivate() {
  presentMailAccountScreen();
  removeOverlay(*this);
}

void VESKActivateMailViewControllerArc::clickCancle() { removeOverlay(*this); }

// ---- warning overlay ----

VESKEmailWarningViewControllerArc::~VESKEmailWarningViewControllerArc() {
  VESKEmailUtilArc::getEmailUtil().warningViewClosed();
}

bool VESKEmailWarningViewControllerArc::layOverWindow() {
  auto [window, root] = overlayHost();
  if (!window) {
    foundation::LogUtil::debug("VESKEmailWarningViewControllerArc: no window to lay the warning over");
    return false;
  }
  layOver(std::make_shared<VESKEmailWarningViewControllerArc>(), *window, *root);
  return true;
}

void VESKEmailWarningViewControllerArc::viewDidLoad() {
  auto& root = *view();
  dimBackdrop(root);
  const bool small = ui::Screen::bounds().size.height <= kSmallScreenHeight;
  if (small) {
    warningLabel1Top_ = 10;
    ignoreBtnBottom_ = 5;
    updateBtnBottom_ = 10;
  }
  const double lineFont = small ? 15 : 16;
  const double cardHeight = 300;
  auto card = overlayCard(root, cardHeight);
  const double width = card->frame().size.width;
  titleLabel_ = mailLabel(ui::Rect(20, 20, width - 60, 30), localized("mail_warning"), 19, ui::Color::blackColor());
  titleLabel_->setFont(ui::Font::boldSystemFont(19));
  card->addSubview(titleLabel_);
  const double line1Top = 50 + warningLabel1Top_;
  warningLabel1_ = mailLabel(ui::Rect(20, line1Top, width - 40, 60),
                             localized("have_checked_your_mail_or_password_is_error"), lineFont, kMailTextGrey);
  card->addSubview(warningLabel1_);
  warningLabel2_ =
      mailLabel(ui::Rect(20, line1Top + 64, width - 40, 60),
                localized("please_update_your_mail_and_password_as_soon_as_possiple"), lineFont, kMailTextGrey);
  card->addSubview(warningLabel2_);
  // From the bottom: the later button, above it the update button.
  const double ignoreTop = cardHeight - ignoreBtnBottom_ - 30;
  ignoreBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, ignoreTop, width - 40, 30));
  ignoreBtn_->setTitle(localized("remind_me_later"));
  ignoreBtn_->setTitleColor(kMailTextGrey);
  ignoreBtn_->titleLabel().setFont(ui::Font::systemFont(15));
  ignoreBtn_->setTag(kIgnoreTag);
  ignoreBtn_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { ignoreClick(); });
  card->addSubview(ignoreBtn_);
  updateBtn_ = mailButton(ui::Rect(20, ignoreTop - updateBtnBottom_ - 44, width - 40, 44),
                          localized("update_immediately"), kUpdateTag, [this] { updateClick(); });
  card->addSubview(updateBtn_);
  cancelBtn_ = closeButton(ui::Rect(width - 40, 6, 34, 34), kCancelTag, [this] { ignoreClick(); });
  card->addSubview(cancelBtn_);
}

void VESKEmailWarningViewControllerArc::updateClick() {
  presentMailAccountScreen();
  removeOverlay(*this);
}

void VESKEmailWarningViewControllerArc::ignoreClick() { removeOverlay(*this); }

// ---- account screen ----

VESKRegisterMailViewControllerArc::VESKRegisterMailViewControllerArc()
    : logoutsAtOpen_(VESKEmailUtilArc::getEmailUtil().logoutCount()) {}

VESKRegisterMailViewControllerArc::~VESKRegisterMailViewControllerArc() {
  if (accountTextField_) accountTextField_->setDelegate({});
  if (passwordTextField_) passwordTextField_->setDelegate({});
  // Released with the login screen after a logout (a kick): the stored
  // account is the previous session's, and no poll may outlive it.
  auto& util = VESKEmailUtilArc::getEmailUtil();
  if (util.logoutCount() == logoutsAtOpen_) util.startEmailTimer();
}

void VESKRegisterMailViewControllerArc::viewDidLoad() {
  VESKEmailUtilArc::getEmailUtil().stopEmailTimer();
  setTitle(localized("edit_mail_message"));
  foundation::UIAdapterUtil::processController(*this);
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  auto& root = *view();
  const double width = ui::Screen::bounds().size.width;
  const double inner = width - 30;

  instructorLabel_ = mailLabel(ui::Rect(15, 15, inner, 44),
                               localized("please_enter_your_account_and_password_to_activate_the_mail_server"), 14,
                               kMailTextGrey);
  root.addSubview(instructorLabel_);

  auto area = [&](double top, const char* labelKey, const char* icon, int tag, std::shared_ptr<ui::Label>& label,
                  std::shared_ptr<ui::ImageView>& logo, std::shared_ptr<ui::TextField>& field) {
    auto box = std::make_shared<ui::View>(ui::Rect(15, top, inner, 88));
    box->setBackgroundColor(ui::Color::whiteColor());
    box->setBorderWidth(1);
    box->setBorderColor(ui::Color::grey(0.93));
    logo = std::make_shared<ui::ImageView>(ui::Rect(12, 12, 20, 20));
    logo->setImage(foundation::StringUtil::getImageByResName(icon));
    box->addSubview(logo);
    label = mailLabel(ui::Rect(40, 8, inner - 52, 28), localized(labelKey), 15, kMailTextGrey);
    box->addSubview(label);
    field = std::make_shared<ui::TextField>(ui::Rect(12, 42, inner - 24, 40));
    field->setBorderStyle(ui::TextBorderStyle::None);
    field->setFont(ui::Font::systemFont(17));
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setDelegate(sharedAs<ui::TextFieldDelegate>());
    field->setTag(tag);
    box->addSubview(field);
    root.addSubview(box);
    return box;
  };
  accountView_ = area(70, "mail_account", "email_accoun", kAccountFieldTag, mailAccount_, accountLogo_,
                      accountTextField_);
  accountTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
  accountTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
  accountWarning_ = mailLabel(ui::Rect(15, 160, inner, 22), localized("please_enter_your_mail_account"), 13,
                              kMailWarningRed);
  accountWarning_->setHidden(true);
  root.addSubview(accountWarning_);

  passwordView_ = area(188, "mail_password", "email_password", kPasswordFieldTag, mailPassword_, passwordLogo_,
                       passwordTextField_);
  passwordTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  passwordTextField_->setSecureTextEntry(true);
  passwordWarning_ = mailLabel(ui::Rect(15, 278, inner, 22), localized("account_or_password_error_please_enter_again"),
                               13, kMailWarningRed);
  passwordWarning_->setHidden(true);
  root.addSubview(passwordWarning_);

  commitBtn_ = mailButton(ui::Rect(15, 312, inner, 46), localized("commit"), kCommitTag, [this] { commitClick(); });
  root.addSubview(commitBtn_);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { cancelTap(); });
  tap->setCancelsTouchesInView(false);
  root.addGestureRecognizer(tap);

  accountTextField_->setText(VESKUserDefaults::getVESKEmailAddress());
  passwordTextField_->setText(VESKUserDefaults::getVESKEmailPassword());
}

bool VESKRegisterMailViewControllerArc::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                                      const std::string& replacement) {
  const std::size_t now = field.text16().size();
  const std::size_t removed = std::min(range.length, now - std::min(range.location, now));
  return now - removed + ui::utf16Length(replacement) <= kMaxFieldLength;
}

void VESKRegisterMailViewControllerArc::textFieldDidBeginEditing(ui::TextField&) {
  accountWarning_->setHidden(true);
  passwordWarning_->setHidden(true);
}

bool VESKRegisterMailViewControllerArc::textFieldShouldReturn(ui::TextField& field) {
  if (&field == accountTextField_.get()) {
    passwordTextField_->becomeFirstResponder();
  } else {
    field.resignFirstResponder();
  }
  return true;
}

void VESKRegisterMailViewControllerArc::cancelTap() {
  accountTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
}

void VESKRegisterMailViewControllerArc::commitClick() {
  if (checking_) return;
  accountWarning_->setHidden(true);
  passwordWarning_->setHidden(true);
  cancelTap();
  const std::string account = accountTextField_->text();
  const std::string password = passwordTextField_->text();
  if (account.empty()) {
    accountWarning_->setText("请输入邮箱账号");
    accountWarning_->setHidden(false);
    return;
  }
  if (password.empty()) {
    passwordWarning_->setText("请输入邮箱密码");
    passwordWarning_->setHidden(false);
    return;
  }
  foundation::UserTipsUtil::showLoadingView(localized("please_wait"));
  checking_ = true;
  platform::HttpRequest request;
  request.url =
      VESKEmailUtilArc::getEmailUtil().getCheckEmailAndPasswordUrlWithEmail(nameBeforeAtSign(account), password);
  request.timeoutSeconds = VESKEmailUtilArc::kFetchTimeout;
  request.maxBodyBytes = platform::kMaxJsonBodyBytes;
  std::weak_ptr<VESKRegisterMailViewControllerArc> weak = sharedAs<VESKRegisterMailViewControllerArc>();
  static const auto checkQueue = platform::makeSerialQueue("check mail account and password");
  checkQueue->async([weak, request = std::move(request), account, password] {
    std::string text;
    if (!request.url.empty()) {
      const platform::HttpResponse response = platform::HttpClient::shared().send(request);
      if (response.ok()) text = response.bodyText();
      if (!platform::isValidUtf8(text)) text.clear();
    }
    platform::mainQueue().async([weak, account, password, text] {
      if (auto self = weak.lock()) {
        self->checkFinished(account, password, text);
      } else {
        foundation::UserTipsUtil::hideLoadingView();
      }
    });
  });
}

void VESKRegisterMailViewControllerArc::checkFinished(const std::string& account, const std::string& password,
                                                      const std::string& text) {
  checking_ = false;
  foundation::UserTipsUtil::hideLoadingView();
  if (text.empty()) {
    foundation::UserTipsUtil::showAlert("服务器没有返回数据");
    return;
  }
  auto& util = VESKEmailUtilArc::getEmailUtil();
  auto parsed = platform::parseJson(text);
  if (!parsed.ok() || !util.isEmailAndPasswordCorrect(parsed.value())) {
    passwordWarning_->setText("邮箱账号与密码不符，请重新输入！");
    passwordWarning_->setHidden(false);
    return;
  }
  VESKUserDefaults::saveVESKEmailAccount(account, password);
  auto& dao = store::uVarloDAO::getDatabase();
  if (dao.getBroadcastList(kMailPlaceholderKind, kMailAppId).empty()) {
    auto& c = connection::conn::getConn();
    // So the reminder conversation exists and says there is no new mail.
    dao.saveBroadcast({platform::Value(platform::Dictionary{{"sender_id", kMailAppId},
                                                            {"recver_id", c.userId.get()},
                                                            {"sendtime", c.getSCurrentTime()},
                                                            {"msglen", "100"},
                                                            {"asz_titile", "没有新邮件"},
                                                            {"asz_message", ""},
                                                            {"broadcast_type", kMailPlaceholderKind},
                                                            {"read_flag", 0},
                                                            {"msg_id", c.getSNewMsgId()}})});
  }
  successAlert_ = std::make_shared<ui::AlertView>("激活成功", "", sharedAs<ui::AlertViewDelegate>(), std::nullopt,
                                                  std::vector<std::string>{"确定"});
  successAlert_->setTag(kSuccessAlertTag);
  successAlert_->show();
}

void VESKRegisterMailViewControllerArc::clickedButtonAtIndex(ui::AlertView& alert, int) {
  if (alert.tag() == kSuccessAlertTag) cancel();
}

void VESKRegisterMailViewControllerArc::cancel() {
  auto keep = shared_from_this();
  auto* nav = navigationController();
  const bool presented = presentingViewController() || (nav && nav->presentingViewController());
  if (presented) {
    dismissViewController(true);
  } else if (nav && nav->viewControllers().size() > 1 && nav->viewControllers().back().get() == this) {
    nav->popViewController(true);
  }
}

// ---- registry ----

void installMailScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(VESKRegisterMailViewControllerArc::kClassName,
                                             [] { return std::make_shared<VESKRegisterMailViewControllerArc>(); });
  registry.registerClass<ui::ViewController>(VESKActivateMailViewControllerArc::kClassName,
                                             [] { return std::make_shared<VESKActivateMailViewControllerArc>(); });
  registry.registerClass<ui::ViewController>(VESKEmailWarningViewControllerArc::kClassName,
                                             [] { return std::make_shared<VESKEmailWarningViewControllerArc>(); });
}

}  // namespace settings
