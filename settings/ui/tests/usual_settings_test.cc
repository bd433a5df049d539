// The general settings against the peer: the message-sync switch (accepted,
// refused, unanswered), the earpiece flag, the manual refresh of the
// directory (offline, finished, a connection lost in the middle), the rows
// by configuration and the storage dot.
#include <gtest/gtest.h>

#include "connection/conn.h"
#include "connection/orgsync_conn.h"
#include "foundation/user_defaults.h"
#include "message/msg_sync_util.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "settings/tests/profile_test_support.h"
#include "settings/ui/settings_screens.h"
#include "settings/ui/usual_setting_view_controller.h"
#include "store/uvarlo_user.h"
#include "testpeer/peer_answers.h"

namespace settings {
namespace {

using testpeer::ProfileChangeAnswer;
using Screen = UsualSettingViewControlViewController;

// Adds the settings screens and a clean message-sync utility to the peer test. The utility is one
// object for the whole process, so a change still waiting in it would otherwise run on into the
// next test.
class UsualSettingsTest : public testing::ProfilePeerTest {
 protected:
  void SetUp() override {
    ProfilePeerTest::SetUp();
    installSettingScreens();
    message::MsgSyncUtil::getUtil().resetForTesting();
  }
  void TearDown() override {
    // Reset before the base class is torn down, the reverse of the order in SetUp().
    message::MsgSyncUtil::getUtil().resetForTesting();
    ProfilePeerTest::TearDown();
  }
  // Lays the windows out at once, because the switches and the dot are found by tag among cells
  // that exist only after a layout.
  std::shared_ptr<Screen> show() {
    auto screen = push(std::make_shared<Screen>());
    ui::Window::layoutVisibleWindows();
    return screen;
  }
  // Looks the switch up anew on each call. The table builds new cells when it reloads, so a
  // pointer kept across an answer may no longer be the switch on the screen. Null when the tag is
  // missing or belongs to another kind of view.
  ui::Switch* switchTagged(Screen& screen, int tag) {
    return dynamic_cast<ui::Switch*>(screen.usualView()->viewWithTag(tag));
  }
  // Flips the switch as a tap does.
  void flip(Screen& screen, int tag) {
    ui::Switch* control = switchTagged(screen, tag);
    // A failed assertion here ends this helper and marks the test as failed, but the test itself
    // goes on with its next line.
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(driver_.tap(*control));
  }
  // The refresh row tapped and its question confirmed.
  void refreshConfirmed(Screen& screen) {
    ASSERT_TRUE(driver_.tapText(L("usual_refresh_org_by_hand")));
    driver_.waitForAnimations();
    ASSERT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + L("usual_confirm_refresh_org_by_hand"));
    // Button 1 is the confirmation; button 0 cancels and would start nothing.
    ASSERT_TRUE(driver_.pressDialogButton(1));
    driver_.waitForAnimations();
    (void)screen;
  }
  std::string count(const char* table) {
    auto rows = store::uVarloDAO::getDatabase().querySql(std::string("SELECT count(*) AS n FROM ") + table);
    return rows.empty() ? "" : std::to_string(rows[0].intForKey("n"));
  }
};

TEST_F(UsualSettingsTest, TheSyncSwitchByTheServersAnswer) {
  const struct {
    ProfileChangeAnswer answer;
    // The longest wait, in seconds, for the loading view to go. The silent case ends with the
    // change's own 30 s time-out, hence 31.
    double wait;
    std::string alert;  // the message-sync utility's text, "" none
    int flagAfter;
    bool language;  // the language row above the sync row
  } cases[] = {
      {ProfileChangeAnswer::Accepted, 5, "", 1, false},
      {ProfileChangeAnswer::Refused, 5, L("usual_failed_to_modify"), 0, true},
      {ProfileChangeAnswer::Silent, 31, L("modifyGroupName_modify_timeout"), 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.alert);
    // Set before show(), which builds the sections. The refused case has the language row on, so
    // the sync row is flipped and reloaded in section 1 there and in section 0 in the others.
    foundation::uVarloConfig::getConfig().setSupportLanguageSetting(k.language);
    // Starts each round from off. After the accepted case the flag is 1, and without this the next
    // flip would ask for 0.
    c().userRcvMsgFlag = 0;
    auto screen = show();
    im().setProfileChangeAnswer(k.answer);
    // The peer keeps the changes of earlier rounds, so the new one is recognised by the count
    // growing by one.
    const std::size_t sent = im().profileChanges().size();
    flip(*screen, Screen::kMsgSyncSwitchTag);
    EXPECT_EQ(screen->newMsgRcvFlag(), 1);
    ASSERT_TRUE(waitFor([&] { return im().profileChanges().size() == sent + 1; }));
    EXPECT_EQ(changes().back(), "12:1");
    // Only the silent case gets here. After 29 s the loading view must still be up, which shows
    // that the change was not given up early.
    if (k.wait > 10) {
      runFor(29);
      EXPECT_TRUE(loadingShown());
    }
    ASSERT_TRUE(waitFor([&] { return !loadingShown(); }, k.wait));
    const std::string expected = k.alert.empty() ? "" : foundation::StringUtil::getAlertTitle() + "/" + k.alert;
    EXPECT_EQ(topAlert(), expected);
    dismissDialogs();
    // The switch was flipped to on in all three cases, but the session takes the new value just
    // when the server accepts it.
    EXPECT_EQ(c().userRcvMsgFlag.load(), k.flagAfter);
    // The row shows what the session holds now.
    EXPECT_EQ(switchTagged(*screen, Screen::kMsgSyncSwitchTag)->isOn(), k.flagAfter == 1);
  }
}

TEST_F(UsualSettingsTest, TheSyncSwitchOfflineAlertsAndSendsNothing) {
  auto screen = show();
  // A status other than 0 counts as offline; the connection itself is left up, so the peer could
  // still be reached by mistake.
  c().userStatus = 2;
  flip(*screen, Screen::kMsgSyncSwitchTag);
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + L("specialChoose_request_failed"));
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(c().userRcvMsgFlag.load(), 0);
  c().userStatus = 0;
}

