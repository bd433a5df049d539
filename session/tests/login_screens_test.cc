// The login screens and the server settings screen driven as a person would:
// taps, typing, the clear button, alerts, the LOGIN answer, and their
// pictures against goldens.
#include <gtest/gtest.h>

#include "conversations/main_view_controller.h"

#include "agent/access_conn.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/notification_util.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/plist.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "session/new_login_view_controller.h"
#include "session/server_config_view_controller.h"
#include "session/tests/session_test_env.h"
#include "session/vesk_login_view_controller.h"

namespace session::testing {
namespace {

namespace UD = foundation::UserDefaults;

class LoginScreensTest : public SessionTest {
 protected:
  LoginScreensTest() {
    auto& config = foundation::uVarloConfig::getConfig();
    // Nothing listens there: a connect fails at once.
    config.setPrimaryServerUrl("127.0.0.1");
    config.setPrimaryServerPort(platform::Value(1));
    config.setSecondServerUrl("127.0.0.1");
    config.setSecondServerPort(platform::Value(1));
    config.setSupportSavePassword(true);
    config.setDisplayServerConfigButton(true);
  }

  void typeInto(ui::TextField& field, const std::string& text) {
    ASSERT_TRUE(driver_.tap(field));
    ASSERT_TRUE(driver_.type(text));
  }
  void waitForAttempt(LoginScreen& screen) {
    driver_.wait(LoginScreen::kStartDelay + 0.05);
    platform::VirtualTime::runUntil([&] { return !ui::visibleDialogs().empty(); }, 30);
  }

  // The login screen's bar button: the server settings pushed over it.
  ServerConfigViewController* openServerSettings(NewLoginViewController& login) {
    login.goToServerConfig();
    driver_.waitForAnimations();
    auto* nav = login.navigationController();
    return nav ? dynamic_cast<ServerConfigViewController*>(nav->topViewController()) : nullptr;
  }

  void postLogin(int cmdId, std::optional<platform::Dictionary> info = std::nullopt) {
    foundation::NotificationUtil::getUtil().sendNotificationWithName(
        foundation::LOGIN, foundation::uVarloNotification::make(cmdId, std::move(info)));
    driver_.settle();
  }
};

TEST_F(LoginScreensTest, EmptyFieldsNameTheFirstMissingOne) {
  struct Case {
    const char* account;
    const char* password;
    const char* alert;
  } cases[] = {
      {"", "", "登录/帐号不能为空"},
      {"", "secret", "登录/帐号不能为空"},
      {"alice", "", "登录/密码不能为空"},
  };
  for (const auto& c : cases) {
    auto screen = show(std::make_shared<VESKLoginViewController>());
    screen->accountField().setText(c.account);
    screen->passwordField().setText(c.password);
    ASSERT_TRUE(driver_.tap(screen->loginButton()));
    EXPECT_EQ(topAlert(), c.alert) << c.account << "|" << c.password;
    EXPECT_EQ(screen->attemptsStarted(), 0);
    dismissDialogs();
  }
}

TEST_F(LoginScreensTest, AccountIsStoredTrimmedAndLowerCasedAndNoNetworkStopsBeforeSending) {
  ApplicationManager::getManager().setIsNetworkOk(false);
  auto screen = show(std::make_shared<VESKLoginViewController>());
  typeInto(screen->accountField(), " Alice ");
  typeInto(screen->passwordField(), "pass-1");
  ASSERT_TRUE(driver_.tap(screen->loginButton()));
  EXPECT_EQ(topAlert(), "登录/网络不可用，请检查网络");
  EXPECT_EQ(UD::getUserAccount(), "alice");
  EXPECT_EQ(UD::getUserPassword(), "pass-1");
  driver_.wait(1);
  EXPECT_EQ(screen->attemptsStarted(), 0);
}

TEST_F(LoginScreensTest, AccountIsTrimmedOfUnicodeWhiteSpace) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"\u3000alice\u3000", "alice"},     // ideographic space of a Chinese input method
      {"\u00a0bob\t\n", "bob"},          // no-break space, tab, line break
      {"\u2003carol\u2028", "carol"},     // em space, line separator
      {"da\u3000ve", "da\u3000ve"},       // inside the account it stays
      {"\u200beve", "\u200beve"},         // a zero-width space is not white space
  };
  ApplicationManager::getManager().setIsNetworkOk(false);
  for (const auto& c : cases) {
    auto screen = show(std::make_shared<VESKLoginViewController>());
    screen->accountField().setText(c.typed);
    screen->passwordField().setText("pass-1");
    ASSERT_TRUE(driver_.tap(screen->loginButton()));
    EXPECT_EQ(UD::getUserAccount(), c.stored) << c.typed;
    dismissDialogs();
    // The store keeps the same form whoever hands it the account.
    UD::setPassword("pass-1", c.typed);
    EXPECT_EQ(UD::getUserAccount(), c.stored) << "stored directly: " << c.typed;
  }
}

