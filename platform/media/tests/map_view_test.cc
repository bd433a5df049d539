/*
 * Tests the map view: when it reports region changes, how it gets annotation and line views from
 * its delegate, and what it draws. Region changes are delivered through the manual clock, so the
 * tests move the map, advance time and then read the recorder. Annotation and overlay views are
 * asked for inside the add call. Snapshots are compared byte for byte with a checked-in picture,
 * so the drawing must be repeatable.
 */
#include "platform/media/ui/map_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/test_clock.h"
#include "platform/ui/snapshot.h"

namespace platform::media {
namespace {

class MapRecorder : public MapViewDelegate {
 public:
  void regionDidChange(MapView&, bool animated) override { changes.push_back(animated); }
  std::shared_ptr<AnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<PointAnnotation>& a) override {
    // Tries the reuse pool first and notes whether it had a view. The name must match the one
    // given to a new AnnotationView below, or a removed pin would not be found again.
    auto view = map.dequeueReusableAnnotationView("RedPin");
    reused.push_back(view != nullptr);
    return view ? view : std::make_shared<AnnotationView>(a, "RedPin");
  }
  std::shared_ptr<PolylineView> viewForOverlay(MapView&, const std::shared_ptr<Polyline>& o) override {
    auto v = std::make_shared<PolylineView>(o);
    v->strokeColor = ui::Color::rgba(0.5568627, 0.4784314, 1, 0.66);
    v->lineWidth = 6;
    ++overlayViews;
    return v;
  }
  std::vector<bool> changes;
  std::vector<bool> reused;
  int overlayViews = 0;
};

class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override { map_->setDelegate(rec_); }
  ScopedManualClock clock_;
  std::shared_ptr<MapView> map_ = std::make_shared<MapView>(ui::Rect(0, 44, 375, 300));
  std::shared_ptr<MapRecorder> rec_ = std::make_shared<MapRecorder>();
};

TEST_F(MapViewTest, ProgrammaticMoveCallsRegionChangeOnceAndLater) {
  map_->setCenterCoordinate({39.915, 116.404});
  // Centre and zoom change within one turn, and the delegate hears of both in a single call.
  map_->setZoomLevel(17.5);
  EXPECT_TRUE(rec_->changes.empty());
  VirtualTime::settle();
  EXPECT_EQ(rec_->changes, std::vector<bool>{false});

  map_->setCenterCoordinate({39.915, 116.404});  // no change, no call
  VirtualTime::settle();
  EXPECT_EQ(rec_->changes.size(), 1u);

  map_->setCenterCoordinate({39.92, 116.41}, true);
  // An animated move reports when it ends, after about 0.3 seconds: nothing at 0.29, and one call
  // by 0.31.
  VirtualTime::advance(0.29);
  EXPECT_EQ(rec_->changes.size(), 1u);
  VirtualTime::advance(0.02);
  EXPECT_EQ(rec_->changes, (std::vector<bool>{false, true}));

  // A move by the user is reported as well. It shifts the centre and must leave the zoom level
  // alone.
  map_->simulateUserMove({39.93, 116.42});
  VirtualTime::settle();
  EXPECT_EQ(rec_->changes.size(), 3u);
  EXPECT_EQ(map_->centerCoordinate(), (Coordinate{39.93, 116.42}));
  EXPECT_NEAR(map_->zoomLevel(), 17.5, 1e-9);
  const MapRegion r = map_->region();
  EXPECT_GT(r.latitudeDelta, 0);
  EXPECT_GT(r.longitudeDelta, 0);
  EXPECT_LT(r.longitudeDelta, 0.01);
}

