// The sliding switch: snapping when let go (ties to the lower field), the
// drag's clamping, taps, texts by index and colours on missing fields, and
// a finger's drag through the window.
#include "broadcast/ui/slider_switch.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;

class Told : public SliderSwitchDelegate {
 public:
  std::vector<unsigned> indexes;
  void slideView(SliderSwitch&, unsigned index) override { indexes.push_back(index); }
};

class SliderSwitchTest : public ::testing::Test {
 protected:
  std::shared_ptr<SliderSwitch> make(int n, double width = 320) {
    auto s = std::make_shared<SliderSwitch>(ui::Rect(0, 0, width, 44));
    s->setFrameHorizontal(ui::Rect(0, 0, width, 44), n, 0);
    s->setDelegate(told_);
    return s;
  }
  platform::ScopedManualClock clock_;
  std::shared_ptr<Told> told_ = std::make_shared<Told>();
};

TEST_F(SliderSwitchTest, LettingGoSnapsToTheNearestFieldAndHalfWayToTheLowerOne) {
  struct Case {
    int fields;
    double drag;  // from field 1
    int selected;
    double markerX;
  } cases[] = {
      {2, 80, 0, 0},       // exactly half-way between two
      {2, 81, 1, 160},     // a little right of the middle
      {2, 79, 0, 0},
      {4, 120, 1, 80},     // half-way between fields 2 and 3: field 2
      {4, 1000, 3, 240},   // dragged past the end
      {4, -50, 0, 0},      // before the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fields << " fields, drag " << c.drag);
    told_->indexes.clear();
    auto s = make(c.fields);
    s->dragMarker(c.drag);
    s->snapMarker();
    EXPECT_EQ(s->selectedIndex(), c.selected);
    EXPECT_DOUBLE_EQ(s->toggleButton()->frame().x(), c.markerX);
    ASSERT_FALSE(told_->indexes.empty());
    EXPECT_EQ(told_->indexes.back(), static_cast<unsigned>(c.selected));
  }
}

TEST_F(SliderSwitchTest, ADragPastTheLastFieldStaysOnItAndReportsItAtOnce) {
  auto s = make(5);
  s->dragMarker(900);
  EXPECT_DOUBLE_EQ(s->toggleButton()->frame().x(), s->label(5)->frame().x());
  EXPECT_EQ(told_->indexes, std::vector<unsigned>{4});
  // Part-way drags report nothing until the marker lies on a field.
  told_->indexes.clear();
  s->dragMarker(-30);
  EXPECT_TRUE(told_->indexes.empty());
}

TEST_F(SliderSwitchTest, TappingFieldFourOfFiveSelectsIndexThree) {
  auto s = make(5);
  s->tapField(4);
  EXPECT_EQ(s->selectedIndex(), 3);
  EXPECT_EQ(s->toggleButton()->frame(), s->label(4)->frame());
  EXPECT_EQ(told_->indexes, std::vector<unsigned>{3});
}

TEST_F(SliderSwitchTest, TextsOutsideTheFieldsAndColoursOfMissingFieldsChangeNothing) {
  auto s = make(2);
  s->setText("read", 1);
  s->setText("zero", 0);
  s->setText("six", 6);
  s->setText("three", 3);
  EXPECT_EQ(s->label(1)->text(), "read");
  EXPECT_EQ(s->label(2)->text(), "");
  EXPECT_EQ(s->label(3), nullptr);
  EXPECT_TRUE(told_->indexes.empty());  // a text never reports
  s->setTextColor(ui::Color::redColor());
  s->setFrameBackgroundColor(ui::Color::blueColor());
  EXPECT_EQ(s->label(2)->textColor(), ui::Color::redColor());
  EXPECT_EQ(s->subviews().size(), 3u);  // two fields and the marker, nothing added
  // Any other number of fields builds only the marker.
  auto six = make(6);
  EXPECT_EQ(six->label(1), nullptr);
  EXPECT_EQ(six->subviews().size(), 1u);
}

TEST_F(SliderSwitchTest, AFingerDragsTheMarkerAndTapsAFieldThroughTheWindow) {
  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  auto s = make(2);
  s->setFrame(ui::Rect(0, 100, 320, 44));
  window->addSubview(s);
  ui::TouchSynthesizer::drag(ui::Point{40, 122}, ui::Point{140, 122});
  EXPECT_EQ(s->selectedIndex(), 1);
  EXPECT_DOUBLE_EQ(s->toggleButton()->frame().x(), 160);
  ui::TouchSynthesizer::tap(ui::Point{60, 122});
  EXPECT_EQ(s->selectedIndex(), 0);
  EXPECT_DOUBLE_EQ(s->toggleButton()->frame().x(), 0);
}

}  // namespace
}  // namespace broadcast
