/*
 * Takes one voice clip through recording, encoding to AMR, playback, upload and download. A start
 * passes from the permission answer to the session set-up and the recorder, then queues an
 * encoding job that follows the recording's status and starts a seconds counter. Playing and
 * uploading find their file through curAudioName_, which a new recording replaces only once it has
 * started; downloading uses the token left by an upload. Timers, observers and main-queue blocks
 * hold the instance weakly, so they fall silent when it is dropped. Playback state is spread over
 * the player, the AMR decoder, the proximity sensor and the shared audio session, and stopVoice
 * winds down all four.
 */
#include "message/voice/record_util.h"

#include "files/file_assistant_conn.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/user_tips_util.h"
#include "foundation/user_defaults.h"
#include "message/voice/amr_to_wav.h"
#include "message/voice/audio_play_for_ios6.h"
#include "message/voice/cl_audio_recorder.h"
#include "message/voice/voice_converter.h"
#include "platform/files.h"
#include "platform/media/audio_session.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"
#include "platform/url.h"

namespace message {
namespace {

using foundation::LogUtil::debug;
using platform::media::AudioSession;
using platform::media::AudioSessionCategory;

// The half-second offset makes the count the elapsed time rounded to whole seconds: ticks fall at
// 0.5, 1.5 and 2.5 s, so 2.4 s shows 2 and 2.6 s shows 3.
constexpr double kFirstSecondTick = 0.5;
constexpr double kSecondTick = 1.0;

// Returned by reference so that resetForTesting can empty it. The slot is not destroyed at exit,
// and neither is an instance still in it.
std::shared_ptr<RecordUtil>& recordUtilSlot() {
  static auto* slot = new std::shared_ptr<RecordUtil>();
  return *slot;
}

void recordUtilAlert(std::string_view text) { foundation::UserTipsUtil::showAlert(text); }

}  // namespace

std::shared_ptr<RecordUtil> RecordUtil::getUtil() {
  auto& slot = recordUtilSlot();
  if (!slot) {
    slot = std::shared_ptr<RecordUtil>(new RecordUtil());
    // Separate from the constructor because weak_from_this() yields an empty pointer until a
    // shared_ptr owns the object, and the observers need it.
    slot->init();
  }
  return slot;
}

void RecordUtil::resetForTesting() {
  auto& slot = recordUtilSlot();
  if (!slot) return;
  // Empties the slot first, so getUtil makes a new instance even if someone still holds this one.
  std::shared_ptr<RecordUtil> util = std::move(slot);
  util->stopSecondCounter();
  util->removeSensorMoniter();
  // Cleared before the player stops, so the teardown is not reported to the delegate.
  util->delegate_.reset();
  if (util->audioplayios6_) util->audioplayios6_->stopPlayAudio();
  // The recorder's release finishes a running recording and drops its
  // status, so the encoder ends and the queue's release does not wait.
  util->audioRecoder_.reset();
  VoiceConverter::setRecordStatus(false);
}

RecordUtil::RecordUtil() = default;

// The observers were registered under this object's address, so this call removes all of them
// together.
RecordUtil::~RecordUtil() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void RecordUtil::init() {
  audioRecoder_ = CL_AudioRecorder::make();
  recordQueue_ = std::make_unique<platform::OperationQueue>("recordQueue");
  audioplayios6_ = std::make_shared<AudioPlayForIOS6>();
  // Without a stored name curAudioName_ stays empty, and the path getters then return none.
  if (const auto stored = foundation::UserDefaults::getCurrentRecordName()) curAudioName_ = *stored;

  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<RecordUtil> weak = weak_from_this();
  center.addObserver(std::weak_ptr<const void>(weak), kPlaybackQueueStoppedNotification, platform::Value(),
                     [weak](const platform::Notification& n) {
                       if (auto self = weak.lock()) self->playbackQueueStopped(n);
                     });
  center.addObserver(std::weak_ptr<const void>(weak), platform::AVAudioSessionRouteChangeNotification,
                     platform::Value(), [weak](const platform::Notification& n) {
                       if (auto self = weak.lock()) self->routeChanged(n);
                     });
}

// The result says only that the request was taken. Refusals show up later as alerts, and a start
// as delegate calls.
bool RecordUtil::startRecord() {
  std::weak_ptr<RecordUtil> weak = weak_from_this();
  auto& session = AudioSession::shared();
  if (!session.offersRecordPermissionRequest()) {
    // Goes through the main queue even though there is nothing to ask, so on both paths the
    // recording begins after this method has returned.
    platform::mainQueue().async([weak] {
      if (auto self = weak.lock()) self->startRecordGranted();
    });
    return true;
  }
  // The answer may come on any thread.
  session.requestRecordPermission([weak](bool granted) {
    platform::mainQueue().async([weak, granted] {
      auto self = weak.lock();
      if (!self) return;
      if (!granted) {
        recordUtilAlert(foundation::StringUtil::getLocalizableString("chats_talksession_record_hint"));
        return;
      }
      self->startRecordGranted();
    });
  });
  return true;
}

void RecordUtil::startRecordGranted() {
  // Tested here and not in startRecord, because the permission answer comes later: of two requests
  // pending together, the second finds the first one recording.
  if (audioRecoder_->isRecording()) {
    recordUtilAlert(kAlertRecording);
    return;
  }
  auto& session = AudioSession::shared();
  // Must come before the recorder starts, which refuses any category without recording.
  if (!session.setCategory(AudioSessionCategory::PlayAndRecord).isOk()) {
    recordUtilAlert(kAlertSetCategoryFailed);
    return;
  }
  if (!session.setActive(true).isOk()) {
    recordUtilAlert(kAlertSetActiveFailed);
    return;
  }
  // Told before the recorder is tried. If the recorder then refuses, no recordTime call follows.
  if (auto d = delegate()) d->willStartRecord();
  // Under play-and-record the system sends sound to the earpiece by default, hence the override.
  session.overrideOutputAudioPort(platform::media::AudioPortOverride::Speaker);

  // A new name for every clip (millisecond stamps, a counter on a clash):
  // names by whole seconds let two clips share one file.
  const std::string folder = CL_AudioRecorder::recordingFolder();
  const std::string name = CL_AudioRecorder::newRecordingFileName(folder);
  const std::string wavPath = folder + "/" + name;
  audioRecoder_->setRecorderingPath(wavPath);
  if (!audioRecoder_->startRecord()) {
    // Nothing records: no status is raised that nothing would drop, and the
    // last clip stays the one to play and upload.
    debug("startRecord the recorder did not start: " + wavPath);
    return;
  }
  // Kept in memory and in the user defaults together, so the clip is found again after a restart.
  curAudioName_ = name;
  foundation::UserDefaults::saveCurrentRecordName(curAudioName_);

  VoiceConverter::setRecordStatus(true);
  // The encoder follows this recording's own status, which drops when the
  // recorder has written its last samples.
  const std::string amrPath = folder + "/" + *getAmrRecordNameByWavRecordName(name);
  std::shared_ptr<const RecordStatus> status = audioRecoder_->recordStatus();
  // The job owns copies of both paths and of the status and does not refer to this object, so it
  // can run on the queue's thread while the recording goes on.
  recordQueue_->add([wavPath, amrPath, status] {
    const int result = VoiceConverter::wavToAmr(wavPath, amrPath, status);
    debug("wavToAmrBtnPressed result " + std::to_string(result));
  });
  startSecondCounter();
}

bool RecordUtil::stopRecord() {
  if (!isRecording()) return false;
  // Called at once, while the recorder is still running; the stop itself follows in a later turn
  // of the main queue.
  if (auto d = delegate()) d->willStopRecord();
  std::weak_ptr<RecordUtil> weak = weak_from_this();
  auto stopQueue = platform::makeSerialQueue("stopQueue");
  stopQueue->async([weak] {
    platform::mainQueue().async([weak] {
      auto self = weak.lock();
      if (!self) return;
      // The recorder adds its own 0.1 s delay, so the shared flag on the next line drops before
      // the recording ends. The encoder is not cut short, since it follows the recording's own
      // status.
      self->audioRecoder_->stopRecord();
      VoiceConverter::setRecordStatus(false);
      self->stopSecondCounter();
    });
  });
  return true;
}

// The pointer is empty after resetForTesting, for a caller that still holds the old instance.
bool RecordUtil::isRecording() const { return audioRecoder_ && audioRecoder_->isRecording(); }

void RecordUtil::startSecondCounter() {
  stopSecondCounter();
  secondValue_ = 0;
  std::weak_ptr<RecordUtil> weak = weak_from_this();
  secondTimer_ = platform::Timer::schedule(kFirstSecondTick, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->secondTick();
  });
}

