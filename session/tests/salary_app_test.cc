// The salary module as the launch installs it: after the demo user's login
// on the login screen the grid's staff home opens 工资, whose lock takes that
// login's password, and the two keypads set a salary password that opens
// the slip, all against the peer's staff API and its salary model.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/local_notifications.h"
#include "session/app_delegate.h"
#include "session/tests/launch_fixture.h"
#include "session/tests/session_test_env.h"
#include "session/vesk_login_view_controller.h"
#include "subapps/business/pay/salary/salary_lock.h"
#include "subapps/business/pay/salary/salary_slip.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "platform/home.h"
#include "testpeer/peer_fixture.h"
#include "testpeer/peer_salary.h"
#include "testpeer/peer_staff_api.h"

namespace session::testing {
namespace {

namespace UD = foundation::UserDefaults;

// Replaces the fixture's peer with one built from the demo data, then walks one user from the
// login screen to the salary slip by taps and typed text. The staff API is installed on the peer's
// HTTP server and the salary model on the staff API, both before the launch. After login, a grid
// entry presents the sub-app in its own navigation container. From there each step waits for the
// expected controller to reach the top of that container before touching it. The login password is
// needed again at the lock, and the salary password is entered twice.
class SalaryAppTest : public SessionPeerTest {
 protected:
  // Runs after TearDown but before the members are destroyed, so the process-wide hook is given an
  // empty window while delegate_ still exists.
  ~SalaryAppTest() override { MainScreenHook::sharedUtil().setWindow({}); }
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The peer of the demo fixture, whose accounts hold sub-app tokens and
    // whose salary model holds their slips.
    const std::string demoFixture = std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json";
    auto demo = testpeer::loadFixture(demoFixture);
    ASSERT_TRUE(demo.ok()) << demo.status().message();
    // The old peer goes first, before the fixture data is overwritten and the new peer is built
    // from it.
    peer_.reset();
    fixture_ = std::move(demo).value();
    peer_ = std::make_unique<testpeer::TestPeer>(fixture_);
    ASSERT_TRUE(peer_->ok());
    // Has to follow the new peer, since the client must be given the addresses of the one now
    // running.
    useServersOfPeer();
    configure({});
    // The test build's transport key, as the shipped secrets hold it.
    foundation::testing::writePlist(
        platform::AppHome::bundleRoot() + "/Secrets.plist",
        platform::Dictionary{{"businessTransportKey", std::string(testpeer::PeerStaffApi::kTestKeyHex)}});
    staffApi_.install(peer_->http());
    // The slips are loaded from the same file as the peer's accounts, so both know the same users.
    ASSERT_TRUE(salary_.load(demoFixture).isOk());
    salary_.install(staffApi_);
    // The port is known only from the running peer, so the business server's address is overridden
    // here, before the launch; TearDown clears it.
    platform::Bundle::setInfoOverrides(platform::Dictionary{
        {business::kBusinessServerBaseUrlSetting, "http://127.0.0.1:" + std::to_string(peer_->http().port())}});
  }
  void TearDown() override {
    dismissDialogs();
    platform::LocalNotifications::shared().resetForTesting();
    platform::Bundle::setInfoOverrides({});
    SessionPeerTest::TearDown();
  }
  // Follows the chain of presented controllers from the window's root to its end: if the root
  // presents A and A presents B, the result is B. If nothing is presented, it is null.
  ui::ViewController* presented() const {
    ui::ViewController* shown = nullptr;
    for (auto* vc = delegate_->window()->rootViewController().get(); vc && vc->presentedViewController();) {
      shown = vc = vc->presentedViewController();
    }
    return shown;
  }
  // Null while the last presented controller is not the sub-app's container, so a caller's
  // dynamic_cast also gives null instead of failing.
  ui::ViewController* topOfSubApp() const {
    auto* container = dynamic_cast<business::KTWRootNavigationController*>(presented());
    return container ? container->topViewController() : nullptr;
  }
  // The predicate is called again and again and may be handed null. The tests' predicates start
  // with a dynamic_cast, which turns null into false, so the wait simply goes on.
  bool waitTop(const std::function<bool(ui::ViewController*)>& is) {
    return platform::VirtualTime::runUntil(
        [&] {
          driver_.settle();
          return is(topOfSubApp());
        },
        60);
  }
  void tapDigits(const std::string& digits) {
    // The keypad may still be sliding in, and a tap aimed at a moving button could miss it.
    driver_.waitForAnimations();
    auto* pad = dynamic_cast<business::KTWEmolumentSecretViewController*>(topOfSubApp());
    ASSERT_NE(pad, nullptr);
    for (char c : digits) ASSERT_TRUE(driver_.tap(*pad->digitButton(c)));
  }
  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
  testpeer::PeerStaffApi staffApi_;
  testpeer::PeerSalary salary_;
};

TEST_F(SalaryAppTest, TheStaffHomesSalaryButtonLeadsThroughTheLockAndTheKeypadsToTheSlip) {
  useBuildTabs();
  // Stored before the launch, so that the client starts at the login screen and not in an earlier
  // session.
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  auto* nav = dynamic_cast<ui::NavigationController*>(delegate_->window()->rootViewController().get());
  auto* login = nav ? dynamic_cast<VESKLoginViewController*>(nav->topViewController()) : nullptr;
  ASSERT_NE(login, nullptr);
  login->accountField().setText("demo");
  login->passwordField().setText("demo1234");
  ASSERT_TRUE(driver_.tap(login->loginButton()));
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  ASSERT_TRUE(waitIdle());
  driver_.settle();

  // The grid page is opened from the controller on top of the tab whose index the configuration
  // gives.
  auto* stack = tabStack(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().myIndex()));
  ASSERT_NE(stack, nullptr);
  ASSERT_TRUE(apps::openAppPage(*stack->topViewController(), gridApp(130, "企业应用", "KTWMainViewController")));
  driver_.waitForAnimations();
  ASSERT_NE(dynamic_cast<business::KTWMainViewController*>(topOfSubApp()), nullptr);
  ASSERT_TRUE(driver_.tapText("工资"));
  ASSERT_TRUE(waitTop([](ui::ViewController* vc) { return dynamic_cast<business::KTWEmolumentMainViewController*>(vc); }));
  // The wait above has just proved the type with a dynamic_cast, so a static_cast is enough.
  auto* lock = static_cast<business::KTWEmolumentMainViewController*>(topOfSubApp());
  lock->imPasswordField().setText("demo1234");
  ASSERT_TRUE(driver_.tap(lock->nextButton()));
  ASSERT_TRUE(waitTop([](ui::ViewController* vc) {
    auto* pad = dynamic_cast<business::KTWEmolumentSecretViewController*>(vc);
    return pad && pad->type() == business::KTWEmolumentSecretViewController::kSet;
  }));
  ASSERT_NO_FATAL_FAILURE(tapDigits("135790"));
  // Both keypads are the same class, so the type has to be compared as well; by class alone, the
  // first keypad would end this wait at once.
  ASSERT_TRUE(waitTop([](ui::ViewController* vc) {
    auto* pad = dynamic_cast<business::KTWEmolumentSecretViewController*>(vc);
    return pad && pad->type() == business::KTWEmolumentSecretViewController::kConfirm;
  }));
  // No button follows the digits: the sixth one moves the flow on, here to the slip, as the entry
  // matches the first.
  ASSERT_NO_FATAL_FAILURE(tapDigits("135790"));
  ASSERT_TRUE(waitTop([](ui::ViewController* vc) { return dynamic_cast<business::KTWEmolumentDetailViewController*>(vc); }));
  auto* slip = static_cast<business::KTWEmolumentDetailViewController*>(topOfSubApp());
  // The slip's screen can be on top before its figures have arrived, so the amount is awaited
  // before the rows are counted.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return driver_.findByText("¥ 8000元") != nullptr; }, 30));
  EXPECT_EQ(slip->ktwEmloumentDetailTabelView()->numberOfRowsInSection(0), 4u);
  // Read from the peer's salary model, which shows that the password reached the server and was
  // not just accepted on screen.
  EXPECT_EQ(salary_.password("demo"), "135790");
  // The header's 返回 leaves every salary screen for the staff home.
  ASSERT_TRUE(driver_.tap(*slip->backButton()));
  // One tap must leave the lock, the keypads and the slip behind, with the container itself still
  // presented.
  ASSERT_TRUE(waitTop([](ui::ViewController* vc) { return dynamic_cast<business::KTWMainViewController*>(vc); }));
}

}  // namespace
}  // namespace session::testing
