#include "settings/font_size_util.h"

#include <cmath>

#include "foundation/user_defaults.h"
#include "platform/device_profile.h"

namespace settings {

bool FontSizeUtil::referOsFontSize() {
  return foundation::UserDefaults::getStringValueForKey("refer_os_font_size").boolValue();
}

int FontSizeUtil::getFontSize() {
  if (referOsFontSize()) return static_cast<int>(std::trunc(platform::deviceProfile().preferredBodyFontSize));
  const int chosen = foundation::UserDefaults::getIntValueForKey("custom_font_size");
  return chosen > 0 ? chosen : kDefaultFontSize;
}

int FontSizeUtil::getGroupInfoFontSize() { return getFontSize() - 2; }

void FontSizeUtil::setReferOsFontSize(bool on) {
  foundation::UserDefaults::setStringValueWithKey("refer_os_font_size", platform::Value(on));
}

void FontSizeUtil::setFontSize(int size) {
  const int stored = size == 14 || size == 18 || size == 22 ? size : kDefaultFontSize;
  foundation::UserDefaults::setStringValueWithKey("custom_font_size", platform::Value(std::to_string(stored)));
}

}  // namespace settings
