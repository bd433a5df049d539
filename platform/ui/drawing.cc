/*
 * Records shapes as lists of path elements and paints them, along with text, gradients and images,
 * on a Cairo image surface. Callers work in points with y growing downwards; the surface is in
 * pixels, and a scale set at creation links the two. Colours, alpha and blend mode are kept beside
 * Cairo's own state, so saving and restoring must move both stacks together. Most drawing goes
 * through one paint helper that applies alpha and blending. If no surface could be made, the
 * context stays invalid and drawing calls do nothing.
 */
#include "platform/ui/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/cairo_support.h"
#include "platform/ui/pango_support.h"

namespace platform::ui {

// ---------------------------------------------------------------------------
// Path

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

}  // namespace

void Path::moveTo(Point p) {
  elements_.push_back({Kind::Move, {p, {}, {}}});
  hasCurrent_ = true;
  // The start is remembered because close() returns the current point to it.
  current_ = subpathStart_ = p;
}

void Path::lineTo(Point p) {
  // With no current point there is nothing to draw from, so the first line only sets the start.
  if (!hasCurrent_) {
    moveTo(p);
    return;
  }
  elements_.push_back({Kind::Line, {p, {}, {}}});
  current_ = p;
}

void Path::curveTo(Point c1, Point c2, Point end) {
  // A curve with no starting point begins at its first control point.
  if (!hasCurrent_) moveTo(c1);
  elements_.push_back({Kind::Curve, {c1, c2, end}});
  current_ = end;
}

void Path::quadCurveTo(Point c, Point end) {
  if (!hasCurrent_) moveTo(c);
  Point p0 = current_;
  // The same curve written as a cubic: its control points lie two thirds of the way from either
  // end to the single control point. From (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2).
  Point c1{p0.x + 2.0 / 3 * (c.x - p0.x), p0.y + 2.0 / 3 * (c.y - p0.y)};
  Point c2{end.x + 2.0 / 3 * (c.x - end.x), end.y + 2.0 / 3 * (c.y - end.y)};
  curveTo(c1, c2, end);
}

// Adds an arc in radians, joined to any current point by a straight line. Non-finite input is
// ignored, as it could not be turned into a segment count.
void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle) || !std::isfinite(radius)) return;
  radius = std::fabs(radius);
  double delta = endAngle - startAngle;
  // Angles grow clockwise on screen; sweep at most one full turn.
  if (clockwise) {
    // Brings a sweep that runs the wrong way into the asked direction. From 3π/2 clockwise to 0
    // the difference is −3π/2, which becomes π/2. The branch below does the reverse for
    // counter-clockwise arcs.
    if (delta < 0) delta = std::fmod(delta, kTwoPi) + kTwoPi;
    delta = std::min(delta, kTwoPi);
  } else {
    if (delta > 0) delta = std::fmod(delta, kTwoPi) - kTwoPi;
    delta = std::max(delta, -kTwoPi);
  }
  Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
  if (hasCurrent_) {
    lineTo(start);
  } else {
    moveTo(start);
  }
  // One cubic covers at most a quarter turn, beyond which the fit gets visibly worse; a sweep of
  // 3π/2 takes three. The small tolerance stops a rounding error from adding a fifth piece to a
  // full turn. A zero sweep still gives one piece, so the step never divides by zero.
  int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2) - 1e-9)));
  double step = delta / segments;
  // The control arm's length as a fraction of the radius, about 0.5523 for a quarter turn. It
  // takes the sign of the step, so the formulas below serve both directions.
  double k = 4.0 / 3 * std::tan(step / 4);
  double a0 = startAngle;
  for (int i = 0; i < segments; ++i) {
    double a1 = a0 + step;
    Point p0{center.x + radius * std::cos(a0), center.y + radius * std::sin(a0)};
    Point p3{center.x + radius * std::cos(a1), center.y + radius * std::sin(a1)};
    // The control points lie on the tangents at the two ends, ahead of the first point and behind
    // the last, so neighbouring pieces join smoothly.
    Point c1{p0.x - k * radius * std::sin(a0), p0.y + k * radius * std::cos(a0)};
    Point c2{p3.x + k * radius * std::sin(a1), p3.y - k * radius * std::cos(a1)};
    curveTo(c1, c2, p3);
    a0 = a1;
  }
}

