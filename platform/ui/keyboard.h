// The system keyboard stand-in. It has no keys: the UI driver types into the
// first responder directly. What it does is what screens observe: the
// keyboard notifications (system_notifications.h) with the phone's frames,
// duration and curve.
//
// Showing (an editable input became first responder, no keyboard up):
// will-change-frame and will-show now, did-change-frame and did-show 0.25 s
// later on the platform clock. The end frame is (0, H − K, W, K) for a
// screen of W × H points and a keyboard K high; the begin frame is the same
// rectangle just below the screen. Switching first responder between inputs
// while the keyboard is up posts will-show (and did-show) again with the same
// frame. Hiding posts the will/did-hide pair the other way round. A show or
// hide drops the did-notifications of the one before that are still pending.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/ui/geometry.h"

namespace platform::ui {

// A screen picture (Window::renderScreen) shows the keyboard while it is up
// as a plain area of this colour over its frame.
inline constexpr Color kKeyboardColor = Color::rgb255(209, 212, 217);
inline constexpr double kKeyboardAnimationDuration = 0.25;
inline constexpr int kKeyboardAnimationCurve = 7;

class Keyboard {
 public:
  static Keyboard& shared();

  bool isVisible() const;
  // The keyboard's height: the override when set, else the profile's
  // portrait or landscape height.
  double height() const;
  // e.g. 252 with the Chinese candidate bar; nullopt returns to the profile.
  void setHeight(std::optional<double> height);
  // In screen points: on screen while visible, just below it otherwise.
  Rect frame() const;

  // Called by the first-responder machinery; tests rarely need them.
  void show();
  void hide();
  // Posts will-change-frame now and did-change-frame 0.25 s later for a
  // keyboard of `height`, which becomes the height (visible or not).
  void postFrameChange(double height);

  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

 private:
  Keyboard() = default;
  void resetIfClockChanged() const;
  Rect shownFrame() const;
  Rect hiddenFrame() const;

  mutable bool visible_ = false;
  std::optional<double> height_;
  std::uint64_t serial_ = 0;  // of the last show or hide
};

}  // namespace platform::ui
