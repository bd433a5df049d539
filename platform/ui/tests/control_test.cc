/*
 * Tests the controls: how touches become control events, how actions are registered and run, and
 * how buttons, switches, sliders, segmented controls, page controls, indicators and image views
 * lay out and change value. Controls added through the fixture's helper log the name of each event
 * they send into one shared list, which tests clear between steps and compare or count. Touches
 * are synthetic and time is virtual, so drags and image animations run without waiting. Text is
 * measured by a fake with fixed character sizes, which is what makes exact button frames possible.
 */
#include "platform/ui/control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/observable.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using TS = TouchSynthesizer;

// Matches one event at a time: a combination of several bits equals none of the cases and comes
// out as "other".
std::string eventName(ControlEvent e) {
  switch (e) {
    case kControlEventTouchDown:
      return "down";
    case kControlEventTouchDragInside:
      return "dragIn";
    case kControlEventTouchDragOutside:
      return "dragOut";
    case kControlEventTouchDragEnter:
      return "enter";
    case kControlEventTouchDragExit:
      return "exit";
    case kControlEventTouchUpInside:
      return "upIn";
    case kControlEventTouchUpOutside:
      return "upOut";
    case kControlEventTouchCancel:
      return "cancel";
    case kControlEventValueChanged:
      return "value";
    default:
      return "other";
  }
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override { window_->makeKeyAndVisible(); }
  template <class C>
  std::shared_ptr<C> add(std::shared_ptr<C> c) {
    // Listens to every event from the start, so anything a test triggers while setting the control
    // up is logged too; tests clear the list before counting where that matters.
    c->addAction(kControlEventAllEvents, [this](Control&, ControlEvent e) { events_.push_back(eventName(e)); });
    window_->addSubview(c);
    return c;
  }

  ScopedManualClock clock_;
  ScopedTextMeasurer measurer_{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Window> window_ = std::make_shared<Window>(Rect(0, 0, 320, 480));
  std::vector<std::string> events_;
};

// The button ends at x 150, so the tracking area reaches 220: 219 is still inside and 222 is not.
// Leaving in one move sends the exit first and then the outside drag, with no inside drag before
// it.
TEST_F(ControlTest, TrackingCountsSeventyPointsAroundTheBoundsAsInside) {
  auto b = add(std::make_shared<Button>(ButtonType::Custom, Rect(100, 100, 50, 50)));
  struct Case {
    Point release;
    std::vector<std::string> expected;
  } cases[] = {
      {{125, 125}, {"down", "dragIn", "upIn"}},
      {{219, 125}, {"down", "dragIn", "upIn"}},  // 69 points out: still inside
      {{222, 125}, {"down", "exit", "dragOut", "upOut"}},
  };
  for (const Case& c : cases) {
    events_.clear();
    TS::wait(1);
    int id = TS::down({125, 125});
    EXPECT_TRUE(b->isHighlighted());
    TS::move(id, c.release);
    TS::up(id);
    EXPECT_FALSE(b->isHighlighted());
    EXPECT_EQ(events_, c.expected) << c.release.x;
  }
}

TEST_F(ControlTest, DisabledControlsSendNothingButKeepTheTouch) {
  auto b = add(std::make_shared<Button>(ButtonType::Custom, Rect(100, 100, 50, 50)));
  std::vector<std::string> below;
  class Catcher : public View {
   public:
    // Has no initial value, so the test sets it before any touch can arrive.
    std::vector<std::string>* log;
    void touchesEnded(const TouchList&) override { log->push_back("reached"); }
  };
  auto catcher = std::make_shared<Catcher>();
  catcher->log = &below;
  catcher->setFrame(window_->bounds());
  // Index 0 puts the catcher behind the button and it fills the window, so a touch that the
  // disabled button let through would end up here.
  window_->insertSubview(catcher, 0);
  b->setEnabled(false);
  TS::tap({125, 125});
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(below.empty());
  EXPECT_EQ(b->state(), kControlStateDisabled);
}

TEST_F(ControlTest, ActionsRunInOrderAndOneRemovedMeanwhileIsSkipped) {
  auto b = std::make_shared<Button>();
  std::vector<int> ran;
  // Captured by reference, because the first action is written before the second one has an id;
  // the real value is filled in before any event is sent.
  Control::ActionId second = 0;
  b->addAction(kControlEventTouchUpInside, [&](Control& c, ControlEvent) {
    ran.push_back(1);
    // Removes an action from the same event while that event is being delivered. The second action
    // must then be skipped, yet the third still has to run.
    c.removeAction(second);
  });
  second = b->addAction(kControlEventTouchUpInside, [&](Control&, ControlEvent) { ran.push_back(2); });
  int owner = 0;
  b->addTarget(&owner, kControlEventTouchUpInside | kControlEventValueChanged,
               [&](Control&, ControlEvent) { ran.push_back(3); });
  {
    auto shortLived = std::make_shared<int>(0);
    // The owner is given as a weak pointer and dies at the end of this block, so its action must
    // not run afterwards.
    b->addTarget(std::weak_ptr<const void>(shortLived), kControlEventTouchUpInside,
                 [&](Control&, ControlEvent) { ran.push_back(4); });
  }
  b->sendActionsForControlEvents(kControlEventTouchUpInside);
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  // Takes the owner off one of its two events. Its value-changed action stays, and the first
  // action still listens for touch-up, so both bits remain in the mask.
  b->removeTarget(&owner, kControlEventTouchUpInside);
  EXPECT_EQ(b->allControlEvents(), kControlEventTouchUpInside | kControlEventValueChanged);
}

// Each property falls back separately: while highlighted the button has its own title but no
// colour, so it shows "Sending" in the normal white. Selected and highlighted together have no
// entry and use the one for selected. One button serves all cases, which is why every row sets all
// three flags.
TEST_F(ControlTest, ButtonStatesFallBackToNormal) {
  auto b = std::make_shared<Button>(ButtonType::Custom, Rect(0, 0, 100, 40));
  b->setTitle("Send");
  b->setTitle("Sending", kControlStateHighlighted);
  b->setTitleColor(Color::redColor(), kControlStateSelected);
  b->setTitle("On", kControlStateSelected);
  struct Case {
    bool highlighted, selected, enabled;
    std::string title;
    Color color;
  } cases[] = {
      {false, false, true, "Send", Color::whiteColor()},
      {true, false, true, "Sending", Color::whiteColor()},
      {false, true, true, "On", Color::redColor()},
      {true, true, true, "On", Color::redColor()},  // selected|highlighted falls to selected
      {false, false, false, "Send", Color::whiteColor()},
  };
  for (const Case& c : cases) {
    b->setHighlighted(c.highlighted);
    b->setSelected(c.selected);
    b->setEnabled(c.enabled);
    EXPECT_EQ(b->currentTitle(), c.title);
    EXPECT_EQ(b->titleLabel().text(), c.title);  // what callers read back
    EXPECT_EQ(b->currentTitleColor(), c.color) << c.title;
  }
  auto system = std::make_shared<Button>(ButtonType::System);
  // A system button with no title colour set takes the default tint, where the custom one above
  // showed white.
  EXPECT_EQ(system->titleColorForState(kControlStateNormal), kDefaultTintColor);
}

TEST_F(ControlTest, ButtonsPlaceTheImageLeftOfTheTitleAndCentreThePair) {
  auto b = std::make_shared<Button>(ButtonType::Custom, Rect(0, 0, 200, 40));
  b->setImage(Image::blank(20, 20, 1));
  b->setTitle("abcd");  // 15-point fake text: 4 × 7.5 = 30 wide, 18 high
  b->layoutIfNeeded();
  // Image and title together are 50 wide, so the pair starts at (200 - 50) / 2 = 75 and the title
  // follows at 95. Each is centred vertically by its own height.
  EXPECT_EQ(b->imageView().frame(), Rect(75, 10, 20, 20));
  EXPECT_EQ(b->titleLabel().frame(), Rect(95, 11, 30, 18));
  b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
  b->setContentEdgeInsets({0, 10, 0, 0});
  // Opposite left and right values move the title without changing its width.
  b->setTitleEdgeInsets({0, 5, 0, -5});
  b->layoutIfNeeded();
  EXPECT_EQ(b->imageView().frame().x(), 10);
  // 10 of content inset, 20 of image and 5 of title inset.
  EXPECT_EQ(b->titleLabel().frame().x(), 35);
  // The width is 10 + 20 + 30 and the height that of the taller part, the image. The title insets
  // cancel out.
  EXPECT_EQ(b->sizeThatFits({0, 0}), (Size{60, 20}));
}

TEST_F(ControlTest, ButtonInsetsMoveTheImageAndTitleInsideTheContentRectangle) {
  // Image 20×20; title "abcd" 30×18 (fake 15-point text).
  using H = ContentHorizontalAlignment;
  using V = ContentVerticalAlignment;
  const double nan = std::nan("");
  struct Case {
    const char* name;
    Size size;
    H h;
    V v;
    // Insets read top, left, bottom, right.
    EdgeInsets content, image, title;
    // In the title-left case the pair starts at 75: the image moves by (30 + 30) / 2 to 105 and
    // the title by -20 from 95 to 75. In the case with a large image the content is only 12 high,
    // so the image is squeezed to 12, while the title keeps its height of 18, is centred to y -1
    // and gets the 10 points of width left over.
    Rect imageFrame, titleFrame;
  } cases[] = {
      // Each part moves by half its insets' difference; a 10-point gap opens
      // and the title keeps its width, since the insets leave exactly room.
      {"wide centring insets", {220, 40}, H::Center, V::Center, {}, {0, 80, 0, 90}, {0, 90, 0, 80},
       {80, 10, 20, 20}, {110, 11, 30, 18}},
      {"insets wider than the button", {40, 40}, H::Center, V::Center, {}, {0, 60, 0, 70}, {0, 70, 0, 60},
       {5, 10, 20, 20}, {35, 11, 0, 18}},
      {"zero-size button", {0, 0}, H::Center, V::Center, {5, 5, 5, 5}, {}, {}, {5, 5, 0, 0}, {5, -4, 0, 18}},
      {"image larger than the content", {30, 16}, H::Center, V::Center, {2, 0, 2, 0}, {}, {}, {0, 2, 20, 12},
       {20, -1, 10, 18}},
      {"title left of the image", {200, 40}, H::Center, V::Center, {}, {0, 30, 0, -30}, {0, -20, 0, 20},
       {105, 10, 20, 20}, {75, 11, 30, 18}},
      {"right and top", {200, 40}, H::Right, V::Top, {0, 0, 0, 10}, {2, 0, 0, 0}, {4, 0, 0, 5},
       {140, 2, 20, 20}, {155, 4, 30, 18}},
      {"fill narrows to the room left", {100, 40}, H::Fill, V::Fill, {}, {}, {3, 10, 3, 10},
       {0, 0, 20, 20}, {30, 3, 60, 34}},
      {"non-finite insets count as none", {200, 40}, H::Center, V::Center, {nan, nan, nan, nan}, {},
       {0, HUGE_VAL, 0, nan}, {75, 10, 20, 20}, {95, 11, 30, 18}},
  };
  for (const Case& c : cases) {
    // A new button for each row, so no inset or alignment carries over from the row before.
    auto b = std::make_shared<Button>(ButtonType::Custom, Rect({0, 0}, c.size));
    b->setImage(Image::blank(20, 20, 1));
    b->setTitle("abcd");
    b->setContentHorizontalAlignment(c.h);
    b->setContentVerticalAlignment(c.v);
    b->setContentEdgeInsets(c.content);
    b->setImageEdgeInsets(c.image);
    b->setTitleEdgeInsets(c.title);
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView().frame(), c.imageFrame) << c.name;
    EXPECT_EQ(b->titleLabel().frame(), c.titleFrame) << c.name;
  }
}

