#include "platform/media/location.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/media/tests/demo_media.h"

namespace platform::media {
namespace {

// One object is delegate to all the services. The three search callbacks share the errors list, so
// an index there counts answers across all kinds of search and can differ from the index in pois
// or routes.
class Recorder : public SearchDelegate, public LocationServiceDelegate {
 public:
  void onGetReverseGeoCodeResult(ReverseGeocoder&, const ReverseGeoCodeResult& r, int error) override {
    reverse.push_back(r);
    errors.push_back(error);
  }
  void onGetPoiResult(PoiSearch&, const PoiResult& r, int error) override {
    pois.push_back(r);
    errors.push_back(error);
  }
  void onGetDrivingRouteResult(RouteSearch&, const DrivingRouteResult& r, int error) override {
    routes.push_back(r);
    errors.push_back(error);
  }
  void didUpdateUserLocation(LocationService&, const UserLocation& l) override { located.push_back(l); }
  void didFailToLocateUser(LocationService&, const Status& e) override { failures.push_back(e); }
  void didChangeAuthorization(LocationService&, LocationAuthorization s) override { auth.push_back(s); }

  std::vector<ReverseGeoCodeResult> reverse;
  std::vector<PoiResult> pois;
  std::vector<DrivingRouteResult> routes;
  std::vector<int> errors;
  std::vector<UserLocation> located;
  std::vector<Status> failures;
  std::vector<LocationAuthorization> auth;
};

class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LocationScript::shared().reset();
    geo->setDelegate(rec_);
    poi->setDelegate(rec_);
    route->setDelegate(rec_);
    service->setDelegate(rec_);
  }
  void TearDown() override {
    LocationScript::shared().reset();
    MapApps::resetForTesting();
    Application::shared().resetForTesting();
    // A test's sink holds a reference to a local vector, so it must not stay installed once that
    // test is over.
    setDebugLogSink(nullptr);
  }
  // Returns void because a failing ASSERT leaves the function with a plain return.
  void installDemoPlaces() {
    auto f = loadPlaceFixture(demoMedia("places.json"));
    ASSERT_TRUE(f.ok()) << f.status().toString();
    LocationScript::shared().installFixture(f.value());
  }

  ScopedManualClock clock_;
  std::shared_ptr<Recorder> rec_ = std::make_shared<Recorder>();
  std::shared_ptr<ReverseGeocoder> geo = std::make_shared<ReverseGeocoder>();
  std::shared_ptr<PoiSearch> poi = std::make_shared<PoiSearch>();
  std::shared_ptr<RouteSearch> route = std::make_shared<RouteSearch>();
  std::shared_ptr<LocationService> service = std::make_shared<LocationService>();
};

TEST_F(LocationTest, AnswersArriveOnALaterTurnNeverInsideTheCall) {
  auto& script = LocationScript::shared();
  // Each queued entry pairs a result with its error code, and 0 means success. The route entry
  // pairs an empty result with a not-found code, to show that failures reach the delegate as well.
  script.reverseGeoCodes.push({ReverseGeoCodeResult{{30.5, 114.3}, "路1号", {Place{"甲", "路1号", {30.5, 114.3}}}}, 0});
  script.nearbySearches.push({PoiResult{1, 1, 1, 0, {Place{"乙", "路2号", {30.5, 114.3}}}}, 0});
  script.drivingRoutes.push({DrivingRouteResult{}, kSearchResultNotFound});
  script.locations.push({UserLocation{{30.5, 114.3}, 10, 0}, Status()});

  // True means that the request was accepted, not that something was found: the driving search
  // returns true too, although its answer is not found.
  EXPECT_TRUE(geo->reverseGeoCode({30.5, 114.3}));
  EXPECT_TRUE(poi->poiSearchNearBy(NearbySearchOption{0, 12, 35000, {30.5, 114.3}, "乙"}));
  EXPECT_TRUE(route->drivingSearch({30.5, 114.3}, {30.6, 114.4}));
  service->startUserLocationService();
  EXPECT_TRUE(rec_->errors.empty());
  EXPECT_TRUE(rec_->located.empty());
  // The service's own position stays empty until the answer is delivered; it does not change
  // inside the start call.
  EXPECT_FALSE(service->userLocation());

  VirtualTime::settle();
  ASSERT_EQ(rec_->reverse.size(), 1u);
  EXPECT_EQ(rec_->reverse[0].poiList[0].name, "甲");
  ASSERT_EQ(rec_->pois.size(), 1u);
  EXPECT_EQ(rec_->routes.size(), 1u);
  // The codes stand in the order of the requests: geocode, nearby search, route.
  EXPECT_EQ(rec_->errors, (std::vector<int>{0, 0, kSearchResultNotFound}));
  ASSERT_EQ(rec_->located.size(), 1u);
  EXPECT_EQ(rec_->located[0].coordinate, (Coordinate{30.5, 114.3}));
  EXPECT_EQ(service->userLocation()->coordinate, (Coordinate{30.5, 114.3}));
  std::vector<std::string> names;
  for (const auto& c : script.log.calls()) names.push_back(c.name);
  EXPECT_EQ(names, (std::vector<std::string>{"reverseGeoCode", "poiSearchNearBy", "drivingSearch",
                                             "startUserLocationService"}));
}

