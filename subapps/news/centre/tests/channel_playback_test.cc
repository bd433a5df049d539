// Inline playback in the video list and the video detail, on the test
// clock: starting and moving the one player view, resuming on reload,
// scrolling a row out, full screen by turning and back, a video's end, the
// centre's title taps, and that a screen acts only on its own player.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/device_orientation.h"
#include "platform/user_defaults.h"
#include "subapps/news/centre/channel_screens.h"
#include "subapps/news/centre/tests/news_test_support.h"

namespace news::testing {
namespace {

namespace media = platform::media;
using platform::DeviceOrientation;

// Ids run on from `firstId` and also appear in the title and the video's file name, so a player's
// address tells which row it plays: row 1 of a list starting at 100 plays 101.mp4. The addresses
// stay on the local machine. The view count starts at "5", so one counted play must show "6".
platform::Array videoItems(int tid, int count, int firstId) {
  platform::Array out;
  for (int i = 0; i < count; ++i) {
    out.push_back(platform::Dictionary{{"id", firstId + i},
                                       {"flag", "video"},
                                       {"tid", tid},
                                       {"title", "视频" + std::to_string(firstId + i)},
                                       {"video", "http://127.0.0.1:1/" + std::to_string(firstId + i) + ".mp4"},
                                       {"viewCount", "5"}});
  }
  return out;
}

class ChannelPlaybackTest : public NewsScreensTest {
 protected:
  // The channel list goes to both the peer and the stored defaults before the centre is built, and
  // the articles are on the peer by then too. Channel 12 gets six videos (100 to 105) and channel
  // 13 two (200 and 201). Setup ends once both lists are loaded, so the tests can ask for cells
  // straight away.
  void SetUp() override {
    NewsScreensTest::SetUp();
    const platform::Array list{platform::Dictionary{{"orgId", 12}, {"title", "一"}},
                               platform::Dictionary{{"orgId", 13}, {"title", "二"}}};
    peer_.setChannels(list);
    platform::Array items = videoItems(12, 6, 100);
    for (auto& v : videoItems(13, 2, 200)) items.push_back(v);
    peer_.setArticles(items);
    auto d = platform::UserDefaults::standard();
    ASSERT_TRUE(d->set(kTitleScrollKey, list).isOk());
    ASSERT_TRUE(d->set(kFirstStartKey, true).isOk());
    centre_ = std::make_shared<VeskVideoCenterController>();
    show(std::make_shared<ui::ViewController>());
    nav_->pushViewController(centre_, false);
    settle();
    ASSERT_TRUE(wait([&] { return list0().items().size() == 6 && list1().items().size() == 2; }));
  }
  // The orientation and the status bar belong to the whole process, not to a screen, and would
  // leak into the next test. The centre is released before the base fixture tears down what it
  // stands on.
  void TearDown() override {
    platform::setDeviceOrientation(DeviceOrientation::Portrait);
    ui::Screen::setStatusBarHidden(false);
    centre_.reset();
    NewsScreensTest::TearDown();
  }
  VeskVideoListTableController& list(std::size_t i) {
    return dynamic_cast<VeskVideoListTableController&>(*centre_->lists()[i]);
  }
  VeskVideoListTableController& list0() { return list(0); }
  VeskVideoListTableController& list1() { return list(1); }
  // The cell is looked up again on each call, because a reload may put another cell object in the
  // same row.
  VideoCell& cell(VeskVideoListTableController& l, std::size_t row) {
    auto* c = dynamic_cast<VideoCell*>(l.tableView()->cellForRow({0, row}));
    EXPECT_TRUE(c) << row;
    return *c;
  }
  // Calls the play action directly instead of sending a touch, so it also serves the second list,
  // which need not be the one in front.
  void play(VeskVideoListTableController& l, std::size_t row) {
    l.startPlayVideo(cell(l, row).playBtn());
    settle();
  }
  // The player counts as inline when its parent is the cover view of that row's cell; the list
  // merely holding a player is not enough.
  bool inCellOf(VeskVideoListTableController& l, std::size_t row) {
    return l.playerView() && l.playerView()->superview() == &cell(l, row).backgroundIV();
  }
  // Full screen is recognised by the parent view: the player then hangs directly on the key
  // window, outside the list.
  bool onKeyWindow(media::PlayerView* p) { return p && p->superview() == ui::Window::keyWindow(); }
  void turn(DeviceOrientation o) {
    platform::setDeviceOrientation(o);
    settle();
  }

