/*
 * Draws small scenes into a Context, takes them out with makeImage and reads pixels back, so
 * paths, graphics state, blending, gradients and text are judged by what lands on the canvas.
 * Shapes are given in points with y growing downwards, while pixelAt takes pixels, so at scale 2
 * the coordinates double. State set on a Context stays in force until it is changed or restored,
 * which makes the order of calls inside a test matter. The last test draws a whole card and
 * compares it with a stored picture through checkGolden.
 */
#include "platform/ui/drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>

#include "platform/ui/snapshot.h"

namespace platform::ui {
namespace {

constexpr double kPi = std::numbers::pi;

// Without the environment variable the path is relative to the working directory, so the fixtures
// are then found only when the tests run from the source root.
std::string uiFixture(const std::string& name) {
  const char* root = std::getenv("UVARLO_SOURCE_DIR");
  return std::string(root ? root : ".") + "/platform/ui/tests/fixtures/" + name;
}

// A quadratic becomes an equal cubic when each control point lies two thirds of the way from its
// end point to the quadratic control. Here that is 0 + 2/3 × 3 = 2 from the left, 6 − 2/3 × 3 = 4
// from the right, and y = 2 for both.
TEST(PathTest, QuadCurvesBecomeCubicsAndArcsTurnClockwiseOnScreen) {
  Path quad;
  quad.moveTo({0, 0});
  quad.quadCurveTo({3, 3}, {6, 0});
  ASSERT_EQ(quad.elements().size(), 2u);
  const Path::Element& curve = quad.elements()[1];
  EXPECT_EQ(curve.kind, Path::Kind::Curve);
  EXPECT_EQ(curve.points[0], (Point{2, 2}));
  EXPECT_EQ(curve.points[1], (Point{4, 2}));
  EXPECT_EQ(curve.points[2], (Point{6, 0}));

  // From 0 to π/2 clockwise is a quarter turn ending below the centre; the
  // other way round it is three quarters ending at the same point.
  struct Case {
    bool clockwise;
    // One cubic per quarter turn, so three quarters the other way round need three.
    std::size_t curves;
  } cases[] = {{true, 1}, {false, 3}};
  for (const Case& c : cases) {
    Path arc;
    arc.addArc({10, 10}, 5, 0, kPi / 2, c.clockwise);
    // The extra element is the move that opens the arc.
    ASSERT_EQ(arc.elements().size(), 1 + c.curves);
    // A curve's third point is where it ends. At angle π/2 that is y = 10 + 5 = 15, below the
    // centre because y grows downwards.
    Point end = arc.elements().back().points[2];
    EXPECT_NEAR(end.x, 10, 1e-9);
    EXPECT_NEAR(end.y, 15, 1e-9);
  }
  Path circle;
  circle.addArc({0, 0}, 1, 0, 2 * kPi, true);
  EXPECT_EQ(circle.elements().size(), 5u);  // a move and four quarter curves
  Rect b = circle.bounds();
  EXPECT_NEAR(b.minY(), -1, 1e-9);
  EXPECT_NEAR(b.maxX(), 1, 1e-9);
  // An empty path has the null rectangle as bounds, which differs from a zero-size one at the
  // origin.
  EXPECT_TRUE(Path().bounds().isNull());
}

TEST(ContextTest, DrawsInPointsAtTheScreenScale) {
  Context c(Size{10, 5}, 2);
  ASSERT_TRUE(c.isValid());
  EXPECT_EQ(c.pixelWidth(), 20);
  EXPECT_EQ(c.pixelHeight(), 10);
  c.setFillColor(Color::redColor());
  c.fillRect(Rect(1, 1, 2, 2));
  Image image = c.makeImage();
  EXPECT_EQ(image.scale(), 2);
  EXPECT_EQ(image.size(), (Size{10, 5}));
  // The rectangle spans points 1 to 3, which at scale 2 are pixels 2 to 5 inclusive. Pixels 2 and
  // 5 are the first and last painted ones, 1 and 6 their unpainted neighbours.
  EXPECT_EQ(image.pixelAt(2, 2), Color::redColor());
  EXPECT_EQ(image.pixelAt(5, 5), Color::redColor());
  EXPECT_EQ(image.pixelAt(6, 6).alpha, 0);
  EXPECT_EQ(image.pixelAt(1, 1).alpha, 0);

  // One side of zero is enough to make a context invalid.
  EXPECT_FALSE(Context(Size{0, 10}).isValid());
  Context invalid(Size{-1, -1});
  invalid.fillRect(Rect(0, 0, 1, 1));  // does nothing, does not crash
  EXPECT_TRUE(invalid.makeImage().isNull());
}

TEST(ContextTest, RoundedRectsStateAndClipping) {
  Context c(Size{20, 20});
  Path rounded;
  rounded.addRoundedRect(Rect(0, 0, 20, 20), 5);
  c.setFillColor(Color::blueColor());
  c.fillPath(rounded);
  Image r = c.makeImage();
  // The pixel's nearest corner, (1, 1), is about 5.66 from the arc's centre at (5, 5). That is
  // beyond the radius of 5, so not even a partly covered edge is left and alpha is exactly 0.
  EXPECT_EQ(r.pixelAt(0, 0).alpha, 0);   // outside the corner arc
  EXPECT_EQ(r.pixelAt(19, 19).alpha, 0);
  // The straight part of the edge runs from 5 to 15, so pixel 10 is fully covered and keeps the
  // exact colour.
  EXPECT_EQ(r.pixelAt(10, 0), Color::blueColor());
  EXPECT_EQ(r.pixelAt(0, 10), Color::blueColor());

  Context clip(Size{20, 20});
  clip.setFillColor(Color::greenColor());
  // Green is set before the save, the clip and red after it, so restore has to bring back the fill
  // colour as well as the clip.
  clip.save();
  clip.clipToRect(Rect(0, 0, 10, 20));
  clip.setFillColor(Color::redColor());
  clip.fillRect(Rect(0, 0, 20, 20));
  clip.restore();
  // This spans the full width, so green at x = 15 shows that the clip to x < 10 no longer holds.
  clip.fillRect(Rect(0, 15, 20, 5));  // the clip and the red fill are gone
  Image k = clip.makeImage();
  EXPECT_EQ(k.pixelAt(5, 5), Color::redColor());
  EXPECT_EQ(k.pixelAt(15, 5).alpha, 0);
  EXPECT_EQ(k.pixelAt(15, 17), Color::greenColor());
  clip.restore();  // unmatched: ignored
}

TEST(ContextTest, AlphaTransformsAndBlendModes) {
  Context c(Size{30, 10});
  // The context alpha multiplies the colour's own, so opaque red is stored with an alpha of about
  // 0.5. It is set back to 1 before the white square is drawn.
  c.setAlpha(0.5);
  c.setFillColor(Color::redColor());
  c.fillRect(Rect(0, 0, 10, 10));
  c.setAlpha(1);
  // The translation stays for the rest of the test: the white square lands on x 10 to 20, the
  // multiplied one on 10 to 15 and the cleared area on 20 to 30.
  c.translate(10, 0);
  EXPECT_EQ(c.currentTransform(), AffineTransform::translation(10, 0));
  c.setFillColor(Color::whiteColor());
  c.fillRect(Rect(0, 0, 10, 10));
  // Multiply works per channel: white (1, 1, 1) times (1, 0, 0) gives pure red. The white from x
  // 15 to 20 is not covered and stays as it was.
  c.setBlendMode(BlendMode::Multiply);
  c.setFillColor(Color::rgba(1, 0, 0, 1));
  c.fillRect(Rect(0, 0, 5, 10));
  c.setBlendMode(BlendMode::Normal);
  // In pixels this starts at x = 20, so the white at 17 must survive the clearing.
  c.clearRect(Rect(10, 0, 10, 10));
  Image image = c.makeImage();
  EXPECT_NEAR(image.pixelAt(5, 5).alpha, 0.5, 0.01);
  EXPECT_EQ(image.pixelAt(12, 5), Color::redColor());   // white × red
  EXPECT_EQ(image.pixelAt(17, 5), Color::whiteColor());
  EXPECT_EQ(image.pixelAt(25, 5).alpha, 0);
}

TEST(ContextTest, NonFiniteOrSingularInputIsIgnoredAndDrawingCarriesOn) {
  // Cairo's error state would outlast restore() and drop every later drawing.
  const double inf = HUGE_VAL;
  // Some entries are singular without looking so. The factors 1e-200 are finite and not zero, but
  // their product underflows to 0. The matrix {1, 2, 2, 4} has the determinant 1 × 4 − 2 × 2 = 0.
  const std::function<void(Context&)> bad[] = {
      [&](Context& c) { c.translate(inf, inf); },
      [&](Context& c) { c.translate(std::nan(""), 0); },
      [](Context& c) { c.scaleBy(0, 1); },
      [](Context& c) { c.scaleBy(1e-200, 1e-200); },
      [&](Context& c) { c.rotate(inf); },
      [](Context& c) { c.concat({1, 2, 2, 4, 0, 0}); },
      [&](Context& c) { c.drawImage(Image::blank(2, 2), Rect(0, 0, std::nan(""), 5)); },
      [&](Context& c) { c.drawText("x", Point{inf, inf}, Font::systemFont(10), Color::blackColor()); },
      [&](Context& c) {
        c.beginShadowLayer();
        c.fillRect(Rect(0, 0, 1, 1));
        // Beginning and ending the layer must balance even with an infinite offset, as the red
        // fill that follows has to reach the image itself.
        c.endShadowLayer(Color::blackColor(), Size{inf, 0});
      },
  };
  // Names the failing operation in the messages, since the lambdas have no names of their own.
  int i = 0;
  for (const auto& op : bad) {
    // A fresh context for each operation keeps an error from one from showing up in the next.
    Context c(Size{10, 10});
    c.save();
    op(c);
    // Checked before restore, which would otherwise hide a transform that the operation had
    // changed.
    EXPECT_EQ(c.currentTransform(), AffineTransform{}) << i;
    c.restore();
    c.setFillColor(Color::redColor());
    c.fillRect(Rect(5, 5, 5, 5));
    EXPECT_EQ(c.makeImage().pixelAt(7, 7), Color::redColor()) << i;
    ++i;
  }
}

TEST(ContextTest, RotationAndScaleMapUserSpace) {
  Context c(Size{10, 10});
  c.save();
  c.translate(10, 0);
  c.rotate(kPi / 2);  // +x now points down, +y to the left
  // The 5 × 2 rectangle turns into one 2 wide and 5 high, covering pixels x 8 to 9 and y 0 to 4.
  // No colour is set, so the checks look at alpha alone.
  c.fillRect(Rect(0, 0, 5, 2));
  c.restore();
  // After restore the transform is the identity again, so concat yields exactly the scale.
  c.concat(AffineTransform::scale(2, 2));
  EXPECT_EQ(c.currentTransform(), AffineTransform::scale(2, 2));
  c.fillRect(Rect(0, 4, 1, 1));
  Image image = c.makeImage();
  EXPECT_EQ(image.pixelAt(9, 3).alpha, 1);
  EXPECT_EQ(image.pixelAt(8, 4).alpha, 1);
  EXPECT_EQ(image.pixelAt(3, 1).alpha, 0);
  EXPECT_EQ(image.pixelAt(1, 9).alpha, 1);  // the scaled square covers (0…2, 8…10)
  EXPECT_EQ(image.pixelAt(2, 9).alpha, 0);
}

TEST(ContextTest, FillRulesDashesAndGradients) {
  Path ring;
  ring.addRect(Rect(0, 0, 10, 10));
  // Both rectangles wind the same way, so a point in the inner one has winding number 2. Even-odd
  // reads that as outside, the default non-zero rule as inside.
  ring.addRect(Rect(3, 3, 4, 4));
  Context evenOdd(Size{10, 10});
  evenOdd.fillPath(ring, FillRule::EvenOdd);
  EXPECT_EQ(evenOdd.makeImage().pixelAt(5, 5).alpha, 0);  // the hole
  EXPECT_EQ(evenOdd.makeImage().pixelAt(1, 1).alpha, 1);
  Context nonZero(Size{10, 10});
  nonZero.fillPath(ring);
  EXPECT_EQ(nonZero.makeImage().pixelAt(5, 5).alpha, 1);

  Context dashed(Size{20, 2});
  dashed.setLineWidth(2);
  // Four on, four off: painted from 0 to 4, bare to 8, painted again to 12. Pixels 1, 5 and 9
  // sample one stretch each.
  dashed.setLineDash({4, 4});
  Path line;
  line.moveTo({0, 1});
  line.lineTo({20, 1});
  dashed.strokePath(line);
  Image d = dashed.makeImage();
  EXPECT_EQ(d.pixelAt(1, 1).alpha, 1);
  EXPECT_EQ(d.pixelAt(5, 1).alpha, 0);
  EXPECT_EQ(d.pixelAt(9, 1).alpha, 1);

  // An odd width gives a true middle pixel: the centre of pixel 5 is 5.5 of 11, halfway between
  // the colours. The empty list of locations spreads the two colours over the whole line.
  Context gradient(Size{11, 1});
  gradient.drawLinearGradient({Color::redColor(), Color::blueColor()}, {}, Point{0, 0}, Point{11, 0});
  Image g = gradient.makeImage();
  EXPECT_GT(g.pixelAt(0, 0).red, 0.9);
  EXPECT_GT(g.pixelAt(10, 0).blue, 0.9);
  EXPECT_NEAR(g.pixelAt(5, 0).red, 0.5, 0.05);
  EXPECT_NEAR(g.pixelAt(5, 0).blue, 0.5, 0.05);
}

TEST(ContextTest, DrawnTextMatchesItsMeasurement) {
  Font f = Font::systemFont(16);
  const char* text = "Hello 你好 world";
  Context c(Size{200, 40}, 2);
  TextLayout drawn = c.drawText(text, Point{0, 0}, f, Color::blackColor());
  Size measured = PangoTextMeasurer().measure(text, f);
  EXPECT_NEAR(drawn.size.width, measured.width, 1e-6);
  EXPECT_NEAR(drawn.size.height, measured.height, 1e-6);
  // Ink lands inside the measured box and nowhere right of it.
  Image image = c.makeImage();
  // Starts at −1 so that a canvas without ink fails the check below.
  int inkRight = -1;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      if (image.pixelAt(x, y).alpha > 0) inkRight = std::max(inkRight, x);
    }
  }
  EXPECT_GT(inkRight, 0);
  // The measured width is in points and the scan in pixels, hence the factor 2. One more pixel is
  // allowed for a soft edge.
  EXPECT_LE(inkRight, measured.width * 2 + 1);

