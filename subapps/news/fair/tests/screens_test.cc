// The fair's screens on a window of their own against the peer's fair
// server: the home's count, the ticket list and its shares through the
// share sheet and the share kit, the sheet's geometry, and the scanner fed
// through the capture stand-in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/json.h"
#include "platform/media/barcode_capture.h"
#include "platform/media/capture_devices.h"
#include "platform/media/system_sound.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/news_images.h"
#include "subapps/news/fair/fair_screens.h"
#include "subapps/news/fair/scanner.h"
#include "subapps/news/fair/share_sheet.h"
#include "subapps/news/fair/tests/fair_test_support.h"

namespace fair::testing {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using Mode = testpeer::PeerFair::Mode;
using Method = testpeer::PeerFair::Method;

class FairScreensTest : public FairServerTest {
 protected:
  void SetUp() override {
    FairServerTest::SetUp();
    // The bundle root is global state, kept here so that TearDown() can put it back. The tests
    // read pictures from the source tree, found through the environment or, failing that, the root
    // compiled in.
    previousBundle_ = platform::AppHome::bundleRoot();
    const char* source = std::getenv("UVARLO_SOURCE_DIR");
    platform::AppHome::setBundleRoot(std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources");
    auto& devices = media::MediaDevices::shared();
    devices.resetForTesting();
    devices.setCameraDevices(true, false);
    devices.setCameraAuthorization(media::AuthorizationStatus::Authorized);
    media::SystemSound::resetForTesting();
    ui::ShareKit::shared().resetForTesting();
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->setRootViewController(nullptr);
    // Walks a copy of the list, because removeFromSuperview() changes the window's own list during
    // the loop.
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) v->removeFromSuperview();
    window_.reset();
    nav_.reset();
    // Runs the clock on, after the window is gone, so that timers such as those of toasts fire
    // before the next test.
    platform::VirtualTime::advance(3);
    media::MediaDevices::shared().resetForTesting();
    ui::ShareKit::shared().resetForTesting();
    FairServerTest::TearDown();
    platform::AppHome::setBundleRoot(previousBundle_);
  }
  ui::NavigationController& show(std::shared_ptr<ui::ViewController> root) {
    nav_ = std::make_shared<ui::NavigationController>(std::move(root));
    window_->setRootViewController(nav_);
    driver_.settle();
    return *nav_;
  }
  // Settles the screen after the condition holds, or after the limit, so that the following checks
  // see finished layout. The result tells which of the two it was.
  bool wait(const std::function<bool()>& done, double limit = 40) {
    const bool ok = runUntil(done, limit);
    driver_.settle();
    return ok;
  }
  std::shared_ptr<VeskShoppingMainViewController> openHome() {
    auto home = std::make_shared<VeskShoppingMainViewController>();
    home->userID = "1001";
    show(home);
    return home;
  }
  // Finds the sheet among the window's direct children, where it is shown. The pointer isn't
  // owning and holds only while the sheet stays in the window; null means that no sheet is open.
  ActionSheetView* sheet() const {
    for (const auto& v : window_->subviews()) {
      if (auto* s = dynamic_cast<ActionSheetView*>(v.get())) return s;
    }
    return nullptr;
  }
  // The first row's count.
  std::string countText(VeskShoppingMainViewController& home) {
    auto* cell = dynamic_cast<ShareTableViewCell*>(home.tableView()->cellForRow(ui::IndexPath{0, 0}));
    // The "?" for a missing row can't be mistaken for the empty text that a count of 0 shows.
    return cell ? cell->ticketNumLabel().text() : "?";
  }

