#include "subapps/business/pay/salary/salary_lock.h"

#include "foundation/user_defaults.h"
#include "platform/ui/animation.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/login_password.h"
#include "subapps/business/pay/records/staff_error_codes.h"
#include "subapps/business/pay/salary/salary_slip.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;
using ui::constrain;
using ui::ConstraintMaker;
using ui::LayoutAttribute;

namespace {

constexpr char kWrongPassword[] = "密码错误";
constexpr char kEmptyPassword[] = "请输入密码后点击";
constexpr char kMismatch[] = "对不起，您两次输入的密码不一致，请重新输入";
constexpr char kSalaryPasswordWrong[] = "6002";
constexpr char kSuccess[] = "success";

void alert(const std::string& message) { VeskSpecial_AlertShow::alertShow(message, {}); }

void beginLoading(ui::View& view) { VeskStaff_CommentConfig::showHud(view, ""); }
void endLoading(ui::View& view) { VeskStaff_CommentConfig::hideHud(view); }

void push(ui::ViewController& from, std::shared_ptr<ui::ViewController> screen) {
  if (ui::NavigationController* nav = from.navigationController()) nav->pushViewController(std::move(screen), true);
}

}  // namespace

void tipStaffApiError(const StaffApiError& error) {
  if (error.errorCode.empty() || error.code == kStaffApiTokenExpired) return;
  const std::string text = staffErrorText(error.code);
  if (!text.empty()) ktwTip(text);
}

// ---- KTWEmolumentAlertView ----

KTWEmolumentAlertView::KTWEmolumentAlertView(const ui::Rect& frame, const std::string& title) : View(frame) {
  ktwEmolumentAlertViewUIConfigWithTitle(title);
}

void KTWEmolumentAlertView::ktwEmolumentAlertViewUIConfigWithTitle(const std::string& title) {
  setBackgroundColor(ui::Color::whiteColor());
  setCornerRadius(scaled(6));
  setBorderWidth(1);
  setBorderColor(colorWithHexString("E9E9E9"));
  setClipsToBounds(true);
  // The parts are laid out in a body that follows the card's size (the
  // card itself is not yet shared while it is being made).
  auto body = std::make_shared<ui::View>(bounds());
  body->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  addSubview(body);
  auto top = KTWUtilities::viewWithBgColor("ffffff");
  message_ = KTWUtilities::labelWithText(title, 14, "4a4a4a");
  message_->setTextAlignment(ui::TextAlignment::Center);
  message_->setNumberOfLines(0);
  message_->setLineBreakMode(ui::LineBreakMode::WordWrap);
  auto line = KTWUtilities::viewWithBgColor("e9e9e9");
  sure_ = KTWUtilities::buttonWithTitle("确定", 15, "018be6", "018be6", 0, nullptr);
  // The card owns its button: the action never outlives it.
  onTap(*sure_, [this] { buttonClick(*sure_); });
  body->addSubview(top);
  top->addSubview(message_);
  body->addSubview(line);
  body->addSubview(sure_);
  constrain(*top).make([&](ConstraintMaker& m) {
    m.left().right().top().equalTo(*body);
    m.height().equalTo(scaled(68));
  });
  constrain(*message_).make([&](ConstraintMaker& m) {
    m.left().equalTo(*top).offset(scaled(5));
    m.right().equalTo(*top).offset(-scaled(5));
    m.centerY().equalTo(*top);
  });
  constrain(*line).make([&](ConstraintMaker& m) {
    m.left().right().equalTo(*body);
    m.top().equalTo(*top, LayoutAttribute::Bottom);
    m.height().equalTo(scaled(1));
  });
  constrain(*sure_).make([&](ConstraintMaker& m) {
    m.left().right().bottom().equalTo(*body);
    m.top().equalTo(*line, LayoutAttribute::Bottom);
  });
}

void KTWEmolumentAlertView::buttonClick(ui::Button& button) {
  if (auto delegate = delegate_.lock()) delegate->sureBtnClick(button, *this);
}

// ---- KTWEmolumentMainViewController ----

platform::Status KTWEmolumentMainViewController::setOpenArguments(const platform::Dictionary& arguments) {
  const std::string type = arguments.stringForKey("type");
  if (type != "0" && type != "1") return platform::Status::invalidArgument("type is \"" + type + "\", not 0 or 1");
  type_ = type == "1" ? 1 : 0;
  return platform::Status();
}

KTWEmolumentMainViewController::~KTWEmolumentMainViewController() { trackPageLeave(kModuleId); }

void KTWEmolumentMainViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // Below the bar also when a translucent one holds it.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  emolumentMainVCUIConfig();
  if (type_ != 1) requestForEmolumentMain();
  trackPageEnter(kModuleId);
}

