// The settings tab of this build, the settings screen's marks per build,
// the log-out refusals, about and the language choice: screens over the
// main tabs (for their badges) with the shipped texts.
#include <gtest/gtest.h>

#include "connection/conn.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "foundation/conn_events.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/tests/badge_text.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "settings/ui/about_view_controller.h"
#include "settings/ui/choose_language_view_controller.h"
#include "settings/ui/setting_view_controller.h"
#include "settings/ui/settings_screens.h"
#include "settings/ui/vesk_qrcode_view_controller.h"
#include "settings/ui/vesk_setting_view_controller.h"

namespace settings {
namespace {

namespace ui = platform::ui;
using conversations::TabbarUtil::setTabbarBage;

// One index serves three uses: the tab button whose badge is read, the tab root that is compared,
// and the value useBuild() writes to the configuration. They have to agree, or the badge checks
// would look at another tab's button.
constexpr std::size_t kSettingTab = 2;

// Fixture that starts each test on a VESKBundle build with a visible window but without main tabs;
// a test calls showMain() before it uses chatsStack(), pushOnChats() or settingBadge(). Members
// are destroyed in reverse order, so the window and the controllers go before the device profile
// they were laid out with.
class SettingsScreensTest : public foundation::testing::FoundationTest {
 protected:
  SettingsScreensTest() : device_(platform::DeviceProfile::golden()) {
    // GoogleTest's fatal assertions cannot be used in a constructor, so a font failure is recorded
    // here and the test still runs.
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    installSettingScreens();
    useBuild("VESKBundle");
    window_->makeKeyAndVisible();
    platform::Application::shared().resetForTesting();
  }
  ~SettingsScreensTest() override {
    // Closes dialogs newest first. The limit of ten keeps the destructor from looping without end
    // if pressing a button leaves a dialog up or brings the next one.
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) ui::visibleDialogs().back()->pressButton(0);
    window_->setRootViewController(nullptr);
    // Walks a copy of the list, because removeFromSuperview() changes the window's own list during
    // the loop.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) v->removeFromSuperview();
    window_->setVisible(false);
    // The connection object is shared by the whole process, so a version flag, address or status
    // set in one test would otherwise reach the next one.
    connection::conn& c = connection::conn::getConn();
    c.hasNewVersion = false;
    c.updateUrl.set("");
    c.updateVersion.set("");
    c.setConnStatus(foundation::kConnStatusNotConnected);
    // The log-out test installs a check that holds a reference to one of its local variables.
    // Dropping it here keeps it from being called once that variable is gone.
    setGuideDownloadingCheck(nullptr);
    platform::Application::shared().resetForTesting();
  }

  // A main bundle named `name` with the shipped texts and marks, Info values
  // beside its name.
  void useBuild(const std::string& name, platform::Dictionary info = {}) {
    // A root of its own each time: bundles and their Info are cached by root.
    const std::string root = home_.base() + "/main-" + name + "-" + std::to_string(++builds_);
    // Info.plist goes into the root itself, beside the bundle folder: for "VESKBundle" the root
    // holds Info.plist and VESKBundle.bundle.
    info.set("AppBundleName", platform::Value(name));
    foundation::testing::writePlist(root + "/Info.plist", info);
    const std::string bundle = root + "/" + name + ".bundle";
    const std::string shipped = foundation::testing::resourcesRoot() + "/VESKBundle.bundle";
    ASSERT_TRUE(platform::createFolder(bundle).isOk());
    const auto entries = platform::listFolder(shipped);
    ASSERT_TRUE(entries.ok());
    for (const auto& entry : *entries) {
      // Copies just the language folders and the images whose names start with app_new_push or
      // setting. The source is VESKBundle for whichever name is asked for, so builds made here
      // differ by name and Info values, not by texts or marks.
      if (!entry.ends_with(".lproj") && !entry.starts_with("app_new_push") && !entry.starts_with("setting")) continue;
      ASSERT_TRUE(platform::copyItem(shipped + "/" + entry, bundle + "/" + entry, platform::ExistingTarget::Replace)
                      .isOk());
    }
    platform::AppHome::setBundleRoot(root);
    // Each call goes back to Chinese and to the same tab index, so a test that changes builds in a
    // loop starts every round from the same language.
    foundation::LanUtil::setUserlanguage("zh-Hans");
    foundation::uVarloConfig::getConfig().setSettingIndex(static_cast<int>(kSettingTab));
  }

