/*
 * Checks the view tree by building small trees and reading back order, geometry, callbacks and
 * pixels. Tests share a fixture that holds a manual clock, so work a view puts off, such as
 * layout, happens when a test settles virtual time or asks for it directly. Geometry checks use
 * frames chosen so that the expected numbers can be worked out by hand. Drawing checks go through
 * snapshot(scale): they probe single pixels at known points, and two renderings are then compared
 * with golden images. The log sink is shared state outside the fixture, so the test that sets it
 * also clears it.
 */
#include "platform/ui/view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/failure.h"
#include "platform/log.h"
#include "platform/observable.h"
#include "platform/test_clock.h"
#include "platform/ui/drawing.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

std::shared_ptr<View> makeView(Rect frame, int tag = 0) {
  auto v = std::make_shared<View>(frame);
  v->setTag(tag);
  return v;
}

// GoogleTest builds a new fixture per test, so the manual clock starts afresh and no test inherits
// time that another one advanced.
class ViewTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
};

TEST_F(ViewTest, SubviewOrderFollowsInsertionAndMoves) {
  auto root = makeView({0, 0, 100, 100});
  auto a = makeView({}, 1), b = makeView({}, 2), c = makeView({}, 3);
  root->addSubview(a);
  root->addSubview(b);
  // The view need not be a child yet: inserting it below the first one makes the order 3, 1, 2.
  root->insertSubviewBelow(c, a.get());
  auto tags = [&] {
    std::vector<int> out;
    for (const auto& v : root->subviews()) out.push_back(v->tag());
    return out;
  };
  EXPECT_EQ(tags(), (std::vector<int>{3, 1, 2}));
  root->addSubview(c);  // adding again brings to the front
  EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));
  // Moving an existing child takes it out first: 1, 2, 3 without 1 is 2, 3, and placing it above 2
  // gives 2, 1, 3.
  root->insertSubviewAbove(a, b.get());
  EXPECT_EQ(tags(), (std::vector<int>{2, 1, 3}));
  root->sendSubviewToBack(c.get());
  EXPECT_EQ(tags(), (std::vector<int>{3, 2, 1}));
  root->exchangeSubviews(0, 2);
  root->exchangeSubviews(0, 9);  // out of range: ignored
  EXPECT_EQ(tags(), (std::vector<int>{1, 2, 3}));

  auto other = makeView({});
  other->addSubview(b);  // moves
  EXPECT_EQ(b->superview(), other.get());
  EXPECT_EQ(tags(), (std::vector<int>{1, 3}));
  b->addSubview(other);  // an ancestor cannot go inside its descendant
  EXPECT_EQ(other->superview(), nullptr);
  // The refused insert must have left the old link whole, so removing the child here empties the
  // former parent's list.
  b->removeFromSuperview();
  EXPECT_TRUE(other->subviews().empty());
}

TEST_F(ViewTest, ViewWithTagSearchesPreOrderFromTheReceiver) {
  auto root = makeView({}, 7);
  auto first = makeView({}, 5);
  auto deep = makeView({}, 9);
  auto second = makeView({}, 9);
  first->addSubview(deep);
  deep->setHidden(true);  // hidden views are found
  root->addSubview(first);
  root->addSubview(second);
  EXPECT_EQ(root->viewWithTag(7), root.get());
  EXPECT_EQ(root->viewWithTag(9), deep.get());  // depth first beats the later sibling
  EXPECT_EQ(root->viewWithTag(4), nullptr);
  // Tag 0 is an ordinary value, not a wildcard: this subtree holds tags 5 and 9, so nothing
  // matches. The untagged view below matches itself.
  EXPECT_EQ(first->viewWithTag(0), nullptr);
  auto untagged = makeView({});
  EXPECT_EQ(untagged->viewWithTag(0), untagged.get());
}

