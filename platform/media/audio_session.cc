/*
 * Keeps the state of the audio session and the proximity sensor in two process-wide objects and
 * touches no hardware. The session's three operations log the call, return an injected failure if
 * one is stored, and otherwise store the value; getters copy values out under mu_. Permission
 * answers run on the global queue and notices are posted on the main loop, both outside mu_, so
 * their receivers may call back in. AudioRecorder::record() reads category, input and permission
 * from here.
 */
#include "platform/media/audio_session.h"

#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"

namespace platform::media {
namespace {

const char* operationName(AudioSession::Operation op) {
  switch (op) {
    case AudioSession::Operation::SetCategory: return "setCategory";
    case AudioSession::Operation::SetActive: return "setActive";
    case AudioSession::Operation::OverrideOutput: return "overrideOutputAudioPort";
  }
  return "";
}

}  // namespace

const char* audioSessionCategoryName(AudioSessionCategory c) {
  switch (c) {
    case AudioSessionCategory::Ambient: return "AVAudioSessionCategoryAmbient";
    case AudioSessionCategory::Playback: return "AVAudioSessionCategoryPlayback";
    case AudioSessionCategory::Record: return "AVAudioSessionCategoryRecord";
    case AudioSessionCategory::PlayAndRecord: return "AVAudioSessionCategoryPlayAndRecord";
  }
  return "";
}

AudioSession& AudioSession::shared() {
  static AudioSession* s = new AudioSession();  // leaked: answers may arrive at exit
  return *s;
}

Status AudioSession::setCategory(AudioSessionCategory category) {
  // Logged ahead of the failure check, so refused attempts appear in the record too.
  log_.record(operationName(Operation::SetCategory), audioSessionCategoryName(category));
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = failures_.find(Operation::SetCategory); it != failures_.end()) return it->second;
  category_ = category;
  return Status::ok();
}

AudioSessionCategory AudioSession::category() const {
  std::lock_guard<std::mutex> lock(mu_);
  return category_;
}

Status AudioSession::setActive(bool active) {
  log_.record(operationName(Operation::SetActive), active ? "YES" : "NO");
  std::lock_guard<std::mutex> lock(mu_);
  // Failures are kept per operation and stay in the map after use, so activation keeps failing
  // until its entry is cleared, whatever setCategory() returns.
  if (auto it = failures_.find(Operation::SetActive); it != failures_.end()) return it->second;
  active_ = active;
  return Status::ok();
}

bool AudioSession::isActive() const {
  std::lock_guard<std::mutex> lock(mu_);
  return active_;
}

// Accepted in any category, but currentOutputs() heeds it only for the two recording ones; a
// category change does not clear it.
Status AudioSession::overrideOutputAudioPort(AudioPortOverride port) {
  log_.record(operationName(Operation::OverrideOutput), port == AudioPortOverride::Speaker ? "Speaker" : "None");
  std::lock_guard<std::mutex> lock(mu_);
  if (auto it = failures_.find(Operation::OverrideOutput); it != failures_.end()) return it->second;
  override_ = port;
  return Status::ok();
}

AudioPortOverride AudioSession::outputOverride() const {
  std::lock_guard<std::mutex> lock(mu_);
  return override_;
}

std::vector<std::string> AudioSession::currentOutputs() const {
  log_.record("currentOutputs");
  std::lock_guard<std::mutex> lock(mu_);
  // An external output wins over category and override. Without one, PlayAndRecord gives Receiver
  // until the override is Speaker; Playback gives Speaker either way.
  if (!external_.empty()) return {external_};
  const bool recording = category_ == AudioSessionCategory::PlayAndRecord || category_ == AudioSessionCategory::Record;
  if (recording && override_ == AudioPortOverride::None) return {kAudioPortReceiver};
  return {kAudioPortSpeaker};
}

bool AudioSession::isInputAvailable() const {
  // A const query that still logs, which is why log_ is mutable.
  log_.record("inputAvailable");
  std::lock_guard<std::mutex> lock(mu_);
  return inputAvailable_;
}

RecordPermission AudioSession::recordPermission() const {
  log_.record("recordPermission");
  std::lock_guard<std::mutex> lock(mu_);
  return permission_;
}

bool AudioSession::offersRecordPermissionRequest() const {
  std::lock_guard<std::mutex> lock(mu_);
  return offersRequest_;
}