TEST_F(ControlTest, SwitchesToggleOnlyForUsers) {
  auto s = add(std::make_shared<Switch>(Rect(10, 10, 0, 0)));
  // The size passed in was zero: a switch brings its own fixed size and keeps only the origin.
  EXPECT_EQ(s->frame().size, (Size{51, 31}));
  s->setOn(true);
  // A change made by code is silent; only the tap below reports a value.
  EXPECT_TRUE(events_.empty());
  TS::tap({30, 25});
  EXPECT_FALSE(s->isOn());
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "value"), 1);
}

TEST_F(ControlTest, SlidersTrackTheFingerAndClampTheirValue) {
  auto s = add(std::make_shared<Slider>(Rect(0, 100, 228, 31)));
  // The maximum goes first because the value is clamped to the range in force: 150 then becomes
  // 100.
  s->setMaximumValue(100);
  s->setValue(150);
  EXPECT_EQ(s->value(), 100);
  events_.clear();
  TS::drag({14, 115}, {114, 115}, 0.2, 4);  // the track runs from 14 to 214
  // The finger ends 100 points along a track of 200, which is half of the range 0 to 100.
  EXPECT_DOUBLE_EQ(s->value(), 50);
  EXPECT_GE(std::count(events_.begin(), events_.end(), "value"), 4);
  s->setContinuous(false);
  events_.clear();
  TS::wait(1);
  TS::drag({114, 115}, {214, 115}, 0.2, 4);
  EXPECT_DOUBLE_EQ(s->value(), 100);
  // With continuous reporting off, the four moves of the drag send nothing by themselves and the
  // value is reported once.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "value"), 1);
}

