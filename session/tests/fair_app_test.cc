// The purchase fair as the launch installs it, against a fair server of the
// test's own: the grid lists the fair's app with the peer's unseen count on
// its tile ("fail" leaves the tile as it was), and a tap on the tile opens
// the fair's home for the signed-in employee, which shows the same count.
// A build that names no fair server lists no fair.
#include <gtest/gtest.h>

#include "apps/app_platform_dao.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/ui/tests/badge_text.h"
#include "foundation/uvarlo_config.h"
#include "platform/testsupport/http_test_server.h"
#include "session/tests/session_test_env.h"
#include "subapps/news/fair/fair_screens.h"
#include "subapps/news/fair/fair_server.h"
#include "subapps/news/fair/install.h"
#include "testpeer/peer_fair.h"

namespace session::testing {
namespace {

namespace UD = foundation::UserDefaults;
using Mode = testpeer::PeerFair::Mode;

class FairAppLaunchTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    fair_.setKeys("0123456789abcdef", "1234567890123456", "abcdefghi");
    platform::Array fairs;
    for (int id : {7, 8, 9}) fairs.push_back(platform::Dictionary{{"id", id}, {"name", "内购会" + std::to_string(id)}});
    fair_.setFairs("2001", fairs);
    fair_.install(fairServer_);
    ASSERT_TRUE(fairServer_.start().isOk());
    fair::setFairSettingsOverride(
        fair::FairSettings{fairServer_.url("/vesk-qrm-web"), "0123456789abcdef", "1234567890123456", "abcdefghi"});
  }
  void TearDown() override {
    if (grid_ && grid_->navigationController()) grid_->navigationController()->popToRootViewController(false);
    grid_.reset();
    driver_.settle();
    SessionPeerTest::TearDown();
    apps::installPurchaseFair(nullptr);
    fair::setFairSettingsOverride(std::nullopt);
    fairServer_.stop();
  }
  std::string tileBadge() {
    auto* cell = dynamic_cast<apps::VESKAPPCell*>(grid_->collectionView()->cellForItem({0, 0}));
    return cell ? foundation::testing::badgeText(&cell->icon()) : "(no tile)";
  }
  platform::HttpTestServer fairServer_;
  testpeer::PeerFair fair_;
  std::shared_ptr<apps::VESKAppViewController> grid_;
};

TEST_F(FairAppLaunchTest, TheGridsTileCarriesThePeersCountAndOpensTheHome) {
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitIdle());
  ASSERT_NE(std::dynamic_pointer_cast<fair::QVShoppingDayGo>(apps::purchaseFair()), nullptr);
  ASSERT_TRUE(apps::isAppPagePresent(apps::kPurchaseFairEntryClass));
  UD::saveVESKEmpId("2001");
  apps::APPListModel app;
  app.appid = apps::kPurchaseFairAppId;
  app.appname = "内购会";
  app.updatetype = 1;
  app.apppage1 = apps::kPurchaseFairEntryClass;
  ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().addOneAPPInfo(app));
  apps::APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(app.appid, 0);

  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  auto* stack = tabs->stackAt(static_cast<std::size_t>(foundation::uVarloConfig::getConfig().conversationIndex()));
  ASSERT_NE(stack, nullptr);
  grid_ = apps::VESKAppViewController::create();
  stack->pushViewController(grid_, false);
  driver_.settle();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return tileBadge() == "3"; }, 40)) << tileBadge();
  ASSERT_EQ(fair_.requestsOf(fair::kNotCheckNumPath).back().params["userId"].stringValue(), "2001");

  // A failed count leaves the tile as it was.
  fair_.setMode(testpeer::PeerFair::Method::Count, Mode::Code500);
  const auto asked = fair_.requestsOf(fair::kNotCheckNumPath).size();
  grid_->getAppUnread();
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return fair_.requestsOf(fair::kNotCheckNumPath).size() == asked + 1; }, 40));
  platform::VirtualTime::advance(1);
  driver_.settle();
  EXPECT_EQ(tileBadge(), "3");
  fair_.setMode(testpeer::PeerFair::Method::Count, Mode::Normal);

  // The tile opens the home for the employee, with the same count.
  grid_->tapItem(0);
  driver_.waitForAnimations();
  auto* home = dynamic_cast<fair::VeskShoppingMainViewController*>(stack->topViewController());
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(home->userID, "2001");
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return home->ticketNum().has_value(); }, 40));
  driver_.settle();
  EXPECT_NE(driver_.findByText("3个"), nullptr);
}

class FairUnconfiguredTest : public SessionTest {};

TEST_F(FairUnconfiguredTest, ABuildNamingNoFairServerListsNoFair) {
  ApplicationManager::getManager().callWhenAppLaunch();
  EXPECT_EQ(apps::purchaseFair(), nullptr);
  EXPECT_FALSE(apps::isAppPagePresent(apps::kPurchaseFairEntryClass));
}

}  // namespace
}  // namespace session::testing
