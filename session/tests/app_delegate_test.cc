// The application delegate: what the window shows at launch, the automatic
// login from the first activation, the push token's text and documents
// handed over by other applications.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "apps/web/agent_list_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/encrypted_file_store.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/uvarlo_config.h"
#include "members/forwarding_recent_view_controller.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/media/ui/image_picker.h"
#include "platform/keychain.h"
#include "platform/local_notifications.h"
#include "platform/user_defaults.h"
#include "platform/ui/button.h"
#include "platform/ui/text_input.h"
#include "platform/ui/label.h"
#include "conversations/main_view_controller.h"
#include "conversations/tabbar_util.h"
#include "session/app_delegate.h"
#include "session/guide_overlay.h"
#include "session/splash.h"
#include "session/sso_login_view_controller.h"
#include "session/tests/session_test_env.h"
#include "session/vesk_login_view_controller.h"
#include "store/conv_record.h"
#include "store/login_password.h"
#include "store/password_verifier.h"

namespace session::testing {
namespace {

namespace UD = foundation::UserDefaults;

// Launches the application delegate against a test peer and checks which screen its window ends up
// showing. A test first prepares saved state such as the exit flag, the bundle or the guide pages,
// then installs the delegate and launches, because launch reads that state to choose the first
// screen. shownScreen() looks at the top of the window's navigation stack, and logins go on in the
// background, so tests wait for them under virtual time. User defaults, bundle root and
// configuration are shared by the process, which is why several tests restore them through small
// scope objects.
class AppDelegateTest : public SessionPeerTest {
 protected:
  // The hook is a shared object that outlives the fixture, so it is detached from this test's
  // window before the next test starts.
  ~AppDelegateTest() override { MainScreenHook::sharedUtil().setWindow({}); }
  void SetUp() override {
    SessionPeerTest::SetUp();
    // The VESK first-run overlay has been seen, unless a test asks for it.
    platform::UserDefaults::standard()->set(GuideImageView::kFirstTimeLoginKey, platform::Value(1));
  }

  // Types the pair into the login screen and taps its button.
  void tapLogin(VESKLoginViewController& screen, const std::string& account, const std::string& password) {
    // A fatal assertion returns from this helper but not from its caller. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE, so that a missed tap ends the test there.
    screen.accountField().setText(account);
    screen.passwordField().setText(password);
    ASSERT_TRUE(driver_.tap(screen.loginButton()));
  }
  bool waitMainScreen() {
    // Runs virtual time until the main screen is on top, and returns false if that has not
    // happened within the limit of 60.
    return platform::VirtualTime::runUntil(
        [&] { return dynamic_cast<conversations::mainViewController*>(shownScreen()) != nullptr; }, 60);
  }

  // Gives null when the window's root is not a navigation controller. A dynamic_cast of null is
  // null again, so the tests can cast the result directly and compare.
  ui::ViewController* shownScreen() {
    auto* nav = dynamic_cast<ui::NavigationController*>(delegate_->window()->rootViewController().get());
    return nav ? nav->topViewController() : nullptr;
  }
  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

TEST_F(AppDelegateTest, SavedAccountShowsTheMainScreenAtOnceAndLogsInWhenActive) {
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  // No time has been advanced since launch(), so the main screen must be there before any login
  // has completed.
  EXPECT_NE(dynamic_cast<conversations::mainViewController*>(shownScreen()), nullptr);
  // The first activation starts the login in the background.
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  // Exactly one login: launch and first activation together must not start two.
  EXPECT_EQ(logins(), 1u);
  driver_.settle();
  auto* main = dynamic_cast<conversations::mainViewController*>(shownScreen());
  ASSERT_NE(main, nullptr);
  // The tabs are reachable, each stack with its root.
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_NE(tabs, nullptr);
  // The shared tab bar controller and the one the main screen holds must be the same object,
  // otherwise code reaching the tabs through TabbarUtil would act on tabs that are not shown.
  EXPECT_EQ(tabs.get(), main->tabBarController());
  EXPECT_NE(main->contactController(), nullptr);
  EXPECT_EQ(tabs->viewControllers().size(), 4u);
}

// The saved account is read several times on the way to the main screen
// and the login: its file's keys, derived when it was written, are never
// derived again in this process.
TEST_F(AppDelegateTest, ALaunchWithASecureAccountDerivesNoKeyTwice) {
  // The shipped file password (Secrets.plist of the main bundle) with the
  // test's own build bundle.
  const std::string root = home_.base() + "/main-secrets";
  // The bundle root is assembled completely before setBundleRoot() switches to it: an Info.plist
  // naming the build bundle, that bundle under the same name, and the secrets file.
  foundation::testing::writePlist(root + "/Info.plist", platform::Dictionary{{"AppBundleName", "VESKBundle"}});
  ASSERT_TRUE(platform::copyItem(bundle_, root + "/VESKBundle.bundle").isOk());
  ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/Secrets.plist", root + "/Secrets.plist").isOk());
  platform::AppHome::setBundleRoot(root);
  // A scope object rather than two plain calls, because a failing ASSERT returns early and the
  // process-wide flag would then stay on for later tests.
  struct SecureAccount {
    SecureAccount() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true); }
    ~SecureAccount() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false); }
  } secure;
  // The store has to be installed before the password is saved, since the derivations counted
  // below come from that write.
  foundation::setEncryptedFileStore(files::makeEncryptedFileStore());
  const std::uint64_t beforeWrite = files::EncryptFileManege::keyDerivations();
  UD::setPassword("alice-pass-16byt", "alice");
  ASSERT_EQ(files::EncryptFileManege::keyDerivations() - beforeWrite, 2u) << "the account file's two keys";
  // The counter runs for the whole process, so a fresh baseline is taken after the write. Equality
  // with it at the end means that launch, login and the account read in between derived nothing.
  const std::uint64_t beforeLaunch = files::EncryptFileManege::keyDerivations();
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  EXPECT_NE(dynamic_cast<conversations::mainViewController*>(shownScreen()), nullptr);
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  EXPECT_EQ(logins(), 1u);
  EXPECT_EQ(UD::getUserAccount().value_or(""), "alice");
  EXPECT_EQ(files::EncryptFileManege::keyDerivations(), beforeLaunch);
}