void KTWEmolumentMainViewController::emolumentMainVCUIConfig() {
  setNaviTitle("请 输 入 IM 登 陆 密 码");
  view()->setBackgroundColor(colorWithHexString("f5f5f5"));
  createEmolumentView();
}

void KTWEmolumentMainViewController::createEmolumentView() {
  ui::View& root = *view();
  auto row = KTWUtilities::viewWithBgColor("ffffff");
  root.addSubview(row);
  constrain(*row).make([&](ConstraintMaker& m) {
    m.left().right().equalTo(root);
    m.top().equalTo(root).offset(scaled(20));
    m.height().equalTo(scaled(50));
  });
  auto lock = std::make_shared<ui::ImageView>(subAppImage("EmolumentLock"));
  row->addSubview(lock);
  constrain(*lock).make([&](ConstraintMaker& m) {
    m.left().equalTo(*row).offset(scaled(15));
    m.centerY().equalTo(*row);
    m.width().equalTo(scaled(24));
    m.height().equalTo(scaled(28));
  });
  imPasswordField_ = std::make_shared<ui::TextField>();
  imPasswordField_->setBorderStyle(ui::TextBorderStyle::None);
  imPasswordField_->setPlaceholder("请 输 入 IM 登 录 密 码");
  imPasswordField_->setFont(ui::Font::systemFont(scaled(18)));
  imPasswordField_->setSecureTextEntry(true);
  imPasswordField_->setTag(kEmolumentPasswordFieldTag);
  imPasswordField_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  row->addSubview(imPasswordField_);
  constrain(*imPasswordField_).make([&](ConstraintMaker& m) {
    m.left().equalTo(*lock, LayoutAttribute::Right).offset(scaled(12));
    m.right().equalTo(*row).offset(-scaled(15));
    m.top().bottom().equalTo(*row);
  });
  std::weak_ptr<ViewController> weak = weak_from_this();
  nextButton_ = KTWUtilities::buttonWithTitle("下 一 步", 20, "ffffff", "ffffff", 0, [weak] {
    if (auto self = std::static_pointer_cast<KTWEmolumentMainViewController>(weak.lock())) self->nextBtnClick();
  });
  nextButton_->setBackgroundColor(colorWithHexString("018ce6"));
  nextButton_->setCornerRadius(scaled(5));
  root.addSubview(nextButton_);
  constrain(*nextButton_).make([&](ConstraintMaker& m) {
    m.left().equalTo(root).offset(scaled(15));
    m.right().equalTo(root).offset(-scaled(15));
    m.top().equalTo(*row, LayoutAttribute::Bottom).offset(scaled(30));
    m.height().equalTo(scaled(45));
  });
}

void KTWEmolumentMainViewController::requestForEmolumentMain() {
  beginLoading(*view());
  // The completion keeps the screen until it has run.
  auto self = std::static_pointer_cast<KTWEmolumentMainViewController>(shared_from_this());
  KTWNetManager::shareManager().request_Emolument_MainWithBlock(
      [self](std::optional<std::vector<KTWEmolumentMainModel>> models, std::optional<StaffApiError> error) {
        endLoading(*self->view());
        if (error) return tipStaffApiError(*error);
        if (!models || models->empty() || (*models)[0].salarypwd != "1") return;
        push(*self, std::make_shared<KTWEmolumentSecretViewController>(KTWEmolumentSecretViewController::kEnter));
      });
}

void KTWEmolumentMainViewController::nextBtnClick() {
  const std::string typed = imPasswordField_->text();
  if (typed.empty()) return alert(kEmptyPassword);
  const std::string account = foundation::UserDefaults::getUserAccount().value_or("");
  // Nothing kept for the account: the button does nothing.
  if (!store::hasKeptLoginPassword(account)) return;
  if (!store::matchesKeptLoginPassword(account, typed)) return alert(kWrongPassword);
  push(*this, std::make_shared<KTWEmolumentSecretViewController>(KTWEmolumentSecretViewController::kSet));
}

bool KTWEmolumentMainViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void KTWEmolumentMainViewController::touchesBegan(const ui::TouchList& /*touches*/) { view()->endEditing(true); }

// ---- KTWEmolumentSecretViewController ----

KTWEmolumentSecretViewController::KTWEmolumentSecretViewController(unsigned type, std::string firstEntry)
    : type_(type), firstEntry_(type == kConfirm ? std::move(firstEntry) : "") {}

void KTWEmolumentSecretViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  ktwEmolumentSecretUIConfig();
}

void KTWEmolumentSecretViewController::viewWillDisappear(bool animated) {
  KTWRootViewController::viewWillDisappear(animated);
  resetSecretSelectStatus();
}

