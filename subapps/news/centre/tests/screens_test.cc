// The activity channel's screens, the search bar, the root's slide menu and
// the themes, on a window of their own against the peer's news server.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application.h"
#include "platform/bundle.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/queue.h"
#include "platform/user_defaults.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/activity_screens.h"
#include "subapps/news/centre/search_view.h"
#include "subapps/news/centre/tests/news_test_support.h"
#include "subapps/news/centre/theme_manager.h"

namespace news::testing {
namespace {

namespace ui = platform::ui;

// The counts below follow from 45 activities, 15 a month from month 12 down, fetched 20 to a page.
// The refresh count is the number of the page last asked for.
TEST_F(NewsScreensTest, TheCentreShowsTheStoredPageThenPage1AndMergesMonthsAcrossPages) {
  peer_.setActivities(makeActivities(45, 15, 12));
  ASSERT_TRUE(platform::UserDefaults::standard()
                  ->set(kNewOneActivity, platform::Array{platform::Dictionary{{"title", "旧的"}, {"month", "3"}}})
                  .isOk());
  // The appearance's page 1 fails: the stored page stays, the header ends.
  peer_.setMode(testpeer::PeerNews::Mode::ServerError);
  // The stored page has to be written before the controller appears, as it is what the screen
  // shows while its first request fails.
  auto centre = std::make_shared<VeskActivityController>();
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(centre, false);
  ASSERT_TRUE(wait([&] { return requestsOf(kActivityPath) == 1; }));
  ASSERT_FALSE(centre->newAddArr().empty());
  EXPECT_EQ(centre->newAddArr()[0][0].title, "旧的");
  EXPECT_FALSE(centre->header()->isRefreshing());
  peer_.setMode(testpeer::PeerNews::Mode::Normal);
  // Despite its name this call reloads page 1; activityTopDragRefreshData is the one that asks for
  // the next page.
  centre->activitybottomDragRefreshData();
  ASSERT_TRUE(wait([&] { return centre->newAddArr()[0][0].title != "旧的"; }));
  // Page 1: 12月 (15) and 5 of 11月; page 2 continues 11月 and starts 10月.
  ASSERT_EQ(centre->newAddArr().size(), 2u);
  centre->activityTopDragRefreshData();
  ASSERT_TRUE(wait([&] { return centre->newAddArr().size() == 3; }));
  // Page 1 brought 5 items of this month and page 2 brings the other 10. They have to join the
  // existing section instead of opening a second one for the same month.
  EXPECT_EQ(centre->newAddArr()[1].size(), 15u);
  EXPECT_EQ(sectionTitle(centre->newAddArr()[2]), "10月");
  centre->activityTopDragRefreshData();
  // Four requests so far: the failed first one, the reload, page 2 and page 3. Page 3 holds the
  // last 5 items, all of a month already on screen, so the number of sections cannot show that it
  // came.
  ASSERT_TRUE(wait([&] { return centre->refreshCount() == 3 && requestsOf(kActivityPath) == 4; }));
  settle();
  centre->activitybottomDragRefreshData();
  // The page number goes back to 1 as soon as the reload is asked for, before any reply, hence no
  // wait here.
  EXPECT_EQ(centre->refreshCount(), 1);
  // Falling from three sections to two shows that a reloaded page 1 replaces the list and is not
  // merged into it.
  ASSERT_TRUE(wait([&] { return centre->newAddArr().size() == 2; }));
  centre->activityTopDragRefreshData();
  EXPECT_EQ(centre->refreshCount(), 2);
  ASSERT_TRUE(wait([&] { return centre->newAddArr().size() == 3; }));
  EXPECT_EQ(peer_.requestsOf(kActivityPath).back().params, R"({"page":2,"pageSize":20})");

  // A failed page ends the footer and steps the page back.
  peer_.setMode(testpeer::PeerNews::Mode::ServerError);
  centre->activityTopDragRefreshData();
  // Asking raises the count from 2 to 3 and the failure takes it back to 2, so the next drag asks
  // for page 3 again and skips nothing.
  ASSERT_TRUE(wait([&] { return centre->refreshCount() == 2; }));
  EXPECT_FALSE(centre->footer()->isLoading());
}

TEST_F(NewsScreensTest, TheDetailLikesOnceABurstAndOpensOnlyWebSignUps) {
  peer_.setActivities(makeActivities(2));
  const struct {
    const char* likes;
    const char* shown;
  } titles[] = {{"0", "赞"}, {"", "赞"}, {"7", "7"}};
  // No likes, as "0" or as an empty text, shows the word for liking in place of a number. The
  // model must be filled before view() is called, as that builds the button.
  for (const auto& t : titles) {
    auto detail = std::make_shared<VeskActivityDetailController>();
    detail->actModel.likeCount = t.likes;
    detail->view();
    EXPECT_EQ(detail->likeBtn()->currentTitle(), t.shown);
  }
  auto detail = std::make_shared<VeskActivityDetailController>();
  detail->actModel.id = "100";
  detail->actModel.likeCount = "9999";
  detail->actModel.applyUrl = "tel:10086";
  show(detail);
  EXPECT_FALSE(detail->myWebView()->scriptsEnabled());
  // Three taps 0.05 apart are one burst. They must give one request and one step of the count,
  // from 9999 to 10000.
  for (int i = 0; i < 3; ++i) {
    driver_.tap(*detail->likeBtn());
    platform::VirtualTime::advance(0.05);
  }
  ASSERT_TRUE(wait([&] { return detail->likeNum() == 10000; }));
  // From ten thousand on the title changes its unit: 10000 is shown as 1万.
  EXPECT_EQ(detail->likeBtn()->currentTitle(), "1万");
  EXPECT_EQ(requestsOf(kLikeUpPath), 1u);
  // The liked mark is stored under the id followed by "actiive". That spelling is part of the
  // stored key, so correcting it would lose the marks already saved.
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("100actiive"), "YES");
  // A tap once the like has settled takes it back, through the path for unliking.
  driver_.tap(*detail->likeBtn());
  ASSERT_TRUE(wait([&] { return detail->likeNum() == 9999; }));
  EXPECT_EQ(requestsOf(kLikeDownPath), 1u);

