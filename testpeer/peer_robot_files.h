// The robot service's answer files on the peer's HTTP side, under
// "<prefix>robotfiles/" (the robot's answers name them, peer_robot.h):
//
//   pic/cat.jpg  pic/cat        a JPEG picture (the second without extension)
//   a.png b.png w.png           article pictures
//   music/song.wav              125.4 s of WAV (8 kHz, 8-bit, mono)
//   music/song.mp3              bytes of an MP3 (no player here plays them)
//   video/clip.mp4              a 6 s movie header
//
// Each also under "slow/" (half the bytes, then nothing while the
// connection stays open) and "drop/" (half the bytes, then the connection
// closes). Any other name answers 404. Byte ranges are honoured on the
// plain paths. Thread-safe (the HTTP test server's threads).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace testpeer {

class PeerHttp;

class RobotFileServer {
 public:
  // The served names, relative to "robotfiles/".
  static std::vector<std::string> names();
  // The bytes served for a name ("" for none).
  static std::string bytesOf(const std::string& name);

  void install(PeerHttp& http);
};

}  // namespace testpeer
