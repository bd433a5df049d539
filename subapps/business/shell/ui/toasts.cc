/*
 * Puts short-lived progress overlays on a view and builds a few small widgets. The toast functions
 * settle on a host (the given view or the key window), attach an overlay, fill it through shared
 * helpers and usually schedule its hiding at once, so callers can ignore the returned pointer. The
 * exceptions are showMessag and showHud, which schedule no hide and leave ending the overlay to
 * the caller. The label keeps a styled copy of its text that its range setters modify and its
 * drawing reads, so text has to be set before styles. The search form holds no search logic: its
 * buttons and date fields end editing and then call blocks supplied by the owner.
 */
#include "subapps/business/shell/ui/toasts.h"

#include "platform/runloop.h"
#include "platform/ui/drawing.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

namespace {

// Null comes back only when the view is null and there is also no key window, so callers test the
// result before dereferencing it.
ui::View* orKeyWindow(ui::View* view) { return view ? view : ui::Window::keyWindow(); }

// What every toast shares: the text in the details label, system 16, and
// the overlay leaving its parent once hidden.
void dress(ui::ProgressOverlay& overlay, const std::string& text) {
  overlay.detailsLabel().setText(text);
  overlay.detailsLabel().setFont(ui::Font::systemFont(16));
  overlay.setRemoveFromSuperViewOnHide(true);
}

// Works on an overlay that is already attached, which lets show() use it for a new one and the
// overlay overloads of showSuccess and showError for an existing one. The delay is passed on with
// this call, so it has to come after the content is in place.
void showIcon(ui::ProgressOverlay& overlay, const std::string& text, const std::string& icon, double delay) {
  // A missing icon leaves an empty custom view; the text still shows.
  overlay.setCustomView(std::make_shared<ui::ImageView>(subAppImage(icon)));
  overlay.setMode(ui::ProgressOverlayMode::CustomView);
  dress(overlay, text);
  overlay.hideAnimated(true, delay);
}

// Shared body of the three timed showMessage overloads. An empty `swallow` means the overlay's own
// touch setting is left alone, while true or false overrides it; that is why it is an optional and
// not a plain bool.
std::shared_ptr<ui::ProgressOverlay> message(const std::string& text, ui::View* view, std::optional<bool> swallow,
                                             double delay) {
  ui::View* host = orKeyWindow(view);
  if (!host) return nullptr;
  auto overlay = ui::ProgressOverlay::showOn(*host, true);
  // The mode follows the text: "" gives a spinner, "Saved" gives text with no spinner. Both are
  // hidden after the delay.
  overlay->setMode(text.empty() ? ui::ProgressOverlayMode::Spinner : ui::ProgressOverlayMode::Text);
  dress(*overlay, text);
  if (swallow) overlay->setUserInteractionEnabled(*swallow);
  overlay->setBackgroundColor(ui::Color::clearColor());
  overlay->hideAnimated(true, delay);
  return overlay;
}

}  // namespace

std::shared_ptr<ui::ProgressOverlay> show(const std::string& text, const std::string& icon, ui::View* view) {
  ui::View* host = orKeyWindow(view);
  if (!host) return nullptr;
  auto overlay = ui::ProgressOverlay::showOn(*host, true);
  showIcon(*overlay, text, icon, kToastSeconds);
  return overlay;
}

std::shared_ptr<ui::ProgressOverlay> showError(const std::string& text, ui::View* view) {
  return show(text, "error.png", view);
}
std::shared_ptr<ui::ProgressOverlay> showSuccess(const std::string& text, ui::View* view) {
  return show(text, "success.png", view);
}
// Turns an overlay the caller already holds, such as one from showMessag, into a result notice. No
// host is looked up and nothing is attached here.
void showSuccess(ui::ProgressOverlay& overlay, const std::string& text, double delay) {
  showIcon(overlay, text, "success.png", delay);
}
void showError(ui::ProgressOverlay& overlay, const std::string& text, double delay) {
  showIcon(overlay, text, "error.png", delay);
}

