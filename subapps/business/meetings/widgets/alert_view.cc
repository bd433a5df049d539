/*
 * Builds the two kinds of feedback laid over a view: a progress overlay that stays until it is
 * closed, and a toast that removes itself by a timer. An overlay keeps only a weak link to its
 * container, and show attaches it, reads the close options and lays it out, so its public fields
 * have to be set before that. Every way of closing an overlay ends in close. Toasts create no
 * overlay object; their two views are owned by the parent view and the pending timer.
 */
#include "subapps/business/meetings/widgets/alert_view.h"

#include <cmath>

#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace meetings {

namespace ui = platform::ui;

namespace {

const ui::Color kBoxColour = ui::Color::grey(0, 0.7);

// Size of the text on a single unwrapped line. Callers compare its width with the room they have
// to choose between one line and two.
ui::Size oneLine(const std::string& text, const ui::Font& font) { return ui::textMeasurer()->measure(text, font); }

}  // namespace

// The container link is weak because the container will own the overlay as a subview, and a strong
// link back would keep both alive. The close badge starts hidden; show reveals it only for an
// overlay that can be closed by it.
DSKAlertView::DSKAlertView(ui::View& container) : ui::ProgressOverlay(container.bounds()) {
  container_ = container.weak_from_this();
  setTag(kProgressTag);
  setBackgroundColor(ui::Color::clearColor());
  bezel().setBackgroundColor(kBoxColour);
  bezel().setCornerRadius(8);
  spinner().setStyle(ui::ActivityIndicatorStyle::WhiteLarge);
  label().setFont(ui::Font::systemFont(14));
  label().setTextColor(ui::Color::whiteColor());
  label().setTextAlignment(ui::TextAlignment::Center);
  label().setBackgroundColor(ui::Color::clearColor());
  label().setNumberOfLines(2);
  detailsLabel().setHidden(true);
  closeBn_ = std::make_shared<ui::ImageView>(business::subAppImage("close_progress.png"));
  closeBn_->setCornerRadius(10);
  closeBn_->setClipsToBounds(true);
  closeBn_->setBorderWidth(1);
  closeBn_->setBorderColor(kBoxColour);
  closeBn_->setUserInteractionEnabled(true);
  closeBn_->setHidden(true);
  addSubview(closeBn_);
}

// The text and position go in before show, which reads them for the label and the layout. canClose
// keeps its default of false, so the user cannot close this overlay and the caller has to dismiss
// it.
std::shared_ptr<DSKAlertView> DSKAlertView::showProgressViewWithMsg(const std::string& message, ui::View& view,
                                                                    float y) {
  auto overlay = std::make_shared<DSKAlertView>(view);
  overlay->text = message;
  overlay->yPosition = y;
  overlay->show();
  return overlay;
}

void DSKAlertView::dismissProgress(const std::shared_ptr<DSKAlertView>& overlay) {
  if (!overlay) return;
  overlay->spinner().stopAnimating();
  // The posted closure shares ownership, so the overlay still exists when the loop gets to it even
  // if the caller drops its pointer at once.
  platform::RunLoop::main().post([overlay] { overlay->close(); });
}

void DSKAlertView::show() {
  label().setText(text);
  if (canClose) {
    // The overlay owns the recogniser and the recogniser its closure, so a strong pointer in there
    // would be a cycle that keeps the overlay from being freed. shared_from_this also means that
    // the overlay must be owned by a shared_ptr before it is shown.
    auto weak = std::weak_ptr<DSKAlertView>(std::static_pointer_cast<DSKAlertView>(shared_from_this()));
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->close();
    });
    if (closeType == 0) {
      closeBn_->setHidden(false);
      closeBn_->addGestureRecognizer(tap);
    } else if (closeType == 1) {
      addGestureRecognizer(tap);
    }
  }
  // If the container has gone in the meantime, the overlay is attached nowhere.
  if (auto container = container_.lock()) container->addSubview(shared_from_this());
  showAnimated(false);
  layoutSubviews();
}

void DSKAlertView::close() {
  spinner().stopAnimating();
  // The container may hold the last reference, and removal drops it; this one keeps the object
  // alive until the method returns.
  auto keep = shared_from_this();
  setRemoveFromSuperViewOnHide(true);
  hideAnimated(false);
  removeFromSuperview();
}

