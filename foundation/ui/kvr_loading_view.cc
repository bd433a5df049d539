/*
 * Shows a translucent square over the key window with a spinner or tick and up to two messages.
 * displayActivity and displayCompleted set the texts, then either show the view or keep it up;
 * hiding goes through hiddenForcibly, directly, after a fade or from a timer. Two counters tie
 * this together: shows_ lets a fade notice that a newer show has begun, and blocks_ records how
 * many touch blocks must be given back. Hiding only lowers alpha and leaves the view in its
 * window.
 */
#include "foundation/ui/kvr_loading_view.h"

#include <cmath>

#include "foundation/ui/person_logo.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace foundation {
namespace ui = platform::ui;

ui::Rect KVRLoadingView::centredFrame() {
  const ui::Rect screen = ui::Screen::bounds();
  return {std::round(screen.width() / 2 - kSide / 2), std::round(screen.height() / 2 - kSide / 2), kSide, kSide};
}

std::shared_ptr<KVRLoadingView> KVRLoadingView::currentIndicator() {
  static std::shared_ptr<KVRLoadingView>* shared = [] {
    // The keyboard subscription waits until make_shared has returned, because it calls
    // shared_from_this, which needs an owner and so cannot run in the constructor. The heap
    // pointer is never deleted, so this instance is not destroyed at exit.
    auto* p = new std::shared_ptr<KVRLoadingView>(std::make_shared<KVRLoadingView>());
    (*p)->subscribeToKeyboard();
    return p;
  }();
  return *shared;
}

KVRLoadingView::KVRLoadingView() : ui::View(centredFrame()) {
  setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  setCornerRadius(10);
  setOpaque(false);
  setAlpha(0);
  setUserInteractionEnabled(false);
  setAutoresizingMask(ui::kFlexibleLeftMargin | ui::kFlexibleRightMargin | ui::kFlexibleTopMargin |
                      ui::kFlexibleBottomMargin);
}

KVRLoadingView::~KVRLoadingView() {
  if (subscribed_) platform::NotificationCenter::defaultCenter().removeObserver(this);
  if (hideTimer_) hideTimer_->invalidate();
  if (spinner_) spinner_->stopAnimating();
  // Gives back blocks still held, or the application would go on ignoring touches after the view
  // is gone.
  releaseTouches();
}

void KVRLoadingView::subscribeToKeyboard() {
  if (subscribed_) return;
  subscribed_ = true;
  std::weak_ptr<KVRLoadingView> weak = std::static_pointer_cast<KVRLoadingView>(shared_from_this());
  for (const char* name : {platform::UIKeyboardDidShowNotification, platform::UIKeyboardDidHideNotification}) {
    platform::NotificationCenter::defaultCenter().addObserver(this, name, platform::Value(),
                                                              [weak](const platform::Notification& n) {
                                                                if (auto self = weak.lock()) self->resetPosition(n);
                                                              });
  }
}

void KVRLoadingView::show() {
  ++shows_;
  if (ignoreEvent_) {
    platform::Application::shared().beginIgnoringInteractionEvents();
    // Counted rather than derived from ignoreEvent_, which may change before the hide. Two shows
    // make two begin calls, and one releaseTouches ends both.
    ++blocks_;
  }
  if (ui::Window* key = ui::Window::keyWindow()) {
    if (superview() != key) key->addSubview(shared_from_this());
    setCenter(key->bounds().center());
    key->bringSubviewToFront(this);
  }
  // Otherwise the timer of an earlier displayCompleted would hide this new display.
  cancelDelayedHide();
  ui::animate(0.4, [this] { setAlpha(1); });
}

void KVRLoadingView::releaseTouches() {
  for (; blocks_ > 0; --blocks_) platform::Application::shared().endIgnoringInteractionEvents();
}

void KVRLoadingView::hiddenForcibly(bool force) {
  // Touches come back even when the next line returns. Without force, a view still visible stays
  // and its delegate is not told.
  releaseTouches();
  if (!force && alpha() > 0) return;
  setAlpha(0);
  if (auto delegate = delegate_.lock()) delegate->hideComplete(*this);
}

void KVRLoadingView::hideWithDuration(double seconds) {
  std::weak_ptr<KVRLoadingView> weak = std::static_pointer_cast<KVRLoadingView>(shared_from_this());
  // A show during the fade takes the indicator back: the fade then ends
  // nothing, so the new show keeps its touch block.
  ui::animate(seconds, [this] { setAlpha(0); },
              [weak, shows = shows_](bool) {
                // If shows_ was 1 when the fade began and a show made it 2, the numbers differ and
                // nothing is hidden. Otherwise the fade has set alpha to 0, so the unforced call
                // passes its test and tells the delegate.
                if (auto self = weak.lock(); self && self->shows_ == shows) self->hiddenForcibly(false);
              });
}