  std::shared_ptr<VeskVideoCenterController> centre_;
};

TEST_F(ChannelPlaybackTest, OnePlayerViewMovesBetweenRowsAndAPausedVideoResumesOnReload) {
  auto& l = list0();
  // This start goes through a real tap, which also covers the wiring from the button to the list.
  // Later starts use the shorter helper.
  ASSERT_TRUE(driver_.tap(cell(l, 0).playBtn()));
  settle();
  ASSERT_TRUE(inCellOf(l, 0));
  // The address is remembered to prove below that the second row reuses this very view instead of
  // making a new one.
  media::PlayerView* first = l.playerView();
  EXPECT_EQ(first->urlString(), "http://127.0.0.1:1/100.mp4");
  EXPECT_EQ(first->player()->rate(), 1);
  // The count rises from "5" to "6" in the list's own item once the request is through, without
  // the list being loaded again.
  ASSERT_TRUE(wait([&] { return l.items()[0].viewCount == "6"; }));
  EXPECT_EQ(peer_.requestsOf(kViewCountPath).back().params, R"({"id":"100"})");

  play(l, 1);
  EXPECT_EQ(l.playerView(), first);
  EXPECT_TRUE(inCellOf(l, 1));
  EXPECT_EQ(first->urlString(), "http://127.0.0.1:1/101.mp4");
  EXPECT_EQ(l.currentIndexPath(), (ui::IndexPath{0, 1}));

  // The button is selected while the video is paused. The reload has to put the player back into
  // its row and start it again, so the rate returns to 1 and the selection goes.
  first->pause();
  EXPECT_TRUE(first->playOrPauseBtn().isSelected());
  l.tableView()->reloadData();
  settle();
  EXPECT_EQ(first->player()->rate(), 1);
  EXPECT_FALSE(first->playOrPauseBtn().isSelected());
}

// A playing row can leave in two directions. Row 0 survives a scroll of 200 but not one of 309
// (content offset −99 + 309 = 210), where it has gone out at the top. Row 1 may play without any
// scrolling, while row 2 lies too low and is closed by a scroll of just 2.
TEST_F(ChannelPlaybackTest, ARowScrolledOutClosesItsVideoAndShowsTheStatusBar) {
  // Offsets from the top (−99): the row at `row` playing, then the list at
  // `offset`. The cover is 167 high; the line lies 113 above the list's end.
  const struct {
    std::size_t row;
    double offset;
    bool closed;
  } cases[] = {{0, 200, false}, {0, 309, true}, {1, 0, false}, {2, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    auto& l = list0();
    // The list goes back to the top and settles before the video starts, so the scroll handling
    // for this move cannot act on the new player.
    l.tableView()->setContentOffset(ui::Point(0, -99));
    settle();
    play(l, c.row);
    ASSERT_TRUE(l.playerView());
    // The bar is hidden by hand first. Seeing it again afterwards therefore shows that closing the
    // video brought it back, and the cases that keep playing must leave it hidden.
    ui::Screen::setStatusBarHidden(true);
    l.tableView()->setContentOffset(ui::Point(0, -99 + c.offset));
    settle();
    EXPECT_EQ(l.playerView() == nullptr, c.closed);
    EXPECT_EQ(ui::Screen::isStatusBarHidden(), !c.closed);
    ui::Screen::setStatusBarHidden(false);
    // Cases that kept their video would otherwise carry a playing row into the next one.
    l.closeAllVideo();
  }
}

TEST_F(ChannelPlaybackTest, TurningTheDeviceTakesThePlayerFullScreenAndBackIntoItsCell) {
  auto& l = list0();
  // The player gets the screen's sides swapped, is centred and then turned by a quarter. On 375 by
  // 667 its frame is x −146, y 146, 667 by 375, whose centre (187.5, 333.5) is the screen's. Its
  // children are laid out in the unturned space, so the control bar sits at y 375 − 40 = 335 and
  // spans 667.
  const double w = ui::Screen::bounds().width(), h = ui::Screen::bounds().height();
  const struct {
    DeviceOrientation o;
    double angle;
  } cases[] = {{DeviceOrientation::LandscapeLeft, M_PI / 2}, {DeviceOrientation::LandscapeRight, -M_PI / 2}};
  // One start serves both directions: the second round begins with the player that the first round
  // brought back into its cell.
  play(l, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.o));
    turn(c.o);
    media::PlayerView* p = l.playerView();
    ASSERT_TRUE(onKeyWindow(p));
    EXPECT_EQ(p->transform(), ui::AffineTransform::rotation(c.angle));
    EXPECT_EQ(p->frame(), ui::Rect((w - h) / 2, (h - w) / 2, h, w));
    EXPECT_EQ(p->playerLayer().frame(), ui::Rect(0, 0, h, w));
    EXPECT_EQ(p->controlBar().frame(), ui::Rect(0, w - 40, h, 40));
    EXPECT_EQ(p->closeBtn().frame(), ui::Rect(h / 2 - 30, 5, 30, 30));
    EXPECT_TRUE(p->isFullscreen());
    EXPECT_TRUE(p->fullScreenBtn().isSelected());
    EXPECT_TRUE(ui::Screen::isStatusBarHidden());
    // Turning further while full screen changes nothing.
    turn(c.o == DeviceOrientation::LandscapeLeft ? DeviceOrientation::LandscapeRight : DeviceOrientation::LandscapeLeft);
    EXPECT_EQ(p->transform(), ui::AffineTransform::rotation(c.angle));

    turn(DeviceOrientation::Portrait);
    EXPECT_TRUE(inCellOf(l, 0));
    // The player is back in its cell as soon as the turn is handled, but transform and frame are
    // animated. Half a second on the test clock lets that finish before they are compared.
    platform::VirtualTime::advance(0.5);
    settle();
    EXPECT_TRUE(p->transform().isIdentity());
    EXPECT_EQ(p->frame(), cell(l, 0).backgroundIV().bounds());
    EXPECT_FALSE(p->isFullscreen());
    EXPECT_FALSE(p->fullScreenBtn().isSelected());
    EXPECT_FALSE(ui::Screen::isStatusBarHidden());
  }
  // Upside down, face up: nothing.
  turn(DeviceOrientation::FaceUp);
  EXPECT_TRUE(inCellOf(l, 0));
}

TEST_F(ChannelPlaybackTest, TheFullScreenButtonAndAnEndInFullScreen) {
  auto& l = list0();
  play(l, 0);
  media::PlayerView* p = l.playerView();
  // The button has no device direction to follow, so it uses the same angle as landscape right,
  // −90 degrees.
  ASSERT_TRUE(driver_.tap(p->fullScreenBtn()));
  settle();
  ASSERT_TRUE(onKeyWindow(p));
  EXPECT_EQ(p->transform(), ui::AffineTransform::rotation(-M_PI / 2));
  // Another player's item ending changes nothing here.
  media::PlayerItem::withURL("http://elsewhere/x.mp4")->postPlayedToEnd();
  EXPECT_TRUE(onKeyWindow(p));
  // The list reacts to the end of its own current item. The player then leaves the window but
  // stays owned by the list, so it has no parent and is still the same object for the next start.
  p->player()->currentItem()->postPlayedToEnd();
  settle();
  EXPECT_EQ(l.playerView(), p);
  EXPECT_EQ(p->superview(), nullptr);
  EXPECT_TRUE(ui::Screen::isStatusBarHidden());
  // The next start reuses it.
  play(l, 1);
  EXPECT_EQ(l.playerView(), p);
  EXPECT_TRUE(inCellOf(l, 1));
}

TEST_F(ChannelPlaybackTest, ItsOwnCloseButtonClosesItAndAScrollBringsAFullScreenPlayerBack) {
  // Each list owns a player, so two videos can be open at once, one per channel.
  play(list0(), 0);
  play(list1(), 0);
  // The other list's close button leaves this list's video playing.
  list1().playerView()->closeBtn().sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  settle();
  EXPECT_FALSE(list1().playerView());
  media::PlayerView* p = list0().playerView();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->player()->rate(), 1);

