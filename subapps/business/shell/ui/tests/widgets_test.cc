// The sub-app's pop-ups, bars and toasts on the test clock: the bar
// families' table, the date pop-up, the overlay's stacking, timing and
// touches, the attributed label's ranges and the search form; goldens of
// the bars, the date pop-up and the toasts; the store screens' spinner and
// notices and the loading ring's steps, with their goldens.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/click_hide_views.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/toasts.h"

namespace business {
namespace {

namespace ui = platform::ui;

// The folder with the shipped pictures; the environment variable wins over the source root built
// into the test.
std::string resources() {
  const char* source = std::getenv("UVARLO_SOURCE_DIR");
  return std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources";
}

// Shows one blank white screen in a window at 375 points, with the real text renderer and a clock
// that moves only when told to. The tests put their pop-ups and bars on screen_'s view and move
// time through driver_ or VirtualTime.
class WidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousBundle_ = platform::AppHome::bundleRoot();
    // Set before any view is made, since pictures are looked up under this root when a view is
    // built.
    platform::AppHome::setBundleRoot(resources());
    screen_ = std::make_shared<ui::ViewController>();
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(screen_);
    window_->makeKeyAndVisible();
    screen_->view()->setBackgroundColor(ui::Color::whiteColor());
    driver_.settle();
  }
  void TearDown() override {
    window_.reset();
    screen_.reset();
    // Runs the work still queued after the window and screen are gone, while the clock and the
    // measurer still exist; only then is the bundle root put back.
    driver_.settle();
    platform::AppHome::setBundleRoot(previousBundle_);
  }
  // Compares the whole rendered screen, not one view, with the stored picture. It first lets the
  // animations finish, so it suits a resting state; tests that need a moment in the middle render
  // for themselves.
  void golden(const char* name) {
    driver_.waitForAnimations();
    const auto result =
        ui::checkGolden(ui::Window::renderScreen(), std::string("subapps/business/shell/ui/tests/goldens/") + name);
    EXPECT_TRUE(result.passed) << result.message;
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  // The bars keep no item of their own: the items outlive them.
  std::vector<std::shared_ptr<ui::NavigationItem>> items_;
  std::shared_ptr<ui::ViewController> screen_;
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

// Checks the buttons of each bar family first as items and then as drawn, with a case between them
// for a picture that can't be found.
TEST_F(WidgetsTest, TheBarFamiliesDressTheirBarsFromOneTable) {
  // The right buttons are expected behind the application-wide spacer, so the placement has to be
  // in force before the first bar is dressed.
  installNavigationItemMargins();
  const struct {
    BarFamily family;
    bool hasAdd;
  } families[] = {{BarFamily::Store, true}, {BarFamily::Staff, false}, {BarFamily::Business, true},
                  {BarFamily::Special, false}};
  int taps = 0;
  for (const auto& f : families) {
    SCOPED_TRACE(barFamilyStyle(f.family).className);
    const NavigationBarConfig config(f.family);
    ui::NavigationItem item;
    config.leftNavigaitonBarButtons(item, [&] { ++taps; });
    // A list of its own, with a spacer of −5 instead of the application-wide −16.
    ASSERT_EQ(item.leftBarButtonItems().size(), 2u);
    EXPECT_EQ(item.leftBarButtonItems()[0]->width(), barSpacer(-5)->width());
    config.rightNavigaitonBarButtons(item, "保存", nullptr);
    ASSERT_EQ(item.rightBarButtonItems().size(), 2u);
    EXPECT_EQ(item.rightBarButtonItems()[0]->width(), barSpacer(kRightItemSpacer)->width());
    // Without a title this asks for the family's add button, and the result tells whether the
    // family has one.
    EXPECT_EQ(config.rightNavigaitonBarButtons(item, nullptr), f.hasAdd);
    auto& back = *item.leftBarButtonItems()[1]->customView();
    EXPECT_EQ(back.bounds().size, ui::Size(12, 20.4));
  }
  // A missing picture leaves the back button bare; it still takes taps.
  platform::AppHome::setBundleRoot(home_.base());
  ui::NavigationItem missing;
  NavigationBarConfig(BarFamily::Store).leftNavigaitonBarButtons(missing, [&] { ++taps; });
  // Put back at once: the bars drawn further down need their pictures.
  platform::AppHome::setBundleRoot(resources());
  auto bareButton = std::dynamic_pointer_cast<ui::Button>(missing.leftBarButtonItems()[1]->customView());
  ASSERT_NE(bareButton, nullptr);
  EXPECT_TRUE(bareButton->currentBackgroundImage().isNull());
  // An item's button has no place on the screen until a bar lays it out, so it is given a frame
  // and put on the view for the tap.
  bareButton->setFrame(ui::Rect(0, 600, 12, 20.4));
  screen_->view()->addSubview(bareButton);
  driver_.tap(*bareButton);
  // One tap, one call: dressing the four bars above ran none of their actions.
  EXPECT_EQ(taps, 1);
  bareButton->removeFromSuperview();

  // Drawn: one bar per family under a screen of its own.
  auto host = std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667));
  // In the order of the families table.
  const char* titles[] = {"门店缺货", "员工", "门店业务", "专项任务"};
  double y = 20;
  for (const auto& f : families) {
    // Each bar in a band of its own: a bar's look reaches up under the
    // status bar's place.
    auto band = std::make_shared<ui::View>(ui::Rect(0, y - 20, 375, 64));
    // Cuts off what the bar draws above its own band, which would otherwise run into the band
    // before it.
    band->setClipsToBounds(true);
    auto bar = std::make_shared<ui::NavigationBar>();
    bar->setBarTintColor(ui::Color::rgb255(0x02, 0x8b, 0xe6));
    bar->setFrame(ui::Rect(0, 20, 375, 44));
    auto item = std::make_shared<ui::NavigationItem>();
    const NavigationBarConfig config(f.family);
    // The number of items kept so far is the index of the current family, because each turn adds
    // its item only at the end.
    config.title(titles[items_.size()], *item);
    config.leftNavigaitonBarButtons(*item, nullptr);
    // A family without an add button gets a text button instead, so the picture shows a right side
    // on every bar.
    if (!config.rightNavigaitonBarButtons(*item, nullptr)) config.rightNavigaitonBarButtons(*item, "保存", nullptr);
    bar->setItems(item.get(), nullptr);
    band->addSubview(bar);
    host->addSubview(band);
    // The bar was given a bare pointer; without this the item would be gone by the time the golden
    // is drawn.
    items_.push_back(item);
    // 64 points of band and a gap of 20, so the bands start at 0, 84, 168 and 252.
    y += 84;
  }
  screen_->view()->addSubview(host);
  golden("nav-bar-families.png");
  // The placement outlives the test unless it is removed here.
  ui::NavigationItem::setSingleItemPlacement(nullptr);
  host->removeFromSuperview();
}

