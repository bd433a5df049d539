// The staff home's examination, commission and rewards-and-penalties modules
// as the launch registers them: the grid's 企业应用 opens the staff home,
// whose tiles push each module's own screen (not the stand-in), which asks
// the staff API for its data.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "session/tests/session_test_env.h"
#include "subapps/business/evaluation/exam/exam_screens.h"
#include "subapps/business/pay/income/award_screens.h"
#include "subapps/business/pay/income/punishment_screens.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_staff_api.h"

namespace session::testing {
namespace {

// Drives the launched client from the main tabs through the staff home into three module screens,
// with a local HTTP peer answering for the staff API. SetUp ties the ends together: the transport
// key goes into Secrets.plist, the peer is started and filled from its fixture, and then the base
// URL is pointed at the port it got. The test goes by virtual time: tap a tile, wait for the
// animation, look at the top presented screen and at the paths the peer recorded, then pop back
// for the next tile.
class BusinessModulesTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    foundation::testing::writePlist(platform::AppHome::bundleRoot() + "/Secrets.plist",
                                    platform::Dictionary{{"businessTransportKey",
                                                          std::string(testpeer::PeerStaffApi::kTestKeyHex)}});
    ASSERT_TRUE(http_.start().isOk());
    api_.install(http_);
    ASSERT_TRUE(testpeer::loadStaffApiFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", api_).isOk());
    // The port is known only after start() has succeeded, so this step cannot move above it.
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {business::kBusinessServerBaseUrlSetting, "http://127.0.0.1:" + std::to_string(http_.port()) + "/"}});
  }
  void TearDown() override {
    platform::Bundle::setInfoOverrides({});
    SessionTest::TearDown();
  }
  // The presented container's top screen.
  ui::ViewController* top() const {
    ui::ViewController* presented = nullptr;
    // Follows the chain of presented controllers from the window's root to its last link. With
    // nothing presented `presented` stays null, the cast of null gives null, and top() returns
    // null; a last controller that is no navigation controller gives null too.
    for (auto* vc = window_->rootViewController().get(); vc && vc->presentedViewController();) {
      presented = vc = vc->presentedViewController();
    }
    auto* nav = dynamic_cast<ui::NavigationController*>(presented);
    return nav ? nav->topViewController() : nullptr;
  }
  std::size_t asked(const std::string& path) const {
    std::size_t n = 0;
    // Each comparison adds 0 or 1, so two matches among five requests give 2. The path must match
    // exactly.
    for (const auto& r : api_.requests()) n += r.path == path;
    return n;
  }

  testpeer::PeerHttp http_;
  testpeer::PeerStaffApi api_;
};

TEST_F(BusinessModulesTest, TheStaffHomesTilesOpenTheModulesWhichAskTheStaffApi) {
  ApplicationManager::getManager().callWhenAppLaunch();
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  auto* chats = tabs->stackAt(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex()));
  ASSERT_NE(chats, nullptr);
  apps::APPListModel app;
  app.appid = 130;
  app.appname = "企业应用";
  app.apppage1 = "KTWMainViewController";
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), app));
  driver_.waitForAnimations();
  ASSERT_NE(dynamic_cast<business::KTWMainViewController*>(top()), nullptr);

  const struct {
    const char* tile;
    const char* screen;
    const char* path;
  } modules[] = {{"绩效考核", business::KTWExamineMainViewController::kClassName,
                  "/ygzz/performanceAppAcion_positionScoreDetail"},
                 {"提成收入", business::KTWAwardMainViewController::kClassName,
                  "/vesk-qrm-open/m/commissionApp/summarizeCommByDayOrMonth"},
                 {"奖惩", business::KTWPunishmentMainViewController::kClassName, ""}};
  for (const auto& m : modules) {
    SCOPED_TRACE(m.tile);
    ASSERT_TRUE(driver_.tapText(m.tile));
    driver_.waitForAnimations();
    ASSERT_NE(top(), nullptr);
    EXPECT_STREQ(top()->className(), m.screen);
    // An empty path starts with its terminator, so the request check is skipped; the third tile is
    // judged by its screen's class alone.
    if (*m.path) {
      EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return asked(m.path) > 0; }, 60));
    }
    driver_.waitForAnimations(10);
    auto* nav = top()->navigationController();
    ASSERT_NE(nav, nullptr);
    // Popping without animation puts the staff home back on top, where the next round's tapText
    // has to find its tile.
    nav->popViewController(false);
    driver_.waitForAnimations();
  }
  // The detail followed the ranking's own position.
  for (const auto& r : api_.requests()) {
    if (r.path == "/ygzz/performanceAppAcion_positionScoreDetail") EXPECT_EQ(r.params.stringForKey("positionid"), "p80");
  }
  // After the last pop the staff home must be the top screen again; the cast would give null if a
  // module screen had stayed.
  auto* home = dynamic_cast<business::KTWMainViewController*>(top());
  ASSERT_NE(home, nullptr);
  home->backAction();
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
