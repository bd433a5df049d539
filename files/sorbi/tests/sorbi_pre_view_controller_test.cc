// The photo preview: one page per photo with the indicator following the
// swipes, and an empty list.
#include "files/sorbi/sorbi_pre_view_controller.h"

#include <gtest/gtest.h>

#include "foundation/tests/foundation_test_env.h"
#include "platform/files.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace files {
namespace {

namespace ui = platform::ui;

// The window and driver are members, so a test starts with fresh ones. The navigation stack is
// created later, in show(), because it needs the window to be there first.
class SorbiPreviewTest : public foundation::testing::FoundationTest {
 protected:
  // Takes the pushed screen off the window before the members are destroyed.
  void TearDown() override { window_->setRootViewController(nullptr); }

  // Writes a real 40 by 30 JPEG, since the page test expects a decoded image and not just a file
  // that exists. The index in the name keeps several photos of one test apart.
  std::string photo(int i) {
    const std::string path = home_.base() + "/photo_" + std::to_string(i) + ".jpg";
    auto bytes = ui::Image::blank(40, 30).encodeJpeg(0.7);
    EXPECT_TRUE(bytes.ok());
    EXPECT_TRUE(platform::atomicWrite(path, platform::Data(bytes->begin(), bytes->end())).isOk());
    return path;
  }
  // The paths are handed over before the push, so they are in place when the screen comes to build
  // its view. settle() then lets the layout finish, and the frames can be read as soon as this
  // returns.
  std::shared_ptr<SorbiPreViewController> show(std::vector<std::string> paths) {
    auto screen = std::make_shared<SorbiPreViewController>();
    screen->setDataArray(std::move(paths));
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }

  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

TEST_F(SorbiPreviewTest, ThreePhotosGiveThreePagesAndTwoSwipesMarkTheThirdDot) {
  // The third path is never written. It must still take up a page, or the page count and the dots
  // would no longer match the list.
  auto screen = show({photo(0), photo(1), home_.base() + "/missing.jpg"});
  EXPECT_EQ(screen->title(), "图片查看");
  ASSERT_EQ(screen->pages().size(), 3u);
  EXPECT_FALSE(screen->pages()[0]->image().isNull());
  EXPECT_TRUE(screen->pages()[2]->image().isNull());  // unreadable: an empty page
  // Page positions are checked as multiples of the view's own width, so the test does not depend
  // on a screen size.
  const double w = screen->view()->bounds().width();
  EXPECT_EQ(screen->pages()[1]->frame().x(), w);
  EXPECT_EQ(screen->pages()[0]->contentMode(), ui::ContentMode::ScaleAspectFill);
  EXPECT_EQ(screen->scrollview()->contentSize().width, 3 * w);
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 3);
  EXPECT_EQ(screen->pageControl()->currentPage(), 0);

  ASSERT_TRUE(driver_.swipe(*screen->scrollview(), ui::kSwipeLeft));
  // The scroll has to come to rest before the dot and the offset are read.
  driver_.wait(2);
  EXPECT_EQ(screen->pageControl()->currentPage(), 1);
  ASSERT_TRUE(driver_.swipe(*screen->scrollview(), ui::kSwipeLeft));
  driver_.wait(2);
  // Pages count from zero: two swipes of one page each end at offset 2 * w, which is the third
  // photo and dot 2.
  EXPECT_EQ(screen->scrollview()->contentOffset().x, 2 * w);
  EXPECT_EQ(screen->pageControl()->currentPage(), 2);
}

TEST_F(SorbiPreviewTest, NoPhotosGiveAnEmptyAreaAndNoDots) {
  auto screen = show({});
  EXPECT_TRUE(screen->pages().empty());
  EXPECT_EQ(screen->scrollview()->contentSize().width, 0);
  EXPECT_EQ(screen->pageControl()->numberOfPages(), 0);
}

}  // namespace
}  // namespace files
