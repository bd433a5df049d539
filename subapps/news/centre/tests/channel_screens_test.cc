// The news and video channel screens on a window of their own against the
// peer's news server: the centre's title bar and paging, the lists with
// their counters and pages, the news detail, and both searches.
#include <gtest/gtest.h>

#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/user_defaults.h"
#include "subapps/news/centre/activity_screens.h"
#include "subapps/news/centre/channel_screens.h"
#include "subapps/news/centre/tests/news_test_support.h"

namespace news::testing {
namespace {

using testpeer::PeerNews;

platform::Array channels(int count, int firstId = 12) {
  platform::Array out;
  for (int i = 0; i < count; ++i) {
    out.push_back(platform::Dictionary{{"orgId", firstId + i}, {"title", "频道" + std::to_string(i + 1)}});
  }
  return out;
}

platform::Dictionary article(int id, const char* flag, int tid, const std::string& title, const char* likes = "3") {
  return platform::Dictionary{{"id", id},       {"flag", flag},          {"tid", tid},
                              {"title", title}, {"summary", "摘要"},     {"likeCount", likes},
                              {"shareCount", "1"}, {"viewCount", "41"}, {"video", "http://127.0.0.1:1/v.mp4"}};
}

platform::Array articles(const char* flag, int tid, int count, int firstId) {
  platform::Array out;
  for (int i = 0; i < count; ++i) out.push_back(article(firstId + i, flag, tid, std::string(flag) + std::to_string(i + 1)));
  return out;
}

class ChannelScreensTest : public NewsScreensTest {
 protected:
  // Stored and served alike (every appearance stores the served list).
  void storeChannels(const platform::Array& list) {
    peer_.setChannels(list);
    auto d = platform::UserDefaults::standard();
    ASSERT_TRUE(d->set(kTitleScrollKey, list).isOk());
    ASSERT_TRUE(d->set(kFirstStartKey, true).isOk());
  }
  template <typename Centre>
  std::shared_ptr<Centre> openCentre() {
    auto centre = std::make_shared<Centre>();
    show(std::make_shared<ui::ViewController>());
    nav_->pushViewController(centre, false);
    settle();
    return centre;
  }
  std::vector<PeerNews::Request> pagesOf(int tid, int page = 0) const {
    std::vector<PeerNews::Request> out;
    for (const auto& r : peer_.requestsOf(kListPath)) {
      auto p = platform::parseJson(r.params);
      if (!p.ok() || (*p)["tid"].intValue() != tid || !(*p)["title"].isAbsent()) continue;
      if (page == 0 || (*p)["page"].intValue() == page) out.push_back(r);
    }
    return out;
  }
  std::size_t counted(const char* path) const { return peer_.requestsOf(path).size(); }
};

TEST(ChannelHelpers, TitleBarOffsetsAndDays) {
  const struct {
    double centre, content, screen, offset;
  } offsets[] = {{50, 800, 375, 0}, {780, 800, 375, 425}, {400, 800, 375, 212.5}, {100, 200, 375, 0}};
  for (const auto& c : offsets) EXPECT_EQ(titleBarOffset(c.centre, c.content, c.screen), c.offset) << c.centre;
  platform::ScopedDeviceProfile profile{platform::DeviceProfile::golden()};  // Asia/Shanghai
  EXPECT_EQ(dayText("1483196400000"), "2016-12-31");  // 23:00 there
  EXPECT_EQ(dayText("1483200000000"), "2017-01-01");
  const struct {
    double w, h, counter, view;
  } widths[] = {{320, 568, 65, 67}, {375, 667, 63.75, 65.75}, {414, 736, 58.5, 60.5}, {320, 480, 65, 67}};
  for (const auto& c : widths) {
    EXPECT_EQ(newsDetailButtonWidths(c.w, c.h), std::make_pair(c.counter, c.view)) << c.w;
  }
}

TEST_F(ChannelScreensTest, NeighboursArePlacedByPositionAndFarPagesTakenOut) {
  const struct {
    int channels;
    std::vector<int> taps;
    std::vector<std::size_t> placed;
  } cases[] = {
      {1, {}, {0}},
      {5, {}, {0, 1}},
      {5, {4}, {0, 1, 4, 3}},
      {5, {4, 1}, {0, 1, 4, 3, 1, 2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.channels);
    storeChannels(channels(c.channels));
    auto centre = openCentre<VeskNewsCenterController>();
    ASSERT_EQ(centre->lists().size(), static_cast<std::size_t>(c.channels));
    for (int tap : c.taps) centre->titleViewBtnClick(*centre->titleBtnArray()[static_cast<std::size_t>(tap)]);
    EXPECT_EQ(centre->placements(), c.placed);
    const std::size_t shown = c.taps.empty() ? 0 : static_cast<std::size_t>(c.taps.back());
    for (std::size_t i = 0; i < centre->lists().size(); ++i) {
      auto* table = centre->lists()[i]->tableView();
      if (table) EXPECT_EQ(table->scrollsToTop(), i == shown) << i;
    }
    nav_->popToRootViewController(false);
    settle();
  }
}

TEST_F(ChannelScreensTest, ARepeatedTitleTapRefreshesOnceUntilReadyAndEveryVideoTapStoresItsIndex) {
  storeChannels(channels(3));
  peer_.setArticles(articles("news", 12, 3, 100));
  int repeats = 0, closes = 0;
  auto& centre = platform::NotificationCenter::defaultCenter();
  centre.addObserver(this, kTitleButtonRepeatClick, platform::Value(), [&](const platform::Notification&) { ++repeats; });
  centre.addObserver(this, kCloseAllVideo, platform::Value(), [&](const platform::Notification&) { ++closes; });
  auto news = openCentre<VeskNewsCenterController>();
  ASSERT_TRUE(wait([&] { return news->lists()[0]->items().size() == 3; }));
  EXPECT_EQ(pagesOf(12).size(), 1u);
  auto& first = *news->titleBtnArray()[0];
  for (int i = 0; i < 2; ++i) {
    news->titleViewBtnClick(first);
    ASSERT_TRUE(wait([&] { return !news->lists()[0]->header()->isRefreshing(); }));
  }
  EXPECT_EQ(repeats, 2);
  EXPECT_EQ(pagesOf(12).size(), 2u);
  centre.post(kReadTabBarRefreshReady);
  news->titleViewBtnClick(first);
  ASSERT_TRUE(wait([&] { return pagesOf(12).size() == 3u; }));
  EXPECT_EQ(platform::UserDefaults::standard()->objectForKey("searchPgId").intValue(), 0);
  EXPECT_EQ(closes, 0);

  auto videos = std::make_shared<VeskVideoCenterController>();
  nav_->pushViewController(videos, false);
  settle();
  for (int tap : {2, 2, 0}) {
    videos->titleViewBtnClick(*videos->titleBtnArray()[static_cast<std::size_t>(tap)]);
    EXPECT_EQ(platform::UserDefaults::standard()->objectForKey("searchVdId").intValue(), tap);
  }
  EXPECT_EQ(closes, 3);
  EXPECT_EQ(repeats, 4);  // the second tap on 2
  centre.removeObserver(this);
}

TEST_F(ChannelScreensTest, AChannelReplyAfterTheFirstOpeningsWaitStillBuildsTheCentre) {
  // The first opening's reply fails; the next, 2 s in (the centre shown
  // again), comes after the 1.3 s wait.
  peer_.setMode(PeerNews::Mode::ServerError);
  auto centre = openCentre<VeskNewsCenterController>();
  EXPECT_TRUE(platform::UserDefaults::standard()->boolForKey(kFirstStartKey));
  ASSERT_TRUE(wait([&] { return counted(kChannelPath) == 1; }));
  platform::VirtualTime::advance(1.5);
  settle();
  EXPECT_TRUE(centre->lists().empty());
  peer_.setMode(PeerNews::Mode::Normal);
  peer_.setChannels(channels(2));
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  settle();
  platform::VirtualTime::advance(0.5);
  nav_->popViewController(false);
  ASSERT_TRUE(wait([&] { return centre->lists().size() == 2; }));
  EXPECT_EQ(centre->titleBtnArray()[1]->currentTitle(), "频道2");
}

TEST_F(ChannelScreensTest, AStoredPageShowsWithoutARequestAndPullDownsReplaceEmptyOrKeep) {
  storeChannels(channels(1));
  ASSERT_TRUE(platform::UserDefaults::standard()->set("12OneNews", articles("news", 12, 2, 900)).isOk());
  peer_.setArticles(articles("news", 12, 25, 100));
  auto centre = openCentre<VeskNewsCenterController>();
  auto& list = *centre->lists()[0];
  ASSERT_TRUE(wait([&] { return list.items().size() == 2; }));
  EXPECT_EQ(list.items()[0].id, "900");
  EXPECT_TRUE(pagesOf(12).empty());

  const struct {
    PeerNews::Mode mode;
    std::size_t rows;
  } pulls[] = {{PeerNews::Mode::Normal, 20}, {PeerNews::Mode::NoList, 20}, {PeerNews::Mode::Empty, 0}};
  for (const auto& p : pulls) {
    peer_.setMode(p.mode);
    const std::size_t before = pagesOf(12, 1).size();
    list.header()->beginRefreshing();
    list.bottomDragRefreshData();
    ASSERT_TRUE(wait([&] { return pagesOf(12, 1).size() == before + 1 && !list.header()->isRefreshing(); }));
    EXPECT_EQ(list.items().size(), p.rows);
    EXPECT_EQ(list.tableView()->numberOfRowsInSection(0), p.rows);
  }
}

TEST_F(ChannelScreensTest, PullUpsAppendAndAFailedOneEndsItsFooterAndStepsBack) {
  storeChannels(channels(1));
  peer_.setArticles(articles("video", 12, 45, 100));
  auto centre = openCentre<VeskVideoCenterController>();
  auto& list = *centre->lists()[0];
  ASSERT_TRUE(wait([&] { return list.items().size() == 20; }));
  list.topDragRefreshData();
  ASSERT_TRUE(wait([&] { return list.items().size() == 40; }));
  EXPECT_EQ(list.refreshCount(), 2);
  peer_.setMode(PeerNews::Mode::ServerError);
  list.footer()->scrollViewDidScroll(*list.tableView(), true, [] {});  // the footer starts loading
  list.topDragRefreshData();
  ASSERT_TRUE(wait([&] { return !list.footer()->isLoading(); }));
  EXPECT_EQ(list.refreshCount(), 2);
  EXPECT_EQ(list.items().size(), 40u);
}

TEST_F(ChannelScreensTest, CounterTapsWaitForTheLastTapAndEachReplyUpdatesItsOwnRow) {
  storeChannels(channels(1));
  peer_.setArticles({article(501, "news", 12, "甲", "12345"), article(502, "news", 12, "乙")});
  auto centre = openCentre<VeskNewsCenterController>();
  auto& list = *centre->lists()[0];
  ASSERT_TRUE(wait([&] { return list.items().size() == 2; }));
  auto* a = dynamic_cast<VeskNewsCell*>(list.tableView()->cellForRow({0, 0}));
  auto* b = dynamic_cast<VeskNewsCell*>(list.tableView()->cellForRow({0, 1}));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->likeButton().currentTitle(), "1.2万");
  EXPECT_EQ(a->likeButton().tag(), 4539);
  EXPECT_EQ(a->shareButton().tag(), 4540);

  list.choseTerm(a->likeButton(), *a);
  EXPECT_TRUE(a->likeButton().isSelected());
  list.choseTerm(a->likeButton(), *a);
  EXPECT_FALSE(a->likeButton().isSelected());
  list.choseTerm(b->shareButton(), *b);
  platform::VirtualTime::advance(0.1);
  EXPECT_EQ(counted(kLikeUpPath), 0u);
  platform::VirtualTime::advance(0.15);
  EXPECT_TRUE(a->likeButton().isSelected());  // the action flips it once more
  ASSERT_TRUE(wait([&] { return list.items()[0].likeCount == "12346" && list.items()[1].shareCount == "2"; }));
  EXPECT_EQ(counted(kLikeUpPath), 1u);
  EXPECT_EQ(peer_.requestsOf(kLikeUpPath)[0].params, R"({"id":501})");
  EXPECT_EQ(peer_.requestsOf(kShareUpPath)[0].params, R"({"id":502})");
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("501news"), "YES");
  EXPECT_EQ(list.items()[1].likeCount, "3");
}

TEST_F(ChannelScreensTest, TheNewsDetailCountsItsViewFromTheRecordAndLikesByTheFlag) {
  const struct {
    const char* views;
    const char* shown;
  } cases[] = {{"0", "查阅"}, {"41", "42"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.views);
    const std::size_t before = counted(kViewCountPath);
    platform::Dictionary item = article(305, "news", 12, "标题");
    item.set("viewCount", c.views);
    peer_.setArticles({item});
    auto detail = std::make_shared<VeskNewsDetailController>();
    detail->newsModel = ChannelItem::fromDict(item);
    show(std::make_shared<ui::ViewController>());
    nav_->pushViewController(detail, false);
    settle();
    ASSERT_TRUE(wait([&] { return detail->leftBtn()->currentTitle() == c.shown; }));
    EXPECT_EQ(detail->title(), "新闻详情");
    // Shown again: the base is the record's count.
    nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
    settle();
    nav_->popViewController(false);
    settle();
    ASSERT_TRUE(wait([&] { return counted(kViewCountPath) == before + 2; }));
    EXPECT_EQ(detail->leftBtn()->currentTitle(), c.shown);
    EXPECT_EQ(peer_.requestsOf(kViewCountPath).back().params, R"({"id":"305"})");
    nav_->popToRootViewController(false);
    settle();
  }
}

TEST_F(ChannelScreensTest, TheNewsDetailWithdrawsALikedArticleAndShowsATitleWithoutATime) {
  platform::Dictionary item = article(305, "news", 12, "只有标题");
  peer_.setArticles({item});
  ASSERT_TRUE(platform::UserDefaults::standard()->set("305news", "YES").isOk());
  auto detail = std::make_shared<VeskNewsDetailController>();
  detail->newsModel = ChannelItem::fromDict(item);
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(detail, false);
  settle();
  EXPECT_NE(detail->pageHtml().find("<div class=\"title\">只有标题</div>"), std::string::npos);
  driver_.tap(*detail->likeBtn());
  platform::VirtualTime::advance(0.25);
  ASSERT_TRUE(wait([&] { return detail->likeNum() == 2; }));
  EXPECT_EQ(counted(kLikeDownPath), 1u);
  EXPECT_EQ(peer_.requestsOf(kLikeDownPath)[0].params, R"({"id":"305"})");
  EXPECT_EQ(platform::UserDefaults::standard()->stringForKey("305news"), "NO");
  EXPECT_EQ(detail->likeBtn()->currentTitle(), "2");
}

TEST_F(ChannelScreensTest, AnArticleWithoutAnIdCountsNothing) {
  auto detail = std::make_shared<VeskNewsDetailController>();
  detail->newsModel.title = "无编号";
  detail->newsModel.likeCount = "5";
  show(std::make_shared<ui::ViewController>());
  nav_->pushViewController(detail, false);
  settle();
  driver_.tap(*detail->likeBtn());
  driver_.tap(*detail->shareBtn());
  platform::VirtualTime::advance(0.25);
  settle();
  EXPECT_TRUE(peer_.requests().empty());
  EXPECT_EQ(detail->likeBtn()->currentTitle(), "5");
}

TEST_F(ChannelScreensTest, TheSearchesCoverTheChosenChannelAndPageFromOneAfterAPullDown) {
  ASSERT_TRUE(platform::UserDefaults::standard()
                  ->set(kTitleScrollKey, platform::Array{platform::Dictionary{{"orgId", 12}},
                                                         platform::Dictionary{{"orgId", 13}},
                                                         platform::Dictionary{{"orgId", 17}}})
                  .isOk());
  ASSERT_TRUE(platform::UserDefaults::standard()->set("searchPgId", 2LL).isOk());
  peer_.setArticles(articles("news", 17, 45, 100));
  auto centre = std::make_shared<VeskNewsCenterController>();
  show(std::make_shared<ui::ViewController>());
  auto search = std::dynamic_pointer_cast<VeskActivitySearchController>(centre->makeSearch("news"));
  ASSERT_TRUE(search);
  nav_->pushViewController(search, false);
  ASSERT_TRUE(wait([&] { return search->newsListArray().size() == 10; }));
  EXPECT_EQ(peer_.requestsOf(kListPath).back().params,
            R"({"flag":"news","tid":17,"page":1,"pageSize":10,"title":"news"})");
  search->activityTopDragRefreshData();
  ASSERT_TRUE(wait([&] { return search->newsListArray().size() == 20; }));
  search->activityTopDragRefreshData();
  ASSERT_TRUE(wait([&] { return search->newsListArray().size() == 30; }));
  search->activitybottomDragRefreshData();
  ASSERT_TRUE(wait([&] { return search->newsListArray().size() == 10; }));
  search->activityTopDragRefreshData();
  ASSERT_TRUE(wait([&] { return search->newsListArray().size() == 20; }));
  EXPECT_EQ(search->newsListArray()[10].title, "news11");
  EXPECT_EQ(search->refreshCount(), 2);
  // A row opens the article's page.
  search->didSelectRow(*search->tableView(), {0, 0});
  settle();
  auto* detail = dynamic_cast<VeskNewsDetailController*>(nav_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->newsModel.id, "100");
}

}  // namespace
}  // namespace news::testing
