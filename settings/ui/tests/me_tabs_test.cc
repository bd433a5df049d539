// The me tab layouts 0 to 3 over a real per-user store, on virtual time:
// the grid layouts' rows and heights, entries and badges, the dot's rules
// with the new-apps flag, the custom grid's delete mode and openings; the
// client table's unread values, web-app addresses (token only for trusted
// hosts), the signed web mail, and the auto-open of a tapped reminder.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "apps/app_platform_dao.h"
#include "apps/app_util.h"
#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "conversations/tests/main_tabs_fixture.h"
#include "foundation/conn_events.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/notification_center.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/plist.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "settings/ui/me_tab_support.h"
#include "settings/ui/my_grid_view_controllers.h"
#include "settings/ui/my_table_view_controllers.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_net.h"

namespace settings {
namespace {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;

constexpr std::uint32_t kMassRight = 1u << 7;

class MeTabsTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    // The connection singleton installs its own services when first made.
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    ui::installNotBuiltStandIn();
    UD::setPassword("demo1234", "demo");
    UD::saveLoginToken("t0k");
    // The client-firm counters the table runs find nothing listening.
    ASSERT_TRUE(closed_.valid());
    const platform::Dictionary layer{{"DasKelSoapTestBase", nowhere()}, {"DasKelMailProviderBase", nowhere()}};
    ASSERT_TRUE(platform::writePlistFile(foundation::uVarloConfig::userConfigPath(), platform::Value(layer),
                                         platform::PlistFormat::Xml)
                    .isOk());
    ASSERT_EQ(raw->exec("UPDATE employee SET emp_code='E1001' WHERE emp_id=1001"), "");
    auto& c = connection::conn::getConn();
    c.userStatus = 0;
    c.userId.set("1001");
    c.user_code.set("E1001");
    tabs_.emplace();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    while (!ui::visibleDialogs().empty()) ui::visibleDialogs().back()->pressButton(0);
    window_->setRootViewController(nullptr);
    tabs_.reset();
    NewMyViewControllerOfCustomTableview::setTokenHosts({});
    platform::UserDefaults::standard()->removeObjectForKey(apps::kAppNewDefault);
    connection::conn::getConn().userStatus = 2;
    ConvStoreTest::TearDown();
  }

  template <typename T>
  std::shared_ptr<T> show(std::shared_ptr<T> screen) {
    nav_ = std::make_shared<ui::NavigationController>(screen);
    window_->setRootViewController(nav_);
    window_->layoutIfNeeded();
    return screen;
  }
  void storeApp(std::int32_t id, const std::string& homepage = "", std::int32_t isnew = 0) {
    apps::APPListModel a;
    a.appid = id;
    a.appname = "app" + std::to_string(id);
    a.updatetype = apps::kAppAdded;
    a.apphomepage = homepage;
    a.isnew = isnew;
    a.sort = id;
    ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().addOneAPPInfo(a));
    apps::APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(id, apps::kAppShown);
  }
  // Four shown apps whose logos arrive larger than the 50-point buttons (96
  // points, as the app platform serves them); with `todoCounts` 待办 is a
  // counted app at 12.
  void storeAppsWithLogos(bool todoCounts) {
    const ui::Color colours[] = {ui::Color::rgb255(229, 57, 53), ui::Color::rgb255(67, 160, 71),
                                 ui::Color::rgb255(30, 136, 229), ui::Color::rgb255(251, 140, 0)};
    for (std::int32_t i = 0; i < 4; ++i) {
      const std::int32_t id = 401 + i;
      apps::APPListModel app;
      app.appid = id;
      app.appname = std::vector<std::string>{"门店巡检", "工作圈", "考勤打卡", "待办"}[i];
      app.updatetype = apps::kAppAdded;
      app.sort = id;
      app.logopath = nowhere() + "logo" + std::to_string(id) + ".png";
      if (id == 404 && todoCounts) app.apphomepage = "https://apps.example.test/todo?SHOW_COUNT_NUM=1";
      ASSERT_TRUE(apps::APPPlatformDOA::getDatabase().addOneAPPInfo(app));
      apps::APPPlatformDOA::getDatabase().updateHasAddedOfAPPModel(id, apps::kAppShown);
      ui::Context logo(ui::Size(96, 96), 1);
      logo.setFillColor(colours[i]);
      logo.fillRect(ui::Rect(0, 0, 96, 96));
      const std::string path = apps::APPUtil::getAPPLogoPathWithURLStr(app.logopath, id);
      (void)platform::createFolder(path.substr(0, path.rfind('/')));
      ASSERT_TRUE(logo.makeImage().writePng(path).isOk());
    }
    if (todoCounts) UD::saveAppUnreadWithAppId(404, 12);
  }
  std::string meTabBadge() { return tabs_->meTabBadge(); }
  // The top screen's name (the stand-in's for screens not built here) and
  // the address it was given.
  std::string topName() const {
    auto* top = nav_->topViewController();
    if (auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(top)) return standIn->screenName();
    return top ? top->className() : "";
  }
  std::string topAddress() const {
    auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(nav_->topViewController());
    return standIn ? standIn->openArguments().stringForKey("urlstr") : "";
  }
  // Lets pushes and dismissals finish.
  static void settle() { platform::VirtualTime::advance(0.5); }
  static double contentHeight(MeGridScreen& s) { return s.memberScroll()->contentSize().height; }

  // A port of this test's own where nothing listens.
  testpeer::Fd closed_ = testpeer::reserveClosedPort("127.0.0.1");
  std::string nowhere() const { return "http://127.0.0.1:" + std::to_string(testpeer::localPort(closed_.get())) + "/"; }
  std::optional<conversations::testing::SharedMainTabs> tabs_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
};