TEST_F(ControlTest, SegmentedControlsSelectBySegmentAndMomentaryOnesClear) {
  auto seg = add(std::make_shared<SegmentedControl>(std::vector<std::string>{"Day", "Week", "Month"}));
  seg->setFrame(Rect(0, 200, 300, 29));
  // Starts at a number that no segment has, so the check below fails if the action never ran.
  int selectedDuringEvent = -2;
  seg->addAction(kControlEventValueChanged, [&](Control& c, ControlEvent) {
    // Read inside the action because a momentary control drops its selection once the event has
    // been sent.
    selectedDuringEvent = static_cast<SegmentedControl&>(c).selectedSegmentIndex();
  });
  EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  TS::tap({150, 210});
  // Three equal segments share 300 points, so x 150 falls in the second and x 250 in the third.
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  TS::wait(1);
  TS::tap({150, 210});  // the same segment again: no event
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "value"), 1);
  seg->setMomentary(true);
  TS::wait(1);
  TS::tap({250, 210});
  EXPECT_EQ(selectedDuringEvent, 2);
  EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
  // There are only three segments, so index 7 selects nothing and is not clamped to the last one.
  seg->setSelectedSegmentIndex(7);
  EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::kNoSegment);
}

TEST_F(ControlTest, PageControlsClampAndStepTowardsTheTap) {
  auto pc = add(std::make_shared<PageControl>(Rect(0, 300, 320, 37)));
  pc->setNumberOfPages(5);
  pc->setCurrentPage(9);
  // Pages count from 0, so 9 is clamped to the last of five.
  EXPECT_EQ(pc->currentPage(), 4);
  // Five dots of 7 points with four gaps of 9 between them.
  EXPECT_EQ(PageControl::sizeForNumberOfPages(5), (Size{5 * 7 + 4 * 9, 37}));
  TS::tap({20, 310});
  // x 20 is left of the middle, which steps back by one page; the tap does not jump to a page
  // under the finger.
  EXPECT_EQ(pc->currentPage(), 3);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "value"), 1);
}

