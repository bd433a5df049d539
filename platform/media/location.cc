/*
 * Answers position, geocoding, place and route requests without a map service. Each request is
 * logged in the shared LocationScript, then takes a scripted answer; the searches fall back to one
 * computed from the installed fixture, while positions use the default that installFixture sets.
 * answerLater delivers the result through weak pointers, so a service or delegate that is gone by
 * then is skipped. Launches of the maps application are kept in a separate mutex-guarded list.
 */
#include "platform/media/location.h"

#include <algorithm>
#include <cmath>

#include "platform/application.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/value.h"

namespace platform::media {
namespace {

std::string pointText(Coordinate c) { return coordinateText(c.latitude) + "," + coordinateText(c.longitude); }

// Fixture places sorted nearest first (ties keep the fixture's order).
std::vector<Place> placesByDistance(const PlaceFixture& f, Coordinate from) {
  // Sorts a copy, so the fixture keeps its own order for later searches.
  std::vector<Place> out = f.places;
  std::stable_sort(out.begin(), out.end(), [&](const Place& a, const Place& b) {
    return distanceMetres(a.pt, from) < distanceMetres(b.pt, from);
  });
  return out;
}

SearchAnswer<ReverseGeoCodeResult> reverseFromFixture(const PlaceFixture& f, Coordinate point) {
  SearchAnswer<ReverseGeoCodeResult> a;
  a.result.location = point;
  a.result.poiList = placesByDistance(f, point);
  // The list is already nearest first, so of 12 places the two farthest are cut.
  if (a.result.poiList.size() > 10) a.result.poiList.resize(10);
  if (a.result.poiList.empty()) {
    // Happens only for a fixture without places; the location is still filled in and the address
    // stays empty.
    a.errorCode = kSearchResultNotFound;
  } else {
    a.result.address = a.result.poiList.front().address;
  }
  return a;
}

// Filters first and cuts the page afterwards, so the totals cover all matches. Needs a page index
// of at least 0 and a capacity of at least 1, which poiSearchNearBy checks; a capacity of 0 would
// divide by zero below.
SearchAnswer<PoiResult> nearbyFromFixture(const PlaceFixture& f, const NearbySearchOption& o) {
  std::vector<Place> hits;
  for (const auto& p : placesByDistance(f, o.location)) {
    // A place exactly at the radius is kept.
    if (o.radius > 0 && distanceMetres(p.pt, o.location) > o.radius) continue;
    // The keyword is a case-sensitive substring that may match either the name or the address.
    if (!o.keyword.empty() && p.name.find(o.keyword) == std::string::npos &&
        p.address.find(o.keyword) == std::string::npos) {
      continue;
    }
    hits.push_back(p);
  }
  SearchAnswer<PoiResult> a;
  a.result.pageIndex = o.pageIndex;
  a.result.totalPoiNum = static_cast<int>(hits.size());
  // Rounds up: 23 hits at 10 a page give (23 + 9) / 10 = 3 pages, and no hits give 0.
  a.result.pageNum = static_cast<int>((hits.size() + o.pageCapacity - 1) / o.pageCapacity);
  // Widened before multiplying, so a large index times the capacity does not overflow int.
  const std::size_t first = static_cast<std::size_t>(o.pageIndex) * o.pageCapacity;
  // Covers both no hits at all and a page past the end; the totals are already set in either case.
  // With 23 hits and a capacity of 10, page 3 starts at 30 and ends here.
  if (first >= hits.size()) {
    a.errorCode = kSearchResultNotFound;
    return a;
  }
  // The last page may be short: page 2 of 23 hits runs from 20 to min(23, 30) = 23 and holds 3
  // places.
  const std::size_t last = std::min(hits.size(), first + static_cast<std::size_t>(o.pageCapacity));
  a.result.poiInfoList.assign(hits.begin() + static_cast<std::ptrdiff_t>(first),
                              hits.begin() + static_cast<std::ptrdiff_t>(last));
  a.result.currPoiNum = static_cast<int>(a.result.poiInfoList.size());
  return a;
}

// One step from the start to the end through the point halfway.
SearchAnswer<DrivingRouteResult> straightRoute(Coordinate from, Coordinate to) {
  // The mean of the degrees, not a point measured along the great circle: (10, 20) to (12, 24)
  // gives (11, 22).
  const Coordinate mid{(from.latitude + to.latitude) / 2, (from.longitude + to.longitude) / 2};
  SearchAnswer<DrivingRouteResult> a;
  // The route has two steps, and the midpoint appears in both, as the end of the first and the
  // start of the second.
  a.result.routes.push_back(DrivingRoute{{RouteStep{{from, mid}}, RouteStep{{mid, to}}}});
  return a;
}

// Guards gLaunches, which all MapApps calls in the process share.
std::mutex gMapsMu;
std::vector<MapsLaunch> gLaunches;

}  // namespace

std::string coordinateText(double degrees) { return Value(degrees).description(); }

// Haversine formula on a sphere of mean earth radius. One degree of latitude along a meridian
// comes to about 111195 metres.
double distanceMetres(Coordinate a, Coordinate b) {
  constexpr double kEarthRadius = 6371008.8;
  constexpr double kRad = M_PI / 180;
  const double dLat = (b.latitude - a.latitude) * kRad;
  const double dLon = (b.longitude - a.longitude) * kRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * kRad) * std::cos(b.latitude * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Rounding can push the root just above 1 for points on opposite sides of the earth, where asin
  // would return NaN; min prevents that.
  return 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(h)));
}