TEST_F(LocationTest, NeverAnswersLeavesTheCallerWaiting) {
  // The fixture could answer these requests, so installing it shows that the never-answers switch
  // wins over it.
  installDemoPlaces();
  auto& script = LocationScript::shared();
  script.locations.setNeverAnswers(true);
  script.reverseGeoCodes.setNeverAnswers(true);
  script.nearbySearches.setNeverAnswers(true);
  script.drivingRoutes.setNeverAnswers(true);
  EXPECT_TRUE(geo->reverseGeoCode({39.915, 116.404}));
  EXPECT_TRUE(poi->poiSearchNearBy(NearbySearchOption{0, 12, 35000, {39.915, 116.404}, "门"}));
  EXPECT_TRUE(route->drivingSearch({39.915, 116.404}, {39.92, 116.41}));
  service->startUserLocationService();
  VirtualTime::advance(3600);
  EXPECT_TRUE(rec_->errors.empty());
  EXPECT_TRUE(rec_->located.empty());
  // Silence is not a failure: after an hour of virtual time the service still counts as running.
  EXPECT_TRUE(service->isUpdating());
}

TEST_F(LocationTest, FixtureAnswersNearestFirstAndPagesNearbySearches) {
  installDemoPlaces();
  geo->reverseGeoCode({39.915, 116.404});
  // Asks for page indexes 0 to 3. With 28 matching places and 12 a page they hold 12, 12 and 4,
  // and index 3 lies past the end. The empty keyword filters nothing out.
  for (int page = 0; page < 4; ++page) poi->poiSearchNearBy(NearbySearchOption{page, 12, 35000, {39.915, 116.404}, ""});
  poi->poiSearchNearBy(NearbySearchOption{0, 12, 35000, {39.915, 116.404}, "公园"});
  poi->poiSearchNearBy(NearbySearchOption{0, 12, 100, {10, 10}, ""});
  VirtualTime::settle();

  ASSERT_EQ(rec_->reverse.size(), 1u);
  const auto& near = rec_->reverse[0].poiList;
  ASSERT_FALSE(near.empty());
  for (std::size_t i = 1; i < near.size(); ++i) {
    // Neighbours may be equally far away, so the check is for not farther rather than nearer.
    EXPECT_LE(distanceMetres(near[i - 1].pt, {39.915, 116.404}), distanceMetres(near[i].pt, {39.915, 116.404}));
  }
  // The address of the queried point is taken from the nearest place.
  EXPECT_EQ(rec_->reverse[0].address, near[0].address);

  ASSERT_EQ(rec_->pois.size(), 6u);
  // pageNum holds the number of pages, not the index of this one: 28 / 12 rounded up is 3.
  EXPECT_EQ(rec_->pois[0].pageNum, 3);  // 28 places, 12 a page
  EXPECT_EQ(rec_->pois[0].poiInfoList.size(), 12u);
  EXPECT_EQ(rec_->pois[2].poiInfoList.size(), 4u);
  // errors[0] belongs to the reverse geocode, so each nearby search sits one place later here than
  // in pois: errors[4] goes with pois[3], and errors[6] with pois[5].
  EXPECT_EQ(rec_->errors[4], kSearchResultNotFound);  // page 3 of 3
  EXPECT_NE(rec_->pois[0].poiInfoList[0].name, rec_->pois[1].poiInfoList[0].name);
  for (const auto& p : rec_->pois[4].poiInfoList) EXPECT_NE(p.name.find("公园"), std::string::npos) << p.name;
  EXPECT_EQ(rec_->pois[4].poiInfoList.size(), 4u);
  EXPECT_EQ(rec_->errors[6], kSearchResultNotFound);  // nothing within 100 m
}

