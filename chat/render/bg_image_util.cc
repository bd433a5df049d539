/*
 * Pairs each shared row picture with its cap insets and returns it resized; nothing is cached
 * here.
 */
#include "chat/render/bg_image_util.h"

#include "chat/render/message_view.h"
#include "foundation/ui/resource_images_ui.h"

namespace chat {

namespace {

// Caps keep the edges unscaled: with kBubbleCaps, 22 + 22 = 44 of the width and 30 + 9 = 39 of the
// height stay fixed while the middle stretches.
platform::ui::Image stretched(const char* name, const platform::ui::EdgeInsets& caps) {
  return MessageView::resizeImageWithCapInsets(caps, foundation::StringUtil::getImageByResName(name));
}

}  // namespace

platform::ui::Image BgImageUtil::getDateBgImage() { return stretched("date_bg.png", kDateCaps); }
platform::ui::Image BgImageUtil::getSndBubbleImage() { return stretched("bubbleSelf.png", kBubbleCaps); }
platform::ui::Image BgImageUtil::getSndHighlightBubbleImage() { return stretched("bubbleSelfDown.png", kBubbleCaps); }
platform::ui::Image BgImageUtil::getRcvBubbleImage() { return stretched("bubble.png", kBubbleCaps); }
platform::ui::Image BgImageUtil::getRcvHighlightBubbleImage() { return stretched("bubbleDown.png", kBubbleCaps); }

}  // namespace chat