std::shared_ptr<ui::ProgressOverlay> showMessage(const std::string& text, ui::View* view) {
  // The host is resolved before the call so that the window test sees the real target: with a null
  // view it is the key window, and touches are swallowed. Over an ordinary view the flag is false,
  // not empty, so interaction is explicitly turned off on the overlay.
  ui::View* host = orKeyWindow(view);
  return message(text, host, host && dynamic_cast<ui::Window*>(host) != nullptr, kToastSeconds);
}
std::shared_ptr<ui::ProgressOverlay> showMessage(const std::string& text, ui::View* view, double delay) {
  return message(text, view, std::nullopt, delay);
}
std::shared_ptr<ui::ProgressOverlay> showMessage(const std::string& text, ui::View* view, bool userInteractionEnabled,
                                                 double delay) {
  return message(text, view, userInteractionEnabled, delay);
}

// Unlike message(), this sets no mode and schedules no hide. The caller has to keep the returned
// overlay, or otherwise reach it, to end it.
std::shared_ptr<ui::ProgressOverlay> showMessag(const std::string& text, ui::View* view) {
  ui::View* host = orKeyWindow(view);
  if (!host) return nullptr;
  auto overlay = ui::ProgressOverlay::showOn(*host, true);
  overlay->detailsLabel().setText(text);
  overlay->setRemoveFromSuperViewOnHide(true);
  overlay->setBackgroundColor(ui::Color::clearColor());
  return overlay;
}

std::shared_ptr<ui::ProgressOverlay> ktwTip(const std::string& text) {
  ui::Window* window = ui::Window::keyWindow();
  // Both conditions are checked before anything is attached, so a null result means that nothing
  // was shown.
  if (text.empty() || !window) return nullptr;
  auto overlay = ui::ProgressOverlay::showOn(*window, true);
  overlay->setMode(ui::ProgressOverlayMode::CustomView);
  overlay->detailsLabel().setFont(ui::Font::systemFont(17));
  overlay->detailsLabel().setTextColor(ui::Color::grayColor());
  overlay->detailsLabel().setText(text);
  overlay->setMargin(10);
  overlay->setRemoveFromSuperViewOnHide(true);
  overlay->hideAnimated(true, 1.0);
  return overlay;
}

// ---- VeskStaff_CommentConfig ----

namespace {

// Black at 70% opacity, shared by the loading overlay and the image overlays so that they look
// alike.
constexpr ui::Color kHudBezel = ui::Color::rgba(0, 0, 0, 0.7);

// Builds the overlay without attaching or showing it; the caller does both. Its frame is taken
// from the view's bounds at this moment.
std::shared_ptr<ui::ProgressOverlay> imageHud(const std::string& text, ui::View& view, const std::string& imageName) {
  auto overlay = std::make_shared<ui::ProgressOverlay>(view.bounds());
  overlay->setBezelColor(kHudBezel);
  overlay->setCustomView(std::make_shared<ui::ImageView>(subAppImage(imageName)));
  overlay->setMode(ui::ProgressOverlayMode::CustomView);
  overlay->label().setText(text);
  overlay->setRemoveFromSuperViewOnHide(true);
  return overlay;
}

}  // namespace

// Stays up until hideHud is called with the same view, since no hide is scheduled here.
std::shared_ptr<ui::ProgressOverlay> VeskStaff_CommentConfig::showHud(ui::View& view, const std::string& text) {
  auto overlay = ui::ProgressOverlay::showOn(view, true);
  overlay->label().setText(text);
  overlay->setBezelColor(kHudBezel);
  return overlay;
}

void VeskStaff_CommentConfig::hideHud(ui::View& view) { ui::ProgressOverlay::hideFor(view, true); }

std::shared_ptr<ui::ProgressOverlay> VeskStaff_CommentConfig::showHudSuccess(const std::string& text, ui::View& view,
                                                                             const std::string& imageName) {
  auto overlay = imageHud(text, view, imageName);
  view.addSubview(overlay);
  overlay->showAnimated(true);
  overlay->hideAnimated(true, 1.0);
  return overlay;
}

