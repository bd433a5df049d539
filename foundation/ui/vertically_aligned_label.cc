#include "foundation/ui/vertically_aligned_label.h"

#include <string>

namespace foundation {
namespace ui = platform::ui;

void VerticallyAlignedLabel::setVerticalAlignment(int alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

ui::Rect VerticallyAlignedLabel::textRectForBounds(const ui::Rect& bounds, int numberOfLines) const {
  ui::Rect r = Label::textRectForBounds(bounds, numberOfLines);
  switch (alignment_) {
    case kTop:
      r.origin.y = bounds.y();
      break;
    case kBottom:
      r.origin.y = bounds.y() + bounds.height() - r.height();
      break;
    default:
      r.origin.y = bounds.y() + (bounds.height() - r.height()) / 2;
      break;
  }
  return r;
}

void VerticallyAlignedLabel::drawTextInRect(ui::Context& context, const ui::Rect&) const {
  // Only the height shrinks to the text: across, the text keeps the whole
  // width, so a centred or right-aligned text stays where it is aligned.
  const ui::Rect b = bounds();
  const ui::Rect text = textRectForBounds(b, numberOfLines());
  Label::drawTextInRect(context, ui::Rect(b.x(), text.y(), b.width(), text.height()));
}

void setProgress(ui::Label& label, float fraction) {
  label.setText(std::to_string(static_cast<int>(fraction * 100)) + "%");
}

}  // namespace foundation
