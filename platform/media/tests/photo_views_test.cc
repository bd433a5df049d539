/*
 * Drives the photo grid and the zooming photo view with simulated taps and checks what their
 * callbacks report. Grid and Tapper are small recorders: the first logs item calls as text, the
 * second counts single taps. The fixture supplies the window, the manual clock and the driver, and
 * each test installs its own root controller before it taps.
 */
#include "platform/media/ui/photo_views.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/test_clock.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "platform/media/tests/demo_media.h"

namespace platform::media {
namespace {

// A grid as a screen builds it on the base: it hears both item calls.
class Grid : public AssetGridController {
 public:
  void didSelectedAsset(AssetGridItem& item) override {
    // The state is read inside the callback, so "on" or "off" also shows that the item had already
    // changed when the call came.
    calls.push_back("select " + std::to_string(item.index()) + (item.isSelected() ? " on" : " off"));
  }
  void didSelectedAssetDetail(AssetGridItem& item) override { calls.push_back("detail " + std::to_string(item.index())); }
  std::vector<std::string> calls;
};

class Tapper : public ZoomingPhotoViewDelegate {
 public:
  void didTapPhotoView(ZoomingPhotoView&) override { ++taps; }
  int taps = 0;
};

class PhotoViewsTest : public ::testing::Test {
 protected:
  ScopedManualClock clock_;
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(PhotoViewsTest, GridItemsTickAndAskForTheirDetail) {
  std::vector<std::shared_ptr<Asset>> assets;
  for (int i = 1; i <= 4; ++i) {
    // Ids run from 1 to 4 while grid indexes start at 0, so item 2 shows IMG_0003.png.
    assets.push_back(std::make_shared<Asset>(demoRoll() + "/IMG_000" + std::to_string(i) + ".png", AssetType::Photo, i));
  }
  auto grid = std::make_shared<Grid>();
  grid->setAssets(assets);
  window_->setRootViewController(std::make_shared<AssetPickerController>(grid));
  window_->makeKeyAndVisible();
  driver_.settle();

  ASSERT_EQ(grid->items().size(), 4u);
  EXPECT_TRUE(driver_.tap(grid->items()[2]->tickButton()));
  EXPECT_TRUE(driver_.tap(grid->items()[0]->tickButton()));
  // The second tap on item 2 unticks it, which leaves item 0 as the one selected. Tapping the
  // image of item 1 asks for its detail and does not tick it.
  EXPECT_TRUE(driver_.tap(grid->items()[2]->tickButton()));
  EXPECT_TRUE(driver_.tap(grid->items()[1]->imageView()));
  driver_.wait(0.5);
  EXPECT_EQ(grid->calls, (std::vector<std::string>{"select 2 on", "select 0 on", "select 2 off", "detail 1"}));
  EXPECT_EQ(grid->selectedCount(), 1);
  ASSERT_EQ(grid->selectedItems().size(), 1u);
  // This compares pointers: the grid hands back the very asset it was given, not an equal copy.
  EXPECT_EQ(grid->selectedItems()[0]->asset(), assets[0]);
}

TEST_F(PhotoViewsTest, DoubleTapZoomsInAndOutAndASingleTapReachesTheDelegate) {
  auto root = std::make_shared<ui::ViewController>();
  window_->setRootViewController(root);
  window_->makeKeyAndVisible();
  auto photo = std::make_shared<ZoomingPhotoView>(root->view()->bounds());
  auto tapper = std::make_shared<Tapper>();
  photo->setPhotoDelegate(tapper);
  photo->setImage(Asset(demoRoll() + "/IMG_0001.png", AssetType::Photo, 1).fullScreenImage());
  root->view()->addSubview(photo);
  driver_.settle();

  // zoomAt() works as a toggle: the first call animates to a scale of 3, and the same call while
  // zoomed goes back. The scale is checked after the animation has ended.
  photo->zoomAt({100, 100});
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_NEAR(photo->zoomScale(), 3, 1e-6);
  EXPECT_TRUE(photo->isZoomed());
  photo->zoomAt({100, 100});
  ASSERT_TRUE(driver_.waitForAnimations());
  EXPECT_FALSE(photo->isZoomed());

  EXPECT_TRUE(driver_.tap(*photo));
  driver_.wait(1);
  // The two zoomAt() calls do not count as taps, so the total is 1.
  EXPECT_EQ(tapper->taps, 1);
}

}  // namespace
}  // namespace platform::media
