#include "chat/render/irregular_view.h"

#include <cmath>

namespace chat {

namespace ui = platform::ui;

namespace {

// The two points `radius` in from each end of the edge p → q, in 32-bit
// floats: a slanted edge moves along its slope, a horizontal one along x
// only, a vertical one along y only.
struct EdgeCut {
  ui::Point nearP;  // p moved towards q
  ui::Point nearQ;  // q moved towards p
};

EdgeCut cutEdge(ui::Point p, ui::Point q, float r) {
  const float px = static_cast<float>(p.x), py = static_cast<float>(p.y);
  const float qx = static_cast<float>(q.x), qy = static_cast<float>(q.y);
  const float hx = qx > px ? 1.0f : -1.0f;
  const float hy = qy > py ? 1.0f : -1.0f;
  if (px != qx && py != qy) {
    const float s = (qy - py) / (qx - px);
    const float dx = r / std::sqrt(s * s + 1.0f);
    const float dy = std::fabs(s * dx);
    return {{px + hx * dx, py + hy * dy}, {qx - hx * dx, qy - hy * dy}};
  }
  if (px != qx) return {{px + hx * r, py}, {qx - hx * r, qy}};
  return {{px, py + hy * r}, {qx, qy - hy * r}};
}

}  // namespace

ui::Path irregularOutline(const std::vector<ui::Point>& points, float radius) {
  ui::Path path;
  const std::size_t n = points.size();
  if (n == 0) return path;
  if (radius > 0) {
    std::vector<EdgeCut> cuts;
    cuts.reserve(n);
    for (std::size_t i = 0; i < n; ++i) cuts.push_back(cutEdge(points[i], points[(i + 1) % n], radius));
    // The corner at the end of edge i: from its cut near that corner, round
    // the corner, to the next edge's cut near it.
    for (std::size_t i = 0; i < n; ++i) {
      const ui::Point corner = points[(i + 1) % n];
      const ui::Point from = cuts[i].nearQ;
      const ui::Point to = cuts[(i + 1) % n].nearP;
      if (i == 0)
        path.moveTo(from);
      else
        path.lineTo(from);
      path.quadCurveTo(corner, to);
    }
    path.lineTo(cuts[0].nearQ);
    return path;
  }
  path.moveTo(points[0]);
  for (std::size_t i = 1; i < n; ++i) path.lineTo(points[i]);
  path.lineTo(points[0]);
  return path;
}

IrregularView::IrregularView() { setUserInteractionEnabled(true); }

IrregularView::IrregularView(const ui::Rect& frame) : ui::ImageView(frame) { setUserInteractionEnabled(true); }

void IrregularView::setMask() {
  auto path = std::make_shared<const ui::Path>(irregularOutline(trackPoints_, cornerRadius_));
  tempPath_ = path;
  setMaskPath(std::move(path));
}

void IrregularView::drawRect(ui::Context& context, const ui::Rect& rect) const {
  ui::ImageView::drawRect(context, rect);
  if (!tempPath_ || !borderColor_ || borderWidth_ <= 0) return;
  context.save();
  context.setStrokeColor(*borderColor_);
  context.setLineWidth(borderWidth_);
  context.strokePath(*tempPath_);
  context.restore();
}

}  // namespace chat
