#include "session/vesk_login_view_controller.h"

#include <cmath>

#include "conversations/main_view_controller.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"
#include "session/main_screen.h"

namespace session {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;

namespace {

constexpr ui::Color kBrandBlue = ui::Color::rgb255(27, 73, 138);
constexpr ui::Color kLineGrey = ui::Color::rgb255(220, 222, 226);

ui::Image picture(std::string_view name) { return foundation::StringUtil::getImageByResName(name); }

}  // namespace

VESKLoginViewController::VESKLoginViewController() = default;
VESKLoginViewController::~VESKLoginViewController() = default;

void VESKLoginViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(ui::Color::whiteColor());
  versionLabel_ = std::make_shared<ui::Label>();
  versionLabel_->setText("版本: " + foundation::StringUtil::getAppVersion());
  auto tap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
    emailTextfield_->resignFirstResponder();
    passwordTextfield_->resignFirstResponder();
  });
  tap->setCancelsTouchesInView(false);
  root.addGestureRecognizer(tap);
  setupUI();
}

void VESKLoginViewController::setupUI() {
  auto& root = *view();
  const ui::Rect screen = ui::Screen::bounds();
  const double width = screen.size.width;
  const double height = screen.size.height;
  // Top distances shrink on shorter screens.
  double logoAdjust = 0, fieldAdjust = 0, iconAdjust = 0, buttonAdjust = 0;
  if (height == 667) {
    logoAdjust = -15;
    fieldAdjust = -10;
    iconAdjust = -10;
    buttonAdjust = -5;
  } else if (height != 736) {
    logoAdjust = fieldAdjust = iconAdjust = buttonAdjust = -25;
  }

  loginLogo_ = std::make_shared<ui::ImageView>(ui::Rect(width / 2 - 60, 90 + logoAdjust, 120, 120));
  loginLogo_->setImage(picture("login_logo"));
  root.addSubview(loginLogo_);
  if (loginLogo_->image().isNull()) {
    // A build without its logo picture shows its name there.
    auto name = std::make_shared<ui::Label>(loginLogo_->frame());
    name->setText(foundation::StringUtil::getAppName());
    name->setFont(ui::Font::boldSystemFont(30));
    name->setTextColor(kBrandBlue);
    name->setTextAlignment(ui::TextAlignment::Center);
    root.addSubview(name);
  }

  const double fieldLeft = 76;
  const double fieldWidth = width - fieldLeft - 40;
  const double accountTop = 260 + fieldAdjust;
  const double passwordTop = accountTop + 60;
  auto line = [&](double y) {
    auto v = std::make_shared<ui::View>(ui::Rect(36, y, width - 72, 1));
    v->setBackgroundColor(kLineGrey);
    root.addSubview(v);
  };
  userIcon_ = std::make_shared<ui::ImageView>(ui::Rect(40, accountTop + 12 + iconAdjust + 10, 22, 22));
  userIcon_->setImage(picture("userlogo"));
  root.addSubview(userIcon_);
  passwordIcon_ = std::make_shared<ui::ImageView>(ui::Rect(40, passwordTop + 12 + iconAdjust + 10, 22, 22));
  passwordIcon_->setImage(picture("password_icon"));
  root.addSubview(passwordIcon_);

  auto field = [&](double top, int tag) {
    auto f = std::make_shared<ui::TextField>(ui::Rect(fieldLeft, top, fieldWidth, 44));
    f->setBorderStyle(ui::TextBorderStyle::None);
    f->setDelegate(sharedAs<ui::TextFieldDelegate>());
    f->setFont(ui::Font::systemFont(18));
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    f->setTag(tag);
    root.addSubview(f);
    return f;
  };
  emailTextfield_ = field(accountTop, kAccountTag);
  emailTextfield_->setReturnKeyType(ui::ReturnKeyType::Next);
  emailTextfield_->setPlaceholder("请输入用户名");
  emailTextfield_->setKeyboardType(ui::KeyboardType::EmailAddress);
  line(accountTop + 44);
  passwordTextfield_ = field(passwordTop, kPasswordTag);
  passwordTextfield_->setReturnKeyType(ui::ReturnKeyType::Go);
  passwordTextfield_->setSecureTextEntry(true);
  passwordTextfield_->setPlaceholder("请输入密码");
  passwordTextfield_->setFrame(ui::Rect(fieldLeft, passwordTop, fieldWidth - 34, 44));
  line(passwordTop + 44);

  visibleButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(width - 72, passwordTop + 7, 30, 30));
  visibleButton_->setImage(picture("invisible"));
  visibleButton_->setImage(picture("visible"), ui::kControlStateSelected);
  if (visibleButton_->imageForState(ui::kControlStateNormal).isNull()) {
    visibleButton_->setFrame(ui::Rect(width - 80, passwordTop + 7, 44, 30));
    visibleButton_->setTitle(std::string("显示"));
    visibleButton_->setTitle(std::string("隐藏"), ui::kControlStateSelected);
    visibleButton_->setTitleColor(ui::Color::rgb255(120, 144, 156));
    visibleButton_->titleLabel().setFont(ui::Font::systemFont(15));
  }
  visibleButton_->setTag(kVisibleTag);
  visibleButton_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { tapVisiber(); });
  root.addSubview(visibleButton_);

  loginButoon_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect(36, passwordTop + 84 + buttonAdjust, width - 72, 46));
  loginButoon_->setTitle(std::string("登录"));
  loginButoon_->setTitleColor(ui::Color::whiteColor());
  loginButoon_->titleLabel().setFont(ui::Font::systemFont(21));
  loginButoon_->setBackgroundColor(kBrandBlue);  // under the picture, and alone when the build has none
  const ui::Image button = picture("login_button_new");
  if (!button.isNull()) {
    loginButoon_->setBackgroundImage(button.resizable(ui::EdgeInsets{20, 12, 18, 12}, ui::ResizingMode::Stretch));
  }
  loginButoon_->setCornerRadius(5);
  loginButoon_->setClipsToBounds(true);
  loginButoon_->setTag(kLoginTag);
  loginButoon_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { clickLogin(); });
  root.addSubview(loginButoon_);

  versionLabel_->setFrame(ui::Rect(0, height - 44, width, 20));
  versionLabel_->setFont(ui::Font::systemFont(13));
  versionLabel_->setTextColor(ui::Color::rgb255(150, 150, 150));
  versionLabel_->setTextAlignment(ui::TextAlignment::Center);
  root.addSubview(versionLabel_);

  emailTextfield_->setText(UD::getUserAccount().value_or(""));
}

