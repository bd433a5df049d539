// BgImageUtil: the stretchable pictures message rows share: the date strip
// ("date_bg.png", caps 7, 5, 7, 5) and the sent and received bubbles with
// their pressed forms ("bubbleSelf.png", "bubbleSelfDown.png", "bubble.png",
// "bubbleDown.png", caps 30, 22, 9, 22; top, left, bottom, right).
#pragma once

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"

namespace chat {

class BgImageUtil {
 public:
  static platform::ui::Image getDateBgImage();
  static platform::ui::Image getSndBubbleImage();
  static platform::ui::Image getSndHighlightBubbleImage();
  static platform::ui::Image getRcvBubbleImage();
  static platform::ui::Image getRcvHighlightBubbleImage();

  static constexpr platform::ui::EdgeInsets kDateCaps{7, 5, 7, 5};
  static constexpr platform::ui::EdgeInsets kBubbleCaps{30, 22, 9, 22};
};

}  // namespace chat
