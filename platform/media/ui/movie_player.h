// Video playback without a codec: the movie player controller and the
// player with its layer record what they are asked (URL, play, pause, stop,
// modes) and keep playback time on the platform clock up to the movie's
// duration (from its header). Nothing is decoded or shown but an empty
// black view.
#pragma once

#include <memory>
#include <string>

#include "platform/media/scripted.h"
#include "platform/ui/view.h"

namespace platform::media {

// The local path of a "file://" URL (percent-decoded); "" for anything else.
std::string filePathOfURL(const std::string& url);

enum class PlaybackState { Stopped = 0, Playing = 1, Paused = 2 };
enum class MovieRepeatMode { None = 0, One = 1 };
enum class MovieScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };
enum class MovieControlStyle { None = 0, Embedded = 1, Fullscreen = 2 };
enum class MovieSourceType { Unknown = 0, File = 1, Streaming = 2 };

// Playback time on the platform clock, shared by both players.
class PlaybackClock {
 public:
  void play();
  void pause();
  void stop();
  // Seconds played, at most `duration` (unless it is 0: unknown length).
  double currentTime(double duration) const;
  PlaybackState state() const { return state_; }

 private:
  PlaybackState state_ = PlaybackState::Stopped;
  double played_ = 0;     // before the current run
  double startedAt_ = 0;  // monotonic, while playing
};

class MoviePlayerController {
 public:
  MoviePlayerController();
  explicit MoviePlayerController(std::string contentURL);
  MoviePlayerController(const MoviePlayerController&) = delete;
  MoviePlayerController& operator=(const MoviePlayerController&) = delete;

  const std::string& contentURL() const { return url_; }
  void setContentURL(std::string url);
  MovieRepeatMode repeatMode() const { return repeat_; }
  void setRepeatMode(MovieRepeatMode m);
  MovieScalingMode scalingMode() const { return scaling_; }
  void setScalingMode(MovieScalingMode m);
  MovieControlStyle controlStyle() const { return controls_; }
  void setControlStyle(MovieControlStyle s);
  MovieSourceType movieSourceType() const { return source_; }
  void setMovieSourceType(MovieSourceType t);
  // The player's picture: a black view the screen places.
  const std::shared_ptr<ui::View>& view() const { return view_; }

  void prepareToPlay();
  void play();
  void pause();
  void stop();
  PlaybackState playbackState() const { return clock_.state(); }
  // Seconds from the file's movie header; 0 when it cannot be read.
  double duration() const;
  double currentPlaybackTime() const { return clock_.currentTime(duration()); }

  CallLog log;

 private:
  std::string url_;
  MovieRepeatMode repeat_ = MovieRepeatMode::None;
  MovieScalingMode scaling_ = MovieScalingMode::AspectFit;
  MovieControlStyle controls_ = MovieControlStyle::Embedded;
  MovieSourceType source_ = MovieSourceType::Unknown;
  std::shared_ptr<ui::View> view_;
  PlaybackClock clock_;
};

class Player {
 public:
  explicit Player(std::string url);
  const std::string& url() const { return url_; }
  void play();
  void pause();
  double rate() const { return clock_.state() == PlaybackState::Playing ? 1 : 0; }
  double duration() const;
  double currentTime() const { return clock_.currentTime(duration()); }
  CallLog log;

 private:
  std::string url_;
  PlaybackClock clock_;
};

// The view that shows a player's picture (black), placed by its owner.
class PlayerLayer : public ui::View {
 public:
  explicit PlayerLayer(std::shared_ptr<Player> player);
  const char* className() const override { return "AVPlayerLayer"; }
  const std::shared_ptr<Player>& player() const { return player_; }

 private:
  std::shared_ptr<Player> player_;
};

}  // namespace platform::media