// The connection has one request timer: another request restarts it and
// its answer stops it. The switch's change still ends at its own 30 s.
TEST_F(UsualSettingsTest, TheSyncSwitchEndsAtItsOwnTimeOutAfterAnotherRequestsAnswer) {
  c().userRcvMsgFlag = 0;
  auto screen = show();
  im().setProfileChangeAnswer(ProfileChangeAnswer::Silent);
  flip(*screen, Screen::kMsgSyncSwitchTag);
  // The flip is at 0 s and the other request at 5 s. The loading view is still there at 29.5 s and
  // gone at 30.5 s; a time-out restarted by the second request would come at about 35 s.
  runFor(5);
  ASSERT_TRUE(c().getUserInfo(1002));
  runFor(24.5);
  EXPECT_TRUE(loadingShown());
  runFor(1);
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + L("modifyGroupName_modify_timeout"));
  dismissDialogs();
  EXPECT_EQ(c().userRcvMsgFlag.load(), 0);
  EXPECT_FALSE(switchTagged(*screen, Screen::kMsgSyncSwitchTag)->isOn());
}

TEST_F(UsualSettingsTest, TheEarpieceSwitchWritesTheUsersRow) {
  auto screen = show();
  // Reads the row from the database each time, so the checks prove that the tap was stored and not
  // merely shown on the switch.
  auto flag = [] { return store::uVarloUser::getDatabase()->searchUserObjectByUserid("1001")->receiver_model_Flag; };
  EXPECT_EQ(flag(), 0);
  flip(*screen, Screen::kReceiverSwitchTag);
  EXPECT_EQ(flag(), 1);
  flip(*screen, Screen::kReceiverSwitchTag);
  EXPECT_EQ(flag(), 0);
  // The earpiece flag is a local setting, and flipping it must not send a change to the server.
  EXPECT_TRUE(im().profileChanges().empty());
}

