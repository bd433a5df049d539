// The main tabs on the manual clock: the tab tables of each build, roots made
// by class name, the drawn bar's selection, the badge texts, TabbarUtil
// without a bar, the watermark (made once, gone with backRoot and with the
// main screen) and backRoot's timing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/new_app_tag_util.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/session_port.h"
#include "conversations/tabbar_util.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/new_msg_number_util.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/screen_by_name.h"
#include "store/conversation.h"
#include "store/tests/store_test_env.h"
#include "store/uvarlo_dao.h"
#include "store/emp.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace conversations {
namespace {

namespace ui = platform::ui;
using foundation::testing::FoundationTest;

// A tab root registered by name that remembers what the bar asked of it.
class FakeRoot : public ui::ViewController, public MyPageHooks, public WorkPageHooks, public ChatsTabRoot {
 public:
  // The name given here is what className() answers, which is how a test tells which root a tab
  // asked the registry for. The class implements the hooks of all the pages, so one type can stand
  // in for any registered name.
  explicit FakeRoot(std::string name) : name_(std::move(name)) {}
  const char* className() const override { return name_.c_str(); }
  void setAppInfo(const platform::Dictionary& payload) override { appInfo = payload; }
  // Counted rather than flagged, so that a call made twice would show.
  void autoOpenAgentList() override { ++agentListOpened; }
  void setUrlstr(const std::string& address) override { url = address; }
  void scrollToNextUnreadConv() override { ++scrolls; }
  // Records the conversation without pushing a chat, so a test sees the request itself and the
  // chats stack stays as it was.
  void openConversation(const std::shared_ptr<store::Conversation>& conv) override { opened = conv; }

  platform::Dictionary appInfo;
  int agentListOpened = 0;
  std::string url;
  int scrolls = 0;
  std::shared_ptr<store::Conversation> opened;

 private:
  std::string name_;
};

class TestPort final : public SessionPort {
 public:
  explicit TestPort(std::shared_ptr<ui::Window> w) : window_(std::move(w)) {}
  // The fixture's own window, so the watermark and the login screen land where the tests look for
  // them.
  std::shared_ptr<ui::Window> window() const override { return window_; }
  // Replaces the root at once, as a stack whose top screen is titled "login". The old tabs leave
  // the window's root here, but something else may still keep them alive for a while.
  void showLogin() override {
    ++logins;
    auto login = std::make_shared<ui::ViewController>();
    login->setTitle("login");
    window_->setRootViewController(std::make_shared<ui::NavigationController>(login));
  }
  std::string account() const override { return "alice"; }
  // Contains & and =, which would break a query string if they went in unescaped. In the work
  // page's address it has to read tok%26en%3D1.
  std::string loginToken() const override { return "tok&en=1"; }

  int logins = 0;

 private:
  std::shared_ptr<ui::Window> window_;
};

const char* const kRootNames[] = {"contactViewController",
                                  "NewOrgViewController",
                                  "NewMyViewControllerOfGrid",
                                  "NewMyViewControllerOfTableview",
                                  "NewMyViewControllerOfCustomGrid",
                                  "NewMyViewControllerOfCustomTableview",
                                  "VESKAppViewController",
                                  "VESKSettingViewController",
                                  "settingViewController",
                                  "AgentListViewController"};

class MainTabsTest : public FoundationTest {
 protected:
  MainTabsTest() : device_(platform::DeviceProfile::golden()) {
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    useBuild("VESKBundle", {{"WatermarkFirmName", "VESK"}});
    // The arguments are chats, org, me, setting. This puts me at 3 and the fourth tab, settings,
    // at 2, the layout most tests below count on.
    setPositions(0, 1, 3, 2);
    for (const char* name : kRootNames) {
      // The registry, the configuration and the session port must be ready before showMain(),
      // because the main screen makes its roots by name while it loads.
      platform::ClassRegistry::shared().registerClass<ui::ViewController>(
          name, [name] { return std::make_shared<FakeRoot>(name); });
    }
    window_->makeKeyAndVisible();
    port_ = std::make_shared<TestPort>(window_);
    installSessionPort(port_);
  }
  ~MainTabsTest() override {
    // Dropping the root comes first, so a main screen that is still up goes away while the port
    // and the registered names exist. Both of those are shared beyond this fixture and have to be
    // removed by hand.
    window_->setRootViewController(nullptr);
    // Iterates over a copy, since removeFromSuperview changes the window's own list of subviews.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) v->removeFromSuperview();
    window_->setVisible(false);
    installSessionPort(nullptr);
    for (const char* name : kRootNames) platform::ClassRegistry::shared().unregisterClass(name);
  }

