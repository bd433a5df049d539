#include "platform/media/system_sound.h"

#include <deque>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/log.h"

namespace platform::media {
namespace {

struct SoundRecord {
  std::mutex mu;
  std::deque<SystemSoundEvent> events;
};

SoundRecord& soundRecord() {
  static auto* r = new SoundRecord();
  return *r;
}

void keep(int soundId) {
  const SystemSoundEvent event{soundId, monotonicNow()};
  {
    SoundRecord& r = soundRecord();
    std::lock_guard<std::mutex> lock(r.mu);
    r.events.push_back(event);
    if (r.events.size() > SystemSound::kRecordLimit) r.events.pop_front();
  }
  debugLog(soundId == kSystemSoundVibrate ? std::string("system sound: vibrate")
                                          : "system sound: play " + std::to_string(soundId));
}

}  // namespace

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
  r.events.clear();
}

}  // namespace platform::media
