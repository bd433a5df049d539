// DSKAlertView: the meeting screens' feedback, on the platform's progress
// overlay.
// - A progress overlay: a transparent view over the target's bounds that
//   takes every touch, holding a dark square box (a third of the width) with
//   a large spinner and a message of up to two lines. It stays until the
//   request that showed it dismisses it: each show hands back its own
//   overlay, so one request never takes another's away.
// - A message toast: a dark rounded box of one or two lines placed by the
//   screen's centre line plus an offset, over a touch blocker; it fades in
//   over 0.2 s and both go 1 s later (3 s for the plain form), on the
//   platform clock. Toasts never replace each other.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"

namespace meetings {

class DSKAlertView : public platform::ui::ProgressOverlay {
 public:
  static constexpr int kProgressTag = 1111;
  static constexpr double kToastFadeSeconds = 0.2;
  static constexpr double kToastSeconds = 1;
  static constexpr double kLongToastSeconds = 3;
  static constexpr double kDefaultToastOffset = -70;
  static constexpr double kToastFontSize = 16;

  // initWithView: over the container's bounds, not yet shown.
  explicit DSKAlertView(platform::ui::View& container);
  const char* className() const override { return "DSKAlertView"; }

  // A progress overlay with `message` on `view`, the box's top at
  // `yPosition` (0 centres it), shown. Keep it to dismiss this one.
  static std::shared_ptr<DSKAlertView> showProgressViewWithMsg(const std::string& message, platform::ui::View& view,
                                                               float yPosition = 0);
  // Stops the overlay's spinner now and takes it away on the next turn of
  // the main loop. Null, or one already gone, does nothing.
  static void dismissProgress(const std::shared_ptr<DSKAlertView>& overlay);
  // A toast on `view`, moved by `yOffset` from the screen's centre line.
  static void showAlertViewWithMsg(const std::string& message, platform::ui::View& view, double yOffset);
  // The same at -70, for 3 s.
  static void showAlertViewWithMsg(const std::string& message, platform::ui::View& view);

  bool canClose = false;
  float yPosition = 0;
  // 0: the close badge closes; 1: a tap anywhere; other: no way to close.
  std::int64_t closeType = 0;
  std::string text;

  void show();
  void close();

  platform::ui::View& contentView() { return bezel(); }
  platform::ui::ActivityIndicatorView& aiView() { return spinner(); }
  platform::ui::Label& textLabel() { return label(); }
  platform::ui::ImageView& closeBn() const { return *closeBn_; }
  platform::ui::View* containerView() const { return container_.lock().get(); }

  void layoutSubviews() override;

 private:
  static void showToast(const std::string& message, platform::ui::View& view, double yOffset, double hold);

  std::weak_ptr<platform::ui::View> container_;
  std::shared_ptr<platform::ui::ImageView> closeBn_;
  bool twoLines_ = false;
};

}  // namespace meetings