  // A main bundle named `bundleName` holding the shipped pictures and texts,
  // with extra Info values.
  void useBuild(const std::string& bundleName, const platform::Dictionary& info = {}) {
    // Each bundle name gets its own folder in the test's home. A second call with the same name
    // writes Info.plist anew, so values from the first call are gone: useBuild("VESKBundle") drops
    // the WatermarkFirmName set in the constructor.
    const std::string root = home_.base() + "/main-" + bundleName;
    platform::Dictionary plist = info;
    // This value decides which build the tab tables answer for. It is set after copying `info`, so
    // an entry of the same name there cannot override it.
    plist.set("AppBundleName", platform::Value(bundleName));
    foundation::testing::writePlist(root + "/Info.plist", plist);
    const std::string bundle = root + "/" + bundleName + ".bundle";
    const std::string shipped = foundation::testing::resourcesRoot() + "/VESKBundle.bundle";
    auto names = platform::listFolder(shipped);
    ASSERT_TRUE(names.ok());
    ASSERT_TRUE(platform::createFolder(bundle).isOk());
    for (const auto& name : *names) {
      if (name.ends_with(".plist")) continue;
      // Replace lets the same build be set up twice in one test, when the files are already there.
      ASSERT_TRUE(platform::copyItem(shipped + "/" + name, bundle + "/" + name, platform::ExistingTarget::Replace).isOk());
    }
    // Switched last, once the bundle is complete, so nothing looks up a picture or text in a
    // half-filled folder.
    platform::AppHome::setBundleRoot(root);
  }
  // The org position comes before me, and setting comes last, which is not the order on the bar.
  // With four plain ints a swapped pair compiles without a warning.
  static void setPositions(int chats, int org, int me, int setting) {
    auto& config = foundation::uVarloConfig::getConfig();
    config.setConversationIndex(chats);
    config.setOrgIndex(org);
    config.setMyIndex(me);
    config.setSettingIndex(setting);
  }

  std::shared_ptr<mainViewController> showMain() {
    // The window's navigation controller shares ownership of the screen. Tests that check its
    // destruction keep just a weak_ptr, or reset the returned pointer first.
    auto main = std::make_shared<mainViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(main));
    driver_.settle();
    return main;
  }
  int watermarkLabels() {
    int n = 0;
    // The watermark labels are direct subviews of the window, not of the main screen's view. They
    // do not vanish with that view and need removing on their own, which is what the counts check.
    for (const auto& v : window_->subviews()) n += v->tag() == kMainWatermarkTag;
    return n;
  }
  // Turns a badge into text: "(hidden)" when it is missing or hidden, "(dot 9)" when the badge
  // shows without its label and is 9 wide, otherwise the label's text. The width is cut to a whole
  // number.
  static std::string badgeText(ui::View& carrier) {
    ui::View* badge = carrier.viewWithTag(foundation::NewMsgNumberUtil::kBadgeTag);
    if (!badge || badge->isHidden()) return "(hidden)";
    auto* label = dynamic_cast<ui::Label*>(badge->viewWithTag(foundation::NewMsgNumberUtil::kBadgeLabelTag));
    if (!label || label->isHidden()) return "(dot " + std::to_string(static_cast<int>(badge->frame().width())) + ")";
    return label->text();
  }

  // Declared before the window, so the profile is in force when the window is built and is put
  // back only after the window is gone.
  platform::ScopedDeviceProfile device_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<TestPort> port_;
  ui::UIDriver driver_;
};

// ---- Tables -------------------------------------------------------------------

struct BuildCase {
  const char* bundle;
  // Kept apart from the number of buttons because the two can differ: TORVELINBundle answers 4
  // tabs with five button specs, PlaHuBundle 5 with five.
  std::size_t tabCount;
  std::vector<TabButtonSpec> buttons;
  const char* fourthRoot;
};

