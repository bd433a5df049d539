// RecordUtil: one voice clip for callers other than the chat screen (above
// all the web apps' bridge): records it as WAV in "Recorders" of the caches
// folder while an encoder on its operation queue writes the AMR beside it,
// plays it (AMR decoded into "amrAudio.wav" of the documents folder first),
// uploads the AMR to the file server and downloads the last upload by its
// token into the received-files folder. It reports to one delegate whose callbacks are all optional, and
// shows fixed alerts for what it refuses.
//
// The clip's name survives a restart ("current_record_name"), so playing or
// uploading after a restart acts on the last clip. Names are millisecond
// stamps with a counter, so two clips never share a file.
//
// One instance per process (getUtil). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_batch.h"

namespace platform {
class OperationQueue;
class Timer;
struct Notification;
}  // namespace platform

namespace message {

class AudioPlayForIOS6;
class CL_AudioRecorder;
class amrToWavMothod;

// What RecordUtil tells its delegate. Every call is optional: the defaults
// do nothing.
class RecordUtilDelegate {
 public:
  virtual ~RecordUtilDelegate() = default;
  virtual void willStartRecord() {}
  // Each tick of the seconds counter: 1 at 0.5 s, then one more each second.
  virtual void recordTime(int /*seconds*/) {}
  virtual void willStopRecord() {}
  virtual void willPlayVoice() {}
  virtual void willPauseVoice() {}
  virtual void willStopVoice() {}
  virtual void uploadFinished(const std::vector<std::shared_ptr<files::UploadFileObject>>& /*objects*/) {}
};

class RecordUtil : public files::UploadFileDelegate, public std::enable_shared_from_this<RecordUtil> {
 public:
  // The fixed alerts.
  static constexpr const char* kAlertRecording = "正在录音";
  static constexpr const char* kAlertNoRecordFile = "录音文件不存在";
  static constexpr const char* kAlertRecordFirst = "请先录音";
  static constexpr const char* kAlertNoToken = "没有token";
  static constexpr const char* kAlertSetCategoryFailed = "Failed to setCategory";
  static constexpr const char* kAlertSetActiveFailed = "Failed to setActive";
  // Upload kind of a voice clip.
  static constexpr std::int32_t kUploadTypeVoice = 2;

  // Made on first use; the clip's name is read back from the user defaults.
  static std::shared_ptr<RecordUtil> getUtil();
  // Drops the shared instance (its recording and playback stopped) so the
  // next getUtil starts afresh. Tests only.
  static void resetForTesting();

  ~RecordUtil() override;
  RecordUtil(const RecordUtil&) = delete;
  RecordUtil& operator=(const RecordUtil&) = delete;

  // Not retained.
  void setDelegate(std::weak_ptr<RecordUtilDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<RecordUtilDelegate> delegate() const { return delegate_.lock(); }

  // Asks for the microphone first; the recording starts on main once it is
  // granted (refused: the alert of "chats_talksession_record_hint"). YES
  // before the answer.
  bool startRecord();
  // NO while nothing records. The recorder stops 0.1 s later; the encoder is
  // released when the recorder has finished, so the last tenth is kept.
  bool stopRecord();
  bool isRecording() const;
  // NO with "录音文件不存在" when the clip is missing. An AMR clip is
  // decoded off the main thread first; one refused ends with willStopVoice.
  bool playVoice();
  bool pauseVoice();
  bool stopVoice();
  // NO with "请先录音" without the clip's AMR file.
  bool uploadVoice();
  // NO with "没有token" before any upload brought a token.
  bool downloadVoice();

  // The clip's WAV and AMR paths; none without a clip name.
  std::optional<std::string> getCurRecordPath() const;
  std::optional<std::string> getCurRecordPathOfAmr() const;
  // Everything before the last "." followed by ".amr" (a.b.wav → a.b.amr;
  // a name without "." is kept whole); none for none.
  static std::optional<std::string> getAmrRecordNameByWavRecordName(const std::optional<std::string>& wavName);
  // The current output route is headphones or a headset.
  bool hasHeadset() const;
  // The player's queue stopped: stops playback.
  void playbackQueueStopped(const platform::Notification& notification);

  // ---- State, for the screens and tests ----
  const std::string& curAudioName() const { return curAudioName_; }
  const std::optional<std::string>& recordToken() const { return recordToken_; }
  int secondValue() const { return secondValue_; }
  // An AMR clip is being decoded before it plays.
  bool isDecoding() const;
  CL_AudioRecorder& audioRecoder() const { return *audioRecoder_; }
  AudioPlayForIOS6& audioplayios6() const { return *audioplayios6_; }
  files::UploadFileUtil* uploadFileUtil() const { return uploadFileUtil_.get(); }
  files::DownloadFileUtil* downloadFileUtil() const { return downloadFileUtil_.get(); }
  // The operation queue the clips are encoded on.
  platform::OperationQueue& recordQueue() const { return *recordQueue_; }

  // files::UploadFileDelegate
  void uploadFinish(files::UploadFileUtil& util,
                    const std::vector<std::shared_ptr<files::UploadFileObject>>& finished) override;

 private:
  RecordUtil();
  void init();
  void startRecordGranted();
  void startSecondCounter();
  void secondTick();
  void stopSecondCounter();
  void addSensorMoniter();
  void removeSensorMoniter();
  void proximityChanged();
  void routeChanged(const platform::Notification& notification);

  std::weak_ptr<RecordUtilDelegate> delegate_;
  std::shared_ptr<CL_AudioRecorder> audioRecoder_;
  std::unique_ptr<platform::OperationQueue> recordQueue_;
  std::shared_ptr<AudioPlayForIOS6> audioplayios6_;
  std::shared_ptr<amrToWavMothod> amrtowav_;
  std::shared_ptr<files::UploadFileUtil> uploadFileUtil_;
  std::shared_ptr<files::DownloadFileUtil> downloadFileUtil_;
  std::shared_ptr<platform::Timer> secondTimer_;
  int secondValue_ = 0;
  std::string curAudioName_;
  std::optional<std::string> recordToken_;
  bool observingProximity_ = false;
};

}  // namespace message
