// The 360-degree evaluation as the launch wires it: the grid's 企业应用 opens
// the staff home, whose 360评估 pushes the module's own menu (not the
// stand-in), and its task list asks the staff API's evaluation model.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/evaluation/review/evaluation_screens.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "testpeer/peer_evaluation.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_staff_api.h"

namespace session::testing {
namespace {

// Runs the evaluation screens from the main tabs against a local HTTP peer loaded with the demo
// fixture. SetUp() writes the transport key, starts the server, loads the staff and evaluation
// data and then points the business base URL at the server. The test walks from the grid's app to
// the staff home, the evaluation menu and the task list, using top() to see which screen is in
// front, and then backs out the same way.
class EvaluationLaunchTest : public MainTabsTest {
 protected:
  void SetUp() override {
    MainTabsTest::SetUp();
    foundation::testing::writePlist(platform::AppHome::bundleRoot() + "/Secrets.plist",
                                    platform::Dictionary{{"businessTransportKey",
                                                          std::string(testpeer::PeerStaffApi::kTestKeyHex)}});
    // The server must be running before its port goes into the base URL below.
    ASSERT_TRUE(http_.start().isOk());
    api_.install(http_);
    const std::string fixture = std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json";
    ASSERT_TRUE(testpeer::loadStaffApiFixture(fixture, api_).isOk());
    ASSERT_TRUE(testpeer::loadEvaluationFixture(fixture, evaluation_).isOk());
    evaluation_.install(api_);
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {business::kBusinessServerBaseUrlSetting, "http://127.0.0.1:" + std::to_string(http_.port())}});
  }
  void TearDown() override {
    // The override is process-wide and names this test's port, so it is removed before the base
    // class tears down.
    platform::Bundle::setInfoOverrides({});
    MainTabsTest::TearDown();
  }
  // Looks at the presented navigation stack, not the tab's own. It gives null when nothing is
  // presented or when what is presented is not a navigation controller.
  ui::ViewController* top() const {
    auto* nav = dynamic_cast<ui::NavigationController*>(visiblePresented());
    return nav ? nav->topViewController() : nullptr;
  }

  testpeer::PeerHttp http_;
  testpeer::PeerStaffApi api_;
  testpeer::PeerEvaluation evaluation_;
};

TEST_F(EvaluationLaunchTest, TheStaffHomesTileOpensTheMenuAndItsTasks) {
  showMainTabs();
  ui::NavigationController* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(130, "企业应用", "KTWMainViewController")));
  driver_.waitForAnimations();
  ASSERT_NE(dynamic_cast<business::KTWMainViewController*>(top()), nullptr);
  ASSERT_TRUE(driver_.tapText("360评估"));
  driver_.waitForAnimations();
  ASSERT_NE(dynamic_cast<business::KTWEvaluationMainViewController*>(top()), nullptr);
  ASSERT_TRUE(driver_.tapText("我的评价任务"));
  // The list fills after a request to the peer, so the condition looks up the top screen afresh on
  // each poll and holds once the fixture's 3 tasks are there.
  EXPECT_TRUE(platform::VirtualTime::runUntil(
      [&] {
        auto* list = dynamic_cast<business::KTWEvaluationEvaluationTaskViewController*>(top());
        return list && list->tasks().size() == 3;
      },
      60));
  driver_.waitForAnimations(10);
  EXPECT_TRUE(driver_.findByText("2018年第二季度门店360评价") != nullptr);
  // Popping to the root makes the staff home the top screen again, which the cast below relies on
  // before backAction() leaves it.
  top()->navigationController()->popToRootViewController(false);
  driver_.waitForAnimations();
  dynamic_cast<business::KTWMainViewController*>(top())->backAction();
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