// Read and parse failures are passed on with their own status. An empty places array is accepted,
// and searches on such a fixture then report not found.
Result<PlaceFixture> loadPlaceFixture(const std::string& path) {
  auto text = readWholeText(path);
  if (!text.ok()) return text.status();
  auto json = parseJson(text.value());
  if (!json.ok()) return json.status();
  const Value& v = json.value();
  if (!v["position"].isDictionary() || !v["places"].isArray()) {
    return Status::invalidArgument("place fixture without position or places");
  }
  PlaceFixture f;
  f.userPosition = {v["position"]["latitude"].doubleValue(), v["position"]["longitude"].doubleValue()};
  for (const auto& p : v["places"].array()) {
    f.places.push_back(Place{p["name"].stringValue(), p["address"].stringValue(),
                             {p["latitude"].doubleValue(), p["longitude"].doubleValue()}});
  }
  return f;
}

// ---- LocationScript ------------------------------------------------------------

LocationScript& LocationScript::shared() {
  static LocationScript* s = new LocationScript();  // leaked: answers in flight may refer to it
  return *s;
}

void LocationScript::installFixture(PlaceFixture fixture) {
  // Must come before the move below, which empties the fixture. The accuracy is 5 metres, and the
  // timestamp of 0 is replaced when the position is delivered.
  locations.setDefault(LocationAnswer{UserLocation{fixture.userPosition, 5, 0}, Status()});
  std::lock_guard<std::mutex> lock(mu_);
  fixture_ = std::move(fixture);
}

std::optional<PlaceFixture> LocationScript::fixture() const {
  std::lock_guard<std::mutex> lock(mu_);
  // Returns a copy, so the searches can sort and filter it without holding mu_.
  return fixture_;
}

bool LocationScript::servicesEnabled() const {
  std::lock_guard<std::mutex> lock(mu_);
  return enabled_;
}
void LocationScript::setServicesEnabled(bool on) {
  std::lock_guard<std::mutex> lock(mu_);
  enabled_ = on;
}
LocationAuthorization LocationScript::authorization() const {
  std::lock_guard<std::mutex> lock(mu_);
  return auth_;
}
void LocationScript::setAuthorization(LocationAuthorization a) {
  std::lock_guard<std::mutex> lock(mu_);
  auth_ = a;
}
void LocationScript::setAuthorizationAnswer(LocationAuthorization a) {
  std::lock_guard<std::mutex> lock(mu_);
  answer_ = a;
}
LocationAuthorization LocationScript::authorizationAnswer() const {
  std::lock_guard<std::mutex> lock(mu_);
  return answer_;
}

