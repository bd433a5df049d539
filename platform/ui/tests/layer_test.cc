/*
 * Checks how layers draw, stack and animate: it renders a small view and reads single pixels,
 * compares whole images with stored ones, and reads presentation values while time is moved by
 * hand. The drawing tests add shapes to the fixture's white view and take a new snapshot after a
 * change, because an image already taken keeps its old pixels. The animation tests add an
 * animation first and then advance the virtual clock, so a reading depends on the amounts advanced
 * and not on real time. Path trimming and timing curves are tested as plain functions, without a
 * view.
 */
#include "platform/ui/layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/animation.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/view.h"

namespace platform::ui {
namespace {

// Angles here are in radians, so a full circle is written as 2 * kHalfTurn.
constexpr double kHalfTurn = std::numbers::pi;

// The parse result is dereferenced without a check, so pass only literals that are valid colours.
Color hex(const char* h) { return *Color::fromHex(h); }

// Antialiasing and premultiplication round a channel by a step or so.
::testing::AssertionResult near(Color actual, Color expected) {
  // The distance is that of the worst channel, not a sum, so one channel that is far off fails
  // however well the others match.
  const double d = std::max({std::fabs(actual.red - expected.red), std::fabs(actual.green - expected.green),
                             std::fabs(actual.blue - expected.blue), std::fabs(actual.alpha - expected.alpha)});
  // Channels run from 0 to 1, so this allows two steps of an 8-bit channel; the failure message is
  // scaled to the same steps.
  if (d <= 2.0 / 255) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour off by " << d * 255 << "/255";
}

// The clock is declared before the view, so it is in place when the view is built and is still
// there when the view is destroyed.
class LayerTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  std::shared_ptr<View> view_ = std::make_shared<View>(Rect(0, 0, 120, 120));

  // Unpainted pixels must equal white exactly: several tests take a white pixel as proof that
  // nothing was drawn there.
  void SetUp() override { view_->setBackgroundColor(Color::whiteColor()); }

