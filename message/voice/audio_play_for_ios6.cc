/*
 * Drives a single, lazily made AQPlayer and keeps an optional animated view in step with it. The
 * view starts only when the player reports status 0, and stops on a successful pause or stop or
 * when the owner forwards the end of playback.
 */
#include "message/voice/audio_play_for_ios6.h"

#include "platform/notification_center.h"
#include "platform/ui/image_view.h"

namespace message {

AQPlayer& AudioPlayForIOS6::ensurePlayer() {
  if (!player_) player_ = AQPlayer::create();
  return *player_;
}

void AudioPlayForIOS6::playAudio(const std::string& wavPath) {
  AQPlayer& player = ensurePlayer();
  // Needed even for the same path: openFile keeps a file that is already open, and the scratch
  // file may have been rewritten since.
  player.dispose(true);
  player.openFile(wavPath);
  if (player.start(false) == 0) startGif();
}

void AudioPlayForIOS6::playAudioSupportResume(const std::string& wavPath) {
  AQPlayer& player = ensurePlayer();
  std::int32_t status;
  // A paused player still counts as running, which is how a pause is told from a finished file.
  if (player.filePath() == wavPath && player.isRunning() != 0) {
    status = player.start(true);
  } else {
    player.dispose(true);
    player.openFile(wavPath);
    status = player.start(false);
  }
  if (status == 0) startGif();
}

bool AudioPlayForIOS6::stopPlayAudio() {
  if (!player_ || player_->isRunning() == 0) return false;
  if (player_->stop() == 0) stopGif();
  return true;
}

bool AudioPlayForIOS6::pausePlayAudio() {
  if (!player_ || player_->isRunning() == 0) return false;
  if (player_->pause() == 0) stopGif();
  return true;
}

void AudioPlayForIOS6::playbackQueueStopped(const platform::Notification& /*notification*/) { stopGif(); }

void AudioPlayForIOS6::setAutoGif(const std::shared_ptr<platform::ui::ImageView>& view) {
  autogifHeld_.reset();
  autogifWeak_ = view;
}

void AudioPlayForIOS6::setAutogif(std::shared_ptr<platform::ui::ImageView> view) {
  // Must precede the move, which leaves `view` empty.
  autogifWeak_ = view;
  autogifHeld_ = std::move(view);
}

void AudioPlayForIOS6::startGif() const {
  if (auto view = autogifWeak_.lock()) view->startAnimating();
}

void AudioPlayForIOS6::stopGif() const {
  if (auto view = autogifWeak_.lock()) view->stopAnimating();
}

}  // namespace message
