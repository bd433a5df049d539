#include "settings/online_state_view_controller.h"

#include "agent/access_conn.h"
#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/notification_center.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace settings {
namespace {

namespace ui = platform::ui;

constexpr double kStateBarHeight = 45;
constexpr double kStateRowHeight = 45;
constexpr double kStateHeaderHeight = 18;
constexpr const char* kStateTitles[2] = {"在线", "离线"};
constexpr int kStatusOnline = 0;
constexpr int kStatusOffline = 2;

connection::conn& stateConn() { return connection::conn::getConn(); }

}  // namespace

onlineStateViewController::~onlineStateViewController() {
  stopObserving();
  if (pending_) pending_->invalidate();
}

void onlineStateViewController::viewDidLoad() {
  view()->setBackgroundColor(ui::Color::rgb255(244, 246, 249));
  const double width = view()->bounds().size.width;
  auto bar = std::make_shared<ui::View>(ui::Rect(0, 0, width, kStateBarHeight));
  bar->setBackgroundColor(ui::Color::rgb255(32, 132, 209));
  view()->addSubview(bar);
  auto title = std::make_shared<ui::Label>(ui::Rect(0, 0, width, kStateBarHeight));
  title->setText("在线状态");
  title->setFont(ui::Font::boldSystemFont(19));
  title->setTextColor(ui::Color::whiteColor());
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setBackgroundColor(ui::Color::clearColor());
  bar->addSubview(title);
  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(5, 10, 50, 30));
  back->setTitle(std::string("返回"));
  back->titleLabel().setFont(ui::Font::boldSystemFont(14));
  back->setBackgroundImage(foundation::StringUtil::getImageByResName("Return_botton.png"));
  const auto pressed = foundation::StringUtil::getImageByResName("Return_Click_botton.png");
  back->setBackgroundImage(pressed, ui::kControlStateHighlighted);
  back->setBackgroundImage(pressed, ui::kControlStateSelected);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  back->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<onlineStateViewController>(weak.lock())) self->backButtonPressed();
  });
  bar->addSubview(back);
  table_ = std::make_shared<ui::TableView>(
      ui::Rect(0, kStateBarHeight, width, view()->bounds().size.height - kStateBarHeight), ui::TableViewStyle::Grouped);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
}

void onlineStateViewController::viewWillAppear(bool) {
  // The screen draws its own bar.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, false);
  foundation::UIAdapterUtil::hideTabBar(*this);
  reloadUser();
  table_->reloadData();
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  for (const char* name : {foundation::LOGIN, kOfflineNotification}) {
    center.addObserver(this, name, platform::Value(), [this](const platform::Notification& n) { handleCmd(n); });
  }
}

void onlineStateViewController::viewWillDisappear(bool) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void onlineStateViewController::viewDidDisappear(bool) { stopObserving(); }