std::shared_ptr<ui::ProgressOverlay> VeskStaff_CommentConfig::showHudFailed(const std::string& text, ui::View& view,
                                                                            const std::string& imageName) {
  auto overlay = imageHud(text, view, imageName);
  overlay->showAnimated(true);
  overlay->hideAnimated(true, 1.0);
  // The queued block holds the view weakly, so waiting for the main loop does not prolong the
  // view's life, but holds the overlay strongly so that it still exists when the block runs. If
  // the view is gone by then, or the overlay is no longer showing, nothing is added.
  std::weak_ptr<ui::View> host = view.weak_from_this();
  platform::dispatchAsyncMain([host, overlay] {
    if (auto view = host.lock(); view && overlay->isShowing()) view->addSubview(overlay);
  });
  return overlay;
}

// The delegate arrives as a weak_ptr, which does not keep it alive; the caller must own it for as
// long as it wants the alert's answers.
std::shared_ptr<ui::AlertView> VeskSpecial_AlertShow::alertShow(const std::string& message,
                                                                std::weak_ptr<ui::AlertViewDelegate> delegate) {
  auto alert = std::make_shared<ui::AlertView>("", message, std::move(delegate), "确定", std::vector<std::string>{});
  alert->show();
  return alert;
}

// ---- AttributedLabel ----

void AttributedLabel::setText(const std::optional<std::string>& text) {
  // The label's text and attString_ are replaced together. The new attributed string starts plain,
  // so colours, fonts and underlines set on the earlier text are lost and must be applied again.
  // With no text, attString_ stays empty and later range edits are refused.
  Label::setText(text.value_or(""));
  attString_.reset();
  if (text) attString_ = ui::AttributedString(*text);
  setNeedsDisplay();
}

// Applies one attribute change to a range and asks for a redraw, or returns false and changes
// nothing. The public setters drop that result, so a bad range passes silently.
bool AttributedLabel::edit(int index, int length, const std::function<void(ui::TextAttributes&)>& change) {
  if (!attString_ || index < 0 || length < 0) return false;
  const auto n = static_cast<long>(attString_->length());
  // With n = 5, index 3 and length 2 end exactly at 5 and are accepted; index 4 and length 2 reach
  // 6 and are refused. An index equal to n is refused even with length 0. The sum is done in long,
  // so it does not overflow where long is wider than int.
  if (index >= n || static_cast<long>(index) + length > n) return false;
  (void)attString_->addAttributes({static_cast<std::size_t>(index), static_cast<std::size_t>(length)}, change);
  setNeedsDisplay();
  return true;
}

void AttributedLabel::setColor(ui::Color color, int index, int length) {
  edit(index, length, [color](ui::TextAttributes& a) { a.foregroundColor = color; });
}

// The phone's text layer draws at half scale, so its fonts are twice the
// size; drawn here at full scale, the font keeps its own size.
void AttributedLabel::setFont(const ui::Font& font, int index, int length) {
  edit(index, length, [font](ui::TextAttributes& a) { a.font = font; });
}

void AttributedLabel::setStyle(int underlineStyle, int index, int length) {
  // The style number is reduced to on or off: 0 removes the underline, and 1 or 9 alike turn it
  // on.
  edit(index, length, [underlineStyle](ui::TextAttributes& a) { a.underline = underlineStyle != 0; });
}

// One text drawing per redraw: nothing of an earlier one stays.
void AttributedLabel::drawRect(ui::Context& context, const ui::Rect& rect) const {
  // Without an attributed string nothing is drawn, and the base class drawing is not called
  // either.
  if (!attString_) return;
  ui::TextLayoutOptions options;
  options.maxWidth = bounds().width();
  context.drawText(*attString_, ui::Rect(0, 0, bounds().width(), bounds().height()), font(), textColor(), options);
}

// ---- SearchView ----

