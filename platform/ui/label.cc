/*
 * Measures, places and draws a label's text, which is held either as a plain string or as an
 * attributed one, never both. Drawing, hit testing and textLayout() share textBlockInRect() and
 * effectiveFont(), so a point maps to the character drawn under it. Sizing takes a separate path
 * through sizeThatFits(), which remembers recent answers by width. Setters that affect the
 * measured size must call forgetFits(), or old sizes would be returned.
 */
#include "platform/ui/label.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/drawing.h"

namespace platform::ui {

Label::Label() : Label(Rect()) {}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

std::string Label::text() const { return attributed_ ? attributed_->utf8() : text_; }

void Label::setText(std::string text) {
  if (!attributed_ && text == text_) return;  // rows refilled with the same text measure nothing again
  text_ = std::move(text);
  attributed_.reset();
  setNeedsLayout();
  forgetFits();
  invalidateIntrinsicContentSize();
}

void Label::setAttributedText(AttributedString text) {
  attributed_ = std::move(text);
  text_.clear();
  setNeedsLayout();
  forgetFits();
  invalidateIntrinsicContentSize();
}

void Label::setFont(const Font& font) {
  font_ = font;
  forgetFits();
  invalidateIntrinsicContentSize();
}

void Label::setNumberOfLines(int lines) {
  // Negative counts become 0; exactly 1 is the value that selects the single-line paths below.
  lines_ = std::max(0, lines);
  forgetFits();
  invalidateIntrinsicContentSize();
}

AttributedString Label::content() const { return attributed_ ? *attributed_ : AttributedString(text_); }

// Shrinks the font for a single line too wide for the current bounds, never below the minimum
// scale. At 20 points, with a minimum scale of 0.5 and a width of 80, text 100 wide gets 0.8 and
// 16 points; text 200 wide would need 0.4, so it stops at 0.5 and 10 points.
Font Label::effectiveFont() const {
  if (!adjusts_ || lines_ != 1) return font_;
  const double width = bounds().width();
  if (width <= 0) return font_;
  const double minScale = minScale_ > 0 ? minScale_ : (minFontSize_ > 0 ? minFontSize_ / font_.pointSize() : 1);
  if (minScale >= 1) return font_;
  const double natural = textMeasurer()->measure(content(), font_).width;
  if (natural <= width) return font_;
  const double scale = std::max(minScale, width / natural);
  return font_.withSize(font_.pointSize() * scale);
}

TextLayoutOptions Label::layoutOptions(const Rect& bounds, int numberOfLines) const {
  TextLayoutOptions o;
  o.maxWidth = bounds.width() > 0 ? bounds.width() : kUnbounded;
  o.maxHeight = bounds.height() > 0 ? bounds.height() : kUnbounded;
  o.numberOfLines = numberOfLines;
  o.lineBreakMode = breakMode_;
  o.alignment = alignment_;
  return o;
}

Rect Label::textRectForBounds(const Rect& bounds, int numberOfLines) const {
  AttributedString s = content();
  if (s.empty()) return Rect(bounds.origin, {0, 0});
  Size size = textMeasurer()->measure(s, effectiveFont(), layoutOptions(bounds, numberOfLines));
  return Rect(bounds.origin, size);
}

Color Label::drawingColor() const {
  // Disabled wins over highlighted, whatever colours are set.
  if (!enabled_) return Color::grey(0.56);
  if (highlighted_ && highlightedColor_) return *highlightedColor_;
  return textColor_;
}

Rect Label::textBlockInRect(const Rect& rect) const {
  const Rect textRect = textRectForBounds(rect, lines_);
  // Centres the text vertically but keeps the full width, leaving horizontal alignment to the
  // layout options. Text 40 high in a rectangle 100 high starts 30 down.
  return Rect(rect.x(), rect.y() + (rect.height() - textRect.height()) / 2, rect.width(), textRect.height());
}

TextLayout Label::textLayout() const {
  AttributedString s = content();
  if (s.empty()) return {};
  const Rect box = textBlockInRect(bounds());
  return textMeasurer()->layout(s, effectiveFont(), layoutOptions(box, lines_));
}

std::optional<std::size_t> Label::characterIndexAtPoint(Point point, HitPolicy policy) const {
  const Rect box = textBlockInRect(bounds());
  // The layout has its own origin at the block's top left, so the point is moved from label to
  // block coordinates first.
  return textLayout().indexAtPoint({point.x - box.x(), point.y - box.y()}, policy);
}

void Label::drawTextInRect(Context& c, const Rect& rect) const {
  AttributedString s = content();
  if (s.empty()) return;
  const Rect box = textBlockInRect(rect);
  TextLayoutOptions o = layoutOptions(box, lines_);
  const Font f = effectiveFont();
  // The shadow goes first so that the text covers it.
  if (shadowColor_ && shadowColor_->alpha > 0)
    c.drawText(s, offsetBy(box, shadowOffset_.width, shadowOffset_.height), f, *shadowColor_, o);
  c.drawText(s, box, f, drawingColor(), o);
}

// Uses the bounds rather than the rectangle passed in, so the text is placed where textLayout()
// puts it.
void Label::drawRect(Context& c, const Rect& /*rect*/) const { drawTextInRect(c, bounds()); }

void Label::setPreferredMaxLayoutWidth(double w) {
  if (w == preferredMaxWidth_) return;
  preferredMaxWidth_ = w;
  forgetFits();
}

Size Label::sizeThatFits(Size size) const {
  if (attributed_ ? attributed_->empty() : text_.empty()) return {0, 0};
  // A single line ignores the offered width; otherwise zero or less means no limit. The offered
  // height is never used. With 300 offered and a preferred maximum of 200, wrapping happens at
  // 200.
  double width = lines_ == 1 ? kUnbounded : (size.width > 0 ? size.width : kUnbounded);
  if (lines_ != 1 && preferredMaxWidth_ > 0) width = std::min(width, preferredMaxWidth_);
  const std::shared_ptr<TextMeasurer> measurer = textMeasurer();
  // Sizes hold for one measurer at one revision; a change of either empties the cache before the
  // lookup.
  if (fits_.measurer.lock() != measurer || fits_.revision != measurer->revision()) {
    fits_.measurer = measurer;
    fits_.revision = measurer->revision();
    forgetFits();
  }
  for (int i = 0; i < fits_.count; ++i)
    if (fits_.width[i] == width) return fits_.size[i];
  TextLayoutOptions o;
  o.maxWidth = width;
  o.numberOfLines = lines_;
  o.lineBreakMode = lines_ == 1 ? LineBreakMode::Clip : LineBreakMode::WordWrap;
  // Measures with the set font, not the shrunken one, so the answer does not depend on the label's
  // current bounds.
  const Size m = measurer->measure(content(), font_, o);
  // Rounded up so that a label given this size is not narrower than its text: 41.2 × 16.5 becomes
  // 42 × 17.
  const Size fitted{std::ceil(m.width), std::ceil(m.height)};
  // The slots form a ring: once all are filled, the oldest answer is overwritten.
  fits_.width[fits_.next] = width;
  fits_.size[fits_.next] = fitted;
  fits_.next = (fits_.next + 1) % Fits::kSlots;
  fits_.count = std::min(fits_.count + 1, Fits::kSlots);
  return fitted;
}

Size Label::intrinsicContentSize(double width) const {
  const Size natural = sizeThatFits({0, 0});
  if (lines_ == 1 || width <= 0) return natural;
  // Only the height follows the given width; the width reported is still the one measured without
  // it.
  return {natural.width, sizeThatFits({width, 0}).height};
}

}  // namespace platform::ui
