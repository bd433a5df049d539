// The opinion page and its article on real documents from a loopback
// server: the article link, the collect and remove posts, the blocked
// links and the share with and without its thumbnail.
#include "subapps/business/web/opinion_pages.h"

#include <gtest/gtest.h>

#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/url.h"
#include "subapps/business/web/address_entry.h"
#include "subapps/business/web/tests/screen_fixture.h"
#include "subapps/news/fair/share_sheet.h"
#include "testpeer/peer_web_pages.h"

namespace business {
namespace {

namespace ui = platform::ui;

// Follows an opinion article from the link that opens it to the menu, the collect posts and the
// share panel. Most tests skip the opinion page and build the article screen directly from JSON
// through `article`, which escapes it the way the screen expects. The server's handlers and the
// shared share kit record what went out, and the tests compare counts before and after an action,
// since the kit keeps its records between shares. The panel is looked up afresh in the window on
// each use, because it removes itself after a tap.
class OpinionPagesTest : public testing::WebScreenTest {
 protected:
  // One setting blocks by prefix and the other blocks a single exact address, and the blocked-link
  // test tries both kinds.
  platform::Dictionary moreSettings() const override {
    return platform::Dictionary{{"opinionBlockedLinkPrefix", platform::Value("newsapp://")},
                                {"opinionBlockedHomeUrl", platform::Value("http://m.news.example/")}};
  }
  std::shared_ptr<YuQingThirdPartyViewController> article(const std::string& json) {
    auto screen = std::make_shared<YuQingThirdPartyViewController>();
    screen->dataJsonString = platform::percentEscape(json, platform::PercentSet::LegacyUrl);
    return push(screen);
  }
  // A tap on the panel's entry `index`: the panel closes and reports it.
  void tapPanel(int index) {
    // Entries are found by tag, counted from zero after the grid's base. A failed assertion here
    // leaves only this helper, not the calling test.
    auto* entry = dynamic_cast<ui::Button*>(panel()->viewWithTag(fair::ActionSheetView::kGridTagBase + index));
    ASSERT_NE(entry, nullptr);
    panel()->BtnClick(*entry);
  }
  // The panel in the window, as the user sees it.
  fair::ActionSheetView* panel() const {
    // The panel hangs directly under the window, not inside the article's view. Null means that
    // none is open, which the share test uses to wait for it to close.
    for (const auto& v : window_->subviews()) {
      if (auto* sheet = dynamic_cast<fair::ActionSheetView*>(v.get())) return sheet;
    }
    return nullptr;
  }
};

TEST_F(OpinionPagesTest, ThePageIsSignedAndItsLinkOpensTheLastPieceAsTheArticle) {
  foundation::UserDefaults::saveVESKToken("tok-1");
  page("/opinionSituation/param", "<title>O</title>舆情页");
  page("/news/1", "<title>N</title>文章正文");
  auto opinion = push(std::make_shared<YuQinH5Controller>());
  ASSERT_TRUE(shows(opinion->webView(), "舆情页"));
  EXPECT_EQ(opinion->title(), "舆情");
  EXPECT_EQ(testpeer::checkSignedPageAddress(opinion->webView()->currentURL(), testpeer::WebPageKeys(), platform::wallNow()),
            200);
  EXPECT_TRUE(nav_->isNavigationBarHidden());
  // The bridge answers through the function named in the call and passes the token as its second
  // argument, so `tok` stores `v` and the next line reads it back.
  opinion->webView()->evaluateJavaScript("var t; function tok(e, v) { t = v; } Report.getToken('tok')");
  EXPECT_EQ(opinion->webView()->evaluateJavaScript("t"), "tok-1");
  const std::string json = R"({"title":"标题","url":")" + base_ + R"(/news/1","media":"媒体"})";
  // The link's pieces are separated by "&&". The middle one is filler, to show that the article
  // data is taken from the last piece.
  opinion->webView()->evaluateJavaScript("location.href = 'objc://openNewWindow&&ignored&&" +
                                         platform::percentEscape(json, platform::PercentSet::LegacyUrl) + "'");
  // Three screens: the root, the opinion page and the article on top.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->viewControllers().size() == 3; }, 5));
  auto* shown = dynamic_cast<YuQingThirdPartyViewController*>(nav_->topViewController());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->title(), "标题");
  EXPECT_TRUE(shows(shown->webView(), "文章正文"));
  // Leaving gives the bar back.
  nav_->popToRootViewController(false);
  EXPECT_FALSE(nav_->isNavigationBarHidden());
}

TEST_F(OpinionPagesTest, NeitherTheOpinionPagesNorTheAddressEntriesTrackAModule) {
  page("/opinionSituation/param", "<title>O</title>舆情页");
  {
    // The inner block drops the test's own reference to the opinion screen before the clock
    // settles and the records are read.
    auto opinion = push(std::make_shared<YuQinH5Controller>());
    ASSERT_TRUE(shows(opinion->webView(), "舆情页"));
    article(R"({"title":"t"})");
    push(std::make_shared<KTWVocherURLViewController>());
    push(std::make_shared<KTWJiraUrlViewController>());
    nav_->popToRootViewController(false);
  }
  platform::VirtualTime::settle();
  // (Only entries: a screen of an earlier test may still leave late.)
  for (const std::string& record : tracked()) EXPECT_FALSE(record.ends_with(" enter")) << record;
}

TEST_F(OpinionPagesTest, CollectFlipsOnCodeZeroAsTextOrNumberAndNothingElse) {
  std::vector<std::string> posts;
  int reply = 0;
  // The replies are used in turn: "0" as text collects, 0 as a number undoes it, and "1" changes
  // nothing. The menu text therefore goes to "取消收藏", back to "收藏" and stays there.
  const char* replies[] = {R"({"code":"0"})", R"({"code":0})", R"({"code":"1"})"};
  for (const char* path : {"/opinionSituation/opinions/save", "/opinionSituation/opinions/delete"}) {
    // `path` is captured by value because the loop variable changes while both handlers live on.
    // The counters and lists are shared by reference, so the replies keep their order across the
    // two routes.
    server_.route("POST", path, [&, path](const platform::TestHttpRequest& r) {
      posts.push_back(std::string(path) + " " + r.body);
      return platform::TestHttpResponse::text(200, replies[reply++ % 3], "application/json");
    });
  }
  auto screen = article(R"({"title":"标题","id":7})");
  ui::TableView& menu = *screen->tableView();
  EXPECT_TRUE(menu.isHidden());
  screen->showMenuTable();
  EXPECT_FALSE(menu.isHidden());
  for (const char* expected : {"取消收藏", "收藏", "收藏"}) {
    screen->didSelectRow(menu, ui::IndexPath{0, 0});
    EXPECT_TRUE(menu.isHidden());
    const std::size_t before = posts.size();
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return posts.size() > before; }, 10));
    // The post is counted when the server receives it, before the answer is back at the screen.
    // The extra second lets the reply arrive and the text change.
    platform::VirtualTime::runUntil([] { return false; }, 1);
    EXPECT_EQ(screen->collectText(), expected);
  }
  ASSERT_EQ(posts.size(), 3u);
  // The body must be the article's JSON in its unescaped form, with the number still a number and
  // the key order unchanged.
  EXPECT_EQ(posts[0], R"(/opinionSituation/opinions/save {"title":"标题","id":7})");
  // The first 32 characters stop one letter short of "delete", which is enough to tell this route
  // from the save route.
  EXPECT_EQ(posts[1].substr(0, 32), "/opinionSituation/opinions/delet");
}

