/*
 * Turns coordinates into points by a Web-Mercator projection whose world doubles in width with
 * each zoom level, and paints the grid, lines and pins from that. Centre and zoom are the shared
 * state: the region, a coordinate's point and the drawing are derived from them anew at each call,
 * so no cached geometry can go stale. Changes to either go through regionChanged(), which merges
 * them into one pending report to the delegate. Annotations and overlays sit in lists that own
 * them and set the drawing order, each with a map from raw pointer to view that must be kept in
 * step.
 */
#include "platform/media/ui/map_view.h"

#include <algorithm>
#include <cmath>

#include "platform/runloop.h"
#include "platform/ui/drawing.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"

namespace platform::media {
namespace {

constexpr double kTileSize = 256;       // points of the whole world at zoom 0
constexpr double kGridStep = 32;        // points between grid lines
constexpr double kCoordinateTop = 4;    // the centre's coordinates below the map's top
constexpr double kMoveAnimation = 0.3;  // seconds of an animated move
constexpr double kMinZoom = 3;
constexpr double kMaxZoom = 21;

const ui::Color kLand = ui::Color::rgb255(234, 230, 223);
const ui::Color kGrid = ui::Color::rgb255(210, 204, 194);
const ui::Color kPin = ui::Color::rgb255(226, 52, 40);
const ui::Color kPinDark = ui::Color::rgb255(150, 28, 20);
const ui::Color kOtherPin = ui::Color::rgb255(52, 120, 206);
const ui::Color kText = ui::Color::rgb255(51, 51, 51);

// Web-Mercator position in points of a world `worldSize` wide.
ui::Point project(Coordinate c, double worldSize) {
  // The clamp keeps y within 0 … worldSize; towards the poles the logarithm below would grow
  // without bound.
  const double lat = std::clamp(c.latitude, -85.05112878, 85.05112878) * M_PI / 180;
  const double x = (c.longitude + 180) / 360 * worldSize;
  // y grows southwards from the top edge: the equator gives log(1) = 0 and so y = worldSize / 2.
  const double y = (1 - std::log(std::tan(lat) + 1 / std::cos(lat)) / M_PI) / 2 * worldSize;
  return {x, y};
}

// The inverse of project() for the same worldSize. Points left or right of the world give
// longitudes beyond ±180; they are not wrapped.
Coordinate unproject(ui::Point p, double worldSize) {
  const double lon = p.x / worldSize * 360 - 180;
  const double n = M_PI * (1 - 2 * p.y / worldSize);
  return {std::atan(std::sinh(n)) * 180 / M_PI, lon};
}

// `tip` is the marked spot itself. The head spans 22 to 8 points above it, where the stem begins,
// and the white dot shares the head's centre, 15 points above the tip.
void drawPin(ui::Context& cx, ui::Point tip, ui::Color color) {
  cx.setStrokeColor(kPinDark);
  cx.setLineWidth(2);
  ui::Path stem;
  stem.moveTo({tip.x, tip.y - 8});
  stem.lineTo(tip);
  cx.strokePath(stem);
  cx.setFillColor(color);
  cx.fillEllipse(ui::Rect(tip.x - 7, tip.y - 22, 14, 14));
  cx.setFillColor(ui::Color::whiteColor());
  cx.fillEllipse(ui::Rect(tip.x - 2.5, tip.y - 17.5, 5, 5));
}

}  // namespace

AnnotationView::AnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(std::move(reuseIdentifier)) {
  image_ = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 20, 20));
  addSubview(image_);
}

// Clipping matters because draw() places lines and pins wherever their coordinates fall, even
// outside the bounds.
MapView::MapView(const ui::Rect& frame) : ui::View(frame) { setClipsToBounds(true); }

MapView::~MapView() { *alive_ = false; }

void MapView::viewWillAppear() { log.record("viewWillAppear"); }
void MapView::viewWillDisappear() { log.record("viewWillDisappear"); }

void MapView::setCenterCoordinate(Coordinate c, bool animated) {
  checkMainThread("MapView");
  log.record("setCenterCoordinate", coordinateText(c.latitude) + "," + coordinateText(c.longitude));
  // An unchanged centre is logged but not reported, so a delegate that sets the same centre again
  // from its callback starts no loop.
  if (c == center_) return;
  center_ = c;
  regionChanged(animated);
}

void MapView::setZoomLevel(double level) {
  checkMainThread("MapView");
  // Clamped before the comparison: asking for 25 while at 21 counts as no change and makes no
  // report.
  const double z = std::clamp(level, kMinZoom, kMaxZoom);
  log.record("setZoomLevel", coordinateText(z));
  if (z == zoom_) return;
  zoom_ = z;
  regionChanged(false);
}