TEST_F(WidgetsTest, TheDatePopUpHidesOnItsBackgroundAndConfirmsOnce) {
  auto popup = std::make_shared<XDS_DatePickerView>(screen_->view()->bounds());
  screen_->view()->addSubview(popup);
  int calls = 0;
  std::string chosen;
  popup->XDSDatePickerViewButtonClick([&](ui::Button& b, const std::string& millis) {
    ++calls;
    chosen = millis;
    EXPECT_EQ(b.tag(), XDS_DatePickerView::kConfirmTag);
  });
  // The first callback stays: had this one replaced it or been added to it, the final count would
  // be 100 or 101 instead of 1.
  popup->XDSDatePickerViewButtonClick([&](ui::Button&, const std::string&) { calls += 100; });
  EXPECT_NE(popup->viewWithTag(XDS_DatePickerView::kPickerTag), nullptr);
  ASSERT_NE(popup->viewWithTag(XDS_DatePickerView::kCancelTag), nullptr);
  ASSERT_NE(popup->viewWithTag(XDS_DatePickerView::kConfirmTag), nullptr);
  const auto& picker = popup->datePicker();
  const platform::DateFormatter format("yyyy-MM-dd HH:mm:ss");
  EXPECT_EQ(picker.minimumDate(), format.parse("2013-01-01 00:00:01").value());
  // Equal to the last bit only because the test clock stands still between making the pop-up and
  // this check.
  EXPECT_EQ(picker.maximumDate(), platform::wallNow());
  golden("date-picker.png");

  // A tap beside the picker closes the pop-up without choosing anything.
  driver_.tapAt({20, 40});  // the dimmed background
  EXPECT_TRUE(popup->isHidden());
  // Hiding leaves the pop-up on its parent, so showing it again is enough to use it for the next
  // way out.
  popup->setHidden(false);
  driver_.tap(*popup->viewWithTag(XDS_DatePickerView::kCancelTag));
  EXPECT_TRUE(popup->isHidden());
  // Neither the background nor the cancel button may report a date.
  EXPECT_EQ(calls, 0);
  popup->setHidden(false);
  driver_.tap(*popup->viewWithTag(XDS_DatePickerView::kConfirmTag));
  EXPECT_TRUE(popup->isHidden());
  EXPECT_EQ(calls, 1);
  // Milliseconds since 1970 have 13 digits for any date from late 2001 to 2286; seconds would have
  // only 10.
  EXPECT_EQ(chosen.size(), 13u) << chosen;
}

