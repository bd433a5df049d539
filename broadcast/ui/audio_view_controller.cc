/*
 * Plays audio files through a process-wide map of players keyed by path, and runs the screen that
 * controls one of them. The button and the remote commands both end in playOrPause, which pauses,
 * resumes or starts the player and keeps a one-second timer in step with it. The timer copies the
 * player's position into the elapsed label and the progress bar. The end of the file and leaving
 * the screen meet in resetPlayingMusic, which drops the player from the map and from the screen.
 * Callbacks hold the screen weakly, so its methods need an instance owned by a shared_ptr.
 */
#include "broadcast/ui/audio_view_controller.h"

#include <cmath>
#include <cstdio>

#include "files/ui/file_preview.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/forwarding_screen.h"
#include "platform/files.h"
#include "platform/media/audio_player.h"
#include "platform/media/audio_session.h"
#include "platform/timer.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace broadcast {

namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using foundation::LogUtil::debug;

// The forward picker's mark for the audio player.
constexpr int kForwardFromAudioPlayer = 102;

// A function-local static, built on first use and returned by reference, so the AudioUtil
// functions all work on the same map.
std::map<std::string, std::shared_ptr<media::AudioPlayer>>& audioPlayersByPath() {
  static std::map<std::string, std::shared_ptr<media::AudioPlayer>> players;
  return players;
}

// The shared audio session plays back, once per process; failures are the
// session's to report.
void setUpAudioSessionOnce() {
  // The initialiser of a local static runs once, so a category or activation that failed is not
  // tried again by later calls.
  static const bool done = [] {
    auto& session = media::AudioSession::shared();
    (void)session.setCategory(media::AudioSessionCategory::Playback);
    (void)session.setActive(true);
    return true;
  }();
  (void)done;
}

std::shared_ptr<ui::Label> audioTimeLabel(const ui::Rect& frame, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextAlignment(alignment);
  label->setFont(ui::Font::systemFont(15));
  return label;
}

}  // namespace

// ---- AudioUtil ----

std::shared_ptr<media::AudioPlayer> AudioUtil::playMusic(const std::string& path) {
  // Runs before the path is checked, so even a call with an empty path sets up the session.
  setUpAudioSessionOnce();
  if (path.empty()) return nullptr;
  auto& players = audioPlayersByPath();
  std::shared_ptr<media::AudioPlayer> player;
  if (auto found = players.find(path); found != players.end()) {
    player = found->second;
  } else {
    auto made = media::AudioPlayer::create(path);
    if (!made.ok()) {
      debug("playMusic: cannot play " + path + ": " + made.status().message());
      return nullptr;
    }
    player = made.value();
    // A player that fails to prepare is not put in the map, so the next call for the path creates
    // a new one instead of finding a dead entry.
    if (!player->prepareToPlay()) return nullptr;
    players[path] = player;
  }
  // A player that is already playing is left alone; a paused one goes on from where it stood.
  if (!player->isPlaying()) player->play();
  return player;
}

void AudioUtil::pauseMusic(const std::string& path) {
  auto& players = audioPlayersByPath();
  // The paused player stays in the map, which is what lets playMusic find and resume it.
  if (auto found = players.find(path); found != players.end() && found->second->isPlaying()) found->second->pause();
}

void AudioUtil::stopMusic(const std::string& path) {
  auto& players = audioPlayersByPath();
  auto found = players.find(path);
  if (found == players.end()) return;
  // Stopped explicitly, because erasing drops just the map's reference; a screen may still hold
  // the same player.
  found->second->stop();
  players.erase(found);
}

double AudioUtil::getAudioDuration(const std::string& path) { return media::audioFileDuration(path); }

std::shared_ptr<media::AudioPlayer> AudioUtil::cachedPlayer(const std::string& path) {
  auto& players = audioPlayersByPath();
  auto found = players.find(path);
  return found == players.end() ? nullptr : found->second;
}

