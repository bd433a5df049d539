/*
 * Shows and clears two kinds of busy sign. The overlay calls leave hiding and the notices to
 * main-loop tasks, which cope with a target that has gone by then. The indicator runs as a chain
 * of animation steps: beginLoading takes the view's KTWLoadingView from a table or makes it, adds
 * it and starts it, and each step's completion starts the next while loading lasts. endLoading
 * just hides it and clears the flag; the completion of the step still running then takes it off
 * the view and resets it.
 */
#include "subapps/business/shell/ui/loading.h"

#include <map>
#include <numbers>

#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/animation.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kNoticeBezel = ui::Color::rgba(0, 0, 0, 0.7);

std::string threadName() { return platform::isMainThread() ? "main thread" : "another thread"; }

// The notices: built now, shown on a later turn of the main loop.
std::shared_ptr<ui::ProgressOverlay> notice(const std::string& text, ui::View& rootView, const ui::Image& image,
                                            const char* taskLog) {
  auto overlay = std::make_shared<ui::ProgressOverlay>(rootView.bounds());
  // Held weakly: a waiting notice does not keep a closed screen's view alive, and is dropped when
  // that view has gone.
  std::weak_ptr<ui::View> host = rootView.weak_from_this();
  // Written by the task before it checks the view, so a failure is logged even when its screen has
  // gone. A null taskLog gives an empty text, which logs nothing.
  const std::string log = taskLog ? std::string(taskLog) + text : "";
  platform::dispatchAsyncMain([host, overlay, text, image, log] {
    if (!log.empty()) platform::debugLog(log);
    auto view = host.lock();
    if (!view) return;
    overlay->setBezelColor(kNoticeBezel);
    view->addSubview(overlay);
    overlay->setCustomView(std::make_shared<ui::ImageView>(image));
    overlay->setMode(ui::ProgressOverlayMode::CustomView);
    overlay->detailsLabel().setText(text);
    overlay->setRemoveFromSuperViewOnHide(true);
    overlay->showAnimated(true);
    // Asked for in the same task as the show, so the second does not include the wait for the main
    // loop.
    overlay->hideAnimated(true, VeskQRM_CommentConfig::kNoticeSeconds);
  });
  return overlay;
}

}  // namespace

std::shared_ptr<ui::ProgressOverlay> VeskQRM_CommentConfig::showHud(ui::View& view, const std::string& text) {
  auto overlay = ui::ProgressOverlay::showOn(view, true);
  overlay->label().setText(text);
  overlay->setBezelColor(kNoticeBezel);
  overlay->setRemoveFromSuperViewOnHide(true);
  platform::debugLog("VeskQRM_CommentConfig show " + threadName());
  return overlay;
}

void VeskQRM_CommentConfig::hideHud(ui::View& view) {
  // The overlay is picked now and hidden later: hideHud followed at once by showHud hides the old
  // spinner and leaves the new one.
  ui::ProgressOverlay* top = ui::ProgressOverlay::forView(view);
  if (!top) return;
  std::weak_ptr<ui::View> overlay = top->weak_from_this();
  platform::dispatchAsyncMain([overlay] {
    if (auto o = std::dynamic_pointer_cast<ui::ProgressOverlay>(overlay.lock())) o->hideAnimated(true);
  });
}

std::shared_ptr<ui::ProgressOverlay> VeskQRM_CommentConfig::showHudSuccess(const std::string& text,
                                                                           ui::View& rootView,
                                                                           const ui::Image& image) {
  // Logged at the call itself; the null prefix below keeps the task from logging it again.
  platform::debugLog("VeskQRM_CommentConfig Success " + text);
  return notice(text, rootView, image, nullptr);
}

std::shared_ptr<ui::ProgressOverlay> VeskQRM_CommentConfig::showHudFailed(const std::string& text, ui::View& rootView,
                                                                          const ui::Image& image) {
  return notice(text, rootView, image, "VeskQRM_CommentConfig fail ");
}

// ---- KTWLoadingView ----

KTWLoadingView::KTWLoadingView(const ui::Rect& frame) : View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  loopView_ = std::make_shared<ui::ImageView>(subAppImage("LoadingLoop"));
  beeView_ = std::make_shared<ui::ImageView>(subAppImage("LoadingBee"));
  // The pictures keep their own size; layoutSubviews just centres them in whatever frame the
  // indicator gets.
  loopView_->sizeToFit();
  beeView_->sizeToFit();
  addSubview(loopView_);
  addSubview(beeView_);  // above the ring
}