void RecordUtil::secondTick() {
  ++secondValue_;
  // The first tick comes from the one-shot timer and replaces it with the repeating one. Later
  // ticks only count and report.
  if (secondValue_ == 1) {
    std::weak_ptr<RecordUtil> weak = weak_from_this();
    secondTimer_ = platform::Timer::schedule(kSecondTick, true, [weak](platform::Timer&) {
      if (auto self = weak.lock()) self->secondTick();
    });
  }
  if (auto d = delegate()) d->recordTime(secondValue_);
}

// secondValue_ is kept, so the last count can still be read until the next recording sets it to 0.
void RecordUtil::stopSecondCounter() {
  if (secondTimer_) secondTimer_->invalidate();
  secondTimer_.reset();
}

// True means that playing or decoding has begun. A decode that fails later is reported through
// willStopVoice.
bool RecordUtil::playVoice() {
  std::optional<std::string> path = getCurRecordPath();
  if (!path || !platform::pathExists(*path)) {
    recordUtilAlert(kAlertNoRecordFile);
    return false;
  }
  auto& session = AudioSession::shared();
  // After a recording the category may still be play-and-record; Playback moves the sound to the
  // loudspeaker. With a headset the category is left alone.
  if (!hasHeadset()) session.setCategory(AudioSessionCategory::Playback);
  if (auto d = delegate()) d->willPlayVoice();
  addSensorMoniter();
  // Recorded clips have ".wav" names and go straight to the player. The decoder serves a clip name
  // that holds ".amr".
  if (path->find(".amr") == std::string::npos) {
    audioplayios6_->playAudioSupportResume(*path);
    return true;
  }
  // Off the main thread, as in the chat; a refused file ends as a stopped
  // playback.
  if (!amrtowav_) amrtowav_ = std::make_shared<amrToWavMothod>();
  // One fixed scratch file: each decoded clip is written to the same path.
  const std::string wavPath = foundation::StringUtil::getHomeDir() + "/" + kAmrScratchWavName;
  std::weak_ptr<RecordUtil> weak = weak_from_this();
  // The frame cap limits how much WAV data one clip may produce. The callback gets the number of
  // frames decoded, and zero or less counts as a refused file.
  amrtowav_->startAMRtoWAV(*path, wavPath, voiceDecodeFrameCap(), [weak, wavPath](int frames) {
    auto self = weak.lock();
    if (!self) return;
    if (frames > 0) {
      self->audioplayios6_->playAudioSupportResume(wavPath);
      return;
    }
    foundation::LogUtil::debug("RecordUtil::playVoice not played: no voice decoded");
    // Undoes what was set up above: the sensor is released, the session goes inactive and the
    // delegate is told.
    self->stopVoice();
  });
  return true;
}

