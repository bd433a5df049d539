// The launch installs the favourites and the schedules: after the launched
// client logs in, its favourites sync brings the server's favourites into
// the store, and a schedule the server forwards is stored.
#include <gtest/gtest.h>

#include "conversations/tabbar_util.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"
#include "platform/bundle.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/ui/label.h"
#include "platform/local_notifications.h"
#include "platform/user_defaults.h"
#include "session/guide_overlay.h"
#include "session/tests/launch_fixture.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_schedule.h"

namespace session::testing {
namespace {

// A schedule of 1002 with the user.
testpeer::ScheduleSeen schedule(const std::string& id, const std::string& title, std::uint8_t ring) {
  testpeer::ScheduleSeen s;
  s.creator = 1002;
  s.id = id;
  s.groupId = id;
  s.title = title;
  s.start = 1800000000;
  s.end = 1800003600;
  s.ringType = ring;
  s.operation = 1;
  s.members = {1001, 1002};
  return s;
}

using FavouritesScheduleLaunchTest = SessionPeerTest;

TEST_F(FavouritesScheduleLaunchTest, TheLoggedInClientSyncsFavouritesAndTakesSchedules) {
  testpeer::CollectionService favourites;
  favourites.addStored(1001, testpeer::CollectionItemSpec{.collectTime = 1700000100, .sender = 1002, .kind = 0,
                                                          .groupId = "", .originId = 91, .msgTime = 1700000000,
                                                          .type = 0, .body = testpeer::collectionTextBody("kept"),
                                                          .length = std::nullopt});
  testpeer::installCollectionService(im(), favourites);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return !favourites::CollectionDAO::shareDatabase().querySql("SELECT * FROM collection").empty(); }, 30));

  const testpeer::ScheduleSeen s = schedule("1700000000000010021", "Launch", 0);
  im().sendPacketTo(1001, testpeer::cmd::kScheduleNotice, testpeer::buildScheduleNotice(s));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return store::uVarloDAO::getDatabase().getTheDateScheduleByID(s.id).has_value(); }, 10));
}

// A favourite's file fetched after the client turned into the airline
// build, whose file server speaks TLS, from a file server that speaks plain
// HTTP: the fetch fails at once instead of waiting out its timeout.
TEST_F(FavouritesScheduleLaunchTest, AFetchOverTlsFromAPlainFileServerEndsAtOnce) {
  useServersOfPeer();
  testpeer::CollectionService favourites;
  testpeer::installCollectionService(im(), favourites);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitIdle());
  platform::Dictionary info = platform::Bundle::main()->infoDictionary();
  info.set("AppBundleName", "QemraBundle");
  platform::Bundle::setInfoOverrides(std::move(info));
  struct BuildBack {
    ~BuildBack() { platform::Bundle::setInfoOverrides({}); }
  } buildBack;
  testpeer::CollectionItemSpec file{.collectTime = 0, .sender = 1002, .kind = 0, .groupId = "", .originId = 0,
                                    .msgTime = 0, .type = 4,
                                    .body = testpeer::collectionFileBody(2048, "plan.xlsx", "favfile01"),
                                    .length = std::nullopt};
  favourites.push(im(), 1001, std::move(file));
  // Stored, then fetched (the fetch starts as the favourite is stored).
  auto& conn = favourites::CollectionConn::getConn();
  const auto fetched = [&] {
    return !favourites::CollectionDAO::shareDatabase().querySql("SELECT * FROM collection").empty() &&
           conn.fetchesInProgress() == 0;
  };
  EXPECT_TRUE(platform::VirtualTime::runUntil(fetched, 5)) << "the fetch waits for its timeout";
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return conn.fetchesInProgress() == 0; }, 90));
}

// The client launched through its delegate, with its tabs.
using ScheduleOnTabsLaunchTest = DelegateLaunchTest;

// A schedule arriving while the user is on the me tab is told where he is;
// the tabs stay as they were.
TEST_F(ScheduleOnTabsLaunchTest, AScheduleReceivedOnTheMeTabIsToldThereAndLeavesTheTab) {
  ASSERT_NO_FATAL_FAILURE(launchThroughDelegate());
  conversations::TabbarUtil::showMyPage();
  driver_.settle();
  auto tabs = conversations::TabbarUtil::getTabbarController();
  ASSERT_TRUE(tabs);
  ASSERT_EQ(tabs->selectedIndex(), 3u);

  const testpeer::ScheduleSeen s = schedule("1700000000000010023", "周会", 0);
  im().sendPacketTo(1001, testpeer::cmd::kScheduleNotice, testpeer::buildScheduleNotice(s));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return store::uVarloDAO::getDatabase().getTheDateScheduleByID(s.id).has_value(); }, 10));
  ASSERT_TRUE(waitIdle());
  driver_.settle();
  EXPECT_EQ(tabs->selectedIndex(), 3u) << "still the me tab";
  // Told in a banner that holds no touches, and no alert.
  auto* banner = dynamic_cast<ui::Label*>(ui::Window::keyWindow()->viewWithTag(foundation::UserTipsUtil::kBannerTag));
  ASSERT_NE(banner, nullptr);
  EXPECT_NE(banner->text().find("标题为:周会"), std::string::npos) << banner->text();
  EXPECT_FALSE(banner->isUserInteractionEnabled());
  EXPECT_EQ(topAlert(), "");
  EXPECT_TRUE(platform::LocalNotifications::shared().shown().empty());
  platform::VirtualTime::advance(foundation::UserTipsUtil::kBannerSeconds + 0.5);
  EXPECT_EQ(ui::Window::keyWindow()->viewWithTag(foundation::UserTipsUtil::kBannerTag), nullptr) << "gone by itself";
  EXPECT_EQ(tabs->selectedIndex(), 3u);
}

// A schedule the server held while the user was away reaches the launched
// client at login and is stored; the demo fixture holds one for its user.
TEST_F(FavouritesScheduleLaunchTest, AHeldScheduleIsStoredAfterLogin) {
  testpeer::ScheduleService schedules;
  ASSERT_TRUE(testpeer::loadScheduleFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", schedules).isOk());
  EXPECT_EQ(schedules.holding(), (std::vector<std::uint32_t>{2001, 2003}));

  const testpeer::ScheduleSeen s = schedule("1700000000000010022", "Held", 1);
  schedules.hold(s);
  schedules.install(im());
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return store::uVarloDAO::getDatabase().getTheDateScheduleByID(s.id).has_value(); }, 10));
  EXPECT_EQ(schedules.holding(), (std::vector<std::uint32_t>{2001, 2003}));
  EXPECT_EQ(schedules.delivered(), 1u);
}

}  // namespace
}  // namespace session::testing
