/*
 * Draws one layer at a time. render moves the context to the frame, applies the transform and the
 * mask, sets the alpha, fills the background and then calls the virtual drawContent, which shapes
 * and gradients override. Opacity, transform and the stroke's ends go through the animation set at
 * draw time with the model value passed in, and fractions are clamped again afterwards because an
 * animated value can leave the range. A partial stroke takes its outline from trimmedPath, which
 * flattens curves into polylines, measures them and keeps the wanted stretch.
 */
#include "platform/ui/layer.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {
namespace {

double clampUnit(double f) { return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0); }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The four weights add up to 1; at t = 0 only p0 counts and at t = 1 only p3, so consecutive
// curves meet without a gap.
Point cubicAt(Point p0, Point c1, Point c2, Point p3, double t) {
  const double u = 1 - t;
  const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * c1.x + c * c2.x + d * p3.x, a * p0.y + b * c1.y + c * c2.y + d * p3.y};
}

// The path as polylines, curves cut into pieces about a point long.
std::vector<std::vector<Point>> flatten(const Path& path) {
  std::vector<std::vector<Point>> lines;
  Point current, start;
  for (const Path::Element& e : path.elements()) {
    switch (e.kind) {
      case Path::Kind::Move:
        lines.push_back({e.points[0]});
        current = start = e.points[0];
        break;
      case Path::Kind::Line:
        // A segment with no move before it still needs a polyline to join, so one is opened at the
        // current point.
        if (lines.empty()) lines.push_back({current});
        lines.back().push_back(e.points[0]);
        current = e.points[0];
        break;
      case Path::Kind::Curve: {
        if (lines.empty()) lines.push_back({current});
        // The control polygon is never shorter than the curve, so its length gives enough pieces
        // without measuring the curve: 37.2 gives 38 pieces, 1 gives the minimum of 4.
        const double hull = distance(current, e.points[0]) + distance(e.points[0], e.points[1]) +
                            distance(e.points[1], e.points[2]);
        const int pieces = std::clamp(static_cast<int>(std::ceil(hull)), 4, 512);
        for (int i = 1; i <= pieces; ++i)
          lines.back().push_back(cubicAt(current, e.points[0], e.points[1], e.points[2], double(i) / pieces));
        current = e.points[2];
        break;
      }
      case Path::Kind::Close:
        // The closing edge becomes a real segment, so it counts in the length and can be trimmed
        // like the others.
        if (!lines.empty()) lines.back().push_back(start);
        current = start;
        lines.push_back({start});  // what follows a close starts there
        break;
    }
  }
  return lines;
}

}  // namespace

Path trimmedPath(const Path& path, double start, double end) {
  start = clampUnit(start);
  end = clampUnit(end);
  Path out;
  if (end <= start) return out;
  const auto lines = flatten(path);
  double total = 0;
  for (const auto& line : lines)
    for (std::size_t i = 1; i < line.size(); ++i) total += distance(line[i - 1], line[i]);
  if (total <= 0) return out;
  // Fractions become distances along all polylines together: 0.25 to 0.5 of a 200 point path is
  // the stretch from 50 to 100.
  const double from = start * total, to = end * total;
  double at = 0;  // length before the current segment
  for (const auto& line : lines) {
    // Reset for each polyline, so each one starts with its own moveTo; otherwise a line would
    // bridge the gap between subpaths.
    bool drawing = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
      const Point a = line[i - 1], b = line[i];
      const double len = distance(a, b);
      const double s = at, e = at + len;
      at = e;
      // Skipping empty segments also keeps the division by len below from dividing by zero.
      if (len <= 0 || e < from || s > to) continue;
      // Turns a distance along the whole path into a point on this segment: distance 50 on a
      // segment running from 40 to 60 lies halfway, t = 0.5.
      auto point = [&](double d) {
        const double t = std::clamp((d - s) / len, 0.0, 1.0);
        return Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      };
      if (!drawing) {
        out.moveTo(point(std::max(from, s)));
        drawing = true;
      }
      out.lineTo(point(std::min(to, e)));
    }
  }
  return out;
}

