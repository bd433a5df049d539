/*
 * Keeps one process-wide orientation in an atomic. The setter stores before it posts, so an
 * observer that reads the orientation while handling the notification gets the new value.
 */
#include "platform/device_orientation.h"

#include <atomic>

#include "platform/notification_center.h"
#include "platform/system_notifications.h"

namespace platform {
namespace {

std::atomic<DeviceOrientation>& current() {
  static std::atomic<DeviceOrientation> orientation{DeviceOrientation::Portrait};
  return orientation;
}

}  // namespace

DeviceOrientation deviceOrientation() { return current().load(); }

void setDeviceOrientation(DeviceOrientation orientation) {
  current().store(orientation);
  NotificationCenter::defaultCenter().post(UIDeviceOrientationDidChangeNotification);
}

}  // namespace platform
