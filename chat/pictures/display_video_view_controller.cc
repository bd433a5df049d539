/*
 * Plays video files on two screens. The first takes its path from the setter or the open
 * arguments, creates its movie player on demand when the view loads, and refits it on later
 * layouts. The second reads the remembered path from VideoUtil and builds a player, a layer and a
 * backing image view, in that order. The path has to be in place before either view loads, since
 * neither screen reads it again.
 */
#include "chat/pictures/display_video_view_controller.h"

#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/pictures/video_util.h"
#include "platform/files.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "platform/user_defaults.h"

namespace message {

namespace ui = platform::ui;
namespace media = platform::media;

// ---- DisplayVideoViewController ----

DisplayVideoViewController::~DisplayVideoViewController() {
  // The player exists only if something asked for it, so a screen that never loaded has nothing to
  // stop.
  if (player_) player_->stop();
}

// All keys are checked before anything is stored, so a failed call leaves the earlier path in
// place. When both keys are given, "message" wins and "file" is ignored.
platform::Status DisplayVideoViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "message" && key != "file") return platform::Status::invalidArgument("unknown argument " + key + " (message, file)");
  }
  if (arguments.contains("message")) {
    message_ = arguments.stringForKey("message");
    return platform::Status::ok();
  }
  // Resolves the outside name against the received-files folder; a rejected name comes back as an
  // invalid argument prefixed with "file: ".
  auto path = platform::safeOutsideChild(foundation::StringUtil::newRcvFilePath(), arguments.stringForKey("file"));
  if (!path.ok()) return platform::Status::invalidArgument("file: " + path.status().message());
  message_ = path.value();
  return platform::Status::ok();
}

// The first call also attaches the player's view to this screen, so it touches view(); later calls
// return the same player with its settings unchanged.
media::MoviePlayerController& DisplayVideoViewController::moviePlayerController() {
  if (!player_) {
    player_ = std::make_unique<media::MoviePlayerController>();
    player_->setRepeatMode(media::MovieRepeatMode::None);
    player_->setScalingMode(media::MovieScalingMode::None);
    player_->view()->setFrame(view()->frame());
    player_->setControlStyle(media::MovieControlStyle::Embedded);
    player_->setMovieSourceType(media::MovieSourceType::File);
    player_->prepareToPlay();
    view()->addSubview(player_->view());
  }
  return *player_;
}

void DisplayVideoViewController::viewDidLoad() {
  setTitle(foundation::StringUtil::getLocalizableString("video"));
  auto& player = moviePlayerController();
  player.setContentURL(platform::fileUrlOfPath(message_));
  player.play();
  // The button's handler is held by this screen's own navigation item, so a strong reference would
  // form a cycle and keep the screen alive.
  std::weak_ptr<DisplayVideoViewController> weak = sharedAs<DisplayVideoViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) {
      self->navigationController()->popViewController(true);
    }
  });
}

void DisplayVideoViewController::viewDidLayoutSubviews() {
  ViewController::viewDidLayoutSubviews();
  // After a rotation the player fills the screen's view again.
  if (player_ && player_->view()->frame().size.width != view()->frame().size.width) {
    // Runs only when the widths differ, so ordinary layout passes leave the player's frame alone.
    player_->view()->setFrame(view()->frame());
  }
}

// ---- PlayVideoViewController ----

void PlayVideoViewController::viewDidLoad() {
  std::weak_ptr<PlayVideoViewController> weak = sharedAs<PlayVideoViewController>();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock()) self->dismissViewController(true);
  });
  const std::string path = VideoUtil::savedVideoPath();
  // The back button is already installed at this point, so an empty screen can still be closed.
  if (path.empty()) return;
  photo_ = std::make_shared<ui::ImageView>(ui::Screen::bounds());
  view()->addSubview(photo_);
  player_ = std::make_shared<media::Player>(platform::fileUrlOfPath(path));
  auto layer = std::make_shared<media::PlayerLayer>(player_);
  // The layer takes the image view's frame, which starts at the origin, so the same rectangle also
  // fits inside that view.
  layer->setFrame(photo_->frame());
  photo_->addSubview(layer);
  player_->play();
}

}  // namespace message
