// The password change and the online-state screen against the peer.
#include <gtest/gtest.h>

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/user_defaults.h"
#include "platform/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "settings/modify_password_view_controller.h"
#include "settings/online_state_view_controller.h"
#include "settings/user_info_view_controller.h"
#include "settings/tests/profile_test_support.h"
#include "store/password_verifier.h"
#include "store/uvarlo_user.h"

namespace settings {
namespace {

constexpr char kAlicePassword[] = "alice-pass-16byt";

class ProfileAccountTest : public testing::ProfilePeerTest {
 protected:
  std::shared_ptr<modifyPasswordViewController> passwordScreen() {
    auto screen = std::make_shared<modifyPasswordViewController>();
    EXPECT_TRUE(screen->setOpenArguments({}).isOk());
    return push(screen);
  }
  void fill(modifyPasswordViewController& screen, const std::string& current, const std::string& fresh,
            const std::string& repeated) {
    screen.field(0)->setText(current);
    screen.field(1)->setText(fresh);
    screen.field(2)->setText(repeated);
  }
  std::string storedEmployeeStatus() { return one("SELECT emp_status FROM employee WHERE emp_id = 1001"); }
};

TEST_F(ProfileAccountTest, PasswordChecksOnTheDeviceSendNothing) {
  struct Case {
    std::string current, fresh, repeated, alert;
  };
  const std::string tooLong(300, 'p');
  const Case cases[] = {
      {"wrong", "n3w", "n3w", "旧密码错误/"},
      {kAlicePassword, "", "", "新密码不能为空或输入不一致/"},
      {kAlicePassword, "n3w", "n3x", "新密码不能为空或输入不一致/"},
      {kAlicePassword, tooLong, tooLong, foundation::StringUtil::getAlertTitle() + "/" + L("password_too_long")},
  };
  auto screen = passwordScreen();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.alert);
    fill(*screen, k.current, k.fresh, k.repeated);
    screen->addButtonPressed();
    EXPECT_EQ(topAlert(), k.alert);
    dismissDialogs();
  }
  // Without a saved record every attempt is a wrong current password.
  screen->setOldPasswordRecord(std::nullopt);
  fill(*screen, "", "n3w", "n3w");
  screen->addButtonPressed();
  EXPECT_EQ(topAlert(), "旧密码错误/");
  runFor(1);
  EXPECT_EQ(changes(), std::vector<std::string>{});
}

TEST_F(ProfileAccountTest, AcceptedPasswordIsTheOneTheNextLoginSends) {
  // Reached the way a user gets there: the own profile's row, no arguments.
  auto profile = push(std::make_shared<userInfoViewController>());
  auto* table = dynamic_cast<ui::TableView*>(driver_.findByClass("UITableView"));
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(driver_.scrollToRow(*table, {1, profile->settingItems().size() - 1}));
  ASSERT_TRUE(driver_.tapText("修改密码"));
  driver_.settle();
  auto* screen = dynamic_cast<modifyPasswordViewController*>(top());
  ASSERT_NE(screen, nullptr);
  fill(*screen, kAlicePassword, "n3w-pass", "n3w-pass");
  screen->addButtonPressed();
  EXPECT_EQ(topAlert(), "");
  ASSERT_TRUE(waitFor([&] { return top() == profile.get(); }));
  EXPECT_EQ(changes(), std::vector<std::string>{"6:n3w-pass"});
  EXPECT_EQ(screen->field(1)->text(), "");
  const auto record = store::uVarloUser::getDatabase()->getUserPasswdRecord(1001);
  ASSERT_TRUE(record);
  EXPECT_TRUE(store::PasswordVerifier::matches(*record, "n3w-pass"));
  EXPECT_EQ(foundation::UserDefaults::getUserPassword(), "n3w-pass");

  // The peer took it too; a fresh automatic login with the saved password gets in.
  c().logout();
  const std::size_t before = im().logins().size();
  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  ASSERT_GT(im().logins().size(), before);
  EXPECT_EQ(im().logins().back().request.password, "n3w-pass");
  EXPECT_EQ(im().logins().back().result, 0);
}

TEST_F(ProfileAccountTest, OnlineStateGoesOfflineAndBack) {
  auto screen = push(std::make_shared<onlineStateViewController>());
  EXPECT_EQ(screen->checkedRow(), 0);
  screen->didSelectRow(*screen->tableView(), {0, 1});
  runFor(0.6);
  EXPECT_EQ(screen->checkedRow(), 1);
  EXPECT_EQ(storedEmployeeStatus(), "2");
  ASSERT_TRUE(waitFor([&] { return !im().logoutTypes().empty(); }));
  EXPECT_EQ(im().logoutTypes(), std::vector<std::uint8_t>{0});

  const std::size_t logins = im().logins().size();
  screen->didSelectRow(*screen->tableView(), {0, 0});
  EXPECT_TRUE(loadingShown());
  ASSERT_TRUE(waitFor([&] { return im().logins().size() > logins && !loadingShown(); }, 30));
  EXPECT_EQ(screen->checkedRow(), 0);
  auto* online = screen->tableView()->cellForRow({0, 0});
  ASSERT_NE(online, nullptr);
  EXPECT_EQ(online->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
  EXPECT_EQ(im().logins().size(), logins + 1);
  EXPECT_EQ(storedEmployeeStatus(), "0");
  EXPECT_FALSE(loadingShown());
  ASSERT_TRUE(waitReady());

  // A posted OFFLINE_NOTIFICATION 4 takes the user offline.
  platform::NotificationCenter::defaultCenter().post(kOfflineNotification,
                                                     foundation::uVarloNotification::make(kGoneOffline));
  EXPECT_EQ(screen->checkedRow(), 1);
}

TEST_F(ProfileAccountTest, OnlineStateShowsARefusedLogin) {
  auto screen = push(std::make_shared<onlineStateViewController>());
  screen->didSelectRow(*screen->tableView(), {0, 1});
  runFor(0.6);
  useAccount("alice", "not-her-password");
  screen->didSelectRow(*screen->tableView(), {0, 0});
  ASSERT_TRUE(waitFor([&] { return topAlert() != ""; }, 30));
  EXPECT_EQ(topAlert(), "登录失败/" + L("connResult_invalidPasswd"));
  EXPECT_EQ(screen->checkedRow(), 1);
}

}  // namespace
}  // namespace settings
