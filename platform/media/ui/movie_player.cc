/*
 * Models movie playback as elapsed time, without decoding video: a clock counts seconds on the
 * monotonic time source, and only local files supply a duration. MoviePlayerController drives its
 * clock directly, while Player drives one for a replaceable item. PlayerView puts buttons and a
 * title over a layer that shares its Player, so a new item reaches both at once. Button taps
 * change the player or the button and post notifications; leaving the screen or going full screen
 * is left to the observers.
 */
#include "platform/media/ui/movie_player.h"

#include <algorithm>
#include <iterator>

#include "platform/clock.h"
#include "platform/notification_center.h"
#include "platform/media/movie_file.h"
#include "platform/ui/font.h"
#include "platform/url.h"

namespace platform::media {
namespace {

// Gives 0 for anything but a file URL, which PlaybackClock::currentTime() takes as no upper limit.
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
  // Restarting a running clock would overwrite startedAt_ and lose the time since the last start.
  if (state_ == PlaybackState::Playing) return;
  state_ = PlaybackState::Playing;
  startedAt_ = monotonicNow();
}

// Folds the current stretch into played_. Played from 10 to 14 and again from 20, the clock reads
// 4 + 3 = 7 at 23. A stopped clock stays stopped and does not become paused.
void PlaybackClock::pause() {
  if (state_ != PlaybackState::Playing) return;
  played_ += monotonicNow() - startedAt_;
  state_ = PlaybackState::Paused;
}

// startedAt_ may keep its old value, since it is read only while playing and play() sets it first.
void PlaybackClock::stop() {
  state_ = PlaybackState::Stopped;
  played_ = 0;
}

// The cap applies to the result alone: past the end the state remains Playing and the stored time
// is untouched. With a duration of 5, a clock at 7 reads 5.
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
  // Goes through the setter so that the first URL is logged like later ones.
  setContentURL(std::move(contentURL));
}

void MoviePlayerController::setContentURL(std::string url) {
  // Logged before the move below empties `url`.
  log.record("setContentURL", url);
  // New content starts at zero and not playing, even if the old one was running or the URL is the
  // same.
  clock_.stop();
  url_ = std::move(url);
}
// This and the next three setters log the enum's number and store it; none touches the clock, so a
// change during playback keeps the position.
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

PlayerItem::PlayerItem(std::string url) : url_(std::move(url)) {}
void PlayerItem::cancelPendingSeeks() { log.record("cancelPendingSeeks"); }
void PlayerItem::cancelAssetLoading() {
  log.record("cancelLoading");
  loadingCancelled_ = true;
}
// The item must be owned by a shared_ptr, or shared_from_this() throws. The clock does not call
// this on reaching the duration; whoever ends the playback does. Observers get the item as the
// object and can tell which one ended.
void PlayerItem::postPlayedToEnd() {
  NotificationCenter::defaultCenter().post(AVPlayerItemDidPlayToEndTimeNotification, Value::object(shared_from_this()));
}

Player::Player(std::string url) : Player(PlayerItem::withURL(std::move(url))) {}
Player::Player(std::shared_ptr<PlayerItem> item) : item_(std::move(item)) { log.record("init", url()); }
const std::string& Player::url() const {
  // The method returns a reference, so the case without an item needs a string that outlives the
  // call. Otherwise the reference belongs to the item and should not be kept across a replacement.
  static const std::string kNone;
  return item_ ? item_->url() : kNone;
}
// Null is allowed: url() is then empty, the duration 0 and play() leaves the clock alone. A new
// item does not start by itself, because the clock is stopped.
void Player::replaceCurrentItemWithPlayerItem(std::shared_ptr<PlayerItem> item) {
  log.record("replaceCurrentItem", item ? item->url() : "");
  clock_.stop();
  item_ = std::move(item);
}
void Player::play() {
  log.record("play");
  if (item_) clock_.play();
}
void Player::pause() {
  log.record("pause");
  clock_.pause();
}
double Player::duration() const { return durationOfURL(url()); }

PlayerLayer::PlayerLayer(std::shared_ptr<Player> player) : player_(std::move(player)) {
  setBackgroundColor(ui::Color::blackColor());
}