  // The main tabs at the window's root; their chats stack is where screens go.
  std::shared_ptr<conversations::mainViewController> showMain() {
    // Each call builds a new main controller and replaces the window's root. A test that changes
    // the build or the configuration calls it again to get tabs made under the new values;
    // pointers taken from the earlier tabs should not be used after that.
    main_ = std::make_shared<conversations::mainViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(main_));
    driver_.settle();
    return main_;
  }
  // Dereferences main_, so showMain() must have run first. The stack at index 0 is used even for
  // settings screens, which leaves the settings tab's button free to be checked for its badge.
  ui::NavigationController& chatsStack() { return *main_->tabBarController()->stackAt(0); }
  // Pushes without animation and settles the driver, so the caller can read cells at once. The
  // screen comes back with its own type, which spares the tests a cast from the navigation stack.
  template <class T>
  std::shared_ptr<T> pushOnChats(std::shared_ptr<T> screen) {
    chatsStack().pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  // Gives the badge as text so that one comparison covers every state: "(hidden)", "(dot)", or the
  // badge's own words such as "5" or "new".
  std::string settingBadge() { return foundation::testing::badgeText(main_->tabBarController()->buttonAt(kSettingTab)); }
  // Describes the newest dialog as "title/message". With no dialog it returns an empty string, so
  // comparing with that also proves that nothing was shown.
  static std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    if (dialogs.empty()) return "";
    return dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }
  // Looks the text up in the language that is set at the moment of the call, so an expected value
  // has to be taken after any language change that should affect it.
  static std::string L(const char* key) { return foundation::StringUtil::getLocalizableString(key); }
  // Splits the total over the two stored counts, so a screen that reads just one of them fails at
  // the limit. A total of 209715201 is stored as 209714201 for pictures and 1000 for files. Totals
  // below 1000 would make the picture count negative.
  static void storeReceivedBytes(std::int64_t total) {
    foundation::UserDefaults::setPicStorage(platform::Value(total - 1000));
    foundation::UserDefaults::setFileStorage(platform::Value(static_cast<std::int64_t>(1000)));
  }

  platform::ScopedDeviceProfile device_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  // Null until showMain() runs.
  std::shared_ptr<conversations::mainViewController> main_;
  ui::UIDriver driver_;
  // Raised before each use, so the first root of a test ends in "-1" and no two calls of
  // useBuild() share a root.
  int builds_ = 0;
};

// ---- The settings tab ---------------------------------------------------------