TEST_F(LoginScreensTest, AnAccountOverTheAccessStepsThirtyTwoBytesIsRefusedOnTheScreen) {
  struct Case {
    std::string account;
    bool refused;
  } cases[] = {
      {std::string(32, 'a'), false},
      {std::string(33, 'a'), true},
      {"\u7528\u6237" + std::string(27, 'a'), true},  // two Chinese characters are six bytes
      {" " + std::string(32, 'a') + " ", false},     // counted after the trim
  };
  ApplicationManager::getManager().setIsNetworkOk(false);  // a kept account stops before sending
  for (const auto& c : cases) {
    UD::setPassword("", "");
    auto screen = show(std::make_shared<NewLoginViewController>());
    screen->accountField().setText(c.account);
    screen->passwordField().setText("pass-1");
    ASSERT_TRUE(driver_.tap(screen->loginButton()));
    if (c.refused) {
      EXPECT_EQ(topAlert(), "登录/" + foundation::StringUtil::getLocalizableString("account_too_long")) << c.account;
      EXPECT_EQ(UD::getUserAccount().value_or(""), "") << "nothing is stored";
      driver_.wait(1);
      EXPECT_EQ(screen->attemptsStarted(), 0) << "nothing is sent";
    } else {
      EXPECT_EQ(UD::getUserAccount(), std::string(32, 'a'));
    }
    dismissDialogs();
  }
}

TEST_F(LoginScreensTest, FieldsRefuseThe17thPasswordAnd65thAccountCharacter) {
  auto vesk = show(std::make_shared<VESKLoginViewController>());
  typeInto(vesk->passwordField(), std::string(17, 'p'));
  typeInto(vesk->accountField(), std::string(65, 'a'));
  EXPECT_EQ(vesk->passwordField().text(), std::string(16, 'p'));
  EXPECT_EQ(vesk->accountField().text(), std::string(64, 'a'));

  // Typing the account fills or empties the password: account first.
  auto generic = show(std::make_shared<NewLoginViewController>());
  typeInto(generic->accountField(), std::string(65, 'a'));
  typeInto(generic->passwordField(), std::string(17, 'p'));
  EXPECT_EQ(generic->passwordField().text(), std::string(16, 'p'));
  EXPECT_EQ(generic->accountField().text(), std::string(64, 'a'));
}

TEST_F(LoginScreensTest, TwoTapsWithinATenthOfASecondMakeOneLoginWithTheSecondPair) {
  auto screen = show(std::make_shared<NewLoginViewController>());
  screen->accountField().setText("alice");
  screen->passwordField().setText("first");
  screen->clickLogin();
  driver_.wait(0.05);
  screen->passwordField().setText("second");
  screen->clickLogin();
  waitForAttempt(*screen);
  EXPECT_EQ(screen->attemptsStarted(), 1);
  EXPECT_EQ(UD::getUserPassword(), "second");
  // Nothing listens on the configured servers.
  EXPECT_EQ(topAlert(), "登录/连接服务器失败");
  EXPECT_FALSE(foundation::KVRLoadingView::currentIndicator()->isBlockingTouches());
}

TEST_F(LoginScreensTest, SameTwoTapsStillMakeOneLogin) {
  auto screen = show(std::make_shared<VESKLoginViewController>());
  screen->accountField().setText("alice");
  screen->passwordField().setText("secret");
  screen->clickLogin();
  screen->clickLogin();
  waitForAttempt(*screen);
  EXPECT_EQ(screen->attemptsStarted(), 1);
}

