// The contact screens' peer-test fixture: the golden device, the shipped
// bundle in Chinese, the application's features and contact screens, alice
// (1001) logged in against the local peer the way the application logs in,
// and a shown window whose navigation stack the test screens go on.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chat/talk_session_view_controller.h"
#include "connection/features.h"
#include "connection/tests/notice_test_support.h"
#include "contacts/contact_screens.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/kvr_loading_view.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"

namespace contacts::testing {

class ContactsPeerTest : public connection::testing::NoticePeerTest {
 protected:
  ContactsPeerTest() : device_(platform::DeviceProfile::golden()) {}

  // The application installs its features once for the process.
  bool restoresFeatures() const override { return false; }

  void SetUp() override {
    NoticePeerTest::SetUp();
    EXPECT_TRUE(platform::ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    beforeLogin();
    if (HasFatalFailure()) return;
    connection::installFeatures(c());
    installContactScreens();
    ASSERT_TRUE(loginAlice());
    window_->makeKeyAndVisible();
    platform::Application::shared().resetForTesting();
  }

  // Set-up a test needs before the features are installed and alice logs in.
  virtual void beforeLogin() {}

  void TearDown() override {
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    chat::talkSessionViewController::getTalkSession()->resetForTesting();
    platform::Application::shared().resetForTesting();
    NoticePeerTest::TearDown();
  }

  static store::uVarloDAO& db() { return store::uVarloDAO::getDatabase(); }
  static store::UserDataDAO& userData() { return store::UserDataDAO::getDatabase(); }

  // A root screen in a navigation stack in the window.
  platform::ui::ViewController& showRoot() {
    root_ = std::make_shared<platform::ui::ViewController>();
    nav_ = std::make_shared<platform::ui::NavigationController>(root_);
    window_->setRootViewController(nav_);
    driver_.settle();
    return *root_;
  }

  // Closes the shown dialogs by their last button.
  void dismissDialogs() {
    for (int i = 0; i < 10 && !platform::ui::visibleDialogs().empty(); ++i) {
      platform::ui::visibleDialogs().back()->pressButton(platform::ui::visibleDialogs().back()->dialogButtonTitles().size() -
                                                         1);
      driver_.waitForAnimations();
    }
  }
  static bool loadingShown() {
    auto indicator = foundation::KVRLoadingView::currentIndicator();
    return indicator->superview() != nullptr && indicator->alpha() > 0;
  }
  // The user-data changes the peer saw: "type/op:ids".
  std::vector<std::string> modis() {
    std::vector<std::string> out;
    for (const auto& m : im().roamingModis()) {
      std::string ids;
      for (auto id : m.ids) ids += (ids.empty() ? "" : ",") + std::to_string(id);
      out.push_back(std::to_string(m.dataType) + "/" + std::to_string(m.operation) + ":" + ids);
    }
    return out;
  }

  platform::ScopedDeviceProfile device_;
  std::shared_ptr<platform::ui::Window> window_ = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::ViewController> root_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  platform::ui::UIDriver driver_;
};

}  // namespace contacts::testing