TEST_F(MainTabsTest, TabTablesOfEachBuild) {
  using K = TabKind;
  // Positions: chats 0, contacts 1, me 3, fourth 2.
  const TabButtonSpec chats{K::Chats, "icon_conversation.png", "icon_conversation_click.png", "main_chats", true, 0};
  // The fifth value tells where the title comes from: true for the app's strings, false for the
  // common table. The last one is the position on the bar.
  const TabButtonSpec contacts{K::Contacts, "icon_contacts.png", "icon_contacts_click.png", "main_contacts", false, 1};
  const TabButtonSpec mine{K::Me, "icon_mine.png", "icon_mine_click.png", "main_my", true, 3};
  const TabButtonSpec main{K::Me, "icon_main.png", "icon_main_click.png", "main_my", true, 3};
  // Shares position 3 with me. It has no root name of its own, as the nullopt check at the end of
  // the loop shows.
  const TabButtonSpec works{K::Works, "icon_work.png", "icon_work_click.png", "main_works", true, 3};
  const TabButtonSpec setting{K::Fourth, "icon_setting.png", "icon_setting_click.png", "main_settings", true, 2};
  const TabButtonSpec found{K::Fourth, "icon_found.png", "icon_found_click.png", "main_found", false, 2};
  // Uses the pictures of the me tab for settings. It appears in the builds whose me button has the
  // icon_main pictures, so no picture is used twice on one bar.
  const TabButtonSpec mineSetting{K::Fourth, "icon_mine.png", "icon_mine_click.png", "main_settings", true, 2};
  const std::vector<BuildCase> cases = {
      {"VESKBundle", 4, {chats, contacts, mine, setting}, "VESKSettingViewController"},
      {"DasKelBundle", 4, {chats, contacts, mine, found}, "AgentListViewController"},
      {"PlaHuBundle", 5, {chats, contacts, main, works, mineSetting}, "settingViewController"},
      {"TORVELINBundle", 4, {chats, contacts, main, works, mineSetting}, "settingViewController"},
      {"QemraBundle", 4, {chats, contacts, mine, setting}, "settingViewController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundle);
    // The build is switched in place and the table functions read the current one, so they are
    // called after this line for each case.
    useBuild(c.bundle);
    EXPECT_EQ(tabCountOfBuild(), c.tabCount);
    const auto specs = tabButtonSpecs();
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(specs.size(), c.buttons.size());
    for (std::size_t i = 0; i < specs.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(specs[i].kind, c.buttons[i].kind);
      EXPECT_EQ(specs[i].normalImage, c.buttons[i].normalImage);
      EXPECT_EQ(specs[i].selectedImage, c.buttons[i].selectedImage);
      EXPECT_EQ(specs[i].titleKey, c.buttons[i].titleKey);
      EXPECT_EQ(specs[i].appStrings, c.buttons[i].appStrings);
      EXPECT_EQ(specs[i].position, c.buttons[i].position);
    }
    EXPECT_EQ(tabRootName(TabKind::Fourth), c.fourthRoot);
    EXPECT_EQ(tabRootName(TabKind::Chats), "contactViewController");
    EXPECT_EQ(tabRootName(TabKind::Contacts), "NewOrgViewController");
    EXPECT_EQ(tabRootName(TabKind::Works), std::nullopt);
  }
}

TEST_F(MainTabsTest, MeScreenByMyViewModeType) {
  const std::vector<std::pair<std::int64_t, std::optional<std::string>>> cases = {
      {0, "NewMyViewControllerOfGrid"},         {1, "NewMyViewControllerOfTableview"},
      {2, "NewMyViewControllerOfCustomGrid"},   {3, "NewMyViewControllerOfCustomTableview"},
      {4, "VESKAppViewController"},             {5, std::nullopt},
      {-1, std::nullopt}};
  for (const auto& [mode, name] : cases) {
    // The mapping is tested directly and then through the configuration. Modes 0 to 4 have a
    // screen; 5 and -1 lie just outside the range and must give no name rather than the nearest
    // one.
    EXPECT_EQ(meScreenName(mode), name) << mode;
    foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(static_cast<int>(mode)));
    EXPECT_EQ(tabRootName(TabKind::Me), name) << mode;
  }
}

// ---- The screen ---------------------------------------------------------------------

