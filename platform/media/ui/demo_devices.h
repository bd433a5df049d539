// The device stand-ins of the running client, filled from the bundle's demo
// media ("DemoMedia/" of VESKBundle.bundle): the camera roll and the
// camera's captures, a rear and a front camera, the places around one
// position for the map, the map applications' URL schemes. The address book
// under Library takes the demo people ("contacts.json") when it is empty.
// Nothing reaches a real device.
#pragma once

#include "platform/status.h"

namespace platform::media {

// Once at launch, on the main thread. Fails (leaving the stand-ins in their
// default state) when the bundle holds no demo media.
Status installDemoDevices();

}  // namespace platform::media
