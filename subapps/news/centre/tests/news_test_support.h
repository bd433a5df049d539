// A news server of the tests' own (the peer's, on a free port) with the
// client's news settings pointed at it, on the manual clock in a fresh home.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/news_requests.h"
#include "testpeer/peer_news.h"

namespace news::testing {

namespace ui = platform::ui;

inline constexpr char kTestAppKey[] = "3f6c2a9d8e1b4c7a9d2e5f8a1b3c6d9e";
inline constexpr char kTestSignKey[] = "0123456789ABCDEF0123456789ABCDEF";

// `count` activities, newest month first: `perMonth` items per month from
// month `first` down.
platform::Array makeActivities(int count, int perMonth = 7, int first = 12, const std::string& title = "活动");

class NewsServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::setMainThread();
    peer_.setKeys(kTestAppKey, kTestSignKey);
    install();
  }
  void install() {
    peer_.install(server_, "");
    ASSERT_TRUE(server_.start().isOk());
    std::string base = server_.url("/");
    base.pop_back();
    setNewsSettingsOverride(NewsSettings{base, kTestAppKey, kTestSignKey});
  }
  void TearDown() override {
    platform::VirtualTime::settle();
    setNewsSettingsOverride(std::nullopt);
    server_.stop();
  }
  bool runUntil(const std::function<bool()>& done, double limit = 40) {
    return platform::VirtualTime::runUntil(done, limit);
  }

  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::HttpTestServer server_;
  testpeer::PeerNews peer_;
};

// The same on a window of the tests' own, with the source's resources as
// the bundle and the golden device.
class NewsScreensTest : public NewsServerTest {
 protected:
  void SetUp() override {
    NewsServerTest::SetUp();
    previousBundle_ = platform::AppHome::bundleRoot();
    const char* source = std::getenv("UVARLO_SOURCE_DIR");
    platform::AppHome::setBundleRoot(std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources");
  }
  void TearDown() override {
    if (window_) window_->setRootViewController(nullptr);
    window_.reset();
    nav_.reset();
    NewsServerTest::TearDown();
    platform::AppHome::setBundleRoot(previousBundle_);
  }
  ui::NavigationController& show(std::shared_ptr<ui::ViewController> root) {
    nav_ = std::make_shared<ui::NavigationController>(std::move(root));
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    settle();
    return *nav_;
  }
  void settle() { driver_.settle(); }
  bool wait(const std::function<bool()>& done, double limit = 40) {
    const bool ok = runUntil(done, limit);
    settle();
    return ok;
  }
  std::size_t requestsOf(const char* path) const { return peer_.requestsOf(path).size(); }

  std::string previousBundle_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

}  // namespace news::testing