TEST_F(MainTabsTest, RootsAreMadeByNameAtTheirPositionsAndTitledFromTheStrings) {
  foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(4));
  auto main = showMain();
  auto* tabs = main->tabBarController();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(TabbarUtil::getTabbarController().get(), tabs);
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
  // Follows from setPositions(0, 1, 3, 2): settings stands at 2 and me at 3, and mode 4 makes the
  // me root VESKAppViewController.
  const std::vector<std::pair<std::size_t, std::string>> roots = {
      {0, "contactViewController"}, {1, "NewOrgViewController"}, {2, "VESKSettingViewController"},
      {3, "VESKAppViewController"}};
  for (const auto& [position, name] : roots) {
    EXPECT_NE(dynamic_cast<CBNavigationController*>(tabs->stackAt(position)), nullptr) << position;
    ASSERT_NE(tabs->rootAt(position), nullptr) << position;
    EXPECT_EQ(tabs->rootAt(position)->className(), name);
  }
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  // Titles: app strings for chats, me and settings; the common table for contacts.
  const std::vector<std::pair<std::size_t, std::string>> titles = {
      {0, foundation::StringUtil::getAppLocalizableString("main_chats")},
      {1, foundation::StringUtil::getLocalizableString("main_contacts")},
      {2, foundation::StringUtil::getAppLocalizableString("main_settings")},
      {3, foundation::StringUtil::getAppLocalizableString("main_my")}};
  for (const auto& [position, title] : titles) {
    ASSERT_NE(tabs->buttonAt(position), nullptr);
    EXPECT_EQ(tabs->buttonAt(position)->tag(), static_cast<int>(position) + kTabButtonTagBase);
    EXPECT_EQ(tabs->buttonAt(position)->currentTitle(), title);
    // A lookup that failed and answered the key itself would satisfy the comparison above, since
    // both sides would be the same key. A title that does not begin with "main_" rules that out.
    EXPECT_NE(title.rfind("main_", 0), 0u) << "untranslated " << title;
  }
  // The drawn bar lies over the bottom of the screen, buttons side by side.
  const ui::Rect bar = ui::UIDriver::frameInWindow(*tabs->tabBarView());
  EXPECT_DOUBLE_EQ(bar.maxY(), ui::Screen::bounds().height());
  // Four buttons of equal width: the one at position 3 begins at three quarters of the bar.
  EXPECT_DOUBLE_EQ(ui::UIDriver::frameInWindow(*tabs->buttonAt(3)).x(), bar.width() * 3 / 4);
}

TEST_F(MainTabsTest, UnregisteredRootGetsAStandInAndAnUnknownModeAPlaceholder) {
  // Has to happen before the main screen loads, since the roots are looked up then.
  platform::ClassRegistry::shared().unregisterClass("NewOrgViewController");
  foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(9));
  auto main = showMain();
  auto* tabs = main->tabBarController();
  auto* standIn = dynamic_cast<ui::NotBuiltViewController*>(tabs->rootAt(1));
  ASSERT_NE(standIn, nullptr);
  EXPECT_EQ(standIn->screenName(), "NewOrgViewController");
  EXPECT_EQ(tabs->stackAt(3), nullptr);  // no me screen: a bare placeholder
  // The tab without a screen still takes its place, so the count stays 4 and the positions of the
  // other tabs do not shift.
  ASSERT_EQ(tabs->viewControllers().size(), 4u);
}

TEST_F(MainTabsTest, TappingSelectsOnceAndTheSelectedButtonIgnoresTaps) {
  auto main = showMain();
  auto* tabs = main->tabBarController();
  ui::Button* chats = tabs->buttonAt(0);
  ui::Button* org = tabs->buttonAt(1);
  EXPECT_TRUE(chats->isSelected());
  ASSERT_TRUE(driver_.tap(*org));
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_TRUE(org->isSelected());
  EXPECT_FALSE(chats->isSelected());
  // Keeps the second tap apart from the first. Two taps with no wait between them would count as a
  // double tap.
  driver_.wait(1);
  ASSERT_TRUE(driver_.tap(*org));
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_TRUE(org->isSelected());
  TabbarUtil::showChatPage();
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_TRUE(chats->isSelected());
  EXPECT_FALSE(org->isSelected());
}

TEST_F(MainTabsTest, BadgeTexts) {
  auto main = showMain();
  auto* tabs = main->tabBarController();
  // The rows run in order on one badge and build on each other: "-3" shows "5" because the row
  // before it put that there. Counts are shown up to 99, and 100 is the first to become "99+".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"new", "new"}, {"5", "5"},   {"-3", "5"},  // a negative number leaves the badge
      {"0", "(hidden)"}, {"Push", "(dot 9)"}, {"1", "1"},  {"99", "99"},
      {"100", "99+"}, {"120", "99+"}, {"", "(hidden)"}, {"abc", "(hidden)"}};
  for (const auto& [text, shown] : cases) {
    TabbarUtil::setTabbarBage(text, 2);
    EXPECT_EQ(badgeText(*tabs->buttonAt(2)), shown) << "\"" << text << "\"";
  }
  TabbarUtil::setChatsBadge("7");
  EXPECT_EQ(badgeText(*tabs->buttonAt(0)), "7");
}

