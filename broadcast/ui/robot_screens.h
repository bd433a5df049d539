// The robot's chat display and the audio player at launch: the chat
// screen's robot hooks (topics, menu items, taps on answers, download
// results), the cells' robot file downloads, and "AudioViewController" in
// the class registry. The launch calls it once; tests call it before they
// open the robot's chat. Idempotent.
#pragma once

namespace broadcast {

void installRobotScreens();

}  // namespace broadcast