void KVRLoadingView::hideAfterDelay() {
  cancelDelayedHide();
  std::weak_ptr<KVRLoadingView> weak = std::static_pointer_cast<KVRLoadingView>(shared_from_this());
  hideTimer_ = platform::Timer::schedule(kHideDelay, false, [weak](platform::Timer&) {
    if (auto self = weak.lock()) {
      // Cleared before the delegate runs: if hideComplete schedules a new hide, its timer must not
      // be dropped here.
      self->hideTimer_.reset();
      self->hiddenForcibly(true);
    }
  });
}

void KVRLoadingView::cancelDelayedHide() {
  if (!hideTimer_) return;
  hideTimer_->invalidate();
  hideTimer_.reset();
}

void KVRLoadingView::persist() {
  // Counts as a show, so a fade already under way does not end in hideComplete.
  ++shows_;
  cancelDelayedHide();
  ui::animate(0.1, 0, ui::kAnimationBeginFromCurrentState, [this] { setAlpha(1); });
}

std::shared_ptr<ui::Label> KVRLoadingView::makeLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::boldSystemFont(16));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setShadowColor(ui::Color::darkGrayColor());
  label->setShadowOffset({1, 1});
  label->setBackgroundColor(ui::Color::clearColor());
  addSubview(label);
  return label;
}

void KVRLoadingView::setCenterMessage(std::optional<std::string> text) {
  if (text) {
    if (!centerMsg_) centerMsg_ = makeLabel({5, 60, bounds().width() - 10, 20});
    centerMsg_->setText(std::move(*text));
  } else if (centerMsg_) {
    centerMsg_->removeFromSuperview();
    centerMsg_.reset();
  }
  // Runs for nullopt too, which is how displayActivity gets its spinner.
  showSpinner();
}

void KVRLoadingView::setSubMessage(std::optional<std::string> text) {
  if (text) {
    if (!subMsg_) {
      subMsg_ = makeLabel({12, bounds().height() / 2, bounds().width() - 24, 20});
      subMsg_->setAdjustsFontSizeToFitWidth(true);
      subMsg_->setMinimumScaleFactor(0.5);
    }
    subMsg_->setText(std::move(*text));
  } else if (subMsg_) {
    subMsg_->removeFromSuperview();
    subMsg_.reset();
  }
}

void KVRLoadingView::showSpinner() {
  if (!spinner_) {
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    const ui::Size s = spinner_->sizeThatFits({});
    // Centred in the upper two thirds: with a view 120 high and a spinner 30 high, y is (80 - 30)
    // / 2 = 25.
    spinner_->setFrame({(bounds().width() - s.width) / 2, (bounds().height() * 2 / 3 - s.height) / 2, s.width,
                        s.height});
    addSubview(spinner_);
  }
  spinner_->startAnimating();
  if (tickView_) tickView_->setHidden(true);
}

void KVRLoadingView::showTickView() {
  if (!tickView_) {
    tickView_ = std::make_shared<ui::ImageView>(ImageUtil::bundleImage("tick"));
    const ui::Size s = tickView_->image().size();
    tickView_->setFrame({(bounds().width() - s.width) / 2, (bounds().height() * 2 / 3 - s.height) / 2, s.width,
                         s.height});
    addSubview(tickView_);
  }
  if (spinner_) spinner_->stopAnimating();
  tickView_->setHidden(false);
}

void KVRLoadingView::showOrPersist() {
  // Being in a window decides, not being visible: a hidden view still in its window returns
  // through persist, which neither moves it nor adds a touch block.
  if (window()) {
    persist();
  } else {
    show();
  }
}

void KVRLoadingView::displayActivity(const std::string& text) {
  setSubMessage(text);
  setCenterMessage(std::nullopt);
  showOrPersist();
}

void KVRLoadingView::displayCompleted(const std::string& text) {
  setSubMessage(text);
  showOrPersist();
  // Last, because both show and persist cancel a pending hide.
  hideAfterDelay();
}

void KVRLoadingView::resetPosition(const platform::Notification& notification) {
  if (ignoreKeyboardEvent_) return;
  if (notification.name == platform::UIKeyboardDidShowNotification) {
    ui::Rect f = frame();
    // Only y changes; the hide notification below restores the whole centred frame.
    f.origin.y = kKeyboardY;
    setFrame(f);
  } else if (notification.name == platform::UIKeyboardDidHideNotification) {
    setFrame(centredFrame());
  }
}

}  // namespace foundation
