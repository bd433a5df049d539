// The salary screens in a window of their own, in the sub-app's container,
// against the peer's staff API with its salary model (demo.json), on the
// test clock, logged in as "demo" (its verifier kept, its VESK token set).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/keychain.h"
#include "platform/ui/alert.h"
#include "platform/ui/gesture.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/login_password.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_salary.h"
#include "testpeer/peer_staff_api.h"

namespace business::testing {

namespace ui = platform::ui;

// The environment variable wins over the path built in at compile time. Only an unset variable
// falls back; one set to an empty text is used as it is.
inline std::string sourceRoot() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return source ? source : UVARLO_TEST_SOURCE_ROOT;
}

class SalaryTest : public ::testing::Test {
 protected:
  // The order matters: the server must be started before its port can go into the base URL, and
  // the salary model is loaded before it is installed on the staff API. The bundle root, info
  // overrides and hooks are static settings that outlast the fixture, so TearDown has to undo
  // each.
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(sourceRoot() + "/resources");
    today(2018, 5, 20);
    ASSERT_TRUE(http_.start().isOk());
    api_.install(http_);
    ASSERT_TRUE(salary_.load(sourceRoot() + "/testpeer/fixtures/demo.json").isOk());
    salary_.install(api_);
    platform::Bundle::setInfoOverrides(
        platform::Dictionary{{kBusinessServerBaseUrlSetting, platform::Value("http://127.0.0.1:" + std::to_string(http_.port()))}});
    // The tip hook captures this fixture, so it must be replaced before the fixture goes; TearDown
    // sets empty hooks.
    setStaffApiHooks({.tip = [this](const std::string& text) { tips_.push_back(text); },
                      .deviceId = [] { return std::optional<std::string>("DEVICE-1"); }});
    logInAs("demo", "demo1234", "vesk7a21c9", "2001");
  }
  void TearDown() override {
    while (!ui::visibleDialogs().empty()) ui::visibleDialogs().back()->pressButton(0), driver_.settle();
    // The window holds the container as its root, so both references are dropped before the driver
    // settles what remains.
    window_.reset();
    nav_.reset();
    driver_.settle();
    setStaffApiHooks({});
    ui::NavigationBar::setAppearance(nullptr);
    platform::Bundle::setInfoOverrides({});
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  // Now is that day at 12:00 local time.
  void today(int y, int m, int d) {
    const double noon = *platform::Calendar().dateFromComponents({.year = y, .month = m, .day = d, .hour = 12});
    // The wall clock is the base plus the monotonic time, so the time already elapsed is taken
    // off: with 40 s elapsed the base is noon less 40 s. This lets a test change the day midway.
    clock_.clock().setWallBase(noon - clock_.clock().monotonicNow());
  }
  // Replaces the previous login. The token and the employee number must belong together, as the
  // peer refuses a slip for another employee's number.
  void logInAs(const std::string& account, const std::string& password, const std::string& token,
               const std::string& empNo) {
    foundation::UserDefaults::setPassword(password, account);
    store::keepLoginPassword(account, password);
    foundation::UserDefaults::saveVESKToken(token);
    foundation::UserDefaults::saveVESKEmpId(empNo);
  }

  // The staff home in the container, with `screen` pushed on it.
  void show(std::shared_ptr<ui::ViewController> screen, bool settleAfter = true) {
    // Each call builds a new container and window, dropping the former ones. The home settles
    // first, so that the pushed screen starts from a quiet state.
    nav_ = KTWRootNavigationController::create(std::make_shared<KTWRootViewController>());
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
    nav_->pushViewController(std::move(screen), false);
    if (settleAfter) settle();
  }
  // Lets the requests, the overlay and the animations end.
  void settle() {
    // Several rounds, because an answer can start new work: an accepted password opens the slip,
    // which sends its own request. Virtual time advances by at least 1.5 s in all, which tests
    // with a stalled peer must reckon with.
    for (int i = 0; i < 3; ++i) {
      platform::VirtualTime::advance(0.5);
      driver_.waitForAnimations(10);
    }
  }
  // The container owns the screen; the pointer is good only while the screen stays on its stack.
  ui::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }
  std::string topAlert() const {
    const auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogMessage();
  }
  void dismissAlert() {
    ASSERT_FALSE(ui::visibleDialogs().empty());
    ui::visibleDialogs().back()->pressButton(0);
    settle();
  }
  // The staff API's codes asked so far, in order.
  std::vector<std::string> codesAsked() const {
    // Covers the requests since the last clearRequests, whatever their outcome, so refused and
    // stalled ones count too.
    std::vector<std::string> codes;
    for (const auto& r : api_.requests()) codes.push_back(r.jkid);
    return codes;
  }

  // Members are destroyed in reverse order: the driver, window and container go before the peers,
  // and the scoped clock and home go last.
  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  testpeer::PeerHttp http_;
  testpeer::PeerStaffApi api_;
  testpeer::PeerSalary salary_;
  std::vector<std::string> tips_;
  std::shared_ptr<KTWRootNavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

}  // namespace business::testing