// Corners run clockwise on screen, as they do in the rounded rect and the ellipse. A shape nested
// in another therefore fills solid under the winding rule; cutting a hole takes the even-odd rule.
void Path::addRect(const Rect& r) {
  Rect s = standardized(r);
  moveTo({s.minX(), s.minY()});
  lineTo({s.maxX(), s.minY()});
  lineTo({s.maxX(), s.maxY()});
  lineTo({s.minX(), s.maxY()});
  close();
}

void Path::addRoundedRect(const Rect& r, double radius) {
  Rect s = standardized(r);
  // The radius is held to half the shorter side: a 100 × 20 rect asked for 15 gets 10, and its
  // short ends become half circles. Without the limit the corner arcs would overlap.
  double a = std::clamp(radius, 0.0, std::min(s.width(), s.height()) / 2);
  if (a <= 0) {
    addRect(s);
    return;
  }
  constexpr double pi = std::numbers::pi;
  hasCurrent_ = false;
  moveTo({s.minX() + a, s.minY()});
  lineTo({s.maxX() - a, s.minY()});
  addArc({s.maxX() - a, s.minY() + a}, a, -pi / 2, 0, true);
  lineTo({s.maxX(), s.maxY() - a});
  addArc({s.maxX() - a, s.maxY() - a}, a, 0, pi / 2, true);
  lineTo({s.minX() + a, s.maxY()});
  addArc({s.minX() + a, s.maxY() - a}, a, pi / 2, pi, true);
  lineTo({s.minX(), s.minY() + a});
  addArc({s.minX() + a, s.minY() + a}, a, pi, 3 * pi / 2, true);
  close();
}

void Path::addEllipse(const Rect& r) {
  Rect s = standardized(r);
  double rx = s.width() / 2;
  double ry = s.height() / 2;
  Point c = s.center();
  constexpr double k = 0.5522847498307936;  // 4/3 · tan(π/8): a quarter circle as one cubic
  // Starts at the rightmost point and goes by the bottom, left and top in four quarter curves.
  moveTo({c.x + rx, c.y});
  curveTo({c.x + rx, c.y + k * ry}, {c.x + k * rx, c.y + ry}, {c.x, c.y + ry});
  curveTo({c.x - k * rx, c.y + ry}, {c.x - rx, c.y + k * ry}, {c.x - rx, c.y});
  curveTo({c.x - rx, c.y - k * ry}, {c.x - k * rx, c.y - ry}, {c.x, c.y - ry});
  curveTo({c.x + k * rx, c.y - ry}, {c.x + rx, c.y - k * ry}, {c.x + rx, c.y});
  close();
}

void Path::close() {
  if (!hasCurrent_) return;
  elements_.push_back({Kind::Close, {}});
  // Drawing can go on after closing, from the start of the closed subpath.
  current_ = subpathStart_;
}

