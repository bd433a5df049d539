// The display helpers, the detail page builder and the activity sections.
#include <gtest/gtest.h>

#include "platform/dates.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/news/centre/activity_screens.h"
#include "subapps/news/centre/common_method.h"
#include "subapps/news/centre/detail_page.h"
#include "subapps/news/centre/root_screens.h"
#include "platform/json.h"
#include "platform/runloop.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_news.h"

namespace news {
namespace {

TEST(NewsHelpers, CountTitles) {
  const struct {
    std::int64_t count;
    const char* title;
  } cases[] = {{0, "赞"},        {7, "7"},           {9999, "9999"},     {10000, "1万"}, {10999, "1万"},
               {11000, "1.1万"}, {100000, "10万"}, {1234567, "123.4万"}, {-3, "-3"}};
  for (const auto& c : cases) EXPECT_EQ(countTitle(c.count, "赞"), c.title) << c.count;
}

TEST(NewsHelpers, TagsAreStrippedInOnePass) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"<p>Hello</p>", "Hello"}, {"no tags", "no tags"}, {"", ""},
               {"a &amp; <b>b</b> <c", "a &amp; b <c"}, {"<<b>>x", ">x"}};
  for (const auto& c : cases) EXPECT_EQ(filterHTML(c.in), c.out) << c.in;
}

TEST(NewsHelpers, MonthsAsNumbersNewestFirstItemsInOrder) {
  platform::Array items;
  for (const char* m : {"9", "12", "9", "10"}) items.push_back(platform::Dictionary{{"month", m}, {"n", items.size()}});
  const auto groups = newActivityData(items);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0][0]["month"].string(), "12");
  EXPECT_EQ(groups[1][0]["month"].string(), "10");
  ASSERT_EQ(groups[2].size(), 2u);
  EXPECT_EQ(groups[2][0]["n"].intValue(), 0);
  EXPECT_EQ(groups[2][1]["n"].intValue(), 2);
  EXPECT_TRUE(monthBefore("2017-05", "2017-03"));
}

TEST(NewsHelpers, SmartTime) {
  platform::ScopedManualClock clock;
  // 2027-01-01 10:00 and 2026-06-15 15:00, in the test profile's zone.
  const double newYear = platform::DateFormatter("yyyy-MM-dd HH:mm").parse("2027-01-01 10:00").value();
  const double june = platform::DateFormatter("yyyy-MM-dd HH:mm").parse("2026-06-15 15:00").value();
  auto at = [](double t) { return std::to_string(static_cast<long long>(t)); };
  EXPECT_EQ(smartTime(at(june - 30), june), "刚刚");
  EXPECT_EQ(smartTime(at(june - 300), june), "5分钟前");
  EXPECT_EQ(smartTime(at(june - 3 * 3600), june), "3小时前");
  EXPECT_EQ(smartTime(at(june - 20 * 3600), june), "昨天 19:00");
  EXPECT_EQ(smartTime(at(newYear - 12 * 3600), newYear), "2026-12-31 22:00");
  EXPECT_EQ(smartTime(at(june + 600), june), "刚刚");
  EXPECT_EQ(smartTime(at(june - 40 * 86400), june), "05-06 15:00");
}

TEST(NewsDetailPage, GoldenPageAt375) {
  platform::ScopedManualClock clock;
  DetailPage page;
  page.title = "<b>&";
  page.taxonomy = "文体";
  page.createdTime = "1000999";  // 1000.999 s: the second below it
  page.text = "<p>[IMG0]</p><p>[img0]</p>[Img1]";
  page.images = {{"[IMG0]", "1000", "500", "http://p/a.png"}, {"[IMG1]", "200", "100", "http://p/b.png\""}};
  const std::string time = platform::DateFormatter("yyyy-MM-dd HH:mm:ss").format(1000);
  const std::string onload = "this.onclick = function() {  window.location.href = 'sx:src=' +this.src;};";
  const std::string a = "<div class=\"img-parent\"><img onload=\"" + onload +
                        "\" width=\"360.000000\" height=\"180.000000\" src=\"http://p/a.png\"></div>";
  const std::string b = "<div class=\"img-parent\"><img onload=\"" + onload +
                        "\" width=\"200.000000\" height=\"100.000000\" src=\"http://p/b.png&quot;\"></div>";
  EXPECT_EQ(detailPageHtml(page, 375, "file:///r/Detail.css"),
            "<html><head><link rel=\"stylesheet\" href=\"file:///r/Detail.css\"></head><body bgcolor=\"#F3F3F3\">"
            "<div class=\"title\">&lt;b&gt;&amp;</div><h3 align=\"left\"><font color=\"gray\"> 文体  " +
                time + "</font></h3><font color=\"gray\"><p>" + a + "</p><p>" + a + "</p>" + b +
                "</font></body></html>");
  // The headline keeps a ref text as text.
  page.title = "[IMG0]";
  page.taxonomy.clear();
  EXPECT_EQ(detailPageBody(page, 375).find("<div class=\"title\">[IMG0]</div>"), 0u);
}

