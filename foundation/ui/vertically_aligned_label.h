// VerticallyAlignedLabel: a label whose text sits at the top (0), the
// bottom (2) or the middle (any other value, 1 by convention) of its
// bounds; and the progress text of a label ("%d%%").
#pragma once

#include "platform/ui/label.h"

namespace foundation {

class VerticallyAlignedLabel : public platform::ui::Label {
 public:
  enum : int { kTop = 0, kMiddle = 1, kBottom = 2 };
  using Label::Label;

  int verticalAlignment() const { return alignment_; }
  void setVerticalAlignment(int alignment);

  // The platform's text rectangle moved to the alignment.
  platform::ui::Rect textRectForBounds(const platform::ui::Rect& bounds, int numberOfLines) const override;
  void drawTextInRect(platform::ui::Context& context, const platform::ui::Rect& rect) const override;

 private:
  int alignment_ = kTop;
};

// UIProgressLabel: the text becomes the fraction × 100 cut to an integer,
// then "%": 0.999 gives "99%", 1 gives "100%".
void setProgress(platform::ui::Label& label, float fraction);

}  // namespace foundation