void AudioUtil::resetForTesting() {
  // Stops the players before the map lets go of them, since other holders could keep them alive.
  for (auto& [path, player] : audioPlayersByPath()) player->stop();
  audioPlayersByPath().clear();
}

std::string audioTimeText(double seconds) {
  // Rounds down and turns zero, negative and NaN input into 0, so 125.9 becomes 125 and prints as
  // "2:05". There is no hour part: 3600 prints as "60:00".
  const long whole = seconds > 0 ? static_cast<long>(std::floor(seconds)) : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

// ---- AudioViewController ----

AudioViewController::~AudioViewController() {
  removeCurrentTimeTimer();
  removeRemoteHandler();
  releasePlainCopy();
}

void AudioViewController::releasePlainCopy() {
  // The empty check makes a second call harmless; removal from the parent and the destructor can
  // both come here.
  if (plainCopy.empty()) return;
  files::PlainCopies::release(plainCopy);
  plainCopy.clear();
}

void AudioViewController::didMoveToParentViewController(ui::ViewController* parent) {
  ViewController::didMoveToParentViewController(parent);
  // A null parent means the screen was removed from its container; being added to one must keep
  // the copy.
  if (!parent) releasePlainCopy();
}

platform::Status AudioViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // The name is collected first and resolved after the loop, so the order of the keys doesn't
  // matter. An unknown key ends the call before filePath is touched.
  std::string file;
  for (const auto& [key, value] : arguments) {
    if (key == "file") {
      file = value.stringValue();
    } else if (key == "title") {
      fileName = value.stringValue();
    } else {
      return platform::Status::invalidArgument("AudioViewController takes file and title, not " + key);
    }
  }
  auto path = platform::safeOutsideChild(foundation::StringUtil::getRobotFilePath(), file);
  if (!path.ok()) return path.status();
  filePath = path.value();
  // Falls back to the name as it was passed in, not to the resolved path, so no folder shows in
  // the title.
  if (fileName.empty()) fileName = file;
  return platform::Status::ok();
}

void AudioViewController::viewDidLoad() {
  const ui::Size screen = ui::Screen::bounds().size;
  const double w = screen.width;
  const double h = screen.height;
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(fileName);
  // Weak, because the screen owns the views and they own these callbacks; a strong pointer would
  // form a cycle and keep the screen alive.
  std::weak_ptr<AudioViewController> weak = std::static_pointer_cast<AudioViewController>(shared_from_this());
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->backButtonPressed();
  });

  imgView_ = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("chat_files_music.png"));
  imgView_->setFrame({w / 2 - 35, h / 3, 70, 70});
  imgView_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin);

  fileNameLabel_ = std::make_shared<ui::Label>(ui::Rect(30, h / 3 + 70, w - 60, 50));
  fileNameLabel_->setFont(ui::Font::systemFont(16));
  fileNameLabel_->setTextAlignment(ui::TextAlignment::Center);
  fileNameLabel_->setNumberOfLines(0);
  fileNameLabel_->setText(fileName);
  fileNameLabel_->setAutoresizingMask(ui::kFlexibleWidth);

  progressView_ = std::make_shared<ui::ProgressView>(ui::ProgressViewStyle::Default);
  // Three quarters down the screen. The time labels and the button take their positions from this
  // line, here and in viewWillLayoutSubviews.
  progressView_->setFrame({0, 0.75 * h, w, 2});
  progressView_->setBackgroundColor(ui::Color::clearColor());
  progressView_->setProgressTintColor(ui::Color::rgba(0.4, 0.8, 1.0));
  progressView_->setTrackTintColor(ui::Color::grey(0.9));
  progressView_->setAutoresizingMask(ui::kFlexibleWidth);

  playOrPauseButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                    ui::Rect(w / 2 - 30, 0.75 * h + ((h - 65) - 0.75 * h) / 2 - 30, 60, 60));
  playOrPauseButton_->setTag(kTagPlayOrPause);
  playOrPauseButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("message_video_play.png"));
  // The selected state stands for "playing" and shows the pause picture, so the methods below
  // switch pictures through setSelected alone.
  playOrPauseButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("message_video_pause.png"),
                                         ui::kControlStateSelected);
  playOrPauseButton_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->playOrPause();
  });
  playOrPauseButton_->setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin);

  currentTimeLabel_ = audioTimeLabel({5, 0.75 * h + 7, 70, 25}, ui::TextAlignment::Left);
  currentTimeLabel_->setText("0:00");
  durationLabel_ = audioTimeLabel({w - 80, 0.75 * h + 7, 70, 25}, ui::TextAlignment::Right);
  durationLabel_->setAutoresizingMask(ui::kFlexibleLeftMargin);
  // The length is read from the file, so showing it neither creates nor caches a player.
  durationLabel_->setText(audioTimeText(AudioUtil::getAudioDuration(filePath)));

  for (const std::shared_ptr<ui::View>& v :
       std::initializer_list<std::shared_ptr<ui::View>>{imgView_, fileNameLabel_, progressView_, playOrPauseButton_,
                                                        currentTimeLabel_, durationLabel_}) {
    view()->addSubview(v);
  }
}