// The box covers control points too, so it may be larger than the curve. A curve from (0, 0) to
// (40, 0) with controls at (0, 30) and (40, 30) reports a height of 30 though it only reaches
// 22.5. An empty path gives the null rect.
Rect Path::bounds() const {
  Rect out = Rect::null();
  for (const Element& e : elements_) {
    int n = e.kind == Kind::Curve ? 3 : e.kind == Kind::Close ? 0 : 1;
    for (int i = 0; i < n; ++i) out = unionOf(out, Rect(e.points[i], Size{0, 0}));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Context

struct Context::Impl {
  // The settings applied at paint time rather than held by Cairo. Line width, cap, join, dash,
  // clip and matrix live in Cairo's state instead.
  struct State {
    Color fill = Color::blackColor();
    Color stroke = Color::blackColor();
    double alpha = 1;
    BlendMode blend = BlendMode::Normal;
  };

  cairo_support::SurfacePtr surface;
  cairo_support::CairoPtr cr;
  Size size;
  double scale = 1;
  State state;
  // Has one entry for each Cairo save made through save(), so the two can be undone together.
  std::vector<State> saved;
  // Made on the first text drawn and kept for later calls.
  pango_support::GObjectPtr<PangoContext> pango;

  static cairo_operator_t operatorFor(BlendMode mode) {
    switch (mode) {
      case BlendMode::Normal: return CAIRO_OPERATOR_OVER;
      case BlendMode::Multiply: return CAIRO_OPERATOR_MULTIPLY;
      case BlendMode::SourceIn: return CAIRO_OPERATOR_IN;
      case BlendMode::Copy: return CAIRO_OPERATOR_SOURCE;
      case BlendMode::Clear: return CAIRO_OPERATOR_CLEAR;
    }
    return CAIRO_OPERATOR_OVER;
  }

  // A transform that would leave the matrix singular or non-finite is
  // refused: Cairo would go into its error state, which lasts for the rest of
  // the context's life and silently drops everything drawn afterwards.
  void transform(const cairo_matrix_t& m) {
    cairo_matrix_t next;
    cairo_get_matrix(cr.get(), &next);
    // The new transform acts first and the existing matrix after it, so it works in the caller's
    // current coordinates.
    cairo_matrix_multiply(&next, &m, &next);
    // Cairo's own test: a finite, non-zero determinant.
    const double det = next.xx * next.yy - next.yx * next.xy;
    // The determinant does not involve the translation, so that is checked separately.
    if (!std::isfinite(det) || det == 0 || !std::isfinite(next.x0) || !std::isfinite(next.y0)) return;
    cairo_set_matrix(cr.get(), &next);
  }

  void setSource(Color c) { cairo_set_source_rgba(cr.get(), c.red, c.green, c.blue, c.alpha); }

  // Runs `draw` with the state's blend mode; below full alpha it draws into
  // a group first, so overlapping parts of one shape are not darkened twice.
  template <class F>
  void paint(F&& draw) {
    if (!cr || state.alpha <= 0) return;
    cairo_operator_t op = operatorFor(state.blend);
    // At full alpha a group would change nothing, so the shape is drawn straight to the surface.
    if (state.alpha >= 1) {
      cairo_set_operator(cr.get(), op);
      draw();
      return;
    }
    cairo_push_group(cr.get());
    // Inside the group shapes are simply laid over each other; the blend mode is applied once,
    // when the finished group meets the surface.
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    draw();
    cairo_pop_group_to_source(cr.get());
    cairo_set_operator(cr.get(), op);
    cairo_paint_with_alpha(cr.get(), state.alpha);
  }

  void append(const Path& path) {
    // Drops any path left in Cairo, which would otherwise become part of this one.
    cairo_new_path(cr.get());
    for (const Path::Element& e : path.elements()) {
      switch (e.kind) {
        case Path::Kind::Move: cairo_move_to(cr.get(), e.points[0].x, e.points[0].y); break;
        case Path::Kind::Line: cairo_line_to(cr.get(), e.points[0].x, e.points[0].y); break;
        case Path::Kind::Curve:
          cairo_curve_to(cr.get(), e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                         e.points[2].y);
          break;
        case Path::Kind::Close: cairo_close_path(cr.get()); break;
      }
    }
  }
};

Context::Context(Size size, double scale, bool opaque) : impl_(std::make_unique<Impl>()) {
  impl_->size = size;
  impl_->scale = scale > 0 && std::isfinite(scale) ? scale : 1;
  double w = size.width * impl_->scale;
  double h = size.height * impl_->scale;
  // Written as a negated test so that a NaN size, which fails all comparisons, is refused too. A
  // side under half a pixel would round to nothing. A refused size leaves the context invalid; 100
  // × 50 points at scale 2 gives 200 × 100 pixels.
  if (!(w >= 0.5 && h >= 0.5 && w <= kMaxImageDimension && h <= kMaxImageDimension)) return;
  impl_->surface = cairo_support::newSurface(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)));
  if (!impl_->surface) return;
  impl_->cr.reset(cairo_create(impl_->surface.get()));
  // An opaque context starts white, not transparent.
  if (opaque) {
    cairo_set_source_rgb(impl_->cr.get(), 1, 1, 1);
    cairo_paint(impl_->cr.get());
  }
  // From here on coordinates are in points.
  cairo_scale(impl_->cr.get(), impl_->scale, impl_->scale);
}

Context::~Context() = default;
Context::Context(Context&&) noexcept = default;
Context& Context::operator=(Context&&) noexcept = default;

// Also false for a context that has been moved from, whose implementation pointer is null.
bool Context::isValid() const { return impl_ && impl_->cr; }
Size Context::size() const { return impl_ ? impl_->size : Size{}; }
double Context::scale() const { return impl_ ? impl_->scale : 1; }
int Context::pixelWidth() const { return isValid() ? cairo_image_surface_get_width(impl_->surface.get()) : 0; }
int Context::pixelHeight() const { return isValid() ? cairo_image_surface_get_height(impl_->surface.get()) : 0; }