  std::string previousBundle_;
  // Declared before the window, so the screen size and the text measurer are in place when views
  // are made and are still there when they are destroyed. The geometry below assumes this
  // profile's screen of 375 by 667.
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

// ---- the home ----

TEST_F(FairScreensTest, TheHomeShowsTheCountAndRefetchesItAfterTheList) {
  auto home = openHome();
  ASSERT_TRUE(wait([&] { return home->ticketNum().has_value(); }));
  EXPECT_EQ(countText(*home), "3个");
  EXPECT_EQ(home->overlay(), nullptr);
  EXPECT_TRUE(ui::ShareKit::shared().isRegistered(ui::SharePlatform::WeChatSession));
  EXPECT_TRUE(ui::ShareKit::shared().isRegistered(ui::SharePlatform::QQ));

  ASSERT_TRUE(driver_.tapText("分享入场券"));
  // Opening the list marks its fairs as seen. The test waits for that request before going back,
  // since the new count would otherwise race with the mark.
  ASSERT_TRUE(wait([&] { return peer_.requestsOf(kSetCheckFlagPath).size() == 1; }));
  nav_->popViewController(false);
  // The first count request came when the home opened; the second one proves that returning
  // fetches it again.
  ASSERT_TRUE(wait([&] { return peer_.requestsOf(kNotCheckNumPath).size() == 2; }));
  ASSERT_TRUE(wait([&] { return home->overlay() == nullptr; }));
  // All three fairs are now seen, so the number is a known 0, which the row shows as no text.
  EXPECT_EQ(home->ticketNum()->intValue(), 0);
  EXPECT_EQ(countText(*home), "");
}

TEST_F(FairScreensTest, AFailedCountEndsTheOverlayWithTheText) {
  for (Mode mode : {Mode::Code500, Mode::Array, Mode::Code2003}) {
    peer_.setMode(Method::Count, mode);
    auto home = openHome();
    ASSERT_TRUE(wait([&] { return driver_.findByText(kRequestFailedText) != nullptr; }));
    EXPECT_EQ(home->overlay(), nullptr);
    // The number stays unknown instead of becoming 0, so a failed request can be told from
    // "nothing new".
    EXPECT_FALSE(home->ticketNum().has_value());
    // Waits the text out. Besides checking that it goes away, this keeps the next round's search
    // from finding the old message.
    platform::VirtualTime::advance(3);
    driver_.settle();
    EXPECT_EQ(driver_.findByText(kRequestFailedText), nullptr);
    EXPECT_EQ(ui::ProgressOverlay::forView(*window_), nullptr);
  }
}

TEST_F(FairScreensTest, TheTicketCountTextOfTheFirstRow) {
  ShareTableViewCell cell;
  const struct {
    std::optional<platform::Value> count;
    const char* text;
  } cases[] = {{std::nullopt, ""}, {platform::Value(0), ""}, {platform::Value(3), "3个"}, {platform::Value("12"), "12个"}};
  for (const auto& c : cases) {
    cell.setTicketCount(c.count);
    EXPECT_EQ(cell.ticketNumLabel().text(), c.text);
  }
}

TEST_F(FairScreensTest, MainCollectionCellSizesItsPictureByScreen) {
  // The third case is as wide as the second but only 480 high and still gets the small sizes, so
  // width alone doesn't decide.
  for (const auto& [width, height, side, name] :
       {std::tuple{320.0, 568.0, 60.0, 14.0}, std::tuple{375.0, 667.0, 70.0, 20.0}, std::tuple{375.0, 480.0, 60.0, 14.0}}) {
    platform::DeviceProfile p = platform::DeviceProfile::golden();
    p.screenWidth = width;
    p.screenHeight = height;
    // Replaces the fixture's profile for one round and must be in place before the cell is made,
    // which takes its sizes from the screen.
    platform::ScopedDeviceProfile scoped(p);
    MainCollectionCell cell;
    cell.setModel(news::ModuleModel{"分享入场券", "icon_share"});
    EXPECT_EQ(cell.iconImageWidth(), side);
    EXPECT_EQ(cell.iconImageHeight(), side);
    EXPECT_EQ(cell.nameLabelHeigt(), name);
    EXPECT_EQ(cell.nameLabel().text(), "分享入场券");
    EXPECT_GT(cell.iconImageView().image().size().width, 0);
  }
}

// ---- the ticket list ----

TEST_F(FairScreensTest, TheListMarksItsFairsSeenOnceInOrder) {
  auto list = std::make_shared<ShareEntranceViewController>();
  list->setUserID("1001");
  show(list);
  ASSERT_TRUE(wait([&] { return peer_.requestsOf(kSetCheckFlagPath).size() == 1; }));
  // Gives a second, unwanted mark the time to arrive before the requests are counted.
  platform::VirtualTime::settle();
  const auto marks = peer_.requestsOf(kSetCheckFlagPath);
  ASSERT_EQ(marks.size(), 1u);
  // The ids keep the list's order, and the text id "8" goes out as a number like the others.
  EXPECT_EQ(*platform::writeJson(marks[0].params["purchaseIds"]), "[7,8,9]");
  EXPECT_FALSE(list->tableView()->isHidden());
  EXPECT_TRUE(list->noTicketView()->isHidden());
  EXPECT_EQ(list->overlay(), nullptr);
  ASSERT_NE(driver_.findByText("已经分享3人"), nullptr);
  EXPECT_NE(driver_.findByText("已经分享0人"), nullptr);  // no "count"
}

TEST_F(FairScreensTest, AnEmptyListShowsTheEmptyViewAndStillMarks) {
  peer_.setFairs("1001", {});
  auto list = std::make_shared<ShareEntranceViewController>();
  list->setUserID("1001");
  show(list);
  // The mark is the last visible effect of loading the list, so waiting for it also covers the
  // views checked below. An empty list still sends it, with an empty array.
  ASSERT_TRUE(wait([&] { return peer_.requestsOf(kSetCheckFlagPath).size() == 1; }));
  EXPECT_TRUE(list->tableView()->isHidden());
  EXPECT_TRUE(list->topView()->isHidden());
  EXPECT_FALSE(list->noTicketView()->isHidden());
  EXPECT_EQ(peer_.requestsOf(kSetCheckFlagPath)[0].params["purchaseIds"].size(), 0u);
}

TEST_F(FairScreensTest, AFailedListEndsTheOverlayWithTheText) {
  peer_.setMode(Method::List, Mode::Stall);
  auto list = std::make_shared<ShareEntranceViewController>();
  list->setUserID("1001");
  show(list);
  // The limit of 25 lies just above the client's time-out: long enough for it to fire, short
  // enough to notice a much later one.
  ASSERT_TRUE(wait([&] { return driver_.findByText(kRequestFailedText) != nullptr; }, 25));
  EXPECT_EQ(list->overlay(), nullptr);
  // Nothing was shown to the user, so nothing may be marked as seen.
  EXPECT_TRUE(peer_.requestsOf(kSetCheckFlagPath).empty());
}

TEST_F(FairScreensTest, SharesCarryThePlaceholderUntilThePictureArrivesAndGoByIndex) {
  peer_.setFairs("1001", {fairObject(7, "春季内购会", 3)});
  registerShareTargets();
  // The picture is held back: the share carries the placeholder.
  server_.stall("GET", "/vesk-qrm-web/pic/fair.png");
  auto list = std::make_shared<ShareEntranceViewController>();
  list->setUserID("1001");
  show(list);
  // The row and the end of the overlay are enough here; the picture can't arrive while its route
  // is stalled.
  ASSERT_TRUE(wait([&] { return driver_.findByText("分享") != nullptr && list->overlay() == nullptr; }));
  list->shareItem(list->purchaseData()[0]);
  driver_.settle();
  ASSERT_NE(sheet(), nullptr);
  const ui::Size placeholder = news::newsImage(kTicketPlaceholder).size();
  // Calls the controller directly, past the sheet, to test the mapping from index to target. Index
  // 0 goes to the chat, while 2 has no target and must leave the number of shares at one.
  list->shareTo(0);
  list->shareTo(2);
  driver_.settle();
  auto& kit = ui::ShareKit::shared();
  ASSERT_EQ(kit.shares().size(), 1u);
  EXPECT_EQ(kit.shares()[0].platform, ui::SharePlatform::WeChatSession);
  EXPECT_EQ(kit.shares()[0].thumbnailSize, placeholder);
  EXPECT_EQ(kit.shares()[0].title, "春季内购会");
  EXPECT_EQ(kit.shares()[0].description, "春季内购会的介绍");
  EXPECT_EQ(kit.shares()[0].webpageUrl, server_.url("/vesk-qrm-web") + "/internal_purchase?id=7&introducer_code=1001");

  // With the picture served, the row's button shares it, to Moments.
  platform::VirtualTime::advance(1);
  // Closes the sheet left from the first half, so that the one found after the next tap is a new
  // one.
  sheet()->tappedCancel();
  ASSERT_TRUE(wait([&] { return sheet() == nullptr; }));
  testpeer::PeerFair served;
  served.setKeys(kKey, kIv, kSuffix);
  served.setFairs("1001", {fairObject(7, "春季内购会", 3)});
  // Installing a second peer on the running server replaces the stalled routes, so the picture can
  // now be fetched. From here on requests are recorded by this peer and not by peer_.
  served.install(server_);
  ASSERT_TRUE(driver_.tapText("分享"));
  ASSERT_NE(sheet(), nullptr);
  // Choosing a target before the picture is loaded would share the placeholder again and hide the
  // difference this half is about.
  ASSERT_TRUE(wait([&] { return list->thumbnail() && !list->thumbnail()->isLoadingImage(); }));
  // Goes through the real button: tag 201 is index 1, which the controller maps to the timeline.
  auto* moments = dynamic_cast<ui::Button*>(sheet()->topsheetView()->viewWithTag(ActionSheetView::kGridTagBase + 1));
  ASSERT_NE(moments, nullptr);
  ASSERT_TRUE(driver_.tap(*moments));
  ASSERT_TRUE(wait([&] { return kit.shares().size() == 2 && sheet() == nullptr; }));
  EXPECT_EQ(kit.shares()[1].platform, ui::SharePlatform::WeChatTimeline);
  // This is the served picture's size and differs from the placeholder's, which proves the swap.
  EXPECT_EQ(kit.shares()[1].thumbnailSize, (ui::Size{320, 180}));
  EXPECT_EQ(kit.shares()[1].webpageUrl, kit.shares()[0].webpageUrl);
}

// ---- the sheet ----

TEST_F(FairScreensTest, TheSheetsGeometry) {
  struct Case {
    std::vector<std::string> titles;
    std::vector<std::string> images;
    std::string prompt;
    int style;
    // The expected panel height, the height of its white part, the y of the first entry and the y
    // of the cancel button. The white part exists in grid style only, so the list case leaves it
    // at 0.
    double panel, top, firstY, cancelY;
  };
  // For the grid with a prompt, 223 - 64 = 159, 45 + 7 = 52 and 223 - 57 = 166. Without it the
  // same three lose 45. For the list, 3 * 50 + 45 + 57 = 252, and the button starts at 252 - 50 =
  // 202.
  const Case cases[] = {
      {{"", ""}, {"wechat", "wechatquan"}, "分享", 0, 223, 159, 52, 166},
      {{"", ""}, {"wechat", "wechatquan"}, "", 0, 178, 114, 7, 121},
      {{"甲", "乙", "丙"}, {}, "分享", 1, 252, 0, 45, 202},
  };
  for (const Case& c : cases) {
    auto s = ActionSheetView::initWithShareHeadOprationWith(c.titles, c.images, c.prompt, c.style);
    window_->addSubview(s);
    // Twice the animation's 0.25 seconds, so the panel is measured at rest and not on its way up.
    platform::VirtualTime::advance(0.5);
    driver_.settle();
    const ui::Rect panel = s->backGroundView().frame();
    EXPECT_EQ(panel.height(), c.panel);
    EXPECT_EQ(panel.y(), 667 - c.panel);
    EXPECT_EQ(panel.x(), c.style == 0 ? 7 : 0);
    EXPECT_EQ(s->cancelBtn().frame().y(), c.cancelY);
    if (c.style == 0) {
      EXPECT_EQ(s->topsheetView()->frame().height(), c.top);
      auto* first = s->topsheetView()->viewWithTag(200);
      auto* second = s->topsheetView()->viewWithTag(201);
      ASSERT_TRUE(first && second);
      EXPECT_EQ(first->frame().y(), c.firstY);
      // The panel is 375 - 14 = 361 wide, so the spacing is (361 - 176) / 3 = 61.67. The first
      // button is at 61.67 + 30 and the second at 2 * 61.67 + 60 + 30.
      EXPECT_NEAR(first->frame().x(), 91.67, 0.01);
      EXPECT_NEAR(second->frame().x(), 213.33, 0.01);
      EXPECT_EQ(s->proL() != nullptr, !c.prompt.empty());
    } else {
      // The rows start at 45, 95 and 145, directly under the prompt.
      for (int i = 0; i < 3; ++i) EXPECT_EQ(s->backGroundView().viewWithTag(100 + i)->frame().y(), 45 + 50 * i);
    }
    s->removeFromSuperview();
  }
}

TEST_F(FairScreensTest, TheSheetReportsOnlyAnEntry) {
  std::vector<int> chosen;
  auto open = [&] {
    auto s = ActionSheetView::initWithShareHeadOprationWith({"", ""}, {"wechat", "wechatquan"}, "分享", 0);
    s->btnClick = [&](int i) { chosen.push_back(i); };
    window_->addSubview(s);
    platform::VirtualTime::advance(0.5);
    driver_.settle();
    return s;
  };
  auto s = open();
  // The panel's corner is at (7, 444), so this point is (180, 76) inside it, right of the first
  // button, which ends at 151.67, and left of the second, which starts at 213.33. A touch there
  // must neither close the sheet nor report anything.
  driver_.tapAt({187, 520});  // the white top sheet between the buttons
  EXPECT_NE(sheet(), nullptr);
  driver_.tapAt({187, 100});  // the backdrop
  ASSERT_TRUE(wait([&] { return sheet() == nullptr; }));
  s = open();
  ASSERT_TRUE(driver_.tap(s->cancelBtn()));
  ASSERT_TRUE(wait([&] { return sheet() == nullptr; }));
  // Checked after both ways of cancelling, so neither may have called btnClick.
  EXPECT_TRUE(chosen.empty());
  s = open();
  ASSERT_TRUE(driver_.tap(*s->topsheetView()->viewWithTag(201)));
  // No wait is needed: the index is reported during the touch, while the sheet is still sliding
  // away.
  EXPECT_EQ(chosen, std::vector<int>{1});
  ASSERT_TRUE(wait([&] { return sheet() == nullptr; }));
}

TEST_F(FairScreensTest, MoreThanTwoPicturesGoInRowsOfFour) {
  auto s = ActionSheetView::initWithShareHeadOprationWith({"a", "b", "c", "d", "e"},
                                                          {"wechat", "wechatquan", "wechat", "wechat", "wechat"}, "", 0);
  window_->addSubview(s);
  platform::VirtualTime::advance(0.5);
  // Five pictures need two rows, so the height is 266 and its white part 202.
  EXPECT_EQ(s->backGroundView().frame().height(), 90 + 88 * 2);
  const double gap = (361 - 240) / 5.0;
  for (int i = 0; i < 5; ++i) {
    const ui::Rect f = s->topsheetView()->viewWithTag(200 + i)->frame();
    EXPECT_NEAR(f.x(), gap + (i % 4) * (60 + gap), 0.01);
    EXPECT_EQ(f.y(), 7 + 88 * (i / 4));
    // The fifth button is alone in the second row, from y = 95 to 183, and must still fit in the
    // white part, which clips its children.
    EXPECT_LE(f.y() + f.height(), s->topsheetView()->frame().height());
  }
  s->removeFromSuperview();
}

// ---- the scanner ----

class FairScannerTest : public FairScreensTest {
 protected:
  // Pushes the scanner on top of an empty root, so that it appears and disappears through
  // navigation as it does in use. Each text it reads is collected in read, apart from what it
  // sends to the server.
  std::shared_ptr<QVScanQRCodeViewController> openScanner() {
    auto scanner = std::make_shared<QVScanQRCodeViewController>([this](const std::string& t) { read.push_back(t); });
    show(std::make_shared<ui::ViewController>());
    nav_->pushViewController(scanner, false);
    driver_.settle();
    return scanner;
  }
  // One call stands for one camera frame that holds a single QR code; calling it again with the
  // same text imitates a code held in view.
  void scan(const std::string& text) {
    media::BarcodeCapture::injectBatch({{media::kBarcodeTypeQR, text, true}});
    driver_.settle();
  }
  std::size_t checks() const { return peer_.requestsOf(kVerifyPath).size(); }
  // Returns the toast's first label, or an empty text when there is no toast.
  std::string toastText(QVScanQRCodeViewController& s) {
    if (!s.toast()) return "";
    for (const auto& v : s.toast()->subviews()) {
      if (auto* l = dynamic_cast<ui::Label*>(v.get())) return l->text();
    }
    return "";
  }
  std::vector<std::string> read;
};

TEST_F(FairScannerTest, OneCodeHeldGoesOnceAndSuccessesCount) {
  auto s = openScanner();
  ASSERT_NE(s->session(), nullptr);
  EXPECT_TRUE(s->session()->isRunning());
  // Five frames are all handed to the reader's callback, but only the first starts a check; the
  // others arrive while that check is running.
  for (int frame = 0; frame < 5; ++frame) scan("http://fair/ticket?id=T1&fair=7");
  ASSERT_TRUE(wait([&] { return s->toast() != nullptr; }));
  EXPECT_EQ(checks(), 1u);
  EXPECT_EQ(toastText(*s), "核销成功+1!");
  EXPECT_EQ(read.size(), 5u);
  const ui::Rect toast = s->toast()->frame();
  // The toast is inset by 60 on both sides, so 255 wide, and sits 200 below the middle of the
  // screen, at y = 533.5.
  EXPECT_EQ(toast, ui::Rect(60, 667 / 2.0 + 200, 375 - 120, 40));
  ASSERT_EQ(media::SystemSound::played().size(), 1u);
  EXPECT_EQ(media::SystemSound::fileOf(media::SystemSound::played()[0].soundId), "scanVoice.mp3");
  // Gone after one second.
  platform::VirtualTime::advance(0.99);
  // Still up at 0.99 seconds and gone at 1.01, which brackets the one second. The scanner must
  // then be free for the next code.
  EXPECT_NE(s->toast(), nullptr);
  platform::VirtualTime::advance(0.02);
  EXPECT_EQ(s->toast(), nullptr);
  EXPECT_FALSE(s->isInCheck());

  scan("http://fair/ticket?id=T1");  // the same ticket again: refused
  ASSERT_TRUE(wait([&] { return s->toast() != nullptr; }));
  EXPECT_EQ(toastText(*s), "入场券已核销");
  // A refusal shows the server's message and leaves the running total at 1, so the next success
  // reads +2.
  EXPECT_EQ(s->hexiaoCount(), 1);
  platform::VirtualTime::advance(1.1);
  scan("http://fair/ticket?id=T2");
  ASSERT_TRUE(wait([&] { return s->toast() != nullptr; }));
  EXPECT_EQ(toastText(*s), "核销成功+2!");
  // One sound for each answered check, the refused one included.
  EXPECT_EQ(media::SystemSound::played().size(), 3u);
}

TEST_F(FairScannerTest, OtherTextsSendNothingAndACodeReadDuringAToastGoesAfterIt) {
  auto s = openScanner();
  scan("https://fair/ticket?id=T1");
  scan("abc");
  platform::VirtualTime::advance(1);
  EXPECT_EQ(checks(), 0u);
  EXPECT_EQ(s->toast(), nullptr);
  EXPECT_TRUE(media::SystemSound::played().empty());

  scan("http://fair/ticket?id=T1");
  ASSERT_TRUE(wait([&] { return s->toast() != nullptr; }));
  // A code read now is dropped and not queued, so it has to be read again after the toast has
  // gone.
  scan("http://fair/ticket?id=T2");  // during the toast: not sent
  EXPECT_EQ(checks(), 1u);
  platform::VirtualTime::advance(1.1);
  scan("http://fair/ticket?id=T2");  // still in front of the camera
  ASSERT_TRUE(wait([&] { return checks() == 2; }));
  EXPECT_EQ(peer_.requestsOf(kVerifyPath)[1].params["tesseraeId"].stringValue(), "T2");
}

TEST_F(FairScannerTest, ATransportFailureShowsTheFailToastAndTheSound) {
  peer_.setMode(Method::Verify, Mode::Stall);
  auto s = openScanner();
  scan("http://fair/ticket?id=T1");
  // The stalled check ends through the client's time-out, which the limit of 25 leaves time for.
  // The toast then carries the general failure text, since there is no server message to show.
  ASSERT_TRUE(wait([&] { return s->toast() != nullptr; }, 25));
  EXPECT_EQ(toastText(*s), kRequestFailedText);
  EXPECT_EQ(s->hexiaoCount(), 0);
  EXPECT_EQ(media::SystemSound::played().size(), 1u);
}

TEST_F(FairScannerTest, LeavingStopsAndReturningRebuildsTheChain) {
  auto s = openScanner();
  auto first = s->session();
  ASSERT_NE(first, nullptr);
  // The scan window is a square of 250 in the middle of the screen, given as fractions with the
  // vertical value first: about 0.313 and 0.167 for its corner, 0.375 and 0.667 for its size.
  const media::RectOfInterest expected{(667 - 250) / 2.0 / 667, (375 - 250) / 2.0 / 375, 250 / 667.0, 250 / 375.0};
  EXPECT_EQ(first->rectOfInterest(), expected);
  EXPECT_TRUE(s->qrView().isLineRunning());
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  driver_.settle();
  // Covering the scanner must stop the camera, take the preview out of the view tree and halt the
  // moving line.
  EXPECT_FALSE(first->isRunning());
  EXPECT_EQ(s->preview()->superview(), nullptr);
  EXPECT_FALSE(s->qrView().isLineRunning());
  nav_->popViewController(false);
  driver_.settle();
  // Returning makes a new session instead of restarting the old one, so the area and the
  // orientation have to be set again; the lines below check that they were.
  ASSERT_NE(s->session(), first);
  EXPECT_TRUE(s->session()->isRunning());
  EXPECT_EQ(s->session()->rectOfInterest(), expected);
  EXPECT_EQ(s->session()->videoOrientation(), media::VideoOrientation::Portrait);
  EXPECT_TRUE(s->qrView().isLineRunning());
}

// No query, or one without any "=", gives no dictionary at all. A pair splits at its first "=",
// repeated keys collect into one flat array, and pairs without "=" or with a malformed escape are
// left out while the rest are kept.
TEST(FairQuery, ParametersOfAnAddress) {
  auto text = [](const std::optional<platform::Dictionary>& d) {
    // Writes "nil" for a missing dictionary, so that it can't be confused with an empty one, which
    // would read {}.
    return d ? *platform::writeJson(platform::Value(*d)) : std::string("nil");
  };
  const struct {
    const char* address;
    const char* json;
  } cases[] = {
      {"http://fair/ticket", "nil"},
      {"http://fair/ticket?abc", "nil"},
      {"http://fair/ticket?id=T1", R"({"id":"T1"})"},
      {"http://fair/ticket?a=b=c", R"({"a":"b=c"})"},
      {"http://fair/ticket?id=T1&id=T2", R"({"id":["T1","T2"]})"},
      {"http://fair/ticket?id=T1&id=T2&id=T3", R"({"id":["T1","T2","T3"]})"},
      {"http://fair/ticket?id=%E7%A5%A8&x", R"({"id":"票"})"},
      {"http://fair/ticket?id=%zz&k=v", R"({"k":"v"})"},
  };
  for (const auto& c : cases) EXPECT_EQ(text(getURLParameters(c.address)), c.json) << c.address;
}

}  // namespace
}  // namespace fair::testing
