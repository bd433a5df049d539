// TextMessageView: the body of a text bubble that holds faces but no links.
// It draws a run list with the chat font, faces as H × H pictures, wrapping
// at maxWidth exactly where MessageView::getTextMessageViewSize measured.
#pragma once

#include <string>
#include <vector>

#include "chat/render/message_view.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace chat {

class TextMessageView : public ui::View {
 public:
  TextMessageView();
  explicit TextMessageView(const ui::Rect& frame);
  const char* className() const override { return "TextMessageView"; }

  // Keeps the runs and asks for a redraw.
  void setMessage(std::vector<std::string> runs);
  const std::vector<std::string>& message() const { return message_; }
  double maxWidth() const { return maxWidth_; }
  void setMaxWidth(double width);
  // Black when never set.
  ui::Color textColor() const { return textColor_; }
  void setTextColor(ui::Color color);

  // What drawRect draws, in order: pieces with their line (y = line × H).
  RunLayout drawPlan() const;
  void drawRect(ui::Context& context, const ui::Rect& rect) const override;

 private:
  std::vector<std::string> message_;
  double maxWidth_ = 0;
  ui::Color textColor_ = ui::Color::blackColor();
};

}  // namespace chat
