// Presence answers applied to the database and the in-memory directory:
// status notices (25), the status list after login (66), messages that show
// their sender online, and the directory that is not loaded yet.
#include <gtest/gtest.h>

#include "connection/incoming_road.h"
#include "connection/tests/presence_test_support.h"

namespace connection::testing {
namespace {

using platform::NotificationRecorder;

TEST_F(PresenceTest, NoticesChangeVisibleRecordsAndAnnounceOnlyWhatChanged) {
  exec("UPDATE employee SET emp_status=1, emp_login_type=1 WHERE emp_id=1005");
  exec("UPDATE emp_dept SET is_special=1, permission=4 WHERE emp_id=1001");  // the user's own presence hidden
  ASSERT_TRUE(loadDirectory());
  NotificationRecorder rec;
  presence().saveEmpStatusOfTulve(statusNotice({
      {1001, 1, 1},  // the user sees their own presence whatever the rights
      {1002, 1, 3},  // Bob online on a PC: visible in 10, hidden in 20
      {1005, 1, 1},  // Dee: presence hidden everywhere
      {1004, 3, 1},  // the robot stays online
      {1003, 0, 3},  // Cy offline as before
  }));
  EXPECT_EQ(announced(rec), (std::vector<std::vector<std::string>>{{"1001:0:1", "1002:0:3"}}));
  EXPECT_EQ(inMemory(1001), std::vector<std::string>{"0|1"});
  EXPECT_EQ(inMemory(1002), (std::vector<std::string>{"0|3", "2|3"}));
  EXPECT_EQ(stored(1002), "0|3");
  // A hidden presence is stored as offline on a PC and left alone in memory.
  EXPECT_EQ(stored(1005), "2|3");
  EXPECT_EQ(inMemory(1005), std::vector<std::string>{"1|1"});
  EXPECT_EQ(inMemory(1004), std::vector<std::string>{"0|3"});
  EXPECT_EQ(stored(1004), "2|3");
}

TEST_F(PresenceTest, ALoginTypeChangeCountsOnlyWhileOnline) {
  ASSERT_TRUE(loadDirectory());
  struct Case {
    StatusEntry before, after;
    bool changed;
  } cases[] = {
      {{1003, kEmpOnline, 3}, {1003, kEmpOnline, 1}, true},
      {{1003, kEmpAway, 3}, {1003, kEmpAway, 1}, false},
      {{1003, kEmpOffline, 3}, {1003, kEmpOnline, 3}, true},
      {{1003, kEmpOnline, 3}, {1003, kEmpOnline, 3}, false},
      {{1003, kEmpOnline, 1}, {1003, kEmpAway, 1}, true},
  };
  for (const Case& c : cases) {
    presence().updateOnlineEmpCount(c.before);
    EXPECT_EQ(presence().updateOnlineEmpCount(c.after), c.changed)
        << c.before.status << "/" << c.before.loginType << " -> " << c.after.status << "/" << c.after.loginType;
    EXPECT_EQ(inMemory(1003), std::vector<std::string>{std::to_string(c.after.status) + "|" +
                                                      std::to_string(c.after.loginType)});
  }
  // Nobody in memory under that id: nothing changes.
  EXPECT_FALSE(presence().updateOnlineEmpCount({4242, kEmpOnline, 3}));
}

TEST_F(PresenceTest, BeforeTheDirectoryLoadsNoticesGoToTheDatabaseWithRobotsOnline) {
  NotificationRecorder rec;
  presence().saveEmpStatusOfTulve(statusNotice({{1004, 2, 1}, {1003, 1, 1}}));
  EXPECT_EQ(announced(rec), (std::vector<std::vector<std::string>>{{"1004:0:3", "1003:0:1"}}));
  EXPECT_EQ(stored(1004), "0|3");
  EXPECT_EQ(stored(1003), "0|1");
  ASSERT_TRUE(loadDirectory());
  EXPECT_EQ(inMemory(1003), std::vector<std::string>{"0|1"});
}

TEST_F(PresenceTest, ATableReadBeforeAChangeStillGetsIt) {
  ASSERT_TRUE(loadDirectory());
  auto stale = store::OrgMemory::shared().employees();
  // A sync dropped the table; a change arrives while the new one loads
  // from rows read before it.
  store::OrgMemory::shared().clearEmployees();
  ASSERT_TRUE(store::OrgMemory::shared().markEmployeesLoading());
  presence().saveEmpStatusOfTulve(statusNotice({{1003, 2, 1}}));
  store::OrgMemory::shared().setEmployees(stale);
  EXPECT_EQ(inMemory(1003), std::vector<std::string>{"2|3"});
  // The next change (or the directory's own load) replays the held one
  // first, in order.
  presence().saveEmpStatusOfTulve(statusNotice({{1002, 1, 3}}));
  EXPECT_EQ(inMemory(1003), std::vector<std::string>{"1|1"});
  EXPECT_EQ(inMemory(1002), (std::vector<std::string>{"0|3", "2|3"}));
}

TEST_F(PresenceTest, TheStatusListInThreePartsIsSavedOnceAfterItsLastPart) {
  ASSERT_TRUE(loadDirectory());
  presence().sessionStarted();
  NotificationRecorder rec;
  presence().processGetUserStateList(userStateList(0, true, {{1002, 1, 1}}));
  presence().processGetUserStateList(userStateList(0, true, {{1003, 2, 3}}));
  ASSERT_TRUE(idle());
  EXPECT_EQ(stored(1001), "0|3");
  EXPECT_EQ(stored(1002), "2|3");
  EXPECT_TRUE(steps.empty());

  presence().processGetUserStateList(userStateList(0, false, {{1005, 1, 1}}));
  ASSERT_TRUE(idle());
  // Everyone not in the list is offline; the list's people as listed.
  EXPECT_EQ(stored(1001), "2|3");
  EXPECT_EQ(stored(1003), "1|3");
  // Hidden in one of their departments: the row says offline on a PC.
  EXPECT_EQ(stored(1002), "2|3");
  EXPECT_EQ(stored(1005), "2|3");
  EXPECT_EQ(inMemory(1001), std::vector<std::string>{"2|3"});
  EXPECT_EQ(inMemory(1002), (std::vector<std::string>{"0|1", "2|3"}));
  EXPECT_EQ(inMemory(1003), std::vector<std::string>{"1|3"});
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(presence().isFirstProcessUserStateList());
  EXPECT_EQ(rec.count(foundation::ORG_NOTIFICATION), 1u);
  EXPECT_TRUE(announced(rec).empty());

  // A later list is applied like notices; a failed one is ignored.
  presence().processGetUserStateList(userStateList(1, false, {{1003, 1, 3}}));
  presence().processGetUserStateList(userStateList(0, false, {{1003, 1, 1}}));
  ASSERT_TRUE(idle());
  EXPECT_EQ(announced(rec), (std::vector<std::vector<std::string>>{{"1003:0:1"}}));
  EXPECT_EQ(steps.size(), 8u);
}

TEST_F(PresenceTest, TheFirstListIsSavedWithoutWaitingForTheDirectory) {
  // The offline phase holds the directory's load back, and its end runs on
  // the same work queue as the save: the save must not wait for the load.
  c().offline().beginLogin();
  presence().sessionStarted();
  presence().processGetUserStateList(userStateList(0, false, {{1002, 1, 3}, {1003, 2, 1}}));
  ASSERT_TRUE(idle());
  EXPECT_EQ(store::OrgMemory::shared().employees(), nullptr);
  EXPECT_EQ(stored(1001), "2|3");
  EXPECT_EQ(stored(1002), "0|3");
  EXPECT_EQ(steps.size(), 8u);

  c().offline().cancel();
  directory()->offlinePhaseEnded();
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return store::OrgMemory::shared().employees() != nullptr; }, 10));
  platform::VirtualTime::settle();
  EXPECT_EQ(inMemory(1001), std::vector<std::string>{"2|3"});
  EXPECT_EQ(inMemory(1002), (std::vector<std::string>{"0|3", "2|3"}));
  EXPECT_EQ(inMemory(1003), std::vector<std::string>{"1|1"});
}