void Context::save() {
  if (!isValid()) return;
  cairo_save(impl_->cr.get());
  impl_->saved.push_back(impl_->state);
}

void Context::restore() {
  // A restore without a save is ignored; passed on, it would put Cairo into its lasting error
  // state.
  if (!isValid() || impl_->saved.empty()) return;
  cairo_restore(impl_->cr.get());
  impl_->state = impl_->saved.back();
  impl_->saved.pop_back();
}

// Redirects drawing into a separate layer until endShadowLayer. The two must be paired, and saves
// made in between must be restored before the layer ends, because Cairo expects groups and saves
// to nest.
void Context::beginShadowLayer() {
  if (!isValid()) return;
  save();
  cairo_push_group(impl_->cr.get());
}

void Context::endShadowLayer(Color shadow, Size offset) {
  if (!isValid()) return;
  cairo_t* cr = impl_->cr.get();
  cairo_pattern_t* layer = cairo_pop_group(cr);
  cairo_save(cr);
  if (std::isfinite(offset.width) && std::isfinite(offset.height)) cairo_translate(cr, offset.width, offset.height);
  cairo_set_source_rgba(cr, shadow.red, shadow.green, shadow.blue, shadow.alpha);
  // The layer's own opacity serves as the stencil for the shadow colour, shifted by the offset.
  // The edge is as sharp as the layer's; nothing is blurred.
  cairo_mask(cr, layer);
  cairo_restore(cr);
  // The layer itself is painted second, unshifted, so that it covers its shadow.
  cairo_set_source(cr, layer);
  cairo_paint(cr);
  // Popping the group handed over a reference, which is released here.
  cairo_pattern_destroy(layer);
  restore();
}

void Context::translate(double dx, double dy) { concat(AffineTransform::translation(dx, dy)); }
// A zero factor is refused by the transform check, so the earlier scale stays in force.
void Context::scaleBy(double sx, double sy) { concat(AffineTransform::scale(sx, sy)); }
void Context::rotate(double radians) {
  if (std::isfinite(radians)) concat(AffineTransform::rotation(radians));
}
void Context::concat(const AffineTransform& t) {
  if (isValid()) impl_->transform({t.a, t.b, t.c, t.d, t.tx, t.ty});
}

AffineTransform Context::currentTransform() const {
  if (!isValid()) return {};
  cairo_matrix_t m;
  cairo_get_matrix(impl_->cr.get(), &m);
  double s = impl_->scale;
  // Takes out the device scale so that the result is in points: a translation of 10 at scale 2 is
  // held as 20 and returned as 10.
  return {m.xx / s, m.yx / s, m.xy / s, m.yy / s, m.x0 / s, m.y0 / s};
}

void Context::setAlpha(double alpha) {
  // Replaces the current alpha rather than multiplying it; NaN counts as opaque.
  if (impl_) impl_->state.alpha = std::isnan(alpha) ? 1 : std::clamp(alpha, 0.0, 1.0);
}
void Context::setBlendMode(BlendMode mode) {
  if (impl_) impl_->state.blend = mode;
}
void Context::setFillColor(Color c) {
  if (impl_) impl_->state.fill = c;
}
void Context::setStrokeColor(Color c) {
  if (impl_) impl_->state.stroke = c;
}

void Context::setLineWidth(double width) {
  // The comparison also turns away NaN, leaving the earlier width.
  if (isValid() && width >= 0) cairo_set_line_width(impl_->cr.get(), width);
}

void Context::setLineCap(LineCap cap) {
  if (!isValid()) return;
  cairo_set_line_cap(impl_->cr.get(), cap == LineCap::Round    ? CAIRO_LINE_CAP_ROUND
                                      : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                               : CAIRO_LINE_CAP_BUTT);
}

void Context::setLineJoin(LineJoin join) {
  if (!isValid()) return;
  cairo_set_line_join(impl_->cr.get(), join == LineJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                                       : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                 : CAIRO_LINE_JOIN_MITER);
}

void Context::setLineDash(const std::vector<double>& lengths, double phase) {
  if (!isValid()) return;
  // Cairo goes into its error state on a negative length or when all lengths are zero. Those
  // lists, and an empty one, give a solid line instead.
  bool valid = std::all_of(lengths.begin(), lengths.end(), [](double d) { return d >= 0 && std::isfinite(d); }) &&
               std::any_of(lengths.begin(), lengths.end(), [](double d) { return d > 0; });
  if (!valid) {
    cairo_set_dash(impl_->cr.get(), nullptr, 0, 0);
    return;
  }
  cairo_set_dash(impl_->cr.get(), lengths.data(), static_cast<int>(lengths.size()), phase);
}

