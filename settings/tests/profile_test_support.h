// The own-profile tests' fixture: the golden device, the shipped bundle in
// Chinese (a 36 × 48 default logo unless a test keeps the shipped one), the
// application's features and profile screens, the peer's HTTP side as the
// file server, alice (1001) logged in against the local peer the way the
// application logs in, and a shown window with a navigation stack.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/features.h"
#include "connection/tests/notice_test_support.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/logo_pictures.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "settings/profile_screens.h"
#include "store/emp.h"
#include "store/uvarlo_dao.h"

namespace settings::testing {

namespace ui = platform::ui;

inline constexpr std::uint32_t kAliceId = 1001;

// A flat picture of `size` points.
inline ui::Image flatPicture(ui::Size size, ui::Color colour) {
  ui::Context c(size, 1);
  c.setFillColor(colour);
  c.fillRect(ui::Rect(0, 0, size.width, size.height));
  return c.makeImage();
}

class ProfilePeerTest : public connection::testing::NoticePeerTest {
 protected:
  ProfilePeerTest() : device_(platform::DeviceProfile::golden()) {}

  bool restoresFeatures() const override { return false; }

  void SetUp() override {
    NoticePeerTest::SetUp();
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    bundle_ = useShippedVESKBundle([](const std::string& name) {
      return !name.ends_with(".plist") && !name.ends_with(".key") && !name.starts_with("male");
    });
    ASSERT_TRUE(flatPicture(ui::Size(36, 48), ui::Color::rgb255(120, 160, 200)).writePng(bundle_ + "/male.png").isOk());
    foundation::LanUtil::setUserlanguage("zh-Hans");
    configure(platform::Dictionary{{"FileServerUrl", "127.0.0.1"},
                                   {"FileServerPort", peer_->http().port()},
                                   {"FileServerPath", "/"},
                                   {"CanModifyUserInfo", true},
                                   {"UploadUserLogoWidth", 120},
                                   {"UploadUserLogoHeight", 160}});
    foundation::installLogoPictures();
    connection::installFeatures(c());
    installProfileScreens();
    ASSERT_TRUE(loginAlice());
    window_->makeKeyAndVisible();
    platform::Application::shared().resetForTesting();
  }

  void TearDown() override {
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    platform::Application::shared().resetForTesting();
    NoticePeerTest::TearDown();
  }

  // `screen` on a navigation stack whose root is a plain screen.
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    root_ = std::make_shared<ui::ViewController>();
    nav_ = std::make_shared<ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    driver_.settle();
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  ui::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }

  // "title/message" of the top alert ("" when none shows).
  static std::string topAlert() {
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
  static bool loadingShown() {
    auto indicator = foundation::KVRLoadingView::currentIndicator();
    return indicator->superview() != nullptr && indicator->alpha() > 0;
  }
  // The profile changes the peer saw, as "field:value".
  std::vector<std::string> changes() {
    std::vector<std::string> out;
    for (const auto& m : im().profileChanges()) out.push_back(std::to_string(m.field) + ":" + m.value);
    return out;
  }
  static std::shared_ptr<store::Emp> alice() { return store::uVarloDAO::getDatabase().getEmpInfo("1001"); }
  static std::string L(const char* key) { return foundation::StringUtil::getLocalizableString(key); }

  static void expectGolden(const std::string& name) {
    ui::Window::layoutVisibleWindows();
    ui::GoldenResult r = ui::checkGolden(ui::Window::renderScreen(), "settings/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << r.message;
  }

  platform::ScopedDeviceProfile device_;
  std::string bundle_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

}  // namespace settings::testing
