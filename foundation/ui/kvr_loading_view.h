// KVRLoadingView: the shared loading indicator, a 100 × 100 dark rounded
// square in the middle of the key window with a spinner or a tick and one
// or two lines of text. Showing it (with ignoreEvent) stops the
// application's touches until hiddenForcibly: gives them back; the
// indicator holds at most one such block however often it is shown. With
// the keyboard up it moves to y 120 and returns to the centre when the
// keyboard hides, unless ignoreKeyboardEvent is set. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view.h"

namespace platform {
class Timer;
struct Notification;
}  // namespace platform

namespace platform::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}  // namespace platform::ui

namespace foundation {

class KVRLoadingView;

class KVRLoadingViewDelegate {
 public:
  virtual ~KVRLoadingViewDelegate() = default;
  virtual void hideComplete(KVRLoadingView& indicator) = 0;
};

class KVRLoadingView : public platform::ui::View {
 public:
  static constexpr double kSide = 100;
  static constexpr double kKeyboardY = 120;
  static constexpr double kHideDelay = 1.5;

  // The shared instance, made (and subscribed to the keyboard) on first use.
  static std::shared_ptr<KVRLoadingView> currentIndicator();

  // A fresh indicator, not subscribed; currentIndicator() is the one screens
  // use.
  KVRLoadingView();
  ~KVRLoadingView() override;

  void show();
  // Gives the touches back; unless `force`, a still visible indicator stays
  // on screen. Otherwise the alpha becomes 0 and the delegate hears
  // hideComplete.
  void hiddenForcibly(bool force);
  // Fades out over `seconds`, then completes the hide.
  void hideWithDuration(double seconds);
  // Hides 1.5 s from now (forcibly) unless shown or persisted meanwhile.
  void hideAfterDelay();
  // Cancels a pending delayed hide and fades in over 0.1 s.
  void persist();

  // A text (even "") sets the main line, making its label; none drops the
  // label. Either way the spinner is shown.
  void setCenterMessage(std::optional<std::string> text);
  // The same for the second line, without touching the spinner.
  void setSubMessage(std::optional<std::string> text);
  void showSpinner();
  void showTickView();
  // Second line = text, no main line, then persist (in a window) or show.
  void displayActivity(const std::string& text);
  // As displayActivity, then hideAfterDelay.
  void displayCompleted(const std::string& text);
  // Keyboard notifications: did-show moves to y 120, did-hide re-centres.
  void resetPosition(const platform::Notification& notification);

  void setDelegate(std::weak_ptr<KVRLoadingViewDelegate> delegate) { delegate_ = std::move(delegate); }
  bool ignoreEvent() const { return ignoreEvent_; }
  void setIgnoreEvent(bool on) { ignoreEvent_ = on; }
  bool ignoreKeyboardEvent() const { return ignoreKeyboardEvent_; }
  void setIgnoreKeyboardEvent(bool on) { ignoreKeyboardEvent_ = on; }
  platform::ui::Label* centerMsg() const { return centerMsg_.get(); }
  platform::ui::Label* subMsg() const { return subMsg_.get(); }
  platform::ui::ActivityIndicatorView* spinner() const { return spinner_.get(); }
  platform::ui::ImageView* tickView() const { return tickView_.get(); }
  // Whether this indicator is holding the application's touches.
  bool isBlockingTouches() const { return blocks_ > 0; }

  // The centred frame on the screen.
  static platform::ui::Rect centredFrame();

 private:
  void subscribeToKeyboard();
  std::shared_ptr<platform::ui::Label> makeLabel(const platform::ui::Rect& frame);
  void cancelDelayedHide();
  void showOrPersist();
  void releaseTouches();

  std::weak_ptr<KVRLoadingViewDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> centerMsg_;
  std::shared_ptr<platform::ui::Label> subMsg_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> spinner_;
  std::shared_ptr<platform::ui::ImageView> tickView_;
  std::shared_ptr<platform::Timer> hideTimer_;
  bool ignoreKeyboardEvent_ = false;
  bool ignoreEvent_ = true;
  // Touch blocks this indicator holds: one per show, all ended by a hide.
  int blocks_ = 0;
  // Shows and persists so far; a fade that a later one overtook does not
  // complete.
  std::uint64_t shows_ = 0;
  bool subscribed_ = false;
};

}  // namespace foundation