bool RecordUtil::pauseVoice() {
  // A decode still under way is cancelled too, since its result would otherwise start the player
  // after the pause.
  if (amrtowav_) amrtowav_->cancel();
  audioplayios6_->pausePlayAudio();
  if (auto d = delegate()) d->willPauseVoice();
  // The proximity sensor stays on during a pause; stopVoice is what turns it off.
  AudioSession::shared().setActive(false);
  return true;
}

// Also runs when nothing plays: it still returns true, and the delegate still gets willStopVoice.
bool RecordUtil::stopVoice() {
  if (amrtowav_) amrtowav_->cancel();
  removeSensorMoniter();
  audioplayios6_->stopPlayAudio();
  if (auto d = delegate()) d->willStopVoice();
  // Last, once the player has stopped: the system objects to deactivating a session whose audio is
  // still running.
  AudioSession::shared().setActive(false);
  return true;
}

void RecordUtil::playbackQueueStopped(const platform::Notification&) {
  // The end of the clip the player left for the one still decoding.
  if (isDecoding()) return;
  // A clip that ends by itself is wound down just as one stopped by the user.
  stopVoice();
}

bool RecordUtil::isDecoding() const { return amrtowav_ && amrtowav_->isDecoding(); }

void RecordUtil::addSensorMoniter() {
  auto& sensor = platform::media::ProximitySensor::shared();
  sensor.setMonitoringEnabled(true);
  // Monitoring stays off on a device without the sensor.
  if (!sensor.isMonitoringEnabled() || observingProximity_) return;
  // Playing again without a stop in between finds the flag set, so proximity changes are not
  // handled twice.
  observingProximity_ = true;
  std::weak_ptr<RecordUtil> weak = weak_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      std::weak_ptr<const void>(weak), platform::UIDeviceProximityStateDidChangeNotification, platform::Value(),
      [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->proximityChanged();
      });
}