void LocationScript::reset() {
  // The scripts and the log are reset before mu_ is taken, which guards only the private fields.
  locations.reset();
  reverseGeoCodes.reset();
  nearbySearches.reset();
  drivingRoutes.reset();
  log.clear();
  std::lock_guard<std::mutex> lock(mu_);
  fixture_.reset();
  enabled_ = true;
  auth_ = LocationAuthorization::NotDetermined;
  answer_ = LocationAuthorization::WhenInUse;
}

// ---- LocationService ------------------------------------------------------------

bool LocationService::locationServicesEnabled() { return LocationScript::shared().servicesEnabled(); }
LocationAuthorization LocationService::authorizationStatus() { return LocationScript::shared().authorization(); }

void LocationService::requestWhenInUseAuthorization() {
  checkMainThread("LocationService");
  auto& script = LocationScript::shared();
  script.log.record("requestWhenInUseAuthorization");
  if (script.authorization() != LocationAuthorization::NotDetermined) return;
  // Empty unless a shared_ptr owns the service, in which case the delegate would never be told.
  std::weak_ptr<LocationService> self = weak_from_this();
  answerLater([self] {
    auto s = self.lock();
    auto& script = LocationScript::shared();
    // Two requests can be queued while nothing is decided; the first answer settles the status and
    // the second stops here without calling the delegate.
    if (script.authorization() != LocationAuthorization::NotDetermined) return;
    // Applied before the check on the service, because the status belongs to the whole process and
    // outlives the service that asked.
    script.setAuthorization(script.authorizationAnswer());
    if (!s) return;
    if (auto d = s->delegate_.lock()) d->didChangeAuthorization(*s, script.authorization());
  });
}

void LocationService::startUserLocationService() {
  checkMainThread("LocationService");
  auto& script = LocationScript::shared();
  script.log.record("startUserLocationService");
  updating_ = true;
  // Stamps this start. Start, stop, start gives generations 1, 2, 3, so an answer carrying 1 no
  // longer matches and is dropped.
  const std::uint64_t generation = ++generation_;
  std::optional<LocationAnswer> answer;
  // Disabled services win over a refused authorisation, and neither case uses up a scripted
  // answer. The failure still arrives later through the delegate, and the service stays updating
  // until it is stopped.
  if (!script.servicesEnabled()) {
    answer = LocationAnswer{std::nullopt, Status::error(Status::Code::Unsupported, "location services disabled")};
  } else if (script.authorization() == LocationAuthorization::Denied ||
             script.authorization() == LocationAuthorization::Restricted) {
    answer = LocationAnswer{std::nullopt, Status::error(Status::Code::PermissionDenied, "location not authorised")};
  } else {
    // NotDetermined also ends up here, just like the authorised states.
    answer = script.locations.next();
  }
  if (!answer) return;  // never answers
  std::weak_ptr<LocationService> self = weak_from_this();
  answerLater([self, generation, a = std::move(*answer)]() mutable {
    auto s = self.lock();
    // updating_ catches a service that was stopped; the generation catches one that was started
    // again since.
    if (!s || !s->updating_ || s->generation_ != generation) return;
    auto d = s->delegate_.lock();
    if (a.location) {
      if (a.location->timestamp == 0) a.location->timestamp = wallNow();
      // Stored before the delegate is called, so userLocation() already returns the new position
      // inside the callback. It is stored even without a delegate.
      s->last_ = a.location;
      if (d) d->didUpdateUserLocation(*s, *a.location);
    } else if (d) {
      d->didFailToLocateUser(*s, a.error);
    }
  });
}

void LocationService::stopUserLocationService() {
  LocationScript::shared().log.record("stopUserLocationService");
  updating_ = false;
  ++generation_;
}

// ---- Searches -------------------------------------------------------------------

