// ChatVoice: voice messages on the one chat screen: hold-to-talk recording,
// the long-voice bar with its 60-second pieces, the voice-type chooser's two
// modes, and playing voice bubbles.
//
// Recording: the recorder writes linear PCM into "Recorders" of the caches
// folder while one operation on recordQueue encodes the growing WAV to AMR
// in the received-files folder. A release stores a type-2 record (body the
// recording's stem, size the counted seconds) 0.5 s after the stop, once
// the encoder has finished, and uploads it by the server kind (a robot chat
// of a build other than VESK sends it to voice-to-text instead). Every
// recording gets a name no other one had; a cancelled, too short or empty
// one leaves no file behind. A release that comes after the recording
// already ended (the 60-second limit ended it) only takes its covering view
// away: nothing is stored twice, and no other view of the window is touched.
//
// Playback: the AMR is decoded off the main thread into "amrAudio.wav" in the
// app's private temporary folder (an encrypted voice file is read in memory,
// never copied out in plain; a file decoding past its record's seconds and a
// margin is refused with the player's failure) and played through the audio-queue player, or through the
// system player on systems before 6; the route follows the user's earpiece
// setting and the proximity sensor. The scratch file is removed when the
// playback stops or ends. Only the system player's end plays the next
// unplayed voice.
//
// Main thread, except the encoding operation and the recorder's threads.
// Timers run on the platform clock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "message/voice/amr_to_wav.h"
#include "message/voice/cl_audio_recorder.h"
#include "platform/ui/index_path.h"
#include "platform/value.h"

namespace platform {
struct Notification;
class OperationQueue;
class Timer;
}  // namespace platform

namespace platform::ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace platform::media {
class AudioPlayer;
}  // namespace platform::media

namespace message {
class AudioPlayForIOS6;
class CL_AudioRecorder;
}  // namespace message

namespace chat {

class talkSessionViewController;

// Posted by the voice-type chooser (no object, no user information).
inline constexpr const char* kShortAudioNotification = "SHORT_AUDIO_NOTIFICATION";
inline constexpr const char* kLongAudioNotification = "LONG_AUDIO_NOTIFICATION";

// Tags of the long-voice bar's views (the shell taps them by "#tag").
inline constexpr int kTagLongAudioPlayButton = 3931;
inline constexpr int kTagLongAudioCloseButton = 3932;
inline constexpr int kTagLongAudioTimeLabel = 3933;
inline constexpr int kTagLongAudioImageView = 3934;
// The seconds label inside the recording indicator.
inline constexpr int kTagRecordTimeLabel = 3935;

// A recording longer than this many counted seconds is ended and sent.
inline constexpr int kVoiceSecondsLimit = message::kVoiceSecondsLimit;
// An AMR file of this size or smaller holds no speech and is not sent.
inline constexpr std::int64_t kVoiceAmrMinimumBytes = 199;

class ChatVoice {
 public:
  // The one chat screen's voice, made on first use; lives for the process.
  static ChatVoice& shared();
  // The hold-to-talk button's events, the voice bubbles' taps, the chooser
  // in the receipt mode's popover, the chooser's notifications and the
  // audio-queue player's end. Idempotent; called at launch (again, it
  // puts back the input bar's slots).
  static void install();

  // ---- recording (the hold-to-talk button's events) ----
  void recordTouchDown();
  void recordTouchDragOutside();
  void recordTouchDragIn();
  void recordTouchUpInside();
  void recordTouchUpOutside();
  // The microphone was granted: playback stops and the recording starts
  // unless the finger is already up.
  void startRecording();
  // A new recording into a new file with its live encoder; false while one
  // runs or when the recorder does not start.
  bool startToRecord();
  // The seconds counter's tick: 1 at 0.5 s, then one more each second; at
  // 60 the recording is ended and sent with the limit's alert.
  void showSencond();
  // Stops and sends the recording 0.5 s later (through "stopQueue").
  void endRecordAndSend();
  // Stops and discards the recording (its WAV and AMR removed).
  void endRecord();
  // {"cur_audio_name", "cur_audio_second"}: stores and uploads the voice;
  // with "cur_audio_conv" (the recording's conversation), only while the
  // chat still shows that conversation (else its files are removed).
  void recordAudioForUpload(const platform::Dictionary& info);
  void dismissTalkWarningAction();
  bool isRecording() const { return m_isRecording_; }
  // The finger is down on the button (its covering view shows).
  bool isPressing() const { return pressing_; }