TEST_F(MeTabsTest, GridEntriesRowsAndBadgesFollowTheRights) {
  auto screen = show(std::make_shared<NewMyViewControllerOfGrid>());
  // File assistant, service accounts, hot news and the schedule assistant.
  ASSERT_EQ(screen->appListArr().size(), 4u);
  EXPECT_EQ(screen->appListArr()[3].apptype, NewMyViewControllerOfGrid::kSchedule);
  EXPECT_EQ(contentHeight(*screen), 2 * 103 + 154);
  EXPECT_EQ(screen->massButton(), nullptr);

  conn->rights = kMassRight;
  screen->viewWillAppear(false);
  ASSERT_EQ(screen->appListArr().size(), 5u);
  EXPECT_EQ(screen->appListArr()[4].apptype, NewMyViewControllerOfGrid::kMass);
  EXPECT_EQ(contentHeight(*screen), 2 * 103 + 154);
  ASSERT_NE(screen->tileAt(4), nullptr);
  EXPECT_EQ(screen->tileAt(5), nullptr);  // the empty cell of the second row
  // Only the mass entry carries the mass-reply badge, never the file assistant.
  EXPECT_EQ(screen->massButton(), &screen->tileAt(4)->iconbutton());
  EXPECT_EQ(screen->tileAt(0)->iconbutton().viewWithTag(foundation::NewMsgNumberUtil::kBadgeTag), nullptr);

  // No hot-news account: its tap only says there is nothing.
  screen->iconbuttonAction(*screen->tileAt(2));
  ASSERT_FALSE(ui::visibleDialogs().empty());
  EXPECT_EQ(ui::visibleDialogs().back()->dialogTitle(), "暂无内容");
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  ui::visibleDialogs().back()->pressButton(0);
  platform::VirtualTime::advance(0.5);

  // The header opens the own profile; the file assistant its screen.
  screen->userInfo();
  settle();
  EXPECT_EQ(topName(), "userInfoViewController");
  nav_->popToRootViewController(false);
  screen->iconbuttonAction(*screen->tileAt(0));
  settle();
  EXPECT_EQ(topName(), "FileAssistantViewController");
}

TEST_F(MeTabsTest, TheScheduleEntryOfTheGridAndTheTableOpensTheAssistant) {
  ui::UIDriver driver;
  auto grid = show(std::make_shared<NewMyViewControllerOfGrid>());
  ASSERT_NE(grid->tileAt(3), nullptr);
  EXPECT_EQ(grid->tileAt(3)->nameLabel().text(), "日程助手");
  ASSERT_TRUE(driver.tap(grid->tileAt(3)->iconbutton()));
  settle();
  EXPECT_EQ(topName(), "MonthHelperViewController");
  EXPECT_EQ(nav_->topViewController()->title(), "日程助手");

  auto table = show(std::make_shared<NewMyViewControllerOfTableview>());
  ASSERT_EQ(table->numberOfRows(*table->myTableView(), 1), 2u);
  ASSERT_TRUE(driver.tapText("日程助手"));
  settle();
  EXPECT_EQ(topName(), "MonthHelperViewController");
  EXPECT_EQ(nav_->topViewController()->title(), "日程助手");
}

