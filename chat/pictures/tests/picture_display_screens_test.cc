// The picture grid's cell and header and the one-picture screen: parts made
// once, the tick telling the delegate which cell, the header line, and the
// picture screen that a tap takes back, opened by name as the shell does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/pictures/look_over_photo_view_controller.h"
#include "chat/pictures/my_collection_view_cell.h"
#include "chat/pictures/reusable_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace message {
namespace {

namespace ui = platform::ui;

// Keeps the title of the button that was tapped. The title is all that tells one cell from another
// here, so a test has to set it before tapping.
class PictureCellTickRecorder : public MyCollectionViewCellDelegate {
 public:
  void clickButton(ui::Button& button) override { ticks.push_back(button.currentTitle()); }
  std::vector<std::string> ticks;
};

class PictureDisplayScreensTest : public foundation::testing::FoundationTest {
 protected:
  void TearDown() override { window_->setRootViewController(nullptr); }
  // The view keeps the frame that its caller gave it. settle() runs the layout, so frames that a
  // view works out for its children can be read only afterwards. Each call replaces the former
  // root screen.
  void showInWindow(const std::shared_ptr<ui::View>& view) {
    auto root = std::make_shared<ui::ViewController>();
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    root->view()->addSubview(view);
    driver_.settle();
  }
  ui::ScopedTextMeasurer measurer_{std::make_shared<ui::FakeTextMeasurer>()};
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  ui::UIDriver driver_;
};

TEST_F(PictureDisplayScreensTest, TheCellsTickTellsTheDelegateWhichCell) {
  auto cell = std::make_shared<MyCollectionViewCell>();
  cell->setFrame(ui::Rect(10, 100, 80, 80));
  // Addresses are compared and not values: two calls must return the very same part, or a title or
  // picture set through one call would be lost at the next.
  EXPECT_EQ(&cell->imageView(), &cell->imageView());
  EXPECT_EQ(&cell->overlayView(), &cell->overlayView());
  EXPECT_EQ(&cell->title(), &cell->title());
  // The tick is 35 points square and sits in the top right corner: 80 - 35 = 45 from the left
  // edge.
  EXPECT_EQ(cell->overlayView().frame(), ui::Rect(45, 0, 35, 35));
  EXPECT_EQ(cell->title().frame(), ui::Rect(0, 40, 80, 20));
  EXPECT_EQ(cell->title().textColor(), ui::Color::orangeColor());
  showInWindow(cell);
  EXPECT_EQ(cell->imageView().frame(), ui::Rect(0, 0, 80, 80));

  // Without a delegate a tick goes nowhere; with one it names the cell.
  cell->overlayView().setTitle("0,3");
  ASSERT_TRUE(driver_.tap(cell->overlayView()));
  auto recorder = std::make_shared<PictureCellTickRecorder>();
  cell->setDelegate(recorder);
  ASSERT_TRUE(driver_.tap(cell->overlayView()));
  // One entry after two taps shows that the tap made before the delegate was set is not kept and
  // delivered later.
  EXPECT_EQ(recorder->ticks, std::vector<std::string>{"0,3"});
  // A touch on the picture outside the tick is none.
  driver_.tapAt(ui::Point{10 + 20, 100 + 60});
  EXPECT_EQ(recorder->ticks.size(), 1u);
}

TEST_F(PictureDisplayScreensTest, TheHeaderShowsItsLineInGrey) {
  auto header = std::make_shared<ReusableView>();
  header->setFrame(ui::Rect(0, 0, 320, 30));
  header->setText("   2026-12-17");
  showInWindow(header);
  // The leading blanks are part of the line and must not be trimmed.
  EXPECT_EQ(header->text(), "   2026-12-17");
  EXPECT_EQ(header->label().text(), "   2026-12-17");
  EXPECT_EQ(header->label().frame(), ui::Rect(0, 0, 320, 30));
  EXPECT_EQ(header->label().font().pointSize(), 16);
  EXPECT_EQ(header->label().textColor(), foundation::UIAdapterUtil::getCustomGrayFontColor());
}

TEST_F(PictureDisplayScreensTest, ThePictureScreenOpensByNameAndATapTakesItBack) {
  // Registers the picture screens by name; makeScreen() below depends on it.
  installPictureDisplayScreens();
  auto screen = ui::makeScreen(LookOverPhotoViewController::kClassName);
  auto* look = dynamic_cast<LookOverPhotoViewController*>(screen.get());
  ASSERT_NE(look, nullptr);
  struct Case {
    std::string value;
    bool ok;
  };
  // Only a bare name of an existing picture is taken. A climbing path, a path with folders and an
  // unknown name are refused. The accepted value comes last, so the screen has a picture when it
  // is shown below.
  for (const Case& k : {Case{"../Info.plist", false}, Case{"DemoMedia/CameraRoll/IMG_0001.png", false},
                        Case{"no_such_picture.png", false}, Case{"photo_Selection@2x.png", true}}) {
    EXPECT_EQ(look->setOpenArguments(platform::Dictionary{{"image", k.value}}).isOk(), k.ok) << k.value;
  }
  // A dictionary without the "image" key is refused as well. The refusal leaves the picture
  // accepted before in place, which the later check for a non-null image depends on.
  EXPECT_FALSE(look->setOpenArguments(platform::Dictionary{{"path", "x.png"}}).isOk());

  auto nav = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  window_->setRootViewController(nav);
  window_->makeKeyAndVisible();
  nav->pushViewController(screen, false);
  driver_.settle();
  EXPECT_TRUE(nav->isNavigationBarHidden());
  ASSERT_NE(look->photoView(), nullptr);
  EXPECT_FALSE(look->photoView()->imageView().image().isNull());
  EXPECT_EQ(ui::UIDriver::frameInWindow(*look->photoView()), ui::Screen::bounds());

  ASSERT_TRUE(driver_.tap(*look->photoView()));
  driver_.wait(1);
  // Only the plain root is left, and the navigation bar that the picture screen had hidden is
  // back.
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_FALSE(nav->isNavigationBarHidden());
}

}  // namespace
}  // namespace message
