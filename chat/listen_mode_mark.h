// The earpiece-mode mark: a small picture in a screen's navigation bar,
// beside its title, while the user listens to voice messages through the
// earpiece. The chat screen and the conversation list both show it.
#pragma once

#include <memory>

namespace platform::ui {
class ImageView;
class ViewController;
}  // namespace platform::ui

namespace chat {

// Adds the mark to the navigation bar of `vc`'s stack and answers it; null
// when the user listens through the speaker or `vc` has no stack.
std::shared_ptr<platform::ui::ImageView> addListenModeView(platform::ui::ViewController& vc);
// Places the mark right of a centred title `titleWidth` points wide.
void setListenModeViewFrame(platform::ui::ImageView* mark, double titleWidth);

}  // namespace chat