TEST_F(AppDelegateTest, ExitShowsTheLoginScreenAtOnceAndDropsTheTabsLater) {
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());
  driver_.settle();
  // Held weakly so that the test itself does not keep the main screen alive; the expired() check
  // below depends on this.
  std::weak_ptr<ui::ViewController> main = shownScreen()->shared_from_this();
  ASSERT_NE(dynamic_cast<conversations::mainViewController*>(main.lock().get()), nullptr);

  ApplicationManager::getManager().exit();
  EXPECT_NE(dynamic_cast<VESKLoginViewController*>(shownScreen()), nullptr);
  // Straight after exit the login screen is on top while the tabs still exist. They go away once
  // kRemoveTabsDelay has passed in virtual time.
  EXPECT_NE(conversations::TabbarUtil::getTabbarController(), nullptr);
  platform::VirtualTime::advance(conversations::kRemoveTabsDelay);
  EXPECT_TRUE(main.expired());
  EXPECT_EQ(conversations::TabbarUtil::getTabbarController(), nullptr);
}

TEST_F(AppDelegateTest, APushWhoseTapLaunchesTheClientReachesTheManager) {
  // Shown notifications live in a shared object, and the destructor clears them even when an
  // ASSERT leaves the test early.
  struct ResetNotifications {
    ~ResetNotifications() { platform::LocalNotifications::shared().resetForTesting(); }
  } reset;
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  auto& notifications = platform::LocalNotifications::shared();
  // Delivered before launch, so opening the notification is what starts the application. The
  // delegate must already be installed by then.
  notifications.deliverRemote(platform::Dictionary{{"aps", platform::Dictionary{{"alert", "王芳: 你好"}}}});
  ASSERT_EQ(notifications.shown().size(), 1u);
  ASSERT_TRUE(notifications.openShown(0));
  ASSERT_TRUE(platform::Application::shared().isLaunched());
  // Handled as a push tapped while running: the chats tab is to show once
  // the main screen does.
  EXPECT_EQ(platform::UserDefaults::standard()->objectForKey("applicationPush").stringValue(), "YES");
  // The request for the chats tab has to survive the login screen. It stays set until the main
  // screen appears and is cleared there, as the second check of this flag shows.
  EXPECT_TRUE(ApplicationManager::getManager().needSelectContactTab());
  auto* login = dynamic_cast<VESKLoginViewController*>(shownScreen());
  ASSERT_NE(login, nullptr);
  ASSERT_NO_FATAL_FAILURE(tapLogin(*login, "alice", "alice-pass-16byt"));
  ASSERT_TRUE(waitMainScreen());
  EXPECT_FALSE(ApplicationManager::getManager().needSelectContactTab());
  // The login's threads are waited for so that none is still running when the fixture is torn
  // down.
  ASSERT_TRUE(waitLoginThreads());
}