TEST_F(OpinionPagesTest, BlockedLinksAndOtherSchemesStayOut) {
  page("/news/2", "<title>N</title>正文");
  auto screen = article(R"({"title":"t","url":"file:///etc/passwd"})");
  // A `file:` address must not even be tried, so the web view's list of loads stays empty.
  EXPECT_TRUE(screen->webView()->loads().empty());
  EXPECT_FALSE(screen->shouldStartLoad(*screen->webView(), "NEWSAPP://open?id=1", ui::WebNavigationType::LinkClicked));
  EXPECT_FALSE(screen->shouldStartLoad(*screen->webView(), "http://m.news.example/", ui::WebNavigationType::Other));
  // Only the home address itself is blocked. With "a" added, it is an ordinary page of the same
  // site and may load.
  EXPECT_TRUE(screen->shouldStartLoad(*screen->webView(), "http://m.news.example/a", ui::WebNavigationType::Other));
  // Not JSON: nothing loads, the menu still works.
  auto broken = article("{not json");
  EXPECT_TRUE(broken->webView()->loads().empty());
  EXPECT_EQ(broken->title(), "");
}

TEST_F(OpinionPagesTest, ASharedArticleGoesWithItsThumbnailOrWithoutWhenItCannotBeRead) {
  server_.serveBytes("/thumb.png", *platform::readWholeText(UVARLO_TEST_SOURCE_ROOT "/resources/VeskSubApplication.bundle/icon_red.png"),
                     "image/png");
  auto& kit = ui::ShareKit::shared();
  // One picture that the server has, one that it has no route for, and one with a scheme other
  // than http. The last two must not hold up the share, which goes out without a thumbnail.
  for (const std::string img : {"/thumb.png", "/missing.png", "file:///tmp/x.png"}) {
    // Paths beginning with "/" get the server's address in front, while the `file:` address goes
    // into the JSON as it stands.
    auto screen = article(R"({"title":"标题","media":"来源","url":")" + base_ + R"(/a","img":")" +
                          (img[0] == '/' ? base_ + img : img) + "\"}");
    screen->shareWithUM();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(kit.predefinedPlatforms(), (std::vector<ui::SharePlatform>{ui::SharePlatform::Sms, ui::SharePlatform::Email,
                                                                          ui::SharePlatform::WeChatSession,
                                                                          ui::SharePlatform::WeChatTimeline}));
    const std::size_t before = kit.shares().size();
    // Index 2 is the third platform in the list checked above, the WeChat session.
    tapPanel(2);
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return kit.shares().size() > before; }, 10));
    const ui::ShareRecord& r = kit.shares().back();
    EXPECT_EQ(r.platform, ui::SharePlatform::WeChatSession);
    EXPECT_EQ(r.title, "标题");
    EXPECT_EQ(r.description, "来源");
    EXPECT_EQ(r.webpageUrl, base_ + "/a");
    // The served icon arrives as 8 by 8, and 0 by 0 stands for a share without a thumbnail.
    EXPECT_EQ(r.thumbnailSize, (img == "/thumb.png" ? ui::Size{8, 8} : ui::Size{0, 0})) << img;
    // The next round must find its own panel, so the old one has to be out of the window first.
    platform::VirtualTime::runUntil([&] { return panel() == nullptr; }, 2);
  }
  // Favourites are registered with the kit although the panel does not offer them.
  EXPECT_TRUE(kit.isRegistered(ui::SharePlatform::WeChatFavorite));
}

}  // namespace
}  // namespace business
