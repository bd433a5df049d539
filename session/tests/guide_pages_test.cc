// Launch-page downloads: names per device class, the description's two
// forms, the same set skipped, a missing or non-picture file saving nothing,
// and the download state.
#include "session/guide_download.h"
#include "session/guide_overlay.h"
#include "foundation/localized_strings.h"

#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/ui/image_view.h"
#include "platform/user_defaults.h"
#include "platform/test_clock.h"
#include "platform/testsupport/http_test_server.h"
#include "session/tests/session_test_env.h"

namespace session {
namespace {

namespace ui = platform::ui;
namespace UD = foundation::UserDefaults;

TEST(GuideNamesTest, NamesFollowTheDeviceClass) {
  const std::string url = "http://h/p/welcome-3-x.png";
  struct Case {
    const char* device;
    platform::DeviceProfile profile;
    std::vector<std::string> names;
  };
  // The pad is the case with two names, portrait first and then the plain one, and the comparison
  // checks that order too. The first field is the label printed when a case fails.
  const Case cases[] = {
      {"pad", platform::DeviceProfile::iPad(), {"welcomeios-3_ipad_portrait.png", "welcomeios-3_ipad.png"}},
      {"568", platform::DeviceProfile::iPhone5(), {"welcomeios-3-568h@2x.png"}},
      {"667", platform::DeviceProfile::iPhone6(), {"welcomeios-3@2x.png"}},
      {"736", platform::DeviceProfile::iPhone6Plus(), {"welcomeios-3@3x.png"}},
      {"480", platform::DeviceProfile::iPhone4s(), {"welcomeios-3.png"}},
  };
  for (const Case& c : cases) EXPECT_EQ(guideImageNames(url, c.profile), c.names) << c.device;
  EXPECT_EQ(guideStem("http://h/p/plain.gif"), "plain.gifios-0");  // no "-": the whole last component
  // The first "-" of the whole address lies in the directory "a-b", not in the file name. The text
  // before it ends in "a", and what follows starts with "b" rather than a digit, so the number
  // falls to 0.
  EXPECT_EQ(guideStem("http://h/a-b/x-12y.jpg"), "aios-0");  // cut at the first "-"
}

// An address that is not JSON is taken as one page with default values. The parsed json also gets
// a linkUrl list with one entry, so code reading the json finds the same shape for both forms.
TEST(GuideDescriptionTest, BareAddressBecomesOnePageOfFiveSeconds) {
  const auto bare = GuideDescription::parse("http://h/ad-1.png");
  ASSERT_EQ(bare.links.size(), 1u);
  EXPECT_EQ(bare.links[0].imageUrl, "http://h/ad-1.png");
  EXPECT_EQ(bare.intervalTime, 5);
  EXPECT_EQ(bare.advType, "img");
  EXPECT_EQ(bare.json["linkUrl"].array().at(0)["downloadFrom"].stringValue(), "");

  const auto json = GuideDescription::parse(
      R"({"linkUrl":[{"imageUrl":"http://h/a-1.png","downloadFrom":"https://w/x"},{"imageUrl":"http://h/b-2.png"}],"intervalTime":3,"advType":"img"})");
  ASSERT_EQ(json.links.size(), 2u);
  EXPECT_EQ(json.links[0].downloadFrom, "https://w/x");
  EXPECT_EQ(json.intervalTime, 3);
  // JSON with an empty linkUrl list does not give an empty page list. The whole text is treated as
  // a bare address, so links[0] exists here and holds the JSON text itself.
  EXPECT_EQ(GuideDescription::parse(R"({"linkUrl":[]})").links[0].imageUrl, R"({"linkUrl":[]})");
}

// The downloader is a singleton whose state outlives a test, so it is reset before and after each
// one. Its base address is cleared in the destructor body, which runs before the member server_ is
// destroyed.
class GuideDownloadTest : public testing::SessionTest {
 protected:
  GuideDownloadTest() {
    EXPECT_TRUE(server_.start().isOk());
    // A real encoded picture is needed because the downloader rejects bytes that are not one, as
    // the html case below shows.
    png_ = testing::drawMark({8, 8}, ui::Color::rgb255(1, 2, 3), "").encodePng().value();
    dl().resetForTesting();
    dl().setServerBase(server_.url("/manager/download/"));
  }
  ~GuideDownloadTest() override {
    dl().resetForTesting();
    dl().setServerBase("");
  }
  static DownloadGuideImage& dl() { return DownloadGuideImage::shareDownloadGuideImageSingle(); }
  void serve(const std::string& name, const std::string& bytes) { server_.serveBytes("/manager/download/" + name, bytes); }
  std::string pngText() const { return std::string(png_.begin(), png_.end()); }
  // Gives false when the state is not reached within 30 s of virtual time. The state says that the
  // run ended, not that it succeeded, so callers also check saved().
  bool finished() {
    return platform::VirtualTime::runUntil([] { return dl().downloadStatus() == DownloadGuideImage::kFinished; }, 30);
  }
  // Reads the list kept in the user defaults, which survives a reset of the downloader, and not
  // the downloader's own imageNameArray.
  std::vector<std::string> saved() {
    std::vector<std::string> out;
    for (const auto& v : UD::getUserDefaults()->arrayForKey("imageNameArray")) out.push_back(v.stringValue());
    return out;
  }

  platform::HttpTestServer server_;
  platform::Data png_;
};

constexpr char kTwoPages[] =
    R"({"linkUrl":[{"imageUrl":"http://h/a-1.png","downloadFrom":""},{"imageUrl":"http://h/b-2.png","downloadFrom":""}],"intervalTime":3,"advType":"img"})";

TEST_F(GuideDownloadTest, CompleteSetIsSavedAndTheSameSetSkipped) {
  serve("aios-1@2x.png", pngText());
  serve("bios-2@2x.png", pngText());
  dl().downloadGuideImage(kTwoPages);
  ASSERT_TRUE(finished());
  EXPECT_EQ(saved(), (std::vector<std::string>{"aios-1@2x.png", "bios-2@2x.png"}));
  EXPECT_EQ(UD::getGuideImageSuffix().value_or(""), "png");
  // What is stored as the guide image name is the description's JSON, so its key "intervalTime"
  // can be found in it.
  EXPECT_NE(UD::getGuideImageName().value_or("").find("intervalTime"), std::string::npos);
  EXPECT_TRUE(platform::pathExists(foundation::StringUtil::getGuideImagePath() + "/aios-1@2x.png"));

  // Fetching the same set again stops at the first saved name.
  const std::size_t requests = server_.requestCount();
  // The reset takes the state back from finished to idle but leaves the saved names, and those are
  // what make the second call stop. The 5 s that follow give a request time to show up in the
  // count, and the idle state at the end shows that no run began.
  dl().resetForTesting();
  dl().downloadGuideImage(kTwoPages);
  platform::VirtualTime::advance(5);
  EXPECT_EQ(server_.requestCount(), requests);
  EXPECT_EQ(dl().downloadStatus(), DownloadGuideImage::kIdle);
}

// The first page is good in both cases, yet no name is saved: a set counts only when it is
// complete. The run still ends as finished, so a failed set does not stay in the downloading
// state.
TEST_F(GuideDownloadTest, MissingOrNonPictureFileSavesNothingAndEndsFinished) {
  struct Case {
    const char* what;
    bool serveSecond;
    std::string secondBytes;
  };
  // The order matters because both cases share one server. The 404 case must come first, while
  // nothing has been served under the second name.
  const Case cases[] = {{"404", false, ""}, {"html instead of a picture", true, "<html><script>x</script></html>"}};
  for (const Case& c : cases) {
    // Without the reset, the finished state left by the first case could satisfy finished() before
    // the second run has done anything.
    dl().resetForTesting();
    UD::getUserDefaults()->removeObjectForKey("imageNameArray");
    serve("aios-1@2x.png", pngText());
    if (c.serveSecond) serve("bios-2@2x.png", c.secondBytes);
    dl().downloadGuideImage(kTwoPages);
    ASSERT_TRUE(finished()) << c.what;
    EXPECT_TRUE(saved().empty()) << c.what;
    EXPECT_FALSE(platform::pathExists(foundation::StringUtil::getGuideImagePath() + "/bios-2@2x.png")) << c.what;
  }
}

TEST_F(GuideDownloadTest, StateIsDownloadingWhileNamesAreOutstanding) {
  serve("aios-1@2x.png", pngText());
  // The first name is answered and this one never is, so one name stays outstanding and the state
  // can be observed.
  server_.stall("GET", "/manager/download/bios-2@2x.png");
  dl().downloadGuideImage(kTwoPages);
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [] { return dl().downloadStatus() == DownloadGuideImage::kDownloading; }, 10));
  dl().resetForTesting();  // drops the outstanding answer
}

TEST_F(GuideDownloadTest, NothingHappensWithoutNetwork) {
  ApplicationManager::getManager().setIsNetworkOk(false);
  dl().downloadGuideImage(kTwoPages);
  // The names are not even worked out without a network, so the call stops before it prepares a
  // set.
  EXPECT_TRUE(dl().imageNameArray().empty());
  EXPECT_EQ(server_.requestCount(), 0u);
}

class GuideOverlayTest : public testing::SessionTest {
 protected:
  GuideOverlayTest() {
    // Closing the overlay sets this key to 1, and shouldShow() is false afterwards. It is removed
    // so that a test starts as a first login.
    platform::UserDefaults::standard()->removeObjectForKey("isFirstTimeLogin");
    overlay_ = GuideImageView::initWithImages({"1.gif", "2.png", "3.png", "4.png"});
    window_->addSubview(overlay_);
    driver_.settle();
  }
  // Pages are 375 points wide and counted from 0, so page 3 sits at offset 1125 and shows the
  // picture with tag 103.
  void toPage(int page) { overlay_->scrollView().setContentOffset({page * 375.0, 0}); }
  // The overlay leaves its superview at the end of an animation, so the animations must run out
  // before the check. Closing counts only if the key was written as well.
  bool closed() {
    driver_.waitForAnimations();
    return overlay_->superview() == nullptr &&
           platform::UserDefaults::standard()->objectForKey("isFirstTimeLogin").intValue() == 1;
  }
  std::shared_ptr<GuideImageView> overlay_;
};

TEST_F(GuideOverlayTest, TapOnTheFourthPictureClosesAndSetsFirstTimeLogin) {
  EXPECT_TRUE(GuideImageView::shouldShow());
  toPage(3);
  overlay_->tapImageView(103);
  EXPECT_TRUE(closed());
  EXPECT_FALSE(GuideImageView::shouldShow());
}

// The two steps bracket the delay: the overlay is still there after 4.9 s and gone after 5.1 s.
// The timer starts on reaching the last page.
TEST_F(GuideOverlayTest, TimerOnTheLastPageCloses) {
  toPage(3);
  ASSERT_TRUE(overlay_->hasCloseTimer());
  platform::VirtualTime::advance(4.9);
  EXPECT_NE(overlay_->superview(), nullptr);
  platform::VirtualTime::advance(0.2);
  EXPECT_TRUE(closed());
}

TEST_F(GuideOverlayTest, SwipePastTheEndCloses) {
  toPage(3);
  overlay_->scrollView().setContentOffset({3 * 375.0 + 80, 0});  // fading, still open
  // The background fades in proportion to the distance past the last page: 80 points over 260
  // leave an alpha of about 0.69. At 80 the overlay is still open, at 91 it closes.
  EXPECT_NEAR(overlay_->backgroundColor()->alpha, 1 - 80.0 / 260, 1e-9);
  EXPECT_NE(overlay_->superview(), nullptr);
  overlay_->scrollView().setContentOffset({3 * 375.0 + 91, 0});
  EXPECT_TRUE(closed());
}

TEST_F(GuideOverlayTest, EveryPageShowsItsPicture) {
  for (int tag = 100; tag <= 103; ++tag) {
    auto* page = dynamic_cast<ui::ImageView*>(overlay_->viewWithTag(tag));
    ASSERT_NE(page, nullptr) << tag;
    EXPECT_FALSE(page->image().isNull()) << tag;
    EXPECT_TRUE(page->subviews().empty()) << tag;  // no stand-in text
  }
}

TEST_F(GuideOverlayTest, AMissingPictureShowsThePageTextAndTheWayOnStays) {
  // The fixture has already built an overlay with its pictures present, so that one is taken away
  // and a new one is built after the files are gone.
  overlay_->removeFromSuperview();
  // The scaled variants go too, since an image lookup could otherwise find one of them in place of
  // "1.gif".
  for (const char* name : {"1.gif", "1@2x.gif", "1@3x.gif"}) ASSERT_TRUE(platform::removeItem(bundle_ + "/" + name).isOk());
  overlay_ = GuideImageView::initWithImages({"1.gif", "2.png", "3.png", "4.png"});
  window_->addSubview(overlay_);
  driver_.settle();
  auto* first = dynamic_cast<ui::ImageView*>(overlay_->viewWithTag(100));
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->image().isNull());
  EXPECT_NE(driver_.findByText(foundation::StringUtil::getLocalizableString("guide_page_1")), nullptr);
  toPage(3);
  overlay_->tapImageView(103);
  EXPECT_TRUE(closed());
}

// The 6 s are longer than the 5 s delay, so a timer that kept running after the swipe back would
// have closed the overlay by then.
TEST_F(GuideOverlayTest, LeavingTheLastPageStopsTheTimerAndOtherTapsDoNotClose) {
  toPage(3);
  toPage(2);
  EXPECT_FALSE(overlay_->hasCloseTimer());
  platform::VirtualTime::advance(6);
  overlay_->tapImageView(102);  // not on the last page: nothing
  driver_.waitForAnimations();
  EXPECT_NE(overlay_->superview(), nullptr);
  EXPECT_TRUE(GuideImageView::shouldShow());
}

}  // namespace
}  // namespace session