void Context::fillRect(const Rect& r) {
  Path p;
  p.addRect(r);
  fillPath(p);
}

void Context::strokeRect(const Rect& r) {
  Path p;
  p.addRect(r);
  strokePath(p);
}

// Makes the area transparent, whatever the alpha and blend mode, since it does not go through
// paint. The clip still applies.
void Context::clearRect(const Rect& r) {
  if (!isValid() || r.isNull()) return;
  cairo_t* cr = impl_->cr.get();
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
  cairo_fill(cr);
  cairo_restore(cr);
}

void Context::fillEllipse(const Rect& r) {
  Path p;
  p.addEllipse(r);
  fillPath(p);
}

void Context::fillPath(const Path& path, FillRule rule) {
  if (!isValid() || path.isEmpty()) return;
  impl_->paint([&] {
    cairo_t* cr = impl_->cr.get();
    impl_->append(path);
    cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    impl_->setSource(impl_->state.fill);
    cairo_fill(cr);
  });
}

void Context::strokePath(const Path& path) {
  if (!isValid() || path.isEmpty()) return;
  impl_->paint([&] {
    impl_->append(path);
    impl_->setSource(impl_->state.stroke);
    cairo_stroke(impl_->cr.get());
  });
}

// Unlike fillPath, this does not skip an empty path: clipping to one hides all later drawing. A
// clip can only shrink the area, and restore() is the way to widen it again.
void Context::clipToPath(const Path& path, FillRule rule) {
  if (!isValid()) return;
  cairo_t* cr = impl_->cr.get();
  impl_->append(path);
  cairo_set_fill_rule(cr, rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_clip(cr);
}

void Context::clipToRect(const Rect& r) {
  Path p;
  // A null rect leaves the path empty, which clips everything away.
  if (!r.isNull()) p.addRect(r);
  clipToPath(p);
}

void Context::drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations, Point start,
                                 Point end) {
  if (!isValid() || colors.empty()) return;
  cairo_pattern_t* pattern = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
  for (std::size_t i = 0; i < colors.size(); ++i) {
    // Colours without a location are spread evenly by index, so three colours alone sit at 0, 0.5
    // and 1. A single colour goes at 0, avoiding a division by zero.
    double at = i < locations.size() ? locations[i]
                : colors.size() == 1 ? 0
                                     : static_cast<double>(i) / static_cast<double>(colors.size() - 1);
    const Color& c = colors[i];
    cairo_pattern_add_color_stop_rgba(pattern, std::clamp(at, 0.0, 1.0), c.red, c.green, c.blue, c.alpha);
  }
  // The end colours continue past the start and end points, and the paint fills the whole clip, so
  // a caller wanting a gradient in a shape clips to it first.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  impl_->paint([&] {
    cairo_set_source(impl_->cr.get(), pattern);
    cairo_paint(impl_->cr.get());
  });
  cairo_pattern_destroy(pattern);
}

TextLayout Context::drawText(std::string_view utf8, Point topLeft, const Font& font, Color color) {
  return drawText(AttributedString(utf8), topLeft, font, color);
}

TextLayout Context::drawText(const AttributedString& text, Point topLeft, const Font& font, Color color,
                             const TextLayoutOptions& options) {
  // A non-finite position would break the matrix when translating.
  if (!isValid() || !std::isfinite(topLeft.x) || !std::isfinite(topLeft.y)) return {};
  AttributedString prepared = pango_support::withoutFinalLineBreak(text);
  if (prepared.empty()) return {};
  // One measurer places text for layout, hit testing and drawing alike.
  std::shared_ptr<TextMeasurer> measurer = textMeasurer();
  // Another measurer may place characters differently from Pango, so its layout is drawn from its
  // own positions. This branch returns before the guard below, as drawPlacedText takes the lock
  // itself.
  if (!dynamic_cast<PangoTextMeasurer*>(measurer.get())) {
    // layout() drops the final line break itself (only one).
    return drawPlacedText(prepared, measurer->layout(text, font, options), topLeft, font, color);
  }
  auto guard = pango_support::lock();
  cairo_t* cr = impl_->cr.get();
  // Laid out in user space exactly as the measurer does (no hinting, so the
  // device transform cannot change positions); Cairo applies the transform
  // when the glyphs are shown.
  if (!impl_->pango) impl_->pango = pango_support::newContext();
  pango_support::PreparedLayout laid = pango_support::prepareLayout(impl_->pango.get(), prepared, font, options);
  impl_->paint([&] {
    cairo_save(cr);
    cairo_translate(cr, topLeft.x, topLeft.y);
    impl_->setSource(color);
    // Line by line at the measured baselines: only the kept lines, placed by
    // the same stacking the measurer reports.
    for (const pango_support::DrawnLine& line : laid.drawn) {
      cairo_move_to(cr, line.origin.x, line.origin.y);
      pango_cairo_show_layout_line(cr, line.line);
    }
    cairo_restore(cr);
  });
  // Returned even when zero alpha kept paint from drawing.
  return laid.result;
}

