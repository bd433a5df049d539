// The customer book's screens on a window of their own against the peer's
// router, in the golden device profile with the real text measurer.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/crm/crm_screens.h"
#include "subapps/business/crm/install.h"
#include "subapps/business/crm/tests/crm_test_support.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business::crm::testing {

namespace ui = platform::ui;

inline std::string resources() {
  // The environment variable wins over the root compiled in. The null check matters because a
  // std::string must not be built from a null pointer.
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources";
}

// A customer for the pictures: every field the rows show.
inline platform::Dictionary fullCustomer(const std::string& id, const std::string& name, const char* group) {
  platform::Dictionary c = customer(id, name, {{"2", "鞋服", "鞋子"}, {"2", "家电", "空调"}, {"1", "数码", "手机"}});
  // Replaces the single number that customer() has put in, so the pictures show a customer with
  // two.
  c.set("phones", platform::Array{platform::Dictionary{{"phoneNo", "13800138000"}},
                                  platform::Dictionary{{"phoneNo", "13900139000"}}});
  // A null group leaves out the whole socialGroup entry, job included, which gives a customer
  // without that data.
  if (group) c.set("socialGroup", platform::Dictionary{{"group", group}, {"job", "店员"}});
  c.set("sex", "女");
  c.set("marry", "已婚");
  c.set("car", "有车");
  c.set("children", "1个");
  c.set("houseCondition", platform::Dictionary{{"own", "自有"}, {"structure", "三室"}, {"decoration", "已装修"},
                                               {"houseSpace", "90"}});
  c.set("salary", "8000");
  c.set("preAddress", "上海市上海市浦东新区");
  c.set("address", "世纪大道100号");
  return c;
}

// Adds a window, a device profile and the bundle's resources to the router fixture. Screens live
// only between the base class's SetUp() and TearDown(), while its server and settings are in
// place.
class CrmScreensTest : public CrmRouterTest {
 protected:
  void SetUp() override {
    CrmRouterTest::SetUp();
    // The bundle root is process-wide, so the old value is kept here and put back in TearDown()
    // for the tests that follow.
    previousBundle_ = platform::AppHome::bundleRoot();
    platform::AppHome::setBundleRoot(resources());
    // The screens open one another by class name.
    installCrmScreens();
    makeWindow();
  }
  void TearDown() override {
    // Screens go first, while the server still runs. The three seconds then let delayed work they
    // left behind run out before the base class cancels requests and stops the server.
    dropWindow();
    platform::VirtualTime::advance(3);
    CrmRouterTest::TearDown();
    platform::AppHome::setBundleRoot(previousBundle_);
  }
  void makeWindow() {
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void dropWindow() {
    window_->setRootViewController(nullptr);
    // Iterates over a copy, because removeFromSuperview() changes the window's own list and would
    // invalidate the loop's iterators.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) v->removeFromSuperview();
    window_.reset();
    nav_.reset();
  }
  template <typename Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> root) {
    // Replaces the container of an earlier show(), and the root comes back with its own type so a
    // test can call it directly.
    nav_ = KTWRootNavigationController::create(root);
    window_->setRootViewController(nav_);
    driver_.settle();
    return root;
  }
  bool wait(const std::function<bool()>& done, double limit = 40) {
    // The result is taken before settling, so it tells only whether the condition was met within
    // the limit, not whether the screen came to rest.
    const bool ok = runUntil(done, limit);
    driver_.settle();
    driver_.waitForAnimations();
    return ok;
  }
  std::shared_ptr<KTWCRMMianViewController> openList() {
    auto list = show(std::make_shared<KTWCRMMianViewController>());
    // A recorded request shows only that the list was asked for. The hidden overlay is needed as
    // well, as the rows may still be on their way.
    EXPECT_TRUE(wait([&] { return !peer_.requestsOf("list").empty() && !overlayOn(*list); }));
    return list;
  }
  static bool overlayOn(ui::ViewController& screen) {
    auto* o = ui::ProgressOverlay::forView(*screen.view());
    // A view that never had an overlay gives null, which counts as not showing.
    return o && o->isShowing();
  }
  // Scrolls the list past its end so that its footer starts the next page.
  void scrollToEnd(KTWCRMMianViewController& list) {
    ui::TableView& table = *list.mainTable();
    // Lay out first, since the maximum offset depends on the current content size. The 60 points
    // beyond it are the overscroll.
    table.layoutIfNeeded();
    table.setContentOffset(ui::Point(0, table.maximumContentOffset().y + 60));
    list.scrollViewDidScroll(table);
    // Goes just past the footer's delay so that the load starts. The answer is not awaited here;
    // the test has to wait for it.
    platform::VirtualTime::advance(ui::LoadMoreFooter::kLoadDelay + 0.1);
  }
  std::vector<std::string> listPagesAsked() const {
    std::vector<std::string> out;
    for (const auto& r : peer_.requestsOf("list")) out.push_back(r.params["pageNo"].stringValue());
    return out;
  }
  void golden(const std::string& name) {
    // Rendering in the middle of an animation would give a picture that depends on timing.
    driver_.settle();
    driver_.waitForAnimations();
    const auto result = ui::checkGolden(ui::Window::renderScreen(), "subapps/business/crm/tests/goldens/" + name);
    EXPECT_TRUE(result.passed) << result.message;
  }

  std::string previousBundle_;
  // Members are destroyed in reverse order, so profile and measurer outlast the window and the
  // screens measured with them. The optional lets a test end the profile early, and in_place
  // builds the guard without moving it.
  std::optional<platform::ScopedDeviceProfile> profile_{std::in_place, platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<KTWRootNavigationController> nav_;
  ui::UIDriver driver_;
};

}  // namespace business::crm::testing
