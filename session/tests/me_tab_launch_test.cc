// The client started by tapping an app reminder (the client build's table me
// tab): the application manager keeps the reminder until the me tab loads;
// the tab takes it over once and opens the app as it appears, online.
#include <gtest/gtest.h>

#include <filesystem>

#include "apps/app_platform_dao.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "session/main_screen.h"
#include "session/tests/session_test_env.h"
#include "settings/ui/my_table_view_controllers.h"

namespace session::testing {
namespace {

class MeTabLaunchTest : public SessionPeerTest {
 protected:
  // The client build: its bundle name, the shipped pictures and texts beside.
  void useClientBuild() {
    const std::string root = home_.base() + "/main-client";
    foundation::testing::writePlist(root + "/Info.plist", platform::Dictionary{{"AppBundleName", "DasKelBundle"}});
    std::filesystem::create_directory_symlink(bundle_, root + "/DasKelBundle.bundle");
    platform::AppHome::setBundleRoot(root);
  }
  static void storeApp(std::int32_t id) {
    apps::APPListModel a;
    a.appid = id;
    a.appname = "app" + std::to_string(id);
    a.updatetype = apps::kAppAdded;
    a.apphomepage = "https://apps.example.test/" + std::to_string(id);
    a.sort = id;
    ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().addOneAPPInfo(a));
    apps::APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(id, apps::kAppShown);
  }
  static std::string meTop() {
    auto tabs = conversations::TabbarUtil::getTabbarController();
    ui::NavigationController* nav = tabs ? tabs->stackAt(3) : nullptr;
    ui::ViewController* top = nav ? nav->topViewController() : nullptr;
    if (auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(top)) return standIn->screenName();
    return top ? top->className() : "";
  }
};

TEST_F(MeTabLaunchTest, AReminderTappedBeforeTheTabsOpensItsAppOnceTheTabLoads) {
  useClientBuild();
  launchManager();
  // Tapped before any tab exists: kept for the me tab.
  ApplicationManager::getManager().enterAppByClickNotification(
      platform::Dictionary{{"msgtype", 3}, {"appid", "205"}});
  EXPECT_TRUE(ApplicationManager::getManager().needOpenAgent());
  ApplicationManager::getManager().callWhenAppActive();
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  storeApp(205);
  foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(3));

  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  platform::VirtualTime::advance(1);
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->selectedIndex(), 3u);
  auto* me = dynamic_cast<settings::CustomTableMeTab*>(tabs->rootAt(3));
  ASSERT_NE(me, nullptr);
  EXPECT_EQ(meTop(), "AgentListViewController");
  EXPECT_FALSE(me->appInfo().has_value());
  // Taken once: the manager forgets it, a second me tab opens nothing.
  EXPECT_FALSE(ApplicationManager::getManager().needOpenAgent());
  EXPECT_FALSE(ApplicationManager::getManager().takeStartAppInfo().has_value());
}

TEST_F(MeTabLaunchTest, AReminderTappedWhileTheTabsRunIsNotKeptForLater) {
  useClientBuild();
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  storeApp(205);
  foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(3));
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  ApplicationManager::getManager().enterAppByClickNotification(
      platform::Dictionary{{"msgtype", 3}, {"appid", "205"}});
  driver_.settle();
  platform::VirtualTime::advance(1);
  EXPECT_EQ(meTop(), "AgentListViewController");
  EXPECT_FALSE(ApplicationManager::getManager().takeStartAppInfo().has_value());
}

}  // namespace
}  // namespace session::testing