  // ---- the voice-type chooser's modes and the long-voice bar ----
  void shortAudioType();
  void longAudioType();
  // The bar's record button: start (tag 1) or stop and send (tag 2).
  void longAudioPlayAction();
  // The long mode's 1.0 s tick; at 60 the piece is sent and the next one
  // starts 1.0 s later.
  void sendAudioByTime();
  void beginRecordNext();
  // Closes the bar, sending what was recorded (also the back button).
  void longAudioCloseAction();
  // The bar (built on first use inside the input bar's long-voice view).
  platform::ui::Button* longAudioPlayButton() const { return longAudioPlayButton_.get(); }
  platform::ui::Label* updateLongTimeLabel() const { return updateLongTimeLabel_.get(); }
  bool isLongAudioShown() const;

  // ---- playback ----
  // A tap on the cell's voice view (tag 500) plays or stops its record.
  void addPlayAudioToCell(platform::ui::TableViewCell& cell);
  // The record at `index` of convRecordArray tapped (multi-select toggles
  // its selection instead).
  void startPlayAudio(std::int32_t index, platform::ui::View* tapped);
  void playAudioAtIndexPath(platform::ui::IndexPath indexPath);
  void playAudio(const std::string& path);
  // True when a running playback was stopped.
  bool stopPlayAudio();
  // Stops the playing bubble's animation; its record index (the newest
  // record's without a match).
  std::int32_t stopAudioPlayImage();
  void playNextAudio(std::int32_t index);
  bool hasHeadset() const;
  static float deviceVersion();
  void sensorStateChange();
  void dismissListenModeLater();
  // The audio-queue player stopped ("playbackQueueStopped").
  void playbackQueueStopped();
  // The system player's ends.
  void audioPlayerDidFinishPlaying(bool successfully);
  void audioPlayerDecodeErrorDidOccur();
  // The path the decoded sound is played from.
  static std::string scratchWavPath();
  // A tapped voice is being decoded (off the main thread) before it plays.
  bool isDecoding() const { return decoder_.isDecoding(); }

  // ---- for tests ----
  message::CL_AudioRecorder* audioRecoder() const { return audioRecoder_.get(); }
  platform::OperationQueue& recordQueue();
  message::AudioPlayForIOS6* audioplayios6() const { return audioplayios6_.get(); }
  platform::media::AudioPlayer* audioPlayer() const { return audioPlayer_.get(); }
  // Back to a fresh state: recordings and playback stopped, timers ended.
  void resetForTesting();

  struct Take;

 private:
  ChatVoice();
  talkSessionViewController& screen() const;
  void buildLongAudioBar();
  void setLongAudioControls(bool enabled);
  void showSecondsIn(platform::ui::Label* label, int seconds);
  void stopSecondTimer();
  // Ends the current take: sent after 0.5 s, or discarded.
  void stopTake(bool send);
  void endPressUi();
  // The finger left the button: the cover goes and the bar comes back;
  // false when this press has nothing more to end.
  bool releasePress();
  // The running long piece sent (or discarded below one second), and the
  // bar's record key idle again.
  void endLongPiece();
  void setLongAudioIdle();
  void removeCover();
  void observeProximity(bool on);
  void removeScratchWav();
  platform::ui::View* talkIconView() const;
  platform::ui::View* talkIconWarningView() const;
  platform::ui::View* talkIconCancelView() const;

  std::shared_ptr<message::CL_AudioRecorder> audioRecoder_;
  std::unique_ptr<platform::OperationQueue> recordQueue_;
  std::shared_ptr<Take> take_;
  bool sessionReady_ = false;
  bool m_isRecording_ = false;
  bool recordPermissionUndetermined_ = false;
  bool isFingureUp_ = true;
  bool pressing_ = false;
  std::shared_ptr<platform::ui::View> cover_;
  std::shared_ptr<platform::Timer> secondTimer_;
  std::shared_ptr<platform::ui::Label> updateTimeLabel_;
  // Bumped by every press: a delayed warning dismissal of an older press
  // does not run.
  std::uint64_t pressSerial_ = 0;

  std::shared_ptr<platform::ui::ImageView> longAudioImageView_;
  std::shared_ptr<platform::ui::Button> longAudioPlayButton_;
  std::shared_ptr<platform::ui::Button> longAudioCloseButton_;
  std::shared_ptr<platform::ui::Label> updateLongTimeLabel_;
  // Bumped by every stop or close: a pending next piece does not start.
  std::uint64_t longSerial_ = 0;

  std::unique_ptr<message::AudioPlayForIOS6> audioplayios6_;
  std::shared_ptr<platform::media::AudioPlayer> audioPlayer_;
  // Only the latest decoding's result plays; a stop drops it.
  message::amrToWavMothod decoder_;
  std::shared_ptr<platform::ui::ImageView> sendVoicePlayView_;
  std::shared_ptr<platform::ui::ImageView> rcvVoicePlayView_;
  std::shared_ptr<platform::Timer> listenModeTimer_;
  bool proximityObserved_ = false;
};

}  // namespace chat
