/*
 * Keeps the keyboard's visibility and height and turns changes to them into notifications carrying
 * a begin and an end frame. Frames are computed on demand from the device profile, so they follow
 * its orientation. Showing, hiding and changing the height each post the will-notifications at
 * once and queue the did-notifications for the end of the animation. A serial number shared by
 * show() and hide() lets a queued pair find out that it has been overtaken.
 */
#include "platform/ui/keyboard.h"

#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/internal_ui.h"

namespace platform::ui {
namespace {

Value frameOf(const Rect& r) { return frameValue(r.x(), r.y(), r.width(), r.height()); }

void post(const char* name, const Rect& begin, const Rect& end) {
  Dictionary info{{UIKeyboardFrameBeginUserInfoKey, frameOf(begin)},
                  {UIKeyboardFrameEndUserInfoKey, frameOf(end)},
                  {UIKeyboardAnimationDurationUserInfoKey, kKeyboardAnimationDuration},
                  {UIKeyboardAnimationCurveUserInfoKey, kKeyboardAnimationCurve}};
  NotificationCenter::defaultCenter().post(name, Value(), std::move(info));
}

bool isLandscape(const DeviceProfile& p) {
  return p.orientation == InterfaceOrientation::LandscapeLeft || p.orientation == InterfaceOrientation::LandscapeRight;
}

// Screen size in the current orientation.
Size screenSize(const DeviceProfile& p) {
  // The profile's sizes are the portrait ones, so landscape swaps them: 320 × 568 becomes 568 ×
  // 320.
  return isLandscape(p) ? Size{p.screenHeight, p.screenWidth} : Size{p.screenWidth, p.screenHeight};
}

}  // namespace

Keyboard& Keyboard::shared() {
  static Keyboard* k = new Keyboard();  // process-wide, like the phone's
  // Done on each access, so state from an earlier clock is dropped before the caller sees it.
  k->resetIfClockChanged();
  return *k;
}

void Keyboard::resetIfClockChanged() const {
  static const Clock* seen = nullptr;
  // A keyboard left up by the previous test's clock is down for the next.
  if (internal::clockChanged(seen)) visible_ = false;
}

bool Keyboard::isVisible() const { return visible_; }

double Keyboard::height() const {
  // The override applies in both orientations; the profile is asked only without one.
  if (height_) return *height_;
  DeviceProfile p = deviceProfile();
  return isLandscape(p) ? p.keyboardHeightLandscape : p.keyboardHeightPortrait;
}

void Keyboard::setHeight(std::optional<double> height) { height_ = height; }

Rect Keyboard::shownFrame() const {
  Size s = screenSize(deviceProfile());
  const double k = height();
  // On a 320 × 568 screen a keyboard 216 high is at (0, 352, 320, 216) when shown and at (0, 568,
  // 320, 216) when hidden.
  return Rect(0, s.height - k, s.width, k);
}

Rect Keyboard::hiddenFrame() const {
  Size s = screenSize(deviceProfile());
  return Rect(0, s.height, s.width, height());
}

Rect Keyboard::frame() const { return visible_ ? shownFrame() : hiddenFrame(); }

void Keyboard::show() {
  checkMainThread("Keyboard::show");
  const Rect end = shownFrame();
  // Already up (a switch between inputs): the same frame again.
  const Rect begin = visible_ ? end : hiddenFrame();
  visible_ = true;
  post(UIKeyboardWillChangeFrameNotification, begin, end);
  post(UIKeyboardWillShowNotification, begin, end);
  // A later show or hide supersedes the did-notifications still pending.
  const std::uint64_t serial = ++serial_;
  // The frames are captured by value, so the did-pair repeats those of the will-pair even if the
  // height or orientation changes meanwhile. Capturing this is fine because the shared keyboard is
  // never deleted.
  dispatchAfterMain(kKeyboardAnimationDuration, [this, serial, begin, end] {
    if (serial != serial_) return;
    post(UIKeyboardDidChangeFrameNotification, begin, end);
    post(UIKeyboardDidShowNotification, begin, end);
  });
}

void Keyboard::hide() {
  checkMainThread("Keyboard::hide");
  // Hiding a keyboard that is already down posts nothing and leaves the serial alone.
  if (!visible_) return;
  visible_ = false;
  const Rect begin = shownFrame();
  const Rect end = hiddenFrame();
  post(UIKeyboardWillChangeFrameNotification, begin, end);
  post(UIKeyboardWillHideNotification, begin, end);
  const std::uint64_t serial = ++serial_;
  dispatchAfterMain(kKeyboardAnimationDuration, [this, serial, begin, end] {
    // If show() runs at 0 s and hide() at 0.1 s, the block due at 0.25 s finds a newer serial and
    // stays silent; this one posts at 0.35 s.
    if (serial != serial_) return;
    post(UIKeyboardDidChangeFrameNotification, begin, end);
    post(UIKeyboardDidHideNotification, begin, end);
  });
}

void Keyboard::postFrameChange(double height) {
  // frame() is read on both sides of the assignment to get the old and new rectangles. While
  // hidden, both start at the bottom edge of the screen and differ only in height.
  const Rect begin = frame();
  height_ = height;
  const Rect end = frame();
  post(UIKeyboardWillChangeFrameNotification, begin, end);
  dispatchAfterMain(kKeyboardAnimationDuration,
                    [begin, end] { post(UIKeyboardDidChangeFrameNotification, begin, end); });
}

}  // namespace platform::ui
