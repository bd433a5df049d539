/*
 * Plays a fully decoded clip by keeping time rather than producing sound. While playing, the
 * position follows from the clock and startedAt_; otherwise it is held in position_. A one-shot
 * timer marks the end, so each change of state must cancel it or schedule it anew. Results reach
 * the owner through callbacks dispatched to the main loop.
 */
#include "platform/media/audio_player.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media/amr_file.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/value.h"

namespace platform::media {
namespace {

CallLog& playerLog() {
  static CallLog* log = new CallLog();
  return *log;
}

// The content picks the decoder, not the file name.
Result<PcmClip> decodeFile(const std::string& path) {
  Result<Data> bytes = readWholeFile(path);
  if (!bytes.ok()) return Status::notFound("cannot read " + path);
  if (hasAmrMagic(*bytes)) return decodeAmr(*bytes);
  std::string_view head(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  if (head.starts_with("RIFF")) {
    Result<WavLayout> layout = parseWav(head, bytes->size());
    // A damaged WAV gets the same code as an unknown format, so callers have a single code for
    // unplayable content.
    if (!layout.ok()) return Status::error(Status::Code::Unsupported, "unplayable WAV: " + layout.status().message());
    return PcmClip{layout->format, std::string(head.substr(layout->dataOffset, layout->dataSize))};
  }
  return Status::error(Status::Code::Unsupported, "unplayable audio format: " + path);
}

}  // namespace

Result<std::shared_ptr<AudioPlayer>> AudioPlayer::create(const std::string& path) {
  playerLog().record("create", path);
  Result<PcmClip> pcm = decodeFile(path);
  if (!pcm.ok()) return pcm.status();
  return std::shared_ptr<AudioPlayer>(new AudioPlayer(path, std::move(*pcm)));
}

AudioPlayer::AudioPlayer(std::string path, PcmClip pcm)
    : path_(std::move(path)), pcm_(std::move(pcm)), duration_(pcm_.duration()) {}

AudioPlayer::~AudioPlayer() { cancelEnd(); }

bool AudioPlayer::prepareToPlay() {
  playerLog().record("prepareToPlay");
  return true;
}

bool AudioPlayer::play() {
  playerLog().record("play");
  if (playing_) return true;
  // Playing from the end starts over instead of finishing at once.
  if (position_ >= duration_) position_ = 0;
  playing_ = true;
  // Sets the start back by what was already played. Resuming at 1.5 s when the clock shows 100
  // gives 98.5, so at clock 101 currentTime() is 2.5.
  startedAt_ = monotonicNow() - position_;
  // The player owns its timer, so a strong capture here would form a cycle and keep the player
  // alive until the timer ends.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  endTimer_ = Timer::schedule(duration_ - position_, false, [weak](Timer&) {
    if (auto self = weak.lock()) self->finish();
  });
  return true;
}

void AudioPlayer::pause() {
  playerLog().record("pause");
  if (!playing_) return;
  // Must come before playing_ is cleared; after that currentTime() would return the old position_.
  position_ = currentTime();
  playing_ = false;
  cancelEnd();
}

void AudioPlayer::stop() {
  playerLog().record("stop");
  // Goes through the public pause(), so the log shows "stop" followed by "pause".
  pause();
}

double AudioPlayer::currentTime() const {
  if (!playing_) return position_;
  // The end timer may fire late; the limit keeps the time from running past the clip.
  return std::min(duration_, monotonicNow() - startedAt_);
}

void AudioPlayer::setCurrentTime(double seconds) {
  playerLog().record("setCurrentTime", shortestDoubleText(seconds));
  const bool wasPlaying = playing_;
  if (wasPlaying) {
    // play() returns early while playing_ is set, so it is cleared here to have the restart below
    // schedule a new end timer. That restart also adds a "play" entry to the log.
    playing_ = false;
    cancelEnd();
  }
  position_ = std::clamp(seconds, 0.0, duration_);
  if (wasPlaying) play();
}

void AudioPlayer::setVolume(double v) {
  playerLog().record("setVolume", shortestDoubleText(v));
  volume_ = std::clamp(v, 0.0, 1.0);
}

// Reached from the end timer. Unlike pause(), it rewinds to 0, so the next play() starts from the
// beginning.
void AudioPlayer::finish() {
  playing_ = false;
  position_ = 0;
  cancelEnd();
  // The owner's callback may drop its player: keep it until the call ends.
  std::shared_ptr<AudioPlayer> self = shared_from_this();
  dispatchAsyncMain([self] {
    // onFinished is looked up when the block runs, so a handler replaced or cleared in the
    // meantime counts.
    if (self->onFinished) self->onFinished(*self, true);
  });
}

void AudioPlayer::cancelEnd() {
  if (endTimer_) endTimer_->invalidate();
  endTimer_.reset();
}

void AudioPlayer::raiseDecodeError(Status error) {
  // Keeps the place where the error struck; as in pause(), the time is read before playing_
  // changes.
  position_ = currentTime();
  playing_ = false;
  cancelEnd();
  std::shared_ptr<AudioPlayer> self = shared_from_this();
  dispatchAsyncMain([self, error] {
    if (self->onDecodeError) self->onDecodeError(*self, error);
  });
}

std::vector<MediaCall> AudioPlayer::calls() { return playerLog().calls(); }

std::vector<std::string> AudioPlayer::callSummary() { return playerLog().summary(); }

void AudioPlayer::resetForTesting() { playerLog().clear(); }

double audioFileDuration(const std::string& path) {
  // Decodes the whole file just to learn its length, so the cost grows with the clip.
  Result<PcmClip> pcm = decodeFile(path);
  return pcm.ok() ? pcm->duration() : 0;
}

}  // namespace platform::media