TEST_F(LocationTest, StoppedServiceDropsItsPendingAnswerAndAuthorisationIsAskedLater) {
  installDemoPlaces();
  service->requestWhenInUseAuthorization();
  EXPECT_EQ(LocationService::authorizationStatus(), LocationAuthorization::NotDetermined);
  service->startUserLocationService();
  // Stopping before the clock runs must cancel the position already on its way. The authorisation
  // answer, pending at the same time, still arrives.
  service->stopUserLocationService();
  VirtualTime::settle();
  EXPECT_TRUE(rec_->located.empty());
  EXPECT_EQ(rec_->auth, std::vector<LocationAuthorization>{LocationAuthorization::WhenInUse});

  service->startUserLocationService();
  VirtualTime::settle();
  // One entry, not two: the answer dropped by the stop does not turn up after the restart.
  ASSERT_EQ(rec_->located.size(), 1u);
  EXPECT_EQ(rec_->located[0].coordinate, (Coordinate{39.915, 116.404}));

  // A denial shows up as a failure callback on the next start, not as a refusal inside the call.
  LocationScript::shared().setAuthorization(LocationAuthorization::Denied);
  service->startUserLocationService();
  VirtualTime::settle();
  ASSERT_EQ(rec_->failures.size(), 1u);
  EXPECT_EQ(rec_->failures[0].code(), Status::Code::PermissionDenied);
}

TEST_F(LocationTest, MapSchemesAreOpenableOnlyWhenConfigured) {
  std::vector<std::string> logged;
  setDebugLogSink([&](const std::string& line) { logged.push_back(line); });
  auto& app = Application::shared();
  const std::string baidu =
      "baidumap://map/direction?origin=%7B%7B%E6%88%91%E7%9A%84%E4%BD%8D%E7%BD%AE%7D%7D&mode=driving";
  EXPECT_FALSE(app.canOpenURL(baidu));
  EXPECT_FALSE(app.openURL(baidu));
  EXPECT_FALSE(app.openURL("iosamap://navi?lat=39.908800&lon=116.397500"));

  EXPECT_EQ(MapApps::configuredSchemes(), (std::set<std::string>{"baidumap", "iosamap"}));
  // Until this call the configured names are just a list; here they become openable, which is why
  // the same URLs were refused above and pass below.
  MapApps::installOpenableSchemes();
  EXPECT_TRUE(app.canOpenURL(baidu));
  EXPECT_TRUE(app.openURL(baidu));
  EXPECT_TRUE(app.openURL("iosamap://navi?lat=39.908800&lon=116.397500"));
  EXPECT_TRUE(app.canOpenURL("https://example.com"));
  const auto opened = app.openedURLs();
  // Two entries: the refused attempts before the install left no record, and canOpenURL does not
  // count as opening.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0].kind, OpenedURL::Kind::OtherApp);
  EXPECT_EQ(opened[0].url, baidu);

  // A scheme outside the set is refused and logged by scheme only, even one
  // the desktop opener would take.
  app.setLaunchesExternalOpener(true);
  // Replaces the whole set, so iosamap is dropped, and https, which could be opened a moment ago,
  // is now refused.
  app.setOpenableSchemes({"baidumap"});
  logged.clear();
  EXPECT_FALSE(app.openURL("https://example.com/?token=secret"));
  EXPECT_EQ(app.openedURLs().size(), 2u);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("\"https\""), std::string::npos);
  EXPECT_EQ(logged[0].find("secret"), std::string::npos);
}

TEST_F(LocationTest, MapsApplicationLaunchIsRecorded) {
  EXPECT_TRUE(MapApps::openMapsWithItems(
      {MapItem{true, "", {}}, MapItem{false, "国家博物馆", {39.9052, 116.4017}}}, "driving", 0, true));
  const auto launches = MapApps::launches();
  ASSERT_EQ(launches.size(), 1u);
  ASSERT_EQ(launches[0].items.size(), 2u);
  EXPECT_TRUE(launches[0].items[0].isCurrentLocation);
  EXPECT_EQ(launches[0].items[1].name, "国家博物馆");
  EXPECT_EQ(launches[0].directionsMode, "driving");
  EXPECT_TRUE(launches[0].showsTraffic);
}

// The text must be the shortest decimal that reads back as the same double: 39.915 without
// trailing digits, and 116 without a decimal point.
TEST(CoordinateTextTest, ShortestRoundTrip) {
  EXPECT_EQ(coordinateText(31.2), "31.2");
  EXPECT_EQ(coordinateText(121.5), "121.5");
  EXPECT_EQ(coordinateText(39.915), "39.915");
  EXPECT_EQ(coordinateText(-0.1), "-0.1");
  EXPECT_EQ(coordinateText(116), "116");
}

}  // namespace
}  // namespace platform::media
