#include "settings/modify_password_view_controller.h"

#include "connection/conn.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_input.h"
#include "store/password_verifier.h"
#include "store/uvarlo_user.h"

namespace settings {
namespace {

namespace ui = platform::ui;

constexpr double kPasswordBarWidth = 320;
constexpr double kPasswordBarHeight = 45;
constexpr double kPasswordTableHeight = 285;
constexpr double kPasswordRowHeight = 45;
constexpr double kPasswordSectionGap = 18;
constexpr const char* kPasswordPlaceholders[3] = {"当前密码", "新密码", "请重复输入新密码"};

// The typed password against the saved record: a verifier, or a row of an
// earlier version holding the password itself (compared in constant time).
bool matchesSavedPassword(const std::optional<std::string>& record, const std::string& typed) {
  if (!record) return false;
  if (store::PasswordVerifier::isVerifier(*record)) return store::PasswordVerifier::matches(*record, typed);
  return store::PasswordVerifier::matchesLegacy(*record, typed);
}

}  // namespace

std::optional<std::string> modifyPasswordViewController::savedPasswordRecord() {
  const std::int32_t userId = loggedInUserId();
  if (userId == 0) return std::nullopt;
  return store::uVarloUser::getDatabase()->getUserPasswdRecord(userId);
}

platform::Status modifyPasswordViewController::setOpenArguments(const platform::Dictionary&) {
  oldPasswordRecord_ = savedPasswordRecord();
  return platform::Status::ok();
}

ui::TextField* modifyPasswordViewController::field(int row) const {
  return row >= 0 && row < 3 ? fields_[row].get() : nullptr;
}

void modifyPasswordViewController::viewDidLoad() {
  // Openers that hand no record (the profile's row) check against the saved one.
  if (!oldPasswordRecord_) oldPasswordRecord_ = savedPasswordRecord();
  view()->setBackgroundColor(ui::Color::rgb255(244, 246, 249));
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, kPasswordBarWidth, kPasswordBarHeight));
  bar->setBackgroundColor(ui::Color::rgb255(32, 132, 209));
  view()->addSubview(bar);
  auto title = std::make_shared<ui::Label>(ui::Rect(0, 0, kPasswordBarWidth, kPasswordBarHeight));
  title->setText("修改密码");
  title->setFont(ui::Font::boldSystemFont(19));
  title->setTextColor(ui::Color::whiteColor());
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setBackgroundColor(ui::Color::clearColor());
  bar->addSubview(title);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto cancel = foundation::UIAdapterUtil::pictureKey(ui::Rect(5, 8, 50, 30), "取消", "Return_botton.png", "Return_Click_botton.png");
  cancel->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<modifyPasswordViewController>(weak.lock())) self->backButtonPressed();
  });
  bar->addSubview(cancel);
  auto confirm = foundation::UIAdapterUtil::pictureKey(ui::Rect(kPasswordBarWidth - 55, 8, 50, 30), "确定", "Button_exit_ico.png", "Button_exit_click_ico.png");
  confirm->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<modifyPasswordViewController>(weak.lock())) self->addButtonPressed();
  });
  bar->addSubview(confirm);

  for (int row = 0; row < 3; ++row) {
    fields_[row] = std::make_shared<ui::TextField>(ui::Rect(20, 0, kPasswordBarWidth - 40, kPasswordRowHeight));
    fields_[row]->setSecureTextEntry(true);
    fields_[row]->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    fields_[row]->setPlaceholder(kPasswordPlaceholders[row]);
    fields_[row]->setFont(ui::Font::systemFont(16));
  }
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, kPasswordBarHeight, kPasswordBarWidth, kPasswordTableHeight), ui::TableViewStyle::Grouped);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
}

void modifyPasswordViewController::viewWillAppear(bool animated) {
  ProfileEditViewController::viewWillAppear(animated);
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
}

void modifyPasswordViewController::viewDidAppear(bool) { fields_[0]->becomeFirstResponder(); }

void modifyPasswordViewController::viewWillDisappear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void modifyPasswordViewController::addButtonPressed() {
  if (isWaiting()) return;
  const std::string current = fields_[0]->text();
  const std::string fresh = fields_[1]->text();
  const std::string repeated = fields_[2]->text();
  if (!matchesSavedPassword(oldPasswordRecord_, current)) {
    alert("旧密码错误", "", "确定");
    return;
  }
  if (repeated.empty() || repeated != fresh) {
    alert("新密码不能为空或输入不一致", "", "确定");
    return;
  }
  // The request carries at most 255 bytes; a longer password would be cut
  // or refused by the server, so it never leaves.
  if (fresh.size() > kMaxProfileValueBytes) {
    alert(foundation::StringUtil::getAlertTitle(), foundation::StringUtil::getLocalizableString("password_too_long"),
          foundation::StringUtil::getLocalizableString("confirm"));
    return;
  }
  sendChange(fresh);
}

void modifyPasswordViewController::storeAccepted(const std::string& value) {
  for (auto& f : fields_) f->setText("");
  store::uVarloUser::getDatabase()->updateUserPasswd(value, loggedInUserId());
  // The next automatic login sends the keychain's password: it must be the
  // new one, and so must a password the login screen remembers.
  if (const auto account = foundation::UserDefaults::getUserAccount(); account && !account->empty()) {
    foundation::UserDefaults::setPassword(value, *account);
    platform::Dictionary remembered = foundation::UserDefaults::getAccountInfo();
    if (remembered.contains(*account)) {
      remembered.set(*account, platform::Value(value));
      foundation::UserDefaults::saveAccountInfo(remembered);
    }
  }
  oldPasswordRecord_ = savedPasswordRecord();
  foundation::LogUtil::debug("modifyPasswordViewController storeAccepted,password changed");
}

std::size_t modifyPasswordViewController::numberOfRows(ui::TableView&, std::size_t) { return 3; }

std::shared_ptr<ui::TableViewCell> modifyPasswordViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "passwordCell");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.row < 3) cell->contentView().addSubview(fields_[indexPath.row]);
  return cell;
}

double modifyPasswordViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kPasswordRowHeight; }
std::optional<double> modifyPasswordViewController::heightForHeader(ui::TableView&, std::size_t) { return kPasswordSectionGap; }
std::optional<double> modifyPasswordViewController::heightForFooter(ui::TableView&, std::size_t) { return kPasswordSectionGap; }

}  // namespace settings