// Draws colour bars in place of a movie frame, as a 16:9 card centred in `r`. For 320 × 480 the
// card is 320 × 180 with its top 150 points down: seven bars about 45.7 wide and 135 high, over a
// grey strip of 45. Without a URL only the black background shows.
void PlayerLayer::drawRect(ui::Context& c, const ui::Rect& r) const {
  if (!player_ || player_->url().empty() || r.width() <= 0 || r.height() <= 0) return;
  static constexpr ui::Color kBars[] = {
      ui::Color::grey(0.75),         ui::Color::rgba(0.75, 0.75, 0), ui::Color::rgba(0, 0.75, 0.75),
      ui::Color::rgba(0, 0.75, 0),   ui::Color::rgba(0.75, 0, 0.75), ui::Color::rgba(0.75, 0, 0),
      ui::Color::rgba(0, 0, 0.75)};
  constexpr double kAspect = 16.0 / 9.0;
  // Takes the full width unless the height that needs is more than there is; 640 × 180 is limited
  // by its height to a width of 320.
  const double w = std::min(r.width(), r.height() * kAspect);
  const double h = w / kAspect;
  const ui::Rect card(r.midX() - w / 2, r.midY() - h / 2, w, h);
  const double bar = w / std::size(kBars);
  for (std::size_t i = 0; i < std::size(kBars); ++i) {
    c.setFillColor(kBars[i]);
    c.fillRect(ui::Rect(card.x() + bar * static_cast<double>(i), card.y(), bar, h * 0.75));
  }
  c.setFillColor(ui::Color::grey(0.2));
  c.fillRect(ui::Rect(card.x(), card.y() + h * 0.75, w, h * 0.25));
}

// ---- PlayerView ---------------------------------------------------------------------

namespace {

std::string lastPathComponent(const std::string& url) {
  const auto slash = url.find_last_of('/');
  // A URL ending in a slash yields an empty name, one without a slash is returned whole.
  return slash == std::string::npos ? url : url.substr(slash + 1);
}

std::shared_ptr<ui::Button> controlButton(const std::string& title) {
  auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  b->setTitle(title);
  b->setTitleColor(ui::Color::whiteColor());
  b->titleLabel().setFont(ui::Font::systemFont(13));
  return b;
}

}  // namespace

// Members are initialised in the order of their declaration, so player_ must be declared before
// layer_, which takes it.
PlayerView::PlayerView(const ui::Rect& frame, std::string url)
    : ui::View(frame),
      player_(std::make_shared<Player>(std::move(url))),
      layer_(std::make_shared<PlayerLayer>(player_)),
      controlBar_(std::make_shared<ui::View>()),
      closeBtn_(controlButton("关闭")),
      fullScreenBtn_(controlButton("全屏")),
      playOrPauseBtn_(controlButton("暂停")),
      addressLabel_(std::make_shared<ui::Label>()) {
  setBackgroundColor(ui::Color::blackColor());
  setClipsToBounds(true);
  fullScreenBtn_->setTitle("退出全屏", ui::kControlStateSelected);
  // Selected means paused: the button names what a tap will do, and its handler below decides by
  // the same flag.
  playOrPauseBtn_->setTitle("播放", ui::kControlStateSelected);
  controlBar_->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  addressLabel_->setTextColor(ui::Color::whiteColor());
  addressLabel_->setFont(ui::Font::systemFont(12));
  addressLabel_->setTextAlignment(ui::TextAlignment::Center);
  addressLabel_->setText(lastPathComponent(player_->url()));
  addSubview(layer_);
  layer_->addSubview(addressLabel_);
  addSubview(controlBar_);
  controlBar_->addSubview(playOrPauseBtn_);
  controlBar_->addSubview(fullScreenBtn_);
  // Added last, so it lies above the layer and the control bar.
  addSubview(closeBtn_);

  // A raw pointer, because a button holding a shared_ptr to itself in its own handler would never
  // be freed.
  ui::Button* full = fullScreenBtn_.get();
  fullScreenBtn_->addTarget(this, ui::kControlEventTouchUpInside, [full](ui::Control&, ui::ControlEvent) {
    // Switched before posting, so an observer reading the button sees the state being asked for.
    // The view does not lay itself out again here.
    full->setSelected(!full->isSelected());
    NotificationCenter::defaultCenter().post(kFullScreenBtnClickNotice,
                                             Value::object(std::static_pointer_cast<ui::Button>(full->shared_from_this())));
  });
  ui::Button* close = closeBtn_.get();
  closeBtn_->addTarget(this, ui::kControlEventTouchUpInside, [this, close](ui::Control&, ui::ControlEvent) {
    // Paused first, so observers of the notice find playback already halted.
    pause();
    NotificationCenter::defaultCenter().post(kCloseTheVideoNotice,
                                             Value::object(std::static_pointer_cast<ui::Button>(close->shared_from_this())));
  });
  playOrPauseBtn_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
    if (playOrPauseBtn_->isSelected()) {
      play();
    } else {
      pause();
    }
  });
  layoutInside(frame);
}

