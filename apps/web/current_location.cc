/*
 * Turns the device's position into an address for a web page and delivers one answer per request.
 * getUSerLocation builds a Lookup and stores it under a fresh id; a fix then goes from the
 * location service to the geocoder, and either the geocode result or the time-out ends in finish.
 * The id is what ties these together: finish removes the entry before answering, so whichever of
 * the two comes second finds nothing and is dropped.
 */
#include "apps/web/current_location.h"

#include "foundation/ui/ui_adapter_util.h"
#include "foundation/log_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/json.h"
#include "platform/media/location.h"
#include "platform/timer.h"

namespace apps {

namespace media = platform::media;

// One lookup: its own location service and geocoder, answered once.
struct CurrentLocation::Lookup : media::LocationServiceDelegate, media::SearchDelegate {
  std::uint64_t id = 0;
  // Who asked: the answer goes there even when another page has become the
  // delegate since.
  std::weak_ptr<IMLocationDelegate> requester;
  std::shared_ptr<media::LocationService> locService;
  std::shared_ptr<media::ReverseGeocoder> geoCode;
  std::shared_ptr<platform::Timer> timeout;
  double longitude = 0;
  double latitude = 0;

  void didUpdateUserLocation(media::LocationService&, const media::UserLocation& location) override {
    longitude = location.coordinate.longitude;
    latitude = location.coordinate.latitude;
    geoCode->reverseGeoCode(location.coordinate);
  }
  void onGetReverseGeoCodeResult(media::ReverseGeocoder&, const media::ReverseGeoCodeResult& result,
                                 int error) override {
    // A failed search carries no place: the lookup keeps waiting.
    if (error != media::kSearchNoError && result.address.empty()) return;
    platform::Dictionary reply{{"longitude", result.location.longitude},
                               {"latitude", result.location.latitude},
                               {"location", result.address}};
    // Text that cannot be written becomes an empty reply, so the requester still gets its one
    // answer.
    auto text = platform::writeJson(platform::Value(std::move(reply)));
    CurrentLocation::getUtil().finish(id, text.ok() ? text.value() : "");
  }
  // Detaches both delegates as well, so that a fix or result still under way does not come back to
  // a finished lookup.
  void stop() {
    if (timeout) timeout->invalidate();
    timeout.reset();
    if (locService) {
      locService->stopUserLocationService();
      locService->setDelegate({});
    }
    if (geoCode) geoCode->setDelegate({});
  }
};

CurrentLocation& CurrentLocation::getUtil() {
  static auto* util = new CurrentLocation();
  return *util;
}

// A page that goes away late must not unregister its successor, hence the comparison. Lookups
// already running keep their own requester and are not touched.
void CurrentLocation::clearDelegate(const IMLocationDelegate* d) {
  if (delegate_.lock().get() == d) delegate_.reset();
}

bool CurrentLocation::getUSerLocation() {
  if (!foundation::UserTipsUtil::checkNetworkAndUserstatus()) return false;
  auto lookup = std::make_shared<Lookup>();
  lookup->id = ++nextId_;
  lookup->requester = delegate_;
  lookup->locService = std::make_shared<media::LocationService>();
  lookup->locService->setDelegate(lookup);
  lookup->geoCode = std::make_shared<media::ReverseGeocoder>();
  lookup->geoCode->setDelegate(lookup);
  const std::uint64_t id = lookup->id;
  // The closure holds the id, not the lookup: the lookup owns the timer, and a shared pointer here
  // would tie the two in a cycle.
  lookup->timeout = platform::Timer::schedule(kLookupTimeoutSeconds, false, [id](platform::Timer&) {
    foundation::LogUtil::debug("CurrentLocation: no position within the time-out");
    CurrentLocation::getUtil().finish(id, "0");
  });
  // Stored before the service starts, because finish ignores an id that is not in the map.
  lookups_[id] = lookup;
  lookup->locService->startUserLocationService();
  if (media::LocationService::locationServicesEnabled()) {
    const auto status = media::LocationService::authorizationStatus();
    if (status != media::LocationAuthorization::Always && status != media::LocationAuthorization::WhenInUse &&
        !foundation::UIAdapterUtil::isPLAHUApp()) {
      foundation::UserTipsUtil::showAlertWithTitle("当前定位服务不可用", "请到“设置->隐私->定位服务”中开启定位");
    }
  }
  return true;
}

void CurrentLocation::finish(std::uint64_t id, const std::string& reply) {
  auto it = lookups_.find(id);
  if (it == lookups_.end()) return;
  // This copy keeps the lookup alive after the erase, while stop runs and the requester is
  // answered.
  auto lookup = it->second;
  lookups_.erase(it);
  lookup->stop();
  if (auto d = lookup->requester.lock()) d->didGetCurrentLocation(reply);
}

void CurrentLocation::deliverFixForTesting(const platform::media::UserLocation& location) {
  // Iterates over a copy: an answer given during the loop erases from lookups_, which would
  // invalidate the iterator.
  auto pending = lookups_;
  for (auto& [id, lookup] : pending) {
    if (lookup->locService) lookup->didUpdateUserLocation(*lookup->locService, location);
  }
}

void CurrentLocation::resetForTesting() {
  for (auto& [id, lookup] : lookups_) lookup->stop();
  lookups_.clear();
  delegate_.reset();
}

}  // namespace apps