TEST_F(SettingsScreensTest, TabRowsNewTagAndBadgeFollowTheNewVersion) {
  showMain();
  auto tab = pushOnChats(std::make_shared<VESKSettingViewController>());
  std::vector<std::string> names;
  // Takes the first row of each section, so the comparison fixes the order of the sections but not
  // the rows after the first.
  for (const auto& section : tab->settingItemArray()) names.push_back(section.at(0).itemName);
  EXPECT_EQ(names, (std::vector<std::string>{"", "me_file_assistant", "settings_settings", "settings_download_website"}));
  // Section 2 is the "settings_settings" row, the one that carries the tag. The check before the
  // flag is set shows that the tag is not there by default.
  EXPECT_EQ(tab->settingTable()->cellForRow({2, 0})->contentView().viewWithTag(VESKSettingViewController::kNewTagTag),
            nullptr);

  connection::conn::getConn().hasNewVersion = true;
  // The tab is already on top, so setting the flag does not make it appear again. The call stands
  // in for that appearance, which is when the badge and the tag are brought up to date.
  tab->viewWillAppear(false);
  driver_.settle();
  EXPECT_EQ(settingBadge(), "new");
  // The cast gives null both for a missing view and for one that is not a button, and the
  // assertion below stops the test before the tap.
  auto* tag = dynamic_cast<ui::Button*>(
      tab->settingTable()->cellForRow({2, 0})->contentView().viewWithTag(VESKSettingViewController::kNewTagTag));
  ASSERT_NE(tag, nullptr);
  // Taps the tag, not the row under it: the tag is a button of its own and has to open the
  // settings screen too.
  ASSERT_TRUE(driver_.tap(*tag));
  driver_.waitForAnimations();
  EXPECT_STREQ(chatsStack().topViewController()->className(), settingViewController::kClassName);

  // The flag is cleared before the pop, because the tab reads it when the pop makes it appear
  // again. In the other order the badge and the tag would still be there.
  connection::conn::getConn().hasNewVersion = false;
  chatsStack().popViewController(false);
  driver_.waitForAnimations();
  EXPECT_EQ(settingBadge(), "(hidden)");
  EXPECT_EQ(tab->settingTable()->cellForRow({2, 0})->contentView().viewWithTag(VESKSettingViewController::kNewTagTag),
            nullptr);
}

TEST_F(SettingsScreensTest, UserConfigurationGivesTheGenericSettingsTab) {
  EXPECT_STREQ(showMain()->tabBarController()->rootAt(kSettingTab)->className(),
               VESKSettingViewController::kClassName);
  // The file is written after the first main tabs were made. The second showMain() builds new
  // ones, and those have to follow the user's configuration.
  foundation::testing::writePlist(foundation::uVarloConfig::userConfigPath(),
                                  platform::Dictionary{{"GenericSettingTab", true}});
  EXPECT_STREQ(showMain()->tabBarController()->rootAt(kSettingTab)->className(), settingViewController::kClassName);
}

TEST_F(SettingsScreensTest, TabRowIsDeselectedAfterItsPush) {
  showMain();
  auto tab = pushOnChats(std::make_shared<VESKSettingViewController>());
  // Section 3 is the last of the four, "settings_download_website", which leads to the QR code
  // page.
  ui::TableViewCell* row = tab->settingTable()->cellForRow({3, 0});
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(driver_.tap(*row));
  driver_.settle();
  EXPECT_STREQ(chatsStack().topViewController()->className(), VESKQRCodeViewController::kClassName);
  EXPECT_TRUE(tab->settingTable()->indexPathsForSelectedRows().empty());
}

TEST_F(SettingsScreensTest, QRCodeInsetsByScreenClass) {
  struct Case {
    platform::DeviceProfile device;
    double side, top;
  };
  // The phone 6 and 6 Plus sizes have values of their own; the smaller phone and the tablet share
  // 65 at the sides and 40 at the top.
  const Case cases[] = {{platform::DeviceProfile::iPhone6(), 70, 50},
                        {platform::DeviceProfile::iPhone6Plus(), 80, 70},
                        {platform::DeviceProfile::iPhone5(), 65, 40},
                        {platform::DeviceProfile::iPad(), 65, 40}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.device.name);
    platform::setDeviceProfile(k.device);
    auto page = std::make_shared<VESKQRCodeViewController>();
    // Asking for the view loads it. The device profile is set before the page is made, and the
    // insets are read after the load.
    page->view();
    EXPECT_EQ(page->qrCodeConstraintsLeft(), k.side);
    EXPECT_EQ(page->qrCodeConstraintsRight(), k.side);
    EXPECT_EQ(page->logoTopConstraints(), k.top);
  }
  // A tablet as tall as a phone keeps the tablet's insets.
  EXPECT_EQ(VESKQRCodeViewController::insetsFor(true, 667).side, 65);
}