  ASSERT_TRUE(driver_.tap(p->fullScreenBtn()));
  settle();
  ASSERT_TRUE(onKeyWindow(p));
  // A scroll of 20 keeps row 0 well within view, so the video is not closed. The scroll itself is
  // what brings the player out of full screen and into its cell.
  list0().tableView()->setContentOffset(ui::Point(0, -99 + 20));
  settle();
  EXPECT_TRUE(inCellOf(list0(), 0));
  platform::VirtualTime::advance(0.5);
  settle();
  EXPECT_FALSE(p->isFullscreen());
  EXPECT_TRUE(p->transform().isIdentity());
}

TEST_F(ChannelPlaybackTest, ATitleTapClosesEveryListsPlayerAndTurningWithoutAVideoDoesNothing) {
  // Turning with no player open must leave the status bar alone. The device is upright again
  // before the videos start, so that they begin inline.
  turn(DeviceOrientation::LandscapeLeft);
  EXPECT_FALSE(ui::Screen::isStatusBarHidden());
  turn(DeviceOrientation::Portrait);
  play(list0(), 0);
  play(list1(), 1);
  ASSERT_TRUE(list0().playerView() && list1().playerView());
  // The player is held weakly to prove that closing really destroys it. Its item is held strongly,
  // since the cancelled loading can be read only if the item outlives the player.
  std::weak_ptr<media::PlayerView> gone =
      std::static_pointer_cast<media::PlayerView>(list0().playerView()->shared_from_this());
  std::shared_ptr<media::PlayerItem> item = list0().playerView()->player()->currentItem();
  centre_->titleViewBtnClick(*centre_->titleBtnArray()[1]);
  settle();
  EXPECT_FALSE(list0().playerView());
  EXPECT_FALSE(list1().playerView());
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(item->isLoadingCancelled());
  // With the index path gone, a later reload has no row to resume. The play button must also be
  // the cell's last subview again, which puts it on top where it can be tapped.
  EXPECT_FALSE(list0().currentIndexPath());
  EXPECT_TRUE(cell(list0(), 0).contentView().subviews().back().get() == &cell(list0(), 0).playBtn());
}

