// Two ways business screens show that work is under way:
// - VeskQRM_CommentConfig: a spinner overlay (black bezel at 0.7) around a
//   store-API call, and one-second success and failure notices, on the
//   platform's progress overlay; hiding and the notices run in a task on
//   the main loop, after the caller's current work.
// - beginLoading / endLoading (the view category "Common") with
//   KTWLoadingView: a ring ("LoadingLoop") turning by 120° and a bee
//   ("LoadingBee") fading by thirds, one 0.25 s linear step after another
//   on the platform clock, until endLoading hides it; it leaves the view
//   when its running step ends. Each view keeps its one indicator for the
//   next beginLoading. Main thread.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/view.h"

namespace business {

class VeskQRM_CommentConfig {
 public:
  static constexpr double kNoticeSeconds = 1.0;

  // A spinner labelled with the text ("" shows none), shown animated; it
  // leaves the view when hidden.
  static std::shared_ptr<platform::ui::ProgressOverlay> showHud(platform::ui::View& view, const std::string& text);
  // Hides the topmost overlay on the view (animated), on a later turn;
  // nothing without one.
  static void hideHud(platform::ui::View& view);
  // The text (details label) and the image, if any, for 1 s; added to the
  // view on a later turn.
  static std::shared_ptr<platform::ui::ProgressOverlay> showHudSuccess(const std::string& text,
                                                                       platform::ui::View& rootView,
                                                                       const platform::ui::Image& image = {});
  static std::shared_ptr<platform::ui::ProgressOverlay> showHudFailed(const std::string& text,
                                                                      platform::ui::View& rootView,
                                                                      const platform::ui::Image& image = {});
};

class KTWLoadingView : public platform::ui::View {
 public:
  static constexpr double kStepSeconds = 0.25;
  static constexpr double kAngleStep = 120;

  explicit KTWLoadingView(const platform::ui::Rect& frame);
  const char* className() const override { return "KTWLoadingView"; }

  bool isLoading() const { return isLoading_; }
  double loopAngle() const { return loopAngle_; }
  double beeAlpha() const { return beeAlpha_; }
  platform::ui::ImageView& loopView() { return *loopView_; }
  platform::ui::ImageView& beeView() { return *beeView_; }

  // Shows the indicator; starts the steps unless they run already.
  void startAnimating();
  // Hides it at once; the running step ends the chain.
  void stopAnimating();

  void layoutSubviews() override;

 private:
  void loadingAnimation();
  void reset();

  bool isLoading_ = false;
  std::shared_ptr<platform::ui::ImageView> loopView_;
  std::shared_ptr<platform::ui::ImageView> beeView_;
  double loopAngle_ = 0;
  double beeAlpha_ = 1;
  double alphaStep_ = 1.0 / 3;
  unsigned chain_ = 0;
};

// Covers the view with its indicator (made on first use, the view's bounds,
// the topmost subview, following the view's size) and starts it.
void beginLoading(platform::ui::View& view);
// Stops the view's indicator, when it has one.
void endLoading(platform::ui::View& view);
// The view's indicator; null before the first beginLoading.
std::shared_ptr<KTWLoadingView> loadingView(const platform::ui::View& view);
void setLoadingView(platform::ui::View& view, std::shared_ptr<KTWLoadingView> indicator);

}  // namespace business
