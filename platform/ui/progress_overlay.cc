#include "platform/ui/progress_overlay.h"

#include <algorithm>

#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/text_measurer.h"

namespace platform::ui {

namespace {

constexpr double kLabelGap = 4;
constexpr double kBezelRadius = 5;

Size labelSize(const Label& label, double maxWidth) {
  const std::string text = label.text();
  if (text.empty()) return {0, 0};
  TextLayoutOptions options;
  options.maxWidth = maxWidth;
  return textMeasurer()->measure(text, label.font(), options);
}

}  // namespace

ProgressOverlay::ProgressOverlay(const Rect& frame) : View(frame) {
  setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
  setBackgroundColor(Color::clearColor());
  setHidden(true);
  bezel_ = std::make_shared<View>();
  bezel_->setBackgroundColor(Color::grey(0, 0.8));
  bezel_->setCornerRadius(kBezelRadius);
  bezel_->setClipsToBounds(true);
  addSubview(bezel_);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
  spinner_->setColor(Color::whiteColor());
  bezel_->addSubview(spinner_);
  label_ = std::make_shared<Label>();
  label_->setFont(Font::boldSystemFont(16));
  label_->setTextAlignment(TextAlignment::Center);
  label_->setTextColor(Color::whiteColor());
  label_->setNumberOfLines(0);
  bezel_->addSubview(label_);
  details_ = std::make_shared<Label>();
  details_->setFont(Font::boldSystemFont(12));
  details_->setTextAlignment(TextAlignment::Center);
  details_->setTextColor(Color::whiteColor());
  details_->setNumberOfLines(0);
  bezel_->addSubview(details_);
}

ProgressOverlay::~ProgressOverlay() {
  if (hideTimer_) hideTimer_->invalidate();
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::showOn(View& view, bool animated) {
  auto overlay = std::make_shared<ProgressOverlay>(view.bounds());
  view.addSubview(overlay);
  overlay->showAnimated(animated);
  return overlay;
}

ProgressOverlay* ProgressOverlay::forView(const View& view) {
  const auto& subviews = view.subviews();
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    if (auto* overlay = dynamic_cast<ProgressOverlay*>(it->get())) return overlay;
  }
  return nullptr;
}

bool ProgressOverlay::hideFor(View& view, bool animated) {
  ProgressOverlay* overlay = forView(view);
  if (!overlay) return false;
  overlay->setRemoveFromSuperViewOnHide(true);
  overlay->hideAnimated(animated);
  return true;
}

void ProgressOverlay::setMode(ProgressOverlayMode mode) {
  mode_ = mode;
  setNeedsLayout();
}

void ProgressOverlay::setCustomView(std::shared_ptr<View> view) {
  if (custom_) custom_->removeFromSuperview();
  custom_ = std::move(view);
  if (custom_) bezel_->addSubview(custom_);
  setNeedsLayout();
}

void ProgressOverlay::setMargin(double margin) {
  margin_ = margin;
  setNeedsLayout();
}

void ProgressOverlay::showAnimated(bool animated) {
  checkMainThread("ProgressOverlay::showAnimated");
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_.reset();
  showing_ = true;
  setHidden(false);
  if (mode_ == ProgressOverlayMode::Spinner) spinner_->startAnimating();
  setNeedsLayout();
  if (animated) {
    setAlpha(0);
    animate(kAnimationDuration, [this] { setAlpha(1); });
  } else {
    setAlpha(1);
  }
}

void ProgressOverlay::hideAnimated(bool animated) {
  checkMainThread("ProgressOverlay::hideAnimated");
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_.reset();
  if (!showing_) return;
  showing_ = false;
  if (!animated) {
    finishHiding();
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  animate(kAnimationDuration, [this] { setAlpha(0); }, [weak](bool) {
    if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) self->finishHiding();
  });
}

void ProgressOverlay::hideAnimated(bool animated, double delay) {
  if (hideTimer_) hideTimer_->invalidate();
  std::weak_ptr<View> weak = weak_from_this();
  hideTimer_ = Timer::schedule(delay, false, [weak, animated](Timer&) {
    if (auto self = std::static_pointer_cast<ProgressOverlay>(weak.lock())) {
      self->hideTimer_.reset();
      self->hideAnimated(animated);
    }
  });
}

void ProgressOverlay::finishHiding() {
  if (showing_) return;  // shown again meanwhile
  spinner_->stopAnimating();
  setHidden(true);
  setAlpha(1);
  if (removeOnHide_) {
    auto keep = shared_from_this();
    removeFromSuperview();
  }
}

void ProgressOverlay::layoutSubviews() {
  const Rect area = bounds();
  const double maxWidth = std::max(0.0, area.width() - 4 * margin_);
  Size indicator{0, 0};
  View* shownIndicator = nullptr;
  spinner_->setHidden(mode_ != ProgressOverlayMode::Spinner);
  if (custom_) custom_->setHidden(mode_ != ProgressOverlayMode::CustomView);
  if (mode_ == ProgressOverlayMode::Spinner) {
    shownIndicator = spinner_.get();
    indicator = spinner_->sizeThatFits({0, 0});
  } else if (mode_ == ProgressOverlayMode::CustomView && custom_) {
    shownIndicator = custom_.get();
    indicator = custom_->bounds().size;
  }
  const Size main = labelSize(*label_, maxWidth);
  const Size detail = labelSize(*details_, maxWidth);
  double contentWidth = std::max({indicator.width, main.width, detail.width});
  double contentHeight = indicator.height;
  for (double h : {main.height, detail.height}) {
    if (h <= 0) continue;
    if (contentHeight > 0) contentHeight += kLabelGap;
    contentHeight += h;
  }
  const Size bezelSize{contentWidth + 2 * margin_, contentHeight + 2 * margin_};
  bezel_->setFrame(Rect((area.width() - bezelSize.width) / 2, (area.height() - bezelSize.height) / 2, bezelSize.width,
                        bezelSize.height));
  double y = margin_;
  if (shownIndicator) {
    shownIndicator->setFrame(Rect((bezelSize.width - indicator.width) / 2, y, indicator.width, indicator.height));
    y += indicator.height;
  }
  auto place = [&](Label& label, Size size) {
    label.setHidden(size.height <= 0);
    if (size.height <= 0) return;
    if (y > margin_) y += kLabelGap;
    label.setFrame(Rect(margin_, y, contentWidth, size.height));
    y += size.height;
  };
  place(*label_, main);
  place(*details_, detail);
}

}  // namespace platform::ui
