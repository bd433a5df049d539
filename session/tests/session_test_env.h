// Shared set-up of the session tests: the foundation's test environment with
// a VESK main bundle of the test's own holding a copy of the shipped build
// bundle (its pictures and string tables), the golden device profile,
// pinned fonts, an application window the main-screen hook works on, and a
// clean application manager. Scenario tests add the local peer.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "broadcast/robot_answer.h"
#include "broadcast/robot_conn.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/service_hooks.h"
#include "connection/tests/conn_peer_env.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/conn_events.h"
#include "foundation/encrypted_file_store.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/drawing.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_input.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "session/application_manager.h"
#include "session/guide_overlay.h"
#include "session/main_screen.h"
#include "settings/mail/vesk_email_util_arc.h"
#include "testpeer/peer_mail.h"
#include "testpeer/peer_requests.h"

namespace session::testing {

namespace ui = platform::ui;

// A rounded tile with a short mark in its middle.
inline ui::Image drawMark(ui::Size size, ui::Color colour, const std::string& text) {
  ui::Context c(size, 1);
  ui::Path back;
  back.addRoundedRect({0, 0, size.width, size.height}, size.width / 5);
  c.setFillColor(colour);
  c.fillPath(back);
  if (!text.empty()) {
    c.drawText(text, {size.width * 0.2, size.height / 2 - 10}, ui::Font::boldSystemFont(22), ui::Color::whiteColor());
  }
  return c.makeImage();
}

// The screens' environment over a test base: FoundationTest for screens
// alone, ConnPeerTest for scenarios against the peer.
template <class Base>
class SessionScreenTest : public Base {
 protected:
  SessionScreenTest() : device_(platform::DeviceProfile::golden()) {
    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    // The pictures and texts the build ships; tests set their own plists and keys.
    bundle_ = this->useShippedVESKBundle(
        [](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    ApplicationManager::resetForTesting();
    ApplicationManager::getManager().setIsNetworkOk(true);
    platform::Application::shared().resetForTesting();
    ui::Screen::resetForTesting();
    window_->makeKeyAndVisible();
    MainScreenHook::sharedUtil().setWindow(window_);
    MainScreenHook::sharedUtil().setFactory(nullptr);
  }

  ~SessionScreenTest() override {
    connection::conn::getConn().shutdown();
    dismissDialogs();
    foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    ApplicationManager::resetForTesting();
    platform::Application::shared().resetForTesting();
    ui::Screen::resetForTesting();
    // A launch installs the password-based file store; the next test starts
    // from the plain one, as it would alone.
    foundation::setEncryptedFileStore(nullptr);
  }

  // The deployment's secrets (Secrets.plist) beside the bundle, as the
  // shipped main bundle holds them; before the base's SetUp reads them.
  void useShippedSecrets() {
    const std::string root = bundle_.substr(0, bundle_.rfind('/'));
    ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/Secrets.plist", root + "/Secrets.plist",
                                   platform::ExistingTarget::Replace)
                    .isOk());
  }

  void put(const std::string& name, const ui::Image& image) {
    ASSERT_TRUE(image.writePng(bundle_ + "/" + name + ".png").isOk()) << name;
  }

  // The controller inside a navigation controller at the window's root.
  template <class T>
  std::shared_ptr<T> show(std::shared_ptr<T> controller) {
    window_->setRootViewController(std::make_shared<ui::NavigationController>(controller));
    driver_.settle();
    return controller;
  }

  // The top alert's title and message ("" when none shows).
  std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    if (dialogs.empty()) return "";
    return dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }
  void dismissDialogs() {
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }

  static void expectGolden(const std::string& name) {
    ui::Window::layoutVisibleWindows();
    ui::GoldenResult r = ui::checkGolden(ui::Window::renderScreen(), "session/tests/goldens/" + name + ".png");
    EXPECT_TRUE(r.passed) << r.message;
  }

  platform::ScopedDeviceProfile device_;
  std::string bundle_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

using SessionTest = SessionScreenTest<foundation::testing::FoundationTest>;

// The session against the local peer serving the default fixture (the
// connection tests' environment): the servers also saved as the user's
// settings (they survive loadConfig), alice's saved login, not logged out.
// Tear-down waits for the login threads before the session and the peer go.
// Forgets one incoming-message hook: a test that checks the launch installs
// it sees it do so even after an earlier launch in this process did.
template <class Hook>
void forgetIncomingHook(Hook connection::IncomingHooks::*hook) {
  auto hooks = connection::incomingHooks();
  hooks.*hook = nullptr;
  connection::setIncomingHooks(std::move(hooks));
}

class SessionPeerTest : public SessionScreenTest<connection::testing::ConnPeerTest> {
 protected:
  void SetUp() override {
    ConnPeerTest::SetUp();
    foundation::uVarloConfig::getConfig().saveUserConfig(platform::Dictionary{
        {"PrimaryServerUrl", "127.0.0.1"},
        {"PrimaryServerPort", static_cast<int>(peer_->primary().port())},
        {"SecondServerUrl", "127.0.0.1"},
        {"SecondServerPort", static_cast<int>(peer_->second().port())},
    });
    foundation::UserDefaults::saveUserIsExit(false);
  }

  // The application installs its features once per process, as on the
  // phone (installFeatures); they stay for every later test.
  bool restoresFeatures() const override { return false; }

