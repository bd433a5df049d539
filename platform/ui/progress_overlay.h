// The progress overlay: a view laid over another view (or the key window)
// with a rounded bezel holding a spinner, a caller's custom view or nothing
// (text only), a main label and a details label. While shown it swallows
// touches unless user interaction is switched off, so the views beneath
// take them. Hiding may be delayed (on the platform clock) and may remove
// the overlay from its parent. Main thread.
#pragma once

#include <memory>

#include "platform/ui/controls.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace platform {
class Timer;
}

namespace platform::ui {

enum class ProgressOverlayMode { Spinner, CustomView, Text };

class ProgressOverlay : public View {
 public:
  static constexpr double kAnimationDuration = 0.3;

  // Covers `frame`; hidden until shown.
  explicit ProgressOverlay(const Rect& frame);
  ~ProgressOverlay() override;
  const char* className() const override { return "MBProgressHUD"; }

  // A new overlay over `view`'s bounds, added on top of its subviews and
  // shown.
  static std::shared_ptr<ProgressOverlay> showOn(View& view, bool animated);
  // The topmost overlay on `view` (the last added), or null.
  static ProgressOverlay* forView(const View& view);
  // Hides the topmost overlay on `view`; false when there is none.
  static bool hideFor(View& view, bool animated);

  ProgressOverlayMode mode() const { return mode_; }
  void setMode(ProgressOverlayMode mode);
  // Shown in CustomView mode (null: an empty bezel area).
  const std::shared_ptr<View>& customView() const { return custom_; }
  void setCustomView(std::shared_ptr<View> view);
  Label& label() { return *label_; }
  Label& detailsLabel() { return *details_; }
  // Between the bezel's edge and its content (default 20).
  double margin() const { return margin_; }
  void setMargin(double margin);
  Color bezelColor() const { return bezel_->backgroundColor().value_or(Color::clearColor()); }
  void setBezelColor(Color color) { bezel_->setBackgroundColor(color); }
  bool removeFromSuperViewOnHide() const { return removeOnHide_; }
  void setRemoveFromSuperViewOnHide(bool on) { removeOnHide_ = on; }
  ActivityIndicatorView& spinner() { return *spinner_; }
  View& bezel() { return *bezel_; }

  void showAnimated(bool animated);
  // Hides now (fading when animated); hidden, the overlay leaves its parent
  // when removeFromSuperViewOnHide is on.
  void hideAnimated(bool animated);
  // Hides after `delay` seconds; a later call replaces an earlier one.
  void hideAnimated(bool animated, double delay);
  bool isShowing() const { return showing_; }

  void layoutSubviews() override;

 private:
  void finishHiding();

  ProgressOverlayMode mode_ = ProgressOverlayMode::Spinner;
  std::shared_ptr<View> bezel_;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  std::shared_ptr<View> custom_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Label> details_;
  double margin_ = 20;
  bool removeOnHide_ = false;
  bool showing_ = false;
  std::shared_ptr<Timer> hideTimer_;
};

}  // namespace platform::ui