TEST_F(UsualSettingsTest, RowsByConfigurationAndTheStorageDot) {
  for (const bool language : {false, true}) {
    SCOPED_TRACE(language);
    foundation::uVarloConfig::getConfig().setSupportLanguageSetting(language);
    auto screen = show();
    const auto& sections = screen->settingItemArray();
    // The optional language section is the one difference between the two counts, and it moves
    // every later section down by one.
    ASSERT_EQ(sections.size(), language ? 7u : 6u);
    EXPECT_EQ(screen->msgSyncSection(), language ? 1u : 0u);
    // A section holds either one item or a list. The sync row is a single item; the looks section
    // is a list even when it has one row, and asking for the wrong kind throws.
    EXPECT_EQ(std::get<SettingItem>(sections[screen->msgSyncSection()]).itemName, L("usual_synchronous_message"));
    // This build leaves the chat background out of the looks section.
    EXPECT_EQ(std::get<std::vector<SettingItem>>(sections[screen->msgSyncSection() + 2]).size(), 1u);
  }
  // With the 1000 bytes of pictures the totals are 209715200 and 209715201, so the dot must appear
  // for the second alone.
  for (const std::int64_t files : {std::int64_t{209715200 - 1000}, std::int64_t{209715201 - 1000}}) {
    foundation::UserDefaults::setPicStorage(platform::Value(std::int64_t{1000}));
    foundation::UserDefaults::setFileStorage(platform::Value(files));
    auto screen = show();
    const bool dot = screen->usualView()->viewWithTag(Screen::kClearDataDotTag) != nullptr;
    EXPECT_EQ(dot, files + 1000 > 209715200) << files;
  }
}

TEST_F(UsualSettingsTest, RefreshOfflineDeletesNothing) {
  auto screen = show();
  c().userStatus = 2;
  refreshConfirmed(*screen);
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/" + L("connResult_noLogin"));
  dismissDialogs();
  // Goes through everything the peer has received, so a synchronisation started before the alert
  // would be found as well.
  for (const auto& r : im().received()) EXPECT_NE(r.command, 37) << "no department sync";
  c().userStatus = 0;
}

// The refresh fills the directory; a second one whose connection is lost in
// the middle of the departments leaves it whole, and the next login's
// synchronisation runs as usual.
TEST_F(UsualSettingsTest, ARefreshCutShortLeavesTheDirectory) {
  auto screen = show();
  refreshConfirmed(*screen);
  ASSERT_TRUE(waitFor([&] { return topAlert() == foundation::StringUtil::getAlertTitle() + "/" +
                                                L("usual_refresh_org_by_hand_finish"); },
                      30));
  EXPECT_FALSE(loadingShown());
  dismissDialogs();
  const std::string depts = count("department");
  const std::string people = count("employee");
  const std::string links = count("emp_dept");
  // With empty tables the later comparisons would hold even if the cut refresh had wiped
  // everything, so the first refresh must have filled them.
  ASSERT_NE(depts, "0");
  ASSERT_NE(links, "0");

  // One entry to a page spreads the departments over several answers, which gives the cut a middle
  // to fall into.
  im().setPageSize(1);
  im().cutNextDeptSync();
  refreshConfirmed(*screen);
  ASSERT_TRUE(waitFor([&] { return topAlert() == foundation::StringUtil::getAlertTitle() + "/" + L("user_is_offline"); },
                      30));
  EXPECT_FALSE(loadingShown());
  dismissDialogs();
  EXPECT_EQ(count("department"), depts);
  EXPECT_EQ(count("employee"), people);
  EXPECT_EQ(count("emp_dept"), links);

  ASSERT_TRUE(connectAndLogin());
  ASSERT_TRUE(waitReady());
  // The mark of the manual refresh must be gone after the cut. While it is set, the settings
  // screen takes any lost connection for a failed refresh.
  EXPECT_FALSE(connection::orgSync().isRefreshOrgByHand());
  EXPECT_EQ(count("department"), depts);
}

}  // namespace
}  // namespace settings