// App logos arrive larger than the 50-point buttons (96 points here, as the
// app platform serves them): each draws inside its button, the name below
// stays readable, at every phone width.
TEST_F(MeTabsTest, CustomGridLogosDrawInsideTheirButtonsAtEveryWidth) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
  ASSERT_NO_FATAL_FAILURE(storeAppsWithLogos(false));
  window_->setVisible(false);
  const platform::DeviceProfile phones[] = {platform::DeviceProfile::iPhone5(), platform::DeviceProfile::iPhone6(),
                                            platform::DeviceProfile::iPhone6Plus()};
  for (const auto& phone : phones) {
    platform::ScopedDeviceProfile profile(phone);
    const int width = static_cast<int>(ui::Screen::bounds().width());
    SCOPED_TRACE(width);
    auto window = std::make_shared<ui::Window>();
    auto grid = std::make_shared<NewMyViewControllerOfCustomGrid>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(grid));
    window->makeKeyAndVisible();
    settle();
    ASSERT_EQ(grid->appListArr().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      ui::Button& icon = grid->tileAt(i)->iconbutton();
      EXPECT_EQ(icon.imageView().frame(), ui::Rect(0, 0, 50, 50));
      EXPECT_LE(icon.imageView().frame().maxY(), grid->tileAt(i)->nameLabel().frame().y());
    }
    ui::GoldenResult r = ui::checkGolden(ui::Window::renderScreen(),
                                         "settings/ui/tests/goldens/me-custom-grid-" + std::to_string(width) + ".png");
    EXPECT_TRUE(r.passed) << r.message;
    window->setRootViewController(nullptr);
    window->setVisible(false);
  }
  window_->makeKeyAndVisible();
}

// The me tab as the main tabs show it, in each of the four layouts, at the
// three phone widths: every text and button lies inside the screen, and the
// golden shows names uncovered.
TEST_F(MeTabsTest, EachLayoutOnTheMeTabAtEveryPhoneWidth) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
  ASSERT_NO_FATAL_FAILURE(storeAppsWithLogos(true));
  // The build's hot-news account names its entry.
  const platform::Dictionary layer{{"DasKelSoapTestBase", nowhere()},
                                   {"DasKelMailProviderBase", nowhere()},
                                   {"HotNewsServiceName", "热点新闻"}};
  ASSERT_TRUE(platform::writePlistFile(foundation::uVarloConfig::userConfigPath(), platform::Value(layer),
                                       platform::PlistFormat::Xml)
                  .isOk());
  conn->rights = kMassRight;
  installMeTabScreens();
  tabs_.reset();
  window_->setVisible(false);
  const struct {
    int mode;
    const char* screen;
    const char* golden;
  } layouts[] = {{0, NewMyViewControllerOfGrid::kClassName, "grid"},
                 {1, NewMyViewControllerOfTableview::kClassName, "table"},
                 {2, NewMyViewControllerOfCustomGrid::kClassName, "custom-grid"},
                 {3, CustomTableMeTab::kClassName, "custom-table"}};
  const platform::DeviceProfile phones[] = {platform::DeviceProfile::iPhone5(), platform::DeviceProfile::iPhone6(),
                                            platform::DeviceProfile::iPhone6Plus()};
  for (const auto& layout : layouts) {
    foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(layout.mode));
    for (const auto& phone : phones) {
      platform::ScopedDeviceProfile profile(phone);
      const double width = ui::Screen::bounds().width();
      const std::string name = std::string("me-tab-") + layout.golden + "-" + std::to_string(static_cast<int>(width));
      SCOPED_TRACE(name);
      // The main screen is made at this width, as the launch makes it.
      auto window = std::make_shared<ui::Window>();
      auto main = std::make_shared<conversations::mainViewController>();
      window->setRootViewController(std::make_shared<ui::NavigationController>(main));
      window->makeKeyAndVisible();
      settle();
      ASSERT_NE(main->tabBarController(), nullptr);
      auto& tabs = *main->tabBarController();
      tabs.showMyPage();
      settle();
      ui::ViewController* me = tabs.rootAt(conversations::testing::SharedMainTabs::kMeTab);
      ASSERT_NE(me, nullptr);
      EXPECT_STREQ(me->className(), layout.screen);
      ui::UIDriver driver;
      for (const char* kind : {"UILabel", "UIButton"}) {
        for (ui::View* v : driver.findAllByClass(kind)) {
          if (!ui::UIDriver::isShown(*v) || !v->isDescendantOf(me->view().get())) continue;
          const ui::Rect f = ui::UIDriver::frameInWindow(*v);
          EXPECT_GE(f.x(), -0.5) << kind << " " << ui::UIDriver::textOf(*v);
          EXPECT_LE(f.maxX(), width + 0.5) << kind << " " << ui::UIDriver::textOf(*v);
        }
      }
      // The tab's dot, when shown, lies on the tab's icon, not beside it.
      ui::Button* tab = tabs.buttonAt(conversations::testing::SharedMainTabs::kMeTab);
      ASSERT_NE(tab, nullptr);
      ui::View* dot = tabs.badgeCarrierAt(conversations::testing::SharedMainTabs::kMeTab)
                          ->viewWithTag(foundation::NewMsgNumberUtil::kBadgeTag);
      if (dot && ui::UIDriver::isShown(*dot)) {
        const ui::Rect icon = ui::UIDriver::frameInWindow(tab->imageView());
        const double iconRight = icon.center().x + tab->imageView().image().size().width / 2;
        EXPECT_LT(ui::UIDriver::frameInWindow(*dot).x(), iconRight);
      }
      ui::GoldenResult r =
          ui::checkGolden(ui::Window::renderScreen(), "settings/ui/tests/goldens/" + name + ".png");
      EXPECT_TRUE(r.passed) << r.message;
      window->setRootViewController(nullptr);
      window->setVisible(false);
    }
  }
  // The main screens made the tabs shared; the fixture's are again.
  tabs_.reset();
  tabs_.emplace();
  window_->makeKeyAndVisible();
}