void onlineStateViewController::stopObserving() {
  if (!observing_) return;
  observing_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Shown modally it dismisses itself; opened on a stack (the shell's open) it
// goes back.
void onlineStateViewController::backButtonPressed() {
  if (presentingViewController() || !navigationController()) {
    dismissViewController(true);
  } else {
    navigationController()->popViewController(true);
  }
}

void onlineStateViewController::reloadUser() {
  userid_ = stateConn().userId.get();
  userinfo_ = store::uVarloUser::getDatabase()->searchUserObjectByUserid(userid_);
}

std::optional<int> onlineStateViewController::checkedRow() const {
  const int status = stateConn().userStatus.load();
  if (status == kStatusOnline) return 0;
  if (status == kStatusOffline) return 1;
  return std::nullopt;
}

void onlineStateViewController::alert(std::string title, std::string message) {
  lastAlert_ = std::make_shared<ui::AlertView>(std::move(title), std::move(message),
                                               std::weak_ptr<ui::AlertViewDelegate>(), std::string("确定"),
                                               std::vector<std::string>{});
  lastAlert_->show();
}

void onlineStateViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  const int status = stateConn().userStatus.load();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  if (indexPath.row == 0 && status != kStatusOnline) {
    foundation::UserTipsUtil::showLoadingView("请稍候...");
    if (pending_) pending_->invalidate();
    pending_ = platform::Timer::schedule(kOnlineLoginDelay, false, [weak](platform::Timer&) {
      if (auto self = std::dynamic_pointer_cast<onlineStateViewController>(weak.lock())) self->login();
    });
  } else if (indexPath.row == 1 && status != kStatusOffline) {
    if (pending_) pending_->invalidate();
    pending_ = platform::Timer::schedule(kOfflineLogoutDelay, false, [weak](platform::Timer&) {
      if (auto self = std::dynamic_pointer_cast<onlineStateViewController>(weak.lock())) self->setOffline();
    });
  }
}

void onlineStateViewController::login() {
  pending_.reset();
  auto& c = stateConn();
  if (!c.initConn()) {
    foundation::UserTipsUtil::hideLoadingView();
    alert("登录", "连接失败");
    return;
  }
  // The stored account and password are what the login sends.
  if (!c.login(c.userEmail.get())) {
    foundation::UserTipsUtil::hideLoadingView();
    alert("登录", "登录命令发送失败");
  }
}

void onlineStateViewController::setOffline() {
  pending_.reset();
  auto& c = stateConn();
  c.logout();
  c.userStatus = kStatusOffline;
  store::uVarloDAO::getDatabase().updateUserStatus(c.userId.get(), kStatusOffline);
  reloadUser();
  table_->reloadData();
}

void onlineStateViewController::handleCmd(const platform::Notification& notification) {
  foundation::UserTipsUtil::hideLoadingView();
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload) return;
  auto& c = stateConn();
  if (notification.name == kOfflineNotification) {
    if (payload->cmdId() != kGoneOffline) return;
    c.userStatus = kStatusOffline;
    store::uVarloDAO::getDatabase().updateUserStatus(c.userId.get(), kStatusOffline);
    reloadUser();
    table_->reloadData();
    return;
  }
  switch (payload->cmdId()) {
    case foundation::kLoginSucceeded: {
      // The login already opened the user's database and saved the user row;
      // an answer that names its user does it for that one.
      std::string userId = c.userId.get();
      if (const auto& info = payload->info(); info && info->contains("user_id")) {
        userId = info->stringForKey("user_id");
        store::uVarloDAO::getDatabase().initDatabase(userId);
        store::uVarloUser::getDatabase()->addCurrentUser(*info);
      }
      store::uVarloDAO::getDatabase().updateUserStatus(userId, kStatusOnline);
      // The connection marks the user online only after this notice has
      // been handled; the checkmark follows the answer now.
      c.userStatus = kStatusOnline;
      reloadUser();
      table_->reloadData();
      break;
    }
    case foundation::kLoginRefused: {
      std::string message = foundation::StringUtil::getLocalizableString("connResult_unkonwmError");
      if (const auto& info = payload->info(); info && info->contains(foundation::kResultKey)) {
        if (auto result = (*info)[foundation::kResultKey].object<agent::ConnResult>()) {
          message = result->getResultMsg(
              [](std::string_view key) { return foundation::StringUtil::getLocalizableString(key); });
        }
      }
      alert("登录失败", message);
      break;
    }
    case foundation::kLoginTimedOut:
      alert("登录", "登录超时");
      break;
    default:
      break;
  }
}

std::size_t onlineStateViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

std::shared_ptr<ui::TableViewCell> onlineStateViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "stateCell");
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->textLabel().setText(kStateTitles[indexPath.row == 0 ? 0 : 1]);
  cell->textLabel().setFont(ui::Font::systemFont(17));
  const auto checked = checkedRow();
  cell->setAccessoryType(checked && *checked == static_cast<int>(indexPath.row)
                             ? ui::TableViewCellAccessoryType::Checkmark
                             : ui::TableViewCellAccessoryType::None);
  return cell;
}

double onlineStateViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kStateRowHeight; }
std::optional<double> onlineStateViewController::heightForHeader(ui::TableView&, std::size_t) { return kStateHeaderHeight; }

}  // namespace settings