bool ReverseGeocoder::reverseGeoCode(Coordinate point) {
  checkMainThread("ReverseGeocoder");
  auto& script = LocationScript::shared();
  script.log.record("reverseGeoCode", pointText(point));
  if (!script.servicesEnabled()) return false;
  // Has to be asked before next(): an empty next() falls through to the fixture, which would
  // answer a request scripted to stay silent.
  if (script.reverseGeoCodes.neverAnswers()) return true;
  auto answer = script.reverseGeoCodes.next();
  if (!answer) {
    const auto f = script.fixture();
    if (!f) return true;  // no service: never answers
    answer = reverseFromFixture(*f, point);
  }
  std::weak_ptr<ReverseGeocoder> self = weak_from_this();
  answerLater([self, a = std::move(*answer)] {
    auto s = self.lock();
    if (!s) return;
    if (auto d = s->delegate_.lock()) d->onGetReverseGeoCodeResult(*s, a.result, a.errorCode);
  });
  return true;
}

bool PoiSearch::poiSearchNearBy(const NearbySearchOption& option) {
  checkMainThread("PoiSearch");
  auto& script = LocationScript::shared();
  script.log.record("poiSearchNearBy", "page " + std::to_string(option.pageIndex) + " of " +
                                        std::to_string(option.pageCapacity) + " within " +
                                        std::to_string(option.radius) + " of " + pointText(option.location) +
                                        " keyword " + option.keyword);
  // Protects the page arithmetic in nearbyFromFixture; a rejected request is already in the log.
  if (option.pageIndex < 0 || option.pageCapacity < 1) return false;
  if (!script.servicesEnabled()) return false;
  if (script.nearbySearches.neverAnswers()) return true;
  auto answer = script.nearbySearches.next();
  if (!answer) {
    const auto f = script.fixture();
    if (!f) return true;
    // Computed now, so a fixture installed before delivery does not change this answer.
    answer = nearbyFromFixture(*f, option);
  }
  std::weak_ptr<PoiSearch> self = weak_from_this();
  answerLater([self, a = std::move(*answer)] {
    auto s = self.lock();
    if (!s) return;
    if (auto d = s->delegate_.lock()) d->onGetPoiResult(*s, a.result, a.errorCode);
  });
  return true;
}

bool RouteSearch::drivingSearch(Coordinate from, Coordinate to) {
  checkMainThread("RouteSearch");
  auto& script = LocationScript::shared();
  script.log.record("drivingSearch", pointText(from) + " to " + pointText(to));
  if (!script.servicesEnabled()) return false;
  if (script.drivingRoutes.neverAnswers()) return true;
  auto answer = script.drivingRoutes.next();
  if (!answer) {
    // Only the presence of a fixture matters; its places play no part in the route.
    if (!script.fixture()) return true;
    answer = straightRoute(from, to);
  }
  std::weak_ptr<RouteSearch> self = weak_from_this();
  answerLater([self, a = std::move(*answer)] {
    auto s = self.lock();
    if (!s) return;
    if (auto d = s->delegate_.lock()) d->onGetDrivingRouteResult(*s, a.result, a.errorCode);
  });
  return true;
}

// ---- MapApps ---------------------------------------------------------------------

std::set<std::string> MapApps::configuredSchemes() {
  std::set<std::string> out;
  std::string_view list = UVARLO_MAP_APP_SCHEMES;
  while (!list.empty()) {
    const auto comma = list.find(',');
    const std::string_view one = list.substr(0, comma);
    if (!one.empty()) out.insert(std::string(one));
    // Needed to end the loop: npos + 1 wraps to 0, so remove_prefix would remove nothing and the
    // last part would repeat forever.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

void MapApps::installOpenableSchemes() { Application::shared().addOpenableSchemes(configuredSchemes()); }

bool MapApps::openMapsWithItems(std::vector<MapItem> items, const std::string& directionsMode, int mapType,
                                bool showsTraffic) {
  std::lock_guard<std::mutex> lock(gMapsMu);
  // Only records the launch with the wall-clock time; no application is opened from here.
  gLaunches.push_back(MapsLaunch{std::move(items), directionsMode, mapType, showsTraffic, wallNow()});
  return true;
}

std::vector<MapsLaunch> MapApps::launches() {
  std::lock_guard<std::mutex> lock(gMapsMu);
  return gLaunches;
}

void MapApps::resetForTesting() {
  std::lock_guard<std::mutex> lock(gMapsMu);
  gLaunches.clear();
}

}  // namespace platform::media
