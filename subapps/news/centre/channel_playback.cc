// The video list's inline playback and the video detail: one player view
// per screen, full screen by its button or by turning the device, back into
// its place by the button, by turning back or by scrolling. Each screen acts
// only on its own player's notices and item, and on turning only while it
// is on screen, so a list under another screen never takes the player over.
#include <algorithm>

#include "platform/device_orientation.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/channel_screens.h"
#include "subapps/news/centre/common_method.h"
#include "subapps/news/centre/news_images.h"

namespace news {

namespace ui = platform::ui;
namespace media = platform::media;

namespace {

// Length in seconds of the animated move in playerToFrame. The full-screen flag and the status bar
// change only once it has run.
constexpr double kBackIntoPlace = 0.5;
// The bars above the list (status and navigation) and the tab bar's line.
constexpr double kBarsAbove = 64;
// With kBarsAbove this gives the lower limit for a playing row: in a view 667 high, 667 - 64 - 49
// = 554.
constexpr double kTabBarLine = 49;

// The returned pointer does not own the object. It stays good because the notice holds the object
// while the handler runs, so handlers compare it at once and do not keep it. A null result never
// equals the address of a player's button.
template <typename T>
const T* objectOf(const platform::Notification& n) {
  auto p = n.object.object<T>();
  return p.get();
}

// Runs `action` for notifications named `name` whose object `mine` says is
// the screen's own.
template <typename Self>
void observeOwn(Self* self, const std::weak_ptr<Self>& weak, const char* name,
                std::function<void(Self&, const platform::Notification&)> action) {
  // The observer is `self`, so removeObserver(this) in a destructor drops these registrations. The
  // empty Value names no sender, which is why the handlers compare the notice's object with their
  // own player. The weak pointer keeps the registration from holding the screen alive.
  platform::NotificationCenter::defaultCenter().addObserver(
      self, name, platform::Value(), [weak, action](const platform::Notification& n) {
        if (auto s = weak.lock()) action(*s, n);
      });
}

}  // namespace

// Returns what the screen has to do: 3 or 4 go to full screen, 1 goes back into place, 0 leaves
// things alone. A player already in full screen gets 0 for both landscapes, so turning from one to
// the other does not lay it out again. Portrait gives 1 in full screen and 0 in place. The
// remaining orientations, such as lying flat, give 0.
int playbackTurnFor(platform::DeviceOrientation orientation, bool fullscreen) {
  switch (orientation) {
    case platform::DeviceOrientation::LandscapeLeft:
      return fullscreen ? 0 : 3;
    case platform::DeviceOrientation::LandscapeRight:
      return fullscreen ? 0 : 4;
    case platform::DeviceOrientation::Portrait:
      return fullscreen ? 1 : 0;
    default:
      return 0;
  }
}

// Moves the player out of its cell or screen into the key window, so it covers the bars as well.
// `screen` only lends its size. Turn 3 is laid out with 1 and other values with -1, so the
// full-screen button, which passes 4, gives the same picture as LandscapeRight.
void playerToFullScreen(media::PlayerView& player, const ui::View& screen, int orientation) {
  ui::Screen::setStatusBarHidden(true);
  // addSubview wants a shared pointer. Taking it before removeFromSuperview also keeps the player
  // alive while no view holds it.
  auto keep = std::static_pointer_cast<media::PlayerView>(player.shared_from_this());
  player.removeFromSuperview();
  player.layoutFullScreen(screen.bounds().width(), screen.bounds().height(), orientation == 3 ? 1 : -1);
  if (auto* window = ui::Window::keyWindow()) window->addSubview(keep);
  // playbackTurnFor reads this flag, and the button's selected state must agree with it, because
  // the button handlers choose the direction from that state.
  player.setFullscreen(true);
  player.fullScreenBtn().setSelected(true);
  player.bringSubviewToFront(&player.controlBar());
}

// The way back from full screen, used by the list (into the cover) and by the detail (into
// playerFrame_). The player joins its new parent first, since `frame` is in the parent's
// coordinates, and only then is the layout animated. A null player is ignored.
void playerToFrame(const std::shared_ptr<media::PlayerView>& player, ui::View& parent, const ui::Rect& frame) {
  if (!player) return;
  player->removeFromSuperview();
  parent.addSubview(player);
  parent.bringSubviewToFront(player.get());
  // The completion holds the player weakly: if the screen has released it during the half second,
  // the flag and the status bar are left alone here.
  std::weak_ptr<media::PlayerView> weak = player;
  ui::animate(
      kBackIntoPlace, [player, frame] { player->layoutInside(frame); },
      [weak](bool) {
        auto p = weak.lock();
        if (!p) return;
        // Until this runs the player still counts as full screen, so a turn to landscape during
        // the move gives 0 in playbackTurnFor and does not send it back.
        p->setFullscreen(false);
        p->fullScreenBtn().setSelected(false);
        ui::Screen::setStatusBarHidden(false);
      });
}

// Takes the caller's own pointer and empties it, so a second call returns at once. The order
// matters: seeks and loading are cancelled through the current item, which is out of reach after
// it has been replaced by null. Removing the view from its superview is needed in full screen too,
// where the key window would otherwise go on holding it.
void releasePlayerView(std::shared_ptr<media::PlayerView>& player) {
  if (!player) return;
  if (const auto& item = player->player()->currentItem()) {
    item->cancelPendingSeeks();
    item->cancelAssetLoading();
  }
  player->pause();
  player->removeFromSuperview();
  player->playerLayer().removeFromSuperview();
  player->player()->replaceCurrentItemWithPlayerItem(nullptr);
  player.reset();
}

// ---- VeskVideoListTableController ----

VeskVideoListTableController::~VeskVideoListTableController() { releasePlayerView(playerView_); }

// The base class creates table_, so it must run before the cell class is registered. observePlayer
// uses sharedAs, so the screen must already be owned by a shared pointer, which rules out doing
// this in the constructor.
void VeskVideoListTableController::viewDidLoad() {
  ChannelListController::viewDidLoad();
  table_->registerClass(VideoCell::kReuseIdentifier, [] { return std::make_shared<VideoCell>(); });
  observePlayer();
}

// kCloseAllVideo is obeyed whoever posts it. The other three notices are matched against this
// player's close button, full-screen button or current item, because another screen's player posts
// under the same names.
void VeskVideoListTableController::observePlayer() {
  using Self = VeskVideoListTableController;
  std::weak_ptr<Self> weak = sharedAs<Self>();
  observeOwn<Self>(this, weak, kCloseAllVideo, [](Self& s, const platform::Notification&) { s.closeAllVideo(); });
  observeOwn<Self>(this, weak, media::kCloseTheVideoNotice, [](Self& s, const platform::Notification& n) {
    if (s.playerView_ && objectOf<ui::Button>(n) == &s.playerView_->closeBtn()) s.closeAllVideo();
  });
  // The button's selected state at the time of the notice is the wish: selected asks for full
  // screen, unselected for the way back.
  observeOwn<Self>(this, weak, media::kFullScreenBtnClickNotice, [](Self& s, const platform::Notification& n) {
    const ui::Button* b = objectOf<ui::Button>(n);
    if (s.playerView_ && b == &s.playerView_->fullScreenBtn()) s.fullScreenBtnClick(b->isSelected());
  });
  observeOwn<Self>(this, weak, media::AVPlayerItemDidPlayToEndTimeNotification,
                   [](Self& s, const platform::Notification& n) {
                     if (s.playerView_ && objectOf<media::PlayerItem>(n) == s.playerView_->player()->currentItem().get()) {
                       s.videoDidFinished();
                     }
                   });
}

// Appearing happens again after a pushed screen is popped. The flag keeps the registration to one,
// since a second would handle each turn twice.
void VeskVideoListTableController::viewDidAppear(bool) {
  if (observingOrientation_) return;
  observingOrientation_ = true;
  using Self = VeskVideoListTableController;
  observeOwn<Self>(this, sharedAs<Self>(), platform::UIDeviceOrientationDidChangeNotification,
                   [](Self& s, const platform::Notification&) { s.onDeviceOrientationChange(); });
}

// Cells are reused, so whatever depends on the row is set again here: the record, the button's
// tag, the handler and the delegate. adjustPlayback comes last and decides whether the player
// belongs in this cell.
std::shared_ptr<ui::TableViewCell> VeskVideoListTableController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<VideoCell>(table.dequeueReusableCell(VideoCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<VideoCell>();
  if (indexPath.row < items_.size()) cell->fill(items_[indexPath.row]);
  // startPlayVideo reads the row back from this tag.
  cell->playBtn().setTag(static_cast<int>(indexPath.row));
  // A reused button still carries the handler from its last row. Without the removal, one tap
  // would start the video once per reuse.
  cell->playBtn().removeTarget(this, ui::kControlEventTouchUpInside);
  std::weak_ptr<VeskVideoListTableController> weak = sharedAs<VeskVideoListTableController>();
  // The handler sits on the very button it points to, so the raw pointer is good whenever a tap
  // calls it.
  ui::Button* play = &cell->playBtn();
  cell->playBtn().addTarget(this, ui::kControlEventTouchUpInside, [weak, play](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->startPlayVideo(*play);
  });
  cell->delegate = sharedAs<ChannelCellDelegate>();
  adjustPlayback(*cell, indexPath);
  return cell;
}

void VeskVideoListTableController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Videos play from their play key only.
  table.deselectRow(indexPath, true);
}

// False after a video has played to its end: the player object is kept for the next start but sits
// in no view.
bool VeskVideoListTableController::playerInAView() const { return playerView_ && playerView_->superview(); }

// Brings cell and player into line while rows are being built. The playing row has its play button
// behind the cover, the others have it in front. When the playing row is out of sight the player
// is hidden, unless it is in the window in full screen.
void VeskVideoListTableController::adjustPlayback(VideoCell& cell, ui::IndexPath indexPath) {
  if (!playerInAView() || !currentIndexPath_) return;
  const bool playing = indexPath == *currentIndexPath_;
  if (playing) {
    cell.contentView().sendSubviewToBack(&cell.playBtn());
  } else {
    cell.contentView().bringSubviewToFront(&cell.playBtn());
  }
  const auto visible = table_->indexPathsForVisibleRows();
  // The row being built may not be among the visible ones yet, so being the playing row counts as
  // shown.
  const bool currentShown = std::find(visible.begin(), visible.end(), *currentIndexPath_) != visible.end() || playing;
  // A player in the window is in full screen and must not be pulled into a cell by a reload.
  const bool onWindow = dynamic_cast<ui::Window*>(playerView_->superview()) != nullptr;
  if (currentShown) {
    if (playing && !onWindow && playerView_->superview() != &cell.backgroundIV()) {
      // The row came back in another cell: the player follows it.
      playerView_->removeFromSuperview();
      playerView_->layoutInside(cell.backgroundIV().bounds());
      cell.backgroundIV().addSubview(playerView_);
      // toCell and closeAllVideo work on currentCell_, so it has to follow the player into the new
      // cell.
      currentCell_ = std::static_pointer_cast<VideoCell>(cell.shared_from_this());
    }
    if (playerView_->superview() == &cell.backgroundIV()) {
      playerView_->play();
      playerView_->setHidden(false);
    }
    return;
  }
  if (onWindow) {
    playerView_->setHidden(false);
    return;
  }
  // The player may still sit in a cell that now serves another row. Hiding it keeps the video from
  // showing there.
  playerView_->setHidden(true);
  cell.contentView().bringSubviewToFront(&cell.playBtn());
}

// Starts the video of the tapped row. The cell is looked up among the visible ones by its button,
// and a tap whose row or cell is gone does nothing. An existing player is moved and given the new
// address, so the list never has two playing.
void VeskVideoListTableController::startPlayVideo(ui::Button& playButton) {
  const auto row = static_cast<std::size_t>(std::max(0, playButton.tag()));
  if (row >= items_.size()) return;
  std::shared_ptr<VideoCell> cell;
  for (auto* shown : table_->visibleCells()) {
    auto* video = dynamic_cast<VideoCell*>(shown);
    if (video && &video->playBtn() == &playButton) cell = std::static_pointer_cast<VideoCell>(video->shared_from_this());
  }
  if (!cell) return;
  // Both are set before reload() below, because adjustPlayback uses them to find the playing row
  // again among the rebuilt cells.
  currentIndexPath_ = ui::IndexPath{0, row};
  currentCell_ = cell;
  // A copy, so that the record passed to the view counter does not depend on items_ after the
  // reload.
  const ChannelItem item = items_[row];
  if (playerView_) {
    playerView_->removeFromSuperview();
    playerView_->setURLString(item.video);
    playerView_->layoutInside(cell->backgroundIV().bounds());
    playerView_->play();
  } else {
    playerView_ = std::make_shared<media::PlayerView>(cell->backgroundIV().bounds(), item.video);
    playerView_->play();
  }
  playerView_->setHidden(false);
  cell->backgroundIV().addSubview(playerView_);
  cell->backgroundIV().bringSubviewToFront(playerView_.get());
  cell->contentView().sendSubviewToBack(&cell->playBtn());
  reload();
  videosNumCountAdd(item);
}

// Counts a view once the request is done. The reply looks the record up by id rather than by row,
// as the list may have been refreshed in between. A count of "41" becomes "42", and an empty one
// becomes "1".
void VeskVideoListTableController::videosNumCountAdd(const ChannelItem& item) {
  std::weak_ptr<VeskVideoListTableController> weak = sharedAs<VeskVideoListTableController>();
  const std::string id = item.id;
  sendCounterWithId(kViewCountPath, platform::Value(item.id), [weak, id](bool done) {
    auto self = weak.lock();
    if (!self || !done) return;
    if (ChannelItem* record = self->itemWithId(id)) record->viewCount = std::to_string(integerOf(record->viewCount) + 1);
    self->reload();
  });
}

// Follows the playing row while the list moves. Once the row is out of range the video is closed.
// Otherwise a player that is not in its cell, such as one in full screen, is put back there. The
// base call comes first and drives the load-more footer.
void VeskVideoListTableController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  ChannelListController::scrollViewDidScroll(scrollView);
  if (!playerInAView() || !currentIndexPath_ || &scrollView != table_.get()) return;
  // The table may show the row in a different cell by now. With no cell for the row, the last
  // known one stays.
  if (auto* shown = dynamic_cast<VideoCell*>(table_->cellForRow(*currentIndexPath_))) {
    currentCell_ = std::static_pointer_cast<VideoCell>(shown->shared_from_this());
  }
  auto cell = currentCell_.lock();
  const double coverHeight = cell ? cell->backgroundIV().bounds().height() : 0;
  const ui::Rect rowRect = table_->rectForRow(*currentIndexPath_);
  const double y = table_->superview() ? table_->convertRectToView(rowRect, table_->superview()).minY() : rowRect.minY();
  // `y` is the row's top in the table's superview. With a cover 167 high, a row at -150 keeps
  // playing and one at -170 closes. In a view 667 high, a row at 560 closes, being past 554.
  const bool gone = y < -coverHeight || y > view()->bounds().height() - kBarsAbove - kTabBarLine;
  if (gone) {
    closeAllVideo();
    return;
  }
  if (cell && playerView_->superview() != &cell->backgroundIV()) toCell();
}

