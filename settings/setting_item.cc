#include "settings/setting_item.h"

#include "foundation/build_switches.h"

namespace settings {

platform::ui::Color SettingItem::defaultDetailValueColor() {
  return foundation::UIAdapterUtil::isVESKApp() ? platform::ui::Color::rgb255(102, 102, 102)
                                                : platform::ui::Color::blackColor();
}

}  // namespace settings