TEST_F(WidgetsTest, TheTapToHideViewTellsItsDelegateWithoutOwningIt) {
  // Owns the view that reports to it, the usual arrangement of a screen and its pop-up. If the
  // view owned its delegate in turn, neither would ever be freed.
  struct Delegate : ClickHideViewDelegate {
    void hideViewDidClick(ui::View&) override { ++told; }
    int told = 0;
    std::shared_ptr<VeskStaff_ClickHideView> owned;
  };
  auto delegate = std::make_shared<Delegate>();
  delegate->owned = std::make_shared<VeskStaff_ClickHideView>(screen_->view()->bounds());
  delegate->owned->setDelegate(delegate);
  screen_->view()->addSubview(delegate->owned);
  driver_.tapAt({100, 100});
  // One tap both tells the delegate and hides the view.
  EXPECT_EQ(delegate->told, 1);
  EXPECT_TRUE(delegate->owned->isHidden());
  std::weak_ptr<Delegate> gone = delegate;
  // Takes away the screen's hold on the view, so that the delegate's is the only one left when the
  // delegate itself is let go.
  delegate->owned->removeFromSuperview();
  delegate.reset();
  EXPECT_TRUE(gone.expired()) << "the view and its delegate must not keep each other";
}

TEST_F(WidgetsTest, OverlaysOnTheTestClock) {
  ui::View& view = *screen_->view();
  // The topmost of two hides first.
  auto first = showMessag("第一", &view);
  auto second = showMessag("第二", &view);
  // With several overlays on a view, the lookup gives the one on top, and hiding works on that one
  // as well; two messages therefore take two calls.
  EXPECT_EQ(ui::ProgressOverlay::forView(view), second.get());
  VeskStaff_CommentConfig::hideHud(view);
  driver_.waitForAnimations();
  EXPECT_EQ(ui::ProgressOverlay::forView(view), first.get());
  VeskStaff_CommentConfig::hideHud(view);
  driver_.waitForAnimations();
  EXPECT_EQ(ui::ProgressOverlay::forView(view), nullptr);

  EXPECT_EQ(ktwTip(""), nullptr);
  EXPECT_EQ(ui::ProgressOverlay::forView(*window_), nullptr);

  // An empty message spins and still goes after 2 s.
  auto spin = showMessage("", &view);
  EXPECT_EQ(spin->mode(), ui::ProgressOverlayMode::Spinner);
  // Just short of the 2 seconds; the next wait reaches 2.4 s, and the hide animation has to end
  // before the overlay is off the view.
  driver_.wait(1.9);
  EXPECT_EQ(ui::ProgressOverlay::forView(view), spin.get());
  driver_.wait(0.5);
  driver_.waitForAnimations();
  EXPECT_EQ(ui::ProgressOverlay::forView(view), nullptr);
  EXPECT_EQ(showMessage("已保存", &view)->mode(), ui::ProgressOverlayMode::Text);
  // Longer than a message stays, so none is left over to catch the taps that follow.
  driver_.wait(3);

  // Over a window touches are swallowed; over a view they reach the button.
  int taps = 0;
  // Covers x 100 to 275 and y 300 to 360, so the taps at (180, 330) land on it when nothing is in
  // the way.
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(100, 300, 175, 60));
  onTap(*button, [&] { ++taps; });
  view.addSubview(button);
  // Same message and same tap as further down; only the parent differs, and the parent decides
  // whether the screen beneath can be used.
  showMessage("稍候", window_.get());
  driver_.tapAt({180, 330});
  EXPECT_EQ(taps, 0);
  driver_.wait(3);
  showMessage("稍候", &view);
  driver_.tapAt({180, 330});
  EXPECT_EQ(taps, 1);
  driver_.wait(3);

  // A failure's overlay joins the view only after the current turn.
  auto failed = VeskStaff_CommentConfig::showHudFailed("提交失败", view, "error.png");
  // The returned overlay is not on the view yet, so a caller can't count on its superview or on
  // finding it through the view in the same turn.
  EXPECT_EQ(failed->superview(), nullptr);
  driver_.settle();
  EXPECT_EQ(failed->superview(), &view);
  driver_.wait(2);
}

