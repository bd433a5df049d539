// The news and video channels' data against the peer's news server: the
// stored first pages, the ids as each caller sends them, the like toggle,
// replies without a list, time-outs, and the channel a search covers.
#include <gtest/gtest.h>

#include "platform/notification_center.h"
#include "platform/user_defaults.h"
#include "subapps/news/centre/channel_data.h"
#include "subapps/news/centre/tests/news_test_support.h"

namespace news::testing {
namespace {

using testpeer::PeerNews;

// Ids and titles count up together: ("news", 12, 25, 100) gives ids 100 to 124 titled news1 to
// news25. The id is a number and the like count a text, so parsing meets both forms.
platform::Array channelItems(const char* flag, int tid, int count, int firstId) {
  platform::Array items;
  for (int i = 0; i < count; ++i) {
    items.push_back(platform::Dictionary{{"id", firstId + i},
                                         {"flag", flag},
                                         {"tid", tid},
                                         {"title", std::string(flag) + std::to_string(i + 1)},
                                         {"likeCount", "3"}});
  }
  return items;
}

class ChannelDataTest : public NewsServerTest {
 protected:
  // Requests one page and blocks until the callback has run. An empty optional means the reply had
  // no list, while an engaged but empty vector means a list with no items; the tests rely on that
  // difference. A callback that does not arrive also returns an empty optional, but fails the
  // expectation on `done` first.
  std::optional<std::vector<ChannelItem>> page(const ChannelKind& kind, int number, std::int64_t channel = 12) {
    std::optional<std::vector<ChannelItem>> got;
    bool done = false;
    ChannelListDatas::getList(kind, kind.listPageSize, number, channel, 99, [&](const auto& items) {
      got = items;
      done = true;
    });
    EXPECT_TRUE(runUntil([&] { return done; }));
    return got;
  }
  // Gives the parameters of the latest request to a path, or an empty text when there was none, so
  // a comparison fails with a readable message instead of reading past the end.
  std::string lastParams(const char* path) {
    auto r = peer_.requestsOf(path);
    return r.empty() ? "" : r.back().params;
  }
};

TEST_F(ChannelDataTest, AFirstPageWithItemsIsStoredAnEmptyOneAndLaterPagesNeverTouchIt) {
  for (const ChannelKind* kind : {&kNewsKind, &kVideoKind}) {
    SCOPED_TRACE(kind->flag);
    // With 25 items and a page size of 20, page 1 must come back full with 20 items, and those 20
    // are what gets stored.
    peer_.setArticles(channelItems(kind->flag, 12, 25, 100));
    auto first = page(*kind, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 20u);
    EXPECT_EQ(cachedPageKey(*kind, 12), std::string("12") + (kind == &kNewsKind ? "OneNews" : "OneVideos"));
    EXPECT_EQ(ChannelListDatas::storedFirstPage(*kind, 12).size(), 20u);
    // The fifth argument stays home.
    EXPECT_EQ(lastParams(kListPath),
              std::string(R"({"flag":")") + kind->flag + R"(","tid":12,"page":1,"pageSize":20})");

    // Two items do not reach page 2, so that request yields an empty list. The new ids start at
    // 500, which shows below whether the stored page still comes from the first load.
    peer_.setArticles(channelItems(kind->flag, 12, 2, 500));
    auto second = page(*kind, 2);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->empty());
    // An empty first page still counts as a reply with a list, hence the engaged optional, but it
    // must not replace the stored page: the first id stays 100.
    peer_.setMode(PeerNews::Mode::Empty);
    ASSERT_TRUE(page(*kind, 1));
    peer_.setMode(PeerNews::Mode::Normal);
    EXPECT_EQ(ChannelListDatas::storedFirstPage(*kind, 12)[0]["id"].intValue(), 100);
    // Back in normal mode, page 1 brings the two new items and replaces the stored page as a
    // whole, so the first id turns to 500.
    ASSERT_EQ(page(*kind, 1)->size(), 2u);
    EXPECT_EQ(ChannelListDatas::storedFirstPage(*kind, 12)[0]["id"].intValue(), 500);
  }
}

TEST_F(ChannelDataTest, IdsGoOutAsNumbersFromListsAndAsTextFromTheDetailAndTheViewCount) {
  // Both kinds sit in the same channel on the peer, and the flag alone tells them apart. The ids
  // differ so that a request sent for the wrong item shows up in the parameters.
  peer_.setArticles({platform::Dictionary{{"id", 123}, {"flag", "news"}, {"tid", 12}, {"title", "a"}},
                     platform::Dictionary{{"id", 57}, {"flag", "video"}, {"tid", 12}, {"title", "v"}}});
  auto news = page(kNewsKind, 1);
  auto videos = page(kVideoKind, 1);
  ASSERT_TRUE(news && videos);
  const ChannelItem& article = news->at(0);
  const ChannelItem& video = videos->at(0);
  EXPECT_EQ(article.id, "123");
  EXPECT_EQ(video.id, "57");
  // The type of the value passed in decides the JSON form: a number goes out as 123, a text as
  // "123". Items keep their id as text, so the list callers convert it with `integerOf` first.
  const struct {
    const char* path;
    platform::Value id;
    const char* sent;
  } cases[] = {
      {kLikeUpPath, platform::Value(static_cast<long long>(integerOf(article.id))), R"({"id":123})"},
      {kViewCountPath, platform::Value(article.id), R"({"id":"123"})"},
      {kShareUpPath, platform::Value(static_cast<long long>(integerOf(video.id))), R"({"id":57})"},
      {kViewCountPath, platform::Value(video.id), R"({"id":"57"})"},
  };
  for (const auto& c : cases) {
    std::optional<bool> done;
    sendCounterWithId(c.path, c.id, [&](bool d) { done = d; });
    ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done) << c.sent;
    EXPECT_EQ(lastParams(c.path), c.sent);
  }
  // The peer finds the article by its number even though the view count sent the id as text, and
  // each of the two requests was counted once.
  EXPECT_EQ(peer_.counted(kViewCountPath, 123), 1);
  EXPECT_EQ(peer_.counted(kViewCountPath, 57), 1);
}

TEST_F(ChannelDataTest, TheLikeToggleFollowsTheLikedFlag) {
  // The liked flag is stored under the item's id followed by "videos", here "57videos", as the
  // text YES or NO.
  peer_.setArticles({platform::Dictionary{{"id", 57}, {"flag", "video"}, {"likeCount", 2}}});
  auto defaults = platform::UserDefaults::standard();
  const struct {
    const char* stored;  // "" for none
    const char* path;
    bool liked;
    const char* after;
  } cases[] = {{"", kLikeUpPath, true, "YES"},
               {"NO", kLikeUpPath, true, "YES"},
               {"YES", kLikeDownPath, false, "NO"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // The flag is cleared before each case, so none depends on what the previous toggle wrote. A
    // missing flag must behave like NO.
    defaults->removeObjectForKey("57videos");
    if (*c.stored) ASSERT_TRUE(defaults->set("57videos", c.stored).isOk());
    // Two cases use the same like path, so the check is for one request more than before rather
    // than for a fixed total.
    const std::size_t before = peer_.requestsOf(c.path).size();
    std::optional<std::pair<bool, bool>> got;
    ChannelListDatas::toggleLike(kVideoKind, platform::Value(57LL), [&](bool done, bool liked) { got = {done, liked}; });
    ASSERT_TRUE(runUntil([&] { return got.has_value(); }));
    EXPECT_EQ(peer_.requestsOf(c.path).size(), before + 1);
    EXPECT_TRUE(got->first);
    EXPECT_EQ(got->second, c.liked);
    EXPECT_EQ(defaults->stringForKey("57videos"), c.after);
  }
  // Refused: the flag stays.
  peer_.setMode(PeerNews::Mode::NoData);
  // The last case left NO behind, so an accepted toggle would now write YES. Finding NO afterwards
  // shows that the flag changes after the server agrees and not before.
  std::optional<bool> done;
  ChannelListDatas::toggleLike(kVideoKind, platform::Value(57LL), [&](bool d, bool) { done = d; });
  ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  EXPECT_EQ(defaults->stringForKey("57videos"), "NO");
}

TEST_F(ChannelDataTest, RepliesWithoutAListGiveNothingAndTheChannelsWithoutDataNothingEither) {
  for (PeerNews::Mode mode : {PeerNews::Mode::NoData, PeerNews::Mode::NoList}) {
    peer_.setMode(mode);
    EXPECT_FALSE(page(kNewsKind, 1));
  }
  peer_.setMode(PeerNews::Mode::NoData);
  // The optional tells a callback that has not run from one that delivered an absent value. The
  // channel request must still call back when the reply has no data.
  std::optional<platform::Value> channels;
  NewsListDatas::getNewComputer([&](const platform::Value& data) { channels = data; });
  ASSERT_TRUE(runUntil([&] { return channels.has_value(); }));
  EXPECT_TRUE(channels->isAbsent());
}

TEST_F(ChannelDataTest, OnlyAFirstPageThatTimesOutPostsItsKindsEndOfRefresh) {
  peer_.setMode(PeerNews::Mode::Stall);
  int newsEnds = 0, videoEnds = 0;
  auto& centre = platform::NotificationCenter::defaultCenter();
  // The fixture serves as the observer's identity, so one `removeObserver(this)` drops both
  // registrations. They capture local counters by reference and must be gone before the test
  // returns.
  centre.addObserver(this, kNewsEndRefresh, platform::Value(), [&](const platform::Notification&) { ++newsEnds; });
  centre.addObserver(this, kVideoEndRefresh, platform::Value(), [&](const platform::Notification&) { ++videoEnds; });
  int failures = 0;
  auto failed = [&](const NewsError& e) {
    EXPECT_EQ(e.code, kTimedOutCode);
    ++failures;
  };
  // Of the three requests, the video list's page 1 is the one that may post. The news list asks
  // for page 2, and the search asks for page 1 but is no list refresh, so the counts end at one
  // for video and zero for news.
  ChannelListDatas::getList(kVideoKind, 20, 1, 12, 0, nullptr, failed);
  ChannelListDatas::getList(kNewsKind, 20, 2, 12, 0, nullptr, failed);
  ChannelListDatas::search(kNewsKind, 10, 1, 12, "会", nullptr, failed);
  ASSERT_TRUE(runUntil([&] { return failures == 3; }));
  centre.removeObserver(this);
  EXPECT_EQ(videoEnds, 1);
  EXPECT_EQ(newsEnds, 0);
}

TEST(ChannelSearchTarget, TheStoredIndexNamesTheChannelWithSafeFallbacks) {
  platform::ScopedTestHome home;
  auto defaults = platform::UserDefaults::standard();
  // The middle id is a text on purpose: index 1 must still resolve to the number 15.
  const platform::Array three{platform::Dictionary{{"orgId", 12}}, platform::Dictionary{{"orgId", "15"}},
                              platform::Dictionary{{"orgId", 17}}};
  // Index 2 picks the third channel, 17. No index, 7 (past the end) and −1 all fall back to the
  // first channel, 12. Without a stored channel list the result is 0, whatever the index says.
  const struct {
    bool list;
    const char* index;  // "" for none
    std::int64_t tid;
  } cases[] = {{true, "2", 17}, {true, "1", 15}, {true, "", 12}, {true, "7", 12}, {true, "-1", 12}, {false, "2", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    defaults->removeObjectForKey(kTitleScrollKey);
    defaults->removeObjectForKey("searchPgId");
    if (c.list) ASSERT_TRUE(defaults->set(kTitleScrollKey, three).isOk());
    if (*c.index) ASSERT_TRUE(defaults->set("searchPgId", static_cast<long long>(integerOf(c.index))).isOk());
    EXPECT_EQ(searchChannelId(kNewsKind), c.tid);
    // The stored index steers the news search alone. The video search takes the first channel in
    // every case with a list, even when the news index points at 17.
    EXPECT_EQ(searchChannelId(kVideoKind), c.list ? 12 : 0);
  }
}

TEST(ChannelItems, NumbersBecomeTextsAndOnlyTheTimeIdIsArchived) {
  // The number forms of `id` and `likeCount` must turn into text, and the missing summary into an
  // empty one.
  const ChannelItem m = ChannelItem::fromDict(platform::Dictionary{
      {"id", 123}, {"likeCount", 12345}, {"video", "http://v/1.mp4"}, {"timeid", 20161231LL}, {"title", "t"}});
  EXPECT_EQ(m.id, "123");
  EXPECT_EQ(m.likeCount, "12345");
  EXPECT_EQ(m.video, "http://v/1.mp4");
  EXPECT_TRUE(m.summary.empty());
  // The round trip keeps the time id as an integer and loses the title, so an unarchived item
  // cannot be shown without loading it again.
  const ChannelItem back = ChannelItem::unarchived(m.archived());
  EXPECT_EQ(back.timeid, 20161231);
  EXPECT_TRUE(back.title.empty());
}

}  // namespace
}  // namespace news::testing