void KTWEmolumentSecretViewController::ktwEmolumentSecretUIConfig() {
  static constexpr const char* kTitles[] = {"设 置 查 看 密 码", "确 认 查 看 密 码", "请 输 入 查 看 密 码"};
  if (type_ < std::size(kTitles)) setNaviTitle(kTitles[type_]);
  view()->setBackgroundColor(colorWithHexString("f5f5f5"));
  createSecretShowView();
  createBottomButton();
}

void KTWEmolumentSecretViewController::createSecretShowView() {
  ui::View& root = *view();
  const double width = ui::Screen::bounds().width();
  const double side = (width - scaled(105)) / 6;
  const double border = scaled(1);
  ktwEmolumentShowSecretView_ = KTWUtilities::viewWithBgColor("ffffff");
  root.addSubview(ktwEmolumentShowSecretView_);
  constrain(*ktwEmolumentShowSecretView_).make([&](ConstraintMaker& m) {
    m.left().right().top().equalTo(root);
    m.height().equalTo(side + scaled(25));
  });
  for (int box = 1; box <= 6; ++box) {
    // Neighbours share their border line.
    const double x = scaled(52.5) + (box - 1) * (side - border);
    auto square = std::make_shared<ui::View>(ui::Rect(x, scaled(25), side, side));
    square->setTag(box);
    square->setBorderWidth(border);
    square->setBorderColor(colorWithHexString("bbbbbb"));
    const double dotSide = scaled(15);
    auto dot = std::make_shared<ui::View>(ui::Rect((side - dotSide) / 2, (side - dotSide) / 2, dotSide, dotSide));
    dot->setCornerRadius(scaled(7.5));
    dot->setBackgroundColor(colorWithHexString("0089e0"));
    dot->setHidden(true);
    square->addSubview(dot);
    ktwEmolumentShowSecretView_->addSubview(square);
    dots_.push_back(std::move(dot));
  }
  createSetSecretViewWithView(*ktwEmolumentShowSecretView_);
}

void KTWEmolumentSecretViewController::createSetSecretViewWithView(ui::View& strip) {
  ui::View& root = *view();
  ktwEmolumentSetSecretView_ = KTWUtilities::viewWithBgColor("ffffff");
  root.addSubview(ktwEmolumentSetSecretView_);
  constrain(*ktwEmolumentSetSecretView_).make([&](ConstraintMaker& m) {
    m.left().right().bottom().equalTo(root);
    m.top().equalTo(strip, LayoutAttribute::Bottom);
  });
  const double d = (ui::Screen::bounds().width() - scaled(120)) / 3;
  static constexpr const char* kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr, "0"};
  std::weak_ptr<ViewController> weak = weak_from_this();
  for (std::size_t p = 0; p < std::size(kDigits); ++p) {
    if (!kDigits[p]) continue;
    const double x = scaled(41) + static_cast<double>(p % 3) * (d + scaled(19));
    const double y = 20 + static_cast<double>(p / 3) * (d + scaled(19));
    auto key = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, y, d, d));
    key->setTitle(std::string(kDigits[p]));
    key->setTitleColor(ui::Color::whiteColor());
    key->titleLabel().setFont(ui::Font::systemFont(scaled(36)));
    key->setBackgroundColor(colorWithHexString("9ad2f4"));
    key->setCornerRadius(d / 2);
    ui::Button* raw = key.get();
    onTap(*key, [weak, raw] {
      if (auto self = std::static_pointer_cast<KTWEmolumentSecretViewController>(weak.lock())) self->digitBtnClick(*raw);
    });
    ktwEmolumentSetSecretView_->addSubview(key);
    keys_.push_back(std::move(key));
  }
}

void KTWEmolumentSecretViewController::createBottomButton() {
  ui::View& root = *view();
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto self = [weak] { return std::static_pointer_cast<KTWEmolumentSecretViewController>(weak.lock()); };
  forgetButton_ = KTWUtilities::buttonWithTitle("忘记密码？", 15, "008be5", "008be5", 0, [self] {
    if (auto s = self()) s->forgetSecretBtnClick();
  });
  forgetButton_->setHidden(type_ != kEnter);
  deleteButton_ = KTWUtilities::buttonWithTitle("删除", 15, "008be5", "008be5", 0, [self] {
    if (auto s = self()) s->deleteBtnClick();
  });
  root.addSubview(forgetButton_);
  root.addSubview(deleteButton_);
  constrain(*forgetButton_).make([&](ConstraintMaker& m) {
    m.left().equalTo(root).offset(scaled(20));
    m.bottom().equalTo(root).offset(-scaled(15));
    m.width().equalTo(scaled(90));
    m.height().equalTo(scaled(30));
  });
  constrain(*deleteButton_).make([&](ConstraintMaker& m) {
    m.right().equalTo(root).offset(-scaled(20));
    m.bottom().equalTo(root).offset(-scaled(15));
    m.width().equalTo(scaled(90));
    m.height().equalTo(scaled(30));
  });
}

