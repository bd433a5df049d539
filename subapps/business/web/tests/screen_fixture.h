// A fixture for the web modules' screens: real pages from a loopback server
// on the test clock, the base-address settings pointing at it, the usage
// collector on it (the module ids tracked), a fresh home, and a navigation
// stack in a window for the screen under test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/share_kit.h"
#include "platform/ui/web_view.h"
#include "platform/ui/window.h"

namespace business::testing {

class WebScreenTest : public ::testing::Test {
 protected:
  // Settings pointing at the server, besides the base addresses.
  virtual platform::Dictionary moreSettings() const { return {}; }

  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(UVARLO_TEST_SOURCE_ROOT "/resources");
    platform::setDebugLogSink([this](const std::string& line) { log_.push_back(line); });
    server_.route("POST", "/XC.gif", [this](const platform::TestHttpRequest& r) {
      std::lock_guard<std::mutex> lock(mu_);
      const std::size_t at = r.body.find("moduleId=");
      if (at != std::string::npos) {
        tracked_.push_back(r.body.substr(at + 9, r.body.find('&', at) - at - 9) + " " +
                           (r.body.find("Leave") != std::string::npos ? "leave" : "enter"));
      }
      return platform::TestHttpResponse::text(200, "");
    });
    ASSERT_TRUE(server_.start().isOk());
    base_ = "http://127.0.0.1:" + std::to_string(server_.port());
    platform::Dictionary settings = moreSettings();
    for (const char* key : {"webAutomationMonitorBaseUrl", "webSystemMonitorBaseUrl", "webRobotBaseUrl",
                            "webPortraitBaseUrl", "webOpinionBaseUrl", "webShopBaseUrl", "webPlatformBaseUrl"}) {
      if (!settings.contains(key)) settings.set(key, platform::Value(base_));
    }
    settings.set("trackingCollectorHost", platform::Value("127.0.0.1:" + std::to_string(server_.port())));
    settings.set("salesVaxoPayBaseUrl", platform::Value(base_ + "/"));
    settings.set("salesEmployeeBaseUrl", platform::Value(base_ + "/report/employee_sale?"));
    platform::Bundle::setInfoOverrides(settings);
    connection::conn::getConn().user_code.set("1008601");
    platform::ui::ShareKit::shared().resetForTesting();
    nav_ = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    window_ = std::make_shared<platform::ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_.reset();
    nav_.reset();
    platform::VirtualTime::settle();
    platform::ui::ShareKit::shared().resetForTesting();
    platform::Bundle::setInfoOverrides({});
    platform::setDebugLogSink(nullptr);
    platform::AppHome::setBundleRoot(previousBundle_);
  }

  // A page answering its own text, under `path`.
  void page(const std::string& path, const std::string& html) {
    server_.route("GET", path, [html](const platform::TestHttpRequest&) {
      return platform::TestHttpResponse::text(200, html, "text/html; charset=utf-8");
    });
  }
  template <class T>
  std::shared_ptr<T> push(std::shared_ptr<T> screen) {
    nav_->pushViewController(screen, false);
    platform::VirtualTime::runUntil([] { return false; }, 0.5);
    return screen;
  }
  // Runs the loop until the web view's document holds `text` (or 30 s).
  static bool shows(platform::ui::WebView* view, const std::string& text) {
    return platform::VirtualTime::runUntil(
        [&] { return view && !view->isLoading() && view->visibleText().find(text) != std::string::npos; }, 30);
  }
  bool logged(const std::string& part) const {
    for (const auto& l : log_) {
      if (l.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> tracked() {
    platform::VirtualTime::runUntil([] { return false; }, 2);
    std::lock_guard<std::mutex> lock(mu_);
    return tracked_;
  }

  platform::ScopedManualClock clock_;
  platform::ScopedTestHome home_;
  platform::HttpTestServer server_;
  std::string base_;
  std::string previousBundle_;
  std::vector<std::string> log_;
  std::mutex mu_;
  std::vector<std::string> tracked_;
  std::shared_ptr<platform::ui::NavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
};

}  // namespace business::testing