TEST_F(PresenceTest, AMessageShowsAnOfflineSenderOnline) {
  ASSERT_TRUE(loadDirectory());
  NotificationRecorder rec;
  presence().setUserStatusToOnlineIfNotOnline(1003, /*isOffline=*/true);  // an offline message
  presence().setUserStatusToOnlineIfNotOnline(1001, false);               // the user's own
  presence().setUserStatusToOnlineIfNotOnline(4242, false);               // unknown
  EXPECT_TRUE(announced(rec).empty());
  presence().setUserStatusToOnlineIfNotOnline(1003, false);
  EXPECT_EQ(announced(rec), (std::vector<std::vector<std::string>>{{"1003:0:3"}}));
  EXPECT_EQ(stored(1003), "0|3");
  // Away counts as present: nothing more.
  presence().updateOnlineEmpCount({1002, kEmpAway, 1});
  presence().setUserStatusToOnlineIfNotOnline(1002, false);
  EXPECT_EQ(announced(rec).size(), 1u);
}

TEST_F(PresenceTest, AMessageOnTheRoadShowsItsOfflineSenderOnline) {
  ASSERT_TRUE(loadDirectory());
  NotificationRecorder rec;
  auto notice = std::make_shared<MsgNotice>();
  notice->senderId = 1003;
  notice->rcvId = 1001;
  notice->msgId = 0x4000000000009001;
  notice->msgTime = 1700000900;
  notice->msgBody = "hello";
  c().road().processRcvMsg(notice);
  EXPECT_EQ(announced(rec), (std::vector<std::vector<std::string>>{{"1003:0:3"}}));
  EXPECT_EQ(stored(1003), "0|3");
  EXPECT_EQ(inMemory(1003), std::vector<std::string>{"0|3"}) << "the screens read the in-memory directory";
}