TEST_F(WidgetsTest, ToastsAsDrawn) {
  ui::View& view = *screen_->view();
  showSuccess("保存成功", &view);
  // The lower part of the screen is a view of its own: each toast centres itself in its parent,
  // and one picture can show both without overlap.
  auto lower = std::make_shared<ui::View>(ui::Rect(0, 400, 375, 267));
  view.addSubview(lower);
  showMessage("网络不给力，请稍后再试", lower.get());
  golden("toasts.png");
  driver_.wait(3);
}

TEST_F(WidgetsTest, TheBlockAlertCallsWithTheButtonsIndexAndTheIndexPlusTen) {
  std::vector<std::pair<int, int>> calls;
  VeskBusiness_Utilities::alertViewWithPresentingController(*screen_, "提示", "确认提交？", {"A", "B"},
                                                            [&](int i, int j) { calls.emplace_back(i, j); });
  driver_.waitForAnimations();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  // Pressing the button at index 1 reports 1 and 1 + 10 = 11.
  EXPECT_TRUE(ui::visibleDialogs()[0]->pressButton(1));
  driver_.waitForAnimations();
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 11}}));

  VeskBusiness_Utilities::alertViewWithPresentingController(*screen_, "提示", "", {},
                                                            [&](int i, int j) { calls.emplace_back(i, j); });
  driver_.waitForAnimations();
  ASSERT_EQ(ui::visibleDialogs().size(), 1u);
  auto* alert = dynamic_cast<ui::AlertController*>(ui::visibleDialogs()[0]);
  ASSERT_NE(alert, nullptr);
  // Without titles the alert has no button, not even a default one, so the user can't close it;
  // the code that shows it has to dismiss it, as is done below.
  EXPECT_TRUE(alert->actions().empty());
  // Still the one call from the first alert: showing a second one reports nothing.
  EXPECT_EQ(calls.size(), 1u);
  screen_->dismissViewController(false);
  driver_.waitForAnimations();
}

TEST_F(WidgetsTest, AttributedLabelRangesAndTheSearchForm) {
  AttributedLabel label(ui::Rect(0, 0, 200, 20));
  label.setText(std::string("一二三四五六"));
  // The text has six characters. 4 + 3 and 6 + 1 both reach 7, and such a range is dropped whole,
  // not cut to what fits, which leaves a single run.
  label.setColor(ui::Color::redColor(), 4, 3);
  label.setColor(ui::Color::redColor(), 6, 1);
  EXPECT_EQ(label.attString()->runs().size(), 1u) << "ranges past the end change nothing";
  // 4 + 2 = 6 ends exactly at the end and is accepted. Positions count characters, not bytes, so
  // the last two letters change and the one at 3 does not.
  label.setColor(ui::Color::redColor(), 4, 2);
  EXPECT_EQ(label.attString()->attributesAt(3).foregroundColor, std::nullopt);
  EXPECT_EQ(label.attString()->attributesAt(4).foregroundColor, ui::Color::redColor());
  EXPECT_EQ(label.attString()->attributesAt(5).foregroundColor, ui::Color::redColor());
  // No text also means no attributed text, so callers have to test for it before reading runs.
  label.setText(std::nullopt);
  EXPECT_FALSE(label.attString().has_value());

  SearchView search(ui::Rect(0, 0, 375, 140));
  search.feeDetailType().setText("差旅");
  search.startTime().setText("2026-01-01");
  search.endTime().setText("2026-02-01");
  search.formCode().setText("BX001");
  int searched = 0;
  search.setSearchBlock([&] { ++searched; });
  search.onSearchBtnClick();
  // Clearing empties all four fields but does not search again; the count stays at the one click
  // before it.
  search.clearDatas();
  EXPECT_EQ(searched, 1);
  for (auto* field : {&search.feeDetailType(), &search.startTime(), &search.endTime(), &search.formCode()}) {
    EXPECT_EQ(field->text(), "");
  }
  // Missing callbacks are skipped.
  SearchView bare(ui::Rect(0, 0, 375, 140));
  bare.onStartDateButtonClick();
  bare.onSearchBtnClick();
}