// Takes the player out of the cell and shows the play button again. The player object and
// currentIndexPath_ stay, so the next start reuses the player.
void VeskVideoListTableController::videoDidFinished() {
  if (auto cell = currentCell_.lock()) cell->contentView().bringSubviewToFront(&cell->playBtn());
  if (playerView_) playerView_->removeFromSuperview();
}

// The play button is brought forward before the player goes, and the status bar is shown again in
// case the player was in full screen. Calling it with nothing playing is harmless.
void VeskVideoListTableController::closeAllVideo() {
  if (auto cell = currentCell_.lock()) cell->contentView().bringSubviewToFront(&cell->playBtn());
  releasePlayer();
  ui::Screen::setStatusBarHidden(false);
}

void VeskVideoListTableController::releasePlayer() {
  releasePlayerView(playerView_);
  // Without a playing row, adjustPlayback and the scroll handling return at once.
  currentIndexPath_.reset();
}

void VeskVideoListTableController::fullScreenBtnClick(bool selected) {
  if (selected) {
    toFullScreenWithInterfaceOrientation(4);
  } else {
    toCell();
  }
}

// Ignored when the list is not in a window or nothing is playing, so a list below a pushed screen
// leaves turning to the screen on top.
void VeskVideoListTableController::onDeviceOrientationChange() {
  if (!playerInAView() || !isViewLoaded() || !view()->window()) return;
  const int turn = playbackTurnFor(platform::deviceOrientation(), playerView_->isFullscreen());
  if (turn == 1) {
    toCell();
  } else if (turn != 0) {
    toFullScreenWithInterfaceOrientation(turn);
  }
}