TEST_F(LoginScreensTest, RememberedPasswordFollowsTheTypedAccount) {
  UD::saveAccountInfo(platform::Dictionary{{"bob", "bob-pass"}});
  // The stored login of an account that is not remembered is not shown.
  UD::setPassword("alice-pass", "alice");
  auto screen = show(std::make_shared<NewLoginViewController>());
  EXPECT_EQ(screen->accountField().text(), "alice");
  EXPECT_EQ(screen->passwordField().text(), "");
  ASSERT_NE(screen->checkBox(), nullptr);
  EXPECT_FALSE(screen->checkBox()->checked());

  screen->accountField().setText("bo");
  typeInto(screen->accountField(), "b");
  EXPECT_EQ(screen->passwordField().text(), "bob-pass");
  EXPECT_TRUE(screen->checkBox()->checked());
  EXPECT_TRUE(screen->isSavePassword());

  ASSERT_TRUE(driver_.deleteBackward());
  EXPECT_EQ(screen->passwordField().text(), "");
  EXPECT_FALSE(screen->checkBox()->checked());

  typeInto(screen->accountField(), "b");
  EXPECT_EQ(screen->passwordField().text(), "bob-pass");
  EXPECT_TRUE(screen->textFieldShouldClear(screen->accountField()));
  EXPECT_EQ(screen->passwordField().text(), "");
  EXPECT_FALSE(screen->checkBox()->checked());
}

TEST_F(LoginScreensTest, LoginAnswersShowTheMainScreenOrSayWhy) {
  auto screen = show(std::make_shared<NewLoginViewController>());
  screen->accountField().setText("Carol");
  screen->passwordField().setText("carol-pass");
  ASSERT_TRUE(driver_.tap(*screen->checkBox()));

  auto refused = std::make_shared<agent::ConnResult>();
  refused->resultCode = 3;
  postLogin(foundation::kLoginRefused, platform::Dictionary{{foundation::kResultKey, platform::Value::object(refused)}});
  EXPECT_EQ(topAlert(), "登录失败/密码错误");
  dismissDialogs();
  postLogin(foundation::kLoginTimedOut);
  EXPECT_EQ(topAlert(), "登录/登录超时");
  dismissDialogs();
  postLogin(42);
  EXPECT_EQ(topAlert(), "");

  postLogin(foundation::kLoginSucceeded);
  auto* nav = dynamic_cast<ui::NavigationController*>(window_->rootViewController().get());
  ASSERT_NE(nav, nullptr);
  EXPECT_NE(dynamic_cast<conversations::mainViewController*>(nav->topViewController()), nullptr);
  // The remembered record keeps the account as typed.
  EXPECT_EQ(UD::getAccountInfo(), (platform::Dictionary{{"Carol", "carol-pass"}}));
}

TEST_F(LoginScreensTest, VeskScreenAddsFourWatermarkLabelsToTheWindowOnce) {
  auto screen = show(std::make_shared<VESKLoginViewController>());
  auto count = [&] {
    int n = 0;
    for (const auto& v : window_->subviews()) n += v->tag() == VESKLoginViewController::kWatermarkTag;
    return n;
  };
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(VESKLoginViewController::waterMarkText(), "VESK\n持有人:\n2026/01/01/ 08:00:00");
  // The main screen keeps them above it.
  MainScreenHook::sharedUtil().showMainTabs();
  driver_.settle();
  EXPECT_EQ(count(), 4);
}

TEST_F(LoginScreensTest, VisibilityButtonShowsThePassword) {
  auto screen = show(std::make_shared<VESKLoginViewController>());
  EXPECT_TRUE(screen->passwordField().isSecureTextEntry());
  ASSERT_TRUE(driver_.tap(screen->visibleButton()));
  EXPECT_FALSE(screen->passwordField().isSecureTextEntry());
  ASSERT_TRUE(driver_.tap(screen->visibleButton()));
  EXPECT_TRUE(screen->passwordField().isSecureTextEntry());
}

TEST_F(LoginScreensTest, WithTheSecurityGapSwitchOnlyTheInAppKeyboardWritesThePassword) {
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  UD::saveAccountInfo(platform::Dictionary{{"alice", "alice-pass"}});
  UD::setPassword("alice-pass", "alice");
  auto screen = show(std::make_shared<NewLoginViewController>());
  // Not even a remembered password is put in the field.
  EXPECT_EQ(screen->passwordField().text(), "");
  ASSERT_TRUE(driver_.tap(screen->passwordField()));
  driver_.type("typed");
  EXPECT_EQ(screen->passwordField().text(), "");
  SafeKeyboard* keyboard = screen->safeKeyboard();
  ASSERT_NE(keyboard, nullptr);
  EXPECT_TRUE(keyboard->isVisible());
  EXPECT_EQ(keyboard->frame().origin.y, ui::Screen::bounds().size.height - SafeKeyboard::kHeight);
  keyboard->spaceClick();
  keyboard->spaceClick();
  EXPECT_EQ(screen->passwordField().text(), "  ");
  keyboard->doneClick();
  EXPECT_EQ(UD::getUserPassword(), "  ");
  screen->hideTextField();
  EXPECT_EQ(keyboard->frame().origin.y, ui::Screen::bounds().size.height);
}