  // The application object is shared, so openings from other tests may be in its list; the checks
  // compare against this count and not against zero.
  const std::size_t opened = platform::Application::shared().openedURLs().size();
  detail->activityJump();
  EXPECT_EQ(platform::Application::shared().openedURLs().size(), opened);
  // The address is read from the model at the moment of the jump, so changing it after the screen
  // is shown takes effect.
  detail->actModel.applyUrl = "http://127.0.0.1/apply";
  detail->activityJump();
  ASSERT_EQ(platform::Application::shared().openedURLs().size(), opened + 1);
  EXPECT_EQ(platform::Application::shared().openedURLs().back().url, "http://127.0.0.1/apply");
}

TEST_F(NewsScreensTest, SearchResultsPageByTenAndAnEmptyOneGoesBack) {
  // All 25 items fall in one month and match the key word, which gives pages of 10, 10 and 5.
  peer_.setActivities(makeActivities(25, 25, 12, "篮球"));
  auto& nav = show(std::make_shared<ui::ViewController>());
  auto search = std::make_shared<VeskActivitySearchController>();
  search->keyWord = "篮球";
  nav.pushViewController(search, false);
  ASSERT_TRUE(wait([&] { return search->newsListArray().size() == 10; }));
  for (std::size_t expected : {20u, 25u}) {
    search->activityTopDragRefreshData();
    ASSERT_TRUE(wait([&] { return search->newsListArray().size() == expected; }));
  }
  EXPECT_FALSE(search->hasMore());
  EXPECT_FALSE(search->footer()->isLoading());
  EXPECT_EQ(peer_.requestsOf(kActivityPath)[1].params, R"({"title":"篮球","page":2,"pageSize":10})");

  auto none = std::make_shared<VeskActivitySearchController>();
  none->keyWord = "没有";
  nav.pushViewController(none, false);
  settle();
  // Three pages of the first search and this one make four requests.
  ASSERT_TRUE(wait([&] { return requestsOf(kActivityPath) == 4; }));
  // The empty result stays on screen for a moment. It goes back only after the delay, which the
  // advance of 1.1 runs past.
  EXPECT_EQ(nav.topViewController(), none.get());
  platform::VirtualTime::advance(1.1);
  settle();
  EXPECT_EQ(nav.topViewController(), search.get());
}

TEST_F(NewsScreensTest, TheSearchBarKeepsItsHistoryUnderTheField) {
  show(std::make_shared<ui::ViewController>());
  std::vector<std::string> searched;
  auto bar = DKSearchView::showSearchView([&](const std::string& q) { searched.push_back(q); });
  settle();
  // With no history stored there is no list at all, not an empty one.
  EXPECT_EQ(bar->tableView(), nullptr);
  // Each round uses a new bar, because searching removes the bar from its parent view.
  for (const char* q : {"篮球", "篮球", "读书"}) {
    bar = DKSearchView::showSearchView([&](const std::string& q) { searched.push_back(q); });
    bar->textFieldV()->setText(q);
    bar->searchBtn();
    EXPECT_EQ(bar->superview(), nullptr);
  }
  EXPECT_EQ(searched, (std::vector<std::string>{"篮球", "篮球", "读书"}));
  bar = DKSearchView::searchView();
  ASSERT_NE(bar->tableView(), nullptr);
  // The history keeps repeated words and lists them in the order they were searched.
  EXPECT_EQ(bar->arrDict(), (std::vector<std::string>{"篮球", "篮球", "读书"}));
  // Three entries take 176, which is four rows of 44: the list has one row more than the history
  // has entries.
  EXPECT_EQ(bar->tableView()->frame().height(), 176);
  bar->clearClick();
  EXPECT_EQ(bar->tableView(), nullptr);
  // A newly made bar has no list either, so clearing removed the stored history and not just the
  // view.
  EXPECT_EQ(DKSearchView::searchView()->tableView(), nullptr);

  platform::Array twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back("词" + std::to_string(i));
  // Written straight to the history file, so the next bar has to read it from there.
  ASSERT_TRUE(platform::writePlistFile(DKSearchView::historyPath(), platform::Value(twenty), platform::PlistFormat::Xml)
                  .isOk());
  bar = DKSearchView::searchView();
  auto* list = bar->tableView();
  ASSERT_NE(list, nullptr);
  // The content size is only dependable after a layout pass.
  list->layoutIfNeeded();
  // A long history must not run out of the bar: the frame is cut to fit and the rest is reached by
  // scrolling. Twenty entries make 21 rows.
  EXPECT_LE(list->frame().maxY(), bar->bounds().height());
  EXPECT_GT(list->contentSize().height, list->frame().height());
  EXPECT_EQ(list->contentSize().height, 21 * DKSearchView::kRowHeight);
}

TEST_F(NewsScreensTest, TheMenuClosesAndItsHomeRowOnlyPostsBackHome) {
  auto home = std::make_shared<VeskMainViewController>();
  auto menu = std::make_shared<LeftSortsViewController>();
  auto slide = LeftSlideViewController::initWithLeftView(menu, home);
  auto& nav = show(std::make_shared<ui::ViewController>());
  nav.pushViewController(slide, false);
  settle();
  EXPECT_TRUE(slide->pan()->isEnabled());
  slide->openLeftView();
  // Opening an open menu must change nothing; a second tap recognizer on the home view would show
  // up in the count below.
  slide->openLeftView();
  settle();
  EXPECT_FALSE(slide->isClosed());
  EXPECT_EQ(home->view()->gestureRecognizers().size(), 2u);  // the pan and one tap
  int backHome = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kBackHome, platform::Value(),
                                                            [&](const platform::Notification&) { ++backHome; });
  // Row 3 posts the notice and closes the menu but leaves the navigation alone: the stack still
  // holds the root and the slide controller.
  menu->didSelectRow(*menu->tableview(), ui::IndexPath{0, 3});
  settle();
  EXPECT_EQ(backHome, 1);
  EXPECT_TRUE(slide->isClosed());
  // The tap that closes the menu exists only while the menu is open. Left in place, it would take
  // touches meant for the home screen.
  EXPECT_EQ(slide->sideslipTapGes(), nullptr);
  EXPECT_EQ(nav.viewControllers().size(), 2u);
  slide->openLeftView();
  menu->didSelectRow(*menu->tableview(), ui::IndexPath{0, 0});
  settle();
  EXPECT_STREQ(nav.topViewController()->className(), "VeskActivityController");
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  nav.popToRootViewController(false);
  settle();
}

TEST_F(NewsScreensTest, ThemesStoreTheDefaultAndAMissingFolderGivesNoPictures) {
  auto& themes = ThemeManager::sharedInstance();
  EXPECT_EQ(themes.currentTheme(), kDefaultTheme);
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey(kThemeKey), kDefaultTheme);
  int told = 0;
  platform::NotificationCenter::defaultCenter().addObserver(this, kThemeChangedNotice, platform::Value(),
                                                            [&](const platform::Notification&) { ++told; });
  // A theme without a folder is still taken and announced. It has no pictures, and its colour
  // falls back to white.
  themes.changeThemeWithName("没有的主题");
  EXPECT_EQ(told, 1);
  EXPECT_EQ(themes.themeName(), "没有的主题");
  EXPECT_TRUE(themes.themedImageWithName("navigationBar").isNull());
  EXPECT_EQ(themes.themeColor(), ui::Color::whiteColor());
  // The manager and the stored default outlive this test, so the default theme is put back for
  // whatever runs next.
  themes.changeThemeWithName(kDefaultTheme);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
}  // namespace news::testing
