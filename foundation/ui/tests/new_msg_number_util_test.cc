/*
 * Checks the unread badge that NewMsgNumberUtil attaches to a view, from the count it is given to
 * the frames and text that result. addNewMsgNumberView first adds a hidden badge and label, which
 * are found again by tag; a display call then sets text, size and visibility; setUnreadViewFrame
 * finally moves the sized badge to a corner. Expected widths are derived from the same text
 * measurer, so they hold for whatever font the platform supplies.
 */
#include "foundation/ui/new_msg_number_util.h"

#include <gtest/gtest.h>

#include "foundation/ui/person_logo.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;
using namespace NewMsgNumberUtil;

// The badge views are added once in the constructor, after carrier_ has been built by its
// initializer. badge() and label() dereference the lookup directly, so they need a carrier that
// has already been given its views.
class BadgeTest : public WidgetTest {
 protected:
  BadgeTest() { addNewMsgNumberView(*carrier_); }

  ui::View& badge() { return *carrier_->viewWithTag(kBadgeTag); }
  ui::Label& label() { return *dynamic_cast<ui::Label*>(carrier_->viewWithTag(kBadgeLabelTag)); }
  double boldWidth(const char* text, double size) {
    return ui::textMeasurer()->singleLineSize(text, ui::Font::boldSystemFont(size)).width;
  }

  std::shared_ptr<ui::View> carrier_ = std::make_shared<ui::View>(ui::Rect(0, 0, 60, 40));
};

TEST_F(BadgeTest, CountsBecomeDotsSquaresAndWiderPills) {
  EXPECT_TRUE(badge().isHidden());
  EXPECT_TRUE(label().isHidden());
  EXPECT_EQ(label().frame(), ui::Rect());

  displayNewMsgNumber(*carrier_, 5);
  EXPECT_FALSE(badge().isHidden());
  EXPECT_EQ(badge().frame(), ui::Rect(0, 0, 20, 20));
  EXPECT_EQ(label().text(), "5");
  EXPECT_EQ(label().frame(), ui::Rect(0, 0, 20, 20));

  displayNewMsgNumber(*carrier_, 99);
  const double width99 = badge().frame().width();
  // A single digit fits the 20-point square, and longer text adds its width beyond one "9". For
  // "99" that is 20 plus one digit.
  EXPECT_DOUBLE_EQ(width99, 20 + boldWidth("99", 12) - boldWidth("9", 12));
  displayNewMsgNumber(*carrier_, 150);
  EXPECT_EQ(label().text(), "99+");
  // The tolerance allows for "99+" not measuring exactly as the sum of its parts.
  EXPECT_NEAR(badge().frame().width() - width99, boldWidth("+", 12), 0.5) << "wider by the plus sign";
  EXPECT_EQ(label().frame().size, badge().frame().size);

  displayNewMsgNumber(*carrier_, -1);
  EXPECT_FALSE(badge().isHidden());
  // A negative count means news without a number: a 12-point dot with the label hidden.
  EXPECT_EQ(badge().frame(), ui::Rect(0, 0, 12, 12));
  EXPECT_TRUE(label().isHidden()) << "a dot without text";

  displayNewMsgNumber(*carrier_, 0);
  EXPECT_TRUE(badge().isHidden());
  EXPECT_TRUE(label().isHidden());
}

TEST_F(BadgeTest, TheMeTabShowsTheWholeNumber) {
  displayNewMsgNumberForMyViewCtrl(*carrier_, 1234);
  const double d = boldWidth("1234", 12) - boldWidth("9", 12);
  EXPECT_EQ(label().text(), "1234");
  // Moving left by half the extra width keeps the centre at x 10, where the one-digit badge has
  // it. There is no "99+" cap on this path.
  EXPECT_EQ(badge().frame(), ui::Rect(-d / 2, -5, 20 + d, 20));
  EXPECT_EQ(label().frame(), ui::Rect(0, 0, 20 + d, 20));

  displayNewMsgNumberForMyViewCtrl(*carrier_, 3);
  EXPECT_EQ(badge().frame(), ui::Rect(0, -5, 20, 20));
  displayNewMsgNumberForMyViewCtrl(*carrier_, -2);
  // The dot runs from 50 to 65, 5 points past the carrier's 60-point width.
  EXPECT_EQ(badge().frame(), ui::Rect(50, -5, 15, 15));
  EXPECT_TRUE(label().isHidden());
}

TEST_F(BadgeTest, TheBadgeSitsOnTheCornerOfAButtonsPicture) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 60, 60));
  button->setImage(testing::drawTile({30, 30}, ui::Color::blueColor(), ""));
  addNewMsgNumberView(*button);
  displayNewMsgNumber(*button, 5);
  setUnreadViewFrame(*button);
  // The 30-point picture is centred in the 60-point button, so its top right corner is (45, 15). A
  // 20-point badge centred there starts at (35, 5).
  EXPECT_EQ(button->viewWithTag(kBadgeTag)->frame(), ui::Rect(35, 5, 20, 20));

  displayNewMsgNumber(*carrier_, 5);
  setUnreadViewFrame(*carrier_);
  EXPECT_EQ(badge().frame(), ui::Rect(50, -10, 20, 20)) << "a plain view: its own corner";

  // A tab-bar-like strip: badges for 5, 42 and 150 on their icons.
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, 200, 70));
  strip->setBackgroundColor(ui::Color::whiteColor());
  int x = 5;
  for (int count : {5, 42, 150}) {
    auto icon = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, 10, 60, 60));
    icon->setImage(testing::drawTile({30, 30}, ui::Color::rgb255(90, 90, 90), ""));
    addNewMsgNumberView(*icon);
    displayNewMsgNumber(*icon, count);
    setUnreadViewFrame(*icon);
    strip->addSubview(icon);
    // Icons start at 5, 70 and 135, and the last ends at 195 inside the 200-point strip.
    x += 65;
  }
  expectGolden(strip->snapshot(2), "badges");
}

}  // namespace
}  // namespace foundation
