/*
 * Checks rectangle arithmetic, affine transforms and hex colours against values worked out by
 * hand. The null rectangle, the result of disjoint intersections and of insets that are too large,
 * is kept apart from rectangles that merely have no area. Results that pass through trigonometry
 * or division are compared with a tolerance, the others exactly.
 */
#include "platform/ui/geometry.h"

#include <gtest/gtest.h>

#include <numbers>

namespace platform::ui {
namespace {

TEST(RectTest, IntersectionAndUnion) {
  struct Case {
    Rect a, b, intersection, unionRect;
  } cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
      // Touching edges meet in a zero-size rectangle, not the null one.
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 5}, {0, 0, 15, 10}},
      // Negative sizes are read standardised.
      {{10, 10, -10, -10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(intersection(c.a, c.b), c.intersection) << toString(c.a) << " ∩ " << toString(c.b);
    EXPECT_EQ(unionOf(c.a, c.b), c.unionRect) << toString(c.a) << " ∪ " << toString(c.b);
  }
}

TEST(RectTest, DisjointRectsIntersectInTheNullRectWhichUnionIgnores) {
  // There is a gap between 5 and 6 on both axes, so not even an edge is shared.
  Rect none = intersection({0, 0, 5, 5}, {6, 6, 1, 1});
  EXPECT_TRUE(none.isNull());
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(intersects({0, 0, 5, 5}, {5, 0, 5, 5}));  // touching is not overlapping
  EXPECT_EQ(unionOf(none, {1, 2, 3, 4}), Rect(1, 2, 3, 4));
  EXPECT_FALSE(contains(none, Point{0, 0}));
}

TEST(RectTest, ContainsIsHalfOpen) {
  Rect r(0, 0, 10, 10);
  EXPECT_TRUE(contains(r, Point{0, 0}));
  EXPECT_TRUE(contains(r, Point{9.99, 9.99}));
  EXPECT_FALSE(contains(r, Point{10, 5}));
  EXPECT_FALSE(contains(r, Point{5, 10}));
  // For a rectangle, shared edges count as inside, although the point (10, 10) would not. The next
  // one fails because it reaches x = 11.
  EXPECT_TRUE(contains(r, Rect(0, 0, 10, 10)));
  EXPECT_FALSE(contains(r, Rect(1, 1, 10, 1)));
}

TEST(RectTest, InsetOffsetIntegral) {
  // The inset applies to both sides: the width is 10 − 2 × 2 = 6 and the height 20 − 2 × 3 = 14.
  // Negative values grow the rectangle.
  EXPECT_EQ(insetBy({0, 0, 10, 20}, 2, 3), Rect(2, 3, 6, 14));
  EXPECT_EQ(insetBy({0, 0, 10, 20}, -2, 0), Rect(-2, 0, 14, 20));
  // 10 − 2 × 6 is below zero, which gives the null rectangle and not a negative width.
  EXPECT_TRUE(insetBy({0, 0, 10, 20}, 6, 0).isNull());
  // The insets are top, left, bottom, right: the width loses 2 + 4 and the height 1 + 3.
  EXPECT_EQ(inset({0, 0, 100, 50}, EdgeInsets{1, 2, 3, 4}), Rect(2, 1, 94, 46));
  EXPECT_EQ(offsetBy({1, 1, 2, 2}, 3, -1), Rect(4, 0, 2, 2));
  // The edges are rounded outwards, not the size: x runs from 0.5 to 2.8 and becomes 0 to 3, y
  // from 1.2 to 4.3 and becomes 1 to 5.
  EXPECT_EQ(integral({0.5, 1.2, 2.3, 3.1}), Rect(0, 1, 3, 4));
  EXPECT_EQ(integral({-0.5, -0.5, 1, 1}), Rect(-1, -1, 2, 2));
  EXPECT_EQ(toString(Rect(1.5, 2, 3, 4)), "{{1.5, 2}, {3, 4}}");
}

TEST(AffineTransformTest, RotationTurnsClockwiseOnScreenAndInverts) {
  AffineTransform r = AffineTransform::rotation(std::numbers::pi / 2);
  Point p = r.apply(Point{1, 0});
  EXPECT_NEAR(p.x, 0, 1e-12);
  EXPECT_NEAR(p.y, 1, 1e-12);  // +x turns towards +y, i.e. downwards

  // The scale is applied first: (1, 1) becomes (2, 3) and then (7, 10). The other order would give
  // (12, 24).
  AffineTransform t = AffineTransform::scale(2, 3).concat(AffineTransform::translation(5, 7));
  Point q = t.apply(Point{1, 1});
  EXPECT_EQ(q, (Point{7, 10}));
  Point back = t.inverted().apply(q);
  EXPECT_NEAR(back.x, 1, 1e-12);
  EXPECT_NEAR(back.y, 1, 1e-12);
  // A singular transform has no inverse and yields the identity.
  EXPECT_TRUE(AffineTransform::scale(0, 1).inverted().isIdentity());
  EXPECT_EQ(AffineTransform::scale(2, 2).apply(Rect(1, 1, 2, 2)), Rect(2, 2, 4, 4));
}

TEST(ColorTest, HexParsing) {
  // Short forms double each digit, so the 8 in "#0008" is 0x88 = 136. Digits have to number 3, 4,
  // 6 or 8, so 2 and 7 are refused.
  struct Case {
    const char* text;
    std::optional<Color> expected;
  } cases[] = {
      {"#FF0000", Color::redColor()},
      {"00ff00", Color::greenColor()},
      {"0x0000FF", Color::blueColor()},
      {"#fff", Color::whiteColor()},
      {"#0008", Color::rgba(0, 0, 0, 136 / 255.0)},
      {"#33669980", Color::rgb255(0x33, 0x66, 0x99, 128 / 255.0)},
      {"", std::nullopt},
      {"#12", std::nullopt},
      {"#GG0000", std::nullopt},
      {"#1234567", std::nullopt},
  };
  for (const Case& c : cases) {
    auto parsed = Color::fromHex(c.text);
    // ASSERT makes sure that both sides hold a colour before they are dereferenced.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
      EXPECT_NEAR(parsed->red, c.expected->red, 1e-9) << c.text;
      EXPECT_NEAR(parsed->green, c.expected->green, 1e-9) << c.text;
      EXPECT_NEAR(parsed->blue, c.expected->blue, 1e-9) << c.text;
      EXPECT_NEAR(parsed->alpha, c.expected->alpha, 1e-9) << c.text;
    }
  }
  EXPECT_EQ(Color::rgb255(202, 202, 202).toHex(), "#CACACAFF");
  // Compared as text, because hex rounds: 0.71 × 255 = 181.05 is stored as 181, so the colour
  // itself would not come back exactly.
  EXPECT_EQ(Color::fromHex(Color::grey(0.71).toHex())->toHex(), Color::grey(0.71).toHex());
}

}  // namespace
}  // namespace platform::ui
