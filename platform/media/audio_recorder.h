// The file recorder (the phone's AVAudioRecorder) over the AudioInput source.
//
// It writes a real RIFF/WAVE file that grows while it records, so a live
// encoder can follow it: prepareToRecord writes the header with both sizes 0
// (and, by default, a filler chunk so the samples begin at 4096); while
// recording, captured samples are appended in pieces of 1000 frames (2000
// bytes at 8 kHz mono: deliberately not a multiple of a 320-byte AMR frame)
// as the platform clock reaches them; stop appends the rest and writes the
// final sizes. The file is complete when stop() returns (or the recorder is
// released, or fails, while recording).
//
// Callbacks (finished, encode error) arrive on the main loop in a later turn.
// A recorder belongs to the thread that made it (the main thread in the
// client); its capture timer runs on that thread's loop. Every call is
// recorded process-wide (AudioRecorder::calls()).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/audio_input.h"
#include "platform/media/call_log.h"
#include "platform/media/wav_format.h"
#include "platform/status.h"
#include "platform/unique_fd.h"

namespace platform {
class Timer;
}

namespace platform::media {

enum class AudioFormatId { LinearPCM, MPEG4AAC, AppleLossless, AMR };

struct RecorderSettings {
  double sampleRate = 8000;
  AudioFormatId format = AudioFormatId::LinearPCM;
  int bitDepth = 16;
  int channels = 1;
  // A "FLLR" chunk between "fmt " and "data", as the phone's recorder writes.
  bool fillerChunk = true;
};

class AudioRecorder : public std::enable_shared_from_this<AudioRecorder> {
 public:
  // Frames per appended piece.
  static constexpr std::uint32_t kCaptureBufferFrames = 1000;
  // The meters' floor: silence.
  static constexpr float kMinimumPower = -160.0f;

  // Unsupported for anything but 16-bit linear PCM with 1 or 2 channels at a
  // positive rate; or the failure a test scripted. Nothing is written yet.
  static Result<std::shared_ptr<AudioRecorder>> create(std::string path, RecorderSettings settings);
  ~AudioRecorder();
  AudioRecorder(const AudioRecorder&) = delete;
  AudioRecorder& operator=(const AudioRecorder&) = delete;

  std::function<void(AudioRecorder&, bool success)> onFinished;
  std::function<void(AudioRecorder&, const Status& error)> onEncodeError;

  // Creates (truncates) the file and writes the header with sizes 0. Only
  // the given path is written. False when the file cannot be made.
  bool prepareToRecord();
  // Starts or resumes. False while the session's category does not record
  // (record or play-and-record), without an input, or when the file cannot
  // be made. With the permission denied the microphone gives silence.
  bool record();
  // Records until `seconds` of sound are in the file, then stops and reports
  // finished(true).
  bool recordForDuration(double seconds);
  void pause();
  // Appends the rest, finalises the sizes and reports finished(true).
  void stop();
  bool isRecording() const { return recording_; }
  // Seconds recorded so far on the platform clock; 0 once stopped.
  double currentTime() const;
  // Removes the file; false while recording or when it is gone.
  bool deleteRecording();
  const std::string& path() const { return path_; }
  const RecorderSettings& settings() const { return settings_; }

  void setMeteringEnabled(bool enabled) { metering_ = enabled; }
  bool isMeteringEnabled() const { return metering_; }
  // Peak and average (RMS) power in dBFS of the samples captured since the
  // last update; unchanged when none were. kMinimumPower before any.
  void updateMeters();
  float peakPower(int channel) const;
  float averagePower(int channel) const;

  // ---- Test script -----------------------------------------------------------------------
  static std::vector<MediaCall> calls();
  static std::vector<std::string> callSummary();
  // The next create() calls fail with `failure` until cleared.
  static void setCreateFailure(std::optional<Status> failure);
  // As a broken codec would: the recording stops and onEncodeError follows.
  void raiseEncodeError(Status error);
  // Drops the scripted failure and the call record.
  static void resetForTesting();

 private:
  AudioRecorder(std::string path, RecorderSettings settings);
  double recordedSeconds() const;
  // Takes from the source every frame the clock has reached.
  void capture();
  // Appends whole capture buffers, or everything with `all`.
  bool flush(bool all);
  // Appends the rest and writes the sizes; false when the file failed.
  bool closeFile();
  void finish(bool success);
  void startTimers();
  void stopTimers();
  void deliver(std::function<void(AudioRecorder&)> callback);

  std::string path_;
  RecorderSettings settings_;
  PcmFormat format_;
  AudioSource source_ = AudioSource::silence();
  UniqueFd fd_;
  std::atomic<bool> recording_{false};
  bool started_ = false;  // recording or paused
  double accumulated_ = 0;
  double resumedAt_ = 0;
  std::optional<double> limit_;
  std::uint64_t capturedFrames_ = 0;
  std::uint64_t dataBytes_ = 0;
  std::string pending_;  // captured, not yet appended
  std::shared_ptr<Timer> captureTimer_;
  std::shared_ptr<Timer> limitTimer_;

  bool metering_ = false;
  std::uint64_t meteredFrames_ = 0;
  float peak_ = kMinimumPower;
  float average_ = kMinimumPower;
};

}  // namespace platform::media
