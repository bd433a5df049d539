// UserTipsUtil: the program's standard alerts (one button, the build's
// alert title unless given) and the common uses of the shared loading
// indicator. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {
class AlertView;
class ViewController;
}  // namespace platform::ui

namespace foundation::UserTipsUtil {

// Each alert shown is returned, already showing.
std::shared_ptr<platform::ui::AlertView> showNoConnectAlert();  // "未连接", "确定"
std::shared_ptr<platform::ui::AlertView> showAlert(std::string_view message);
std::shared_ptr<platform::ui::AlertView> showAlert(std::string_view message, bool autoDismiss);
std::shared_ptr<platform::ui::AlertView> showAlertWithTitle(std::string_view title, std::string_view message);
// As if its first button were tapped.
void dimissAlertView(platform::ui::AlertView& alert);
std::shared_ptr<platform::ui::AlertView> showSearchTip();
std::shared_ptr<platform::ui::AlertView> sendMsgForbidden();

// A banner at the top of the key window telling `message` without taking
// touches or the screen: it goes by itself after kBannerSeconds; a newer one
// replaces it. Tagged kBannerTag.
inline constexpr double kBannerSeconds = 4;
inline constexpr int kBannerTag = 3977;
void showBanner(std::string_view message);

// True when the network is reachable and the session's user is online;
// otherwise shows "check_network" (no network, whatever the user status) or
// "user_is_offline" and answers false.
bool checkNetworkAndUserstatus();
// The session's user status (0 online); by default 0 while the connection
// state is ready, else 2. The connection layer installs its own; nullptr
// restores the default.
void setUserStatusProvider(std::function<int()> provider);

// The shared indicator: main text and spinner, shown.
void showLoadingView(std::string_view text);
// hiddenForcibly(true).
void hideLoadingView();
// Main text from "sent" (or the key given), the tick, shown; the caller
// hides it.
void showForwardTips();
void showForwardTips(std::string_view key);

}  // namespace foundation::UserTipsUtil