void MapView::simulateUserMove(Coordinate newCenter) {
  checkMainThread("MapView");
  log.record("userMove");
  if (newCenter == center_) return;
  center_ = newCenter;
  regionChanged(false);
}

MapRegion MapView::region() const {
  const double world = kTileSize * std::pow(2, zoom_);
  const ui::Point c = project(center_, world);
  const ui::Size s = bounds().size;
  const Coordinate topLeft = unproject({c.x - s.width / 2, c.y - s.height / 2}, world);
  const Coordinate bottomRight = unproject({c.x + s.width / 2, c.y + s.height / 2}, world);
  return {center_, topLeft.latitude - bottomRight.latitude, bottomRight.longitude - topLeft.longitude};
}

// The first change of a batch picks the delay; later ones only add to its flag. A plain move
// followed by an animated one is thus reported in the next turn with `animated` true, while a
// plain move made during a pending animated one waits for that one's report.
void MapView::regionChanged(bool animated) {
  changeAnimated_ = changeAnimated_ || animated;
  if (changePending_) return;
  changePending_ = true;
  // The report can outlive the view. Nothing else owns alive_, so once the view is gone lock()
  // fails before any member is touched.
  std::weak_ptr<bool> alive = alive_;
  auto report = [this, alive] {
    if (!alive.lock()) return;
    const bool animated = changeAnimated_;
    // Both flags are cleared before the delegate is called, so that a move it makes from the
    // callback schedules a report of its own.
    changePending_ = false;
    changeAnimated_ = false;
    log.record("regionDidChange");
    if (auto d = mapDelegate()) d->regionDidChange(*this, animated);
  };
  if (animated) {
    dispatchAfterMain(kMoveAnimation, report);
  } else {
    answerLater(report);
  }
}

void MapView::addAnnotation(std::shared_ptr<PointAnnotation> a) {
  checkMainThread("MapView");
  // Duplicates are found by pointer: two annotations with equal contents are both kept.
  if (!a || std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end()) return;
  annotations_.push_back(a);
  std::shared_ptr<AnnotationView> view;
  if (auto d = mapDelegate()) view = d->viewForAnnotation(*this, a);
  if (!view) view = std::make_shared<AnnotationView>(a, "");
  // A view the delegate took from the reuse pool still points at its former annotation, so it is
  // bound to the new one here.
  view->setAnnotation(a);
  annotationViews_[a.get()] = view;
}

void MapView::removeAnnotation(const std::shared_ptr<PointAnnotation>& a) { removeAnnotations({a}); }

// Entries not on the map are skipped, which also covers a pointer listed twice. Only views with a
// reuse identifier enter the pool; the standard pin made in addAnnotation() has an empty one and
// is dropped.
void MapView::removeAnnotations(const std::vector<std::shared_ptr<PointAnnotation>>& list) {
  const auto copy = list;  // the list may be annotations() itself
  for (const auto& a : copy) {
    auto it = std::find(annotations_.begin(), annotations_.end(), a);
    if (it == annotations_.end()) continue;
    annotations_.erase(it);
    if (auto v = annotationViews_.find(a.get()); v != annotationViews_.end()) {
      if (!v->second->reuseIdentifier().empty()) reusable_.push_back(v->second);
      annotationViews_.erase(v);
    }
    if (selected_ == a) selected_.reset();
  }
}

void MapView::selectAnnotation(const std::shared_ptr<PointAnnotation>& a, bool /*animated*/) {
  // Null is never in the list, so passing it leaves the current selection in place instead of
  // clearing it.
  if (std::find(annotations_.begin(), annotations_.end(), a) != annotations_.end()) selected_ = a;
}

// Hands out the view that has waited longest and takes it out of the pool, so one view can't serve
// two annotations.
std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationView(const std::string& reuseIdentifier) {
  for (auto it = reusable_.begin(); it != reusable_.end(); ++it) {
    if ((*it)->reuseIdentifier() == reuseIdentifier) {
      auto v = *it;
      reusable_.erase(it);
      return v;
    }
  }
  return nullptr;
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<PointAnnotation>& a) const {
  auto it = annotationViews_.find(a.get());
  return it == annotationViews_.end() ? nullptr : it->second;
}

void MapView::addOverlay(std::shared_ptr<Polyline> o) {
  checkMainThread("MapView");
  if (!o || std::find(overlays_.begin(), overlays_.end(), o) != overlays_.end()) return;
  overlays_.push_back(o);
  std::shared_ptr<PolylineView> view;
  if (auto d = mapDelegate()) view = d->viewForOverlay(*this, o);
  // An overlay without a view stays in overlays_ and can be removed as usual; draw() passes over
  // it.
  if (view) overlayViews_[o.get()] = view;
}

