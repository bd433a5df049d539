// The peer's expense system on a free port with the client's settings
// pointed at it, on the manual clock pinned to 2026-03-15 09:08:07 in the
// golden profile's zone, in a fresh home.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/share/http_request_tool.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "testpeer/peer_expense.h"

namespace business::share::testing {

// The same value goes to the peer and to the client's settings in SetUp, so both sides work from
// one prefix. The digest below is worked from it and the pinned time, so a change to either needs
// a new digest.
inline constexpr char kPrefix[] = "Pxqmtrvzka";
// printf 'Pxqmtrvzka20260315090807' | md5sum
inline constexpr char kDigest[] = "bf59041425ed9842fd4eac45a45e52dd";
inline constexpr char kUser[] = "demo";

inline std::string text(const platform::Data& d) { return std::string(d.begin(), d.end()); }

// A derived fixture calls this SetUp before its own steps and this TearDown after them: the
// server, the settings override and the pinned time have to outlast whatever the derived fixture
// builds on them.
class ExpenseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::setMainThread();
    // 2026-03-15 09:08:07 in the golden profile's zone (Asia/Shanghai).
    pinned_ = *platform::Calendar().dateFromComponents(
        {.year = 2026, .month = 3, .day = 15, .hour = 9, .minute = 8, .second = 7});
    // The wall time is this base plus the monotonic reading, so what has already elapsed is taken
    // off: with 5 seconds on the monotonic clock the base is pinned_ - 5 and the wall reads
    // pinned_ now. It moves on from there as a test advances time.
    clock_.clock().setWallBase(pinned_ - clock_.clock().monotonicNow());
    peer_.setPrefix(kPrefix);
    peer_.install(server_);
    ASSERT_TRUE(server_.start().isOk());
    // Comes after the start because the URL carries the port, which is known once the server
    // listens.
    setExpenseSettingsOverride(ExpenseSettings{server_.url(testpeer::PeerExpense::kBasePath), kPrefix});
  }
  void TearDown() override {
    // Work still queued runs out here, while the server and the override it may use are in place.
    platform::VirtualTime::settle();
    setExpenseSettingsOverride(std::nullopt);
    server_.stop();
  }

  struct Outcome {
    int calls = 0;
    bool ok = false;
    std::string reply;
    std::optional<std::string> message;
  };
  // An empty `url` stands for the address built from the method. `params` must hold "method",
  // since at() throws without it. Both callbacks share ownership of the outcome, so an answer
  // arriving after the caller has returned still has somewhere to write.
  std::shared_ptr<Outcome> start(const ParamMap& params, std::string url = "") {
    auto out = std::make_shared<Outcome>();
    const std::string method = params.at("method");
    HttpRequestTool::create()->requestDatasWithUrl(
        url.empty() ? expenseUrl(method) : url, params,
        [out](const platform::Data& reply) {
          ++out->calls;
          out->ok = true;
          out->reply = text(reply);
        },
        [out](const std::optional<std::string>& message) {
          ++out->calls;
          out->message = message;
        });
    return out;
  }
  // Waits up to 60 virtual seconds for the first answer, then requires that success and failure
  // together were reported exactly once.
  Outcome call(const ParamMap& params, std::string url = "") {
    auto out = start(params, std::move(url));
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return out->calls > 0; }, 60));
    platform::VirtualTime::advance(30);  // a late answer would show as a second call
    EXPECT_EQ(out->calls, 1);
    return *out;
  }
  // FormStatus is added for the bill list alone; a request for another method goes without the
  // field.
  static ParamMap firstPage(std::string method = kFormList) {
    ParamMap p{{"method", method}, {"UserCode", kUser}, {"Action", "1"}, {"RowCount", "0"}, {"PageCurrent", "0"},
               {"DimId", ""},      {"BeginDate", ""},   {"EndDate", ""}, {"BillNumber", ""}};
    if (method == kFormList) p["FormStatus"] = "1";
    return p;
  }

  platform::ScopedTestHome home_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  platform::ScopedManualClock clock_;
  double pinned_ = 0;
  platform::HttpTestServer server_;
  testpeer::PeerExpense peer_;
};

// A screen at the root of the sub-app's container on a window of its own.
class ExpenseScreenTest : public ExpenseTest {
 protected:
  void TearDown() override {
    close();
    ExpenseTest::TearDown();
  }
  // Runs before each open and again at teardown, so a test may open several screens in turn; with
  // nothing open the resets do nothing. The bar's appearance is global and is put back so that it
  // does not reach the next screen.
  void close() {
    window_.reset();
    nav_.reset();
    platform::ui::NavigationBar::setAppearance(nullptr);
    platform::VirtualTime::settle();
  }
  template <class T>
  std::shared_ptr<T> open(std::shared_ptr<T> root) {
    close();
    nav_ = KTWRootNavigationController::create(root);
    window_ = std::make_shared<platform::ui::Window>();
    window_->setRootViewController(nav_);
    window_->makeKeyAndVisible();
    driver_.settle();
    return root;
  }

  platform::ui::ScopedTextMeasurer measurer_{std::make_shared<platform::ui::PangoTextMeasurer>()};
  std::shared_ptr<KTWRootNavigationController> nav_;
  std::shared_ptr<platform::ui::Window> window_;
  platform::ui::UIDriver driver_;
};

}  // namespace business::share::testing