void RecordUtil::removeSensorMoniter() {
  // The observer goes before monitoring is switched off, so switching it off cannot trigger
  // another category change. Only the proximity observer is removed; those added in init stay.
  if (observingProximity_) {
    platform::NotificationCenter::defaultCenter().removeObserver(this,
                                                                 platform::UIDeviceProximityStateDidChangeNotification);
    observingProximity_ = false;
  }
  // Done even without an observer, because addSensorMoniter asks for monitoring before it knows
  // whether the device has the sensor.
  platform::media::ProximitySensor::shared().setMonitoringEnabled(false);
}

void RecordUtil::proximityChanged() {
  // At the ear the earpiece, away from it the loudspeaker.
  const bool near = platform::media::ProximitySensor::shared().proximityState();
  // The category alone moves the sound: play-and-record goes to the earpiece by default, Playback
  // to the loudspeaker.
  AudioSession::shared().setCategory(near ? AudioSessionCategory::PlayAndRecord : AudioSessionCategory::Playback);
}

void RecordUtil::routeChanged(const platform::Notification& notification) {
  const int reason = notification.userInfo.intForKey(platform::AVAudioSessionRouteChangeReasonKey);
  // The device in use has gone, as when headphones are unplugged. Other reasons leave the category
  // as it is.
  if (reason == platform::media::kAudioRouteChangeReasonOldDeviceUnavailable) {
    AudioSession::shared().setCategory(AudioSessionCategory::Playback);
  }
}

// Matches part of the port name, so "Headphones" and "HeadsetInOut" both count. An empty list of
// outputs gives false.
bool RecordUtil::hasHeadset() const {
  for (const std::string& port : AudioSession::shared().currentOutputs()) {
    if (port.find("Headphone") != std::string::npos || port.find("Headset") != std::string::npos) return true;
  }
  return false;
}

// Only builds the path; whether the file exists is for the caller to test, as playVoice does.
std::optional<std::string> RecordUtil::getCurRecordPath() const {
  if (curAudioName_.empty()) return std::nullopt;
  // The stored name is ours, but a name that is not one plain file name
  // names no clip.
  auto path = platform::safeChild(CL_AudioRecorder::recordingFolder(), curAudioName_);
  if (!path.ok()) return std::nullopt;
  debug(std::string("getCurRecordPath recordPath is ") + *path);
  return *path;
}

