/*
 * Keeps one process-wide profile behind a mutex and builds the presets that can replace it.
 * Readers get a copy made under the lock; a writer swaps the whole value, then tells the
 * time-change monitor. The scoped helper uses the same two calls, so its install and its restore
 * both notify.
 */
#include "platform/device_profile.h"

#include <mutex>
#include <utility>

#include "platform/time_change.h"

namespace platform {
namespace {

std::mutex& profileMutex() {
  static std::mutex m;
  return m;
}

DeviceProfile& currentProfile() {
  static DeviceProfile* p = new DeviceProfile();  // leaked: read until exit
  return *p;
}

// Fields not passed here keep the struct's defaults, so a preset sets further fields only where it
// differs.
DeviceProfile phone(std::string name, std::string machine, double w, double h, double scale) {
  DeviceProfile p;
  p.name = std::move(name);
  p.machineName = std::move(machine);
  p.screenWidth = w;
  p.screenHeight = h;
  p.scale = scale;
  return p;
}

}  // namespace

DeviceProfile DeviceProfile::iPhone4s() { return phone("iPhone 4s", "iPhone4,1", 320, 480, 2); }
DeviceProfile DeviceProfile::iPhone5() { return phone("iPhone 5", "iPhone5,2", 320, 568, 2); }
DeviceProfile DeviceProfile::iPhone6() { return phone("iPhone 6", "iPhone7,2", 375, 667, 2); }
DeviceProfile DeviceProfile::iPhone6Plus() {
  DeviceProfile p = phone("iPhone 6 Plus", "iPhone7,1", 414, 736, 3);
  p.keyboardHeightPortrait = 226;
  return p;
}
DeviceProfile DeviceProfile::iPad() {
  DeviceProfile p = phone("iPad Air", "iPad4,1", 768, 1024, 2);
  p.idiom = UserInterfaceIdiom::Pad;
  p.model = "iPad";
  p.keyboardHeightPortrait = 264;
  p.keyboardHeightLandscape = 352;
  return p;
}

// Names compare exactly: "iPhone5" finds a profile, while "iPhone 5", the text in that profile's
// name field, does not.
std::optional<DeviceProfile> DeviceProfile::named(std::string_view name) {
  static constexpr std::pair<std::string_view, DeviceProfile (*)()> kProfiles[] = {
      {"iPhone4s", &DeviceProfile::iPhone4s}, {"iPhone5", &DeviceProfile::iPhone5},
      {"iPhone6", &DeviceProfile::iPhone6},   {"iPhone6Plus", &DeviceProfile::iPhone6Plus},
      {"iPad", &DeviceProfile::iPad}};
  for (const auto& [known, make] : kProfiles) {
    if (known == name) return make();
  }
  return std::nullopt;
}

DeviceProfile deviceProfile() {
  std::lock_guard<std::mutex> lock(profileMutex());
  return currentProfile();
}

void setDeviceProfile(DeviceProfile p) {
  {
    std::lock_guard<std::mutex> lock(profileMutex());
    currentProfile() = std::move(p);
  }
  // Called after the lock is released: the mutex is not recursive, so reading the profile from
  // inside this call would otherwise lock it twice.
  SignificantTimeChangeMonitor::shared().noteZoneMaybeChanged();
}

ScopedDeviceProfile::ScopedDeviceProfile(DeviceProfile p) : previous_(deviceProfile()) {
  setDeviceProfile(std::move(p));
}

ScopedDeviceProfile::~ScopedDeviceProfile() { setDeviceProfile(std::move(previous_)); }

}  // namespace platform
