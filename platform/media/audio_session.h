// The shared audio session and the proximity sensor, as scripted stand-ins.
//
// Defaults: category ambient, inactive, no override, input available, no
// external output, record permission undetermined (a request is granted),
// proximity sensor present and off. Every call is recorded (calls()). Tests
// inject failures per operation, script the permission answer, plug outputs
// and raise route changes and proximity changes; notices reach observers on
// the main loop in a later turn, never inside the call that caused them.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/call_log.h"
#include "platform/status.h"

namespace platform::media {

enum class AudioSessionCategory { Ambient, Playback, Record, PlayAndRecord };
const char* audioSessionCategoryName(AudioSessionCategory c);  // "AVAudioSessionCategoryPlayback"

enum class RecordPermission { Undetermined, Denied, Granted };
enum class AudioPortOverride { None, Speaker };

// The phone's route-change reasons (userInfo AVAudioSessionRouteChangeReasonKey
// of AVAudioSessionRouteChangeNotification, system_notifications.h).
enum AudioRouteChangeReason : int {
  kAudioRouteChangeReasonUnknown = 0,
  kAudioRouteChangeReasonNewDeviceAvailable = 1,
  kAudioRouteChangeReasonOldDeviceUnavailable = 2,
  kAudioRouteChangeReasonCategoryChange = 3,
  kAudioRouteChangeReasonOverride = 4,
};

// Output port names as the phone reports them.
inline constexpr char kAudioPortReceiver[] = "Receiver";
inline constexpr char kAudioPortSpeaker[] = "Speaker";
inline constexpr char kAudioPortHeadphones[] = "Headphones";
inline constexpr char kAudioPortHeadset[] = "Headset";

class AudioSession {
 public:
  static AudioSession& shared();
  AudioSession(const AudioSession&) = delete;
  AudioSession& operator=(const AudioSession&) = delete;

  // ---- What callers use (any thread) ----------------------------------------------
  // Ok, or the failure a test injected (the category is then unchanged).
  Status setCategory(AudioSessionCategory category);
  AudioSessionCategory category() const;
  Status setActive(bool active);
  bool isActive() const;
  // Routes play-and-record output to the loudspeaker instead of the receiver.
  Status overrideOutputAudioPort(AudioPortOverride port);
  AudioPortOverride outputOverride() const;
  // Names of the current output ports (one): headphones or headset when one
  // is plugged in, else the speaker, except the receiver for play-and-record
  // and record without the loudspeaker override.
  std::vector<std::string> currentOutputs() const;
  bool isInputAvailable() const;

  RecordPermission recordPermission() const;
  // Whether the system offers the permission request at all (systems before
  // it recorded without asking); true unless a test says otherwise.
  bool offersRecordPermissionRequest() const;
  // The answer comes later on a worker thread (never the caller's turn, never
  // the main thread): the known state, or for an undetermined permission the
  // scripted answer, which then becomes the state. "Never" never answers.
  void requestRecordPermission(std::function<void(bool granted)> answer);

  std::vector<MediaCall> calls() const { return log_.calls(); }
  std::vector<std::string> callSummary() const { return log_.summary(); }

  // ---- Test script (any thread) -----------------------------------------------------
  enum class Operation { SetCategory, SetActive, OverrideOutput };
  // The operation fails with `failure` until cleared with nullopt.
  void setFailure(Operation op, std::optional<Status> failure);
  enum class PermissionAnswer { Grant, Deny, Never };
  // How an undetermined permission is answered, after `delay` seconds.
  void scriptPermissionAnswer(PermissionAnswer answer, double delay = 0);
  void setRecordPermission(RecordPermission p);
  void setOffersRecordPermissionRequest(bool offers);
  void setInputAvailable(bool available);
  // An external output (kAudioPortHeadphones, kAudioPortHeadset) or "" for none.
  // Changes the route silently; raise the notice with raiseRouteChange().
  void setExternalOutput(std::string portName);
  // Posts AVAudioSessionRouteChangeNotification with `reason` on main.
  void raiseRouteChange(int reason);
  // Back to the defaults; the call record is emptied.
  void resetForTesting();

 private:
  AudioSession() = default;

  mutable std::mutex mu_;
  mutable CallLog log_;
  AudioSessionCategory category_ = AudioSessionCategory::Ambient;
  bool active_ = false;
  AudioPortOverride override_ = AudioPortOverride::None;
  bool inputAvailable_ = true;
  std::string external_;
  RecordPermission permission_ = RecordPermission::Undetermined;
  bool offersRequest_ = true;
  PermissionAnswer answer_ = PermissionAnswer::Grant;
  double answerDelay_ = 0;
  std::map<Operation, Status> failures_;
};

// The proximity sensor (UIDevice's proximity monitoring). Turning monitoring
// on fails silently on a device without the sensor, as on the phone.
class ProximitySensor {
 public:
  static ProximitySensor& shared();
  ProximitySensor(const ProximitySensor&) = delete;
  ProximitySensor& operator=(const ProximitySensor&) = delete;

  void setMonitoringEnabled(bool enabled);
  bool isMonitoringEnabled() const;
  // True while something is near (the phone at the ear).
  bool proximityState() const;

  std::vector<MediaCall> calls() const { return log_.calls(); }
  std::vector<std::string> callSummary() const { return log_.summary(); }

  // ---- Test script ---------------------------------------------------------------------
  void setSupported(bool supported);
  // While monitoring, a change of state posts
  // UIDeviceProximityStateDidChangeNotification on main; otherwise nothing
  // happens.
  void raise(bool near);
  void resetForTesting();

 private:
  ProximitySensor() = default;

  mutable std::mutex mu_;
  mutable CallLog log_;
  bool supported_ = true;
  bool monitoring_ = false;
  bool near_ = false;
};

}  // namespace platform::media
