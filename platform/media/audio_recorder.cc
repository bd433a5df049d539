/*
 * Turns elapsed clock time into 16-bit sample frames and appends them to a growing WAV file.
 * record() starts a repeating timer whose ticks run capture(), which pulls the due frames into
 * pending_, and flush(), which writes the full pieces. started_ holds from the first start until
 * closeFile(), recording_ only while the clock counts, so a pause is started_ without recording_.
 * Stop, time limit, write error and destruction all end in closeFile(); except for destruction,
 * the outcome is then posted to the main loop.
 */
#include "platform/media/audio_recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/media/audio_session.h"
#include "platform/runloop.h"
#include "platform/timer.h"

namespace platform::media {
namespace {

struct RecorderScript {
  std::mutex mu;
  CallLog log;
  std::optional<Status> createFailure;
};

RecorderScript& recorderScript() {
  static RecorderScript* s = new RecorderScript();
  return *s;
}

// Full scale, 32768, maps to 0 dB; half of it, 16384, gives 20 * log10(0.5), about -6 dB. Zero
// takes the floor directly, as its logarithm is not finite.
float powerOf(double level) {
  if (level <= 0) return AudioRecorder::kMinimumPower;
  return std::max(AudioRecorder::kMinimumPower, static_cast<float>(20.0 * std::log10(level / 32768.0)));
}

// Loops because write() may take only part of the buffer. A negative `at` writes at the current
// file position; otherwise pwrite() uses that offset and leaves the position alone. On false, some
// bytes may already be in the file.
bool writeAll(int fd, const char* p, std::size_t n, off_t at = -1) {
  while (n > 0) {
    const ssize_t w = at < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, at);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= static_cast<std::size_t>(w);
    if (at >= 0) at += w;
  }
  return true;
}

}  // namespace

Result<std::shared_ptr<AudioRecorder>> AudioRecorder::create(std::string path, RecorderSettings settings) {
  recorderScript().log.record("create", path);
  {
    std::lock_guard<std::mutex> lock(recorderScript().mu);
    if (recorderScript().createFailure) return *recorderScript().createFailure;
  }
  // The form !(rate > 0) refuses a NaN rate too.
  if (settings.format != AudioFormatId::LinearPCM || settings.bitDepth != 16 || settings.channels < 1 ||
      settings.channels > 2 || !(settings.sampleRate > 0)) {
    return Status::error(Status::Code::Unsupported, "the recorder writes 16-bit linear PCM only");
  }
  if (path.empty()) return Status::invalidArgument("no recording path");
  // The constructor is private, which rules out make_shared. Shared ownership is required by
  // weak_from_this() in the timers and shared_from_this() in deliver().
  return std::shared_ptr<AudioRecorder>(new AudioRecorder(std::move(path), settings));
}

AudioRecorder::AudioRecorder(std::string path, RecorderSettings settings)
    : path_(std::move(path)),
      settings_(settings),
      format_{settings.sampleRate, static_cast<std::uint16_t>(settings.channels), 16} {}

// Uses closeFile() rather than finish(): deliver() calls shared_from_this(), which throws once the
// last owner is gone.
AudioRecorder::~AudioRecorder() {
  // Released while recording: the file keeps what was heard, with its sizes
  // written, instead of a header that still says 0.
  if (started_) closeFile();
  stopTimers();
}

bool AudioRecorder::prepareToRecord() {
  recorderScript().log.record("prepareToRecord");
  // Opening again would truncate the recording under way, paused or not.
  if (started_) return true;
  fd_ = UniqueFd(::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kDefaultFileMode));
  if (!fd_.valid()) {
    debugLog("recorder: cannot create " + path_ + ": " + std::strerror(errno));
    return false;
  }
  const std::string header = wavHeader(format_, settings_.fillerChunk, 0);
  if (!writeAll(fd_.get(), header.data(), header.size())) {
    fd_.reset();
    return false;
  }
  dataBytes_ = 0;
  capturedFrames_ = meteredFrames_ = 0;
  pending_.clear();
  return true;
}

