/*
 * Keeps a process-wide record of played sounds and of the names of sounds made from files, both
 * under one mutex. Playing and vibrating take the same path: stamp the time, look up a file name,
 * append the event, then write a log line after the lock is released. An id need not be registered
 * to be played.
 */
#include "platform/media/system_sound.h"

#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"

namespace platform::media {
namespace {

struct SoundRecord {
  std::mutex mu;
  std::deque<SystemSoundEvent> events;
  std::map<int, std::string> files;  // sounds made from files
  int nextFileSound = 4096;          // above the system's own ids
};

SoundRecord& soundRecord() {
  static auto* r = new SoundRecord();
  return *r;
}

void keep(int soundId) {
  const SystemSoundEvent event{soundId, monotonicNow()};
  std::string file;
  {
    SoundRecord& r = soundRecord();
    std::lock_guard<std::mutex> lock(r.mu);
    // A disposed or unregistered id is still recorded, but its log line carries no file name.
    if (auto it = r.files.find(soundId); it != r.files.end()) file = it->second;
    r.events.push_back(event);
    // Each call adds one event, so dropping one is enough: the 65th pushes out the first.
    if (r.events.size() > SystemSound::kRecordLimit) r.events.pop_front();
  }
  debugLog(soundId == kSystemSoundVibrate ? std::string("system sound: vibrate")
                                          : "system sound: play " + std::to_string(soundId) +
                                                (file.empty() ? "" : " " + file));
}

}  // namespace

int SystemSound::createSystemSound(const std::string& path) {
  if (path.empty() || !pathExists(path)) return 0;
  SoundRecord& r = soundRecord();
  std::lock_guard<std::mutex> lock(r.mu);
  const int id = r.nextFileSound++;
  // "/a/b/ding.wav" is kept as "ding.wav". Without a slash, npos + 1 wraps to 0 and the whole path
  // is kept.
  r.files[id] = path.substr(path.find_last_of('/') + 1);
  return id;
}

void SystemSound::disposeSystemSound(int soundId) {
  SoundRecord& r = soundRecord();
  std::lock_guard<std::mutex> lock(r.mu);
  r.files.erase(soundId);
}

std::string SystemSound::fileOf(int soundId) {
  SoundRecord& r = soundRecord();
  std::lock_guard<std::mutex> lock(r.mu);
  auto it = r.files.find(soundId);
  return it == r.files.end() ? std::string() : it->second;
}

void SystemSound::play(int soundId) { keep(soundId); }

void SystemSound::vibrate() { keep(kSystemSoundVibrate); }

std::vector<SystemSoundEvent> SystemSound::played() {
  SoundRecord& r = soundRecord();
  std::lock_guard<std::mutex> lock(r.mu);
  return {r.events.begin(), r.events.end()};
}

void SystemSound::resetForTesting() {
  SoundRecord& r = soundRecord();
  std::lock_guard<std::mutex> lock(r.mu);
  // Only the events go; file sounds and the id counter remain, so ids obtained before a reset
  // still resolve.
  r.events.clear();
}

}  // namespace platform::media