// ---- Loading helpers ----

TEST_F(WidgetsTest, HideHudHidesOnlyTheTopmostAndOnALaterTurn) {
  // Hiding with nothing shown is allowed, so callers need not keep track of whether an overlay is
  // up.
  VeskQRM_CommentConfig::hideHud(*screen_->view());  // none: nothing
  auto lower = VeskQRM_CommentConfig::showHud(*screen_->view(), "加载中");
  auto upper = VeskQRM_CommentConfig::showHud(*screen_->view(), "");
  EXPECT_EQ(lower->bezelColor(), ui::Color::rgba(0, 0, 0, 0.7));
  EXPECT_EQ(lower->mode(), ui::ProgressOverlayMode::Spinner);
  VeskQRM_CommentConfig::hideHud(*screen_->view());
  EXPECT_TRUE(upper->isShowing());  // queued, not yet run
  // Enough for the queued hide to run and its animation to finish. It takes only the upper
  // overlay; the lower one stays until it gets a call of its own.
  driver_.wait(1);
  EXPECT_EQ(upper->superview(), nullptr);
  EXPECT_EQ(lower->superview(), screen_->view().get());
  EXPECT_TRUE(lower->isShowing());
  VeskQRM_CommentConfig::hideHud(*screen_->view());
  driver_.wait(1);
  EXPECT_EQ(lower->superview(), nullptr);
}

TEST_F(WidgetsTest, NoticesLeaveOneSecondAfterShowingPlusTheHideAnimation) {
  // Success and failure differ in their text here, but must keep the same timing.
  for (bool success : {true, false}) {
    auto notice = success ? VeskQRM_CommentConfig::showHudSuccess("提交成功", *screen_->view())
                          : VeskQRM_CommentConfig::showHudFailed("提交失败", *screen_->view());
    EXPECT_EQ(notice->superview(), nullptr);
    // Runs the queued turn that puts the notice on the view; the second is counted from there.
    driver_.settle();
    ASSERT_EQ(notice->superview(), screen_->view().get());
    EXPECT_EQ(notice->mode(), ui::ProgressOverlayMode::CustomView);
    EXPECT_EQ(notice->detailsLabel().text(), success ? "提交成功" : "提交失败");
    // Checked close on both sides: at 0.99 s the notice is still up, and 0.01 s after one second
    // and the hide animation it is gone.
    platform::VirtualTime::advance(0.99);
    EXPECT_TRUE(notice->isShowing());
    platform::VirtualTime::advance(0.01 + ui::ProgressOverlay::kAnimationDuration + 0.01);
    EXPECT_EQ(notice->superview(), nullptr);
  }
}

TEST_F(WidgetsTest, TheRingTurnsByThirdsAndTheBeeFadesByThirds) {
  // The first step is taken at once, not after a delay, so the ring already stands at 120° and the
  // bee at 2/3 when the loop reads them.
  beginLoading(*screen_->view());
  auto indicator = loadingView(*screen_->view());
  ASSERT_TRUE(indicator);
  EXPECT_EQ(indicator->superview(), screen_->view().get());
  EXPECT_EQ(indicator->frame(), screen_->view()->bounds());
  // From 1 the value falls by a third per step, goes once below zero to −1/3, and only then climbs
  // again; for that moment the bee is simply not visible.
  const double alphas[] = {2.0 / 3, 1.0 / 3, 0, -1.0 / 3, 0, 1.0 / 3, 2.0 / 3};
  for (int step = 0; step < 7; ++step) {
    SCOPED_TRACE(step);
    // The angle keeps growing and is never brought back under 360: the seventh step gives 840.
    EXPECT_DOUBLE_EQ(indicator->loopAngle(), 120.0 * (step + 1));
    EXPECT_NEAR(indicator->beeAlpha(), alphas[step], 1e-9);
    // The matrix entries are compared, the cosine and sine of the angle, since a transform doesn't
    // tell full turns apart.
    const ui::AffineTransform turned = ui::AffineTransform::rotation(indicator->loopAngle() * std::numbers::pi / 180);
    EXPECT_NEAR(indicator->loopView().transform().a, turned.a, 1e-9);
    EXPECT_NEAR(indicator->loopView().transform().b, turned.b, 1e-9);
    platform::VirtualTime::advance(KTWLoadingView::kStepSeconds);
  }
  // A second beginLoading while it runs starts no second chain.
  const double angle = indicator->loopAngle();
  // With two chains running, the next step would turn the ring by 240° instead of 120°.
  beginLoading(*screen_->view());
  EXPECT_EQ(loadingView(*screen_->view()), indicator);
  EXPECT_DOUBLE_EQ(indicator->loopAngle(), angle);
  platform::VirtualTime::advance(KTWLoadingView::kStepSeconds);
  EXPECT_DOUBLE_EQ(indicator->loopAngle(), angle + 120);
}

