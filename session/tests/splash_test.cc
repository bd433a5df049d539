// The launch-page screen: countdown, skip and swipe-out on the manual clock,
// one leave however many fire, page links with the token only for the
// configured hosts, and its picture.
#include "session/splash.h"

#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "session/countdown_ring.h"
#include "session/tests/session_test_env.h"

namespace session {
namespace {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;

// Drives the launch-page screen from saved settings and picture files, with time moved by hand.
// savePages() writes the pictures and the JSON that describes them, and showSplash() then builds a
// screen whose two callbacks feed leaves_ and opened_, the values the tests check. Pages have to
// be saved before the screen is shown. The token hosts are static on the controller and so outlive
// a test, which is why the destructor empties them.
class SplashTest : public testing::SessionTest {
 protected:
  void savePages(int count, int seconds) {
    const std::string folder = foundation::StringUtil::getGuideImagePath();
    platform::createFolder(folder);
    platform::Array names;
    std::string links;
    const ui::Color colours[] = {ui::Color::rgb255(229, 57, 53), ui::Color::rgb255(67, 160, 71)};
    for (int i = 0; i < count; ++i) {
      const std::string name = "p" + std::to_string(i) + "ios-" + std::to_string(i + 1) + "@2x.png";
      ASSERT_TRUE(testing::drawMark({375, 667}, colours[i % 2], "广告 " + std::to_string(i + 1))
                      .writePng(folder + "/" + name)
                      .isOk());
      names.push_back(platform::Value(name));
      if (i) links += ",";
      // Just page 0 gets a real link; later pages get a single space, which stands for a page
      // without a link.
      links += R"({"imageUrl":"http://h/p)" + std::to_string(i) + "-" + std::to_string(i + 1) +
               R"(.png","downloadFrom":")" + (i == 0 ? "https://ads.example.test/a?id=1" : " ") + R"("})";
    }
    UD::getUserDefaults()->set("imageNameArray", platform::Value(names));
    UD::saveGuideImageName(R"({"linkUrl":[)" + links + R"(],"intervalTime":)" + std::to_string(seconds) +
                           R"(,"advType":"img"})");
  }
  std::shared_ptr<GuideImageViewController> showSplash() {
    auto vc = std::make_shared<GuideImageViewController>([this] { ++leaves_; },
                                                         [this](const std::string& a) { opened_.push_back(a); });
    return show(vc);
  }
  ~SplashTest() override { GuideImageViewController::setTokenHosts({}); }

  int leaves_ = 0;
  std::vector<std::string> opened_;
};

TEST_F(SplashTest, CountdownLeavesOnceWhenTheTimeIsUp) {
  savePages(2, 3);
  auto vc = showSplash();
  EXPECT_TRUE(vc->hasPageControl());
  // The clock stops at 2.9 of 3 seconds, then moves to 3.1, so the leave has to fall between the
  // two.
  platform::VirtualTime::advance(2.9);
  EXPECT_EQ(leaves_, 0);
  platform::VirtualTime::advance(0.2);
  EXPECT_EQ(leaves_, 1);
  // A tap after the countdown has already left must not call the callback a second time.
  vc->myTap();
  EXPECT_EQ(leaves_, 1);
}

TEST_F(SplashTest, SkipStopsTheCountdownAndLeaves) {
  savePages(1, 5);
  auto vc = showSplash();
  EXPECT_FALSE(vc->hasPageControl());
  ASSERT_TRUE(driver_.tapText("跳过"));
  EXPECT_EQ(leaves_, 1);
  EXPECT_FALSE(vc->circleCounter().isRunning());
  // Six seconds exceed the five-second countdown, so a counter still running would have raised
  // leaves_ to 2.
  platform::VirtualTime::advance(6);
  EXPECT_EQ(leaves_, 1);
}

TEST_F(SplashTest, SwipePastTheLastPageLeavesOnlyWithTwoOrMorePages) {
  struct Case {
    int pages;
    double overscroll;
    int leaves;
  };
  // The limit lies between 49 and 51 points past the last page. With two pages the last one starts
  // at 375, so offset 426 leaves and 424 does not; a single page stays even at 51.
  const Case cases[] = {{2, 51, 1}, {2, 49, 0}, {1, 51, 0}};
  for (const Case& c : cases) {
    // All cases share one fixture, so the count from the case before has to be cleared.
    leaves_ = 0;
    savePages(c.pages, 30);
    auto vc = showSplash();
    ui::ScrollView& s = vc->imageScrollView();
    s.setContentOffset({(c.pages - 1) * 375.0 + c.overscroll, 0});
    EXPECT_EQ(leaves_, c.leaves) << c.pages << " pages, " << c.overscroll;
    EXPECT_EQ(vc->pages(), c.pages - 1);
  }
}

TEST_F(SplashTest, PageLinkCarriesTokenOnlyForConfiguredHosts) {
  UD::setPassword("pw", "zhang");
  UD::saveLoginToken("t&1");
  savePages(2, 30);
  auto vc = showSplash();
  vc->OpenImageLinks(1);  // blank link: nothing
  EXPECT_TRUE(opened_.empty());
  vc->OpenImageLinks(0);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(opened_[0], "https://ads.example.test/a?id=1");  // not a token host
  // Opening a link also stops the countdown, so the screen does not time out behind the opened
  // page.
  EXPECT_FALSE(vc->circleCounter().isRunning());

  // The mixed-case spelling checks that hosts are compared without regard to case.
  GuideImageViewController::setTokenHosts({"Ads.Example.test"});
  struct Case {
    const char* link;
    const char* expected;
  };
  // The token t&1 is escaped to t%261, and it is joined with & if the link already has a query,
  // otherwise with ?. The last three links contain the configured name as a prefix of a longer
  // host, inside the query and before the @, and none of these counts as the host.
  const Case cases[] = {
      {"https://ads.example.test/a?id=1", "https://ads.example.test/a?id=1&token=t%261&usercode=zhang"},
      {"https://ads.example.test/a", "https://ads.example.test/a?token=t%261&usercode=zhang"},
      {"https://ads.example.test.evil.test/a", "https://ads.example.test.evil.test/a"},
      {"https://evil.test/?r=ads.example.test", "https://evil.test/?r=ads.example.test"},
      {"https://ads.example.test@evil.test/", "https://ads.example.test@evil.test/"},
  };
  for (const Case& c : cases) EXPECT_EQ(GuideImageViewController::linkWithToken(c.link), c.expected) << c.link;
}

TEST_F(SplashTest, PictureMatchesGolden) {
  savePages(2, 5);
  showSplash();
  // Stopping at one second of five keeps the countdown at the same point in each run, which the
  // picture comparison needs.
  platform::VirtualTime::advance(1);
  expectGolden("guide_page");
}

}  // namespace
}  // namespace session