std::optional<std::string> RecordUtil::getCurRecordPathOfAmr() const {
  if (curAudioName_.empty()) return std::nullopt;
  // The conversion returns none only for none, so it can be dereferenced here. The derived name
  // passes the same single-name check as the WAV name.
  auto path = platform::safeChild(CL_AudioRecorder::recordingFolder(), *getAmrRecordNameByWavRecordName(curAudioName_));
  if (!path.ok()) return std::nullopt;
  return *path;
}

std::optional<std::string> RecordUtil::getAmrRecordNameByWavRecordName(const std::optional<std::string>& wavName) {
  if (!wavName) return std::nullopt;
  // Only the last dot counts, and without one the extension is simply added: "clip" gives
  // "clip.amr", while "clip.amr" stays the same.
  const std::size_t dot = wavName->rfind('.');
  return (dot == std::string::npos ? *wavName : wavName->substr(0, dot)) + ".amr";
}

bool RecordUtil::uploadVoice() {
  const std::optional<std::string> amrPath = getCurRecordPathOfAmr();
  if (!amrPath || !platform::pathExists(*amrPath)) {
    recordUtilAlert(kAlertRecordFirst);
    return false;
  }
  // Made once and kept as a member, so it outlives this call while the upload runs.
  if (!uploadFileUtil_) {
    uploadFileUtil_ = files::UploadFileUtil::make();
    // Weak because this object owns the uploader; a strong pointer back would keep both alive for
    // good.
    uploadFileUtil_->delegate = std::weak_ptr<files::UploadFileDelegate>(weak_from_this());
    uploadFileUtil_->tips = files::webAppBatchTips();
  }
  auto object = std::make_shared<files::UploadFileObject>();
  object->uploadFilePath = *amrPath;
  object->uploadFileType = kUploadTypeVoice;
  uploadFileUtil_->upload({object});
  return true;
}

void RecordUtil::uploadFinish(files::UploadFileUtil&,
                              const std::vector<std::shared_ptr<files::UploadFileObject>>& finished) {
  // uploadVoice sends one object, so the first entry is the clip.
  const std::optional<std::string> token = finished.empty() ? std::nullopt : finished.front()->getFileToken();
  // A failed upload leaves the earlier token, and downloadVoice then still fetches the clip
  // uploaded before.
  if (token) recordToken_ = *token;
  debug(token ? "uploadFinish voice clip uploaded" : "uploadFinish voice clip not uploaded");
  // Called for failures as well; the delegate has to look at the objects to tell.
  if (auto d = delegate()) d->uploadFinished(finished);
}

bool RecordUtil::downloadVoice() {
  if (!recordToken_ || recordToken_->empty()) {
    recordUtilAlert(kAlertNoToken);
    return false;
  }
  // The token is the server's: it is escaped in the address and names the
  // local file only as one plain name.
  auto name = files::FileAssistantConn::localNameOf(*recordToken_ + ".amr");
  // Refused without an alert: the caller sees only false.
  if (!name.ok()) {
    debug("downloadVoice refused the token as a file name: " + name.status().toString());
    return false;
  }
  if (!downloadFileUtil_) {
    downloadFileUtil_ = files::DownloadFileUtil::make();
    downloadFileUtil_->tips = files::webAppBatchTips();
  }
  auto object = std::make_shared<files::DownloadFileObject>();
  // Escaping keeps a character such as "&" in the token from ending the parameter early. The local
  // file name is built from the token as received.
  object->downloadUrl = foundation::ServerConfig::shareServerConfig().getFileDownloadUrl() + "?token=" +
                        platform::percentEscape(*recordToken_, platform::PercentSet::Component) + "&" +
                        foundation::StringUtil::getResumeDownloadAddStr();
  object->downloadFilePath = foundation::StringUtil::newRcvFilePath() + "/" + *name;
  // The result reaches no delegate of this class; true means only that the download was handed
  // over.
  downloadFileUtil_->downloadFile({object});
  return true;
}

}  // namespace message
