// CL_AudioRecorder: the platform file recorder in the one voice format
// (8000 Hz, linear PCM, 16-bit, mono), recording into "Recorders" of the
// caches folder, with level metering reported every 0.1 s.
//
// Calling order of a recording (the chat screen and RecordUtil):
//   1. session play-and-record, active, output to the loudspeaker;
//   2. setRecorderingPath(path in recordingFolder()), startRecord();
//   3. only when it started: VoiceConverter::setRecordStatus(true);
//   4. queue one VoiceConverter::wavToAmr(wav, amr) on an operation queue
//      (it follows this recording's recordStatus());
//   5. to finish: stopRecord(), then VoiceConverter::setRecordStatus(false).
// The recorder stops 0.1 s after stopRecord; the recording's status drops
// only when the platform recorder reports it finished, so the encoder takes
// the last tenth of a second too.
//
// Main thread: start, stop, the level timer (on the run loop of the thread
// that starts) and every callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/status.h"

namespace platform {
class Timer;
namespace media {
class AudioRecorder;
}
}  // namespace platform

namespace message {

class RecordStatus;

// A voice recording ends at this many counted seconds.
inline constexpr int kVoiceSecondsLimit = 60;
// A voice decoded for playing is at most this long: the limit and a margin.
// A received file holding more is refused rather than written out (a file of
// one-byte NO_DATA frames grows 320-fold when decoded).
inline constexpr int kVoiceDecodeSecondsCap = kVoiceSecondsLimit + 5;
// Allowed over a voice record's own stated seconds.
inline constexpr int kVoiceDecodeSecondsMargin = 5;

class CL_AudioRecorder : public std::enable_shared_from_this<CL_AudioRecorder> {
 public:
  using FinishRecordingBlock = std::function<void(CL_AudioRecorder& recorder, bool success)>;
  using EncodeErrorRecordingBlock = std::function<void(CL_AudioRecorder& recorder, const platform::Status& error)>;
  // Peak and average level as linear amplitudes (1.0 full scale), and the
  // seconds recorded.
  using ReceivedRecordingBlock =
      std::function<void(CL_AudioRecorder& recorder, float peak, float average, float seconds)>;

  static constexpr const char* kRecordersFolderName = "Recorders";
  static constexpr const char* kDefaultRecordingName = "recordAudio.wav";
  static constexpr double kSampleRate = 8000.0;
  static constexpr double kLevelInterval = 0.1;
  static constexpr double kStopDelay = 0.1;

  // init: a recorder without callbacks.
  static std::shared_ptr<CL_AudioRecorder> make();
  // initWithFinishRecordingBlock:encodeErrorRecordingBlock:receivedRecordingBlock:
  static std::shared_ptr<CL_AudioRecorder> make(FinishRecordingBlock finish, EncodeErrorRecordingBlock encodeError,
                                                ReceivedRecordingBlock received);
  // A recording still running is stopped (its file finished) and its status
  // dropped.
  ~CL_AudioRecorder();
  CL_AudioRecorder(const CL_AudioRecorder&) = delete;
  CL_AudioRecorder& operator=(const CL_AudioRecorder&) = delete;

  // "Recorders" in the caches folder.
  static std::string recordingFolder();
  // A new recording file name "<ms since 1970>.wav", with "_<n>" before the
  // extension when that name was handed out already in this process or a
  // file of that name is in `folder`.
  static std::string newRecordingFileName(const std::string& folder);

  // Full path of the next recording; empty: "recordAudio.wav" in the folder.
  void setRecorderingPath(std::string path) { recorderingPath_ = std::move(path); }
  const std::string& recorderingPath() const { return recorderingPath_; }

  // startRecordForDuration(0).
  bool startRecord();
  // YES when recording started. NO, recording nothing, while recording, when
  // the session's category is neither record nor play-and-record, without an
  // audio input, when the folder or the recorder cannot be made or prepared,
  // or when the recorder refuses to start. Below 0.001 s records without limit.
  bool startRecordForDuration(double seconds);
  // 0.1 s later on main: ends the level timer; when recording, stops and
  // deactivates the shared audio session.
  void stopRecord();
  // As stopRecord, and deletes the recorded file once (deletedRecording).
  void stopAndDeleteRecord();
  void cleanAllBlocks();

  void setFinishRecordingBlock(FinishRecordingBlock block) { finishRecordingBlock_ = std::move(block); }
  void setEncodeErrorRecordingBlock(EncodeErrorRecordingBlock block) { encodeErrorRecordingBlock_ = std::move(block); }
  void setReceivedRecordingBlock(ReceivedRecordingBlock block) { receivedRecordingBlock_ = std::move(block); }

  // The platform recorder of the current or last recording (none before the
  // first start). Ask it isRecording().
  std::shared_ptr<platform::media::AudioRecorder> audioRecorder() const { return audioRecorder_; }
  // True while the platform recorder records.
  bool isRecording() const;
  bool deletedRecording() const { return deletedRecording_; }
  // The status of the current or last successful recording (none before):
  // 1 from the start until the platform recorder reports it finished.
  std::shared_ptr<const RecordStatus> recordStatus() const;
  // The file of the current or last recording.
  const std::string& recordedPath() const { return recordedPath_; }

 private:
  CL_AudioRecorder() = default;
  void startLevelTimer();
  void levelTick();
  void invalidateLevelTimer();
  void delayedStop(bool deleteFile);
  void recorderFinished(platform::media::AudioRecorder& recorder, bool success);
  void recorderFailed(platform::media::AudioRecorder& recorder, const platform::Status& error);
  void releaseStatus();

  std::shared_ptr<platform::media::AudioRecorder> audioRecorder_;
  std::string recorderingPath_;
  std::string recordedPath_;
  std::shared_ptr<platform::Timer> recordTimer_;
  bool deletedRecording_ = false;
  std::shared_ptr<RecordStatus> status_;
  FinishRecordingBlock finishRecordingBlock_;
  EncodeErrorRecordingBlock encodeErrorRecordingBlock_;
  ReceivedRecordingBlock receivedRecordingBlock_;
};

}  // namespace message
