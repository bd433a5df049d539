// The audio file player: a full screen playing one file from the device (a
// music answer of the chat robot, or a received audio file): its name, a
// play/pause button, elapsed and total time and a progress bar; the lock
// screen's now-playing information and the headset's play (100) and pause
// (101) commands; it stops when left. Playback starts only on the button.
//
// AudioUtil keeps one player per file path for the process, so play after
// pause resumes the same player; the end of the file or leaving the screen
// stops and drops it, and the next play starts from the beginning. WAV and
// AMR play; any other format gives no player and nothing plays. Time runs
// on the platform clock. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/media/now_playing.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"

namespace platform {
class Timer;
}
namespace platform::media {
class AudioPlayer;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
class ProgressView;
}  // namespace platform::ui

namespace broadcast {

class AudioUtil {
 public:
  AudioUtil() = delete;
  // The cached player of the path (started unless it plays), or a new one
  // cached once it prepares; null for an empty path or a file that cannot
  // be played.
  static std::shared_ptr<platform::media::AudioPlayer> playMusic(const std::string& path);
  static void pauseMusic(const std::string& path);
  // Stops the path's player and forgets it.
  static void stopMusic(const std::string& path);
  // Seconds of the file; 0 when it cannot be opened.
  static double getAudioDuration(const std::string& path);
  // The cached player of the path, or null.
  static std::shared_ptr<platform::media::AudioPlayer> cachedPlayer(const std::string& path);
  // Forgets every player (tests).
  static void resetForTesting();
};

// "%d:%02d" of whole minutes and the remaining whole seconds.
std::string audioTimeText(double seconds);

class AudioViewController : public platform::ui::ViewController, public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "AudioViewController";
  static constexpr int kTagPlayOrPause = 6101;

  AudioViewController() = default;
  ~AudioViewController() override;
  const char* className() const override { return kClassName; }

  std::string fileName;
  std::string filePath;
  std::shared_ptr<store::ConvRecord> convRecord;
  // A plain copy of a file kept encrypted (files::PlainCopies, in the
  // user's 0700 folder), given up when the screen is released.
  std::string plainCopy;

  // Opened by name: "file", a name in the robot files' folder (an outside
  // name, sanitised), and "title" (default: the name).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillLayoutSubviews() override;
  void viewWillDisappear(bool animated) override;
  // Taken off its stack: the screen is closed and gives up its plain copy.
  void didMoveToParentViewController(platform::ui::ViewController* parent) override;

  void backButtonPressed();
  void playOrPause();
  void startPlayingMusic();
  void resetPlayingMusic();
  void addCurrentTimeTimer();
  void removeCurrentTimeTimer();
  void updateCurrentTime();
  void updateLockedScreenMusic();
  void audioPlayerDidFinishPlaying(bool successfully);
  void remoteControlReceivedWithEvent(int subtype);
  // The platform's open-in menu for the file; no control triggers it.
  void openUseOtherApp();
  // The forward-target picker for convRecord; no control triggers it.
  void forward();

  const std::shared_ptr<platform::media::AudioPlayer>& player() const { return player_; }
  platform::ui::Button* playOrPauseButton() const { return playOrPauseButton_.get(); }
  platform::ui::ProgressView* progressView() const { return progressView_.get(); }
  platform::ui::Label* durationLabel() const { return durationLabel_.get(); }
  platform::ui::Label* currentTimeLabel() const { return currentTimeLabel_.get(); }
  platform::ui::Label* fileNameLabel() const { return fileNameLabel_.get(); }
  platform::ui::ImageView* imgView() const { return imgView_.get(); }
  bool isTimerRunning() const;

 private:
  void removeRemoteHandler();
  void releasePlainCopy();

  std::shared_ptr<platform::media::AudioPlayer> player_;
  std::shared_ptr<platform::ui::Button> playOrPauseButton_;
  std::shared_ptr<platform::ui::ProgressView> progressView_;
  std::shared_ptr<platform::ui::Label> durationLabel_;
  std::shared_ptr<platform::ui::Label> currentTimeLabel_;
  std::shared_ptr<platform::ui::ImageView> imgView_;
  std::shared_ptr<platform::ui::Label> fileNameLabel_;
  std::shared_ptr<platform::Timer> currentTimeTimer_;
  platform::media::NowPlaying::HandlerId remoteHandler_ = 0;
};

}  // namespace broadcast