TEST_F(MapViewTest, AnnotationsAndPolylinesAskTheDelegateForTheirViews) {
  auto a = std::make_shared<PointAnnotation>();
  a->coordinate = {39.915, 116.404};
  map_->addAnnotation(a);
  map_->selectAnnotation(a, true);
  EXPECT_EQ(map_->selectedAnnotation(), a);
  // Removing the pin also clears the selection and frees its view for the next annotation.
  map_->removeAnnotations(map_->annotations());
  EXPECT_TRUE(map_->annotations().empty());
  EXPECT_EQ(map_->selectedAnnotation(), nullptr);
  auto b = std::make_shared<PointAnnotation>();
  map_->addAnnotation(b);
  EXPECT_EQ(rec_->reused, (std::vector<bool>{false, true}));
  // The reused view was made for the first pin, and the delegate does not repoint it, so the map
  // has to attach it to the new one.
  EXPECT_EQ(map_->viewForAnnotation(b)->annotation(), b);

  auto route = std::make_shared<Polyline>(std::vector<Coordinate>{{39.91, 116.40}, {39.92, 116.41}});
  map_->addOverlay(route);
  EXPECT_EQ(rec_->overlayViews, 1);
  EXPECT_EQ(map_->viewForOverlay(route)->lineWidth, 6);
  map_->removeOverlays(map_->overlays());
  EXPECT_TRUE(map_->overlays().empty());
}

TEST_F(MapViewTest, SnapshotOfAFixedCentreIsByteEqualToItsGolden) {
  map_->setCenterCoordinate({39.915, 116.404});
  map_->setZoomLevel(17.5);
  auto a = std::make_shared<PointAnnotation>();
  a->coordinate = {39.9154, 116.4031};
  map_->addAnnotation(a);
  map_->addOverlay(std::make_shared<Polyline>(std::vector<Coordinate>{{39.9135, 116.4025}, {39.915, 116.404}}));

  const ui::Image shot = map_->takeSnapshot();
  EXPECT_EQ(shot.size(), ui::Size(375, 300));
  auto png = shot.encodePng();
  ASSERT_TRUE(png.ok());
  auto again = map_->takeSnapshot().encodePng();
  ASSERT_TRUE(again.ok());
  // Two drawings of the same map must encode to the same bytes; without that the golden comparison
  // below would mean little.
  EXPECT_EQ(png.value(), again.value());

  const std::string golden = "platform/media/tests/goldens/map_snapshot.png";
  // A tolerance of zero lets no pixel differ. The comparison of PNG bytes further down is stricter
  // still, as it covers the encoding too.
  const auto check = ui::checkGolden(shot, golden, ui::ComparisonTolerance{0, 0});
  ASSERT_TRUE(check.passed) << check.message;
  const char* root = std::getenv("UVARLO_SOURCE_DIR");
  auto bytes = readWholeFile(std::string(root ? root : ".") + "/" + golden);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(png.value(), bytes.value());

  // The centre's coordinates lie at the map's top, clear of any strip a
  // screen lays over its foot: no pixel of the text's colour below 20 points.
  const ui::Color text = ui::Color::rgb255(51, 51, 51);
  int top = 0, below = 0;
  for (int y = 0; y < shot.pixelHeight(); ++y) {
    for (int x = 0; x < shot.pixelWidth(); ++x) {
      // The conditional picks which counter to raise. y counts pixels, so the 20 points are
      // multiplied by the scale: at scale 2, rows 0 to 39 count as top.
      if (shot.pixelAt(x, y) == text) ++(y < 20 * shot.scale() ? top : below);
    }
  }
  EXPECT_GT(top, 0);
  EXPECT_EQ(below, 0);

  // A part of the map is the same drawing, cut.
  const ui::Image part = map_->takeSnapshot(ui::Rect(100, 100, 50, 40));
  // The rectangle is in points and the image in pixels. At scale 2 a width of 50 gives 100 pixels,
  // and the corner at (100, 100) matches pixel (200, 200) of the full picture.
  EXPECT_EQ(part.pixelWidth(), 100);
  EXPECT_EQ(part.pixelAt(0, 0), shot.pixelAt(200, 200));
}

}  // namespace
}  // namespace platform::media
