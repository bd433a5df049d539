// Location and map services as the map kit offers them: the own-position
// service, reverse geocoding, paged nearby search and driving routes, plus
// the hand-off to external map applications.
//
// No map service is reachable here. Every request is answered from a
// process-wide per-test script (LocationScript) or, when the script holds
// nothing, from the place fixture installed by the running client; answers
// reach the delegate on the main loop, never inside the call. A service
// whose script says "never answers" leaves the caller waiting.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/media/scripted.h"
#include "platform/status.h"

namespace platform::media {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  friend bool operator==(const Coordinate&, const Coordinate&) = default;
};

// The one double → text rule for coordinates (shortest round-trip form), used
// for snapshot file names and message bodies alike.
std::string coordinateText(double degrees);

// Great-circle distance in metres.
double distanceMetres(Coordinate a, Coordinate b);

struct UserLocation {
  Coordinate coordinate;
  double horizontalAccuracy = 5;  // metres
  double timestamp = 0;           // wall clock; 0: the time it is delivered
};

// The phone's numbers; 3 and 4 count as authorised.
enum class LocationAuthorization { NotDetermined = 0, Restricted = 1, Denied = 2, Always = 3, WhenInUse = 4 };

struct Place {
  std::string name;
  std::string address;
  Coordinate pt;
  friend bool operator==(const Place&, const Place&) = default;
};

// The map kit's error codes that callers compare with.
inline constexpr int kSearchNoError = 0;
inline constexpr int kSearchResultNotFound = 2;
inline constexpr int kSearchNetworkError = 6;

struct ReverseGeoCodeResult {
  Coordinate location;
  std::string address;  // of the nearest place
  std::vector<Place> poiList;
};

struct NearbySearchOption {
  int pageIndex = 0;
  int pageCapacity = 10;
  int radius = 0;  // metres; 0: no limit
  Coordinate location;
  std::string keyword;
};

struct PoiResult {
  int totalPoiNum = 0;
  int currPoiNum = 0;
  int pageNum = 0;  // number of pages
  int pageIndex = 0;
  std::vector<Place> poiInfoList;
};

struct RouteStep {
  std::vector<Coordinate> points;
};
struct DrivingRoute {
  std::vector<RouteStep> steps;
};
struct DrivingRouteResult {
  std::vector<DrivingRoute> routes;
};

// ---- Scripts ----------------------------------------------------------------

struct LocationAnswer {
  std::optional<UserLocation> location;  // else a failure
  Status error;
};
template <class Result>
struct SearchAnswer {
  Result result;
  int errorCode = kSearchNoError;
};

// The places around one position that unscripted requests are answered from.
struct PlaceFixture {
  Coordinate userPosition;
  std::vector<Place> places;
};
// Reads a fixture file: {"position": {"latitude", "longitude"}, "places":
// [{"name", "address", "latitude", "longitude"}, ...]}.
Result<PlaceFixture> loadPlaceFixture(const std::string& path);

class LocationScript {
 public:
  static LocationScript& shared();

  AnswerScript<LocationAnswer> locations;
  AnswerScript<SearchAnswer<ReverseGeoCodeResult>> reverseGeoCodes;
  AnswerScript<SearchAnswer<PoiResult>> nearbySearches;
  AnswerScript<SearchAnswer<DrivingRouteResult>> drivingRoutes;
  CallLog log;

  // Unscripted requests answer from the fixture: the user's position, the
  // fixture places nearest first, nearby searches filtered by keyword and
  // radius and cut into pages, a straight route.
  void installFixture(PlaceFixture fixture);
  std::optional<PlaceFixture> fixture() const;

  bool servicesEnabled() const;
  void setServicesEnabled(bool on);
  LocationAuthorization authorization() const;
  void setAuthorization(LocationAuthorization a);
  // What a request for authorisation turns a not-determined state into.
  void setAuthorizationAnswer(LocationAuthorization a);
  LocationAuthorization authorizationAnswer() const;

  // Clears the scripts, the fixture and the log; services enabled, not
  // determined, answered with "when in use".
  void reset();

 private:
  LocationScript() = default;
  mutable std::mutex mu_;
  std::optional<PlaceFixture> fixture_;
  bool enabled_ = true;
  LocationAuthorization auth_ = LocationAuthorization::NotDetermined;
  LocationAuthorization answer_ = LocationAuthorization::WhenInUse;
};