TEST_F(MainTabsTest, BadgeOnATabletGoesOnTheHolder) {
  // Lies over the fixture's profile until the end of the test and must be in place before the tabs
  // are built, since the buttons get their badge holder then.
  platform::ScopedDeviceProfile pad(platform::DeviceProfile::iPad());
  auto main = showMain();
  ui::Button* button = main->tabBarController()->buttonAt(1);
  ui::View* holder = button->viewWithTag(apps::NewAPPTagUtil::kHolderTag);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->frame().size, (ui::Size{80, 44}));
  // The holder lies inside the button, so it must let touches through or it would swallow taps
  // meant for the tab.
  EXPECT_FALSE(holder->isUserInteractionEnabled());
  TabbarUtil::setTabbarBage("Push", 1);
  EXPECT_EQ(badgeText(*holder), "(dot 9)");
}

TEST_F(MainTabsTest, HideAndShowActOnceThroughTheFoundation) {
  auto main = showMain();
  auto* tabs = main->tabBarController();
  ui::ViewController& list = *tabs->rootAt(0);
  EXPECT_EQ(foundation::UIAdapterUtil::getContactViewController(list), &list);
  foundation::UIAdapterUtil::hideTabBar(list);
  // The view's state and the controller's own record must change together. If they drifted apart,
  // a later hide or show could be taken for already done.
  EXPECT_TRUE(tabs->tabBarView()->isHidden());
  EXPECT_FALSE(tabs->isTabBarShown());
  foundation::UIAdapterUtil::showTabar(list);
  EXPECT_FALSE(tabs->tabBarView()->isHidden());
  EXPECT_TRUE(tabs->isTabBarShown());
}

TEST_F(MainTabsTest, TabbarUtilWithoutABarDoesNothing) {
  // No main screen has been shown, so the registration must be empty. A controller left registered
  // by another test would make the calls below act on it.
  ASSERT_EQ(TabbarUtil::getTabbarController(), nullptr);
  TabbarUtil::setTabbarBage("5", 0);
  TabbarUtil::showChatPage();
  TabbarUtil::showMyPage();
  TabbarUtil::saveStartAppInfo({{"k", "v"}});
  TabbarUtil::autoOpenAgentList();
  TabbarUtil::backToRootContact();
  TabbarUtil::refreshFoundInterface();
  EXPECT_EQ(TabbarUtil::getConvTabTopVC(), nullptr);
  // Gives the shared chat the same id as the one asked about, so the false answer comes from the
  // absent bar and not from a different conversation.
  chat::talkSessionViewController::getTalkSession()->convId = "g1";
  EXPECT_FALSE(TabbarUtil::needAlertWhenRemoveFromGroup("g1"));
  ui::ViewController screen;
  EXPECT_EQ(foundation::UIAdapterUtil::getContactViewController(screen), nullptr);
}

TEST_F(MainTabsTest, RemovedFromGroupAlertOnlyOverTheListWithThatChat) {
  auto main = showMain();
  auto* tabs = main->tabBarController();
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->convId = "g1";
  // On the list itself: no.
  EXPECT_FALSE(TabbarUtil::needAlertWhenRemoveFromGroup("g1"));
  // Now all the conditions hold: the chats tab is selected, the chat is on top of its stack, and
  // its convId is "g1". The checks that follow change one at a time: "g2" fails on the id, the me
  // page on the selected tab.
  tabs->stackAt(0)->pushViewController(talk, false);
  driver_.settle();
  EXPECT_EQ(TabbarUtil::getConvTabTopVC(), talk.get());
  EXPECT_TRUE(TabbarUtil::needAlertWhenRemoveFromGroup("g1"));
  EXPECT_FALSE(TabbarUtil::needAlertWhenRemoveFromGroup("g2"));
  tabs->showMyPage();
  EXPECT_FALSE(TabbarUtil::needAlertWhenRemoveFromGroup("g1"));
  tabs->showChatPage();
  // Goes back with an animation, so the top screen is checked once that has ended.
  TabbarUtil::backToRootContact();
  driver_.waitForAnimations();
  EXPECT_EQ(TabbarUtil::getConvTabTopVC(), tabs->rootAt(0));
  talk->resetForTesting();
}