bool AudioRecorder::record() {
  recorderScript().log.record("record");
  if (recording_) return true;
  const AudioSession& session = AudioSession::shared();
  const AudioSessionCategory category = session.category();
  if (category != AudioSessionCategory::Record && category != AudioSessionCategory::PlayAndRecord) return false;
  if (!session.isInputAvailable()) return false;
  if (!started_) {
    if (!fd_.valid() && !prepareToRecord()) return false;
    // Chosen at the first start only, so a resume keeps the same source even if the permission
    // changed during the pause.
    source_ = session.recordPermission() == RecordPermission::Denied ? AudioSource::silence() : AudioInput::source();
    started_ = true;
    accumulated_ = 0;
  }
  resumedAt_ = monotonicNow();
  recording_ = true;
  startTimers();
  return true;
}

bool AudioRecorder::recordForDuration(double seconds) {
  recorderScript().log.record("recordForDuration", shortestDoubleText(seconds));
  // Set before record(), since startTimers() reads it to arm the limit timer; dropped on failure
  // so a later plain record() is not cut short.
  limit_ = seconds;
  if (!record()) {
    limit_.reset();
    return false;
  }
  return true;
}

void AudioRecorder::pause() {
  recorderScript().log.record("pause");
  if (!recording_) return;
  // The running stretch counts only while recording_ is true, so capture and the new total come
  // before it is cleared. Pausing at 1.3 s at 8 kHz means 10400 frames, of which the last 400 wait
  // in pending_.
  capture();
  flush(false);
  accumulated_ = recordedSeconds();
  recording_ = false;
  stopTimers();
}

void AudioRecorder::stop() {
  recorderScript().log.record("stop");
  if (!started_) return;
  finish(true);
}

// Adds the running stretch to the finished ones. The cap means a limit timer firing at 2.03 s for
// a 2 s limit still yields 16000 frames at 8 kHz.
double AudioRecorder::recordedSeconds() const {
  if (!started_) return 0;
  double t = accumulated_ + (recording_ ? monotonicNow() - resumedAt_ : 0);
  if (limit_) t = std::min(t, *limit_);
  return t;
}

double AudioRecorder::currentTime() const { return recordedSeconds(); }

// Counts from the total time, not from the last call, so a late tick catches up and rounding does
// not build up.
void AudioRecorder::capture() {
  if (!started_ || !fd_.valid()) return;
  // A tiny slack absorbs the rounding of tick instants, so a tick at exactly
  // n buffers takes all n.
  const auto due = static_cast<std::uint64_t>(std::floor(recordedSeconds() * format_.sampleRate + 1e-6));
  for (; capturedFrames_ < due; ++capturedFrames_) {
    const std::int16_t sample = source_.sampleAt(capturedFrames_, format_.sampleRate);
    for (int c = 0; c < format_.channels; ++c) putLe16(pending_, static_cast<std::uint16_t>(sample));
  }
}

// With 5000 bytes pending and 2000-byte pieces, two pieces go out and 1000 bytes stay; with `all`
// they follow as a short third piece.
bool AudioRecorder::flush(bool all) {
  const std::size_t piece = std::size_t{kCaptureBufferFrames} * format_.bytesPerFrame();
  std::size_t at = 0;
  while (pending_.size() - at >= piece || (all && at < pending_.size())) {
    const std::size_t n = std::min(piece, pending_.size() - at);
    if (!writeAll(fd_.get(), pending_.data() + at, n)) return false;
    at += n;
    dataBytes_ += n;
  }
  pending_.erase(0, at);
  return true;
}

bool AudioRecorder::closeFile() {
  // Must run before the fields below are cleared: the last frames are worked out from started_,
  // recording_ and limit_.
  capture();
  accumulated_ = recordedSeconds();
  recording_ = false;
  started_ = false;
  limit_.reset();
  stopTimers();
  if (!fd_.valid()) return true;
  bool ok = flush(true);
  // Built from the same format and filler setting as the header on disk, so only its two 4-byte
  // sizes need overwriting in place. The data size is the last field.
  const std::string header = wavHeader(format_, settings_.fillerChunk, static_cast<std::uint32_t>(dataBytes_));
  ok = ok && writeAll(fd_.get(), header.data() + kRiffSizeOffset, 4, static_cast<off_t>(kRiffSizeOffset));
  const std::size_t dataSizeAt = header.size() - 4;
  ok = ok && writeAll(fd_.get(), header.data() + dataSizeAt, 4, static_cast<off_t>(dataSizeAt));
  // close() stands first in the expression so that it runs even after a failed write.
  ok = fd_.close() == 0 && ok;
  if (!ok) debugLog("recorder: cannot finish " + path_ + ": " + std::strerror(errno));
  return ok;
}

