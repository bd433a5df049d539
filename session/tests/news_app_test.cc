// The news centre as the launch installs it: the grid's news app pushes the
// centre's root on the grid's own stack, and the shell can open the slide
// container by name.
#include <gtest/gtest.h>

#include "apps/ui/vesk_app_view_controller.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "session/tests/launch_fixture.h"
#include "subapps/news/centre/channel_screens.h"
#include "subapps/news/centre/news_requests.h"
#include "subapps/news/centre/root_screens.h"
#include "testpeer/peer_news.h"

namespace session::testing {
namespace {

using NewsAppTest = MainTabsTest;

// Follows the root from the grid onto the chats stack and off again, without a news server, since
// only the navigation and the bar's state are checked.
TEST_F(NewsAppTest, TheLaunchPutsTheNewsRootOnTheGrid) {
  showMainTabs();

  ASSERT_TRUE(apps::isAppPagePresent("VeskMainViewController"));
  EXPECT_TRUE(platform::ClassRegistry::shared().contains("LeftSlideViewController"));
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(131, "新闻资讯", "VeskMainViewController")));
  driver_.waitForAnimations();
  auto* root = dynamic_cast<news::VeskMainViewController*>(chats->topViewController());
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(chats->isNavigationBarHidden());
  chats->popViewController(false);
  driver_.waitForAnimations();
  // The bar belongs to the stack the root shares with the chats, so leaving must bring it back, or
  // the chat screens would stay without one.
  EXPECT_FALSE(chats->isNavigationBarHidden());
}

// The root's news and video buttons open the channel centres, filled from
// the demo fixture's news server.
TEST_F(NewsAppTest, TheRootOpensTheNewsAndVideoCentresWithTheirChannels) {
  platform::HttpTestServer server;
  testpeer::PeerNews peer;
  ASSERT_TRUE(testpeer::loadNewsFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", peer).isOk());
  ASSERT_TRUE(server.start().isOk());
  // The trailing slash is dropped so that base + "/news/video/801.mp4" further down has one slash
  // at the join, not two.
  std::string base = server.url("/");
  base.pop_back();
  peer.install(server, base);
  // The address is known only once the server runs, and the override is in place before any news
  // screen is opened.
  news::setNewsSettingsOverride(news::NewsSettings{base, "3f6c2a9d8e1b4c7a9d2e5f8a1b3c6d9e", "0123456789ABCDEF0123456789ABCDEF"});

  showMainTabs();
  auto* chats = tabStack(chatsTab());
  ASSERT_NE(chats, nullptr);
  ASSERT_TRUE(apps::openAppPage(*chats->topViewController(), gridApp(131, "新闻资讯", "VeskMainViewController")));
  driver_.waitForAnimations();
  auto* root = dynamic_cast<news::VeskMainViewController*>(chats->topViewController());
  ASSERT_NE(root, nullptr);

  auto wait = [&](const std::function<bool()>& done) {
    const bool ok = platform::VirtualTime::runUntil(done, 40);
    driver_.settle();
    return ok;
  };
  ASSERT_TRUE(driver_.tap(*root->newsBtn()));
  driver_.waitForAnimations();
  auto* centre = dynamic_cast<news::VeskNewsCenterController*>(chats->topViewController());
  ASSERT_NE(centre, nullptr);
  // The first opening waits 1.3 s for the channels.
  ASSERT_TRUE(wait([&] { return centre->lists().size() == 3 && centre->lists()[0]->items().size() == 3; }));
  EXPECT_EQ(centre->lists()[0]->items()[0].title, "VESK年度经营会议召开");
  // The second channel is chosen by its visible title; its 2 items are waited for apart from the
  // first channel's 3.
  ASSERT_TRUE(driver_.tapText("门店动态"));
  ASSERT_TRUE(wait([&] { return centre->lists()[1]->items().size() == 2; }));
  // Back to the root, whose video button is tapped next; the stack still holds the root, so the
  // pointer taken earlier stays valid.
  chats->popViewController(false);
  driver_.waitForAnimations();

  ASSERT_TRUE(driver_.tap(*root->videosBtn()));
  driver_.waitForAnimations();
  auto* videos = dynamic_cast<news::VeskVideoCenterController*>(chats->topViewController());
  ASSERT_NE(videos, nullptr);
  // The size is compared before the first list is indexed, so the check can run while no channels
  // have arrived.
  ASSERT_TRUE(wait([&] { return videos->lists().size() == 3 && videos->lists()[0]->items().size() == 5; }));
  // A cast to a reference throws on a list of another type, where the pointer casts around it give
  // null for the assertions to catch.
  auto& list = dynamic_cast<news::VeskVideoListTableController&>(*videos->lists()[0]);
  auto* cell = dynamic_cast<news::VideoCell*>(list.tableView()->cellForRow({0, 0}));
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(driver_.tap(cell->playBtn()));
  driver_.settle();
  // The player must exist after the tap before its address is read on the next line.
  ASSERT_NE(list.playerView(), nullptr);
  EXPECT_EQ(list.playerView()->urlString(), base + "/news/video/801.mp4");
  EXPECT_TRUE(peer.violations().empty());
  chats->popViewController(false);
  driver_.waitForAnimations();
  chats->popViewController(false);
  driver_.waitForAnimations();
  // Work still pending runs out while the server, the peer and the override exist; the first two
  // are locals that end with the test.
  platform::VirtualTime::settle();
  news::setNewsSettingsOverride(std::nullopt);
}

}  // namespace
}  // namespace session::testing