TEST_F(MainTabsTest, PushPayloadAndToDoListReachTheMePage) {
  foundation::uVarloConfig::getConfig().setMyViewModeType(platform::Value(3));
  auto main = showMain();
  // Mode 3 gives the me tab a FakeRoot. The payload and the agent-list call reach it through its
  // hook interface, so they work for any me screen that implements it.
  auto* me = dynamic_cast<FakeRoot*>(main->tabBarController()->rootAt(3));
  ASSERT_NE(me, nullptr);
  TabbarUtil::showMyPage();
  EXPECT_EQ(main->tabBarController()->selectedIndex(), 3u);
  TabbarUtil::saveStartAppInfo({{"type", "3"}});
  TabbarUtil::autoOpenAgentList();
  EXPECT_EQ(me->appInfo, (platform::Dictionary{{"type", "3"}}));
  EXPECT_EQ(me->agentListOpened, 1);
}

TEST_F(MainTabsTest, WorkPageAddressCarriesEscapedTokenAndAccount) {
  // The parameters are joined with ? when the address has no query yet and with & when it has one.
  // A space becomes %20, & becomes %26 and + becomes %2B, since a bare + is commonly read as a
  // space in a query.
  EXPECT_EQ(workPageAddress("https://w.example/page", "a b&c", "bob"),
            "https://w.example/page?token=a%20b%26c&usercode=bob");
  EXPECT_EQ(workPageAddress("https://w.example/page?x=1", "t", "a+b"),
            "https://w.example/page?x=1&token=t&usercode=a%2Bb");
  // BelSar: the test page unless the primary server is the production host.
  useBuild("DasKelBundle", {{"BelSarWorkPage", "https://prod.example/w"},
                            {"BelSarWorkPageTest", "https://test.example/w"},
                            {"BelSarProductionHost", "im.prod.example"}});
  auto main = showMain();
  auto* page = dynamic_cast<FakeRoot*>(main->tabBarController()->rootAt(2));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->url, "https://test.example/w?token=tok%26en%3D1&usercode=alice");
  // Changing the configuration is followed by a refresh, which builds the address again and hands
  // it to the same page. The host must equal BelSarProductionHost for the production page to be
  // chosen.
  foundation::uVarloConfig::getConfig().setPrimaryServerUrl(std::string("im.prod.example"));
  TabbarUtil::refreshFoundInterface();
  EXPECT_EQ(page->url, "https://prod.example/w?token=tok%26en%3D1&usercode=alice");
}

TEST_F(MainTabsTest, DoubleTapOnChatsScrollsTheListToTheNextUnreadRow) {
  auto main = showMain();
  auto* tabs = main->tabBarController();
  auto* list = dynamic_cast<FakeRoot*>(tabs->rootAt(0));
  ASSERT_NE(list, nullptr);
  // The chats tab is already selected here, so neither tap changes the selection. The pair comes
  // without a wait and has to give one scroll, not two.
  ASSERT_TRUE(driver_.tap(*tabs->buttonAt(0)));
  ASSERT_TRUE(driver_.tap(*tabs->buttonAt(0)));
  EXPECT_EQ(list->scrolls, 1);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  // A double tap on another button only selects it.
  driver_.wait(1);
  ASSERT_TRUE(driver_.tap(*tabs->buttonAt(1)));
  ASSERT_TRUE(driver_.tap(*tabs->buttonAt(1)));
  EXPECT_EQ(tabs->selectedIndex(), 1u);
  EXPECT_EQ(list->scrolls, 1);
}

TEST_F(MainTabsTest, OpeningAChatWithAColleagueGoesThroughTheList) {
  auto main = showMain();
  auto* tabs = main->tabBarController();
  auto* list = dynamic_cast<FakeRoot*>(tabs->rootAt(0));
  tabs->showMyPage();
  auto emp = std::make_shared<store::Emp>();
  emp->emp_id = 2001;
  emp->setEmp_name("Bob Lind");
  // Called from the me tab: it fills the shared chat screen from the colleague, hands a
  // conversation to the chats root and selects the chats tab. emp_id 2001 becomes the convId
  // "2001".
  openConversationWithEmp(*tabs->rootAt(3), emp);
  auto talk = chat::talkSessionViewController::getTalkSession();
  EXPECT_EQ(talk->convId, "2001");
  EXPECT_EQ(talk->titleStr, "Bob Lind");
  EXPECT_EQ(talk->talkType, chat::kTalkTypeSingle);
  EXPECT_TRUE(talk->needUpdateTag);
  ASSERT_EQ(talk->convEmps.size(), 1u);
  // FakeRoot only notes the conversation, so the chat is on no stack yet. That is why the second
  // half pushes it by hand.
  ASSERT_NE(list->opened, nullptr);
  EXPECT_EQ(list->opened->conv_id, "2001");
  EXPECT_EQ(list->opened->conv_type, store::kConvTypeSingle);
  EXPECT_EQ(tabs->selectedIndex(), 0u);

  // With the chat already on the caller's stack: back to it, nothing opened.
  list->opened = nullptr;
  auto* nav = tabs->stackAt(0);
  nav->pushViewController(talk, false);
  // Puts a screen above the chat, so the stack is list, chat, this one. Opening the same colleague
  // from here must pop back to the chat instead of asking the list for it again.
  nav->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.settle();
  openConversationWithEmp(*nav->topViewController(), emp);
  driver_.waitForAnimations();
  EXPECT_EQ(nav->topViewController(), talk.get());
  EXPECT_EQ(list->opened, nullptr);
  talk->resetForTesting();
}

