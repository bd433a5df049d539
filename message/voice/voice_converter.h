// The live WAV-to-AMR encoder: follows a WAV file while the recorder still
// writes it, so the AMR clip is ready as soon as the recording ends.
//
// Output: the magic "#!AMR\n", then one AMR-NB storage frame (RFC 4867,
// mode 4, 7.40 kbit/s: a header byte 0x24 and 19 bytes of speech bits) for
// every 160 input samples. A trailing partial frame is dropped.
//
// Input: a RIFF/WAVE file whose chunks are walked by id and even-rounded size
// (platform::media::parseWav); anything but linear PCM at 8000 Hz, mono,
// 16-bit is refused (no frames).
//
// Following a growing file: each recording has its own status, 1 while its
// file may still grow. A read that finds less than a whole frame waits 10 ms
// and tries again from the same place while the status is 1, and ends the
// encoding when it is 0. The status is taken before each read, and a
// recording's status drops only once its recorder has written everything,
// so no sound is lost at the end.
//
// Which status an encoder follows: the recording's own when a
// CL_AudioRecorder of this process records (or recorded) that very file,
// whatever the process-wide calls do meanwhile, so overlapping recordings do
// not release each other; otherwise the process-wide status of
// setRecordStatus / changeStu (for files something else writes).
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace message {

// One recording's "the file may still grow" flag. Thread-safe.
class RecordStatus {
 public:
  explicit RecordStatus(bool recording = false) : recording_(recording) {}
  RecordStatus(const RecordStatus&) = delete;
  RecordStatus& operator=(const RecordStatus&) = delete;

  bool isRecording() const { return recording_.load(std::memory_order_acquire); }
  void setRecording(bool recording) { recording_.store(recording, std::memory_order_release); }

 private:
  std::atomic<bool> recording_;
};

// Frames written by one conversion; the result of wavToAmr is 0 when this is
// at least 1.
int convertWavFileToAmrFile(const std::string& wavPath, const std::string& amrPath, const RecordStatus& status);

class VoiceConverter {
 public:
  VoiceConverter() = delete;

  // Pause between reads at the end of a growing file.
  static constexpr double kGrowingFileRetrySeconds = 0.01;

  // Encodes synchronously (run it on a worker): 0 when at least one frame was
  // written, 1 when none was (also when the WAV file cannot be opened, in
  // which case no AMR file is made, or the AMR file cannot be created).
  // Follows the status of statusForFile(wavPath) as it is at this call.
  static int wavToAmr(const std::string& wavPath, const std::string& amrSavePath);
  // The same, following the given status (a recorder's recordStatus()).
  static int wavToAmr(const std::string& wavPath, const std::string& amrSavePath,
                      std::shared_ptr<const RecordStatus> status);

  // The process-wide status, for encoders of files no CL_AudioRecorder writes.
  // A recording's own status is not changed by these: it drops when its
  // recorder reports that it finished.
  static void setRecordStatus(bool recording);
  static void changeStu();
  static bool recordStatus();

  // The status an encoder of `wavPath` follows now.
  static std::shared_ptr<const RecordStatus> statusForFile(const std::string& wavPath);

  // ---- For CL_AudioRecorder ----
  // A recording into `wavPath` has started: its own status, at 1, which the
  // recorder drops when it finishes. Replaces an earlier recording's entry
  // for the same file.
  static std::shared_ptr<RecordStatus> recordingStarted(const std::string& wavPath);
};

}  // namespace message