TEST_F(SettingsScreensTest, DownloadSiteOpensOnlyAWebAddress) {
  for (const char* site : {"https://download.vesk.example/uvarlo", "itms-services://?action=download-manifest", ""}) {
    SCOPED_TRACE(site);
    // The address is an Info value, and Info is cached by root, so each address needs a build of
    // its own.
    useBuild("VESKBundle", platform::Dictionary{{VESKQRCodeViewController::kDownloadSiteKey, std::string(site)}});
    // Opened addresses add up in the shared application. Without the reset, the one opened in the
    // first round would be counted again in the second, where none is expected.
    platform::Application::shared().resetForTesting();
    VESKQRCodeViewController page;
    const bool web = std::string(site).starts_with("https://");
    EXPECT_EQ(page.gotoDownloadWebView(), web);
    EXPECT_EQ(platform::Application::shared().openedURLs().size(), web ? 1u : 0u);
  }
}

// ---- The settings screen --------------------------------------------------------

TEST_F(SettingsScreensTest, SettingsMarksPerBuildVersionAndStorage) {
  struct Build {
    const char* bundle;
    bool badgeNewWithVersion;  // else the badge is left as it was
    bool backButton;
  };
  // QemraBundle is the odd one out: it writes "new" on the tab itself and has no back button,
  // while the other three leave the badge to others and do have the button.
  const Build builds[] = {{"VESKBundle", false, true},
                          {"DasKelBundle", false, true},
                          {"PlaHuBundle", false, true},
                          {"QemraBundle", true, false}};
  for (const auto& build : builds) {
    useBuild(build.bundle);
    showMain();
    for (bool newVersion : {false, true}) {
      // The totals are one byte apart, on either side of the limit. The dot needs a total above
      // it, so the first value shows none and the second does.
      for (std::int64_t total : {std::int64_t{209715200}, std::int64_t{209715201}}) {
        SCOPED_TRACE(std::string(build.bundle) + (newVersion ? " new" : " current") + " " + std::to_string(total));
        connection::conn::getConn().hasNewVersion = newVersion;
        storeReceivedBytes(total);
        // Puts a known text on the badge before the screen opens. "Left as it was" can then be
        // told from "hidden" or "dot", and nothing remains from the round before.
        setTabbarBage("5", kSettingTab);
        auto screen = pushOnChats(std::make_shared<settingViewController>());
        const bool over = total > settingViewController::kStorageWarningBytes;
        ui::TableViewCell* usual = screen->settingTable()->cellForRow({1, 0});
        ASSERT_NE(usual, nullptr);
        EXPECT_EQ(usual->contentView().viewWithTag(settingViewController::kStorageDotTag) != nullptr, over);
        // The about row is found as the last section, because the favourites row may or may not
        // stand before it and would shift a fixed index.
        const std::size_t aboutSection = screen->settingItemArray().size() - 1;
        ui::TableViewCell* about = screen->settingTable()->cellForRow({aboutSection, 0});
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->contentView().viewWithTag(settingViewController::kNewTagTag) != nullptr, newVersion);
        // Storage decides the badge while there is no new version; with one, storage no longer
        // counts for the badge. At 209715201 bytes and a new version, VESKBundle keeps "5" and
        // QemraBundle shows "new", though the row's own storage dot is there in both.
        std::string badge = over ? "(dot)" : "(hidden)";
        if (newVersion) badge = build.badgeNewWithVersion ? "new" : "5";
        EXPECT_EQ(settingBadge(), badge);
        EXPECT_EQ(screen->navigationItem().leftBarButtonItem() != nullptr, build.backButton);
        // Takes the screen off again, so each round pushes a new one that sets its marks from the
        // values of that round.
        chatsStack().popViewController(false);
        driver_.settle();
      }
    }
  }
}