std::string VESKLoginViewController::waterMarkText() {
  std::string firm = foundation::StringUtil::infoString(conversations::kWaterMarkFirmKey);
  if (firm.empty()) firm = "VESK";
  // The main tabs' text with no holder yet: nobody has logged in.
  return conversations::mainViewController::waterMarkText(firm, "");
}

void VESKLoginViewController::addWaterMark(ui::Window& window) {
  const ui::Rect screen = ui::Screen::bounds();
  const std::string text = waterMarkText();
  const ui::Point origins[] = {{-15, 120},
                               {screen.size.width - 195, 120},
                               {-15, screen.size.height - 170},
                               {screen.size.width - 195, screen.size.height - 170}};
  for (const auto& origin : origins) {
    auto label = foundation::UIAdapterUtil::makeWaterMarkLabel(origin, text);
    label->setTag(kWatermarkTag);
    window.addSubview(label);
  }
}

void VESKLoginViewController::viewWillAppear(bool animated) {
  LoginScreen::viewWillAppear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void VESKLoginViewController::viewDidAppear(bool) {
  if (waterMarked_) return;
  // On the application window itself, above every later screen.
  auto window = MainScreenHook::sharedUtil().window();
  ui::Window* target = window ? window.get() : view()->window();
  if (!target) return;
  addWaterMark(*target);
  waterMarked_ = true;
}

void VESKLoginViewController::viewWillDisappear(bool animated) {
  LoginScreen::viewWillDisappear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void VESKLoginViewController::tapVisiber() {
  visibleButton_->setSelected(!visibleButton_->isSelected());
  passwordTextfield_->setSecureTextEntry(!visibleButton_->isSelected());
  passwordTextfield_->setNeedsDisplay();
}

bool VESKLoginViewController::textFieldShouldReturn(ui::TextField& field) {
  if (&field == emailTextfield_.get()) {
    passwordTextfield_->becomeFirstResponder();
  } else if (&field == passwordTextfield_.get()) {
    passwordTextfield_->resignFirstResponder();
    clickLogin();
  }
  return true;
}

bool VESKLoginViewController::shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                            const std::string& replacement) {
  const std::size_t limit = &field == passwordTextfield_.get() ? kMaxPasswordLength : kMaxAccountLength;
  const std::size_t newLength = field.text16().size() + ui::utf16Length(replacement) - range.length;
  return newLength <= limit;
}

void VESKLoginViewController::rememberPassword() {
  if (!foundation::uVarloConfig::getConfig().supportSavePassword()) return;
  platform::Dictionary remembered = UD::getAccountInfo();
  remembered.set(emailTextfield_->text(), platform::Value(passwordTextfield_->text()));
  UD::saveAccountInfo(remembered);
}

}  // namespace session
