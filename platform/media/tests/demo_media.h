// Paths of the bundle's demo media, which the tests use as fixtures.
#pragma once

#include <cstdlib>
#include <string>

namespace platform::media {

// "<source tree>/resources/VESKBundle.bundle/DemoMedia/<relative>".
inline std::string demoMedia(const std::string& relative) {
  const char* root = std::getenv("UVARLO_SOURCE_DIR");
  return std::string(root ? root : ".") + "/resources/VESKBundle.bundle/DemoMedia/" + relative;
}

// The demo camera roll.
inline std::string demoRoll() { return demoMedia("CameraRoll"); }

}  // namespace platform::media