TEST_F(AppDelegateTest, LoggedOutOrNoAccountStaysOnTheLoginScreen) {
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  EXPECT_NE(dynamic_cast<VESKLoginViewController*>(shownScreen()), nullptr);
  // Time passes here so that an automatic login, if one had been scheduled, would have reached the
  // peer before the count is read.
  platform::VirtualTime::advance(10);
  EXPECT_EQ(logins(), 0u);
  // The no-network window's label never shows.
  ASSERT_NE(delegate_->noConnectWindow(), nullptr);
  EXPECT_EQ(driver_.findByText(AppDelegate::kNoConnectText), nullptr);
}

TEST_F(AppDelegateTest, LoginScreenLogsInAgainstThePeerOrSaysWhy) {
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  auto* screen = dynamic_cast<VESKLoginViewController*>(shownScreen());
  ASSERT_NE(screen, nullptr);

  // The account is typed with outer spaces and a capital letter, yet it is saved as "alice"
  // further down: the account is trimmed and lower-cased. The password is not, as the
  // kept-password checks show by refusing a capital "A" and a trailing space.
  ASSERT_NO_FATAL_FAILURE(tapLogin(*screen, " Alice ", "wrong"));
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return !ui::visibleDialogs().empty(); }, 60));
  // Compares the part of the alert's text before the first "/". Without a slash find() gives npos
  // and the whole text is compared.
  EXPECT_EQ(topAlert().substr(0, topAlert().find('/')), "登录失败");
  // The first alert must be gone before the second attempt, because that attempt is judged by
  // there being no visible dialog.
  dismissDialogs();

  ASSERT_NO_FATAL_FAILURE(tapLogin(*screen, " Alice ", "alice-pass-16byt"));
  ASSERT_TRUE(waitMainScreen());
  EXPECT_TRUE(ui::visibleDialogs().empty());
  EXPECT_EQ(UD::getUserAccount(), "alice");
  EXPECT_FALSE(foundation::KVRLoadingView::currentIndicator()->isBlockingTouches());
  ASSERT_TRUE(waitReady());
  // The salary lock's item: a verifier of the password, never a copy.
  auto kept = platform::Keychain::shared()->copyGenericPassword(kKTWPasswordService, "alice");
  ASSERT_TRUE(kept.ok());
  const std::string stored(kept.value.begin(), kept.value.end());
  // Searches for the beginning of the password rather than all of it, so a shortened copy would be
  // noticed as well.
  EXPECT_EQ(stored.find("alice-pass"), std::string::npos);
  EXPECT_TRUE(store::PasswordVerifier::isVerifier(stored));
  EXPECT_TRUE(store::matchesKeptLoginPassword("alice", "alice-pass-16byt"));
  EXPECT_FALSE(store::matchesKeptLoginPassword("alice", "Alice-pass-16byt"));
  EXPECT_FALSE(store::matchesKeptLoginPassword("alice", "alice-pass-16byt "));
  // No log (the app's, the agent's) nor any other file of the home holds it.
  std::size_t files = 0;
  // Walks the whole home folder after the login has finished writing, including the files left by
  // the failed first attempt.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(platform::AppHome::root())) {
    if (!entry.is_regular_file()) continue;
    ++files;
    auto text = platform::readWholeText(entry.path().string());
    if (text.ok()) EXPECT_EQ(text->find("alice-pass"), std::string::npos) << entry.path();
  }
  // Guards the loop above: with no files found, it would pass without having looked at anything.
  EXPECT_GT(files, 0u);
}

