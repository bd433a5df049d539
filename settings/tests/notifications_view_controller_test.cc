#include "settings/notifications_view_controller.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "connection/service_hooks.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/local_notifications.h"
#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/uvarlo_user.h"

namespace settings {
namespace {

namespace ui = platform::ui;

class NotificationsScreenTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    platform::LocalNotifications::shared().resetForTesting();
    connection::conn::getConn().userId.set("1001");
    auto users = store::uVarloUser::getDatabase();
    ASSERT_TRUE(users->initDatabase());
    // The row a login stores: sound on, vibration at its default (off).
    ASSERT_TRUE(users->addCurrentUser(
        platform::Dictionary{{"user_id", "1001"}, {"user_mail", "alice"}, {"user_msg_voice_flag", 1}}));
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    platform::LocalNotifications::shared().resetForTesting();
    connection::conn::getConn().userId.set("");
    if (auto users = store::uVarloUser::getDatabase(); users->getDbHandle()) users->getDbHandle()->close();
    store::uVarloUser::releaseDatabase();
  }

  std::shared_ptr<NotificationsViewController> open() {
    auto screen = std::make_shared<NotificationsViewController>();
    window_->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    window_->layoutIfNeeded();
    return screen;
  }
  static ui::TableViewCell* cell(NotificationsViewController& s, std::size_t section, std::size_t row) {
    s.tableView()->layoutIfNeeded();
    return s.tableView()->cellForRow({section, row});
  }
  static ui::Switch* switchOf(ui::TableViewCell* cell, int tag) {
    return cell ? dynamic_cast<ui::Switch*>(cell->viewWithTag(tag)) : nullptr;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
};

TEST_F(NotificationsScreenTest, AlertAndSoundFollowTheAllowedTypes) {
  struct Case {
    unsigned allowed;
    const char* version;
    bool alert;
    bool sound;
    const char* shown;
  } cases[] = {
      {platform::kNotificationTypeAll, "9.0", true, true, "notification_enabled"},
      {platform::kNotificationTypeNone, "9.0", false, false, "notification_disabled"},
      {platform::kNotificationTypeAlert | platform::kNotificationTypeBadge, "9.0", true, false, "notification_enabled"},
      // Before version 8 any enabled type rings.
      {platform::kNotificationTypeAlert, "7.1", true, true, "notification_enabled"},
  };
  installNotificationSettings();
  for (const Case& c : cases) {
    platform::DeviceProfile p = platform::DeviceProfile::golden();
    p.systemVersion = c.version;
    platform::ScopedDeviceProfile device(p);
    platform::LocalNotifications::shared().setAllowedTypes(c.allowed);
    EXPECT_EQ(NotificationsViewController::needAlertWhenRcvMsg(), c.alert) << c.allowed << " " << c.version;
    EXPECT_EQ(NotificationsViewController::isNotificationNeedSound(), c.sound) << c.allowed << " " << c.version;
    // The connection layer asks the same through its hooks.
    const auto hooks = connection::incomingHooks();
    ASSERT_TRUE(hooks.needAlertWhenRcvMsg && hooks.isNotificationNeedSound);
    EXPECT_EQ(hooks.needAlertWhenRcvMsg(), c.alert);
    EXPECT_EQ(hooks.isNotificationNeedSound(), c.sound);
    auto screen = open();
    auto* state = dynamic_cast<notificationCell*>(cell(*screen, 0, 0));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->inOpenLable().text(), foundation::StringUtil::getLocalizableString(c.shown));
  }
  connection::setIncomingHooks({});
}

TEST_F(NotificationsScreenTest, SwitchesShowAndWriteTheUsersRow) {
  auto users = store::uVarloUser::getDatabase();
  // Sound on, vibration off.
  auto screen = open();
  ui::Switch* sound = switchOf(cell(*screen, 1, 0), NotificationsViewController::kSoundSwitchTag);
  ui::Switch* vibrate = switchOf(cell(*screen, 1, 1), NotificationsViewController::kVibrateSwitchTag);
  ASSERT_TRUE(sound && vibrate);
  EXPECT_TRUE(sound->isOn());
  EXPECT_FALSE(vibrate->isOn());

  sound->setOn(false);
  sound->sendActionsForControlEvents(ui::kControlEventValueChanged);
  vibrate->setOn(true);
  vibrate->sendActionsForControlEvents(ui::kControlEventValueChanged);
  auto row = users->searchUserObjectByUserid("1001");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->voiceFlag, 0);
  EXPECT_EQ(row->vibrateFlag, 1);

  // Shown again from the stored row.
  screen = open();
  EXPECT_FALSE(switchOf(cell(*screen, 1, 0), NotificationsViewController::kSoundSwitchTag)->isOn());
  EXPECT_TRUE(switchOf(cell(*screen, 1, 1), NotificationsViewController::kVibrateSwitchTag)->isOn());
}

TEST_F(NotificationsScreenTest, WithoutAUserRowBothSwitchesAreOff) {
  connection::conn::getConn().userId.set("4242");
  auto screen = open();
  EXPECT_FALSE(switchOf(cell(*screen, 1, 0), NotificationsViewController::kSoundSwitchTag)->isOn());
  EXPECT_FALSE(switchOf(cell(*screen, 1, 1), NotificationsViewController::kVibrateSwitchTag)->isOn());
}

}  // namespace
}  // namespace settings
