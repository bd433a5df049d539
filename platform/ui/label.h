// Labels: one or more lines of plain or attributed text, measured by the
// installed text measurer and drawn with real glyphs. The text block is
// centred vertically in the bounds. sizeThatFits rounds the measured size up
// to whole points; a one-line label measures its whole line whatever
// width it is offered.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/attributed_string.h"
#include "platform/ui/font.h"
#include "platform/ui/text_layout_options.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/view.h"

namespace platform::ui {

class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);
  const char* className() const override { return "UILabel"; }

  // The plain text (the attributed text's characters when that was set).
  std::string text() const;
  // Setting either form clears the other.
  void setText(std::string text);
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(AttributedString text);

  // System 17 by default.
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { textColor_ = color; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) { alignment_ = a; }
  // 1 by default; 0 means no limit.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int lines);
  // Tail truncation by default.
  LineBreakMode lineBreakMode() const { return breakMode_; }
  void setLineBreakMode(LineBreakMode mode) { breakMode_ = mode; }

  // One-line labels shrink their font to fit the width, down to the
  // minimum scale (or the minimum font size); neither set means no shrink.
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool on) { adjusts_ = on; }
  double minimumScaleFactor() const { return minScale_; }
  void setMinimumScaleFactor(double s) { minScale_ = s; }
  double minimumFontSize() const { return minFontSize_; }
  void setMinimumFontSize(double size) { minFontSize_ = size; }
  // The font drawing uses: font() shrunk when the label adjusts to fit.
  Font effectiveFont() const;

  const std::optional<Color>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<Color> c) { shadowColor_ = c; }
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s) { shadowOffset_ = s; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool on) { highlighted_ = on; }
  const std::optional<Color>& highlightedTextColor() const { return highlightedColor_; }
  void setHighlightedTextColor(std::optional<Color> c) { highlightedColor_ = c; }
  // Disabled labels draw grey.
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool on) { enabled_ = on; }
  double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
  void setPreferredMaxLayoutWidth(double w);

  // Where the text would sit in `bounds` with at most `numberOfLines`
  // lines: at the bounds' origin, the measured (unrounded) size.
  virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
  // Draws the text block centred vertically in `rect`.
  virtual void drawTextInRect(Context& context, const Rect& rect) const;

  // Where drawTextInRect puts the text block in `rect`.
  Rect textBlockInRect(const Rect& rect) const;
  // The text laid out as it is drawn in the bounds, by the installed
  // measurer; coordinates from textBlockInRect(bounds()).origin. Labels that
  // place their text otherwise override both.
  virtual TextLayout textLayout() const;
  // The character drawn under `point` (bounds space): a window or touch
  // point reaches it through convertPointFromView / locationInView, which
  // undo the transforms of the label and its ancestors.
  virtual std::optional<std::size_t> characterIndexAtPoint(Point point, HitPolicy policy = HitPolicy::OnText) const;

  Size sizeThatFits(Size size) const override;
  // One line: the text's size. More lines: the widest line (within the
  // preferred maximum width) and the height wrapped at `width`.
  Size intrinsicContentSize(double width = 0) const override;
  bool intrinsicHeightFollowsWidth() const override { return lines_ != 1; }
  void drawRect(Context& context, const Rect& rect) const override;

 protected:
  // The text with the label's attributes (the attributed text as is).
  AttributedString content() const;
  TextLayoutOptions layoutOptions(const Rect& bounds, int numberOfLines) const;
  Color drawingColor() const;

 private:
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode breakMode_ = LineBreakMode::TruncateTail;
  bool adjusts_ = false;
  double minScale_ = 0;
  double minFontSize_ = 0;
  std::optional<Color> shadowColor_;
  Size shadowOffset_{0, -1};
  bool highlighted_ = false;
  std::optional<Color> highlightedColor_;
  bool enabled_ = true;
  double preferredMaxWidth_ = 0;

  // What sizeThatFits measured, per measuring width, until the text, font,
  // line count or preferred width change or the measurer changes: layout
  // passes and self-sizing rows ask the same label the same question often.
  struct Fits {
    std::weak_ptr<TextMeasurer> measurer;
    std::uint64_t revision = 0;
    static constexpr int kSlots = 4;
    double width[kSlots] = {};
    Size size[kSlots];
    int count = 0;
    int next = 0;
  };
  mutable Fits fits_;
  void forgetFits() const { fits_.count = fits_.next = 0; }
};

}  // namespace platform::ui