TEST_F(ViewTest, HitTestSkipsHiddenTransparentAndNonInteractiveViews) {
  auto root = makeView({0, 0, 200, 200});
  auto back = makeView({0, 0, 100, 100}, 1);
  auto front = makeView({50, 50, 100, 100}, 2);
  root->addSubview(back);
  root->addSubview(front);
  // The point lies in both children, which overlap from 50 to 100 on each axis. The one added
  // later is in front and wins.
  EXPECT_EQ(root->hitTest({75, 75}), front.get());
  EXPECT_EQ(root->hitTest({25, 25}), back.get());
  EXPECT_EQ(root->hitTest({190, 10}), root.get());
  EXPECT_EQ(root->hitTest({-1, 10}), nullptr);
  // Each change alone must take a view out of hit testing. The alpha row uses 0.005 rather than 0,
  // so a nearly transparent view counts as transparent too.
  struct Case {
    const char* name;
    std::function<void(View&)> change;
  } cases[] = {
      {"hidden", [](View& v) { v.setHidden(true); }},
      {"alpha", [](View& v) { v.setAlpha(0.005); }},
      {"interaction", [](View& v) { v.setUserInteractionEnabled(false); }},
  };
  for (const Case& c : cases) {
    auto f = makeView({50, 50, 100, 100});
    // The new view covers exactly the same square as the front one and lies above it, so getting
    // the front view back proves that this one was passed over.
    root->addSubview(f);
    c.change(*f);
    EXPECT_EQ(root->hitTest({75, 75}), front.get()) << c.name;
    // Without this, views from earlier rows would pile up above the front view and blur which
    // change a later row tests.
    f->removeFromSuperview();
  }
  // A child outside its parent's bounds is not reached.
  auto outside = makeView({120, 120, 50, 50});
  // The child spans 120 to 170, beyond its parent's 100. The probe at (130, 130) is inside the
  // child but outside the parent, so the search never descends and the front view, spanning 50 to
  // 150, answers.
  back->addSubview(outside);
  EXPECT_EQ(root->hitTest({130, 130}), front.get());
}

TEST_F(ViewTest, ConvertsPointsThroughOffsetsAndBetweenWindows) {
  auto w1 = std::make_shared<Window>(Rect(0, 0, 320, 480));
  auto w2 = std::make_shared<Window>(Rect(0, 100, 320, 100));
  auto scroller = makeView({10, 20, 100, 100});
  // A bounds origin of 50 shifts the content up by 50: the child at y 60 appears at 60 − 50 = 10
  // in the scroller, and at 10 + 20 = 30 in the window.
  scroller->setBounds(Rect(0, 50, 100, 100));  // scrolled down by 50
  auto child = makeView({5, 60, 10, 10});
  scroller->addSubview(child);
  w1->addSubview(scroller);
  auto other = makeView({30, 10, 10, 10});
  w2->addSubview(other);

  // With a null target the result is in window coordinates: x = 1 + 5 + 10 = 16, y = 2 + 60 − 50 +
  // 20 = 32.
  EXPECT_EQ(child->convertPointToView({1, 2}, nullptr), (Point{16, 32}));
  // Stopping at the scroller gives a point in its bounds space, so the scroll offset is not
  // subtracted: (1 + 5, 2 + 60).
  EXPECT_EQ(child->convertPointToView({1, 2}, scroller.get()), (Point{6, 62}));
  EXPECT_EQ(scroller->convertPointFromView({16, 32}, nullptr), (Point{6, 62}));
  EXPECT_EQ(child->convertRectToView(Rect(0, 0, 10, 10), nullptr), Rect(15, 30, 10, 10));
  // Window 2 sits 100 points lower on the screen.
  EXPECT_EQ(child->convertPointToView({1, 2}, other.get()), (Point{-14, -78}));
  // The window's origin counts as well: 10 + 100 = 110. The conversion across windows above uses
  // the same origin: (16, 32) in the first window becomes (16 − 30, 32 − 110) = (−14, −78).
  EXPECT_EQ(other->frameOnScreen(), Rect(30, 110, 10, 10));
}

// The parent grows by 100 across and 60 down. Height 20 and top margin 10 share the 60 as 40 and
// 20. Left margin 10 and right margin 70 share the 100 by 10/80 and 70/80, which moves the child
// by 12.5.
TEST_F(ViewTest, AutoresizingFollowsTheMaskTable) {
  struct Case {
    unsigned mask;
    Rect after;
  } cases[] = {
      {kAutoresizingNone, Rect(10, 10, 20, 20)},
      {kFlexibleWidth, Rect(10, 10, 120, 20)},
      {kFlexibleLeftMargin, Rect(110, 10, 20, 20)},
      // Several flexible parts share the change in proportion to their sizes.
      {kFlexibleHeight | kFlexibleTopMargin, Rect(10, 10 + 20, 20, 20 + 40)},
      {kFlexibleLeftMargin | kFlexibleRightMargin, Rect(10 + 12.5, 10, 20, 20)},
  };
  for (const Case& c : cases) {
    auto parent = makeView({0, 0, 100, 100});
    auto child = makeView({10, 10, 20, 20});
    child->setAutoresizingMask(c.mask);
    parent->addSubview(child);
    // The mask and the parent link must be in place before this, because the child is resized as
    // part of the parent's size change.
    parent->setFrame(Rect(0, 0, 200, 160));
    EXPECT_EQ(child->frame(), c.after) << c.mask;
  }
}