void AudioSession::requestRecordPermission(std::function<void(bool granted)> answer) {
  log_.record("requestRecordPermission");
  RecordPermission known;
  PermissionAnswer scripted;
  double delay;
  {
    // Takes a snapshot, so changing the script later does not affect this request.
    std::lock_guard<std::mutex> lock(mu_);
    known = permission_;
    scripted = answer_;
    delay = answerDelay_;
  }
  // A decided permission ignores the script and its delay.
  if (known != RecordPermission::Undetermined) {
    globalQueue().async([answer = std::move(answer), known] { answer(known == RecordPermission::Granted); });
    return;
  }
  // The callback is dropped and the permission stays undetermined.
  if (scripted == PermissionAnswer::Never) return;
  // `this` stays valid for a late answer because shared() does not free the session.
  globalQueue().after(delay, [this, answer = std::move(answer), scripted] {
    const bool granted = scripted == PermissionAnswer::Grant;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // A second request answered first (or a test) may have decided already.
      if (permission_ == RecordPermission::Undetermined) {
        permission_ = granted ? RecordPermission::Granted : RecordPermission::Denied;
      }
    }
    // Called outside the lock, since mu_ is not recursive and the answer may query the session.
    answer(granted);
  });
}

void AudioSession::setFailure(Operation op, std::optional<Status> failure) {
  std::lock_guard<std::mutex> lock(mu_);
  // Only real failures enter the map, so the setters can return whatever they find; an ok status
  // clears the entry just as nullopt does.
  if (failure && !failure->isOk()) {
    failures_[op] = *failure;
  } else {
    failures_.erase(op);
  }
}

void AudioSession::scriptPermissionAnswer(PermissionAnswer answer, double delay) {
  std::lock_guard<std::mutex> lock(mu_);
  answer_ = answer;
  answerDelay_ = delay;
}

void AudioSession::setRecordPermission(RecordPermission p) {
  std::lock_guard<std::mutex> lock(mu_);
  // A decided value set while a request is waiting stands: the late answer writes only over
  // Undetermined.
  permission_ = p;
}

void AudioSession::setOffersRecordPermissionRequest(bool offers) {
  // Just a flag for callers; requestRecordPermission() does not consult it.
  std::lock_guard<std::mutex> lock(mu_);
  offersRequest_ = offers;
}

void AudioSession::setInputAvailable(bool available) {
  std::lock_guard<std::mutex> lock(mu_);
  inputAvailable_ = available;
}

void AudioSession::setExternalOutput(std::string portName) {
  std::lock_guard<std::mutex> lock(mu_);
  external_ = std::move(portName);
}

void AudioSession::raiseRouteChange(int reason) {
  // Session state is untouched, so set the new route first if observers are to read it from
  // currentOutputs().
  dispatchAsyncMain([reason] {
    NotificationCenter::defaultCenter().post(AVAudioSessionRouteChangeNotification, Value(),
                                             Dictionary{{AVAudioSessionRouteChangeReasonKey, reason}});
  });
}

void AudioSession::resetForTesting() {
  {
    // These values repeat the initialisers in the class, so a new member needs its default here as
    // well.
    std::lock_guard<std::mutex> lock(mu_);
    category_ = AudioSessionCategory::Ambient;
    active_ = false;
    override_ = AudioPortOverride::None;
    inputAvailable_ = true;
    external_.clear();
    permission_ = RecordPermission::Undetermined;
    offersRequest_ = true;
    answer_ = PermissionAnswer::Grant;
    answerDelay_ = 0;
    failures_.clear();
  }
  log_.clear();
}

// ---- Proximity ------------------------------------------------------------------------

ProximitySensor& ProximitySensor::shared() {
  static ProximitySensor* s = new ProximitySensor();
  return *s;
}

void ProximitySensor::setMonitoringEnabled(bool enabled) {
  log_.record("setProximityMonitoringEnabled", enabled ? "YES" : "NO");
  std::lock_guard<std::mutex> lock(mu_);
  // near_ can be true only while monitoring; switching off drops it without a notice.
  monitoring_ = enabled && supported_;
  if (!monitoring_) near_ = false;
}

bool ProximitySensor::isMonitoringEnabled() const {
  std::lock_guard<std::mutex> lock(mu_);
  return monitoring_;
}

bool ProximitySensor::proximityState() const {
  std::lock_guard<std::mutex> lock(mu_);
  return near_;
}

void ProximitySensor::setSupported(bool supported) {
  std::lock_guard<std::mutex> lock(mu_);
  supported_ = supported;
  // Support coming back does not switch monitoring on again.
  if (!supported) monitoring_ = near_ = false;
}

void ProximitySensor::raise(bool near) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Repeats are swallowed: raise(true) twice in a row posts once.
    if (!monitoring_ || near_ == near) return;
    near_ = near;
  }
  // The notice carries no state; observers ask proximityState(), which may have changed again by
  // then.
  dispatchAsyncMain([] { NotificationCenter::defaultCenter().post(UIDeviceProximityStateDidChangeNotification); });
}

void ProximitySensor::resetForTesting() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    supported_ = true;
    monitoring_ = near_ = false;
  }
  log_.clear();
}

}  // namespace platform::media
