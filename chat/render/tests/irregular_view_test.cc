// The masked bubble outline: the path vectors of a plain polygon, of rounded
// corners (tail included) and of no points, and what a masked view draws.
#include "chat/render/irregular_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/drawing.h"
#include "platform/ui/image.h"
#include "platform/test_clock.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using Kind = ui::Path::Kind;

// The received picture outline of a 100 × 80 body: tail on the left, tip at
// (0, 18).
std::vector<ui::Point> receivedOutline() {
  // The tail's base lies on the body's left edge between y 21 and y 15, so its two edges each run
  // 7 across and 3 up or down. The last point does not repeat the first: closing the outline is
  // left to the code that builds the path.
  return {{7, 0}, {100, 0}, {100, 80}, {7, 80}, {7, 21}, {0, 18}, {7, 15}};
}

void expectNear(ui::Point got, ui::Point want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

// A curve element's quadratic control point, from the cubic the path keeps
// (c1 = p0 + 2/3 (q - p0)).
ui::Point quadControl(ui::Point start, const ui::Path::Element& curve) {
  // For a curve from (97, 0) round the corner (100, 0), c1.x is 99, and 97 + 1.5 * 2 gives the
  // corner's 100 back.
  return {start.x + 1.5 * (curve.points[0].x - start.x), start.y + 1.5 * (curve.points[0].y - start.y)};
}

TEST(IrregularOutlineTest, PathVectors) {
  struct Step {
    Kind kind;
    ui::Point end;
    ui::Point control{};  // quadratic control of a curve
  };
  const float slope = 3.0f / 7.0f;  // the tail's edges rise 3 over 7
  // Going 3 points along an edge of slope m moves 3 / sqrt(m² + 1) in x and m times that in y.
  // Here that is about 2.757 and 1.182, whose squares add up to 9.
  const float dx = 3.0f / std::sqrt(slope * slope + 1.0f);
  const float dy = std::fabs(slope * dx);
  struct Case {
    const char* name;
    std::vector<ui::Point> points;
    float radius;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"no points", {}, 3, {}},
      {"no points, sharp", {}, 0, {}},
      {"radius 0: the polygon closed on its first point",
       receivedOutline(),
       0,
       {{Kind::Move, {7, 0}},
        {Kind::Line, {100, 0}},
        {Kind::Line, {100, 80}},
        {Kind::Line, {7, 80}},
        {Kind::Line, {7, 21}},
        {Kind::Line, {0, 18}},
        {Kind::Line, {7, 15}},
        {Kind::Line, {7, 0}}}},
      {"radius 3: every corner, tail included, a quadratic 3 points back along both edges",
       receivedOutline(),
       3,
       {{Kind::Move, {97, 0}},
        {Kind::Curve, {100, 3}, {100, 0}},
        {Kind::Line, {100, 77}},
        {Kind::Curve, {97, 80}, {100, 80}},
        {Kind::Line, {10, 80}},
        {Kind::Curve, {7, 77}, {7, 80}},
        // vertical edge: shortened along y only
        {Kind::Line, {7, 24}},
        {Kind::Curve, {7 - dx, 21 - dy}, {7, 21}},
        {Kind::Line, {dx, 18 + dy}},
        {Kind::Curve, {dx, 18 - dy}, {0, 18}},
        {Kind::Line, {7 - dx, 15 + dy}},
        {Kind::Curve, {7, 12}, {7, 15}},
        {Kind::Line, {7, 3}},
        {Kind::Curve, {10, 0}, {7, 0}},
        // horizontal edge: shortened along x only; back to the start
        {Kind::Line, {97, 0}}}},
  };
  for (const Case& c : cases) {
    const ui::Path path = irregularOutline(c.points, c.radius);
    const auto& elements = path.elements();
    // The sizes must agree before the loop, which indexes the expected steps by the path's own
    // element count.
    ASSERT_EQ(elements.size(), c.steps.size()) << c.name;
    // A curve element does not hold its start point, so the end of the previous element is carried
    // along to work out the control point.
    ui::Point current;
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const std::string where = std::string(c.name) + ", step " + std::to_string(i);
      const Step& want = c.steps[i];
      ASSERT_EQ(elements[i].kind, want.kind) << where;
      if (want.kind == Kind::Curve) {
        expectNear(elements[i].points[2], want.end, where + " end");
        expectNear(quadControl(current, elements[i]), want.control, where + " control");
        current = elements[i].points[2];
      } else {
        expectNear(elements[i].points[0], want.end, where);
        current = elements[i].points[0];
      }
    }
  }
}

class IrregularViewTest : public ::testing::Test {
 protected:
  platform::ScopedManualClock clock_;
};

ui::Image redSquare(int side) {
  ui::Context c(ui::Size{static_cast<double>(side), static_cast<double>(side)}, 1, false);
  c.setFillColor(ui::Color::redColor());
  c.fillRect(ui::Rect(0, 0, side, side));
  return c.makeImage();
}

double alphaAt(const ui::Image& image, int x, int y) { return image.pixelAt(x, y).alpha; }

TEST_F(IrregularViewTest, MaskFollowsTheOutlineAndNoPointsShowNothing) {
  auto view = std::make_shared<IrregularView>(ui::Rect(0, 0, 100, 80));
  EXPECT_TRUE(view->isUserInteractionEnabled());
  view->setImage(redSquare(100));
  view->setTrackPoints(receivedOutline());
  view->setCornerRadius(3);
  // The points and the radius are set first because setMask builds the path from them. The change
  // of points further down is followed by its own setMask for the same reason.
  view->setMask();
  ASSERT_TRUE(view->tempPath());
  EXPECT_EQ(view->maskPath(), view->tempPath());
  // One pixel stands for one point, so the coordinates read below are those of the outline. The
  // picture alone would be red at each of them; a clear pixel is the mask's doing.
  const ui::Image shown = view->snapshot(1);
  EXPECT_GT(alphaAt(shown, 50, 40), 0.99) << "inside the outline";
  EXPECT_LT(alphaAt(shown, 1, 40), 0.01) << "left of the body, below the tail";
  // At x 3 the tail spans about y 16.7 to 19.3, and its rounded tip reaches left to about x 1.4,
  // so this pixel lies in the tail. The loose 0.5 leaves room for smoothed edges.
  EXPECT_GT(alphaAt(shown, 3, 18), 0.5) << "inside the tail";

  // The picture stays set, so the clear centre comes from a path without elements and not from a
  // view with nothing to draw.
  view->setTrackPoints({});
  view->setMask();
  const ui::Image empty = view->snapshot(1);
  EXPECT_LT(alphaAt(empty, 50, 40), 0.01) << "an empty outline masks everything";
}

}  // namespace
}  // namespace chat