  // A one-line truncated text stays inside its rectangle.
  Context narrow(Size{60, 40}, 1);
  TextLayoutOptions o;
  o.numberOfLines = 1;
  o.lineBreakMode = LineBreakMode::TruncateTail;
  TextLayout cut = narrow.drawText(AttributedString("The quick brown fox jumps"), Rect(0, 0, 40, 40), f,
                                   Color::blackColor(), o);
  EXPECT_TRUE(cut.truncated);
  EXPECT_EQ(cut.lines.size(), 1u);
  Image cutImage = narrow.makeImage();
  for (int y = 0; y < 40; ++y) {
    // The rectangle ends at x = 40 and two pixels are left for soft edges. ASSERT stops at the
    // first stray pixel instead of reporting hundreds.
    for (int x = 42; x < 60; ++x) ASSERT_EQ(cutImage.pixelAt(x, y).alpha, 0) << x << "," << y;
  }
}

// Justified lines reach the right edge; the last line and left-aligned text
// do not.
TEST(ContextTest, JustifiedLinesFillTheWidth) {
  const AttributedString text("aa bb cc dd ee ff gg hh ii jj");
  // Returns the rightmost inked pixel column of the first line, or −1 when nothing was drawn
  // there.
  auto inkRightOfFirstLine = [&](TextAlignment alignment) {
    Context c(Size{100, 60}, 1);
    TextLayoutOptions o;
    o.alignment = alignment;
    TextLayout layout = c.drawText(text, Rect(0, 0, 100, 60), Font::systemFont(16), Color::blackColor(), o);
    EXPECT_GE(layout.lines.size(), 2u);
    Image image = c.makeImage();
    int right = -1;
    // Scanning stops at the bottom of the first line, as later lines may reach further right.
    // EXPECT_GE above doesn't end the lambda, so an empty layout must not be indexed here.
    const int lineBottom = static_cast<int>(layout.lines.empty() ? 0 : layout.lines[0].top + layout.lines[0].height);
    for (int y = 0; y < lineBottom; ++y) {
      for (int x = 0; x < image.pixelWidth(); ++x) {
        if (image.pixelAt(x, y).alpha > 0) right = std::max(right, x);
      }
    }
    return right;
  };
  // The box is 100 wide; the last 4 pixels allow for the blank space beside a glyph.
  EXPECT_GE(inkRightOfFirstLine(TextAlignment::Justified), 96);
  EXPECT_LT(inkRightOfFirstLine(TextAlignment::Natural), 96);
  EXPECT_EQ(inkRightOfFirstLine(TextAlignment::Natural), inkRightOfFirstLine(TextAlignment::Left));
}