// ---- server settings ----

TEST_F(LoginScreensTest, ServerSettingsHaveTheLightAppSectionOnlyInMode1) {
  for (int mode : {0, 1}) {
    foundation::uVarloConfig::getConfig().setContactListRightBtnClickMode(mode);
    auto screen = show(std::make_shared<ServerConfigViewController>());
    auto& table = screen->tableView();
    ASSERT_EQ(table.numberOfSections(), mode == 1 ? 4u : 3u);
    EXPECT_EQ(table.numberOfRowsInSection(table.numberOfSections() - 1), 3u);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2u);
  }
}

TEST_F(LoginScreensTest, SaveWritesTheUserLayerWithPortsAsNumbersAndForgetsTheCachedServer) {
  auto& config = foundation::uVarloConfig::getConfig();
  config.setOtherServerUrl("10.0.0.9");
  config.setOtherServerPort(platform::Value(8090));
  UD::setLastConnIp("192.0.2.1");
  UD::setLastConnPort(9000);
  auto login = show(std::make_shared<NewLoginViewController>());
  auto* screen = openServerSettings(*login);
  ASSERT_NE(screen, nullptr);
  auto* nav = login->navigationController();
  EXPECT_EQ(screen->field(ServerConfigViewController::kPrimaryIP).text(), "127.0.0.1");

  screen->field(ServerConfigViewController::kPrimaryPort).setText("80a");
  screen->field(ServerConfigViewController::kSecondPort).setText("");
  screen->field(ServerConfigViewController::kFileServer).setText("files.example");
  screen->saveConfig();
  driver_.waitForAnimations();
  EXPECT_EQ(nav->topViewController(), login.get());

  EXPECT_EQ(config.primaryServerPort().intValue(), 80);
  EXPECT_EQ(config.secondServerPort().intValue(), 0);
  EXPECT_EQ(config.fileServerUrl(), "files.example");
  // Not on the three-section form: kept as configured.
  EXPECT_EQ(config.otherServerUrl(), "10.0.0.9");
  EXPECT_EQ(config.otherServerPort().intValue(), 8090);
  auto saved = platform::readPlistFile(foundation::uVarloConfig::userConfigPath());
  ASSERT_TRUE(saved.ok());
  EXPECT_EQ(saved.value().dictionary().dictionaryForKey("ServerConfig").intForKey("PrimaryServerPort"), 80);
  EXPECT_EQ(UD::getLastConnIp().value_or(""), "");
}

TEST_F(LoginScreensTest, BackDiscardsEditsAndKeepsTheCachedServer) {
  UD::setLastConnIp("192.0.2.1");
  auto login = show(std::make_shared<NewLoginViewController>());
  auto* screen = openServerSettings(*login);
  ASSERT_NE(screen, nullptr);
  screen->field(ServerConfigViewController::kPrimaryIP).setText("198.51.100.7");
  screen->backButtonPressed();
  driver_.waitForAnimations();
  EXPECT_EQ(login->navigationController()->topViewController(), login.get());
  EXPECT_EQ(foundation::uVarloConfig::getConfig().primaryServerUrl(), "127.0.0.1");
  EXPECT_EQ(UD::getLastConnIp(), "192.0.2.1");
}

TEST_F(LoginScreensTest, EditingABackupOrFileFieldShiftsTheTable) {
  auto screen = show(std::make_shared<ServerConfigViewController>());
  struct Case {
    ServerConfigViewController::Field field;
    double y;
  } cases[] = {{ServerConfigViewController::kPrimaryIP, 0},
               {ServerConfigViewController::kSecondPort, -100},
               {ServerConfigViewController::kFileServerUrl, -230}};
  for (const auto& c : cases) {
    screen->keyboardWillHide();
    screen->textFieldDidBeginEditing(screen->field(c.field));
    EXPECT_EQ(screen->tableView().frame().origin.y, c.y) << c.field;
  }
}

// ---- pictures ----

TEST_F(LoginScreensTest, Pictures) {
  UD::setPassword("alice-pass", "alice");
  show(std::make_shared<VESKLoginViewController>());
  expectGolden("vesk_login");

  window_->setRootViewController(nullptr);
  for (auto& v : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) v->removeFromSuperview();
  UD::saveAccountInfo(platform::Dictionary{{"alice", "alice-pass"}});
  show(std::make_shared<NewLoginViewController>());
  expectGolden("generic_login");

  show(std::make_shared<ServerConfigViewController>());
  expectGolden("server_settings");
}

}  // namespace
}  // namespace session::testing