// Counts layout passes without laying anything out, and reports a fixed fitting size whatever size
// it is offered.
class CountingView : public View {
 public:
  using View::View;
  int layouts = 0;
  void layoutSubviews() override { ++layouts; }
  Size sizeThatFits(Size) const override { return {33, 11}; }
};

TEST_F(ViewTest, LayoutRunsInALaterTurnOnceAndOnSizeChange) {
  auto window = std::make_shared<Window>(Rect(0, 0, 100, 100));
  window->makeKeyAndVisible();
  auto v = std::make_shared<CountingView>(Rect(0, 0, 10, 10));
  window->addSubview(v);
  // Joining a window asks for the first layout, which runs when the queued turns do.
  VirtualTime::settle();
  EXPECT_EQ(v->layouts, 1);
  v->setNeedsLayout();
  // A second request before the turn merges with the first: the count stays at 1 until settling,
  // then rises by one and not by two.
  v->setNeedsLayout();
  EXPECT_EQ(v->layouts, 1);
  VirtualTime::settle();
  EXPECT_EQ(v->layouts, 2);
  v->setFrame(Rect(5, 5, 10, 10));  // a move alone does not lay out
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 2);
  v->setFrame(Rect(5, 5, 20, 10));
  // The width went from 10 to 20, so a layout is due, and this call runs it at once without
  // waiting for a turn.
  v->layoutIfNeeded();
  EXPECT_EQ(v->layouts, 3);
  // Takes its size from sizeThatFits and keeps the origin at (5, 5).
  v->sizeToFit();
  EXPECT_EQ(v->frame(), Rect(5, 5, 33, 11));
}

TEST_F(ViewTest, FrameObserversHearEveryChangeAndMayLeave) {
  auto v = makeView({0, 0, 10, 10});
  std::vector<Rect> seen;
  // Its address is the observer's identity, for adding and for removing. The value is not read.
  int owner = 0;
  v->frameObservable().observe(&owner, [&](const Rect&, const Rect& now) { seen.push_back(now); });
  // A 10 by 10 view centred on (20, 20) has its origin at 15. Doubling the bounds about that
  // centre then moves the origin to 10, so a bounds change also reports a new frame.
  v->setCenter({20, 20});
  v->setBounds(Rect(0, 0, 20, 20));  // keeps the centre
  v->frameObservable().removeObserver(&owner);
  // Runs after the observer has left, so it must add no third entry.
  v->setFrame(Rect());
  EXPECT_EQ(seen, (std::vector<Rect>{Rect(15, 15, 10, 10), Rect(10, 10, 20, 20)}));
}

// Writes a line per window hook. The "will" hook judges by the window it is handed, while the
// "did" hook asks window(), so the pair also shows that the property has changed in between.
class RecordingView : public View {
 public:
  // Borrowed, and dereferenced without a check: set it before the view can enter a window, and
  // keep the vector alive while window hooks can still run.
  std::vector<std::string>* log = nullptr;
  void willMoveToWindow(Window* w) override { log->push_back(w ? "will window" : "will leave"); }
  void didMoveToWindow() override { log->push_back(window() ? "did window" : "did leave"); }
  bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(ViewTest, WindowHooksReachTheSubtreeAndRemovalResignsFirstResponder) {
  // Declared before the window and the views, so it is destroyed after them.
  std::vector<std::string> log;
  auto window = std::make_shared<Window>();
  auto holder = makeView({});
  auto r = std::make_shared<RecordingView>();
  r->log = &log;
  // The recorder sits one level below the view that is moved, so its hooks fire only if window
  // changes travel down the subtree. Joining a holder without a window logs nothing.
  holder->addSubview(r);
  EXPECT_FALSE(r->becomeFirstResponder());  // no window
  window->addSubview(holder);
  EXPECT_TRUE(r->becomeFirstResponder());
  EXPECT_EQ(View::firstResponder(), r.get());
  // Detaching the ancestor is enough to end the descendant's first responder status.
  holder->removeFromSuperview();
  EXPECT_EQ(View::firstResponder(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"will window", "did window", "will leave", "did leave"}));
}

