// The sub-app shell: the app-wide single-item placement, the container's
// bar styling and back buttons, the staff home's pushes, the root screen's
// right item, and the factories' scaling at three widths.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {
namespace {

namespace ui = platform::ui;

// The placement is one setting for all navigation items of the process, so it is put in before
// each test and taken out after it; otherwise tests elsewhere would find spacers they did not ask
// for.
class PlacementTest : public ::testing::Test {
 protected:
  void SetUp() override { installNavigationItemMargins(); }
  void TearDown() override { ui::NavigationItem::setSingleItemPlacement(nullptr); }
};

TEST_F(PlacementTest, SingleItemsSitBehindTheSpacerAndTheGettersGiveTheItem) {
  ui::NavigationItem item;
  auto right = ui::BarButtonItem::withTitle("完成", ui::BarButtonItemStyle::Plain, nullptr);
  auto left = ui::BarButtonItem::withTitle("取消", ui::BarButtonItemStyle::Plain, nullptr);
  item.setRightBarButtonItem(right);
  item.setLeftBarButtonItem(left);
  // The spacer comes first in both lists. Items are laid out from the bar's edge inwards, so it is
  // the spacer that shifts the real item outwards.
  ASSERT_EQ(item.rightBarButtonItems().size(), 2u);
  EXPECT_EQ(item.rightBarButtonItems()[0]->systemItem(), ui::BarButtonSystemItem::FixedSpace);
  EXPECT_EQ(item.rightBarButtonItems()[0]->width(), barSpacer(kRightItemSpacer)->width());
  EXPECT_EQ(item.rightBarButtonItems()[1], right);
  ASSERT_EQ(item.leftBarButtonItems().size(), 2u);
  EXPECT_EQ(item.leftBarButtonItems()[0]->width(), barSpacer(kLeftItemSpacer)->width());
  // A screen retitling "its" button must reach the button, not the spacer.
  EXPECT_EQ(item.rightBarButtonItem(), right);
  EXPECT_EQ(item.leftBarButtonItem(), left);

  // Where the phone puts them: the left item flush with the bar's edge
  // (16 − 16), the right one 4 points in (16 − 12).
  {
    // Views belong to the main thread, so this thread must be declared as such before the first
    // view is made.
    platform::RunLoop::setMainThread();
    platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
    auto leftView = std::make_shared<ui::View>(ui::Rect(0, 0, 40, 30));
    auto rightView = std::make_shared<ui::View>(ui::Rect(0, 0, 40, 30));
    ui::NavigationItem placed;
    placed.setLeftBarButtonItem(ui::BarButtonItem::withCustomView(leftView));
    placed.setRightBarButtonItem(ui::BarButtonItem::withCustomView(rightView));
    ui::NavigationBar bar;
    bar.setFrame(ui::Rect(0, 0, 375, ui::NavigationBar::kHeight));
    bar.setItems(&placed, nullptr);
    bar.layoutIfNeeded();
    EXPECT_EQ(leftView->frame().x(), 0);
    // The right edge is 375 − (16 − 12) = 371.
    EXPECT_EQ(rightView->frame().maxX(), 371);
    // The bar only points at its item, so the item is taken off before both leave the scope.
    bar.setItems(nullptr, nullptr);
  }

  // Clearing the item keeps the spacer in the list, and the getter must then answer null; a caller
  // testing for "no button" would otherwise be handed the spacer.
  item.setLeftBarButtonItem(nullptr);
  ASSERT_EQ(item.leftBarButtonItems().size(), 1u);
  EXPECT_EQ(item.leftBarButtonItems()[0]->width(), barSpacer(kLeftItemSpacer)->width());
  EXPECT_EQ(item.leftBarButtonItem(), nullptr);
  // A list set directly is the caller's own, unplaced.
  item.setRightBarButtonItems({right});
  EXPECT_EQ(item.rightBarButtonItems().size(), 1u);
  EXPECT_EQ(item.rightBarButtonItem(), right);
}

// Runs the shell's screens in a real window with the shipped pictures, on a manual clock and a
// screen 375 points wide, where scaled sizes equal their nominal ones. The tests go through
// show(), except where the container itself is presented by another screen.
class ShellScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Modules opened by name come out as NotBuiltViewController, which records the name and the
    // arguments it was opened with; the push tests read both back.
    ui::installNotBuiltStandIn();
    previousBundle_ = platform::AppHome::bundleRoot();
    // The environment variable wins over the path built into the test, so the same binary can run
    // against another source folder.
    const char* source = std::getenv("UVARLO_SOURCE_DIR");
    platform::AppHome::setBundleRoot(std::string(source ? source : UVARLO_TEST_SOURCE_ROOT) + "/resources");
  }
  void TearDown() override {
    // The window goes first, so that its screens are gone before the appearance and the bundle
    // root they were drawn with change.
    window_.reset();
    // The container tints every bar made after it; the setting belongs to the process and must not
    // reach the next test.
    ui::NavigationBar::setAppearance(nullptr);
    platform::AppHome::setBundleRoot(previousBundle_);
  }
  void settle() { driver_.waitForAnimations(); }

  // Goes through create() rather than the constructor, because the class set-up has to run before
  // the container makes its bar. The window is kept in the fixture, and the returned container is
  // settled and on screen.
  std::shared_ptr<KTWRootNavigationController> show(std::shared_ptr<ui::ViewController> root) {
    auto nav = KTWRootNavigationController::create(std::move(root));
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(nav);
    window_->makeKeyAndVisible();
    settle();
    return nav;
  }

  std::string previousBundle_;
  platform::ScopedTestHome home_;
  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::PangoTextMeasurer>()};
  std::shared_ptr<ui::Window> window_;
  ui::UIDriver driver_;
};