PlayerView::~PlayerView() = default;

void PlayerView::setURLString(std::string url) {
  player_->replaceCurrentItemWithPlayerItem(PlayerItem::withURL(std::move(url)));
  // Read back from the player, since `url` has been moved from.
  addressLabel_->setText(lastPathComponent(player_->url()));
}

void PlayerView::play() {
  player_->play();
  playOrPauseBtn_->setSelected(false);
}

void PlayerView::pause() {
  player_->pause();
  playOrPauseBtn_->setSelected(true);
}

namespace {

// The bar's buttons: play/pause at its left, full screen at its right.
void layoutBar(ui::View& bar, ui::Button& playOrPause, ui::Button& fullScreen) {
  const double w = bar.bounds().width();
  const double h = bar.bounds().height();
  playOrPause.setFrame(ui::Rect(0, 0, 60, h));
  fullScreen.setFrame(ui::Rect(w - 70, 0, 70, h));
}

}  // namespace

// Also undoes layoutFullScreen(): the turn is removed first, so that the frame is applied to an
// upright view. The layer's frame must precede the label's, which copies the layer's bounds.
void PlayerView::layoutInside(const ui::Rect& frame) {
  setTransform(ui::AffineTransform::identity());
  setFrame(frame);
  const ui::Rect b = bounds();
  layer_->setFrame(ui::Rect(0, 0, b.width(), b.height()));
  addressLabel_->setFrame(layer_->bounds());
  controlBar_->setFrame(ui::Rect(0, b.height() - kControlBarHeight, b.width(), kControlBarHeight));
  layoutBar(*controlBar_, *playOrPauseBtn_, *fullScreenBtn_);
  closeBtn_->setFrame(ui::Rect(5, 5, kCloseSize, kCloseSize));
}

// Swaps the sides and then turns the view. For a 320 × 568 screen the frame is (-124, 124, 568,
// 320), whose centre (160, 284) is the screen's. Only an odd number of quarter turns makes it
// cover the screen.
void PlayerView::layoutFullScreen(double screenWidth, double screenHeight, int quarterTurns) {
  const double W = screenWidth, H = screenHeight;
  setTransform(ui::AffineTransform::identity());
  // Turned, an H × W view about its centre covers the W × H screen.
  setFrame(ui::Rect((W - H) / 2, (H - W) / 2, H, W));
  setTransform(ui::AffineTransform::rotation(quarterTurns * 1.5707963267948966));
  // Subviews are placed in the view's own, unturned coordinates, where the width is H and the
  // height W; the transform turns them along with it.
  layer_->setFrame(ui::Rect(0, 0, H, W));
  addressLabel_->setFrame(layer_->bounds());
  controlBar_->setFrame(ui::Rect(0, W - kControlBarHeight, H, kControlBarHeight));
  layoutBar(*controlBar_, *playOrPauseBtn_, *fullScreenBtn_);
  closeBtn_->setFrame(ui::Rect(H - H / 2 - kCloseSize, 5, kCloseSize, kCloseSize));
}

}  // namespace platform::media
