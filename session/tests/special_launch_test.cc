// The special tasks as the launch wires them: the staff home's 专项任务
// pushes the module's home (not a stand-in), and the grid's own tile opens
// it in the sub-app's container; both ask the staff API's task model.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/special/special_screens.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_special.h"
#include "testpeer/peer_staff_api.h"

namespace session::testing {
namespace {

// Runs the special-task screens against an HTTP server on the loopback address, with all waiting
// done on virtual time. SetUp loads one JSON fixture into a staff API peer and a special-task
// peer, then points the business base URL at the server. Each test opens a page through
// apps::openAppPage from the chats tab and judges the result by what top() finds in the presented
// navigation controller. The server has to be started before its port is read.
class SpecialLaunchTest : public MainTabsTest {
 protected:
  void SetUp() override {
    MainTabsTest::SetUp();
    // Both ends of the staff API have to hold the same key, so the peer's own test key goes into
    // the bundle's plist.
    foundation::testing::writePlist(platform::AppHome::bundleRoot() + "/Secrets.plist",
                                    platform::Dictionary{{"businessTransportKey",
                                                          std::string(testpeer::PeerStaffApi::kTestKeyHex)}});
    ASSERT_TRUE(http_.start().isOk());
    api_.install(http_);
    const std::string fixture = std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json";
    ASSERT_TRUE(testpeer::loadStaffApiFixture(fixture, api_).isOk());
    ASSERT_TRUE(testpeer::loadSpecialFixture(fixture, special_).isOk());
    special_.install(api_);
    // The address contains the port, which is read from the running server, so this step has to
    // follow http_.start().
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {business::kBusinessServerBaseUrlSetting, "http://127.0.0.1:" + std::to_string(http_.port())}});
  }
  void TearDown() override {
    platform::Bundle::setInfoOverrides({});
    MainTabsTest::TearDown();
  }
  // Gives null both when nothing is presented and when the presented screen is not a navigation
  // controller, so callers that may run too early have to check it.
  ui::ViewController* top() const {
    auto* nav = dynamic_cast<ui::NavigationController*>(visiblePresented());
    return nav ? nav->topViewController() : nullptr;
  }
  // The home's band came with the counts.
  bool homeCounted() {
    // The cast is made anew on every poll because the home may not be on top yet; its middle view
    // stays null until the counts arrive.
    return platform::VirtualTime::runUntil(
        [&] {
          auto* home = dynamic_cast<business::KTWSpecialMainViewController*>(top());
          return home && home->middleView() != nullptr;
        },
        60);
  }

  testpeer::PeerHttp http_;
  testpeer::PeerStaffApi api_;
  testpeer::PeerSpecial special_;
};

TEST_F(SpecialLaunchTest, TheStaffHomesButtonOpensTheHomeAndAStateList) {
  showMainTabs();
  ui::NavigationController* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(130, "企业应用", "KTWMainViewController")));
  driver_.waitForAnimations();
  ASSERT_NE(dynamic_cast<business::KTWMainViewController*>(top()), nullptr);
  ASSERT_TRUE(driver_.tapText("专项任务"));
  ASSERT_TRUE(homeCounted());
  driver_.waitForAnimations(10);
  // The cast needs no null check here, since homeCounted() has just found this type on top.
  EXPECT_EQ(dynamic_cast<business::KTWSpecialMainViewController*>(top())->numberLabels()[0]->text(), "7");
  ASSERT_TRUE(driver_.tapText("已提报审批中"));
  EXPECT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        // An empty or different screen just means keep polling; the wait ends when the list holds
        // its single task.
        auto* list = dynamic_cast<business::KTWSpecialTaskViewController*>(top());
        return list && list->ktwSpecialTaskDataArray().size() == 1;
      },
      60));
  driver_.waitForAnimations(10);
  EXPECT_NE(driver_.findByText("提报审批2天"), nullptr);
  // Popping to the root brings the staff home back on top, which the cast before backAction()
  // relies on.
  top()->navigationController()->popToRootViewController(false);
  driver_.waitForAnimations();
  dynamic_cast<business::KTWMainViewController*>(top())->backAction();
  driver_.waitForAnimations();
}

TEST_F(SpecialLaunchTest, TheGridsTileOpensTheHomeInTheSubAppsContainer) {
  showMainTabs();
  ui::NavigationController* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(
      apps::openAppPage(*chats->topViewController(), gridApp(120, "专项任务", "KTWSpecialMainViewController")));
  driver_.waitForAnimations();
  ASSERT_TRUE(homeCounted());
  EXPECT_NE(dynamic_cast<business::KTWRootNavigationController*>(visiblePresented()), nullptr);
  ASSERT_TRUE(driver_.tapText("查看全部"));
  driver_.waitForAnimations(10);
  EXPECT_NE(dynamic_cast<business::KTWSpecialSelectViewController*>(top()), nullptr);
  EXPECT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        auto* lists = dynamic_cast<business::KTWSpecialSelectViewController*>(top());
        return lists && lists->ktwSpecialSelectVCDataArray().size() == 7;
      },
      60));
  // This test dismisses the whole container, where the other one leaves through the staff home's
  // back action.
  top()->navigationController()->dismissViewController(false);
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