TEST_F(ViewTest, RendersBackgroundCornersClipAndBorderButSkipsHiddenViews) {
  auto root = makeView({0, 0, 40, 40});
  root->setBackgroundColor(Color::whiteColor());
  auto box = makeView({10, 10, 20, 20});
  box->setBackgroundColor(Color::redColor());
  // Half the side of 20, so the box becomes a circle about (20, 20) in the root.
  box->setCornerRadius(10);
  box->setClipsToBounds(true);
  // In root coordinates this stripe covers x 0 to 40 and y 15 to 20, sticking out of the box on
  // both sides.
  auto spill = makeView({-10, 5, 50, 5});  // clipped to the round box
  spill->setBackgroundColor(Color::blueColor());
  box->addSubview(spill);
  // Covers the whole root and is added after the box, so drawing it by mistake would turn the
  // box's pixels green.
  auto hidden = makeView({0, 0, 40, 40});
  hidden->setBackgroundColor(Color::greenColor());
  hidden->setHidden(true);
  root->addSubview(box);
  root->addSubview(hidden);
  auto framed = makeView({0, 30, 10, 10});
  framed->setBorderWidth(2);
  framed->setBorderColor(Color::blackColor());
  root->addSubview(framed);

  // At scale 1 a pixel equals a point, so the probes below use root coordinates directly.
  Image img = root->snapshot(1);
  ASSERT_EQ(img.pixelWidth(), 40);
  EXPECT_EQ(img.pixelAt(20, 25), Color::redColor());
  EXPECT_EQ(img.pixelAt(20, 17), Color::blueColor());
  EXPECT_EQ(img.pixelAt(11, 11), Color::whiteColor());  // outside the rounded corner
  EXPECT_EQ(img.pixelAt(5, 17), Color::whiteColor());   // the spill is clipped
  EXPECT_EQ(img.pixelAt(0, 39), Color::blackColor());   // border
  EXPECT_EQ(img.pixelAt(5, 35), Color::whiteColor());   // inside the border
  EXPECT_EQ(root->snapshot(2).pixelWidth(), 80);
}

TEST_F(ViewTest, AViewWithANonFiniteFrameIsLeftOutAndItsLaterSiblingsStillDraw) {
  std::vector<std::string> lines;
  setDebugLogSink([&lines](const std::string& line) { lines.push_back(line); });
  auto root = makeView({0, 0, 30, 10});
  root->setBackgroundColor(Color::whiteColor());
  auto bad = std::make_shared<Label>(Rect::null());  // {inf, inf, 0, 0}
  bad->setText("x");
  auto nan = makeView({std::nan(""), 0, 5, 5});
  // The finite child added next must vanish with its parent and must not cause a log line of its
  // own.
  nan->setBackgroundColor(Color::blueColor());
  nan->addSubview(makeView({0, 0, 5, 5}));
  auto turned = makeView({0, 0, 5, 5});
  // The frame is finite here and the infinite shift comes from the transform, so checking frames
  // alone would miss this view.
  turned->setTransform({1, 0, 0, 1, HUGE_VAL, 0});
  turned->setBackgroundColor(Color::blueColor());
  auto later = makeView({10, 0, 10, 10});
  later->setBackgroundColor(Color::redColor());
  auto last = makeView({20, 0, 10, 10});
  last->setBackgroundColor(Color::greenColor());
  // The cast gives the braced list one element type. The bad views come first, so the red and
  // green ones appear only if drawing carries on past them.
  for (const auto& v : {std::static_pointer_cast<View>(bad), nan, turned, later, last}) root->addSubview(v);

  // The second pass shows that the picture stays the same and that no bad view is logged again.
  for (int pass = 0; pass < 2; ++pass) {
    Image img = root->snapshot(1);
    EXPECT_EQ(img.pixelAt(2, 2), Color::whiteColor()) << pass;
    EXPECT_EQ(img.pixelAt(15, 5), Color::redColor()) << pass;
    EXPECT_EQ(img.pixelAt(25, 5), Color::greenColor()) << pass;
  }
  // The sink refers to the local vector, so it has to go before the vector does.
  setDebugLogSink(nullptr);
  EXPECT_EQ(lines.size(), 3u) << "one line per bad view, however often it is drawn";
  EXPECT_NE(lines[0].find("UILabel"), std::string::npos) << lines[0];
}

TEST_F(ViewTest, TransformsTurnHitTestingAndConversionAboutTheCentre) {
  auto root = makeView({0, 0, 200, 200});
  // The centre is (100, 100) and stays fixed under the turn.
  auto bar = makeView({50, 90, 100, 20}, 7);  // turned upright: x 90…110, y 50…150
  bar->setTransform(AffineTransform::rotation(M_PI / 2));
  root->addSubview(bar);
  EXPECT_EQ(root->hitTest({100, 60}), bar.get());
  EXPECT_EQ(root->hitTest({60, 100}), root.get()) << "where the level bar would be";
  // The middle of the bar's right end lies 50 to the right of the centre. With y pointing down,
  // the quarter turn puts it 50 below, at (100, 150). The tolerance absorbs the rounding in the
  // sine and cosine.
  const Point end = bar->convertPointToView({100, 10}, root.get());
  EXPECT_NEAR(end.x, 100, 1e-9);
  EXPECT_NEAR(end.y, 150, 1e-9);
  const Point back = bar->convertPointFromView(end, root.get());
  EXPECT_NEAR(back.x, 100, 1e-9);
  EXPECT_NEAR(back.y, 10, 1e-9);
}