void MapView::removeOverlays(const std::vector<std::shared_ptr<Polyline>>& list) {
  const auto copy = list;
  for (const auto& o : copy) {
    auto it = std::find(overlays_.begin(), overlays_.end(), o);
    if (it == overlays_.end()) continue;
    overlays_.erase(it);
    overlayViews_.erase(o.get());
  }
}

std::shared_ptr<PolylineView> MapView::viewForOverlay(const std::shared_ptr<Polyline>& o) const {
  auto it = overlayViews_.find(o.get());
  return it == overlayViews_.end() ? nullptr : it->second;
}

// Measures the offset from the centre in world points and applies it to the middle of the bounds,
// so the centre coordinate lands exactly there.
ui::Point MapView::pointForCoordinate(Coordinate c) const {
  const double world = kTileSize * std::pow(2, zoom_);
  const ui::Point centre = project(center_, world);
  const ui::Point p = project(c, world);
  const ui::Rect b = bounds();
  return {b.midX() + (p.x - centre.x), b.midY() + (p.y - centre.y)};
}

void MapView::draw(ui::Context& cx, const ui::Rect& area) const {
  const ui::Rect b = bounds();
  cx.setFillColor(kLand);
  cx.fillRect(area);

  // The grid moves with the map: its lines sit at fixed world positions.
  const double world = kTileSize * std::pow(2, zoom_);
  const ui::Point centre = project(center_, world);
  // fmod keeps the sign of its argument, and the view's edge is negative once it passes the
  // world's edge: -10 becomes 22. An edge at world x = 70 gives 6, so the first line is drawn 6
  // points to its left, at world x = 64.
  const auto gridOffset = [](double v) {
    const double m = std::fmod(v, kGridStep);
    return m < 0 ? m + kGridStep : m;
  };
  const double offX = gridOffset(centre.x - b.width() / 2);
  const double offY = gridOffset(centre.y - b.height() / 2);
  cx.setStrokeColor(kGrid);
  cx.setLineWidth(1);
  ui::Path grid;
  for (double x = b.minX() - offX; x <= b.maxX(); x += kGridStep) {
    // The half point centres a one-point line on a pixel at scale 1, instead of smearing it over
    // two.
    grid.moveTo({std::round(x) + 0.5, b.minY()});
    grid.lineTo({std::round(x) + 0.5, b.maxY()});
  }
  for (double y = b.minY() - offY; y <= b.maxY(); y += kGridStep) {
    grid.moveTo({b.minX(), std::round(y) + 0.5});
    grid.lineTo({b.maxX(), std::round(y) + 0.5});
  }
  cx.strokePath(grid);

  for (const auto& o : overlays_) {
    auto view = viewForOverlay(o);
    // A line needs two points, and front() below must not be called on an empty list.
    if (!view || o->points().size() < 2) continue;
    ui::Path line;
    line.moveTo(pointForCoordinate(o->points().front()));
    for (std::size_t i = 1; i < o->points().size(); ++i) line.lineTo(pointForCoordinate(o->points()[i]));
    cx.setStrokeColor(view->strokeColor);
    cx.setLineWidth(view->lineWidth);
    cx.setLineCap(ui::LineCap::Round);
    cx.setLineJoin(ui::LineJoin::Round);
    cx.strokePath(line);
  }
  // Pins come straight from the annotations; the views the delegate supplied play no part. The
  // centre's pin follows, so it covers any pin at the same place.
  for (const auto& a : annotations_) drawPin(cx, pointForCoordinate(a->coordinate), kOtherPin);
  drawPin(cx, b.center(), kPin);

  // At the top: screens lay their own strips over a map's foot (the chat's
  // location cell its address), which hid the coordinates there.
  const std::string text = coordinateText(center_.latitude) + ", " + coordinateText(center_.longitude);
  cx.drawText(text, {b.minX() + 6, b.minY() + kCoordinateTop}, ui::Font::systemFont(11), kText);
}

void MapView::drawRect(ui::Context& context, const ui::Rect& rect) const { draw(context, rect); }

ui::Image MapView::takeSnapshot(const ui::Rect& rect) const {
  log.record("takeSnapshot");
  ui::Context cx(rect.size, ui::Screen::scale(), true);
  // Moves the corner of `rect` to the image's origin: for a rect at (10, 20), view point (10, 20)
  // lands on (0, 0). The clip and the drawing after it are then given in view coordinates.
  cx.translate(-rect.origin.x, -rect.origin.y);
  cx.clipToRect(rect);
  draw(cx, rect);
  return cx.makeImage();
}

}  // namespace platform::media
