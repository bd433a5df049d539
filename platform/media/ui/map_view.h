// The map view of the map kit, without a map service: it keeps the state
// the screens set and read (centre, zoom, region, annotations, polylines,
// own-position marker) and draws a fixed picture of it.
//
// Region changes: every programmatic or scripted user move that changes the
// region calls the delegate's regionDidChange once, on the main loop in a
// later turn (an animated move after its 0.3 s animation); moves within one
// turn make one call.
//
// The snapshot is a fixed drawing, byte-stable across runs: a grid that
// follows the centre, the polylines, a pin per annotation, a red pin at the
// centre and the centre's coordinates as text.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/location.h"
#include "platform/media/scripted.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view.h"

namespace platform::media {

class PointAnnotation {
 public:
  Coordinate coordinate;
  std::string title;
  std::string subtitle;
};

class Polyline {
 public:
  explicit Polyline(std::vector<Coordinate> points) : points_(std::move(points)) {}
  const std::vector<Coordinate>& points() const { return points_; }

 private:
  std::vector<Coordinate> points_;
};

class AnnotationView : public ui::View {
 public:
  AnnotationView(std::shared_ptr<PointAnnotation> annotation, std::string reuseIdentifier);
  const char* className() const override { return "BMKAnnotationView"; }
  const std::shared_ptr<PointAnnotation>& annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<PointAnnotation> a) { annotation_ = std::move(a); }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  ui::ImageView& imageView() { return *image_; }

 private:
  std::shared_ptr<PointAnnotation> annotation_;
  std::string reuseIdentifier_;
  std::shared_ptr<ui::ImageView> image_;
};

class PolylineView : public ui::View {
 public:
  explicit PolylineView(std::shared_ptr<Polyline> polyline) : polyline_(std::move(polyline)) {}
  const char* className() const override { return "BMKPolylineView"; }
  const std::shared_ptr<Polyline>& polyline() const { return polyline_; }
  ui::Color fillColor = ui::Color::clearColor();
  ui::Color strokeColor = ui::Color::blueColor();
  double lineWidth = 1;

 private:
  std::shared_ptr<Polyline> polyline_;
};

struct MapRegion {
  Coordinate center;
  double latitudeDelta = 0;
  double longitudeDelta = 0;
};

struct LocationViewDisplayParam {
  bool isRotateAngleValid = false;
  bool isAccuracyCircleShow = true;
  std::string locationViewImgName;
  double locationViewOffsetX = 0;
  double locationViewOffsetY = 0;
};

class MapView;
class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  virtual void regionDidChange(MapView& /*map*/, bool /*animated*/) {}
  // Null: the kit's standard pin.
  virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView& /*map*/,
                                                            const std::shared_ptr<PointAnnotation>& /*a*/) {
    return nullptr;
  }
  // Null: the overlay is not drawn.
  virtual std::shared_ptr<PolylineView> viewForOverlay(MapView& /*map*/, const std::shared_ptr<Polyline>& /*o*/) {
    return nullptr;
  }
};

class MapView : public ui::View {
 public:
  explicit MapView(const ui::Rect& frame);
  ~MapView() override;
  const char* className() const override { return "BMKMapView"; }

  void setDelegate(std::weak_ptr<MapViewDelegate> d) { delegate_ = std::move(d); }
  std::shared_ptr<MapViewDelegate> mapDelegate() const { return delegate_.lock(); }
  // The screen's appearance, as the kit wants to hear it; recorded.
  void viewWillAppear();
  void viewWillDisappear();

  // ---- Region ------------------------------------------------------------------
  Coordinate centerCoordinate() const { return center_; }
  void setCenterCoordinate(Coordinate c, bool animated = false);
  double zoomLevel() const { return zoom_; }
  // Kept within 3 … 21.
  void setZoomLevel(double level);
  // The area shown: spans follow the view's size and the zoom level.
  MapRegion region() const;
  // A move the user made by dragging (tests script it).
  void simulateUserMove(Coordinate newCenter);

  // ---- Settings ------------------------------------------------------------------
  int logoPosition() const { return logoPosition_; }
  void setLogoPosition(int p) { logoPosition_ = p; }
  bool showsUserLocation() const { return showsUserLocation_; }
  void setShowsUserLocation(bool on) { showsUserLocation_ = on; }
  int userTrackingMode() const { return trackingMode_; }
  void setUserTrackingMode(int mode) { trackingMode_ = mode; }
  void updateLocationViewWithParam(const LocationViewDisplayParam& p) { displayParam_ = p; }
  const LocationViewDisplayParam& locationViewDisplayParam() const { return displayParam_; }
  void updateLocationData(const UserLocation& l) { userLocation_ = l; }
  const std::optional<UserLocation>& userLocationData() const { return userLocation_; }

  // ---- Annotations -----------------------------------------------------------------
  // Adding asks the delegate for the annotation's view.
  void addAnnotation(std::shared_ptr<PointAnnotation> a);
  void removeAnnotation(const std::shared_ptr<PointAnnotation>& a);
  void removeAnnotations(const std::vector<std::shared_ptr<PointAnnotation>>& list);
  const std::vector<std::shared_ptr<PointAnnotation>>& annotations() const { return annotations_; }
  void selectAnnotation(const std::shared_ptr<PointAnnotation>& a, bool animated);
  const std::shared_ptr<PointAnnotation>& selectedAnnotation() const { return selected_; }
  // A view of a removed annotation with that reuse id, for the delegate.
  std::shared_ptr<AnnotationView> dequeueReusableAnnotationView(const std::string& reuseIdentifier);
  std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<PointAnnotation>& a) const;

  // ---- Overlays ------------------------------------------------------------------------
  // Adding asks the delegate for the overlay's view.
  void addOverlay(std::shared_ptr<Polyline> o);
  void removeOverlays(const std::vector<std::shared_ptr<Polyline>>& list);
  const std::vector<std::shared_ptr<Polyline>>& overlays() const { return overlays_; }
  std::shared_ptr<PolylineView> viewForOverlay(const std::shared_ptr<Polyline>& o) const;

  // ---- Pictures --------------------------------------------------------------------------
  // The map within `rect` (in this view's coordinates) at the screen's scale.
  ui::Image takeSnapshot(const ui::Rect& rect) const;
  ui::Image takeSnapshot() const { return takeSnapshot(bounds()); }
  // Where a coordinate lies in this view.
  ui::Point pointForCoordinate(Coordinate c) const;

  void drawRect(ui::Context& context, const ui::Rect& rect) const override;

  mutable CallLog log;

 private:
  void regionChanged(bool animated);
  void draw(ui::Context& context, const ui::Rect& rect) const;

  std::weak_ptr<MapViewDelegate> delegate_;
  Coordinate center_;
  double zoom_ = 12;
  int logoPosition_ = 0;
  bool showsUserLocation_ = false;
  int trackingMode_ = 0;
  LocationViewDisplayParam displayParam_;
  std::optional<UserLocation> userLocation_;
  std::vector<std::shared_ptr<PointAnnotation>> annotations_;
  std::map<const PointAnnotation*, std::shared_ptr<AnnotationView>> annotationViews_;
  std::vector<std::shared_ptr<AnnotationView>> reusable_;
  std::shared_ptr<PointAnnotation> selected_;
  std::vector<std::shared_ptr<Polyline>> overlays_;
  std::map<const Polyline*, std::shared_ptr<PolylineView>> overlayViews_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool changePending_ = false;
  bool changeAnimated_ = false;
};

}  // namespace platform::media