TEST_F(AppDelegateTest, MainScreenWatermarkNamesTheAccountLoggedInOnTheLoginScreen) {
  // The shipped build's firm setting, and its account kept the secure way.
  platform::AppHome::setBundleRoot(foundation::testing::resourcesRoot());
  // The firm is read while the bundle root still points at the shipped resources. The root is
  // replaced a few lines below, and the value is copied into the test's own Info.plist.
  const std::string firm = foundation::StringUtil::infoString(conversations::kWaterMarkFirmKey);
  ASSERT_FALSE(firm.empty());
  const std::string root = home_.base() + "/main-firm";
  foundation::testing::writePlist(root + "/Info.plist", platform::Dictionary{{"AppBundleName", "VESKBundle"},
                                                                             {conversations::kWaterMarkFirmKey, firm}});
  ASSERT_TRUE(platform::copyItem(bundle_, root + "/VESKBundle.bundle").isOk());
  platform::AppHome::setBundleRoot(root);
  // Scoped for the same reason as in the key derivation test: the flag belongs to the process and
  // has to be reset on early returns too.
  struct SecureAccount {
    SecureAccount() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true); }
    ~SecureAccount() { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false); }
  } secure;

  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  auto* screen = dynamic_cast<VESKLoginViewController*>(shownScreen());
  ASSERT_NE(screen, nullptr);
  ASSERT_NO_FATAL_FAILURE(tapLogin(*screen, " Alice ", "alice-pass-16byt"));
  ASSERT_TRUE(waitMainScreen());
  ASSERT_TRUE(waitReady());
  driver_.settle();

  int labels = 0;
  // The watermark labels are direct subviews of the window, next to the main screen's view, and
  // are recognised by their tag.
  for (const auto& v : delegate_->window()->subviews()) {
    if (v->tag() != conversations::kMainWatermarkTag) continue;
    ++labels;
    auto* label = dynamic_cast<ui::Label*>(v.get());
    ASSERT_NE(label, nullptr);
    // rfind() with position 0 tests for a prefix, so the label must start with the firm and the
    // holder's line and may continue after it. The holder is "alice" although " Alice " was typed.
    EXPECT_EQ(label->text().rfind(firm + "\n持有人:alice\n", 0), 0u) << label->text();
  }
  // The count also catches the case where the loop found no label and so checked no text.
  EXPECT_EQ(labels, 4);
}

TEST_F(AppDelegateTest, GuidePagesAreReadFromTheFolderTheDownloadWritesTo) {
  // Guide pages need several things at once: the feature switched on in the bundle's
  // configuration, the saved status and name, the list of picture names, and the picture file
  // itself. All are written before launch().
  foundation::testing::writePlist(bundle_ + "/DefaultConfig.plist",
                                  platform::Dictionary{{"EngineConfig", platform::Dictionary{{"SupportGuidePages", true}}}});
  UD::setGuideImageStatus(platform::Value("1"));
  UD::saveGuideImageName(std::string("guide"));
  platform::UserDefaults::standard()->set("imageNameArray", platform::Array{platform::Value("g1.png")});
  ASSERT_TRUE(platform::createFolder(foundation::StringUtil::getGuideImagePath()).isOk());
  // The picture is a real PNG under the name listed in "imageNameArray". A name without a readable
  // file takes the other path, tested further down with missing.png.
  ASSERT_TRUE(drawMark({375, 667}, ui::Color::rgb255(27, 73, 138), "Welcome")
                  .writePng(foundation::StringUtil::getGuideImagePath() + "/g1.png")
                  .isOk());
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  ASSERT_NE(dynamic_cast<GuideImageViewController*>(shownScreen()), nullptr);
  driver_.settle();
  auto* skip = driver_.findByText("跳过");
  ASSERT_NE(skip, nullptr);
  // Skipping the guide leads straight to the main screen, since this test leaves the saved account
  // logged in.
  EXPECT_TRUE(driver_.tap(*skip));
  driver_.settle();
  EXPECT_NE(dynamic_cast<conversations::mainViewController*>(shownScreen()), nullptr);
  ASSERT_TRUE(waitReady());
}

TEST_F(AppDelegateTest, LeavingTheAdvertisementPageBringsTheLoginScreenBack) {
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  // The advertisement page replaced the window's root.
  auto ad = std::make_shared<apps::AgentListViewController>();
  ad->isForm = apps::AgentListViewController::kAdvertisementPage;
  // This drops the login screen from the window, so going back cannot simply pop to it: the login
  // screen has to be put in place again as the root.
  delegate_->window()->setRootViewController(std::make_shared<ui::NavigationController>(ad));
  driver_.settle();
  ad->backButtonPressed();
  driver_.settle();
  EXPECT_NE(dynamic_cast<VESKLoginViewController*>(shownScreen()), nullptr);
}

TEST_F(AppDelegateTest, FirstRunOverlayOfTheVeskBuildLiesOverTheWindowOnce) {
  // SetUp() marked the overlay as seen; removing the key makes this launch a first run.
  platform::UserDefaults::standard()->removeObjectForKey(GuideImageView::kFirstTimeLoginKey);
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  // Captures by reference and reads delegate_ at the time of the call, so the same lambda examines
  // the second delegate's window after the replacement below.
  auto overlayOn = [&] {
    for (const auto& v : delegate_->window()->subviews())
      if (dynamic_cast<GuideImageView*>(v.get())) return true;
    return false;
  };
  EXPECT_TRUE(overlayOn());
  EXPECT_NE(dynamic_cast<VESKLoginViewController*>(shownScreen()), nullptr);
  platform::UserDefaults::standard()->set(GuideImageView::kFirstTimeLoginKey, platform::Value(1));
  delegate_ = std::make_shared<AppDelegate>();
  // The application has already been launched with the first delegate, so the new one's launch
  // method is called directly to imitate a later start.
  delegate_->didFinishLaunching(platform::Application::shared(), {});
  EXPECT_FALSE(overlayOn());
}