TEST(NewsSections, NextPageJoinsTheContinuingMonth) {
  auto model = [](const char* month, const char* title) {
    ActivityCellModel m;
    m.month = month;
    m.title = title;
    return m;
  };
  std::vector<std::vector<ActivityCellModel>> list{{model("12", "a")}, {model("10", "b")}};
  mergeNextPage(list, {{model("10", "c")}, {model("9", "d")}});
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].size(), 2u);
  EXPECT_EQ(list[1][1].title, "c");
  EXPECT_EQ(sectionTitle(list[2]), "9月");
  mergeNextPage(list, {});
  EXPECT_EQ(list.size(), 3u);
  EXPECT_EQ(sectionTitle({model("", "x")}), "月");
}

TEST(NewsRoot, LayoutByScreen) {
  const struct {
    double w, h, head, first, width;
  } cases[] = {{320, 568, 35, 106.6, 106.6}, {320, 480, 35, 106.6, 106.6}, {414, 736, 46, 138, 138},
               {375, 667, MainLayout{}.headViewHight, MainLayout{}.firstViewHight, MainLayout{}.firstWidth}};
  for (const auto& c : cases) {
    const MainLayout l = mainLayoutFor(c.w, c.h);
    EXPECT_EQ(l.headViewHight, c.head) << c.w;
    EXPECT_EQ(l.firstViewHight, c.first) << c.w;
    EXPECT_EQ(l.firstWidth, c.width) << c.w;
  }
  EXPECT_EQ(mainLayoutFor(320, 568).activityTop, 20);
}

}  // namespace
}  // namespace news

namespace news {
namespace {

TEST(NewsHelpers, TheModelsAndHelpersNoScreenCalls) {
  platform::RunLoop::setMainThread();
  const auto item = platform::parseJson(R"({"id":57,"likeCount":12,"title":"T","month":9,
      "images":[{"ref":"[a]","src":"http://p/1.png","width":10,"height":"5"}],"img":[{"ref":"[b]"}]})")
                        .value()
                        .dictionary();
  const ActivityCellModel m = ActivityCellModel::fromDict(item);
  EXPECT_EQ(m.likeCount, "12");
  EXPECT_EQ(m.id, "57");
  EXPECT_EQ(m.month, "9");
  EXPECT_TRUE(m.thumbnail.empty());
  ASSERT_EQ(m.images.size(), 1u);
  EXPECT_EQ(m.images[0]["width"].intValue(), 10);
  EXPECT_EQ(ActivityCellModel::detailWithDict(item).images[0]["ref"].string(), "[b]");
  const DetailWebModel page = DetailWebModel::detailWithDict(item);
  EXPECT_EQ(page.title, "T");
  ASSERT_EQ(page.img.size(), 1u);
  EXPECT_EQ(page.img[0].ref, "[b]");
  EXPECT_TRUE(DetailWebModel::detailWithDict({}).img.empty());

  EXPECT_EQ(withoutNulls(platform::parseJson(R"({"a":null,"b":[1,null,{"c":null}]})").value()),
            platform::parseJson(R"({"b":[1,{}]})").value());

  platform::ui::View parent;
  EXPECT_EQ(lastSubviewOnX(parent), nullptr);
  auto a = std::make_shared<platform::ui::View>(platform::ui::Rect(5, 9, 1, 1));
  auto b = std::make_shared<platform::ui::View>(platform::ui::Rect(5, 2, 1, 1));
  parent.addSubview(a);
  parent.addSubview(b);
  EXPECT_EQ(lastSubviewOnX(parent), a.get());  // the earliest of equals
  EXPECT_EQ(lastSubviewOnY(parent), a.get());

  const platform::Dictionary version = veskUpdateNewVersion();
  const auto& req = version["req"].array();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_TRUE(req[0]["h"].at(0)["u.s"].string().ends_with("&m=getAppVersion"));
  EXPECT_EQ(req[1]["b"].at(0)["deviceType.s"].string(), "ios");
  EXPECT_EQ(req[1]["b"].at(0)["platformType.s"].string(), "2");

  std::vector<platform::Dictionary> stamped{{{"time", 1000999}}};
  setTimeidAttributeWithModelArray(stamped, "time");
  EXPECT_EQ(stamped[0]["timeid"].longLongValue(),
            std::stoll(platform::DateFormatter("yyyyMMddHHmmss").format(1000)));

  EXPECT_EQ(arrayToJson({1, "二"}), R"([1,"二"])");
  const ModuleModel module = ModuleModel::productWithDict({{"title", "新闻"}, {"icon", "news"}});
  EXPECT_EQ(module.icon, "news");
  EXPECT_EQ(testpeer::PeerNews::modeNamed("nulls"), testpeer::PeerNews::Mode::Nulls);
  EXPECT_FALSE(testpeer::PeerNews::modeNamed("later"));

  // The news app joins the app list on request, once.
  testpeer::PeerNews peer;
  testpeer::PeerAppsHttp apps;
  apps.setApps({platform::Dictionary{{"appid", 200}}});
  EXPECT_FALSE(peer.addAppToList());
  peer.setAppService(&apps);
  peer.setApp(platform::Dictionary{{"appid", 131}, {"iosbudleid", "VeskMainViewController"}});
  EXPECT_TRUE(peer.addAppToList());
  EXPECT_TRUE(peer.addAppToList());
  ASSERT_EQ(apps.apps().size(), 2u);
  EXPECT_EQ(apps.apps()[1]["appid"].intValue(), 131);
}

}  // namespace
}  // namespace news
