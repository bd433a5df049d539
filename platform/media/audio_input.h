// What the microphone "hears": a fixture recording, a sine tone or silence,
// delivered sample by sample at whatever rate the recorder asks for. One
// source serves the process; the default is the bundle's speech fixture
// ("demo_voice.wav" in "VESKBundle.bundle") and silence when it is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"

namespace platform::media {

class AudioSource {
 public:
  static AudioSource silence();
  // A sine of `frequency` Hz; amplitude 1.0 is full scale (peak 32767).
  static AudioSource tone(double frequency, double amplitude = 1.0);
  // A 16-bit PCM WAV file, played once, then silence. Channel 0 is taken.
  static Result<AudioSource> fromWavFile(const std::string& path);
  // A fixture of the main bundle's "VESKBundle.bundle", named from outside:
  // resolved with safeChild, so it cannot leave the bundle.
  static Result<AudioSource> fromBundle(std::string_view name);

  // Sample `frame` of a capture at `sampleRate` (nearest sample of a fixture
  // recorded at another rate).
  std::int16_t sampleAt(std::uint64_t frame, double sampleRate) const;
  std::string description() const;

 private:
  enum class Kind { Silence, Tone, Samples };
  Kind kind_ = Kind::Silence;
  double frequency_ = 0;
  double amplitude_ = 0;
  double rate_ = 0;
  std::shared_ptr<const std::vector<std::int16_t>> samples_;
  std::string name_;
};

class AudioInput {
 public:
  AudioInput() = delete;
  static void setSource(AudioSource source);
  // The source set, else the bundle fixture, else silence.
  static AudioSource source();
  // Drops a source set by a test.
  static void resetForTesting();
};

inline constexpr char kDefaultVoiceFixture[] = "demo_voice.wav";

}  // namespace platform::media