TEST_F(SettingsScreensTest, FavouritesRowOnlyWithCollectionsOutsideTORVELIN) {
  struct Case {
    const char* bundle;
    bool supportCollection, shown;
  };
  // The last case shows that the TORVELINBundle name wins over the setting: collections are on
  // there and the row is still left out.
  const Case cases[] = {{"VESKBundle", true, true},
                        {"VESKBundle", false, false},
                        {"TORVELINBundle", true, false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.bundle) + (k.supportCollection ? " on" : " off"));
    useBuild(k.bundle);
    foundation::uVarloConfig::getConfig().setSupportCollection(k.supportCollection);
    auto screen = std::make_shared<settingViewController>();
    // The sections are built directly, without a window or a table, since just their names and
    // order are compared.
    screen->prepareSettingItems();
    std::vector<std::string> names;
    for (const auto& section : screen->settingItemArray()) names.push_back(section.at(0).itemName);
    std::vector<std::string> expected = {"usual_notification", "usual_usual"};
    // The favourites row stands between the general row and about, which makes four sections with
    // it and three without.
    if (k.shown) expected.push_back("my_collections");
    expected.push_back("settings_about");
    EXPECT_EQ(names, expected);
  }
}

TEST_F(SettingsScreensTest, LogOutRefusedWhileTheSessionIsBusy) {
  showMain();
  auto screen = pushOnChats(std::make_shared<settingViewController>());
  bool guide = false;
  // The check reads the local variable by reference, so the loop changes its answer without
  // installing it again.
  setGuideDownloadingCheck([&guide] { return guide; });
  struct Case {
    int state;
    bool guide;
    const char* key;
  };
  // The cases also fix the order of the reasons. State 3 with a guide loading still reports the
  // messages, so the connection's state comes first; states 0 and 4 give no reason of their own
  // and let the guide's refusal through.
  const Case cases[] = {{1, false, "settings_connecting_server"},
                        {3, true, "settings_receiving_messages"},
                        {2, false, "settings_loading_organizational_structure"},
                        {0, true, "settings_download_guide"},
                        {4, true, "settings_download_guide"}};
  // The application's name is itself the key of the title, so the expected title is the localized
  // name.
  const std::string title = L(foundation::StringUtil::getAppName().c_str());
  for (const auto& k : cases) {
    SCOPED_TRACE(k.key);
    connection::conn::getConn().setConnStatus(k.state);
    guide = k.guide;
    screen->exitAction();
    EXPECT_EQ(topAlert(), title + "/" + L(k.key));
    EXPECT_EQ(screen->tipAlert(), nullptr);
    // Closed before the next case, so that topAlert() reads that case's refusal and not this one.
    ui::visibleDialogs().back()->pressButton(0);
    driver_.waitForAnimations();
  }
  // After all the refusals the settings screen is still on top; none of them led away from it.
  EXPECT_EQ(chatsStack().topViewController(), screen.get());
}

// ---- About ------------------------------------------------------------------------

TEST_F(SettingsScreensTest, AboutRowOneAndTheUpdateLink) {
  showMain();
  connection::conn& c = connection::conn::getConn();
  // Puts the whole second row of the first section into one string: left text, right text, then
  // "|new" for the tag and "|>" for the arrow. One comparison then also catches a mark that should
  // not be there.
  auto rowOne = [&](aboutViewController& about) {
    auto* cell = about.infoTable()->cellForRow({0, 1});
    auto* left = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(aboutViewController::kLeftLabelTag));
    auto* right = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(aboutViewController::kRightLabelTag));
    const bool tag = cell->contentView().viewWithTag(aboutViewController::kNewTagTag) != nullptr;
    return left->text() + "|" + right->text() + (tag ? "|new" : "") +
           (cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator ? "|>" : "");
  };
  auto current = pushOnChats(std::make_shared<aboutViewController>());
  EXPECT_EQ(rowOne(*current), L("about_new_version") + "|");
  // Without a new version the row can still be selected but must open nothing.
  current->didSelectRow(*current->infoTable(), {0, 1});
  EXPECT_TRUE(platform::Application::shared().openedURLs().empty());
  chatsStack().popViewController(false);

  // The flag and the version are set before the second screen is made, so the row is checked on a
  // screen that has seen them from the start.
  c.hasNewVersion = true;
  c.updateVersion.set("3.3.0");
  auto newer = pushOnChats(std::make_shared<aboutViewController>());
  EXPECT_EQ(rowOne(*newer), L("about_version_hint") + "|3.3.0|new|>");

  struct Case {
    const char* updateUrl;
    const char* storedUrl;
    bool opened;
  };
  const Case cases[] = {{"", "", false},
                        {"https://update.vesk.example/app", "", true},
                        {"", "http://update.vesk.example/stored", true},
                        {"itms-services://?action=download-manifest&url=https://x/m.plist", "", false}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.updateUrl);
    platform::Application::shared().resetForTesting();
    // The reset also clears the application's state, and the check at the end of the round expects
    // it to be active, so it is launched again.
    platform::Application::shared().launch();
    c.updateUrl.set(k.updateUrl);
    foundation::UserDefaults::setNewVersionUrl(k.storedUrl);
    newer->didSelectRow(*newer->infoTable(), {0, 1});
    const auto opened = platform::Application::shared().openedURLs();
    // Fatal, because the next check reads the first element and must not run on an empty list.
    ASSERT_EQ(opened.size(), k.opened ? 1u : 0u);
    if (k.opened) {
      // The first character tells whether the session's address is empty; if it is not, that
      // address is the one that must have been opened.
      EXPECT_EQ(opened[0].url, *k.updateUrl ? k.updateUrl : k.storedUrl);
    }
    EXPECT_EQ(platform::Application::shared().state(), platform::ApplicationState::Active);
  }
}

