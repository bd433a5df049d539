// Video playback without a codec: the movie player controller and the
// player with its layer record what they are asked (URL, play, pause, stop,
// modes) and keep playback time on the platform clock up to the movie's
// duration (from its header). Nothing is decoded or shown but an empty
// black view.
#pragma once

#include <memory>
#include <string>

#include "platform/media/scripted.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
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

inline constexpr char AVPlayerItemDidPlayToEndTimeNotification[] = "AVPlayerItemDidPlayToEndTimeNotification";

// One address to play: what the player loads. Seeks and the asset's loading
// can be cancelled (recorded: nothing is loading).
class PlayerItem : public std::enable_shared_from_this<PlayerItem> {
 public:
  explicit PlayerItem(std::string url);
  static std::shared_ptr<PlayerItem> withURL(std::string url) { return std::make_shared<PlayerItem>(std::move(url)); }
  const std::string& url() const { return url_; }
  void cancelPendingSeeks();
  void cancelAssetLoading();
  bool isLoadingCancelled() const { return loadingCancelled_; }
  // What playing to the end does: AVPlayerItemDidPlayToEndTimeNotification
  // with this item as the object.
  void postPlayedToEnd();
  CallLog log;

 private:
  std::string url_;
  bool loadingCancelled_ = false;
};

class Player {
 public:
  explicit Player(std::string url);
  explicit Player(std::shared_ptr<PlayerItem> item);
  // The current item's address ("" without one).
  const std::string& url() const;
  const std::shared_ptr<PlayerItem>& currentItem() const { return item_; }
  // Null stops playback and leaves the player empty.
  void replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item);
  void play();
  void pause();
  double rate() const { return clock_.state() == PlaybackState::Playing ? 1 : 0; }
  double duration() const;
  double currentTime() const { return clock_.currentTime(duration()); }
  CallLog log;

 private:
  std::shared_ptr<PlayerItem> item_;
  PlaybackClock clock_;
};

// The view that shows a player's picture, placed by its owner: black, with
// a 16:9 test card of colour bars fitted in while the player has an item
// (the stand-in decodes no frames, but a playing video fills its layer).
class PlayerLayer : public ui::View {
 public:
  explicit PlayerLayer(std::shared_ptr<Player> player);
  const char* className() const override { return "AVPlayerLayer"; }
  const std::shared_ptr<Player>& player() const { return player_; }
  void drawRect(ui::Context& context, const ui::Rect& rect) const override;

 private:
  std::shared_ptr<Player> player_;
};

inline constexpr char kFullScreenBtnClickNotice[] = "fullScreenBtnClickNotice";
inline constexpr char kCloseTheVideoNotice[] = "closeTheVideo";

// A video player view: the player's layer (its frame set apart from the
// view's) under a control bar with a play/pause button (selected: paused)
// and a full-screen button (selected: full screen), and a close button.
// The full-screen button flips its state, then posts
// "fullScreenBtnClickNotice"; the close button pauses, then posts
// "closeTheVideo"; both with the button as the object. Its owner places the
// layer and the controls for each layout (see layoutInside and
// layoutFullScreen). Main thread.
class PlayerView : public ui::View {
 public:
  static constexpr double kControlBarHeight = 40;
  static constexpr double kCloseSize = 30;

  PlayerView(const ui::Rect& frame, std::string url);
  ~PlayerView() override;
  const char* className() const override { return "PlayerView"; }

  // Another address: a new item on the same player, from its start.
  void setURLString(std::string url);
  const std::string& urlString() const { return player_->url(); }
  // Play and pause show on the play/pause button.
  void play();
  void pause();

  const std::shared_ptr<Player>& player() const { return player_; }
  PlayerLayer& playerLayer() const { return *layer_; }
  ui::View& controlBar() const { return *controlBar_; }
  ui::Button& closeBtn() const { return *closeBtn_; }
  ui::Button& fullScreenBtn() const { return *fullScreenBtn_; }
  ui::Button& playOrPauseBtn() const { return *playOrPauseBtn_; }
  bool isFullscreen() const { return fullscreen_; }
  void setFullscreen(bool on) { fullscreen_ = on; }

  // Upright in `frame` of its superview: layer over the whole view, control
  // bar along the bottom, close button at the top left.
  void layoutInside(const ui::Rect& frame);
  // Turned a quarter (+1: clockwise, −1: counter-clockwise) over a screen
  // W × H from its top left: the view's own space is H × W, the control bar
  // along the turned bottom, the close button right of the middle.
  void layoutFullScreen(double screenWidth, double screenHeight, int quarterTurns);

 private:
  std::shared_ptr<Player> player_;
  std::shared_ptr<PlayerLayer> layer_;
  std::shared_ptr<ui::View> controlBar_;
  std::shared_ptr<ui::Button> closeBtn_, fullScreenBtn_, playOrPauseBtn_;
  std::shared_ptr<ui::Label> addressLabel_;
  bool fullscreen_ = false;
};

}  // namespace platform::media
