// CurrentLocation: the device's position as an address, for the bridge's
// currentLocation. Each lookup starts the map kit's user-location service,
// reverse-geocodes each fix and answers the delegate it started with (the
// page that asked, even when another has become the delegate since) exactly
// once: the first geocode result as {"longitude", "latitude", "location"}
// JSON text (the result's own coordinate), or "0" when none came within 15 s
// on the platform clock. The service stops with the answer; later fixes and
// results of that lookup are dropped.
//
// A failed network and status check shows its alert and starts nothing.
// Without the application's location permission (services on) the alert
// "当前定位服务不可用" shows (not in the PLAHU build) and the lookup still
// runs into its time-out.
//
// One per process (getUtil). Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform::media {
struct UserLocation;
}

namespace apps {

// Receives one answer per lookup.
class IMLocationDelegate {
 public:
  virtual ~IMLocationDelegate() = default;
  virtual void didGetCurrentLocation(const std::string& reply) = 0;
};

class CurrentLocation {
 public:
  static constexpr double kLookupTimeoutSeconds = 15;

  static CurrentLocation& getUtil();

  // Not owned; the last JSSDKObject registered.
  void setDelegate(std::weak_ptr<IMLocationDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<IMLocationDelegate> delegate() const { return delegate_.lock(); }
  // Clears the delegate when it is `d`.
  void clearDelegate(const IMLocationDelegate* d);

  // Starts one lookup; false when the check refused it (nothing will come).
  bool getUSerLocation();
  // Lookups still waiting.
  std::size_t pendingLookups() const { return lookups_.size(); }
  // Plays one more position fix to every waiting lookup. Tests only.
  void deliverFixForTesting(const platform::media::UserLocation& location);
  // Stops every lookup without answers. Tests only.
  void resetForTesting();

 private:
  CurrentLocation() = default;
  struct Lookup;
  void finish(std::uint64_t id, const std::string& reply);

  std::weak_ptr<IMLocationDelegate> delegate_;
  std::map<std::uint64_t, std::shared_ptr<Lookup>> lookups_;
  std::uint64_t nextId_ = 0;
};

}  // namespace apps
