#include "session/main_screen.h"

#include <mutex>

#include "connection/conn.h"
#include "foundation/build_switches.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "platform/runloop.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "session/application_manager.h"
#include "store/uvarlo_dao.h"

namespace session {

namespace ui = platform::ui;

MainScreenHook& MainScreenHook::sharedUtil() {
  static MainScreenHook* hook = new MainScreenHook();  // lives for the process
  return *hook;
}

void MainScreenHook::setWindow(std::weak_ptr<ui::Window> window) { window_ = std::move(window); }
std::shared_ptr<ui::Window> MainScreenHook::window() const { return window_.lock(); }
void MainScreenHook::setFactory(Factory factory) { factory_ = std::move(factory); }

void MainScreenHook::showMainTabs(const void*) {
  if (foundation::UIAdapterUtil::isPLAHUApp() && connection::conn::getConn().isNeetModifyPwd) return;
  auto window = window_.lock();
  if (!window) {
    foundation::LogUtil::debug("MainScreenHook::showMainTabs,no application window");
    return;
  }
  std::shared_ptr<ui::ViewController> main = factory_ ? factory_() : std::make_shared<MainTabsStandIn>();
  window->setRootViewController(std::make_shared<ui::NavigationController>(std::move(main)));
  ++shown_;
}

MainTabsStandIn::MainTabsStandIn() = default;

MainTabsStandIn::~MainTabsStandIn() {
  foundation::StatusMonitor::getStatusMonitor().connStatusProperty().removeObserver(this);
}

void MainTabsStandIn::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(ui::Color::rgb255(244, 246, 249));
  const double width = ui::Screen::bounds().size.width;
  auto make = [&](double y, double height, const ui::Font& font, ui::Color colour) {
    auto label = std::make_shared<ui::Label>(ui::Rect(16, y, width - 32, height));
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    root.addSubview(label);
    return label;
  };
  line_ = make(120, 44, ui::Font::systemFont(16), ui::Color::rgb255(97, 96, 96));
  line_->setText(kNotBuiltLine);
  state_ = make(180, 30, ui::Font::boldSystemFont(18), ui::Color::rgb255(27, 73, 138));
  account_ = make(220, 24, ui::Font::systemFont(14), ui::Color::rgb255(97, 96, 96));
}

void MainTabsStandIn::viewWillAppear(bool) {
  setTitle(foundation::StringUtil::getAppName());
  refreshState();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The state changes on the connection layer's threads; the labels follow
  // on the main thread.
  foundation::StatusMonitor::getStatusMonitor().connStatusProperty().observe(this, [weak](const int&, const int&) {
    platform::dispatchAsyncMain([weak] {
      if (auto self = std::dynamic_pointer_cast<MainTabsStandIn>(weak.lock())) self->refreshState();
    });
  });
}

void MainTabsStandIn::viewWillDisappear(bool) {
  foundation::StatusMonitor::getStatusMonitor().connStatusProperty().removeObserver(this);
}

void MainTabsStandIn::refreshState() {
  if (!state_) return;
  auto& c = connection::conn::getConn();
  state_->setText(c.getTips());
  const std::string name = c.userName.get();
  const std::string account = c.userEmail.get();
  const std::string who = name.empty() ? account : name + " (" + account + ")";
  account_->setText(who);
  // What the local database holds: the synchronisation's visible result,
  // counted off the main thread.
  auto& dao = store::uVarloDAO::getDatabase();
  if (dao.lastUserId()) {
    std::weak_ptr<platform::ui::ViewController> weak = weak_from_this();
    auto conversations = std::make_shared<std::int32_t>(0);
    store::ConvDAO::countOffMain(
        [&dao, conversations] {
          *conversations = static_cast<std::int32_t>(dao.getRecentConvForTransMsg().size());
          return dao.getAllNumNotReadedMessge();
        },
        [weak, who, conversations](std::int32_t unread) {
          auto self = std::static_pointer_cast<MainTabsStandIn>(weak.lock());
          if (!self || !self->account_) return;
          self->account_->setText(who + " · 会话 " + std::to_string(*conversations) + " · 未读 " +
                                  std::to_string(unread));
        });
  }
  // Standing in for the conversation list: while it shows "not connected"
  // it asks for the 5 s automatic reconnect.
  if (c.connStatus() == foundation::kConnStatusNotConnected) ApplicationManager::getManager().startAutoConnTimer();
}

}  // namespace session