TEST_F(PresenceTest, TheDirectoryLoadsOnlyAfterTheOfflinePhase) {
  c().offline().beginLogin();
  directory()->getAllEmpArray();
  directory()->getAllDeptId();
  platform::VirtualTime::settle();
  EXPECT_EQ(store::OrgMemory::shared().employees(), nullptr);
  EXPECT_EQ(store::OrgMemory::shared().departments(), nullptr);
  EXPECT_TRUE(directory()->getEmpByEmpId(1002).empty());

  c().offline().cancel();
  directory()->offlinePhaseEnded();
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return store::OrgMemory::shared().employees() && store::OrgMemory::shared().departments(); }, 10));
  EXPECT_EQ(directory()->getEmpByEmpId(1002).size(), 2u);
  EXPECT_EQ(directory()->getEmpsByDeptId(20).size(), 2u);
  // A login of the same user keeps the tables; another user's drops them.
  presence().sessionStarted();
  EXPECT_NE(store::OrgMemory::shared().employees(), nullptr);
  c().userId.set("1002");
  presence().sessionStarted();
  EXPECT_EQ(store::OrgMemory::shared().employees(), nullptr);
  EXPECT_EQ(store::OrgMemory::shared().departments(), nullptr);
  c().userId.set("1001");
  ASSERT_TRUE(loadDirectory());
  for (const auto& e : directory()->getEmpsByDeptId(10)) e->isSelected = true;
  directory()->setAllEmpNotSelect();
  for (const auto& e : directory()->getEmpsByDeptId(10)) EXPECT_FALSE(e->isSelected);
}

}  // namespace
}  // namespace connection::testing