TEST_F(MeTabsTest, DotCountsTheNewAppsFlagOnlyWhileNewAppsRemain) {
  auto defaults = platform::UserDefaults::standard();
  auto grid = show(std::make_shared<NewMyViewControllerOfGrid>());
  // The flag with a new app: an event shows the dot, the next appearance
  // (counts only) clears it.
  storeApp(300, "", 1);
  defaults->set(apps::kAppNewDefault, platform::Value(true));
  grid->handleNewApp();
  EXPECT_EQ(meTabBadge(), "(dot)");
  grid->viewWillAppear(false);
  EXPECT_EQ(meTabBadge(), "(hidden)");
  // The new app was seen: the flag alone no longer marks the tab, and it goes.
  apps::APPPlatformDOA::getDatabase().setAPPModelRead(300);
  grid->helperCmd();
  EXPECT_EQ(meTabBadge(), "(hidden)");
  EXPECT_FALSE(defaults->boolForKey(apps::kAppNewDefault));

  // The custom grid applies the event rule at appearance too.
  storeApp(301, "", 1);
  defaults->set(apps::kAppNewDefault, platform::Value(true));
  auto custom = show(std::make_shared<NewMyViewControllerOfCustomGrid>());
  custom->viewWillAppear(false);
  EXPECT_EQ(meTabBadge(), "(dot)");
}