// ---- Language -------------------------------------------------------------------

TEST_F(SettingsScreensTest, LanguageChoiceStoresPostsAndRetitles) {
  showMain();
  auto screen = pushOnChats(std::make_shared<chooseLanguageViewController>());
  // Reads the marks of both rows on each call. {true, false} is Chinese, the first row; {false,
  // true} is English.
  auto checked = [&] {
    std::vector<bool> marks;
    for (std::size_t row = 0; row < 2; ++row) {
      marks.push_back(screen->tableView()->cellForRow({0, row})->accessoryType() ==
                      ui::TableViewCellAccessoryType::Checkmark);
    }
    return marks;
  };
  EXPECT_EQ(checked(), (std::vector<bool>{true, false}));
  int posts = 0;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, chooseLanguageViewController::kLanguageChangedNotification, {},
      [&posts](const platform::Notification&) { ++posts; });
  screen->didSelectRow(*screen->tableView(), {0, 1});
  driver_.settle();
  // The callback counts into a local variable by reference, so the observer is removed before that
  // variable goes out of scope.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(foundation::LanUtil::userLanguage(), "en");
  EXPECT_FALSE(foundation::LanUtil::isChinese());
  // Read from the screen that was already open: the mark has to move there without the screen
  // being pushed again.
  EXPECT_EQ(checked(), (std::vector<bool>{false, true}));
  // The tab bar retitles at once; the next settings screen is in English.
  EXPECT_EQ(main_->tabBarController()->buttonAt(kSettingTab)->titleForState(ui::kControlStateNormal), "Settings");
  auto settings = pushOnChats(std::make_shared<settingViewController>());
  EXPECT_EQ(settings->settingTable()->cellForRow({1, 0})->textLabel().text(), "General");
}

TEST_F(SettingsScreensTest, FirstStartOnAnEnglishPhoneChecksEnglish) {
  platform::DeviceProfile english = platform::DeviceProfile::golden();
  english.preferredLanguages = {"en-GB"};
  platform::setDeviceProfile(english);
  // useBuild() has already stored a language. The stored value is removed so that
  // initUserLanguage() has to go by the phone's own list, as on a first start.
  foundation::UserDefaults::getUserDefaults()->removeObjectForKey("userLanguage");
  foundation::LanUtil::initUserLanguage();
  // The region is dropped: "en-GB" on the phone becomes "en" in the store.
  EXPECT_EQ(foundation::LanUtil::userLanguage(), "en");
  EXPECT_EQ(chooseLanguageViewController::checkedRow(), 1u);
}

}  // namespace
}  // namespace settings