SearchView::SearchView(const ui::Rect& frame) : View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  const double w = frame.width();
  // Two equal columns with margins and a gap of 10: a width of 320 gives (320 - 30) / 2 = 145, so
  // the columns start at 10 and 165 and the right one ends at 310. Rows start at 10, 52 and 94.
  const double fieldWidth = (w - 30) / 2;
  auto field = [&](const std::string& placeholder, const ui::Rect& at) {
    auto f = std::make_shared<ui::TextField>(at);
    f->setPlaceholder(placeholder);
    f->setFont(ui::Font::systemFont(14));
    f->setBorderWidth(1);
    f->setBorderColor(ui::Color::grey(0.9));
    addSubview(f);
    return f;
  };
  feeDetailType_ = field("费用类型", ui::Rect(10, 10, fieldWidth, 32));
  formCode_ = field("单号", ui::Rect(20 + fieldWidth, 10, fieldWidth, 32));
  startTime_ = field("开始日期", ui::Rect(10, 52, fieldWidth, 32));
  endTime_ = field("结束日期", ui::Rect(20 + fieldWidth, 52, fieldWidth, 32));
  // The date fields open the caller's date pop-up instead of a keyboard.
  for (auto [target, which] : {std::pair{startTime_, 1}, std::pair{endTime_, 2}}) {
    // The cover takes the field's exact frame and is added after it, so it lies on top and
    // receives the taps. The frame is read once, so moving a date field later does not move its
    // cover.
    auto cover = std::make_shared<ui::Button>(ui::ButtonType::Custom, target->frame());
    // The business:: prefix is needed because the member onTap() would otherwise hide the free
    // function of that name.
    business::onTap(*cover, [this, which] { which == 1 ? onStartDateButtonClick() : onEndDateButtonClick(); });
    addSubview(cover);
  }
  const ui::Size buttonSize{fieldWidth, 36};
  searchBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(ui::Point{10, 94}, buttonSize));
  searchBtn_->setTitle("搜索");
  searchBtn_->setBackgroundImage(imageWithSize(buttonSize, ui::Color::rgb255(42, 132, 255)));
  searchBtn_->setBackgroundImage(imageWithSize(buttonSize, ui::Color::rgb255(42, 132, 255, 0.5)),
                                 ui::kControlStateHighlighted);
  business::onTap(*searchBtn_, [this] { onSearchBtnClick(); });
  addSubview(searchBtn_);
  clearBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(ui::Point{20 + fieldWidth, 94}, buttonSize));
  clearBtn_->setTitle("清空");
  clearBtn_->setBackgroundImage(imageWithSize(buttonSize, ui::Color::grey(0.6)));
  clearBtn_->setBackgroundImage(imageWithSize(buttonSize, ui::Color::grey(0.8)), ui::kControlStateHighlighted);
  business::onTap(*clearBtn_, [this] { clearDatas(); });
  addSubview(clearBtn_);
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([this](ui::GestureRecognizer&) { endEditing(true); });
  addGestureRecognizer(tap);
}

// Ends editing across the whole key window, not just in this view, so a field elsewhere in the
// window gives up the keyboard too.
void SearchView::onTap() {
  if (ui::Window* window = ui::Window::keyWindow()) window->endEditing(true);
}

void SearchView::onSearchBtnClick() {
  onTap();
  // The block is optional. Calling an empty std::function throws, hence the test here and in the
  // date handlers.
  if (searchBlock_) searchBlock_();
}

void SearchView::onStartDateButtonClick() {
  endEditing(true);
  if (selectDateBlock_) selectDateBlock_(1);
}

void SearchView::onEndDateButtonClick() {
  endEditing(true);
  if (selectDateBlock_) selectDateBlock_(2);
}

// Only the texts are emptied; neither block is called, so an owner that keeps its own copy of the
// chosen dates is not told.
void SearchView::clearDatas() {
  for (auto* field : {feeDetailType_.get(), startTime_.get(), endTime_.get(), formCode_.get()}) field->setText("");
}

VeskSpecial_ProgressButton::VeskSpecial_ProgressButton(const ui::Rect& frame) : Button(ui::ButtonType::Custom, frame) {
  pregressView_ = std::make_shared<ui::View>(ui::Rect());
  pregressView_->setBackgroundColor(ui::Color::rgba(0, 0, 1));
  // The bar is added once, here; the owner shows progress by changing the frame of pregressView().
  addSubview(pregressView_);
}

}  // namespace business