// On a 375 by 667 container the box is 125 square at x 125, y 271. A message wider than 105 takes
// two lines, and the spinner's centre moves up from 52.5 to 45.5 to make room. A yPosition of 0
// stands for centred.
void DSKAlertView::layoutSubviews() {
  const double w = bounds().width();
  const double s = static_cast<float>(w / 3);
  const double top = yPosition != 0 ? yPosition : (bounds().height() - s) / 2;
  bezel().setFrame(ui::Rect((w - s) / 2, top, s, s));
  const ui::Size measured = oneLine(label().text(), label().font());
  twoLines_ = measured.width > s - 20;
  double spinnerCentreY = s / 2 - 10;
  if (twoLines_) {
    spinnerCentreY -= 7;
    const double h = 2 * measured.height + 5;
    label().setFrame(ui::Rect(10, s - h - 5, s - 20, h));
  } else {
    label().setFrame(ui::Rect(10, s - measured.height - 15, s - 20, measured.height));
  }
  label().setHidden(false);
  const ui::Size indicator = spinner().sizeThatFits({0, 0});
  spinner().setHidden(false);
  spinner().setFrame(ui::Rect(s / 2 - indicator.width / 2, spinnerCentreY - indicator.height / 2, indicator.width,
                              indicator.height));
  // Label and spinner are placed within the box, but the badge in the overlay's own coordinates,
  // so it can overhang the box's top right corner by 5 points.
  closeBn_->setFrame(ui::Rect(bezel().frame().maxX() - 15, top - 5, 20, 20));
}

void DSKAlertView::showToast(const std::string& message, ui::View& view, double yOffset, double hold) {
  auto blocker = std::make_shared<ui::View>(view.bounds());
  blocker->setBackgroundColor(ui::Color::clearColor());
  // The blocker goes in before the box, so the box is drawn above it and touches on the rest of
  // the view are held off while the toast is up.
  view.addSubview(blocker);
  const ui::Font font = ui::Font::systemFont(kToastFontSize);
  const double textWidth = oneLine(message, font).width;
  const ui::Rect screen = ui::Screen::bounds();
  const double sw = screen.width();
  const double sh = screen.height();
  // On a 375-point screen, text wider than 275 gets a fixed box 295 wide and 70 high. Shorter text
  // is fitted: a width of 96 gives a box 116 wide at x 129.5, whose label, inset by 10 on each
  // side, has exactly 96 left.
  const ui::Rect frame = textWidth > sw - 100 ? ui::Rect(40, (sh - 70) / 2 + yOffset, sw - 80, 70)
                                              : ui::Rect((sw - textWidth - 20) / 2, (sh - 60) / 2 + yOffset,
                                                         textWidth + 20, 60);
  auto box = std::make_shared<ui::View>(frame);
  box->setBackgroundColor(kBoxColour);
  box->setCornerRadius(7);
  box->setAlpha(0);
  auto text = std::make_shared<ui::Label>(ui::Rect(10, 0, frame.width() - 20, frame.height()));
  text->setText(message);
  text->setTextColor(ui::Color::whiteColor());
  text->setFont(font);
  text->setTextAlignment(ui::TextAlignment::Center);
  text->setNumberOfLines(2);
  box->addSubview(text);
  view.addSubview(box);
  ui::animate(kToastFadeSeconds, [box] { box->setAlpha(1); });
  // Both go together once the fade and the hold are over, without a fade.
  platform::Timer::schedule(kToastFadeSeconds + hold, false, [box, blocker](platform::Timer&) {
                              // The closure owns both views, so the removal needs neither the
                              // caller nor the parent view to be around still. It runs after 1.2 s
                              // for the short hold and 3.2 s for the long one.
                              box->removeFromSuperview();
                              blocker->removeFromSuperview();
                            });
}

void DSKAlertView::showAlertViewWithMsg(const std::string& message, ui::View& view, double yOffset) {
  showToast(message, view, yOffset, kToastSeconds);
}

// The negative offset lifts the box above the centre line: a one-line toast on a 667-point screen
// starts at 303.5 - 70 = 233.5.
void DSKAlertView::showAlertViewWithMsg(const std::string& message, ui::View& view) {
  showToast(message, view, kDefaultToastOffset, kLongToastSeconds);
}

}  // namespace meetings