TEST_F(ControlTest, IndicatorsHideWhenStoppedAndProgressStaysInRange) {
  ActivityIndicatorView spinner(ActivityIndicatorStyle::WhiteLarge);
  // Hiding while stopped is on by default, so a new spinner that was never started is hidden.
  EXPECT_TRUE(spinner.isHidden());
  EXPECT_EQ(spinner.frame().size, (Size{37, 37}));
  spinner.startAnimating();
  EXPECT_FALSE(spinner.isHidden());
  spinner.setHidesWhenStopped(false);
  spinner.stopAnimating();
  EXPECT_FALSE(spinner.isHidden());
  EXPECT_FALSE(spinner.isAnimating());

  ProgressView progress;
  for (double p : {-1.0, 0.3, 7.0}) {
    progress.setProgress(p);
    EXPECT_GE(progress.progress(), 0);
    EXPECT_LE(progress.progress(), 1);
  }
  // The loop ends with 7.0, which was cut to the upper limit; -1.0 was raised to 0 on the way.
  EXPECT_EQ(progress.progress(), 1);
}

TEST_F(ControlTest, DefaultProgressBarIsTwoPointsHighAtTheTopOfATallFrame) {
  auto progress = std::make_shared<ProgressView>();
  progress->setFrame(Rect(20, 100, 186, 30));
  progress->setProgressTintColor(Color::redColor());
  progress->setProgress(0.5);
  window_->addSubview(progress);
  const Image shot = window_->renderImage();
  // The picture is measured in pixels and the frames in points, so the sample positions are scaled
  // by the pixels per point of the 320-point window.
  const double scale = static_cast<double>(shot.pixelWidth()) / 320;
  auto at = [&](double x, double y) { return shot.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
  // The bar runs from x 20 to 206 and is half done, so the filled part ends at 113: 40 lies in it
  // and 180 in the track. It covers y 100 to 102 only.
  EXPECT_EQ(at(40, 101), Color::redColor());         // done part
  EXPECT_NEAR(at(180, 101).red, 182 / 255.0, 0.01);  // track
  EXPECT_EQ(at(40, 102.5), Color::whiteColor());     // below the bar the frame stays empty
  EXPECT_EQ(at(180, 128), Color::whiteColor());
}

TEST_F(ControlTest, ImageViewsPlaceByContentModeAndStepAnimationFrames) {
  struct Case {
    ContentMode mode;
    Rect expected;
  } cases[] = {
      {ContentMode::ScaleToFill, Rect(0, 0, 100, 50)},        {ContentMode::ScaleAspectFit, Rect(25, 0, 50, 50)},
      {ContentMode::ScaleAspectFill, Rect(0, -25, 100, 100)}, {ContentMode::Center, Rect(40, 15, 20, 20)},
      {ContentMode::BottomRight, Rect(80, 30, 20, 20)},
  };
  // For the 20-point square, fitting scales by 50 / 20 = 2.5 and leaves 25 points on each side.
  // Filling scales by 100 / 20 = 5, so 25 points stick out above and below. The other two modes
  // keep the size and only place it.
  for (const Case& c : cases) EXPECT_EQ(rectForContentMode(c.mode, {20, 20}, Rect(0, 0, 100, 50)), c.expected);

  auto iv = std::make_shared<ImageView>(Image::blank(4, 2, 2));
  // 4 by 2 pixels at scale 2 are 2 by 1 points, and the view takes its size from the image.
  EXPECT_EQ(iv->frame().size, (Size{2, 1}));
  EXPECT_FALSE(iv->isUserInteractionEnabled());
  iv->setAnimationImages({Image::blank(1, 1), Image::blank(1, 1), Image::blank(1, 1)});
  iv->setAnimationDuration(0.3);
  iv->setAnimationRepeatCount(2);
  std::vector<int> frames;
  int owner = 0;
  iv->frameIndexObservable().observe(&owner, [&](const int&, const int& now) { frames.push_back(now); });
  iv->startAnimating();
  // Three frames in 0.3 seconds and two rounds end after 0.6, so one second covers the whole
  // animation and the return to frame 0.
  VirtualTime::advance(1);
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));  // two rounds, then back to rest
  EXPECT_FALSE(iv->isAnimating());
  // The observer writes into a local list that is destroyed before the image view, so it is taken
  // off while both still exist.
  iv->frameIndexObservable().removeObserver(&owner);
}

}  // namespace
}  // namespace platform::ui