TEST_F(ChannelPlaybackTest, TheDetailPlaysItsOwnAndNoListUnderItMoves) {
  auto& l = list0();
  play(l, 0);
  auto detail = std::make_shared<VeskVideoDetailController>();
  detail->URLString = "http://127.0.0.1:1/300.mp4";
  // A title set from outside does not last: once the screen has loaded, it shows its own fixed
  // one.
  detail->setTitle("别的标题");
  nav_->pushViewController(detail, false);
  settle();
  EXPECT_EQ(detail->title(), "视频");
  ASSERT_TRUE(detail->playerView());
  // The detail shares the player view with the lists but has no use for closing it, so the button
  // is hidden and playback starts by itself.
  EXPECT_TRUE(detail->playerView()->closeBtn().isHidden());
  EXPECT_EQ(detail->playerView()->player()->rate(), 1);

  ASSERT_TRUE(driver_.tap(detail->playerView()->fullScreenBtn()));
  settle();
  // The list's player is still alive underneath, and both screens use the same kind of button. The
  // list must keep its own player in the cell and not flagged as full screen.
  EXPECT_TRUE(onKeyWindow(detail->playerView()));
  EXPECT_TRUE(inCellOf(l, 0));
  EXPECT_FALSE(l.playerView()->isFullscreen());
  // Passing false leaves full screen. After the animation the player must be back at the frame the
  // detail computed for it, not at a cell's.
  detail->fullScreenBtnClick(false);
  platform::VirtualTime::advance(0.5);
  settle();
  EXPECT_EQ(detail->playerView()->frame(), detail->playerFrame());

  // Turning over the detail moves the detail's player only.
  turn(DeviceOrientation::LandscapeRight);
  EXPECT_TRUE(onKeyWindow(detail->playerView()));
  EXPECT_TRUE(inCellOf(l, 0));
  turn(DeviceOrientation::Portrait);
  platform::VirtualTime::advance(0.5);
  settle();
  // Back upright, the player's parent is the detail's own view, the counterpart of a list putting
  // it back into a cell.
  EXPECT_EQ(detail->playerView()->superview(), detail->view().get());

  std::weak_ptr<media::PlayerView> player =
      std::static_pointer_cast<media::PlayerView>(detail->playerView()->shared_from_this());
  std::shared_ptr<media::PlayerItem> item = detail->playerView()->player()->currentItem();
  std::weak_ptr<VeskVideoDetailController> weakDetail = detail;
  // The test drops its own reference first, so after the pop nothing here holds the detail. Both
  // weak pointers expiring shows that no callback or observer keeps the screen or its player
  // alive, and the item kept aside shows that loading was cancelled.
  detail.reset();
  nav_->popViewController(false);
  settle();
  EXPECT_TRUE(weakDetail.expired());
  EXPECT_TRUE(player.expired());
  EXPECT_TRUE(item->isLoadingCancelled());
}

using VideoDetailSize = NewsScreensTest;

TEST_F(VideoDetailSize, OnANarrowScreenThePlayerIs320By240Under64) {
  // The narrow profile is set before the detail exists, because the player's frame is worked out
  // from the screen's size when the view loads. The height follows the width at 4 to 3: 320 × 3 /
  // 4 = 240.
  platform::ScopedDeviceProfile profile{platform::DeviceProfile::iPhone5()};
  auto detail = std::make_shared<VeskVideoDetailController>();
  detail->URLString = "http://127.0.0.1:1/1.mp4";
  (void)detail->view();
  EXPECT_EQ(detail->playerFrame(), ui::Rect(0, 64, 320, 240));
  EXPECT_EQ(detail->playerView()->frame(), ui::Rect(0, 64, 320, 240));
}

}  // namespace
}  // namespace news::testing