// A contact card: rounded panel, picture, a CJK + Latin name and a message.
TEST(ContextTest, CardMatchesGolden) {
  Context c(Size{200, 64}, 2, true);
  Path panel;
  panel.addRoundedRect(Rect(4, 4, 192, 56), 8);
  c.setFillColor(*Color::fromHex("#F2F4F7"));
  c.fillPath(panel);
  c.setStrokeColor(*Color::fromHex("#C0C6D0"));
  c.setLineWidth(1);
  // The stroke is centred on the panel's edge: at scale 2 its 1 point is 2 pixels, one inside the
  // fill and one outside.
  c.strokePath(panel);

  auto photo = Image::load(uiFixture("images/photo.png"));
  // The picture is dereferenced below, so a failed load has to end the test here.
  ASSERT_TRUE(photo.ok()) << photo.status().toString();
  // The avatar's clip covers x 12 to 52. Without the save and restore around it, the texts that
  // start at x = 60 would be cut away.
  c.save();
  Path avatar;
  avatar.addRoundedRect(Rect(12, 12, 40, 40), 6);
  c.clipToPath(avatar);
  c.drawImage(*photo, Rect(12, 12, 40, 40), InterpolationQuality::None);
  c.restore();

  c.drawText("张三 Zhang San", Point{60, 12}, Font::boldSystemFont(15), Color::rgb255(33, 33, 33));
  TextLayoutOptions one;
  one.numberOfLines = 1;
  one.lineBreakMode = LineBreakMode::TruncateTail;
  c.drawText(AttributedString("你好，uVarlo！今天下午三点开会"), Rect(60, 34, 128, 20), Font::systemFont(13),
             Color::rgb255(110, 110, 110), one);

  GoldenResult result = checkGolden(c.makeImage(), "platform/ui/tests/fixtures/goldens/card.png");
  EXPECT_TRUE(result.passed) << result.message;
}

}  // namespace
}  // namespace platform::ui