TEST_F(MeTabsTest, CustomGridRowsDeleteModeAndOpenings) {
  for (std::int32_t id : {101, 102, 103, 104, 105, 106, 107}) storeApp(id, "https://apps.example.test/home?");
  auto screen = show(std::make_shared<NewMyViewControllerOfCustomGrid>());
  ASSERT_EQ(screen->appListArr().size(), 7u);
  EXPECT_EQ(contentHeight(*screen), 463);
  ASSERT_NE(screen->tileAt(6), nullptr);
  EXPECT_EQ(screen->tileAt(7), nullptr);

  // Delete mode: buttons shown; a tap takes the app off (stored hidden), opens nothing.
  screen->showAppsDeleteBtn();
  EXPECT_FALSE(screen->tileAt(3)->deletebutton().isHidden());
  screen->iconbuttonAction(*screen->tileAt(3));
  platform::VirtualTime::advance(0.1);
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  EXPECT_EQ(apps::APPPlatformDOA::getDatabase().getAPPModelByAppid(104).appShowFlag, apps::kAppHidden);
  ASSERT_EQ(screen->appListArr().size(), 6u);
  EXPECT_TRUE(screen->start_Delete());
  screen->hideAppsDeleteBtn();
  EXPECT_TRUE(screen->tileAt(0)->deletebutton().isHidden());

  struct Case {
    std::size_t tile;
    const char* screen;
  } cases[] = {{0, "AgentListViewController"}, {1, "EmailViewController"}, {2, "FileAssistantViewController"}, {3, ""}};
  for (const Case& c : cases) {
    screen->iconbuttonAction(*screen->tileAt(c.tile));
    settle();
    EXPECT_EQ(nav_->viewControllers().size(), *c.screen ? 2u : 1u) << c.tile;
    if (!*c.screen) continue;
    EXPECT_EQ(topName(), c.screen);
    if (c.tile == 0) {
      EXPECT_EQ(topAddress(), "https://apps.example.test/home?");  // no token for 101
    }
    if (c.tile == 1) {
      // This layout signs the employee code.
      EXPECT_EQ(topAddress(), MeTab::signedWebMailAddress("https://apps.example.test/home?",
                                                          MeTab::WebMailSigning::current(), "E1001"));
    }
    nav_->popToRootViewController(false);
  }
}

TEST_F(MeTabsTest, SignedWebMailAddress) {
  const MeTab::WebMailSigning signing{"0123456789abcdef0123456789abcdef", "mail.example.test", "k3y"};
  EXPECT_EQ(MeTab::signedWebMailAddress("https://mail.example.test/sso?", signing, "E1001"),
            "https://mail.example.test/sso?cid=0123456789abcdef0123456789abcdef&domain=mail.example.test&uid=E1001"
            "&sign=1ac1dffd5f4569def2c4c52b7cebbdc7");
}

TEST_F(MeTabsTest, ClientTableUnreadValuesAndDot) {
  storeApp(102);
  storeApp(110);
  storeApp(111);
  storeApp(120, "https://apps.example.test/todo?SHOW_COUNT_NUM=1");
  storeApp(121);
  struct Case {
    std::int32_t app;
    std::int32_t stored;
    bool dot;
    std::int32_t unread;
    bool news;
  } cases[] = {
      {120, 4, false, 4, true},   {120, 0, true, 0, false},  {102, 2, false, 2, true}, {110, 3, false, 3, false},
      {110, 0, true, 0, true},    {111, 2, false, 2, false},  {111, 0, true, -1, true}, {111, 2, true, 2, true},
      {121, 5, false, 0, false},  {121, 0, true, -1, true},
  };
  for (const Case& c : cases) {
    UD::saveAppUnreadWithAppId(c.app, c.stored);
    UD::saveRedDotOfAppId(c.app, c.dot);
    const apps::APPListModel app = apps::APPPlatformDOA::getDatabase().getAPPModelByAppid(c.app);
    EXPECT_EQ(CustomTableMeTab::unreadOf(app), c.unread) << c.app << "/" << c.stored << "/" << c.dot;
    EXPECT_EQ(CustomTableMeTab::hasNews(app), c.news) << c.app << "/" << c.stored << "/" << c.dot;
    UD::saveAppUnreadWithAppId(c.app, 0);
    UD::saveRedDotOfAppId(c.app, false);
  }
  auto screen = show(CustomTableMeTab::create());
  screen->viewWillAppear(false);
  EXPECT_EQ(screen->numberOfSections(*screen->myTableView()), screen->userDataTextArray().size() + 1);
  EXPECT_EQ(meTabBadge(), "(hidden)");
  UD::saveRedDotOfAppId(121, true);
  screen->reloadDataAndDisplayNewMsgNumber();
  EXPECT_EQ(meTabBadge(), "(dot)");
}

