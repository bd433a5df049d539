/*
 * Drives a small window through UIDriver as a user would: finding views by tag path, class or
 * text, then tapping, swiping and reading them. The fixture builds a panel with a label and a
 * button, and the tests check both what the driver finds and what it refuses, such as a tap on a
 * covered or transparent view. Lookups return raw pointers, while the fixture or the test holds
 * the views through shared_ptr.
 */
#include "platform/ui/ui_driver.h"

#include <gtest/gtest.h>

#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

class UIDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_->makeKeyAndVisible();
    panel_ = std::make_shared<View>(Rect(10, 20, 200, 100));
    panel_->setTag(101);
    title_ = std::make_shared<Label>(Rect(5, 5, 100, 20));
    title_->setTag(5);
    title_->setText("Hello");
    button_ = std::make_shared<Button>(ButtonType::System, Rect(5, 40, 80, 30));
    button_->setTitle("Go");
    button_->setTag(6);
    panel_->addSubview(title_);
    panel_->addSubview(button_);
    window_->addSubview(panel_);
  }

  // The clock and the measurer are declared before the window, so they are in place when it is
  // built and, as members are destroyed in reverse order, outlive it.
  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::shared_ptr<View> panel_;
  std::shared_ptr<Label> title_;
  std::shared_ptr<Button> button_;
  UIDriver driver_;
};

TEST_F(UIDriverTest, FindsByTagPathClassAndTextAndReadsWhatIsShown) {
  EXPECT_EQ(driver_.findByTagPath("101/5"), title_.get());
  EXPECT_EQ(driver_.findByTagPath("101/9"), nullptr);
  EXPECT_EQ(driver_.findByTagPath("101/x"), nullptr);  // not a path: no match
  EXPECT_EQ(driver_.findByClass("UIButton"), button_.get());
  EXPECT_EQ(driver_.findByText("Go"), button_.get());  // the button, not its title label
  // Origins add up through the parents: (10, 20) for the panel plus (5, 5) for the title gives
  // (15, 25).
  EXPECT_EQ(UIDriver::frameInWindow(*title_), Rect(15, 25, 100, 20));
  EXPECT_EQ(UIDriver::isEnabled(*button_), true);
  EXPECT_EQ(UIDriver::isEnabled(*title_), std::nullopt);

  // Alpha on the panel also hides what is inside it. It goes back to 1 afterwards so that the
  // hidden flag alone decides the next check.
  panel_->setAlpha(0);
  EXPECT_FALSE(UIDriver::isShown(*title_));
  EXPECT_FALSE(driver_.tap(*button_));
  panel_->setAlpha(1);
  title_->setHidden(true);
  EXPECT_EQ(driver_.findByText("Hello"), nullptr);
  // Passing true makes the search include hidden views.
  EXPECT_EQ(driver_.findAllByText("Hello", true).size(), 1u);
}

// A grid entry: an icon button with the entry's name laid under it.
TEST_F(UIDriverTest, ALabelLaidOnAButtonIsFoundByItsOwnText) {
  auto icon = std::make_shared<Button>(ButtonType::Custom, Rect(120, 5, 50, 50));
  auto name = std::make_shared<Label>(Rect(0, 50, 50, 20));
  name->setText("亲子游");
  icon->addSubview(name);
  panel_->addSubview(icon);
  EXPECT_EQ(driver_.findByText("亲子游"), name.get());
  EXPECT_EQ(driver_.findByText("Go"), button_.get());
}

// A view that draws its own text.
class DrawnText final : public View {
 public:
  std::string accessibilityLabel() const override { return "drawn"; }
};

TEST_F(UIDriverTest, AViewThatDrawsItsTextIsFoundByIt) {
  auto drawn = std::make_shared<DrawnText>();
  drawn->setFrame(Rect(5, 75, 100, 20));
  panel_->addSubview(drawn);
  EXPECT_EQ(UIDriver::textOf(*drawn), "drawn");
  EXPECT_EQ(driver_.findByText("drawn"), drawn.get());
  EXPECT_EQ(UIDriver::textOf(*panel_), "") << "a plain view has none";
}

TEST_F(UIDriverTest, TapsReachTheViewAndAreRefusedWhenCovered) {
  int taps = 0;
  button_->addAction(kControlEventTouchUpInside, [&](Control&, ControlEvent) { ++taps; });
  EXPECT_TRUE(driver_.tap(*button_));
  EXPECT_EQ(taps, 1);
  // The cover fills the window and is added last, so it lies over the button and takes the touch.
  auto cover = std::make_shared<View>(Rect(0, 0, 320, 480));
  window_->addSubview(cover);
  EXPECT_FALSE(driver_.tap(*button_));
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(driver_.type("x"));  // nothing to type into
  EXPECT_FALSE(driver_.pressDialogButton(0));
}

// The scroll view shows content from 600 to 880 and the row spans 500 to 800, so its lower 200
// points are on screen. At offset 1200 none of it is, and the swipe is refused.
TEST_F(UIDriverTest, SwipesAViewHalfScrolledAwayFromItsShownPart) {
  auto scroll = std::make_shared<ScrollView>(Rect(0, 200, 320, 280));
  scroll->setContentSize({320, 2000});
  scroll->setContentOffset({0, 600});
  auto row = std::make_shared<View>(Rect(0, 500, 320, 300));  // its top 100 points scrolled away
  scroll->addSubview(row);
  window_->addSubview(scroll);

  ASSERT_TRUE(driver_.swipe(*row, kSwipeDown));
  VirtualTime::advance(3);
  EXPECT_LT(scroll->contentOffset().y, 600);

  scroll->setContentOffset({0, 1200});  // the row wholly scrolled away
  EXPECT_FALSE(driver_.swipe(*row, kSwipeDown));
}

// Children are indented by two spaces, frames are in the parent's coordinates, and an unset tag or
// empty text is left out.
TEST_F(UIDriverTest, DumpsTheTreeAsText) {
  EXPECT_EQ(UIDriver::dumpTree(*panel_),
            "UIView {10, 20, 200, 100} tag=101\n"
            "  UILabel {5, 5, 100, 20} tag=5 text=\"Hello\"\n"
            "  UIButton {5, 40, 80, 30} tag=6 text=\"Go\"\n"
            "    UIImageView {0, 0, 0, 0}\n"
            "    UILabel {0, 0, 0, 0} text=\"Go\"\n");
}

}  // namespace
}  // namespace platform::ui
