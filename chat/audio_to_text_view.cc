/*
 * Builds all parts once, hidden, and then moves between two states by toggling what is visible.
 * showConverting stores the message id and shows the waiting parts; showText clears the id and
 * shows the result, and showFailure goes through it with a localized text. The static functions
 * find the view by its tag on the key window, so callers keep no pointer, and an answer is applied
 * only when its id equals the stored one. Views have to come from make, because the constructor
 * alone attaches no handlers to the cancel button or the text.
 */
#include "chat/audio_to_text_view.h"

#include "foundation/localized_strings.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace chat {

namespace ui = platform::ui;

std::shared_ptr<AudioToTextView> AudioToTextView::make(const ui::Rect& frame) {
  auto view = std::make_shared<AudioToTextView>(frame);
  view->wire();
  return view;
}

AudioToTextView::AudioToTextView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width();
  const double h = frame.height();
  setBackgroundColor(ui::Color::whiteColor());
  setTag(kViewTag);

  // The indicator ends where this label begins: with w = 320 the indicator spans x 80 to 110 and
  // the label 110 to 210.
  loadingLabel_ = std::make_shared<ui::Label>(ui::Rect(w / 2 - 50, 100, 100, 30));
  loadingLabel_->setText("正在转换...");
  loadingLabel_->setTextColor(ui::Color::grayColor());
  loadingLabel_->setTextAlignment(ui::TextAlignment::Natural);
  loadingLabel_->setBackgroundColor(ui::Color::clearColor());
  loadingLabel_->setHidden(true);
  addSubview(loadingLabel_);

  indicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  indicator_->setFrame(ui::Rect(w / 2 - 80, 100, 30, 30));
  indicator_->setHidden(true);
  addSubview(indicator_);

  cancel_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  cancel_->setFrame(ui::Rect(w / 2 - 30, h - 80, 60, 60));
  cancel_->setTitle("取 消");
  cancel_->setTitleColor(ui::Color::grayColor());
  cancel_->setHidden(true);
  addSubview(cancel_);

  // Covers the whole frame, so once it is visible a tap anywhere on the view closes it.
  text_ = std::make_shared<ui::Label>(ui::Rect(0, 0, w, h));
  text_->setTag(kTextTag);
  text_->setTextColor(ui::Color::blackColor());
  text_->setTextAlignment(ui::TextAlignment::Center);
  text_->setNumberOfLines(0);
  text_->setBackgroundColor(ui::Color::clearColor());
  text_->setUserInteractionEnabled(true);
  text_->setHidden(true);
  addSubview(text_);
}

void AudioToTextView::wire() {
  if (wired_) return;
  wired_ = true;
  // This can't move into the constructor: weak_from_this is empty until a shared_ptr owns the
  // object, and the handlers would then do nothing. They hold the view weakly because it owns the
  // controls that hold them; a shared_ptr here would form a cycle.
  std::weak_ptr<ui::View> weak = weak_from_this();
  cancel_->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    auto self = std::dynamic_pointer_cast<AudioToTextView>(weak.lock());
    if (!self) return;
    self->indicator_->stopAnimating();
    // convertingMsgId_ stays set, but a late answer looks for the view on the key window and no
    // longer finds this one.
    self->removeFromSuperview();
  });
  // The text (or the failure text) closes the view; while converting it is
  // hidden and takes no tap.
  text_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->removeFromSuperview();
  }));
}

void AudioToTextView::showConverting(std::int32_t msgId) {
  convertingMsgId_ = msgId;
  text_->setHidden(true);
  indicator_->setHidden(false);
  indicator_->startAnimating();
  loadingLabel_->setHidden(false);
  cancel_->setHidden(false);
}

void AudioToTextView::showText(const std::string& text) {
  // From here a second answer for the same message no longer matches, so the first result stays on
  // screen.
  convertingMsgId_ = -1;
  indicator_->stopAnimating();
  indicator_->setHidden(true);
  loadingLabel_->setHidden(true);
  cancel_->setHidden(true);
  text_->setText(text);
  text_->setHidden(false);
}

void AudioToTextView::showFailure() { showText(foundation::StringUtil::getLocalizableString(kFailureKey)); }

AudioToTextView* AudioToTextView::inKeyWindow() {
  ui::Window* window = ui::Window::keyWindow();
  // The cast also gives null when the view carrying the tag is of another type.
  return window ? dynamic_cast<AudioToTextView*>(window->viewWithTag(kViewTag)) : nullptr;
}

bool AudioToTextView::removeFromKeyWindow() {
  ui::Window* window = ui::Window::keyWindow();
  ui::View* view = window ? window->viewWithTag(kViewTag) : nullptr;
  if (!view) return false;
  view->removeFromSuperview();
  return true;
}

void AudioToTextView::answerArrived(std::int32_t msgId, const std::string& text) {
  auto* view = inKeyWindow();
  if (view && view->convertingMsgId_ == msgId) view->showText(text);
}

void AudioToTextView::conversionFailed(std::int32_t msgId) {
  auto* view = inKeyWindow();
  if (view && view->convertingMsgId_ == msgId) view->showFailure();
}

}  // namespace chat
