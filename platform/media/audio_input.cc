/*
 * Supplies the samples a recorder captures, computed from a frame number and the capture rate. An
 * AudioSource holds no playing position, so whoever captures counts the frames itself. AudioInput
 * keeps one optional process-wide source behind a mutex and falls back to the bundle fixture, then
 * to silence.
 */
#include "platform/media/audio_input.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <optional>

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/media/wav_format.h"

namespace platform::media {
namespace {

constexpr char kResourceBundle[] = "VESKBundle";

struct InputState {
  std::mutex mu;
  std::optional<AudioSource> source;
};

// Allocated once and never deleted, so it stays usable while other statics are being destroyed at
// exit.
InputState& inputState() {
  static InputState* s = new InputState();
  return *s;
}

}  // namespace

AudioSource AudioSource::silence() {
  AudioSource s;
  s.name_ = "silence";
  return s;
}

AudioSource AudioSource::tone(double frequency, double amplitude) {
  AudioSource s;
  s.kind_ = Kind::Tone;
  s.frequency_ = frequency;
  // Above 1.0 the peak would pass 32767 and no longer fit the 16-bit result of sampleAt.
  s.amplitude_ = std::clamp(amplitude, 0.0, 1.0);
  s.name_ = "tone";
  return s;
}

Result<AudioSource> AudioSource::fromWavFile(const std::string& path) {
  Result<PcmClip> clip = readWavFile(path);
  if (!clip.ok()) return clip.status();
  if (clip->format.bitsPerSample != 16) return Status::invalidArgument("fixture is not 16-bit: " + path);
  auto samples = std::make_shared<std::vector<std::int16_t>>();
  const std::size_t frameBytes = clip->format.bytesPerFrame();
  // Steps by whole frames but reads just the first sample of each, which is channel 0. For 16-bit
  // stereo, 10 bytes give samples at offsets 0 and 4; the last 2 bytes are dropped.
  for (std::size_t at = 0; at + frameBytes <= clip->bytes.size(); at += frameBytes) {
    samples->push_back(static_cast<std::int16_t>(le16(reinterpret_cast<const unsigned char*>(clip->bytes.data() + at))));
  }
  AudioSource s;
  s.kind_ = Kind::Samples;
  s.rate_ = clip->format.sampleRate;
  s.samples_ = std::move(samples);
  s.name_ = path;
  return s;
}

Result<AudioSource> AudioSource::fromBundle(std::string_view name) {
  Result<std::shared_ptr<Bundle>> bundle = Bundle::main()->bundleNamed(kResourceBundle);
  if (!bundle.ok()) return bundle.status();
  Result<std::string> path = safeChild((*bundle)->path(), name);
  if (!path.ok()) return path.status();
  return fromWavFile(*path);
}

std::int16_t AudioSource::sampleAt(std::uint64_t frame, double sampleRate) const {
  switch (kind_) {
    case Kind::Silence: return 0;
    case Kind::Tone: {
      // Derived from the frame number alone, so no error builds up between calls. A 1000 Hz tone
      // at 8000 Hz has phase pi/2 at frame 2, which is the peak.
      const double phase = 2 * std::numbers::pi * frequency_ * static_cast<double>(frame) / sampleRate;
      return static_cast<std::int16_t>(std::lround(amplitude_ * 32767.0 * std::sin(phase)));
    }
    case Kind::Samples: {
      // The cast drops the fraction. A 16000 Hz fixture captured at 8000 Hz takes sample 6 for
      // frame 3; an 8000 Hz one captured at 16000 Hz takes sample 1 for frames 2 and 3. Past the
      // last sample the answer is 0.
      const auto index = static_cast<std::uint64_t>(static_cast<double>(frame) * rate_ / sampleRate);
      return index < samples_->size() ? (*samples_)[index] : 0;
    }
  }
  return 0;
}

std::string AudioSource::description() const { return name_; }

void AudioInput::setSource(AudioSource source) {
  std::lock_guard<std::mutex> lock(inputState().mu);
  inputState().source = std::move(source);
}

AudioSource AudioInput::source() {
  {
    std::lock_guard<std::mutex> lock(inputState().mu);
    // Returns a copy made under the lock. The copy shares the sample vector, which is const, so a
    // later setSource does not disturb a capture in progress.
    if (inputState().source) return *inputState().source;
  }
  // Loaded outside the lock, so file reading does not block setSource. The fixture is not stored:
  // each call without a set source reads the file again.
  Result<AudioSource> fixture = AudioSource::fromBundle(kDefaultVoiceFixture);
  return fixture.ok() ? *fixture : AudioSource::silence();
}

void AudioInput::resetForTesting() {
  std::lock_guard<std::mutex> lock(inputState().mu);
  inputState().source.reset();
}

}  // namespace platform::media