// The user's store with five unread messages in one conversation.
class MainTabsWithStoreTest : public MainTabsTest {
 protected:
  void SetUp() override {
    loginAs("1001");
    // The user's folder has to exist before the database is opened, as its file lies inside.
    ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getHomeDir() + "/1001").isOk());
    ASSERT_TRUE(dao().initDatabase("1001"));
    dao().addConversation({platform::Dictionary{
        {"conv_id", "2002"}, {"conv_type", 0}, {"conv_title", "Bob"}, {"create_emp_id", 1001}, {"create_time", "100"}}});
    // A second connection to the file the store has just created. It writes the rows directly, so
    // they get into the table without passing through the store's own handling of messages.
    store::testing::RawDb raw(foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite");
    // The rows get the times 100 to 104 and the origin ids 1 to 5, so no two are duplicates of one
    // message. Together they make the "5" expected on the badge.
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(raw.exec("INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                         "send_flag,origin_msg_id) VALUES('2002',2002,0,'hi','" + std::to_string(100 + i) +
                         "',1,1,1,'" + std::to_string(i + 1) + "')"),
                "");
    }
  }
  // Closes the file and makes the shared store forget handle and user, so the next test opens its
  // own database instead of going on with this one.
  void TearDown() override {
    if (auto db = dao().getDbHandle()) db->close();
    dao().setDBHandleToNil();
    dao().setLastUserId(std::nullopt);
    store::uVarloDAO::releaseDatabase();
  }
  static store::uVarloDAO& dao() { return store::uVarloDAO::getDatabase(); }
};

TEST_F(MainTabsWithStoreTest, InitialChatsBadgeOnlyWhenChatsIsNotTheFirstTab) {
  // Puts chats at 2 and settings at 0, so the list is not the first screen shown and the badge has
  // to be set for it. The number arrives later, which is why the check waits.
  setPositions(2, 1, 3, 0);
  auto main = showMain();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return badgeText(*main->tabBarController()->buttonAt(2)) == "5"; }, 5));
  window_->setRootViewController(nullptr);
  driver_.settle();

  setPositions(0, 1, 3, 2);
  main = showMain();
  // Allows a late badge time to appear. The same five unread messages are in the store, so the
  // hidden badge comes from the position of the chats tab alone.
  platform::VirtualTime::advance(1);
  EXPECT_EQ(badgeText(*main->tabBarController()->buttonAt(0)), "(hidden)");
}

// ---- Watermark and backRoot ------------------------------------------------------

TEST_F(MainTabsTest, WatermarkTimeHasSecondsOnlyOnTallScreens) {
  {
    // Holds just within the inner braces. The second check runs under the fixture's profile with
    // the clock at the same instant, so the difference between 08:00 and 08:00:00 comes from the
    // screen.
    platform::ScopedDeviceProfile small(platform::DeviceProfile::iPhone5());
    EXPECT_EQ(mainViewController::waterMarkText("VESK", "alice"), "VESK\n持有人:alice\n2026/01/01/ 08:00");
  }
  EXPECT_EQ(mainViewController::waterMarkText("VESK", "alice"), "VESK\n持有人:alice\n2026/01/01/ 08:00:00");
}

