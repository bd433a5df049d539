// Shared set-up of the session tests: the foundation's test environment with
// a VESK main bundle of the test's own (drawn pictures under the names the
// login screens load, and the texts they show), the golden device profile,
// pinned fonts, an application window the main-screen hook works on, and a
// clean application manager. Scenario tests add the local peer.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "connection/conn.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/drawing.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "session/application_manager.h"
#include "session/main_screen.h"

namespace session::testing {

namespace ui = platform::ui;

// The texts the session's screens and alerts show, as the build ships them.
inline constexpr char kTestStrings[] = R"("login" = "登录";
"login_fail" = "登录失败";
"logining" = "正在登录...";
"account" = "帐号";
"password" = "密码";
"account_is_null" = "帐号不能为空";
"password_is_null" = "密码不能为空";
"check_network" = "网络不可用，请检查网络";
"Connection_failed" = "连接服务器失败";
"login_cmd_send_error" = "登录命令发送失败";
"login_timeout" = "登录超时";
"confirm" = "确定";
"save" = "保存";
"later" = "以后再说";
"update_at_once" = "立即升级";
"has_new_version" = "有新版本";
"connResult_invalidPasswd" = "密码错误";
"connResult_forbiddenUser" = "帐号已被禁用";
"Your_account_has_been_logged_elsewhere" = "您的帐号已在其他设备登录";
)";
inline constexpr char kTestAppStrings[] = R"("input_account" = "请输入帐号";
"input_password" = "请输入密码";
)";

// A rounded tile with a short mark in its middle.
inline ui::Image drawMark(ui::Size size, ui::Color colour, const std::string& text) {
  ui::Context c(size, 1);
  ui::Path back;
  back.addRoundedRect({0, 0, size.width, size.height}, size.width / 5);
  c.setFillColor(colour);
  c.fillPath(back);
  if (!text.empty()) {
    c.drawText(text, {size.width * 0.2, size.height / 2 - 10}, ui::Font::boldSystemFont(22), ui::Color::whiteColor());
  }
  return c.makeImage();
}

// The screens' environment over a test base: FoundationTest for screens
// alone, ConnPeerTest for scenarios against the peer.
template <class Base>
class SessionScreenTest : public Base {
 protected:
  SessionScreenTest() : device_(platform::DeviceProfile::golden()) {
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    bundle_ = this->useOwnMainBundle("VESKBundle");
    put("login_logo", drawMark({120, 120}, ui::Color::rgb255(27, 73, 138), "uVarlo"));
    put("userlogo", drawMark({22, 22}, ui::Color::rgb255(120, 144, 156), ""));
    put("password_icon", drawMark({22, 22}, ui::Color::rgb255(120, 144, 156), ""));
    put("invisible", drawMark({30, 30}, ui::Color::rgb255(189, 189, 189), ""));
    put("visible", drawMark({30, 30}, ui::Color::rgb255(30, 136, 229), ""));
    put("server_config", drawMark({24, 24}, ui::Color::rgb255(96, 125, 139), ""));
    put("checkbox_unchecked", drawMark({15, 15}, ui::Color::rgb255(200, 200, 200), ""));
    put("checkbox_checked", drawMark({15, 15}, ui::Color::rgb255(30, 136, 229), ""));
    for (const char* lang : {"zh-Hans", "en"}) {
      foundation::testing::writeText(bundle_ + "/" + lang + ".lproj/Localizable.strings", kTestStrings);
      foundation::testing::writeText(bundle_ + "/" + lang + ".lproj/AppLocalized.strings", kTestAppStrings);
      foundation::testing::writeText(bundle_ + "/" + lang + ".lproj/InfoPlist.strings",
                                     "\"CFBundleDisplayName\" = \"优瓦络\";\n");
    }
    foundation::LanUtil::setUserlanguage("zh-Hans");
    ApplicationManager::resetForTesting();
    ApplicationManager::getManager().setIsNetworkOk(true);
    platform::Application::shared().resetForTesting();
    window_->makeKeyAndVisible();
    MainScreenHook::sharedUtil().setWindow(window_);
    MainScreenHook::sharedUtil().setFactory(nullptr);
  }

  ~SessionScreenTest() override {
    connection::conn::getConn().shutdown();
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    ApplicationManager::resetForTesting();
    platform::Application::shared().resetForTesting();
  }

  void put(const std::string& name, const ui::Image& image) {
    ASSERT_TRUE(image.writePng(bundle_ + "/" + name + ".png").isOk()) << name;
  }

  // The controller inside a navigation controller at the window's root.
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> controller) {
    window_->setRootViewController(std::make_shared<ui::NavigationController>(controller));
    driver_.settle();
    return controller;
  }

  // The top alert's title and message ("" when none shows).
  std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    if (dialogs.empty()) return "";
    return dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }
  void dismissDialogs() {
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }

  static void expectGolden(const std::string& name) {
    ui::Window::layoutVisibleWindows();
    ui::GoldenResult r = ui::checkGolden(ui::Window::renderScreen(), "session/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << r.message;
  }

  platform::ScopedDeviceProfile device_;
  std::string bundle_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

using SessionTest = SessionScreenTest<foundation::testing::FoundationTest>;

// The session against the local peer serving the default fixture (the
// connection tests' environment): the servers also saved as the user's
// settings (they survive loadConfig), alice's saved login, not logged out.
// Tear-down waits for the login threads before the session and the peer go.
class SessionPeerTest : public SessionScreenTest<connection::testing::ConnPeerTest> {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    foundation::uVarloConfig::getConfig().saveUserConfig(platform::Dictionary{
        {"PrimaryServerUrl", "127.0.0.1"},
        {"PrimaryServerPort", static_cast<int>(peer_->primary().port())},
        {"SecondServerUrl", "127.0.0.1"},
        {"SecondServerPort", static_cast<int>(peer_->second().port())},
    });
    foundation::UserDefaults::saveUserIsExit(false);
  }

  void TearDown() override {
    ApplicationManager::resetForTesting();
    ConnPeerTest::TearDown();
    c().isKick = c().isDisable = c().isInvalidPassword = false;
    c().forceUpdate = c().hasNewVersion = false;
  }

  std::size_t logins() { return im().received(21).size(); }

  // Launch preparation of the manager (no delegate) and an active app.
  void launchManager() {
    ApplicationManager::getManager().callWhenAppLaunch();
    platform::Application::shared().launch();
  }
  bool waitLoginThreads(double seconds = 60) {
    return platform::VirtualTime::runUntil(
        [] { return ApplicationManager::getManager().loginThreadsRunning() == 0; }, seconds);
  }
};

}  // namespace session::testing