void VeskVideoListTableController::toFullScreenWithInterfaceOrientation(int orientation) {
  if (playerView_) playerToFullScreen(*playerView_, *view(), orientation);
}

// currentCell_ is weak. If the table has dropped the cell, the player stays where it is.
void VeskVideoListTableController::toCell() {
  auto cell = currentCell_.lock();
  if (!cell || !playerView_) return;
  playerToFrame(playerView_, cell->backgroundIV(), cell->backgroundIV().bounds());
}

// ---- VeskVideoDetailController ----

VeskVideoDetailController::~VeskVideoDetailController() {
  releasePlayer();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void VeskVideoDetailController::viewDidLoad() {
  VeskBasicViewController::viewDidLoad();
  setTitle("视频");
  view()->setBackgroundColor(ui::Color::rgb255(143, 143, 143));
  const double w = ui::Screen::bounds().width();
  // Kept in a member because toNormal returns the player to this place. At a width of 375 the
  // picture is 281.25 high, starting below the 64 of bars.
  playerFrame_ = ui::Rect(0, 64, w, w * 3 / 4);
  playerView_ = std::make_shared<media::PlayerView>(playerFrame_, URLString);
  // This screen does not listen for the close notice. It is left by the back button instead.
  playerView_->closeBtn().setHidden(true);
  view()->addSubview(playerView_);
  playerView_->play();
  using Self = VeskVideoDetailController;
  std::weak_ptr<Self> weak = sharedAs<Self>();
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withImage(
      imageWithOriginImage(newsImage("icon_back")), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->back();
      }));
  observeOwn<Self>(this, weak, media::kFullScreenBtnClickNotice, [](Self& s, const platform::Notification& n) {
    const ui::Button* b = objectOf<ui::Button>(n);
    if (s.playerView_ && b == &s.playerView_->fullScreenBtn()) s.fullScreenBtnClick(b->isSelected());
  });
}

