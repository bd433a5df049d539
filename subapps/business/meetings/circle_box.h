// The round-button box the meeting list and the attendance screen pop over
// the key window: a dimmed overlay the size of the screen holding a white
// box a third of the screen wide (corners of 10) with four buttons in two
// rows, each a filled circle with a white title or, for an item with a
// picture, that picture alone. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace meetings {

struct CircleBoxItem {
  std::string title;
  platform::ui::Color fill;
  std::optional<platform::ui::Image> picture;  // drawn instead of the circle
};

struct CircleBox {
  std::shared_ptr<platform::ui::View> overlay;
  std::shared_ptr<platform::ui::View> box;
};

// The overlay over the key window (when there is one), its buttons tagged
// 0… in the items' order; `tapped` gets the tag.
CircleBox showCircleBox(const std::vector<CircleBoxItem>& items, std::function<void(int tag)> tapped);
// The box grows in: from 0.8 to 1.2 of its size in 0.3 s, then back to it.
void popCircleBox(platform::ui::View& box);

}  // namespace meetings
