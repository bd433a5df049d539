// The device's physical orientation (the phone's codes) as the motion
// sensor reports it. A change posts UIDeviceOrientationDidChangeNotification
// (no object) on the default centre; the interface itself does not turn.
// Starts Portrait. Main thread.
#pragma once

namespace platform {

enum class DeviceOrientation {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
  FaceUp = 5,
  FaceDown = 6,
};

DeviceOrientation deviceOrientation();
// Stores the orientation and posts the change (also when it is the same:
// the sensor reports every settle).
void setDeviceOrientation(DeviceOrientation orientation);

}  // namespace platform
