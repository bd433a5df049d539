#include "platform/media/ui/movie_player.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/media/movie_file.h"
#include "platform/url.h"

namespace platform::media {
namespace {

double durationOfURL(const std::string& url) {
  const std::string path = filePathOfURL(url);
  return path.empty() ? 0 : movieDuration(path);
}

}  // namespace

std::string filePathOfURL(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  if (url.compare(0, kScheme.size(), kScheme) != 0) return "";
  auto path = percentDecode(std::string_view(url).substr(kScheme.size()));
  if (!path.ok() || path.value().find('\0') != std::string::npos) return "";
  return path.value();
}

// ---- PlaybackClock -----------------------------------------------------------

void PlaybackClock::play() {
  if (state_ == PlaybackState::Playing) return;
  state_ = PlaybackState::Playing;
  startedAt_ = monotonicNow();
}

void PlaybackClock::pause() {
  if (state_ != PlaybackState::Playing) return;
  played_ += monotonicNow() - startedAt_;
  state_ = PlaybackState::Paused;
}

void PlaybackClock::stop() {
  state_ = PlaybackState::Stopped;
  played_ = 0;
}

double PlaybackClock::currentTime(double duration) const {
  double t = played_;
  if (state_ == PlaybackState::Playing) t += monotonicNow() - startedAt_;
  return duration > 0 ? std::min(t, duration) : t;
}

// ---- MoviePlayerController ------------------------------------------------------

MoviePlayerController::MoviePlayerController() : view_(std::make_shared<ui::View>()) {
  view_->setBackgroundColor(ui::Color::blackColor());
}

MoviePlayerController::MoviePlayerController(std::string contentURL) : MoviePlayerController() {
  setContentURL(std::move(contentURL));
}

void MoviePlayerController::setContentURL(std::string url) {
  log.record("setContentURL", url);
  clock_.stop();
  url_ = std::move(url);
}
void MoviePlayerController::setRepeatMode(MovieRepeatMode m) {
  log.record("setRepeatMode", std::to_string(static_cast<int>(m)));
  repeat_ = m;
}
void MoviePlayerController::setScalingMode(MovieScalingMode m) {
  log.record("setScalingMode", std::to_string(static_cast<int>(m)));
  scaling_ = m;
}
void MoviePlayerController::setControlStyle(MovieControlStyle s) {
  log.record("setControlStyle", std::to_string(static_cast<int>(s)));
  controls_ = s;
}
void MoviePlayerController::setMovieSourceType(MovieSourceType t) {
  log.record("setMovieSourceType", std::to_string(static_cast<int>(t)));
  source_ = t;
}
void MoviePlayerController::prepareToPlay() { log.record("prepareToPlay"); }
void MoviePlayerController::play() {
  log.record("play", url_);
  clock_.play();
}
void MoviePlayerController::pause() {
  log.record("pause");
  clock_.pause();
}
void MoviePlayerController::stop() {
  log.record("stop");
  clock_.stop();
}
double MoviePlayerController::duration() const { return durationOfURL(url_); }

// ---- Player -------------------------------------------------------------------------

Player::Player(std::string url) : url_(std::move(url)) { log.record("init", url_); }
void Player::play() {
  log.record("play");
  clock_.play();
}
void Player::pause() {
  log.record("pause");
  clock_.pause();
}
double Player::duration() const { return durationOfURL(url_); }

PlayerLayer::PlayerLayer(std::shared_ptr<Player> player) : player_(std::move(player)) {
  setBackgroundColor(ui::Color::blackColor());
}

}  // namespace platform::media
