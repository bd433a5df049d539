#include "session/new_login_view_controller.h"

#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "session/server_config_view_controller.h"
#include "session/texts.h"

namespace session {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;

namespace {

std::string appText(std::string_view key) { return foundation::StringUtil::getAppLocalizableString(key); }
foundation::uVarloConfig& config() { return foundation::uVarloConfig::getConfig(); }

}  // namespace

NewLoginViewController::NewLoginViewController() = default;
NewLoginViewController::~NewLoginViewController() = default;

void NewLoginViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(foundation::UIAdapterUtil::getControllerBackgroundColor());
  if (config().displayServerConfigButton()) {
    auto button = foundation::UIAdapterUtil::setRightButtonItemWithImageName(navigationItem(), "server_config.png",
                                                                             [this] { goToServerConfig(); });
    const ui::Image pressed = foundation::StringUtil::getImageByResName("server_config_click.png");
    button->setImage(pressed, ui::kControlStateHighlighted);
    button->setImage(pressed, ui::kControlStateSelected);
  }
  const double width = ui::Screen::bounds().size.width;

  // The fields live as long as the screen; the cells only show them.
  auto field = [&](int tag) {
    auto f = std::make_shared<ui::TextField>(ui::Rect(92, 0, width - 117, kRowHeight));
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    f->setDelegate(sharedAs<ui::TextFieldDelegate>());
    f->setTag(tag);
    return f;
  };
  emailTextField_ = field(kAccountTag);
  emailTextField_->setPlaceholder(appText("input_account"));
  emailTextField_->setKeyboardType(ui::KeyboardType::EmailAddress);
  emailTextField_->setText(UD::getUserAccount().value_or(""));
  passwordTextField_ = field(kPasswordTag);
  passwordTextField_->setPlaceholder(appText("input_password"));
  passwordTextField_->setSecureTextEntry(true);
  passwordTextField_->setReturnKeyType(ui::ReturnKeyType::Go);
  if (config().needFixSecurityGap()) {
    // The in-app keyboard types the password; the system one never shows.
    passwordTextField_->setInputView(std::make_shared<ui::View>(ui::Rect(0, 0, width, 0)));
  }

  const bool remember = config().supportSavePassword();
  footer_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, remember ? 100 : 60));
  if (remember) {
    check2_ = std::make_shared<foundation::CheckBoxButton>(sharedAs<foundation::CheckBoxDelegate>());
    check2_->setFrame(ui::Rect(width - 100, 0, 80, 40));
    check2_->setTitle(std::string("记住密码"));
    check2_->setTitleColor(ui::Color::darkGrayColor());
    check2_->titleLabel().setFont(ui::Font::boldSystemFont(13));
    check2_->setTag(kCheckBoxTag);
    footer_->addSubview(check2_);
  }
  const auto background =
      foundation::StringUtil::getImageByResName("login_button_new.png").resizable(ui::EdgeInsets{20, 12, 18, 12},
                                                                                   ui::ResizingMode::Stretch);
  loginBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(20, remember ? 50 : 10, width - 40, 40));
  loginBtn_->setBackgroundImage(background);
  if (background.isNull()) loginBtn_->setBackgroundColor(ui::Color::rgb255(27, 73, 138));
  loginBtn_->setTitle(text("login"));
  loginBtn_->setTitleColor(ui::Color::whiteColor());
  loginBtn_->titleLabel().setFont(ui::Font::boldSystemFont(18));
  loginBtn_->setTag(kLoginTag);
  loginBtn_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { clickLogin(); });
  footer_->addSubview(loginBtn_);

  loginTable_ = std::make_shared<ui::TableView>(root.bounds(), ui::TableViewStyle::Grouped);
  foundation::UIAdapterUtil::setPropertyOfTableView(*loginTable_);
  loginTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  loginTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  loginTable_->setScrollEnabled(false);
  loginTable_->setBackgroundColor(ui::Color::clearColor());
  root.addSubview(loginTable_);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hideTextField(); });
  tap->setCancelsTouchesInView(false);
  root.addGestureRecognizer(tap);
}

void NewLoginViewController::viewWillAppear(bool animated) {
  LoginScreen::viewWillAppear(animated);
  styleNavigationBar(*this);
  setTitle(foundation::StringUtil::getAppName());
  applyRemembered(emailTextField_->text());
  if (config().needFixSecurityGap()) {
    platform::NotificationCenter::defaultCenter().post(kClearPasswordTextNotification);
    passwordTextField_->setText("");
  }
  loginTable_->reloadData();
}

void NewLoginViewController::viewWillDisappear(bool animated) {
  LoginScreen::viewWillDisappear(animated);
  if (mySafeKeyboard_) {
    mySafeKeyboard_->setSafeKeyBoardDelegate({});
    mySafeKeyboard_->setVisible(false);
    mySafeKeyboard_.reset();
  }
}

