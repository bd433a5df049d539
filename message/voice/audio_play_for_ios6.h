// AudioPlayForIOS6: what screens hold to play, resume, pause and stop a
// voice file (a WAV file, decoded from AMR by amrToWavMothod), with an
// optional animated view that runs while it plays. Main thread.
//
// It does not observe "playbackQueueStopped" itself: an owner that wants
// the animation stopped at the end forwards the notification to
// playbackQueueStopped().
#pragma once

#include <memory>
#include <string>

#include "message/voice/aq_player.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class ImageView;
}  // namespace platform::ui

namespace message {

class AudioPlayForIOS6 {
 public:
  AudioPlayForIOS6() = default;
  AudioPlayForIOS6(const AudioPlayForIOS6&) = delete;
  AudioPlayForIOS6& operator=(const AudioPlayForIOS6&) = delete;

  // Plays the file from its beginning (closing any other file first).
  void playAudio(const std::string& wavPath);
  // Resumes when the same file is loaded and playing or paused; else plays
  // the file from its beginning.
  void playAudioSupportResume(const std::string& wavPath);
  // False when nothing is playing or paused; else stops at once.
  bool stopPlayAudio();
  // False when nothing is playing or paused; else pauses.
  bool pausePlayAudio();
  // Stops the animated view.
  void playbackQueueStopped(const platform::Notification& notification);

  // Made on first play and kept; null before.
  const std::shared_ptr<AQPlayer>& player() const { return player_; }

  // The animated view, not kept alive by this object.
  void setAutoGif(const std::shared_ptr<platform::ui::ImageView>& view);
  // The animated view, kept alive by this object.
  void setAutogif(std::shared_ptr<platform::ui::ImageView> view);
  std::shared_ptr<platform::ui::ImageView> autogif() const { return autogifWeak_.lock(); }

 private:
  AQPlayer& ensurePlayer();
  void startGif() const;
  void stopGif() const;

  std::shared_ptr<AQPlayer> player_;
  std::weak_ptr<platform::ui::ImageView> autogifWeak_;
  std::shared_ptr<platform::ui::ImageView> autogifHeld_;
};

}  // namespace message
