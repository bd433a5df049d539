// StoreScreenTest: the base of the store-task screen tests: a fresh home on
// the test clock, the golden device and text measurer, the peer's store API
// on loopback, the module installed, and a navigation stack presented over
// the window's root, all taken down again after the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "subapps/business/storetasks/install.h"
#include "subapps/business/storetasks/tests/store_tasks_peer.h"

namespace business::testing {

class StoreScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installStoreTasks();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
    nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    root_->presentViewController(nav_, false);
  }
  void TearDown() override {
    if (root_->presentedViewController()) root_->dismissViewController(false);
    nav_.reset();
    window_->setRootViewController(nullptr);
    driver_.settle();
  }
  // The stack's top screen once its animations are over, if it is a Screen.
  template <class Screen>
  Screen* top() {
    driver_.waitForAnimations();
    return dynamic_cast<Screen*>(nav_->topViewController());
  }
  bool until(const std::function<bool()>& done, double seconds = 10) {
    return platform::VirtualTime::runUntil(done, seconds);
  }
  std::vector<platform::Dictionary> sent(const std::string& op) const { return peer_.sent(op); }
  bool shows(const std::string& text) const { return driver_.findByText(text) != nullptr; }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  platform::ui::ScopedTextMeasurer measurer_{std::make_shared<platform::ui::PangoTextMeasurer>()};
  StoreTasksPeer peer_;
  platform::ui::UIDriver driver_;
  std::shared_ptr<platform::ui::Window> window_ =
      std::make_shared<platform::ui::Window>(platform::ui::Screen::bounds());
  std::shared_ptr<platform::ui::ViewController> root_ = std::make_shared<platform::ui::ViewController>();
  std::shared_ptr<platform::ui::NavigationController> nav_;
};

}  // namespace business::testing