TEST_F(AppDelegateTest, PicturePickersFollowTheDeviceBetweenLandscapeAndPortrait) {
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  const auto picker = std::make_shared<platform::media::ImagePickerController>();
  struct Case {
    platform::InterfaceOrientation device;
    unsigned picker;
  };
  // Either landscape direction of the device allows both landscape directions in the picker, while
  // upside-down portrait is answered with the plain portrait mask.
  const unsigned landscape = ui::kOrientationMaskLandscapeLeft | ui::kOrientationMaskLandscapeRight;
  for (const Case& c : {Case{platform::InterfaceOrientation::Portrait, unsigned{ui::kOrientationMaskPortrait}},
                        Case{platform::InterfaceOrientation::LandscapeLeft, landscape},
                        Case{platform::InterfaceOrientation::LandscapeRight, landscape},
                        Case{platform::InterfaceOrientation::PortraitUpsideDown, unsigned{ui::kOrientationMaskPortrait}}}) {
    auto profile = platform::deviceProfile();
    profile.orientation = c.device;
    // The changed profile applies for one pass of the loop and is restored at its end, so the
    // cases do not influence one another.
    platform::ScopedDeviceProfile device(profile);
    EXPECT_EQ(picker->supportedInterfaceOrientations(), c.picker) << static_cast<int>(c.device);
  }
}

TEST_F(AppDelegateTest, AirlineBuildOpensOnTheAirlineLoginScreen) {
  // The bundle name selects the login screen and is read at launch, so it has to be set first.
  // With the fixture's usual bundle the same logged-out launch shows VESKLoginViewController.
  this->useOwnMainBundle("QemraBundle");
  UD::saveUserIsExit(true);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  EXPECT_NE(dynamic_cast<loginViewController*>(shownScreen()), nullptr);
}

TEST_F(AppDelegateTest, UnreadableGuidePageIsFetchedAgainAndTheLoginGoesOn) {
  foundation::testing::writePlist(bundle_ + "/DefaultConfig.plist",
                                  platform::Dictionary{{"EngineConfig", platform::Dictionary{{"SupportGuidePages", true}}}});
  UD::setGuideImageStatus(platform::Value("1"));
  UD::saveGuideImageName(std::string("guide"));
  // The list names a picture that was never written, so the guide cannot be shown and the launch
  // must carry on to the main screen.
  platform::UserDefaults::standard()->set("imageNameArray", platform::Array{platform::Value("missing.png")});
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  EXPECT_NE(dynamic_cast<conversations::mainViewController*>(shownScreen()), nullptr);
  // The default "x" tells a missing value from an empty one: the saved name has to be present and
  // empty, and an absent name would fail here.
  EXPECT_EQ(UD::getGuideImageName().value_or("x"), "");
  ASSERT_TRUE(waitReady());
}

TEST_F(AppDelegateTest, DeviceTokenIsLowerCaseHexWithoutSeparators) {
  platform::Data token(32);
  // The first bytes are 0xA0, 0xA9 and 0xB2, giving "a0a9b2". At i = 11 the sum is 259 and wraps
  // to 0x03, which must be written "03"; without the leading zero the text would be shorter than
  // 64 characters.
  for (std::size_t i = 0; i < token.size(); ++i) token[i] = static_cast<std::uint8_t>(i * 9 + 0xA0);
  const std::string text = deviceTokenText(token);
  EXPECT_EQ(text.size(), 64u);
  EXPECT_EQ(text.substr(0, 6), "a0a9b2");
  EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
  delegate_->didRegisterForRemoteNotifications(platform::Application::shared(), token);
  EXPECT_EQ(UD::getDeviceToken(), text);
}

