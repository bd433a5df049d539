// The evaluation screens' tests: the peer's staff API with the demo
// fixture's evaluation model, the sub-app's container in a window on the
// test clock, and the driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/user_defaults.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/alert.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/evaluation/review/evaluation_screens.h"
#include "subapps/business/shell/net/tests/staff_api_peer.h"
#include "subapps/business/shell/ui/loading.h"
#include "testpeer/peer_evaluation.h"

namespace business::testing {

namespace ui = platform::ui;

// Base of the evaluation tests. The constructor prepares the peer and the user, open() puts a
// screen on show, and the remaining helpers run the test clock, look at the top screen or read
// back what was sent.
class EvaluationTest : public ::testing::Test {
 protected:
  EvaluationTest() {
    // EXPECT reports a failed load but lets the test run on.
    EXPECT_TRUE(testpeer::loadEvaluationFixture(sourceRoot() + "/testpeer/fixtures/demo.json", evaluation_).isOk());
    evaluation_.install(peer_.api());
    // The comment store is looked up under this same employee id in the flow tests.
    foundation::UserDefaults::saveVESKEmpId("100001");
  }
  ~EvaluationTest() override {
    // Open dialogs are dismissed first, while the window and its screens still exist; the
    // appearance is reset last so that it does not carry over to the next test.
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    window_.reset();
    nav_.reset();
    ui::NavigationBar::setAppearance(nullptr);
  }

  // `root` in the sub-app's container, shown and settled.
  template <class T>
  std::shared_ptr<T> open(std::shared_ptr<T> root) {
    // A second call in one test replaces the container and the window of the first.
    nav_ = KTWRootNavigationController::create(root);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    idle();
    return root;
  }
  ui::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }
  template <class T>
  T* topAs() const {
    // Null when the top screen is of another class or nothing is open, so check it before use.
    return dynamic_cast<T*>(top());
  }
  // Until no loading indicator covers the top screen, then the animations.
  void idle() {
    EXPECT_TRUE(platform::VirtualTime::runUntil(
        [&] {
          // top() is asked anew on each check because the top screen can change while the clock
          // runs; no screen or no indicator counts as idle.
          auto indicator = top() ? loadingView(*top()->view()) : nullptr;
          return !indicator || !indicator->isLoading();
        },
        60));
    driver_.waitForAnimations(10);
  }
  bool shows(const std::string& text) const { return driver_.findByText(text) != nullptr; }
  // A tip appears (and is still up).
  bool tipped(const std::string& text) {
    // Returns as soon as the text is up, so call it before idle(), which runs the clock further.
    return platform::VirtualTime::runUntil([&] { return shows(text); }, 60);
  }
  std::vector<testpeer::PeerStaffApi::Request> sent(const std::string& code) {
    std::vector<testpeer::PeerStaffApi::Request> out;
    for (auto& r : peer_.api().requests()) {
      // The code is taken from the request itself or, when that is empty, from its jkId parameter.
      // The result is a copy in the order of the peer's list, covering the whole test so far.
      const std::string jkid = r.jkid.empty() ? r.params.stringForKey("jkId") : r.jkid;
      if (jkid == code) out.push_back(r);
    }
    return out;
  }

  // Members are built in this order before the constructor's body runs and destroyed in reverse,
  // so the home, clock and profile scopes outlast the peer, the container and the window.
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  StaffApiPeer peer_;
  testpeer::PeerEvaluation evaluation_;
  std::shared_ptr<KTWRootNavigationController> nav_;
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

}  // namespace business::testing
