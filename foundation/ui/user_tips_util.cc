/*
 * Shows the standard alerts, the loading indicator and a single banner, and checks network and
 * user status before an action. The alerts go through one helper that builds and shows them. The
 * user status comes from an installed provider or else from the connection state. The provider is
 * guarded by a mutex, whereas the banner reference is not and relies on the main thread.
 */
#include "foundation/ui/user_tips_util.h"

#include <mutex>

#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/reachability.h"
#include "platform/runloop.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace foundation::UserTipsUtil {
namespace {

// The alert gets no delegate, so a tap is not reported back through one; the returned view is the
// caller's handle on it.
std::shared_ptr<platform::ui::AlertView> alert(std::string title, std::string message, std::string button) {
  auto view = std::make_shared<platform::ui::AlertView>(std::move(title), std::move(message),
                                                        std::weak_ptr<platform::ui::AlertViewDelegate>(),
                                                        std::move(button), std::vector<std::string>{});
  view->show();
  return view;
}

std::string confirm() { return StringUtil::getLocalizableString("confirm"); }

// Held weakly, so this reference does not keep a removed banner alive; lock() gives null once it
// is gone.
std::weak_ptr<platform::ui::Label>& shownBanner() {
  static std::weak_ptr<platform::ui::Label> banner;
  return banner;
}

std::mutex& providerMutex() {
  static std::mutex mu;
  return mu;
}
// Hold providerMutex while touching the returned reference.
std::function<int()>& provider() {
  static std::function<int()> p;
  return p;
}

int userStatus() {
  std::function<int()> p;
  {
    std::lock_guard<std::mutex> lock(providerMutex());
    // Copied under the lock and called after its release, so a provider may itself call
    // setUserStatusProvider without blocking on the mutex. A replaced provider can therefore still
    // be finishing a call.
    p = provider();
  }
  if (p) return p();
  return StatusMonitor::getStatusMonitor().connStatus() == kConnStatusReady ? 0 : 2;
}

void showIndicator(std::string text, bool tick) {
  auto indicator = KVRLoadingView::currentIndicator();
  indicator->setCenterMessage(std::move(text));
  if (tick) indicator->showTickView();
  indicator->show();
}

}  // namespace

std::shared_ptr<platform::ui::AlertView> showNoConnectAlert() {
  return alert(StringUtil::getAlertTitle(), "未连接", "确定");
}

std::shared_ptr<platform::ui::AlertView> showAlert(std::string_view message) {
  return alert(StringUtil::getAlertTitle(), std::string(message), confirm());
}

std::shared_ptr<platform::ui::AlertView> showAlert(std::string_view message, bool /*autoDismiss*/) {
  return showAlert(message);
}

std::shared_ptr<platform::ui::AlertView> showAlertWithTitle(std::string_view title, std::string_view message) {
  return alert(std::string(title), std::string(message), confirm());
}

void dimissAlertView(platform::ui::AlertView& view) { view.dismissWithClickedButtonIndex(0, true); }

std::shared_ptr<platform::ui::AlertView> showSearchTip() {
  return alert(StringUtil::getLocalizableString("search_tip"), "", confirm());
}

std::shared_ptr<platform::ui::AlertView> sendMsgForbidden() {
  return showAlert(StringUtil::getLocalizableString("chats_talksession_group_remove_notice"));
}

bool checkNetworkAndUserstatus() {
  const bool reachable =
      platform::ReachabilityWatch::forInternet()->currentStatus() != platform::ReachabilityStatus::NotReachable;
  // The user status is not asked for without a network. Past this line a reachable network means
  // that the status was not 0, which is how the message below is chosen.
  if (reachable && userStatus() == 0) return true;
  showAlert(StringUtil::getLocalizableString(reachable ? "user_is_offline" : "check_network"));
  return false;
}

void setUserStatusProvider(std::function<int()> p) {
  std::lock_guard<std::mutex> lock(providerMutex());
  provider() = std::move(p);
}

void showLoadingView(std::string_view text) { showIndicator(std::string(text), false); }

void hideLoadingView() { KVRLoadingView::currentIndicator()->hiddenForcibly(true); }

void showForwardTips() { showForwardTips("sent"); }

void showForwardTips(std::string_view key) { showIndicator(StringUtil::getLocalizableString(key), true); }

void showBanner(std::string_view message) {
  namespace ui = platform::ui;
  ui::Window* window = ui::Window::keyWindow();
  // Without a key window the message is dropped, not kept for later.
  if (!window) return;
  // The old banner goes at once, ahead of its timer. That timer holds its own label and so cannot
  // take down the newer banner.
  if (auto old = shownBanner().lock()) old->removeFromSuperview();
  const ui::Rect screen = window->bounds();
  // Leaves 8 points on either side: a window 320 wide gives a banner 304 wide.
  auto banner = std::make_shared<ui::Label>(ui::Rect(8, 24, screen.width() - 16, 64));
  banner->setTag(kBannerTag);
  banner->setText(std::string(message));
  banner->setNumberOfLines(0);
  banner->setTextAlignment(ui::TextAlignment::Center);
  banner->setTextColor(ui::Color::whiteColor());
  banner->setBackgroundColor(ui::Color::blackColor().withAlpha(0.8));
  banner->setCornerRadius(10);
  banner->setUserInteractionEnabled(false);
  window->addSubview(banner);
  shownBanner() = banner;
  // The timer holds the label weakly, so a banner replaced early need not live until the delay
  // ends.
  std::weak_ptr<ui::Label> weak = banner;
  platform::dispatchAfterMain(kBannerSeconds, [weak] {
    if (auto shown = weak.lock()) shown->removeFromSuperview();
  });
}

}  // namespace foundation::UserTipsUtil