void AudioViewController::viewWillLayoutSubviews() {
  // A layout pass can come before viewDidLoad has built the views.
  if (!progressView_) return;
  const double h = ui::Screen::bounds().size.height;
  // Both sides come from the same expression, so exact comparison works and the method does
  // nothing until the screen height changes. Widths and horizontal positions are left to the
  // autoresizing masks.
  if (progressView_->frame().y() == 0.75 * h) return;
  auto moveTo = [](ui::View& v, double y) {
    ui::Rect f = v.frame();
    v.setFrame({f.x(), y, f.width(), f.height()});
  };
  moveTo(*progressView_, 0.75 * h);
  // The order matters from here: the name reads the picture's new frame, and the labels and the
  // button read frames moved just before them.
  moveTo(*imgView_, h / 3);
  moveTo(*fileNameLabel_, imgView_->frame().y() + 70);
  moveTo(*currentTimeLabel_, progressView_->frame().y() + 7);
  moveTo(*durationLabel_, currentTimeLabel_->frame().y());
  moveTo(*playOrPauseButton_, currentTimeLabel_->frame().y() + 40);
}

void AudioViewController::viewWillDisappear(bool animated) {
  ViewController::viewWillDisappear(animated);
  // Leaving the screen drops the player, so a later start is from the beginning rather than a
  // resume.
  resetPlayingMusic();
  removeRemoteHandler();
}

void AudioViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void AudioViewController::playOrPause() {
  // Three cases: a playing player is paused, a paused one still held in player_ is resumed, and
  // with no player a new start is made. player_ is null before the first start and after
  // resetPlayingMusic.
  if (player_ && player_->isPlaying()) {
    playOrPauseButton_->setSelected(false);
    AudioUtil::pauseMusic(filePath);
    removeCurrentTimeTimer();
    return;
  }
  playOrPauseButton_->setSelected(true);
  if (player_) {
    AudioUtil::playMusic(filePath);
    addCurrentTimeTimer();
  } else {
    startPlayingMusic();
  }
}

void AudioViewController::startPlayingMusic() {
  player_ = AudioUtil::playMusic(filePath);
  if (player_) {
    std::weak_ptr<AudioViewController> weak = std::static_pointer_cast<AudioViewController>(shared_from_this());
    // Set at each start, because the player is a new one after a reset. This is how the end of the
    // file reaches the screen.
    player_->onFinished = [weak](media::AudioPlayer&, bool success) {
      if (auto self = weak.lock()) self->audioPlayerDidFinishPlaying(success);
    };
  }
  addCurrentTimeTimer();
  if (playOrPauseButton_) playOrPauseButton_->setSelected(true);
  updateLockedScreenMusic();
}