TEST_F(MainTabsTest, OneWatermarkAfterTwoCallsGoneWithBackRoot) {
  auto main = showMain();
  // Showing the main screen has already added the labels. This second call must leave 4 of them,
  // not 8.
  main->addWaterMark();
  EXPECT_EQ(watermarkLabels(), 4);
  ASSERT_EQ(main->waterMarkLabels().size(), 4u);
  const auto& label = *main->waterMarkLabels()[0];
  EXPECT_EQ(label.text(), mainViewController::waterMarkText("VESK", "alice"));
  EXPECT_EQ(label.transform(), ui::AffineTransform::rotation(-M_PI / 4));
  EXPECT_FALSE(label.isUserInteractionEnabled());
  main->hideWaterMark();
  EXPECT_TRUE(label.isHidden());
  main->showWaterMark();
  EXPECT_FALSE(label.isHidden());

  backRoot();
  // The labels go at once with backRoot, without waiting for the delay after which the tabs are
  // dropped. Otherwise they would lie over the login screen.
  EXPECT_EQ(watermarkLabels(), 0);
  // The next account's main screen shows only its own.
  main.reset();
  // The test's own pointer has just been let go, so once the delay has passed nothing here keeps
  // the old main screen alive when the next one registers its tabs.
  platform::VirtualTime::advance(kRemoveTabsDelay);
  auto next = showMain();
  EXPECT_EQ(watermarkLabels(), 4);
}

TEST_F(MainTabsTest, NoCompanyNameNoWatermark) {
  // Writes Info.plist again without the company name. Showing and hiding must then do nothing, and
  // must not create labels either.
  useBuild("VESKBundle");
  auto main = showMain();
  EXPECT_EQ(watermarkLabels(), 0);
  main->showWaterMark();
  main->hideWaterMark();
  EXPECT_EQ(watermarkLabels(), 0);
}

TEST_F(MainTabsTest, DestroyedMainScreenTakesItsWatermarkAndBarRegistrationAlong) {
  // The returned shared_ptr ends with this statement, leaving the window as the owner. Clearing
  // its root therefore destroys the screen right there, and the checks need no waiting.
  std::weak_ptr<mainViewController> weak = showMain();
  EXPECT_EQ(watermarkLabels(), 4);
  window_->setRootViewController(nullptr);
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(watermarkLabels(), 0);
  EXPECT_EQ(TabbarUtil::getTabbarController(), nullptr);
}

TEST_F(MainTabsTest, BackRootShowsLoginAtOnceAndDropsTheTabsAfterTwoTenths) {
  std::weak_ptr<mainViewController> weak = showMain();
  std::weak_ptr<GXViewController> tabs = TabbarUtil::getTabbarController();
  ASSERT_FALSE(tabs.expired());
  // A plain pointer, so that it does not keep the view alive and spoil the expiry checks. It may
  // be used only while `tabs` has not expired, which the ASSERT before its use makes sure of.
  ui::View* tabsView = tabs.lock()->view().get();

  backRoot();
  EXPECT_EQ(port_->logins, 1);
  auto* nav = dynamic_cast<ui::NavigationController*>(window_->rootViewController().get());
  ASSERT_NE(nav, nullptr);
  EXPECT_EQ(nav->topViewController()->title(), "login");
  // Stops a hundredth of a second short of the delay, when the tabs must still be alive, in a view
  // and registered. The last hundredth then has to take all of them away.
  platform::VirtualTime::advance(kRemoveTabsDelay - 0.01);
  ASSERT_FALSE(tabs.expired());
  EXPECT_NE(tabsView->superview(), nullptr);
  EXPECT_NE(TabbarUtil::getTabbarController(), nullptr);

  platform::VirtualTime::advance(0.01);
  EXPECT_TRUE(tabs.expired());
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(TabbarUtil::getTabbarController(), nullptr);
}

TEST_F(MainTabsTest, BackRootWithoutAMainScreenShowsLogin) {
  // With no tabs to remove and no watermark to take down, the login screen must still be shown.
  backRoot();
  EXPECT_EQ(port_->logins, 1);
}

TEST_F(MainTabsTest, TabStackPopGestureOnlyAboveTheRoot) {
  auto nav = std::dynamic_pointer_cast<CBNavigationController>(
      mainViewController::getNavigationVCwithRootVC(std::make_shared<ui::ViewController>()));
  ASSERT_NE(nav, nullptr);
  window_->setRootViewController(nav);
  driver_.settle();
  // As in UIKit, a pop gesture that begins at the root, where there is nothing to pop, can leave
  // the stack stuck, so it must be refused.
  EXPECT_FALSE(nav->gestureRecognizerShouldBegin(nav->interactivePopGestureRecognizer()));
  // Animated, so that the push is still running at the next check. The gesture becomes available
  // once the animation has ended.
  nav->pushViewController(std::make_shared<ui::ViewController>(), true);
  EXPECT_FALSE(nav->gestureRecognizerShouldBegin(nav->interactivePopGestureRecognizer()));  // while pushing
  driver_.waitForAnimations();
  EXPECT_TRUE(nav->gestureRecognizerShouldBegin(nav->interactivePopGestureRecognizer()));
}

}  // namespace
}  // namespace conversations