// A watermark turned by −45° as the login screen lays it, and a card with a
// shadow (an offset copy without blur) beside a circle-masked square.
TEST_F(ViewTest, TransformsShadowsAndMasksAreDrawn) {
  // Text is compared with a golden image, so the test stops here if the pinned fonts do not load.
  ASSERT_TRUE(loadPinnedFonts().isOk());
  auto root = makeView({0, 0, 160, 120});
  root->setBackgroundColor(Color::whiteColor());
  auto mark = std::make_shared<Label>(Rect(-10, 40, 120, 24));
  mark->setText("uVarlo 水印");
  mark->setFont(Font::systemFont(16));
  mark->setTextColor(Color::rgb255(200, 200, 210));
  mark->setBackgroundColor(Color::rgb255(235, 240, 250));
  mark->setTransform(AffineTransform::rotation(-M_PI / 4));
  root->addSubview(mark);
  Image turned = root->snapshot(2);
  // The label's centre is (50, 52). This probe is (39, −39) away, about 55 along the band, whose
  // half length is 60.
  EXPECT_EQ(turned.pixelAt(2 * 89, 2 * 13), Color::rgb255(235, 240, 250)) << "the band's upper-right end";
  // 45 to the right of the centre is inside the unturned box, but about 32 away from the turned
  // band's middle line, whose half width is 12.
  EXPECT_EQ(turned.pixelAt(2 * 95, 2 * 52), Color::whiteColor()) << "the level box's end lies off the band";
  GoldenResult r1 = checkGolden(turned, "platform/ui/tests/fixtures/goldens/rotated_watermark.png");
  EXPECT_TRUE(r1.passed) << r1.message;

  // The root is reused, so the watermark must leave before the second picture is taken.
  mark->removeFromSuperview();
  auto card = makeView({20, 20, 60, 40});
  card->setBackgroundColor(Color::whiteColor());
  card->setCornerRadius(6);
  card->setShadowColor(Color::blackColor());
  card->setShadowOpacity(0.5);
  card->setShadowOffset({4, 6});
  card->setShadowRadius(8);  // no blur
  root->addSubview(card);
  auto masked = makeView({100, 20, 40, 40});
  masked->setBackgroundColor(Color::redColor());
  auto circle = std::make_shared<Path>();
  // The path is in the masked view's own coordinates, which puts the circle's centre at (120, 40)
  // in the root with radius 20.
  circle->addEllipse({0, 0, 40, 40});
  masked->setMaskPath(circle);
  root->addSubview(masked);
  Image shadowed = root->snapshot(1);
  // The card ends at y 60 and its shadow at 66, so only the shadow covers y 62. Black at half
  // opacity over white gives 0.5.
  const Color shade = shadowed.pixelAt(50, 62);
  EXPECT_NEAR(shade.red, 0.5, 0.01) << "half-black shadow below the card, 6 points down";
  EXPECT_EQ(shade.red, shade.blue);
  // The card is drawn over its own shadow, which would otherwise darken this point.
  EXPECT_EQ(shadowed.pixelAt(50, 40), Color::whiteColor());
  EXPECT_EQ(shadowed.pixelAt(120, 40), Color::redColor());
  // This corner is 18 away from the centre on both axes, about 25 in all, and so beyond the radius
  // of 20.
  EXPECT_EQ(shadowed.pixelAt(102, 22), Color::whiteColor()) << "outside the circle mask";
  GoldenResult r2 = checkGolden(shadowed, "platform/ui/tests/fixtures/goldens/shadow_and_mask.png");
  EXPECT_TRUE(r2.passed) << r2.message;
}

TEST_F(ViewTest, ViewsMadeOffTheMainThreadAreReported) {
  ScopedFailureCapture capture;
  // Joining first means that the view has been made, and any report about it filed, before the
  // count is read.
  std::thread([] { std::make_shared<View>(); }).join();
#ifdef NDEBUG
  EXPECT_EQ(capture.count(), 0u);
#else
  // Fatal on purpose, since the next line indexes the first failure. With NDEBUG defined the same
  // act reports nothing.
  ASSERT_EQ(capture.count(), 1u);
  EXPECT_EQ(capture.failures()[0].name, "NotMainThread");
#endif
}

}  // namespace
}  // namespace platform::ui