void KTWLoadingView::layoutSubviews() {
  View::layoutSubviews();
  const ui::Point centre{bounds().width() / 2, bounds().height() / 2};
  for (ui::ImageView* v : {loopView_.get(), beeView_.get()}) v->setCenter(centre);
}

void KTWLoadingView::startAnimating() {
  setHidden(false);
  // A repeated start does no more than unhide. Without this return two chains would advance the
  // same angle and opacity.
  if (isLoading_) return;
  isLoading_ = true;
  // A step of a stopped chain may still be running: the new chain starts
  // afresh, and the old one ends without touching it.
  ++chain_;
  reset();
  loadingAnimation();
}

void KTWLoadingView::stopAnimating() {
  setHidden(true);
  // chain_ stays as it is, so the running step's completion still matches and does the clean-up.
  isLoading_ = false;
}

void KTWLoadingView::loadingAnimation() {
  // After reset the first step turns to 120° and flips the opacity step to −1/3, giving 2/3; the
  // second gives 240° and 1/3.
  loopAngle_ += kAngleStep;
  // Compared as it stands: rounding may carry the opacity one step below 0
  // before it turns (shown clamped).
  if (beeAlpha_ >= 1 || beeAlpha_ <= 0) alphaStep_ = -alphaStep_;
  beeAlpha_ += alphaStep_;
  std::weak_ptr<ui::View> weak = weak_from_this();
  const unsigned chain = chain_;
  ui::animate(
      kStepSeconds, 0, ui::kAnimationCurveLinear,
      [this] {
        loopView_->setTransform(ui::AffineTransform::rotation(loopAngle_ * std::numbers::pi / 180));
        beeView_->setAlpha(beeAlpha_);
      },
      [weak, chain](bool) {
        auto self = std::static_pointer_cast<KTWLoadingView>(weak.lock());
        // Stopped and started again within one step, chain_ goes from 1 to 2: the completion that
        // captured 1 returns here and does not take the restarted indicator off the view.
        if (!self || self->chain_ != chain) return;
        if (self->isLoading_ && self->superview()) {
          self->loadingAnimation();
          return;
        }
        self->removeFromSuperview();
        self->reset();
      });
}

void KTWLoadingView::reset() {
  loopAngle_ = 0;
  beeAlpha_ = 1;
  // Positive because the first step finds the opacity at 1 and flips it. A negative start would be
  // flipped upwards and take the bee to 4/3 instead of fading it.
  alphaStep_ = 1.0 / 3;
  loopView_->setTransform(ui::AffineTransform::identity());
  beeView_->setAlpha(1);
}

// ---- The view category ----

namespace {

// Each view's indicator, by the view; entries of views that are gone are
// dropped on the next use.
struct Kept {
  // Weak, so the table keeps no view alive; the strong indicator beside it survives being taken
  // off its view.
  std::weak_ptr<const ui::View> view;
  std::shared_ptr<KTWLoadingView> indicator;
};
std::map<const ui::View*, Kept>& kept() {
  static std::map<const ui::View*, Kept> table;
  return table;
}

// Runs before each lookup because the keys are bare addresses: a new view made at a dead view's
// address would otherwise be given the old indicator.
void prune() {
  for (auto it = kept().begin(); it != kept().end();) it = it->second.view.expired() ? kept().erase(it) : ++it;
}

}  // namespace

std::shared_ptr<KTWLoadingView> loadingView(const ui::View& view) {
  prune();
  auto it = kept().find(&view);
  return it == kept().end() ? nullptr : it->second.indicator;
}

// Changes the table alone: an indicator that is replaced, or dropped by passing null, stays in
// whatever view holds it.
void setLoadingView(ui::View& view, std::shared_ptr<KTWLoadingView> indicator) {
  prune();
  if (!indicator) {
    kept().erase(&view);
    return;
  }
  kept()[&view] = Kept{view.weak_from_this(), std::move(indicator)};
}

void beginLoading(ui::View& view) {
  auto indicator = loadingView(view);
  if (!indicator) {
    indicator = std::make_shared<KTWLoadingView>(view.bounds());
    setLoadingView(view, indicator);
  }
  // Needed on later uses too, since the indicator leaves the view when its chain ends. It comes
  // before startAnimating because a completed step goes on only if the indicator has a superview.
  view.addSubview(indicator);
  view.bringSubviewToFront(indicator.get());
  // Set on each use: the view may have changed size while its kept indicator was out of it.
  indicator->setFrame(ui::Rect(ui::Point{0, 0}, view.bounds().size));
  indicator->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  indicator->startAnimating();
}

void endLoading(ui::View& view) {
  if (auto indicator = loadingView(view)) indicator->stopAnimating();
}

}  // namespace business