void NewLoginViewController::textFieldDidBeginEditing(ui::TextField& field) {
  if (&field != passwordTextField_.get() || !config().needFixSecurityGap()) return;
  const ui::Rect screen = ui::Screen::bounds();
  if (!mySafeKeyboard_) {
    mySafeKeyboard_ = std::make_shared<SafeKeyboard>(
        ui::Rect(0, screen.size.height, view()->bounds().size.width, SafeKeyboard::kHeight));
    mySafeKeyboard_->setSafeKeyBoardDelegate(sharedAs<SafeKeyboardDelegate>());
    mySafeKeyboard_->setWindowLevel(ui::kWindowLevelStatusBar);
    mySafeKeyboard_->setVisible(true);
  }
  ui::Rect frame = mySafeKeyboard_->frame();
  frame.origin.y = screen.size.height - SafeKeyboard::kHeight;
  mySafeKeyboard_->setFrame(frame);
}

void NewLoginViewController::textFieldDidEndEditing(ui::TextField& field) {
  if (&field != passwordTextField_.get() || !mySafeKeyboard_) return;
  ui::Rect frame = mySafeKeyboard_->frame();
  frame.origin.y += SafeKeyboard::kHeight;
  mySafeKeyboard_->setFrame(frame);
}

void NewLoginViewController::hideTextField() {
  emailTextField_->resignFirstResponder();
  passwordTextField_->resignFirstResponder();
  if (mySafeKeyboard_) {
    ui::Rect frame = mySafeKeyboard_->frame();
    frame.origin.y = ui::Screen::bounds().size.height;
    mySafeKeyboard_->setFrame(frame);
  }
}

void styleNavigationBar(ui::ViewController& screen) {
  auto* nav = screen.navigationController();
  if (!nav) return;
  nav->navigationBar().setBarTintColor(ui::Color::rgb255(27, 73, 138));
  nav->navigationBar().setTitleColor(ui::Color::whiteColor());
}

void NewLoginViewController::applyRemembered(const std::string& account) {
  if (!config().supportSavePassword()) {
    passwordTextField_->setText("");
    return;
  }
  const platform::Dictionary remembered = UD::getAccountInfo();
  isSavePassword_ = remembered.contains(account);
  passwordTextField_->setText(isSavePassword_ ? remembered.stringForKey(account) : "");
  if (check2_) check2_->setChecked(isSavePassword_);
}

void NewLoginViewController::goToServerConfig() {
  if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<ServerConfigViewController>(), true);
}

void NewLoginViewController::setPasswordTextField(const std::string& value) { passwordTextField_->setText(value); }

void NewLoginViewController::didSelectedCheckBox(foundation::CheckBoxButton&, bool checked) {
  isSavePassword_ = checked;
}

std::size_t NewLoginViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

std::shared_ptr<ui::TableViewCell> NewLoginViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "login");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto label = std::make_shared<ui::Label>(ui::Rect(10, 0, 77, kRowHeight));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(text(indexPath.row == 0 ? "account" : "password"));
  cell->contentView().addSubview(label);
  auto& field = indexPath.row == 0 ? emailTextField_ : passwordTextField_;
  field->removeFromSuperview();
  cell->contentView().addSubview(field);
  return cell;
}

double NewLoginViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }
std::optional<double> NewLoginViewController::heightForHeader(ui::TableView&, std::size_t) { return 10; }
std::optional<double> NewLoginViewController::heightForFooter(ui::TableView&, std::size_t) {
  return config().supportSavePassword() ? 100 : 60;
}
std::shared_ptr<ui::View> NewLoginViewController::viewForFooter(ui::TableView&, std::size_t) { return footer_; }

bool NewLoginViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                           const std::string& replacement) {
  const std::size_t newLength = field.text16().size() + ui::utf16Length(replacement) - range.length;
  if (&field == passwordTextField_.get()) {
    // With the secure keyboard only it writes the password.
    if (config().needFixSecurityGap()) return false;
    return newLength <= kMaxPasswordLength;
  }
  if (&field != emailTextField_.get()) return false;
  if (config().supportSavePassword()) {
    // The text as it will be, taking the edit as one at the end.
    std::u16string next = field.text16();
    if (replacement.empty()) {
      if (!next.empty()) next.pop_back();
    } else {
      next += ui::utf8ToUtf16Lenient(replacement);
    }
    applyRemembered(ui::utf16ToUtf8(next));
  }
  return newLength <= kMaxAccountLength;
}

bool NewLoginViewController::textFieldShouldClear(ui::TextField& field) {
  if (&field == emailTextField_.get()) {
    passwordTextField_->setText("");
    isSavePassword_ = false;
    if (check2_) check2_->setChecked(false);
  } else if (&field == passwordTextField_.get() && config().needFixSecurityGap()) {
    platform::NotificationCenter::defaultCenter().post(kClearPasswordTextNotification);
  }
  return true;
}

bool NewLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  if (&field == emailTextField_.get()) {
    passwordTextField_->becomeFirstResponder();
  } else {
    clickLogin();
  }
  return true;
}

void NewLoginViewController::rememberPassword() {
  if (!config().supportSavePassword()) return;
  platform::Dictionary remembered = UD::getAccountInfo();
  if (isSavePassword_) {
    remembered.set(emailTextField_->text(), platform::Value(passwordTextField_->text()));
  } else {
    remembered.erase(emailTextField_->text());
  }
  UD::saveAccountInfo(remembered);
}

}  // namespace session