TEST_F(AppDelegateTest, DocumentFromAnotherAppIsStoredAndOfferedForForwarding) {
  struct Case {
    const char* text;
    // The suffix goes before the last dot of the file name, so "archive.tar.gz" becomes
    // "archive.tar_FromOtherApp.gz". Dots in folder names do not count: "/in.dir/noextension" has
    // no extension and yields nothing, and neither does a path without a slash.
    std::optional<std::string> stored;
  } cases[] = {{"/in/report.pdf", "report_FromOtherApp.pdf"},
               {"/in/a.b/archive.tar.gz", "archive.tar_FromOtherApp.gz"},
               {"/in.dir/noextension", std::nullopt},
               {"report.pdf", std::nullopt}};
  for (const auto& k : cases) {
    auto names = documentNames(k.text);
    EXPECT_EQ(names ? std::optional<std::string>(names->storedName) : std::nullopt, k.stored) << k.text;
  }

  const std::string source = home_.base() + "/inbox/report.pdf";
  // The text is 15 bytes long, 8 for "%PDF-1.4", a space and 6 for "twelve", which is the
  // file_size expected below as a decimal string.
  foundation::testing::writeText(source, "%PDF-1.4 twelve");
  struct Offered {
    std::string file_name, file_size;
    int msg_type = 0, send_flag = 0;
  };
  std::optional<Offered> offered;
  std::string storedPath;
  // The handler stands in for the forwarding screen and copies the fields it needs, so they can be
  // checked after openURL() has returned.
  delegate_->setForwardHandler([&](const store::ConvRecord& r, const std::string& path) {
    offered = Offered{r.file_name, r.file_size, r.msg_type, r.send_flag};
    storedPath = path;
  });
  UD::saveUserIsExit(false);
  EXPECT_TRUE(delegate_->openURL(platform::Application::shared(), "file://" + source, "com.example.reader"));
  ASSERT_TRUE(offered);
  // The record keeps the document's original name for display, while the file on disk carries the
  // suffixed name.
  EXPECT_EQ(offered->file_name, "report.pdf");
  EXPECT_EQ(offered->file_size, "15");
  EXPECT_EQ(offered->msg_type, store::kMsgTypeFile);
  EXPECT_EQ(offered->send_flag, 6);
  EXPECT_EQ(storedPath, foundation::StringUtil::newRcvFilePath() + "/report_FromOtherApp.pdf");
  EXPECT_TRUE(platform::pathExists(storedPath));
  // Nothing is left pending when the document was offered at once. A remaining address would make
  // the main screen offer it a second time.
  EXPECT_FALSE(UD::getUrlFromOtherApp());

  // Logged out: kept until the main screen runs it.
  offered.reset();
  UD::saveUserIsExit(true);
  delegate_->openURL(platform::Application::shared(), "file://" + source, "com.example.reader");
  EXPECT_FALSE(offered);
  EXPECT_TRUE(UD::getUrlFromOtherApp());
  // Runs the kept address directly, although the exit flag is still set; the logged-in check
  // belongs to openURL().
  delegate_->openUrlFromOtherApp();
  EXPECT_TRUE(offered);
}

TEST_F(AppDelegateTest, TheLaunchedDelegateOffersADocumentToTheForwardTargets) {
  // The application's window is the only one, as on the phone.
  window_->setVisible(false);
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  ASSERT_TRUE(waitMainScreen());
  const std::string source = home_.base() + "/inbox/minutes.txt";
  foundation::testing::writeText(source, "minutes");
  UD::saveUserIsExit(false);
  // No forward handler is installed here, unlike in the test above, so this exercises the
  // presentation the launched delegate provides itself.
  ASSERT_TRUE(delegate_->openURL(platform::Application::shared(), "file://" + source, "com.example.reader"));
  driver_.settle();
  // Presented over the application's main window.
  members::ForwardingRecentViewController* picker = nullptr;
  // Without a presented navigation controller the cast gives null, picker stays null and the
  // assertion after the loop reports it.
  for (ui::Window* w : ui::Window::visibleWindows()) {
    if (w->windowLevel() != ui::kWindowLevelNormal || !w->rootViewController()) continue;
    auto* nav = dynamic_cast<ui::NavigationController*>(w->rootViewController()->presentedViewController());
    if (nav) picker = dynamic_cast<members::ForwardingRecentViewController*>(nav->topViewController());
    break;
  }
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isComeFromFileAssistant);
  ASSERT_EQ(picker->forwardRecordsArray.size(), 1u);
  EXPECT_EQ(picker->forwardRecordsArray[0]->file_name, "minutes.txt");
  // The file holds the 7 bytes of "minutes".
  EXPECT_EQ(picker->forwardRecordsArray[0]->file_size, "7");
}

}  // namespace
}  // namespace session::testing
