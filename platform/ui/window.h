// Windows and the screen. A window is the root of a view tree; visible
// windows are kept in level order (normal 0, status bar 1000, alert 2000),
// later ones above earlier ones of the same level, and touches go to the
// highest one whose hit test finds a view. The screen's size, scale and
// status bar come from the device profile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"
#include "platform/ui/view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

inline constexpr double kWindowLevelNormal = 0;
inline constexpr double kWindowLevelStatusBar = 1000;
inline constexpr double kWindowLevelAlert = 2000;

// The main screen, read from the device profile at each call.
struct Screen {
  // In points, in the current orientation.
  static Rect bounds();
  static double scale();
  // Points × scale (750 × 1334 for the golden profile).
  static Size pixelSize();
  // 20, or 40 during a call; 0 when hidden.
  static double statusBarHeight();
  static void setStatusBarHidden(bool hidden);
  static bool isStatusBarHidden();
  // The application's status bar style (dark text by default).
  static void setStatusBarStyle(StatusBarStyle style);
  static StatusBarStyle statusBarStyle();
  // The status bar shown in the default style, as at launch: a test's
  // screens leave no hidden bar behind for the next test's layout.
  static void resetForTesting();
};

class Window : public View {
 public:
  // Screen-sized, hidden until made visible.
  Window();
  explicit Window(const Rect& frame);
  ~Window() override;

  const char* className() const override { return "UIWindow"; }

  double windowLevel() const { return level_; }
  void setWindowLevel(double level);

  // Setting a controller replaces the window's content with its view and,
  // on a visible window, runs the appearance calls (old: will disappear,
  // new: will appear, layout, old: did disappear, new: did appear).
  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // Shows the window (the root controller appears) and makes it key.
  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  // Shows or hides the window; hiding takes it off the visible list.
  void setVisible(bool visible);
  bool isVisible() const { return visible_; }

  // The key window, or null.
  static Window* keyWindow();
  // Visible windows, lowest level first.
  static std::vector<Window*> visibleWindows();
  // The window that takes a touch at `screenPoint` and the view it hits, or
  // {null, null}.
  static std::pair<Window*, View*> hitTestScreen(Point screenPoint);
  // Lays out every visible window (the pass views schedule when marked).
  static void layoutVisibleWindows();

  // Screen point ↔ this window's coordinates.
  Point convertFromScreen(Point p) const;
  Point convertToScreen(Point p) const;

  // The window drawn at the screen's scale, after a layout pass, on an
  // opaque white base.
  Image renderImage();
  Status writePng(const std::string& path);
  // Every visible window, lowest level first, at the screen's size and
  // scale: what the phone would show (alerts over the app).
  static Image renderScreen();

 private:
  void install(const std::shared_ptr<ViewController>& controller);

  double level_ = kWindowLevelNormal;
  bool visible_ = false;
  std::shared_ptr<ViewController> root_;
  std::uint64_t order_ = 0;  // when it became visible, for ties in level
};

}  // namespace platform::ui
