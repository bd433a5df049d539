/*
 * Picks the portrait or landscape layout from one number, switches the bars first, then moves the
 * navigation view and the tagged web view in one animation block.
 */
#include "apps/web/web_view_orientation.h"

#include <numbers>

#include "platform/ui/animation.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace apps {

namespace ui = platform::ui;

namespace {

// The phone's status-bar rotation time.
constexpr double kOrientationAnimationDuration = 0.3;
constexpr double kNavigationBarHeight = 44;

}  // namespace

void changeWebViewOrientation(ui::ViewController& screen, int direction) {
  ui::View* web = screen.view()->viewWithTag(kWebViewOrientationTag);
  ui::NavigationController* nav = screen.navigationController();
  const ui::Rect bounds = ui::Screen::bounds();
  const double width = bounds.width();
  const double height = bounds.height();
  if (direction == kWebDirectionPortrait) {
    ui::Screen::setStatusBarHidden(false);
    if (nav) nav->setNavigationBarHidden(false, true);
    // The block borrows the locals by reference, so it has to run before this function returns.
    ui::animate(kOrientationAnimationDuration, [&] {
      if (nav) {
        // The rotation is cleared first, so the frame below is set on an upright view.
        nav->view()->setTransform(ui::AffineTransform::identity());
        nav->view()->setFrame(ui::Rect(0, 0, width, height));
      }
      if (web) {
        const ui::Rect f = web->frame();
        // On a 320 by 480 screen with a 20-point status bar the height is 480 - 20 - 44 = 416.
        web->setFrame(ui::Rect(f.x(), f.y(), width, height - ui::Screen::statusBarHeight() - kNavigationBarHeight));
      }
    });
    return;
  }
  // Every direction but 1 lands here, 0 and negatives included.
  ui::Screen::setStatusBarHidden(true);
  if (nav) nav->setNavigationBarHidden(true, true);
  ui::animate(kOrientationAnimationDuration, [&] {
    if (nav) {
      nav->view()->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
      nav->view()->setFrame(ui::Rect(0, 0, height, width));
    }
    if (web) web->setFrame(ui::Rect(0, 0, height, width));
  });
}

}  // namespace apps
