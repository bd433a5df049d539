// System sounds and vibration: the one owner of both. Nothing is audible
// here; each call is kept (with the platform clock's monotonic time) in a
// bounded record that tests read and reset, and goes to the log so the
// running client shows when it alerted. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::media {

// The identifier the phone uses for "vibrate" among system sounds.
inline constexpr int kSystemSoundVibrate = 4095;

struct SystemSoundEvent {
  int soundId = 0;  // kSystemSoundVibrate for a vibration
  double time = 0;  // monotonic seconds on the platform clock

  bool operator==(const SystemSoundEvent&) const = default;
};

class SystemSound {
 public:
  // The oldest events are dropped beyond this many.
  static constexpr std::size_t kRecordLimit = 64;

  // A sound made from a file (a bundle's sound): its id, or 0 when the
  // file does not exist. Each call makes a new id.
  static int createSystemSound(const std::string& path);
  static void disposeSystemSound(int soundId);
  // The file name of a sound made from a file ("" for others).
  static std::string fileOf(int soundId);
  static void play(int soundId);
  static void vibrate();

  static std::vector<SystemSoundEvent> played();
  static void resetForTesting();
};

}  // namespace platform::media
