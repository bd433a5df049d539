// The device the program believes it runs on: screen, idiom, system version,
// languages, locale and time zone. One profile per process, set per test
// before any screen is built (the main job reads it from configuration).
// Every reader takes a copy, so a profile switched between calls is seen at
// the next call (calendars read the zone afresh each time).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class UserInterfaceIdiom { Phone = 0, Pad = 1 };

// The phone's interface-orientation codes.
enum class InterfaceOrientation {
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeRight = 3,
  LandscapeLeft = 4,
};

struct DeviceProfile {
  std::string name = "iPhone 6";
  double screenWidth = 375;  // points, portrait
  double screenHeight = 667;
  double scale = 2;
  UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
  InterfaceOrientation orientation = InterfaceOrientation::Portrait;
  double statusBarHeight = 20;  // 40 during a call
  double keyboardHeightPortrait = 216;
  double keyboardHeightLandscape = 162;
  std::string systemName = "iPhone OS";
  std::string systemVersion = "9.0";
  std::string machineName = "iPhone7,2";  // the uname machine field
  std::string model = "iPhone";
  double preferredBodyFontSize = 17;
  std::vector<std::string> preferredLanguages = {"zh-Hans-CN", "en"};
  std::string localeIdentifier = "zh_CN";
  std::string timeZoneIdentifier = "Asia/Shanghai";
  // Time granted to background tasks before their expiration handlers run.
  double backgroundTimeSeconds = 180;

  // The golden default: 375×667 @2x, zh_CN, Asia/Shanghai.
  static DeviceProfile golden() { return DeviceProfile(); }
  static DeviceProfile iPhone4s();     // 320×480 @2x
  static DeviceProfile iPhone5();      // 320×568 @2x
  static DeviceProfile iPhone6();      // 375×667 @2x (golden)
  static DeviceProfile iPhone6Plus();  // 414×736 @3x
  static DeviceProfile iPad();         // 768×1024 @2x, pad idiom
  // One of the above by its function's name ("iPhone5", "iPhone6Plus", …),
  // for a run that picks its device in configuration; none for any other
  // name.
  static std::optional<DeviceProfile> named(std::string_view name);

  // The longer screen side in points (image variants branch on it).
  double longerSide() const { return screenWidth > screenHeight ? screenWidth : screenHeight; }
  // The screen mode in pixels (points × scale).
  double pixelWidth() const { return screenWidth * scale; }
  double pixelHeight() const { return screenHeight * scale; }
};

// A copy of the current profile (thread-safe).
DeviceProfile deviceProfile();
// Replaces the current profile (thread-safe).
void setDeviceProfile(DeviceProfile p);

// Test helper: installs a profile and restores the previous one on scope exit.
class ScopedDeviceProfile {
 public:
  explicit ScopedDeviceProfile(DeviceProfile p);
  ~ScopedDeviceProfile();
  ScopedDeviceProfile(const ScopedDeviceProfile&) = delete;
  ScopedDeviceProfile& operator=(const ScopedDeviceProfile&) = delete;

 private:
  DeviceProfile previous_;
};

}  // namespace platform