TEST_F(WidgetsTest, EndLoadingHidesAtOnceAndTheIndicatorLeavesWithinAStep) {
  endLoading(*screen_->view());  // never begun: nothing
  EXPECT_FALSE(loadingView(*screen_->view()));
  beginLoading(*screen_->view());
  auto indicator = loadingView(*screen_->view());
  // Stops between two steps, while the next one is still scheduled.
  platform::VirtualTime::advance(0.6);
  endLoading(*screen_->view());
  // The user sees it vanish at once, but it leaves the view only when the pending step runs, finds
  // the loading ended and clears up.
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_FALSE(indicator->isLoading());
  platform::VirtualTime::advance(KTWLoadingView::kStepSeconds);
  EXPECT_EQ(indicator->superview(), nullptr);
  // The clean-up also sets angle and fade back to their starting values, so the next run does not
  // go on from the old position.
  EXPECT_EQ(indicator->loopAngle(), 0);
  EXPECT_EQ(indicator->beeAlpha(), 1);
  // Kept for the next time, which starts from the beginning.
  beginLoading(*screen_->view());
  // The view keeps its one indicator and uses it again, so pointers to it stay good across runs.
  EXPECT_EQ(loadingView(*screen_->view()), indicator);
  EXPECT_FALSE(indicator->isHidden());
  EXPECT_DOUBLE_EQ(indicator->loopAngle(), 120);
  EXPECT_NEAR(indicator->beeAlpha(), 2.0 / 3, 1e-9);
  // Stopped and begun again inside one step: one chain, from the start.
  endLoading(*screen_->view());
  beginLoading(*screen_->view());
  // Back to the first step right away, although the old chain's step had not yet run to reset
  // anything.
  EXPECT_DOUBLE_EQ(indicator->loopAngle(), 120);
  platform::VirtualTime::advance(KTWLoadingView::kStepSeconds);
  // A step left over from the stopped run would have added another 120 and made this 360.
  EXPECT_DOUBLE_EQ(indicator->loopAngle(), 240);
  // Nor may the earlier end take the indicator off the view once loading has begun again.
  EXPECT_EQ(indicator->superview(), screen_->view().get());
}

TEST_F(WidgetsTest, HudSpinnerAsDrawn) {
  VeskQRM_CommentConfig::showHud(*screen_->view(), "加载中");
  driver_.waitForAnimations();
  golden("hud-spinner.png");
  VeskQRM_CommentConfig::hideHud(*screen_->view());
  // Lets the queued hide and its animation finish, so that no overlay is still at work when the
  // window goes.
  driver_.wait(1);
}

TEST_F(WidgetsTest, HudSuccessAsDrawn) {
  VeskQRM_CommentConfig::showHudSuccess("提交成功", *screen_->view());
  driver_.settle();
  // Half a second is after the notice has appeared and before it starts to leave at one second.
  platform::VirtualTime::advance(0.5);
  // Rendered directly: golden() would first let the animations run on, and the notice is due to
  // leave.
  const auto result = ui::checkGolden(ui::Window::renderScreen(), "subapps/business/shell/ui/tests/goldens/hud-success.png");
  EXPECT_TRUE(result.passed) << result.message;
  driver_.wait(2);
}

TEST_F(WidgetsTest, LoadingRingAsDrawn) {
  beginLoading(*screen_->view());
  platform::VirtualTime::advance(KTWLoadingView::kStepSeconds);  // the second step under way: 240°, the bee at 1/3
  // Rendered directly as well, because the picture is of a running step, not of a state at rest.
  const auto result = ui::checkGolden(ui::Window::renderScreen(), "subapps/business/shell/ui/tests/goldens/loading-ring.png");
  EXPECT_TRUE(result.passed) << result.message;
  // The ring goes on scheduling steps until it is told to stop; the wait then lets the last one
  // run and take the indicator off the view.
  endLoading(*screen_->view());
  driver_.wait(1);
}

}  // namespace
}  // namespace business