// Draws text whose positions were already decided. Ranges in the layout index into the given text,
// and Pango only supplies the glyphs.
TextLayout Context::drawPlacedText(const AttributedString& text, TextLayout layout, Point topLeft, const Font& font,
                                   Color color) {
  auto guard = pango_support::lock();
  cairo_t* cr = impl_->cr.get();
  if (!impl_->pango) impl_->pango = pango_support::newContext();
  // Real glyphs, one grapheme at a time, each at the caret the measurer
  // gave it; placeholders are left to the caller, as on the Pango path.
  auto show = [&](const AttributedString& piece, double x, double baseline) {
    pango_support::PreparedLayout one = pango_support::prepareLayout(impl_->pango.get(), piece, font, {}, false);
    if (one.drawn.empty()) return;
    cairo_move_to(cr, x, baseline);
    pango_cairo_show_layout_line(cr, one.drawn.front().line);
  };
  const AttributedString ellipsis(std::string_view("\u2026"));
  impl_->paint([&] {
    cairo_save(cr);
    cairo_translate(cr, topLeft.x, topLeft.y);
    impl_->setSource(color);
    for (const TextLine& line : layout.lines) {
      // A truncated line's "…" fills the gap the runs leave for it.
      double shownEnd = line.x;
      for (const TextRun& run : line.runs) {
        if (layout.truncated && run.x - shownEnd > 1e-6) show(ellipsis, shownEnd, line.baseline);
        shownEnd = std::max(shownEnd, run.x + run.width);
        // Skipped only after the edge has moved past it, so a picture's space is not taken for a
        // gap.
        if (run.attributes.picture) continue;
        const std::u16string_view units(text.string().data() + run.range.location, run.range.length);
        for (const TextRange& g : graphemeRanges(units)) {
          // Grapheme ranges and carets count from the start of the run, while the substring needs
          // a position in the whole text.
          const TextRange at{run.range.location + g.location, g.length};
          show(text.attributedSubstring(at), run.carets[g.location], line.baseline);
        }
      }
      // Covers text cut off at the end of the line, where no further run follows to reveal the
      // gap.
      if (layout.truncated && line.x + line.width - shownEnd > 1e-6) show(ellipsis, shownEnd, line.baseline);
    }
    cairo_restore(cr);
  });
  return layout;
}

TextLayout Context::drawText(const AttributedString& text, const Rect& rect, const Font& font, Color color,
                             TextLayoutOptions options) {
  Rect r = standardized(rect);
  options.maxWidth = r.width();
  // The rect can only tighten the height limit: a limit of 100 in a rect 40 high becomes 40. NaN
  // is replaced first because std::min would return it. The options are a copy, so the caller's
  // stay unchanged.
  options.maxHeight = std::min(std::isnan(options.maxHeight) ? kUnbounded : options.maxHeight, r.height());
  return drawText(text, r.origin, font, color, options);
}

void Context::drawImage(const Image& image, const Rect& dest, InterpolationQuality quality) {
  if (!isValid() || image.isNull() || !isFinite(dest)) return;
  impl_->paint([&] { cairo_support::drawImage(impl_->cr.get(), image, dest, quality, 1); });
}

// Drawn at the image's own size.
void Context::drawImage(const Image& image, Point topLeft) { drawImage(image, Rect(topLeft, image.size())); }

Image Context::makeImage() const {
  if (!isValid()) return {};
  // The scale goes along with the pixels, so the image's size can be told in points.
  return cairo_support::imageFromSurface(impl_->surface.get(), impl_->scale);
}

}  // namespace platform::ui