// ---- Own position -------------------------------------------------------------

class LocationService;
class LocationServiceDelegate {
 public:
  virtual ~LocationServiceDelegate() = default;
  virtual void didUpdateUserLocation(LocationService& /*service*/, const UserLocation& /*location*/) {}
  virtual void didFailToLocateUser(LocationService& /*service*/, const Status& /*error*/) {}
  virtual void didChangeAuthorization(LocationService& /*service*/, LocationAuthorization /*status*/) {}
};

// Main thread. Each start takes one scripted answer; the service keeps
// "updating" until stopped.
class LocationService : public std::enable_shared_from_this<LocationService> {
 public:
  LocationService() = default;
  LocationService(const LocationService&) = delete;
  LocationService& operator=(const LocationService&) = delete;

  static bool locationServicesEnabled();
  static LocationAuthorization authorizationStatus();

  void setDelegate(std::weak_ptr<LocationServiceDelegate> d) { delegate_ = std::move(d); }
  // Not determined: asks, and the answer comes through didChangeAuthorization.
  void requestWhenInUseAuthorization();
  void startUserLocationService();
  void stopUserLocationService();
  bool isUpdating() const { return updating_; }
  // The last position delivered; nothing before the first.
  const std::optional<UserLocation>& userLocation() const { return last_; }

 private:
  std::weak_ptr<LocationServiceDelegate> delegate_;
  bool updating_ = false;
  std::uint64_t generation_ = 0;  // a stop drops answers of earlier starts
  std::optional<UserLocation> last_;
};

// ---- Searches -------------------------------------------------------------------

class ReverseGeocoder;
class PoiSearch;
class RouteSearch;

class SearchDelegate {
 public:
  virtual ~SearchDelegate() = default;
  virtual void onGetReverseGeoCodeResult(ReverseGeocoder& /*s*/, const ReverseGeoCodeResult& /*r*/, int /*error*/) {}
  virtual void onGetPoiResult(PoiSearch& /*s*/, const PoiResult& /*r*/, int /*error*/) {}
  virtual void onGetDrivingRouteResult(RouteSearch& /*s*/, const DrivingRouteResult& /*r*/, int /*error*/) {}
};

// Main thread. A request answers on a later main-loop turn (or never, as
// scripted); the answer is dropped when the delegate is gone by then.
class ReverseGeocoder : public std::enable_shared_from_this<ReverseGeocoder> {
 public:
  void setDelegate(std::weak_ptr<SearchDelegate> d) { delegate_ = std::move(d); }
  // False (nothing asked) when the services are disabled.
  bool reverseGeoCode(Coordinate point);

 private:
  std::weak_ptr<SearchDelegate> delegate_;
};

class PoiSearch : public std::enable_shared_from_this<PoiSearch> {
 public:
  void setDelegate(std::weak_ptr<SearchDelegate> d) { delegate_ = std::move(d); }
  // False for a page index below 0 or a page capacity below 1.
  bool poiSearchNearBy(const NearbySearchOption& option);

 private:
  std::weak_ptr<SearchDelegate> delegate_;
};

class RouteSearch : public std::enable_shared_from_this<RouteSearch> {
 public:
  void setDelegate(std::weak_ptr<SearchDelegate> d) { delegate_ = std::move(d); }
  bool drivingSearch(Coordinate from, Coordinate to);

 private:
  std::weak_ptr<SearchDelegate> delegate_;
};

// ---- External map applications ---------------------------------------------------

// One launch of the platform's maps application.
struct MapItem {
  bool isCurrentLocation = false;
  std::string name;
  Coordinate coordinate;
};
struct MapsLaunch {
  std::vector<MapItem> items;
  std::string directionsMode;  // "driving"
  int mapType = 0;             // 0 standard
  bool showsTraffic = false;
  double time = 0;
};

class MapApps {
 public:
  // The schemes of the map applications this build may open ("baidumap",
  // "iosamap"), a build setting.
  static std::set<std::string> configuredSchemes();
  // Adds them to the application's openable set.
  static void installOpenableSchemes();
  // The platform's maps application: recorded (main thread); true.
  static bool openMapsWithItems(std::vector<MapItem> items, const std::string& directionsMode, int mapType,
                                bool showsTraffic);
  static std::vector<MapsLaunch> launches();
  static void resetForTesting();
};

}  // namespace platform::media
