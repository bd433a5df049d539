// The signed wire against the peer's news server: the signatures, the
// query's encoding, the envelope and counter verdicts, the time-out code.
#include <gtest/gtest.h>

#include "platform/notification_center.h"
#include "subapps/business/shell/net/string_digests.h"
#include "subapps/news/centre/activity_data.h"
#include "subapps/news/centre/tests/news_test_support.h"

namespace news::testing {

// Ids count up from 100 and titles are numbered from 1, which the tests below rely on when they
// name id 100 or the title "活动1". The month drops by one after each perMonth items:
// makeActivities(45, 15, 12) gives 15 items for each of the months 12, 11 and 10. perMonth must
// not be zero, since it divides, and a large count would run on to month 0 and below.
platform::Array makeActivities(int count, int perMonth, int first, const std::string& title) {
  platform::Array items;
  for (int i = 0; i < count; ++i) {
    const int month = first - i / perMonth;
    items.push_back(platform::Dictionary{{"id", 100 + i},
                                         {"title", title + std::to_string(i + 1)},
                                         {"summary", "摘要"},
                                         {"month", std::to_string(month)},
                                         {"likeCount", 12},
                                         {"thumbnail", "http://127.0.0.1:1/none.png"}});
  }
  return items;
}

namespace {

// Fixed signatures pin the exact text that is signed. The row marked empty signs the empty text
// itself, not the JSON of an empty dictionary, which is also what the channel request below sends
// as its params.
TEST(NewsSigning, KnownVectorsAndTheChannelsEmptyParams) {
  const NewsSettings settings{"http://news", kTestAppKey, kTestSignKey};
  const struct {
    platform::Dictionary params;
    bool empty;
    const char* signature;
  } cases[] = {
      {{}, true, "5392fad6bee373074dbd3edfae6506f2"},
      {{{"id", 57}}, false, "bbe879cb05ec00a6de008d1e1df1e3f9"},
      {{{"flag", "news"}, {"tid", 12}, {"page", 1}, {"pageSize", 20}}, false, "179d2055735ec3b7125a01618af3bf56"},
  };
  for (const auto& c : cases) {
    const SignedQuery q = signParams(c.empty ? "" : dictionaryToJson(c.params), settings);
    EXPECT_EQ(q.signature, c.signature) << q.params;
    EXPECT_EQ(q.appKey, kTestAppKey);
  }
  // The signature covers this text byte for byte, so a space, a quoted number or another member
  // order would change the hash although the JSON meant the same.
  EXPECT_EQ(dictionaryToJson({{"id", 57}}), R"({"id":57})");
}

TEST(NewsSigning, CounterVerdicts) {
  const struct {
    const char* json;
    bool done;
  } cases[] = {{R"({"data":1})", true}, {R"({"data":"1"})", true}, {R"({"data":0})", false},
               {R"({"data":null})", false}, {R"({})", false}, {R"({"data":"1.0"})", false}};
  // Success is the number 1 or the text "1". The text "1.0" fails, so a text is not read as a
  // decimal number. Each sample has to parse, because the result is dereferenced before the
  // verdict is taken.
  for (const auto& c : cases) EXPECT_EQ(counterDone(*dictionaryWithJsonString(std::string(c.json))), c.done) << c.json;
  // No text and malformed text both give nothing, so a caller must test the result before using
  // it.
  EXPECT_FALSE(dictionaryWithJsonString(std::nullopt));
  EXPECT_FALSE(dictionaryWithJsonString(std::string("{")));
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class NewsRequestsTest : public NewsServerTest {};

TEST_F(NewsRequestsTest, ThePeerAcceptsSignedRequestsAndRefusesOthers) {
  peer_.setChannels({platform::Dictionary{{"tid", 12}, {"name", "要闻"}}});
  platform::Value channels;
  // The reply arrives later through the run loop. The value starts out absent, which is how the
  // wait below tells that no answer has come yet.
  getChannelList([&](const platform::Value& reply) { channels = reply; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return !channels.isAbsent(); }));
  EXPECT_EQ(channels["data"].size(), 1u);
  ASSERT_EQ(peer_.requestsOf(kChannelPath).size(), 1u);
  EXPECT_EQ(peer_.requestsOf(kChannelPath)[0].params, "");

  // A Chinese title goes percent-encoded (no "?" in place of its bytes) and
  // is signed over the raw text.
  peer_.setActivities(makeActivities(3, 7, 12, "篮球赛"));
  // An optional keeps "not answered yet" apart from an answer with an empty list.
  std::optional<std::vector<ActivityCellModel>> found;
  // The first number is the page size and the second the page, as the params checked below show:
  // 10 and 1 become "page":1,"pageSize":10.
  ActivityGetListDatas::searchActList(10, 1, "篮球", [&](const auto& models) { found = models; });
  ASSERT_TRUE(runUntil([&] { return found.has_value(); }));
  EXPECT_EQ(found->size(), 3u);
  const auto searches = peer_.requestsOf(kActivityPath);
  ASSERT_EQ(searches.size(), 1u);
  EXPECT_TRUE(searches[0].signatureHolds);
  EXPECT_EQ(searches[0].params, R"({"title":"篮球","page":1,"pageSize":10})");
  // The search is the latest request here, so the last entry of the server's own log holds its
  // query as it came over the wire, before any decoding.
  const auto raw = server_.requests().back().query;
  EXPECT_EQ(raw.find('?'), std::string::npos) << raw;
  // These six bytes are the UTF-8 form of the two characters: E7 AF AE for the first and E7 90 83
  // for the second.
  EXPECT_NE(raw.find("%E7%AF%AE%E7%90%83"), std::string::npos) << raw;

  // A wrong key is refused with 403, reaching the caller as a failure.
  setNewsSettingsOverride(NewsSettings{server_.url("/").substr(0, server_.url("/").size() - 1), kTestAppKey,
                                       "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"});
  // The override keeps the server's address, without its closing slash, and the same app key. Only
  // the sign key differs, so the refusal can come from nothing but the signature.
  std::optional<NewsError> refused;
  sendCounter(kLikeUpPath, 100, nullptr, [&](const NewsError& e) { refused = e; });
  ASSERT_TRUE(runUntil([&] { return refused.has_value(); }));
  EXPECT_EQ(refused->code, kBadServerResponseCode);
  // The signed channel and search requests before it left no entry, so the one violation belongs
  // to the refused counter.
  EXPECT_EQ(peer_.violations().size(), 1u);
}

TEST_F(NewsRequestsTest, ThePeerHashesTheReceivedTextToTheKnownSignatures) {
  peer_.setArticles({platform::Dictionary{{"id", 57}, {"flag", "news"}, {"tid", 12}, {"title", "要闻"}},
                     platform::Dictionary{{"id", 58}, {"flag", "video"}, {"tid", 12}, {"title", "视频"}}});
  std::optional<platform::Array> list;
  std::optional<bool> counted;
  getSigned(kListPath, {{"flag", "news"}, {"tid", 12}, {"page", 1}, {"pageSize", 20}},
            [&](const platform::Value& reply) { list = replyList(reply); }, nullptr);
  sendCounter(kViewCountPath, 57, [&](bool done) { counted = done; });
  // Both requests are under way together and may be answered in either order, so the wait needs
  // both results.
  ASSERT_TRUE(runUntil([&] { return list && counted; }));
  // Both articles have tid 12, but one is flagged "video"; the list asks for "news" and gets one.
  EXPECT_EQ(list->size(), 1u);
  EXPECT_TRUE(*counted);
  for (const auto& r : peer_.requests()) {
    EXPECT_TRUE(r.signatureHolds) << r.path;
    // These are the second and third signatures of the signing test above, for the same params.
    // Here they are checked against the text the peer received, so client and peer must agree on
    // the same bytes.
    const std::string expected = r.path == kListPath ? "179d2055735ec3b7125a01618af3bf56" : "bbe879cb05ec00a6de008d1e1df1e3f9";
    // The hash is MD5 over the params followed directly by the sign key, with nothing between
    // them.
    EXPECT_EQ(testpeer::PeerNews::md5Hex(r.params + kTestSignKey), expected) << r.params;
  }
}

TEST_F(NewsRequestsTest, CountersAndTheReplyShapes) {
  peer_.setActivities(makeActivities(2));
  std::optional<bool> done;
  sendCounter(kLikeUpPath, 100, [&](bool d) { done = d; });
  ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
  EXPECT_TRUE(*done);
  EXPECT_EQ(peer_.counted(kLikeUpPath, 100), 1);
  EXPECT_EQ(peer_.requestsOf(kLikeUpPath)[0].params, R"({"id":100})");
  // Without the reset the wait below would end at once on the previous answer.
  done.reset();
  // The two activities have the ids 100 and 101. An unknown id still gets a proper reply, so it
  // ends in the completion with false and not in the failure handler.
  sendCounter(kLikeUpPath, 999, [&](bool d) { done = d; });
  ASSERT_TRUE(runUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);

  // The activity list is served as text/html and still decoded; the other
  // modes come back as nothing or as failures.
  const struct {
    testpeer::PeerNews::Mode mode;
    bool fails;
    std::optional<std::size_t> items;
  } cases[] = {{testpeer::PeerNews::Mode::Normal, false, 2u},
               {testpeer::PeerNews::Mode::Empty, false, 0u},
               {testpeer::PeerNews::Mode::NoList, false, std::nullopt},
               {testpeer::PeerNews::Mode::NoData, false, std::nullopt},
               {testpeer::PeerNews::Mode::NotJson, true, std::nullopt},
               {testpeer::PeerNews::Mode::ServerError, true, std::nullopt}};
  // An empty list and a missing list are different outcomes: Empty completes with a list of size
  // 0, while NoList and NoData complete with no list at all. Only a reply that is not JSON or a
  // server error reaches the failure handler.
  for (const auto& c : cases) {
    peer_.setMode(c.mode);
    // The handlers hold these by reference, so each round has to wait for its own request to end
    // before the variables go out of scope.
    bool ended = false, failed = false;
    std::optional<platform::Array> list;
    ActivityGetListDatas::getActivityList(
        20, 1,
        [&](const std::optional<platform::Array>& l) {
          list = l;
          ended = true;
        },
        [&](const NewsError&) { ended = failed = true; });
    ASSERT_TRUE(runUntil([&] { return ended; }));
    EXPECT_EQ(failed, c.fails);
    EXPECT_EQ(list.has_value(), c.items.has_value());
    if (list && c.items) EXPECT_EQ(list->size(), *c.items);
  }
}

TEST_F(NewsRequestsTest, TheStoredFirstPageLeavesOutNullsAndAnEmptyPageKeepsIt) {
  peer_.setActivities(makeActivities(3));
  peer_.setMode(testpeer::PeerNews::Mode::Nulls);
  bool ended = false;
  ActivityGetListDatas::getActivityList(20, 1, [&](const auto&) { ended = true; });
  ASSERT_TRUE(runUntil([&] { return ended; }));
  platform::Array stored = ActivityGetListDatas::storedFirstPage();
  ASSERT_EQ(stored.size(), 3u);
  // A null member is dropped before the page is stored, so the key is missing altogether rather
  // than present with a null value.
  EXPECT_FALSE(stored[0].dictionary().contains("thumbnail"));
  EXPECT_EQ(stored[0]["title"].string(), "活动1");
  peer_.setMode(testpeer::PeerNews::Mode::Empty);
  ended = false;
  ActivityGetListDatas::getActivityList(20, 1, [&](const auto&) { ended = true; });
  ASSERT_TRUE(runUntil([&] { return ended; }));
  // The empty answer counts as a success, yet it does not replace the three stored items.
  EXPECT_EQ(ActivityGetListDatas::storedFirstPage().size(), 3u);
}

TEST_F(NewsRequestsTest, AStalledFirstPageTimesOutOnceAsMinus1001) {
  peer_.setMode(testpeer::PeerNews::Mode::Stall);
  int ended = 0;
  // Counts the end-of-refresh notices. Two requests time out below, but only one notice is
  // expected.
  platform::NotificationCenter::defaultCenter().addObserver(this, kActivityEndRefresh, platform::Value(),
                                                            [&](const platform::Notification&) { ++ended; });
  std::optional<NewsError> first, second;
  bool completed = false;
  ActivityGetListDatas::getActivityList(20, 1, [&](const auto&) { completed = true; },
                                        [&](const NewsError& e) { first = e; });
  ActivityGetListDatas::getActivityList(20, 2, [&](const auto&) { completed = true; },
                                        [&](const NewsError& e) { second = e; });
  // The limit has to be longer than the request time-out, which the last test reads as 30; a
  // shorter wait would give up before either failure arrived.
  ASSERT_TRUE(runUntil([&] { return first && second; }, 45));
  EXPECT_EQ(first->code, kTimedOutCode);
  EXPECT_EQ(second->code, kTimedOutCode);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(completed);
  // The observer's block refers to a local counter, so it must be gone before the test returns.
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  server_.stop();
}

TEST_F(NewsRequestsTest, PostSendsAPostAndAbsentHandlersAreSkipped) {
  // The route puts the received body into its JSON reply, which lets the test read the encoding
  // from the answer: {"a": "1"} arrives as the form text a=1.
  server_.route("POST", "/form", [](const platform::TestHttpRequest& r) {
    return platform::TestHttpResponse::text(200, R"({"data":")" + r.body + "\"}", "text/json");
  });
  // This request has no handlers at all. Its reply must pass without calling an empty function,
  // which would throw.
  FNNetWorking::POST(server_.url("/form"), {{"a", "1"}}, nullptr, nullptr, nullptr);
  platform::Value reply;
  FNNetWorking::POST(server_.url("/form"), {{"a", "1"}}, nullptr, [&](const platform::Value& v) { reply = v; }, nullptr);
  ASSERT_TRUE(runUntil([&] { return !reply.isAbsent(); }));
  EXPECT_EQ(reply["data"].string(), "a=1");
  EXPECT_EQ(FNHTTPManager::manager().timeoutInterval(), 30);
}

}  // namespace
}  // namespace news::testing