void AudioRecorder::finish(bool success) {
  success = closeFile() && success;
  deliver([success](AudioRecorder& r) {
    if (r.onFinished) r.onFinished(r, success);
  });
}

void AudioRecorder::startTimers() {
  stopTimers();
  // Weak, so the timers do not keep a released recorder alive and its destructor can close the
  // file.
  std::weak_ptr<AudioRecorder> weak = weak_from_this();
  const double period = kCaptureBufferFrames / format_.sampleRate;
  captureTimer_ = Timer::schedule(period, true, [weak](Timer&) {
    if (auto self = weak.lock()) {
      self->capture();
      if (!self->flush(false)) self->raiseEncodeError(Status::ioError("cannot append to " + self->path_));
    }
  });
  if (limit_) {
    // Only the remainder is armed: a 10 s limit resumed after 4 s gets 6 s. The clamp covers a new
    // limit shorter than what a paused recording already holds.
    limitTimer_ = Timer::schedule(std::max(0.0, *limit_ - accumulated_), false, [weak](Timer&) {
      if (auto self = weak.lock()) self->finish(true);
    });
  }
}

void AudioRecorder::stopTimers() {
  if (captureTimer_) captureTimer_->invalidate();
  if (limitTimer_) limitTimer_->invalidate();
  captureTimer_.reset();
  limitTimer_.reset();
}

void AudioRecorder::deliver(std::function<void(AudioRecorder&)> callback) {
  // The strong reference keeps the recorder alive until the callback has run.
  std::shared_ptr<AudioRecorder> self = shared_from_this();
  dispatchAsyncMain([self, callback = std::move(callback)] { callback(*self); });
}

bool AudioRecorder::deleteRecording() {
  recorderScript().log.record("deleteRecording");
  if (recording_) return false;
  if (started_) finish(false);
  return removeItem(path_).isOk();
}

void AudioRecorder::updateMeters() {
  if (!metering_) return;
  capture();
  // The source gives the same samples again, so channel 0 is read from it
  // rather than back from the file.
  if (capturedFrames_ <= meteredFrames_) return;
  double peak = 0;
  double sumSquares = 0;
  for (std::uint64_t f = meteredFrames_; f < capturedFrames_; ++f) {
    const double s = source_.sampleAt(f, format_.sampleRate);
    peak = std::max(peak, std::fabs(s));
    sumSquares += s * s;
  }
  // The early return guarantees at least one frame, so the division below is defined. Samples
  // 16384 and 0 give a peak near -6 dB and an RMS near -9 dB.
  const auto n = static_cast<double>(capturedFrames_ - meteredFrames_);
  meteredFrames_ = capturedFrames_;
  peak_ = powerOf(peak);
  average_ = powerOf(std::sqrt(sumSquares / n));
}

// One value serves both channels, since they carry the same samples.
float AudioRecorder::peakPower(int channel) const { return channel < format_.channels ? peak_ : kMinimumPower; }

float AudioRecorder::averagePower(int channel) const {
  return channel < format_.channels ? average_ : kMinimumPower;
}

std::vector<MediaCall> AudioRecorder::calls() { return recorderScript().log.calls(); }

std::vector<std::string> AudioRecorder::callSummary() { return recorderScript().log.summary(); }

void AudioRecorder::setCreateFailure(std::optional<Status> failure) {
  std::lock_guard<std::mutex> lock(recorderScript().mu);
  recorderScript().createFailure = failure && !failure->isOk() ? failure : std::nullopt;
}

// closeFile() clears started_, so a repeated error or a following stop() does nothing, and
// onFinished is not called for this recording.
void AudioRecorder::raiseEncodeError(Status error) {
  if (!started_) return;
  closeFile();
  deliver([error](AudioRecorder& r) {
    if (r.onEncodeError) r.onEncodeError(r, error);
  });
}

void AudioRecorder::resetForTesting() {
  {
    std::lock_guard<std::mutex> lock(recorderScript().mu);
    recorderScript().createFailure.reset();
  }
  recorderScript().log.clear();
}

}  // namespace platform::media