ui::Button* KTWEmolumentSecretViewController::digitButton(char digit) const {
  if (digit < '0' || digit > '9' || keys_.size() != 10) return nullptr;
  return keys_[digit == '0' ? 9 : static_cast<std::size_t>(digit - '1')].get();
}

ui::View* KTWEmolumentSecretViewController::dot(int box) const {
  if (box < 1 || box > static_cast<int>(dots_.size())) return nullptr;
  return dots_[static_cast<std::size_t>(box - 1)].get();
}

void KTWEmolumentSecretViewController::digitBtnClick(ui::Button& key) {
  const bool taken = currentIndex_ < 6;
  if (taken) {
    ++currentIndex_;
    changeShowSecretStatus(true, key.titleForState(ui::kControlStateNormal).value_or(""));
  }
  // The key flashes either way.
  std::weak_ptr<ui::View> flashed = key.weak_from_this();
  ui::animate(
      0.1, [&key] { key.setBackgroundColor(colorWithHexString("018ce6")); },
      [flashed](bool) {
        if (auto k = flashed.lock()) k->setBackgroundColor(colorWithHexString("9ad2f4"));
      });
  if (taken && currentIndex_ == 6) processData();
}

void KTWEmolumentSecretViewController::deleteBtnClick() {
  if (currentIndex_ <= 0) return;
  changeShowSecretStatus(false, "");
}

void KTWEmolumentSecretViewController::changeShowSecretStatus(bool add, const std::string& digit) {
  if (add) {
    if (ui::View* shown = dot(static_cast<int>(currentIndex_))) shown->setHidden(false);
    numArr_.push_back(digit);
    return;
  }
  if (ui::View* shown = dot(static_cast<int>(currentIndex_))) shown->setHidden(true);
  --currentIndex_;
  if (!numArr_.empty()) numArr_.pop_back();
}

std::string KTWEmolumentSecretViewController::joined() const {
  std::string out;
  for (const std::string& digit : numArr_) out += digit;
  return out;
}

void KTWEmolumentSecretViewController::processData() {
  switch (type_) {
    case kSet:
      push(*this, std::make_shared<KTWEmolumentSecretViewController>(kConfirm, joined()));
      break;
    case kConfirm: {
      if (firstEntry_ == joined()) return requesetForEmolumentSecretWith(1);
      // One card at a time: a second mismatch replaces the first.
      if (ui::View* earlier = view()->viewWithTag(kEmolumentAlertTag)) earlier->removeFromSuperview();
      const double top = ktwEmolumentShowSecretView_->frame().height() + scaled(20);
      auto card = std::make_shared<KTWEmolumentAlertView>(
          ui::Rect(scaled(20), top, ui::Screen::bounds().width() - scaled(40), scaled(98)), kMismatch);
      card->setTag(kEmolumentAlertTag);
      card->setDelegate(std::dynamic_pointer_cast<KTWEmolumentAlertViewDelegate>(shared_from_this()));
      view()->addSubview(card);
      break;
    }
    case kEnter:
      requesetForEmolumentSecretWith(2);
      break;
    default:
      break;
  }
}

void KTWEmolumentSecretViewController::requesetForEmolumentSecretWith(int kind) {
  beginLoading(*view());
  auto self = std::static_pointer_cast<KTWEmolumentSecretViewController>(shared_from_this());
  auto done = [self, kind](std::optional<std::vector<std::string>> answer, std::optional<StaffApiError> error) {
    endLoading(*self->view());
    std::string first;
    if (answer && !answer->empty()) first = (*answer)[0];
    if (error) first = error->errorCode;
    if (first == kSuccess) return push(*self, std::make_shared<KTWEmolumentDetailViewController>());
    if (first == kSalaryPasswordWrong) {
      alert(kWrongPassword);
      // A wrong salary password can be typed again at once.
      if (kind == 2) self->resetSecretSelectStatus();
      return;
    }
    if (error) tipStaffApiError(*error);
  };
  const std::string digits = joined();
  if (kind == 1) {
    KTWNetManager::shareManager().request_Emolument_SecretSetByPassword(digits, std::move(done));
  } else {
    KTWNetManager::shareManager().request_Emolument_SecretRightByPassword(digits, std::move(done));
  }
}

void KTWEmolumentSecretViewController::forgetSecretBtnClick() {
  auto lock = std::make_shared<KTWEmolumentMainViewController>();
  lock->setType(1);
  push(*this, std::move(lock));
}

void KTWEmolumentSecretViewController::resetSecretSelectStatus() {
  for (const auto& shown : dots_) shown->setHidden(true);
  currentIndex_ = 0;
  numArr_.clear();
}

void KTWEmolumentSecretViewController::sureBtnClick(ui::Button& /*button*/, KTWEmolumentAlertView& target) {
  resetSecretSelectStatus();
  target.removeFromSuperview();
}

}  // namespace business
