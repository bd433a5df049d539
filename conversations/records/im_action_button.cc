/*
 * Derives a pager button's picture from its tag and enabled state whenever that state is set; a
 * tag without a role leaves the picture alone.
 */
#include "conversations/records/im_action_button.h"

#include "foundation/ui/resource_images_ui.h"

namespace conversations {

IMActionButton::IMActionButton() : platform::ui::Button(platform::ui::ButtonType::Custom) {}

std::string IMActionButton::imageNameFor(int tag, bool enabled) {
  const char* role = nullptr;
  switch (tag) {
    case kFirstTag:
      role = "history_first";
      break;
    case kPreviousTag:
      role = "history_pre";
      break;
    case kNextTag:
      role = "history_next";
      break;
    case kLastTag:
      role = "history_last";
      break;
    default:
      return "";
  }
  return std::string(role) + (enabled ? ".png" : "_disable.png");
}

void IMActionButton::setEnabled(bool enabled) {
  platform::ui::Button::setEnabled(enabled);
  // The tag is read now, so it must be set before this call: 1002 disabled gives
  // "history_pre_disable.png".
  const std::string name = imageNameFor(tag(), enabled);
  if (!name.empty()) setImage(foundation::StringUtil::getImageByResName(name));
}

}  // namespace conversations
