// The meeting notice as the launch installs it: from the grid's meeting app
// through 我的会议 and the in-progress tab, a row's notice with the
// administrator's bar, its 考勤 opening the attendance screen, whose box goes
// with it, and the notice loading again on the way back.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "session/tests/launch_fixture.h"
#include "subapps/business/meetings/attendance_screen.h"
#include "subapps/business/meetings/meeting_entry.h"
#include "subapps/business/meetings/meeting_lists.h"
#include "subapps/business/meetings/meeting_notice.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_meeting_service.h"
#include "testpeer/peer_meetings.h"
#include "testpeer/peer_staff_api.h"
#include "testpeer/peer_usage_collector.h"

namespace session::testing {
namespace {

// Walks one navigation stack from the app grid down to a meeting's attendance screen and back,
// with the peer's HTTP server answering for the meeting service. The fixture starts that server,
// loads the demo meetings into the model behind it and points the client's settings at its port.
// Each step taps, waits for animations, casts the top controller to the expected class and waits
// for its data before going deeper. The service's call log then shows whether returning to the
// notice caused another load.
class MeetingNoticeAppTest : public MainTabsTest {
 protected:
  // The order matters: the server has to be started before its port can go into the host string,
  // and the address, key, token and user code must be in place before the test body opens a
  // meeting screen.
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
  // The user code and the bundle overrides belong to shared objects that outlive this fixture, so
  // they are cleared here, before the base class takes down its own part.
  void TearDown() override {
    connection::conn::getConn().user_code.set("");
    platform::Bundle::setInfoOverrides({});
    MainTabsTest::TearDown();
  }
  // Runs virtual time until the condition holds or the limit of 40 is reached, then settles the
  // screen in either case. The result is the condition's outcome, so a caller must assert it
  // before reading the data it waited for.
  bool wait(const std::function<bool()>& done) {
    const bool ok = platform::VirtualTime::runUntil(done, 40);
    driver_.settle();
    return ok;
  }

  testpeer::PeerHttp http_;
  testpeer::PeerMeetingService service_;
  testpeer::PeerMeetings model_;
  testpeer::PeerUsageCollector collector_;
  // Counts the logged calls by their methodName parameter, adding each comparison as 0 or 1. The
  // log is cumulative, so callers compare two counts instead of expecting a fixed number.
  std::size_t sentCount(const std::string& method) const {
    std::size_t n = 0;
    for (const auto& call : service_.calls()) n += call.params.stringForKey("methodName") == method;
    return n;
  }
};

TEST_F(MeetingNoticeAppTest, AnInProgressRowOpensItsNoticeAndItsAttendance) {
  showMainTabs();
  // The app grid (as the me tab shows it), which hides the tab bar for what it opens.
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  auto grid = apps::VESKAppViewController::create();
  chats->pushViewController(grid, false);
  driver_.settle();
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(114, "会议", "KTWMeetingMainViewController")));
  driver_.waitForAnimations();
  auto* entry = dynamic_cast<meetings::KTWMeetingMainViewController*>(chats->topViewController());
  ASSERT_NE(entry, nullptr);
  ASSERT_TRUE(driver_.tap(*entry->buttons()[0]));
  driver_.waitForAnimations();
  auto* pager = dynamic_cast<meetings::MyMeetingViewController*>(chats->topViewController());
  ASSERT_NE(pager, nullptr);
  // Tab button 1 and controller 1 belong together: the tap selects the list that the next line
  // reads.
  ASSERT_TRUE(driver_.tap(*pager->tabButtons()[1]));
  auto& inProgress = *pager->controllerArray()[1];
  ASSERT_TRUE(wait([&] { return inProgress.datas().size() == 4; }));
  driver_.waitForAnimations();
  // Pins the row before it is tapped: index 2 of the four must be C303, so a changed fixture order
  // fails here and not later in the wrong notice.
  ASSERT_EQ(inProgress.datas()[2]["confId"].stringValue(), "C303");
  ASSERT_TRUE(driver_.tap(*inProgress.tableView()->cellForRow({0, 2})));
  driver_.waitForAnimations();
  auto* notice = dynamic_cast<meetings::MeetingDetailViewController*>(chats->topViewController());
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(wait([&] { return notice->datas().has_value(); }));
  EXPECT_EQ(notice->from, meetings::MeetingFrom::InProgress);
  EXPECT_EQ(notice->userRole, "1") << "the list's role: the caller administers every meeting in progress";
  ASSERT_EQ(notice->barButtons().size(), 2u);
  EXPECT_EQ(notice->barButtons()[1]->currentTitle(), "结束会议");
  EXPECT_NE(driver_.findByText("安全生产例会"), nullptr);
  ASSERT_TRUE(driver_.tap(*notice->barButtons()[0]));
  driver_.waitForAnimations();
  auto* attendance = dynamic_cast<meetings::KaoQinViewController*>(chats->topViewController());
  ASSERT_NE(attendance, nullptr);
  EXPECT_EQ(attendance->from, 1);
  ASSERT_TRUE(wait([&] { return attendance->datas().size() == 4; }));
  EXPECT_NE(driver_.findByText("请假2人(含代参1人)"), nullptr);
  attendance->onActualStateTap(1);
  ASSERT_NE(attendance->moreSelectionView(), nullptr);
  // A weak pointer watches the box without keeping it alive. A shared one would hold it past the
  // pop, and the expired() check could never succeed.
  std::weak_ptr<platform::ui::View> box = attendance->moreSelectionView()->shared_from_this();
  // Taken just before the pop, so loads made while opening the notice do not count. If it is 1
  // here, the wait below needs exactly 2.
  const std::size_t loads = sentCount("getConfDetailsById");
  // The pop may destroy the attendance screen, so the attendance pointer must not be used after
  // this line.
  chats->popViewController(false);
  driver_.waitForAnimations();
  EXPECT_TRUE(box.expired() || box.lock()->superview() == nullptr) << "the box goes with its screen";
  ASSERT_TRUE(wait([&] { return sentCount("getConfDetailsById") == loads + 1; })) << "the notice loads again";
  // The message is evaluated only when the expectation fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(model_.violations().empty()) << model_.violations().front();
  while (chats->viewControllers().size() > 1) chats->popViewController(false);
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