  void TearDown() override {
    ApplicationManager::resetForTesting();
    // The robot's topics of this test's peer: the next test logs in as the
    // same user (no change of user forgets them) against a peer of its own,
    // and its questions would go out under these topics.
    broadcast::RobotConn::getConn().reset();
    broadcast::setSelectRobotMenu(std::nullopt);
    // The launch's encrypted file store (its key from the shipped secrets)
    // goes with it; the next launch installs it again.
    foundation::setEncryptedFileStore(nullptr);
    ConnPeerTest::TearDown();
    c().isKick = c().isDisable = c().isInvalidPassword = false;
    c().forceUpdate = c().hasNewVersion = false;
  }

  std::size_t logins() { return im().received(21).size(); }

  // TEXT typed into the shared chat screen and sent; whether it went.
  bool send(const std::string& text) {
    auto talk = chat::talkSessionViewController::getTalkSession();
    talk->messageTextField->setText(text);
    const bool sent = talk->sendMessage_Click();
    driver_.settle();
    return sent;
  }
  // The sends (61) the IM peer received so far, decoded.
  std::vector<testpeer::SentMessage> sends() {
    std::vector<testpeer::SentMessage> out;
    for (const auto& p : im().received(testpeer::cmd::kSendMsg)) {
      std::string error;
      auto m = testpeer::readSendMsg(p.body, error);
      EXPECT_TRUE(m) << error;
      if (m) out.push_back(*m);
    }
    return out;
  }

  // The build's tab positions and the guide already seen: a launch through
  // the delegate shows the main tabs at once.
  void useBuildTabs() {
    foundation::testing::writePlist(bundle_ + "/AppConfig.plist",
                                    platform::Dictionary{{"ConversationIndex", 0}, {"OrgIndex", 1},
                                                         {"MyIndex", 3}, {"SettingIndex", 2}});
    platform::UserDefaults::standard()->set(GuideImageView::kFirstTimeLoginKey, platform::Value(1));
  }

  // Launch preparation of the manager (no delegate) and an active app.
  void launchManager() {
    ApplicationManager::getManager().callWhenAppLaunch();
    platform::Application::shared().launch();
  }
  // The launched application made active, logged in against the peer with
  // its login threads done, as the running client starts.
  void launchAndLogIn() {
    launchManager();
    ApplicationManager::getManager().callWhenAppActive();
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitLoginThreads());
  }
  bool waitLoginThreads(double seconds = 60) {
    return platform::VirtualTime::runUntil(
        [] { return ApplicationManager::getManager().loginThreadsRunning() == 0; }, seconds);
  }

  // An empty navigation stack at the window's root, for the screens a test
  // pushes; makeKey makes the test's window the key one again first (the
  // launch may have made its own window key).
  std::shared_ptr<ui::NavigationController> showEmptyNavigation(bool makeKey = false) {
    auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav);
    if (makeKey) window_->makeKeyAndVisible();
    driver_.settle();
    return nav;
  }
  // Launched, logged in and idle, under an empty navigation stack (into nav).
  void launchUnderEmptyNavigation(std::shared_ptr<ui::NavigationController>& nav) {
    ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
    ASSERT_TRUE(waitIdle());
    nav = showEmptyNavigation();
  }

  // The peer's IM servers and its HTTP side as the file server in the user's
  // settings (they survive loadConfig), with `extra` settings beside them.
  void useServersOfPeer(platform::Dictionary extra = {}) {
    platform::Dictionary settings{{"PrimaryServerUrl", "127.0.0.1"},
                                  {"PrimaryServerPort", static_cast<int>(peer_->primary().port())},
                                  {"SecondServerUrl", "127.0.0.1"},
                                  {"SecondServerPort", static_cast<int>(peer_->second().port())},
                                  {"FileServerUrl", "127.0.0.1"},
                                  {"FileServerPort", peer_->http().port()},
                                  {"FileServerPath", "/"}};
    for (const auto& [key, value] : extra) settings.set(key, value);
    foundation::uVarloConfig::getConfig().saveUserConfig(settings);
  }

  // The peer's mail service on its HTTP side, reached as the launched client
  // reaches it: the file server there in the user's settings, and a main
  // bundle of the test's own whose mail scheme and port are the peer's and
  // whose secrets are the service's test key and vector.
  std::unique_ptr<testpeer::PeerMail> servePeerMail() {
    auto mail = std::make_unique<testpeer::PeerMail>(peer_->fixture());
    mail->install(peer_->http());
    useServersOfPeer();
    const std::string root = home_.base() + "/main-mail";
    foundation::testing::writePlist(root + "/Info.plist",
                                    platform::Dictionary{{"AppBundleName", "VESKBundle"},
                                                         {settings::kMailServiceSchemeKey, "http"},
                                                         {settings::kMailServicePortKey, peer_->http().port()}});
    foundation::testing::writePlist(
        root + "/Secrets.plist",
        platform::Dictionary{{settings::kMailCipherKeySecret, std::string(testpeer::PeerMail::kTestKey)},
                             {"AESTextIV", std::string(testpeer::PeerMail::kTestIv)}});
    std::filesystem::create_directory_symlink(bundle_, root + "/VESKBundle.bundle");
    platform::AppHome::setBundleRoot(root);
    return mail;
  }
};

}  // namespace session::testing