  void expectGolden(const char* name) {
    // At scale 1 a point is a pixel, so the view coordinates in the tests can be used as they are
    // in pixelAt.
    Image shot = view_->snapshot(1);
    GoldenResult r = checkGolden(shot, std::string("platform/ui/tests/fixtures/goldens/") + name);
    // A mismatch is recorded without ending the test. The golden's path is relative, so the result
    // depends on the directory the test runs in.
    EXPECT_TRUE(r.passed) << r.message;
  }
};

// Passing nullopt for fill or stroke leaves that part out, which is how the tests get outlines
// without a fill and fills without an outline.
std::shared_ptr<ShapeLayer> shape(Path path, std::optional<Color> fill, std::optional<Color> stroke, double width,
                                  LineJoin join) {
  auto layer = std::make_shared<ShapeLayer>();
  layer->setPath(std::move(path));
  layer->setFillColor(fill);
  layer->setStrokeColor(stroke);
  layer->setLineWidth(width);
  layer->setLineJoin(join);
  return layer;
}

// Five points around (60, 60), the way the radar draws its polygons.
Path pentagon(double radius) {
  Path p;
  for (int j = 0; j < 5; ++j) {
    // The corners are 72° apart and all turned by 7.5°. Because both terms are subtracted, angle 0
    // points up and growing angles go anticlockwise on screen: with radius 50 the first corner is
    // at about (53.5, 10.4).
    const double a = j * 2 * kHalfTurn / 5 + kHalfTurn / 24;
    const Point at{60 - radius * std::sin(a), 60 - radius * std::cos(a)};
    if (j == 0)
      p.moveTo(at);
    else
      p.lineTo(at);
  }
  p.close();
  return p;
}

TEST_F(LayerTest, ClosedPolygonsStrokedAndFilled) {
  // The outlines have radii 25, 37.5 and 50. The translucent fill of radius 35 is added last, so
  // the innermost outline must show through it.
  for (double k : {0.5, 0.75, 1.0})
    view_->addSublayer(shape(pentagon(50 * k), std::nullopt, hex("ecc231"), 1, LineJoin::Bevel));
  auto score = shape(pentagon(35), hex("eb4646"), std::nullopt, 1, LineJoin::Bevel);
  score->setOpacity(0.65);
  view_->addSublayer(score);
  EXPECT_EQ(view_->sublayers().size(), 4u);
  expectGolden("layer_polygon.png");
}

TEST_F(LayerTest, ArcRingClockwiseOnScreen) {
  const Point c{60, 60};
  for (double r : {55.0, 33.0}) {
    Path circle;
    circle.addArc(c, r, 0, 2 * kHalfTurn, true);
    view_->addSublayer(shape(circle, std::nullopt, hex("5ab2ef"), 1, LineJoin::Round));
  }
  // Three shares of a ring from 18° past the top, clockwise: 75 %, 5 %, 20 %.
  const double s = 1.6 * kHalfTurn, e1 = s + 0.75 * 2 * kHalfTurn, e2 = e1 + 0.05 * 2 * kHalfTurn;
  // In degrees the shares run 288 to 558, 558 to 576, and 576 back to 288. The last end is smaller
  // than its start, so the arc has to wrap: 576 is the same direction as 216, and from there
  // clockwise to 288 is the remaining 72, or 20 %.
  const struct {
    double from, to;
    const char* colour;
  } arcs[] = {{s, e1, "5ab2ef"}, {e1, e2, "e5d00d"}, {e2, s, "db6aaa"}};
  for (const auto& a : arcs) {
    Path arc;
    arc.addArc(c, 44, a.from, a.to, true);
    // A 14-wide stroke on radius 44 covers radii 37 to 51, which keeps it clear of the thin
    // circles at 33 and 55.
    view_->addSublayer(shape(arc, std::nullopt, hex(a.colour), 14, LineJoin::Round));
  }
  Image shot = view_->snapshot(1);
  // Clockwise on screen from 288°: the first share passes the right (0°)
  // and the bottom; the last share lies in the upper left.
  EXPECT_TRUE(near(shot.pixelAt(104, 60), hex("5ab2ef")));
  EXPECT_TRUE(near(shot.pixelAt(60, 104), hex("5ab2ef")));
  // This pixel is 31 left of and 31 above the centre, so about 43.8 away at 225°, inside the last
  // share's 216° to 288°.
  EXPECT_TRUE(near(shot.pixelAt(29, 29), hex("db6aaa")));
  expectGolden("layer_arc_ring.png");
}

TEST_F(LayerTest, GradientMaskedByAClosedPath) {
  Path outline;
  outline.moveTo({0, 120});
  // These points form the upper edge. The path starts and ends on the bottom side, so closing it
  // encloses the area below the edge.
  for (auto [x, y] : {std::pair{0.0, 80.0}, {40.0, 50.0}, {80.0, 70.0}, {120.0, 20.0}}) outline.lineTo({x, y});
  outline.lineTo({120, 120});
  outline.close();
  auto line = shape(outline, std::nullopt, hex("cfabee"), 1, LineJoin::Bevel);
  view_->addSublayer(line);
  auto fill = std::make_shared<GradientLayer>();
  fill->setFrame(view_->bounds());
  fill->setColors({hex("fbfafd"), hex("8f67c7")});
  // The gradient runs from the bottom (y = 1) to the top (y = 0), and its second colour is reached
  // 60 % of the way up, at y = 48 in this 120-high frame.
  fill->setLocations({0, 0.6});
  fill->setStartPoint({0, 1});
  fill->setEndPoint({0, 0});
  // The mask is a separate shape on the same outline. It is not added to the view, so it limits
  // the gradient without being drawn itself.
  fill->setMask(shape(outline, hex("efe7f7"), std::nullopt, 1, LineJoin::Bevel));
  view_->addSublayer(fill);
  Image shot = view_->snapshot(1);
  // At x = 100 the edge is halfway between (80, 70) and (120, 20), at y = 45, so y = 10 lies
  // outside the outline and y = 60 inside.
  EXPECT_EQ(shot.pixelAt(100, 10), Color::whiteColor()) << "above the outline: masked out";
  EXPECT_NE(shot.pixelAt(100, 60), Color::whiteColor()) << "below the outline: the gradient";
  expectGolden("layer_masked_gradient.png");
}

TEST_F(LayerTest, SublayersShareTheZOrderWithSubviews) {
  const Color red = Color::redColor(), blue = Color::blueColor(), green = Color::greenColor();
  auto below = std::make_shared<View>(Rect(10, 10, 40, 40));
  below->setBackgroundColor(red);
  view_->addSubview(below);
  auto cover = std::make_shared<Layer>();
  cover->setFrame(Rect(20, 20, 40, 40));
  cover->setBackgroundColor(blue);
  view_->addSublayer(cover);
  // Each call renders again, so a reading shows the order at that moment. The pixel (30, 30) lies
  // in all three rectangles, while (12, 12) lies in the red one alone.
  auto pixel = [&](double x, double y) { return view_->snapshot(1).pixelAt(static_cast<int>(x), static_cast<int>(y)); };
  EXPECT_EQ(pixel(30, 30), blue) << "a layer added after a subview covers it";
  EXPECT_EQ(pixel(12, 12), red);

  auto above = std::make_shared<View>(Rect(25, 25, 10, 10));
  above->setBackgroundColor(green);
  view_->addSubview(above);
  EXPECT_EQ(pixel(30, 30), green) << "a subview added later goes above the layer";
  // The green view goes behind the layer too, not just behind its sibling view, so the blue layer
  // shows again.
  view_->sendSubviewToBack(above.get());
  EXPECT_EQ(pixel(30, 30), blue);
  view_->bringSubviewToFront(below.get());
  EXPECT_EQ(pixel(30, 30), red) << "brought to the front over the layer";
  // The local pointer keeps the view alive after removal, which lets the same view be inserted
  // again below.
  below->removeFromSuperview();
  EXPECT_EQ(pixel(30, 30), blue);
  view_->insertSubview(below, 0);
  EXPECT_EQ(pixel(30, 30), blue) << "inserted at the back";

  view_->removeAllSublayers();
  EXPECT_TRUE(view_->sublayers().empty());
  // The pixel (50, 50) was under the blue layer but is just outside the red view, which covers 10
  // up to 50, so it turns white once the layer is gone.
  EXPECT_EQ(pixel(50, 50), Color::whiteColor());
}

TEST_F(LayerTest, StrokeEndDrawsPartOfThePath) {
  Path line;
  line.moveTo({10, 60});
  line.lineTo({110, 60});
  auto layer = shape(line, std::nullopt, Color::blackColor(), 4, LineJoin::Miter);
  // Half of the 100-long line ends at x = 60, so x = 40 is painted and x = 80 is not. With the
  // start at 0.5 further down, the two swap.
  layer->setStrokeEnd(0.5);
  view_->addSublayer(layer);
  Image shot = view_->snapshot(1);
  EXPECT_EQ(shot.pixelAt(40, 60), Color::blackColor());
  EXPECT_EQ(shot.pixelAt(80, 60), Color::whiteColor());
  layer->setStrokeEnd(7);  // clamped
  EXPECT_EQ(layer->strokeEnd(), 1);
  layer->setStrokeStart(0.5);
  shot = view_->snapshot(1);
  EXPECT_EQ(shot.pixelAt(40, 60), Color::whiteColor());
  EXPECT_EQ(shot.pixelAt(80, 60), Color::blackColor());
}

TEST(TrimmedPathTest, CutsByLengthAcrossSegmentsAndCurves) {
  Path corner;
  corner.moveTo({0, 0});
  corner.lineTo({10, 0});
  corner.lineTo({10, 10});
  // The corner is 20 long, so the cuts fall 5 and 15 along it: at (5, 0) on the first side and at
  // (10, 5) on the second.
  Path half = trimmedPath(corner, 0.25, 0.75);
  // An ASSERT is needed here, since the next lines read the first and last elements and an empty
  // path has none.
  ASSERT_FALSE(half.isEmpty());
  EXPECT_EQ(half.elements().front().points[0], (Point{5, 0}));
  const Point end = half.elements().back().points[0];
  EXPECT_NEAR(end.x, 10, 1e-9);
  EXPECT_NEAR(end.y, 5, 1e-9);
  EXPECT_TRUE(trimmedPath(corner, 0.6, 0.6).isEmpty());

  Path circle;
  circle.addArc({0, 0}, 10, 0, 2 * kHalfTurn, true);
  // The circle starts at (10, 0). The tolerance is far wider than for the straight lines because a
  // cut along a curve by length is approximate.
  const Point quarter = trimmedPath(circle, 0, 0.25).elements().back().points[0];
  EXPECT_NEAR(quarter.x, 0, 0.05);
  EXPECT_NEAR(quarter.y, 10, 0.05) << "clockwise on screen: a quarter turn from +x is straight down";
}

// ---- Animations ----------------------------------------------------------------

struct Reading {
  double at;  // seconds after the start
  double value;
};

TEST_F(LayerTest, StrokeEndAnimationReadsItsCurveOnTheClock) {
  struct Case {
    const char* name;
    PropertyAnimation animation;
    std::vector<Reading> readings;
  };
  // In the second case the value grows linearly to 2π in 15 s and passes 1 at about 2.387 s. So
  // 2.38 still reads about 0.997, and 2.39 reads the limit of 1.
  const Case cases[] = {
      {"score line",
       basicAnimation("strokeEnd", 0.0, 1.0, 5, TimingFunction::EaseInEaseOut),
       {{0, 0}, {2.5, 0.5}, {5, 1}}},
      {"salary arc, stroke end past 1 held at 1",
       basicAnimation("strokeEnd", 0.0, 2 * kHalfTurn, 15),
       {{0, 0}, {1, 2 * kHalfTurn / 15}, {2.38, 2 * kHalfTurn * 2.38 / 15}, {2.39, 1}, {10, 1}, {15, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = std::make_shared<ShapeLayer>();
    const double start = monotonicNow();
    layer->addAnimation(c.animation, "strokeEndAnimation");
    for (const Reading& r : c.readings) {
      // Advancing by the distance left to an absolute time keeps rounding from adding up over the
      // readings. The readings must be in ascending order.
      VirtualTime::advance(start + r.at - monotonicNow());
      EXPECT_NEAR(layer->presentationStrokeEnd(), r.value, 1e-9) << "at " << r.at;
    }
    EXPECT_EQ(layer->strokeEnd(), 1) << "the model value is the caller's";
    // The last reading of each case is at the full duration, so by now the animation must have
    // left the in-flight count.
    EXPECT_EQ(animationsInFlight(), 0u);
  }
}

TEST_F(LayerTest, AnimationsNeverEndAtOnceAndKeepOrDropTheirEndValue) {
  auto layer = std::make_shared<ShapeLayer>();
  layer->setOpacity(0.4);
  std::vector<bool> done;
  PropertyAnimation fade = basicAnimation("opacity", 0.0, 1.0, 0);  // no duration: the phone's 0.25 s
  // The callback writes to a local by reference, so no animation that carries it may still be
  // running when the test returns.
  fade.completion = [&](bool finished) { done.push_back(finished); };
  layer->addAnimation(fade, "fade");
  // Settling must not finish the fade: it is still counted as in flight and still shows its start
  // value.
  VirtualTime::settle();
  EXPECT_EQ(animationsInFlight(), 1u);
  EXPECT_EQ(layer->presentationOpacity(), 0) << "not at its end";
  VirtualTime::advance(0.125);
  EXPECT_NEAR(layer->presentationOpacity(), 0.5, 1e-9);
  VirtualTime::advance(0.125);
  EXPECT_EQ(done, (std::vector<bool>{true}));
  EXPECT_EQ(layer->presentationOpacity(), 0.4) << "removed on completion: the model value again";
  EXPECT_EQ(layer->animationForKey("fade"), nullptr);

  PropertyAnimation kept = basicAnimation("opacity", 1.0, 0.0, 1);
  // A kept animation goes on showing its end value, 0, and stays under its key, yet it no longer
  // counts as in flight. The model opacity stays 0.4.
  kept.removedOnCompletion = false;
  layer->addAnimation(kept, "fade");
  VirtualTime::advance(2);
  EXPECT_EQ(layer->presentationOpacity(), 0);
  EXPECT_EQ(layer->opacity(), 0.4);
  EXPECT_NE(layer->animationForKey("fade"), nullptr);
  EXPECT_EQ(animationsInFlight(), 0u);

  // The same key again replaces the running one, which reports not finished.
  fade.duration = 1;
  layer->addAnimation(fade, "fade");
  EXPECT_EQ(done, (std::vector<bool>{true}));  // the kept one had finished already
  layer->addAnimation(fade, "fade");
  EXPECT_EQ(done, (std::vector<bool>{true, false}));
  // Removing a running animation reports false straight away, and the later advance past its
  // duration must not report a second time.
  layer->removeAnimation("fade");
  EXPECT_EQ(done, (std::vector<bool>{true, false, false}));
  VirtualTime::advance(2);
  EXPECT_EQ(done.size(), 3u);
  EXPECT_EQ(animationsInFlight(), 0u);
}

TEST_F(LayerTest, TransformAnimationsTurnAndScaleAboutTheCentre) {
  auto layer = std::make_shared<Layer>();
  layer->addAnimation(basicAnimation("transform.rotation.z", 0.0, 2 * kHalfTurn / 3, 0.25), "turn");
  // Half of 0.25 s gives half of the 120° turn, so the matrix must hold the cosine and sine of
  // 60°.
  VirtualTime::advance(0.125);
  const AffineTransform t = layer->presentationTransform();
  EXPECT_NEAR(t.a, std::cos(kHalfTurn / 3), 1e-9);
  EXPECT_NEAR(t.b, std::sin(kHalfTurn / 3), 1e-9);
  layer->removeAllAnimations();
  EXPECT_TRUE(layer->presentationTransform().isIdentity());
  layer->addAnimation(basicAnimation("transform", AffineTransform::identity(), AffineTransform::scale(3, 3), 1),
                      "grow");
  VirtualTime::advance(0.5);
  // Halfway between scale 1 and scale 3 is 2. At the end the animation is removed, so the model's
  // identity shows again.
  EXPECT_NEAR(layer->presentationTransform().a, 2, 1e-9);
  VirtualTime::advance(0.5);
  EXPECT_TRUE(layer->presentationTransform().isIdentity());
}

TEST_F(LayerTest, ADrawingInFlightShowsThePresentationValue) {
  Path line;
  line.moveTo({10, 60});
  line.lineTo({110, 60});
  auto layer = shape(line, std::nullopt, Color::blackColor(), 4, LineJoin::Miter);
  view_->addSublayer(layer);
  layer->addAnimation(basicAnimation("strokeEnd", 0.0, 1.0, 2), "draw");
  VirtualTime::advance(1);
  // One second of two puts the stroke's end at x = 60, although the model value is still the full
  // line.
  Image shot = view_->snapshot(1);
  EXPECT_EQ(shot.pixelAt(40, 60), Color::blackColor());
  EXPECT_EQ(shot.pixelAt(80, 60), Color::whiteColor());
  // The view shares ownership of the layer, so it has to let go first; only then does the reset
  // destroy the layer in mid-animation.
  view_->removeAllSublayers();
  layer.reset();  // a layer going mid-flight stops counting
  EXPECT_EQ(animationsInFlight(), 0u);
}

TEST(TimingCurveTest, EndsFixedAndEasedCurvesSymmetric) {
  for (TimingFunction f :
       {TimingFunction::Linear, TimingFunction::EaseIn, TimingFunction::EaseOut, TimingFunction::EaseInEaseOut}) {
    // Progress outside 0 to 1 is held at the ends, and the ends are compared exactly so that an
    // animation lands on its end value.
    EXPECT_EQ(timingCurve(f, 0), 0);
    EXPECT_EQ(timingCurve(f, 1), 1);
    EXPECT_EQ(timingCurve(f, -3), 0);
    EXPECT_EQ(timingCurve(f, 4), 1);
  }
  EXPECT_NEAR(timingCurve(TimingFunction::EaseInEaseOut, 0.5), 0.5, 1e-12);
  EXPECT_LT(timingCurve(TimingFunction::EaseInEaseOut, 0.1), 0.1);
  EXPECT_LT(timingCurve(TimingFunction::EaseIn, 0.5), 0.5);
  EXPECT_GT(timingCurve(TimingFunction::EaseOut, 0.5), 0.5);
  // Symmetry means that the curve at t and at 1 - t add up to 1, tried here with 0.3 and 0.7.
  EXPECT_NEAR(timingCurve(TimingFunction::EaseInEaseOut, 0.3) + timingCurve(TimingFunction::EaseInEaseOut, 0.7), 1,
              1e-12);
}

}  // namespace
}  // namespace platform::ui
