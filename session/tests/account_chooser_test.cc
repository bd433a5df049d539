// The account chooser: it lands on the main screen, its portal address
// carries the saved identity over HTTPS, log-out while offline only goes
// back, and its picture.
#include "session/account_chooser.h"

#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "session/sso_identity.h"
#include "session/tests/session_test_env.h"

namespace session {
namespace {

namespace ui = platform::ui;

// Shows userChooseViewController in a navigation stack, moves back from the main screen that
// covers it, and checks the address and log-out state it produces. The SSO settings and the saved
// identity outlive a single test, so the fixture's destructor resets both. Animations and queued
// work must finish before the stack is inspected.
class AccountChooserTest : public testing::SessionTest {
 protected:
  ~AccountChooserTest() override {
    SsoSettings::install(SsoSettings());
    SsoIdentity::save(SsoIdentity::kSmUser, std::nullopt);
    SsoIdentity::save(SsoIdentity::kSmKey, std::nullopt);
  }
  ui::NavigationController& nav() {
    return static_cast<ui::NavigationController&>(*window_->rootViewController());
  }
};

TEST_F(AccountChooserTest, LandsOnMainScreenAndIsReachedByGoingBack) {
  auto chooser = show(std::make_shared<userChooseViewController>());
  driver_.waitForAnimations();
  ASSERT_EQ(nav().viewControllers().size(), 2u);
  EXPECT_STREQ(nav().topViewController()->className(), "mainViewController");
  // The chooser has put the main screen on top of itself, so popping once without animation
  // uncovers the same chooser object that was shown.
  nav().popViewController(false);
  driver_.settle();
  EXPECT_EQ(nav().topViewController(), chooser.get());
  EXPECT_NE(chooser->iconImageView()->image().size().width, 0);  // the default logo
  expectGolden("account_chooser");
}

TEST_F(AccountChooserTest, PortalAddressIsHttpsWithEscapedIdentity) {
  EXPECT_EQ(userChooseViewController::portalAddress(), "");  // nothing saved yet
  SsoSettings s;
  s.portalHost = "portal.example.test";
  SsoSettings::install(s);
  SsoIdentity::save(SsoIdentity::kSmUser, "u 7&x");
  EXPECT_EQ(userChooseViewController::portalAddress(), "");  // no key
  SsoIdentity::save(SsoIdentity::kSmKey, "k/+=");
  // Both values are percent-escaped: the space becomes %20, "&" %26, "/" %2F, "+" %2B and "=" %3D.
  // An unescaped "&" in the user name would end smuser early and start another parameter.
  EXPECT_EQ(userChooseViewController::portalAddress(),
            "https://portal.example.test/sso.aspx?smuser=u%207%26x&key=k%2F%2B%3D&target=ipad");
}

TEST_F(AccountChooserTest, ConfirmingLogOutWhileOfflineOnlyGoesBack) {
  connection::conn::getConn().userStatus = 2;
  foundation::UserDefaults::saveUserIsExit(false);
  auto chooser = show(std::make_shared<userChooseViewController>());
  driver_.waitForAnimations();
  nav().popViewController(false);
  driver_.settle();
  chooser->exitAction();
  driver_.settle();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  // Button 0 confirms. Both the chooser's own flag and the saved exit flag must still be false
  // afterwards, or the next launch would count as logged out.
  ui::visibleDialogs().back()->pressButton(0);
  driver_.waitForAnimations();
  EXPECT_FALSE(chooser->isExit());
  EXPECT_FALSE(foundation::UserDefaults::userIsExit());
}

}  // namespace
}  // namespace session
