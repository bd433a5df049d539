// The meeting tasks as the launch installs them: the grid's meeting entry
// opens "我的任务" and "我下达的任务" with the peer's tasks, a held meeting's
// "任务" opens that meeting's tasks, and a task notice of the app messages
// opens the task's detail.
#include <gtest/gtest.h>

#include "apps/ui/app_msg_screens.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "subapps/business/shell/net/action_track.h"
#include "platform/test_clock.h"
#include "platform/user_defaults.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/meetings/meeting_entry.h"
#include "subapps/business/meetings/meeting_lists.h"
#include "subapps/business/meetings/meeting_notice.h"
#include "subapps/business/meetings/tasks/task_detail.h"
#include "subapps/business/meetings/tasks/task_lists.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_meeting_service.h"
#include "testpeer/peer_meetings.h"
#include "testpeer/peer_staff_api.h"
#include "testpeer/peer_usage_collector.h"

namespace session::testing {
namespace {

// Drives the task screens from three starting points: the meeting entry's buttons, a held
// meeting's row and app-message notices built from JSON. The fixture runs the peer's HTTP server
// with the demo meetings and points the client's settings at it. Both tests work on the chats
// tab's stack: each step opens a screen, checks the class of the top controller and waits for the
// number of rows the demo data gives. The model collects protocol violations along the way, and
// each test ends by requiring that there are none.
class MeetingTasksAppTest : public MainTabsTest {
 protected:
  // The server starts before its port is read, and the settings are written before a test opens
  // the entry. The model is loaded first, so the service already has its meetings when it begins
  // to answer.
  void SetUp() override {
    MainTabsTest::SetUp();
    ASSERT_TRUE(testpeer::loadMeetingsFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", model_).isOk());
    ASSERT_TRUE(http_.start().isOk());
    service_.install(http_);
    collector_.install(http_);
    model_.attach(service_);
    const std::string host = "127.0.0.1:" + std::to_string(http_.port());
    ASSERT_TRUE(platform::UserDefaults::standard()->set(business::kMeetUrlKey, platform::Value(host)).isOk());
    foundation::testing::writePlist(
        platform::AppHome::bundleRoot() + "/Secrets.plist",
        platform::Dictionary{{"businessTransportKey", std::string(testpeer::PeerStaffApi::kTestKeyHex)}});
    platform::Bundle::setInfoOverrides(
        platform::Dictionary{{business::kTrackingCollectorHostSetting, platform::Value(host)}});
    foundation::UserDefaults::saveVESKToken("vesk7a21c9");
    connection::conn::getConn().user_code.set("demo");
  }
  // Clears the shared user code and bundle overrides, which would otherwise carry over into the
  // next test in the same process.
  void TearDown() override {
    connection::conn::getConn().user_code.set("");
    platform::Bundle::setInfoOverrides({});
    MainTabsTest::TearDown();
  }
  // Settles the screen even after a timeout, and returns whether the condition was met within the
  // limit of 40 on the virtual clock.
  bool wait(const std::function<bool()>& done) {
    const bool ok = platform::VirtualTime::runUntil(done, 40);
    driver_.settle();
    return ok;
  }
  // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value. If
  // another screen is on top the cast gives null, so callers must check the result before using
  // it.
  meetings::KTWMeetingMainViewController* openEntry(platform::ui::NavigationController& stack) {
    EXPECT_TRUE(apps::openAppPage(*stack.topViewController(), gridApp(114, "会议", "KTWMeetingMainViewController")));
    driver_.waitForAnimations();
    return dynamic_cast<meetings::KTWMeetingMainViewController*>(stack.topViewController());
  }

  testpeer::PeerHttp http_;
  testpeer::PeerMeetingService service_;
  testpeer::PeerMeetings model_;
  testpeer::PeerUsageCollector collector_;
};

TEST_F(MeetingTasksAppTest, TheEntryOpensTheUsersAndTheIssuedTasks) {
  showMainTabs();
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  auto* entry = openEntry(*chats);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(driver_.tap(*entry->buttons()[1]));
  driver_.waitForAnimations();
  auto* mine = dynamic_cast<meetings::MyTaskViewController1*>(chats->topViewController());
  ASSERT_NE(mine, nullptr);
  ASSERT_TRUE(wait([&] { return mine->datas().size() == 10; }));
  EXPECT_NE(driver_.findByText("第25项门店年中盘点与陈列整改（华北区重点门店）"), nullptr);
  // Going back leaves the entry on top again. It stayed in the stack throughout, so the entry
  // pointer is still valid for the next button.
  chats->popViewController(false);
  driver_.waitForAnimations();
  ASSERT_TRUE(driver_.tap(*entry->buttons()[2]));
  driver_.waitForAnimations();
  auto* issued = dynamic_cast<meetings::TaskFromMeViewController*>(chats->topViewController());
  ASSERT_NE(issued, nullptr);
  ASSERT_TRUE(wait([&] { return issued->datas().size() == 4; }));
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
}

TEST_F(MeetingTasksAppTest, AHeldMeetingsTasksAndATaskNoticeOpenTheTaskScreens) {
  showMainTabs();
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  auto* entry = openEntry(*chats);
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(driver_.tap(*entry->buttons()[0]));
  driver_.waitForAnimations();
  auto* pager = dynamic_cast<meetings::MyMeetingViewController*>(chats->topViewController());
  ASSERT_NE(pager, nullptr);
  // The cast is to a reference, so a controller of another class at index 2 throws std::bad_cast
  // instead of giving null.
  auto& held = dynamic_cast<meetings::MyMeetingItemViewController3&>(*pager->controllerArray()[2]);
  ASSERT_TRUE(wait([&] { return held.datas().size() == 4; }));
  // The two calls go together and in this order: the first opens the choices of row 0, the second
  // picks choice 1 from them. The tasks that open must carry C401, which is checked below.
  held.onRightBtnClick(0);
  held.onSelectBtnClick(1);
  // Polls for the screen itself, because the cast after it is dereferenced without a null check of
  // its own.
  ASSERT_TRUE(wait([&] { return dynamic_cast<meetings::MyTaskViewController1*>(chats->topViewController()); }));
  driver_.waitForAnimations();
  auto* tasks = dynamic_cast<meetings::MyTaskViewController1*>(chats->topViewController());
  ASSERT_TRUE(wait([&] { return tasks->datas().size() == 4; }));
  EXPECT_EQ(tasks->confId, std::string("C401"));
  EXPECT_NE(tasks->navigationItem().rightBarButtonItem(), nullptr);

  // The class name is the one the grid uses, but the parameters decide the screen: confType 1113
  // with a taskId leads to the task's detail, while 1116 further down leads to the meeting's
  // notice.
  auto notice = apps::makeAppModule("KTWMeetingMainViewController", R"({"confType":"1113","confId":"C201","taskId":"T125"})");
  ASSERT_NE(notice, nullptr);
  chats->pushViewController(notice, true);
  driver_.waitForAnimations();
  auto* detail = dynamic_cast<meetings::TaskDetailsViewController*>(chats->topViewController());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(wait([&] { return detail->historyCells().size() == 9; }));
  // The detail has no right bar button, unlike the meeting's task list above, which must have one.
  EXPECT_EQ(detail->navigationItem().rightBarButtonItem(), nullptr);

  // A held meeting's notice: its 任务 lists that meeting's tasks.
  auto heldNotice = apps::makeAppModule("KTWMeetingMainViewController", R"({"confType":"1116","confId":"C401"})");
  // Pushed on top of the detail without going back first, so the stack keeps growing and each
  // check has to read the top controller afresh.
  chats->pushViewController(heldNotice, true);
  driver_.waitForAnimations();
  auto* meetingNotice = dynamic_cast<meetings::MeetingDetailViewController*>(chats->topViewController());
  ASSERT_NE(meetingNotice, nullptr);
  meetingNotice->onOperationBtnClick(1);
  driver_.waitForAnimations();
  auto* noticeTasks = dynamic_cast<meetings::MyTaskViewController1*>(chats->topViewController());
  ASSERT_NE(noticeTasks, nullptr);
  // Four again, the same count as when C401's tasks were opened from the held list, so both routes
  // give the same number of tasks.
  ASSERT_TRUE(wait([&] { return noticeTasks->datas().size() == 4; }));
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
}

}  // namespace
}  // namespace session::testing