// ---- Layer ---------------------------------------------------------------------

void Layer::setOpacity(double opacity) { opacity_ = clampUnit(opacity); }

double Layer::presentationOpacity() const { return clampUnit(animations_.value("opacity", opacity_)); }

AffineTransform Layer::presentationTransform() const { return animations_.transform(transform_); }

// Both early returns come before save, so save and restore stay paired.
void Layer::render(Context& c, double parentAlpha) const {
  if (hidden_) return;
  const double alpha = parentAlpha * presentationOpacity();
  if (alpha <= 0) return;
  c.save();
  c.translate(frame_.x(), frame_.y());
  const AffineTransform t = presentationTransform();
  if (!t.isIdentity()) {
    // The transform has to act about the centre, so the origin moves there and back around it; a
    // 100 × 40 frame turns about (50, 20).
    const double cx = frame_.width() / 2, cy = frame_.height() / 2;
    c.translate(cx, cy);
    c.concat(t);
    c.translate(-cx, -cy);
  }
  if (mask_) {
    // The mask's path is in its own frame's space. The shift is undone after clipping, while the
    // clip itself lasts until restore and so covers background and content.
    const Rect m = mask_->frame();
    c.translate(m.x(), m.y());
    c.clipToPath(mask_->path(), mask_->fillRule());
    c.translate(-m.x(), -m.y());
  }
  c.setAlpha(alpha);
  if (backgroundColor_ && backgroundColor_->alpha > 0) {
    c.setFillColor(*backgroundColor_);
    c.fillRect(bounds());
  }
  drawContent(c);
  c.restore();
}

// ---- ShapeLayer ----------------------------------------------------------------

void ShapeLayer::setStrokeStart(double f) { strokeStart_ = clampUnit(f); }
void ShapeLayer::setStrokeEnd(double f) { strokeEnd_ = clampUnit(f); }

double ShapeLayer::presentationStrokeStart() const {
  return clampUnit(animations().value("strokeStart", strokeStart_));
}
double ShapeLayer::presentationStrokeEnd() const { return clampUnit(animations().value("strokeEnd", strokeEnd_)); }

void ShapeLayer::drawContent(Context& c) const {
  if (path_.isEmpty()) return;
  if (fillColor_ && fillColor_->alpha > 0) {
    c.setFillColor(*fillColor_);
    c.fillPath(path_, fillRule_);
  }
  if (!strokeColor_ || strokeColor_->alpha <= 0 || lineWidth_ <= 0) return;
  const double start = presentationStrokeStart(), end = presentationStrokeEnd();
  // With an animated start past the end there is nothing to stroke, though the fill above has been
  // drawn.
  if (end <= start) return;
  c.setStrokeColor(*strokeColor_);
  c.setLineWidth(lineWidth_);
  c.setLineJoin(lineJoin_);
  c.setLineCap(lineCap_);
  // A full stroke uses the path itself and keeps its curves and closes; the trimmed copy has only
  // moves and lines.
  if (start <= 0 && end >= 1)
    c.strokePath(path_);
  else
    c.strokePath(trimmedPath(path_, start, end));
}

// ---- GradientLayer -------------------------------------------------------------

void GradientLayer::drawContent(Context& c) const {
  const Rect b = bounds();
  if (colors_.empty() || b.isEmpty()) return;
  c.clipToRect(b);
  // Unit points scale to the bounds: (0.5, 1) in 200 × 80 becomes (100, 80).
  c.drawLinearGradient(colors_, locations_, {startPoint_.x * b.width(), startPoint_.y * b.height()},
                       {endPoint_.x * b.width(), endPoint_.y * b.height()});
}

}  // namespace platform::ui
