// What an unread badge shows, for tests that read tabs, icons and rows.
#pragma once

#include <string>

#include "foundation/ui/new_msg_number_util.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace foundation::testing {

// "(hidden)" without a shown badge, "(dot)" for a badge without text, else
// its number or text.
inline std::string badgeText(platform::ui::View* carrier) {
  platform::ui::View* badge = carrier ? carrier->viewWithTag(NewMsgNumberUtil::kBadgeTag) : nullptr;
  if (!badge || badge->isHidden()) return "(hidden)";
  auto* label = dynamic_cast<platform::ui::Label*>(badge->viewWithTag(NewMsgNumberUtil::kBadgeLabelTag));
  if (!label || label->isHidden()) return "(dot)";
  return label->text();
}

}  // namespace foundation::testing