TEST_F(ShellScreensTest, TheContainerGivesEveryPushButTheFirstItsBackButtonAndTintsLaterBars) {
  // Made before the container exists: the appearance is read when a bar is made, so this one must
  // keep its plain look while the later one gets the tint.
  const ui::NavigationBar before;
  auto home = std::make_shared<KTWMainViewController>();
  auto nav = show(home);
  EXPECT_FALSE(before.barTintColor().has_value());
  const ui::NavigationBar after;
  EXPECT_EQ(after.barTintColor(), ui::Color::rgb255(0x02, 0x8b, 0xe6));
  EXPECT_FALSE(after.isTranslucent());
  // The staff home's own left item is its 返回, not the container's.
  ASSERT_EQ(home->navigationItem().leftBarButtonItems().size(), 1u);

  // Any module would do here; what is tested is the back button that the second push adds.
  home->special();
  settle();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  auto& pushed = *nav->viewControllers()[1];
  EXPECT_STREQ(pushed.className(), "NotBuiltViewController");
  const auto& left = pushed.navigationItem().leftBarButtonItems();
  // A spacer and the button, set as a list; the screen pushed first has a single left item
  // instead.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0]->width(), barSpacer(-6)->width());
  auto* back = dynamic_cast<ui::Button*>(left[1]->customView().get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->currentTitle(), "返回");
  EXPECT_EQ(back->bounds().size, ui::Size(100, 21));
  EXPECT_EQ(back->titleEdgeInsets().left, 10);
  EXPECT_EQ(back->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
  EXPECT_FALSE(back->currentImage().isNull()) << "navigationBack ships in the sub-app folder";
  // The tap goes through the button's own action, which shows that the button is wired to the
  // container and pops exactly one screen.
  driver_.tap(*back);
  settle();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(ShellScreensTest, TheStaffHomePushesEachModuleByNameAndHandsTheSalaryHomeItsType) {
  auto home = std::make_shared<KTWMainViewController>();
  auto nav = show(home);
  EXPECT_EQ(ui::UIDriver::textOf(*home->navigationItem().titleView()), "VESK企业应用");
  const struct {
    // Pointers to the action methods let one loop call each of them on the same home screen.
    void (KTWMainViewController::*action)();
    const char* screen;
  } cases[] = {{&KTWMainViewController::eva, "KTWEvaluationMainViewController"},
               {&KTWMainViewController::btnClick, "KTWPunishmentMainViewController"},
               {&KTWMainViewController::award, "KTWAwardMainViewController"},
               {&KTWMainViewController::special, "KTWSpecialMainViewController"},
               {&KTWMainViewController::exa, "KTWExamineMainViewController"},
               {&KTWMainViewController::emu, "KTWEmolumentMainViewController"}};
  for (const auto& c : cases) {
    ((*home).*c.action)();
    settle();
    // The cast also proves that a push took place: without one the top screen would still be the
    // staff home.
    auto* shown = dynamic_cast<ui::NotBuiltViewController*>(nav->topViewController());
    ASSERT_NE(shown, nullptr) << c.screen;
    EXPECT_EQ(shown->screenName(), c.screen);
    // Only the salary home is checked for an argument; the other modules are opened with the
    // default, empty ones.
    if (std::string(c.screen) == "KTWEmolumentMainViewController") {
      EXPECT_EQ(shown->openArguments().stringForKey("type"), "0");
    }
    // Back to the home without animation, so that each case starts with a stack of one.
    nav->popViewController(false);
    settle();
  }
  // The tiles send the same actions.
  ASSERT_TRUE(driver_.tapText("工资"));
  settle();
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// With a single screen on the stack there is nothing to pop, so going back has to close the whole
// container. That needs a host that presents it, which is why show() is not used.
TEST_F(ShellScreensTest, BackOnTheOnlyScreenDismissesTheSubApp) {
  auto host = std::make_shared<ui::ViewController>();
  window_ = std::make_shared<ui::Window>();
  window_->setRootViewController(host);
  window_->makeKeyAndVisible();
  auto home = std::make_shared<KTWMainViewController>();
  host->presentViewController(KTWRootNavigationController::create(home), false);
  settle();
  // Makes sure the sub-app really is up; otherwise the null check at the end would pass without a
  // dismissal.
  ASSERT_NE(host->presentedViewController(), nullptr);
  home->backAction();
  settle();
  EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(ShellScreensTest, RightItemsOfTheThreeTypes) {
  auto screen = std::make_shared<KTWRootViewController>();
  show(screen);
  int taps = 0;
  auto titled = screen->setRightBarItemWithType(0, "保存", [&] { ++taps; });
  EXPECT_EQ(titled->currentTitle(), "保存");
  auto pictured = screen->setRightBarItemWithType(1, "navigationBack", nullptr);
  EXPECT_FALSE(pictured->currentImage().isNull());
  // Type 2 is neither title nor picture, but the button still exists, keeps its size and alignment
  // and takes its action.
  auto empty = screen->setRightBarItemWithType(2, "保存", [&] { ++taps; });
  EXPECT_EQ(empty->currentTitle(), "");
  EXPECT_TRUE(empty->currentImage().isNull());
  EXPECT_EQ(empty->bounds().size, ui::Size(100, 21));
  EXPECT_EQ(empty->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Right);
  const auto& right = screen->navigationItem().rightBarButtonItems();
  // Three calls leave two items, not six: each call replaces the spacer and button of the one
  // before.
  ASSERT_EQ(right.size(), 2u);
  EXPECT_EQ(right[0]->width(), barSpacer(-6)->width());
  settle();
  // Nothing was tapped until now, and the tap lands on the invisible button, so the count of 1
  // comes from its action alone.
  driver_.tap(*empty);
  EXPECT_EQ(taps, 1);
}

TEST(ViewFactoriesTest, SizesScaleWithTheScreenWidth) {
  platform::RunLoop::setMainThread();  // views belong to the main thread
  const struct {
    platform::DeviceProfile profile;
    double width;
  } screens[] = {{platform::DeviceProfile::iPhone5(), 320}, {platform::DeviceProfile::golden(), 375},
                 {platform::DeviceProfile::iPhone6Plus(), 414}};
  // The factories must read the width at each call: a value kept from the first profile would fail
  // on the second. On the widest screen the 60-point back button becomes 60 × 414 / 375 = 66.24.
  for (const auto& s : screens) {
    platform::ScopedDeviceProfile profile(s.profile);
    EXPECT_DOUBLE_EQ(KTWUtilities::labelGrayThreeWithFont(15)->font().pointSize(), 15 * s.width / 375);
    EXPECT_DOUBLE_EQ(KTWUtilities::labelWithText("", 17, "333333")->font().pointSize(), 17 * s.width / 375);
    auto back = KTWUtilities::backButtonTarget(nullptr);
    EXPECT_DOUBLE_EQ(back->bounds().width(), 60 * s.width / 375);
    EXPECT_DOUBLE_EQ(back->bounds().height(), 21 * s.width / 375);
  }
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::iPhone5());
  // The same rule with its result written out, 15 × 320 / 375 = 12.8, so that the test does not
  // rest only on repeating the formula.
  EXPECT_DOUBLE_EQ(KTWUtilities::labelGrayThreeWithFont(15)->font().pointSize(), 12.8);
  EXPECT_EQ(KTWUtilities::viewWithBgColor("ffffff", 4, "")->borderWidth(), 0);
}

}  // namespace
}  // namespace business
