/*
 * Draws a list of text and face runs as wrapped lines. The setters store a value and ask for a
 * redraw; drawRect then takes its positions from drawPlan, which lays the runs out afresh on each
 * call, so no cached layout can go stale.
 */
#include "chat/render/text_message_view.h"

#include <utility>

#include "chat/render/face_util.h"
#include "platform/ui/drawing.h"

namespace chat {

TextMessageView::TextMessageView() : TextMessageView(ui::Rect()) {}

TextMessageView::TextMessageView(const ui::Rect& frame) : ui::View(frame) {
  setOpaque(true);
  setBackgroundColor(ui::Color::clearColor());
}

void TextMessageView::setMessage(std::vector<std::string> runs) {
  message_ = std::move(runs);
  setNeedsDisplay();
}

void TextMessageView::setMaxWidth(double width) {
  maxWidth_ = width;
  setNeedsDisplay();
}

void TextMessageView::setTextColor(ui::Color color) {
  textColor_ = color;
  setNeedsDisplay();
}

RunLayout TextMessageView::drawPlan() const {
  return MessageView::layoutRuns(message_, maxWidth_, MessageView::chatFont(), true);
}

void TextMessageView::drawRect(ui::Context& context, const ui::Rect& /*rect*/) const {
  const ui::Font font = MessageView::chatFont();
  const RunLayout plan = drawPlan();
  const double h = plan.lineHeight;
  for (const RunPiece& piece : plan.pieces) {
    const double y = static_cast<double>(piece.line) * h;
    if (piece.face) {
      // A face the bundle lacks leaves its square empty.
      const ui::Image face = FaceUtil::faceImage(piece.text);
      if (!face.isNull()) context.drawImage(face, ui::Rect(piece.x, y, h, h));
      // Skips the text drawing below, so a missing picture does not show the face's code instead.
      continue;
    }
    context.drawText(piece.text, ui::Point(piece.x, y), font, textColor_);
  }
}

}  // namespace chat
