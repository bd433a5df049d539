// The video player view: its notices with the button as the object, the
// items it plays and cancels, and its two layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/media/ui/movie_player.h"
#include "platform/notification_center.h"
#include "platform/test_clock.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace platform::media {
namespace {

TEST(PlayerViewTest, ItsButtonsPostWithThemselvesAfterTheirChange) {
  ScopedManualClock clock;
  auto window = std::make_shared<ui::Window>();
  auto view = std::make_shared<PlayerView>(ui::Rect(0, 100, 320, 180), "http://v/1.mp4");
  window->addSubview(view);
  window->makeKeyAndVisible();
  ui::UIDriver driver;
  driver.settle();
  // Playback has to be running first. Otherwise the rate would be 0 anyway, and the close notice
  // would prove nothing about stopping.
  view->play();
  std::vector<std::pair<std::string, bool>> seen;  // name, the button's state then
  auto& centre = NotificationCenter::defaultCenter();
  for (const char* name : {kFullScreenBtnClickNotice, kCloseTheVideoNotice}) {
    // The empty Value sets no sender filter, so notices from both buttons arrive. The observer is
    // keyed by this, which lets one removeObserver(this) drop both.
    centre.addObserver(this, name, Value(), [&](const Notification& n) {
      auto b = n.object.object<ui::Button>();
      ASSERT_TRUE(b);
      // The flag is taken while the notice is being delivered: for full screen whether the button
      // is selected, for close whether the rate is 0. Two true values show that the change came
      // before the post.
      seen.emplace_back(n.name, n.name == kFullScreenBtnClickNotice ? b->isSelected() : view->player()->rate() == 0);
      EXPECT_EQ(b.get(), n.name == kFullScreenBtnClickNotice ? &view->fullScreenBtn() : &view->closeBtn());
    });
  }
  ASSERT_TRUE(driver.tap(view->fullScreenBtn()));
  ASSERT_TRUE(driver.tap(view->closeBtn()));
  // The block refers to locals of this test, so it has to be removed before they go out of scope.
  centre.removeObserver(this);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{kFullScreenBtnClickNotice, true},
                                                             {kCloseTheVideoNotice, true}}));
  // Selected means paused on this button. Closing left it selected, and a tap resumes at rate 1
  // and clears it.
  EXPECT_TRUE(view->playOrPauseBtn().isSelected());
  ASSERT_TRUE(driver.tap(view->playOrPauseBtn()));
  EXPECT_EQ(view->player()->rate(), 1);
  EXPECT_FALSE(view->playOrPauseBtn().isSelected());
  window->setVisible(false);
}

TEST(PlayerViewTest, AnotherAddressIsANewItemAndAnEmptyPlayerPlaysNothing) {
  ScopedManualClock clock;
  PlayerView view(ui::Rect(0, 0, 320, 180), "http://v/1.mp4");
  // Holding the first item keeps it alive, so the new item cannot reuse its address and the
  // pointer comparison below is reliable.
  auto first = view.player()->currentItem();
  view.setURLString("http://v/2.mp4");
  EXPECT_NE(view.player()->currentItem(), first);
  EXPECT_EQ(view.urlString(), "http://v/2.mp4");
  const void* ended = nullptr;
  NotificationCenter::defaultCenter().addObserver(this, AVPlayerItemDidPlayToEndTimeNotification, Value(),
                                                  [&](const Notification& n) { ended = n.object.object<PlayerItem>().get(); });
  view.player()->currentItem()->postPlayedToEnd();
  NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(ended, view.player()->currentItem().get());
  view.player()->currentItem()->cancelPendingSeeks();
  view.player()->currentItem()->cancelAssetLoading();
  EXPECT_TRUE(view.player()->currentItem()->isLoadingCancelled());
  // With no item, play() leaves the rate at 0 and the address reads as empty.
  view.player()->replaceCurrentItemWithPlayerItem(nullptr);
  view.play();
  EXPECT_EQ(view.player()->rate(), 0);
  EXPECT_EQ(view.urlString(), "");
}

TEST(PlayerViewTest, InsideAndFullScreenLayouts) {
  PlayerView view(ui::Rect(0, 0, 10, 10), "http://v/1.mp4");
  view.layoutInside(ui::Rect(0, 34, 375, 167));
  EXPECT_EQ(view.playerLayer().frame(), ui::Rect(0, 0, 375, 167));
  // The bar is 40 high and sits at the bottom: 167 - 40 = 127.
  EXPECT_EQ(view.controlBar().frame(), ui::Rect(0, 127, 375, 40));
  EXPECT_EQ(view.closeBtn().frame(), ui::Rect(5, 5, 30, 30));
  for (int turns : {1, -1}) {
    view.layoutFullScreen(375, 667, turns);
    EXPECT_EQ(view.transform(), ui::AffineTransform::rotation(turns * M_PI / 2));
    // The frame is the box before rotation, centred on the 375 × 667 screen: 187.5 - 333.5 = -146
    // across and 333.5 - 187.5 = 146 down. A quarter turn about that centre makes it cover the
    // screen, whichever way it turns.
    EXPECT_EQ(view.frame(), ui::Rect(-146, 146, 667, 375));
    EXPECT_EQ(view.controlBar().frame(), ui::Rect(0, 335, 667, 40));
    // The x value is half the long side less the button's width: 333.5 - 30 = 303.5.
    EXPECT_EQ(view.closeBtn().frame(), ui::Rect(303.5, 5, 30, 30));
  }
  // Going back inside must clear the rotation as well as set the frame, or the view would stay
  // turned.
  view.layoutInside(ui::Rect(0, 64, 320, 240));
  EXPECT_TRUE(view.transform().isIdentity());
  EXPECT_EQ(view.frame(), ui::Rect(0, 64, 320, 240));
}

TEST(PlayerViewTest, ItsLayerShowsAFrameOnlyWhileThePlayerHasAnItem) {
  ScopedManualClock clock;
  PlayerView view(ui::Rect(0, 0, 320, 180), "http://v/1.mp4");
  view.layoutInside(ui::Rect(0, 0, 320, 180));
  // At scale 1 a pixel matches a point, so the sample positions below can be read as view
  // coordinates.
  ui::Image shot = view.playerLayer().snapshot(1);
  // 16:9 fills 320 × 180: the first bar at the left, the last at the right.
  const ui::Color first = shot.pixelAt(10, 40), last = shot.pixelAt(310, 40);
  // Both bars have the same blue, so red is what tells the left one from the right one, and later
  // from the black of an empty player.
  EXPECT_NEAR(first.red, 0.75, 0.02);
  EXPECT_NEAR(first.blue, 0.75, 0.02);
  EXPECT_NEAR(last.red, 0, 0.02);
  EXPECT_NEAR(last.blue, 0.75, 0.02);
  view.player()->replaceCurrentItemWithPlayerItem(nullptr);
  shot = view.playerLayer().snapshot(1);
  EXPECT_NEAR(shot.pixelAt(10, 40).red, 0, 0.02) << "an empty player shows black";
}

}  // namespace
}  // namespace platform::media
