// Turning a screen that shows a web page between portrait and landscape, for
// web apps (the bridge's "changeDirection" and the web-app screen's
// "target.screen" command). The screen keeps its web view as the subview
// with view tag 101; the screen's navigation view turns with it. Main thread.
#pragma once

namespace platform::ui {
class ViewController;
}

namespace apps {

inline constexpr int kWebViewOrientationTag = 101;
inline constexpr int kWebDirectionPortrait = 1;

// 1: portrait, status and navigation bars shown, the navigation view
// untransformed and screen-sized, the web view the screen's width and its
// height less the status bar and 44 points (origin kept). Any other value:
// landscape, both bars hidden, the navigation view a quarter turn (π/2)
// with the screen's height as width, the web view at the origin with the
// screen's height as width and its width as height. Animated over the
// status bar's rotation time. A screen without a navigation controller turns
// only its web view.
void changeWebViewOrientation(platform::ui::ViewController& screen, int direction);

}  // namespace apps
