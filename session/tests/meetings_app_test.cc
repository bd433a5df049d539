// The meeting module as the launch installs it: the grid's meeting app
// pushes the module's entry on the tab's stack and its 我的会议 the pager,
// whose lists page in from the peer's meeting model; an app message's
// "查 看" opens the entry with the message's notice, which pushes its meeting
// at once; entering and leaving reach the usage collector as module "114".
#include <gtest/gtest.h>

#include "apps/ui/app_msg_screens.h"
#include "apps/ui/vesk_app_view_controller.h"
#include "foundation/user_defaults.h"
#include "platform/bundle.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/ui/screen_by_name.h"
#include "platform/user_defaults.h"
#include "session/tests/launch_fixture.h"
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

// The fixture backs the launched client with one local HTTP server that answers both as the
// meeting service and as the usage collector, so a test can drive the screens and then read what
// reached the peers. SetUp lets the base fixture prepare first, starts the server and points the
// client's settings at its port; the tests call showMainTabs only after that. They push screens on
// the chats tab's stack, run virtual time until the peer's data shows, and pop the screens again.
class MeetingsAppTest : public MainTabsTest {
 protected:
  void SetUp() override {
    MainTabsTest::SetUp();
    ASSERT_TRUE(testpeer::loadMeetingsFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", model_).isOk());
    ASSERT_TRUE(http_.start().isOk());
    service_.install(http_);
    collector_.install(http_);
    model_.attach(service_);
    // The port is read only after start() has succeeded; the same host and port then serve the
    // meeting setting and the collector setting.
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
  void TearDown() override {
    // The connection and the bundle overrides outlive a single test, so both are emptied here or
    // the next test would start with this one's user code and collector host.
    connection::conn::getConn().user_code.set("");
    platform::Bundle::setInfoOverrides({});
    MainTabsTest::TearDown();
  }
  // Gives done up to 40 virtual seconds, then settles the driver even when the time ran out, so
  // the screens are up to date before the caller looks at them.
  bool wait(const std::function<bool()>& done) {
    const bool ok = platform::VirtualTime::runUntil(done, 40);
    driver_.settle();
    return ok;
  }

  testpeer::PeerHttp http_;
  testpeer::PeerMeetingService service_;
  testpeer::PeerMeetings model_;
  testpeer::PeerUsageCollector collector_;
};

TEST_F(MeetingsAppTest, TheGridsMeetingAppOpensTheEntryAndItsPager) {
  showMainTabs();
  ASSERT_TRUE(apps::isAppPagePresent("KTWMeetingMainViewController"));
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(114, "会议", "KTWMeetingMainViewController")));
  driver_.waitForAnimations();
  auto* entry = dynamic_cast<meetings::KTWMeetingMainViewController*>(chats->topViewController());
  ASSERT_NE(entry, nullptr);
  // The tab's own root and the entry make 2; a third controller would be a meeting opened without
  // a notice.
  EXPECT_EQ(chats->viewControllers().size(), 2u) << "no notice: nothing more is pushed";
  ASSERT_TRUE(driver_.tap(*entry->buttons()[0]));
  driver_.waitForAnimations();
  auto* pager = dynamic_cast<meetings::MyMeetingViewController*>(chats->topViewController());
  ASSERT_NE(pager, nullptr);
  // The count is exact: a list that stays short of 10 rows, or has gone past them, lets the wait
  // run out.
  ASSERT_TRUE(wait([&] { return pager->controllerArray()[0]->datas().size() == 10; }));
  EXPECT_NE(driver_.findByText("第25期门店陈列评审会"), nullptr);
  EXPECT_TRUE(model_.violations().empty());
  chats->popViewController(false);
  chats->popViewController(false);
  driver_.waitForAnimations();
  ASSERT_TRUE(wait([&] {
    // The size test comes first, so back() is not called on an empty list.
    const auto records = collector_.records();
    return records.size() >= 2 && records.back().body.find("moduleId=114") != std::string::npos;
  }));
  // The wait looked at the newest record alone; this checks the earlier ones too. The closing "&"
  // makes the number match whole, so "moduleId=1140&" would fail.
  for (const auto& record : collector_.records()) EXPECT_NE(record.body.find("moduleId=114&"), std::string::npos) << record.body;
}

TEST_F(MeetingsAppTest, AnAppMessagesNoticeOpensItsMeeting) {
  showMainTabs();
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  auto entry = apps::makeAppModule("KTWMeetingMainViewController", R"({"confType":"1115","confId":"C224","personType":"1"})");
  ASSERT_NE(entry, nullptr);
  chats->pushViewController(entry, true);
  driver_.waitForAnimations();
  auto* detail = dynamic_cast<meetings::MeetingDetailViewController*>(chats->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->meetingId, "C224");
  // The notice's confId "C224" has become meetingId and its personType "1" is unchanged; with
  // confType "1115" the meeting is expected to open as an upcoming one.
  EXPECT_EQ(detail->from, meetings::MeetingFrom::Upcoming);
  EXPECT_EQ(detail->personType, "1");
  EXPECT_TRUE(detail->isFromMessage);
  // The record is an optional that is filled later, so it must hold a value before the next line
  // dereferences it.
  ASSERT_TRUE(wait([&] { return detail->datas().has_value(); }));
  EXPECT_EQ(detail->datas()->texts[2], "第24期季度销售目标会");
  chats->popViewController(false);
  driver_.waitForAnimations();
  // Going back must show the same entry object on top: the notice does not push its meeting a
  // second time.
  EXPECT_EQ(chats->topViewController(), entry.get());
  chats->popViewController(false);
  driver_.waitForAnimations();
}

}  // namespace
}  // namespace session::testing
