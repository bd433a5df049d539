// The file player (the phone's AVAudioPlayer) for WAV and AMR files.
//
// create() reads and decodes the whole file: linear-PCM WAV, or AMR-NB
// decoded with opencore-amr. Anything else (MP3, AAC, ...) is reported
// unplayable (Unsupported) and an unreadable file NotFound. Playback runs on
// the platform clock: currentTime moves while playing, and the end of the
// sound stops the player and reports finished(true) on the main loop. A
// player belongs to the thread that made it (main in the client). Every
// call is recorded process-wide.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/call_log.h"
#include "platform/media/wav_format.h"
#include "platform/status.h"

namespace platform {
class Timer;
}

namespace platform::media {

class AudioPlayer : public std::enable_shared_from_this<AudioPlayer> {
 public:
  static Result<std::shared_ptr<AudioPlayer>> create(const std::string& path);
  ~AudioPlayer();
  AudioPlayer(const AudioPlayer&) = delete;
  AudioPlayer& operator=(const AudioPlayer&) = delete;

  std::function<void(AudioPlayer&, bool success)> onFinished;
  std::function<void(AudioPlayer&, const Status& error)> onDecodeError;

  bool prepareToPlay();
  // Starts or resumes at currentTime(). True when it plays.
  bool play();
  void pause();
  // Stops; currentTime stays where it was.
  void stop();
  bool isPlaying() const { return playing_; }
  double duration() const { return duration_; }
  double currentTime() const;
  void setCurrentTime(double seconds);
  double volume() const { return volume_; }
  void setVolume(double v);
  const std::string& path() const { return path_; }
  // The decoded sound.
  const PcmClip& pcm() const { return pcm_; }

  // ---- Test script -------------------------------------------------------------------------
  static std::vector<MediaCall> calls();
  static std::vector<std::string> callSummary();
  // As a corrupt stream would: playback stops and onDecodeError follows.
  void raiseDecodeError(Status error);
  static void resetForTesting();

 private:
  AudioPlayer(std::string path, PcmClip pcm);
  void finish();
  void cancelEnd();

  std::string path_;
  PcmClip pcm_;
  double duration_ = 0;
  bool playing_ = false;
  double position_ = 0;   // seconds, while not playing
  double startedAt_ = 0;  // clock time matching position_ while playing
  double volume_ = 1.0;
  std::shared_ptr<Timer> endTimer_;
};

// The media duration of a file the player can play; 0 when it cannot be
// opened or is unplayable.
double audioFileDuration(const std::string& path);

}  // namespace platform::media