void AudioViewController::resetPlayingMusic() {
  AudioUtil::stopMusic(filePath);
  player_.reset();
  removeCurrentTimeTimer();
  if (playOrPauseButton_) playOrPauseButton_->setSelected(false);
  // The elapsed label is set to the total time and keeps it until the next start updates it.
  if (currentTimeLabel_ && durationLabel_) currentTimeLabel_->setText(durationLabel_->text());
}

void AudioViewController::addCurrentTimeTimer() {
  // Does nothing without a playing player, so callers start or resume playback first.
  if (!player_ || !player_->isPlaying()) return;
  // The old timer goes first so that two never run together; the immediate update spares the label
  // a wait of one second.
  removeCurrentTimeTimer();
  updateCurrentTime();
  std::weak_ptr<AudioViewController> weak = std::static_pointer_cast<AudioViewController>(shared_from_this());
  currentTimeTimer_ = platform::Timer::schedule(1.0, true, [weak](platform::Timer&) {
    if (auto self = weak.lock()) self->updateCurrentTime();
  });
}

void AudioViewController::removeCurrentTimeTimer() {
  if (currentTimeTimer_) currentTimeTimer_->invalidate();
  currentTimeTimer_.reset();
}

bool AudioViewController::isTimerRunning() const { return currentTimeTimer_ && currentTimeTimer_->isValid(); }

void AudioViewController::updateCurrentTime() {
  if (!player_) return;
  const double now = player_->currentTime();
  if (currentTimeLabel_) currentTimeLabel_->setText(audioTimeText(now));
  const double duration = player_->duration();
  // The check avoids a division by zero when the length is unknown. At 30 of 120 seconds the bar
  // is set to 0.25.
  if (progressView_ && duration > 0) progressView_->setProgress(now / duration);
}

void AudioViewController::updateLockedScreenMusic() {
  auto& nowPlaying = media::NowPlaying::shared();
  platform::Dictionary info;
  info.set(media::MPMediaItemPropertyArtist, fileName);
  info.set(media::MPMediaItemPropertyTitle, fileName);
  info.set(media::MPMediaItemPropertyPlaybackDuration, player_ ? player_->duration() : 0.0);
  info.set(media::MPNowPlayingInfoPropertyElapsedPlaybackTime, player_ ? player_->currentTime() : 0.0);
  nowPlaying.setNowPlayingInfo(std::move(info));
  nowPlaying.beginReceivingRemoteControlEvents();
  // An id of 0 means no handler is registered. The handler survives the end of the file, so a
  // second start must not add another, and a remote play command can start the file again.
  if (remoteHandler_ == 0) {
    std::weak_ptr<AudioViewController> weak = std::static_pointer_cast<AudioViewController>(shared_from_this());
    remoteHandler_ = nowPlaying.addRemoteControlHandler([weak](int subtype) {
      if (auto self = weak.lock()) self->remoteControlReceivedWithEvent(subtype);
    });
  }
}

void AudioViewController::removeRemoteHandler() {
  if (remoteHandler_ == 0) return;
  media::NowPlaying::shared().removeRemoteControlHandler(remoteHandler_);
  remoteHandler_ = 0;
}

// The success flag is ignored: a failed ending resets the screen just as a normal one does.
void AudioViewController::audioPlayerDidFinishPlaying(bool) { resetPlayingMusic(); }

void AudioViewController::remoteControlReceivedWithEvent(int subtype) {
  const bool playing = player_ && player_->isPlaying();
  // playOrPause is a toggle, so a command that asks for the present state is dropped; a play
  // command during playback would otherwise pause it.
  if ((subtype == media::kRemoteControlPause && playing) || (subtype == media::kRemoteControlPlay && !playing)) {
    playOrPause();
  }
}

void AudioViewController::openUseOtherApp() {
  // No application here takes files from another one.
  debug("openUseOtherApp: no other application can open " + fileName);
}

void AudioViewController::forward() {
  message::presentForwardingScreen(convRecord, kForwardFromAudioPlayer, "", {});
}

}  // namespace broadcast