void VeskVideoDetailController::viewDidAppear(bool) {
  if (observingOrientation_) return;
  observingOrientation_ = true;
  using Self = VeskVideoDetailController;
  observeOwn<Self>(this, sharedAs<Self>(), platform::UIDeviceOrientationDidChangeNotification,
                   [](Self& s, const platform::Notification&) { s.onDeviceOrientationChange(); });
}

void VeskVideoDetailController::fullScreenBtnClick(bool selected) {
  if (selected) {
    toFullScreenWithInterfaceOrientation(4);
  } else {
    toNormal();
  }
}

// The same rules as in the list, with toNormal in place of the cell.
void VeskVideoDetailController::onDeviceOrientationChange() {
  if (!playerView_ || !playerView_->superview() || !isViewLoaded() || !view()->window()) return;
  const int turn = playbackTurnFor(platform::deviceOrientation(), playerView_->isFullscreen());
  if (turn == 1) {
    toNormal();
  } else if (turn != 0) {
    toFullScreenWithInterfaceOrientation(turn);
  }
}

void VeskVideoDetailController::toFullScreenWithInterfaceOrientation(int orientation) {
  if (playerView_) playerToFullScreen(*playerView_, *view(), orientation);
}

void VeskVideoDetailController::toNormal() { playerToFrame(playerView_, *view(), playerFrame_); }

void VeskVideoDetailController::releasePlayer() {
  // Has to be read before the release, which empties playerView_. The status bar is touched only
  // if this player had hidden it.
  const bool wasFull = playerView_ && playerView_->isFullscreen();
  releasePlayerView(playerView_);
  if (wasFull) ui::Screen::setStatusBarHidden(false);
}

}  // namespace news