TEST_F(MeTabsTest, WebAppAddressesCarryTheTokenOnlyToTrustedHosts) {
  NewMyViewControllerOfCustomTableview::setTokenHosts({"approval.example.test"});
  struct Case {
    const char* address;
    const char* expected;
  } cases[] = {
      {"https://approval.example.test/a", "https://approval.example.test/a?token=t0k&usercode=demo"},
      {"https://approval.example.test/a?x=1", "https://approval.example.test/a?x=1&token=t0k&usercode=demo"},
      {"https://m.approval.example.test/a", "https://m.approval.example.test/a?token=t0k&usercode=demo"},
      {"https://evil.test/?x=approval.example.test", "https://evil.test/?x=approval.example.test"},
      {"https://approval.example.test.evil.test/", "https://approval.example.test.evil.test/"},
      {"https://evilapproval.example.test/", "https://evilapproval.example.test/"},
  };
  for (const Case& c : cases) EXPECT_EQ(CustomTableMeTab::agentAddress(c.address), c.expected) << c.address;
  // The link opener follows the same host rule; "/juxian/" stays plain.
  EXPECT_EQ(NewMyViewControllerOfCustomTableview::tokenAddressFor("https://m.approval.example.test/p"),
            "https://m.approval.example.test/p?token=t0k");
  EXPECT_EQ(NewMyViewControllerOfCustomTableview::tokenAddressFor("https://approval.example.test/juxian/p"), "");
}

TEST_F(MeTabsTest, AutoOpenWaitsForTheLoginThenOpensOnce) {
  NewMyViewControllerOfCustomTableview::setTokenHosts({"apps.example.test"});
  storeApp(205, "https://apps.example.test/app");
  auto screen = show(CustomTableMeTab::create());
  auto loginNotice = [](int cmd) {
    platform::NotificationCenter::defaultCenter().post(foundation::LOGIN, foundation::uVarloNotification::make(cmd));
  };

  // Online: at once.
  screen->setAppInfo({{"appid", "205"}});
  screen->autoOpenAgentList();
  settle();
  EXPECT_EQ(topName(), "AgentListViewController");
  EXPECT_EQ(topAddress(), "https://apps.example.test/app?token=t0k&usercode=demo");
  EXPECT_FALSE(screen->appInfo().has_value());
  nav_->popToRootViewController(false);

  // Offline: it waits; the login opens it, a second login answer nothing more.
  connection::conn::getConn().userStatus = 2;
  screen->setAppInfo({{"appid", "205"}});
  screen->autoOpenAgentList();
  EXPECT_TRUE(screen->isWaitingForLoginToken());
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  connection::conn::getConn().userStatus = 0;
  loginNotice(1);
  settle();
  EXPECT_FALSE(screen->isWaitingForLoginToken());
  EXPECT_EQ(topName(), "AgentListViewController");
  nav_->popToRootViewController(false);
  loginNotice(1);
  settle();
  EXPECT_EQ(nav_->viewControllers().size(), 1u);

  // A failed or timed-out login and a lost connection end the wait with an alert.
  struct Case {
    int cmd;  // -1: the connection state 0
    const char* alert;
  } cases[] = {{2, "登录失败"}, {3, "登录超时"}, {-1, "连接失败"}};
  for (const Case& c : cases) {
    connection::conn::getConn().userStatus = 2;
    screen->setAppInfo({{"appid", "205"}});
    screen->autoOpenAgentList();
    ASSERT_TRUE(screen->isWaitingForLoginToken());
    if (c.cmd < 0) {
      screen->connStatusChanged(foundation::kConnStatusNotConnected);
    } else {
      loginNotice(c.cmd);
    }
    EXPECT_FALSE(screen->isWaitingForLoginToken());
    ASSERT_FALSE(ui::visibleDialogs().empty()) << c.alert;
    EXPECT_EQ(ui::visibleDialogs().back()->dialogMessage(), c.alert);
    ui::visibleDialogs().back()->pressButton(0);
    platform::VirtualTime::advance(0.5);
    EXPECT_EQ(nav_->viewControllers().size(), 1u);
  }
  // A light URL opens as given (trusted: with the token) and clears the dot.
  connection::conn::getConn().userStatus = 0;
  UD::saveRedDotOfAppId(205, true);
  screen->setAppInfo({{"appid", "205"}, {"lighturl", "https://apps.example.test/light"}});
  screen->autoOpenAgentList();
  settle();
  EXPECT_EQ(topAddress(), "https://apps.example.test/light?token=t0k&usercode=demo");
  EXPECT_FALSE(UD::getRedDotOfAppId(205));
}

}  // namespace
}  // namespace settings
