#include "contacts/org_size_util.h"

#include "platform/device_profile.h"

namespace contacts::OrgSizeUtil {

namespace {

enum class OrgNavColumn { Phone667, Tablet, Long736, Other };

OrgNavColumn orgNavColumnOfDevice() {
  const platform::DeviceProfile device = platform::deviceProfile();
  if (device.idiom == platform::UserInterfaceIdiom::Pad) return OrgNavColumn::Tablet;
  const double longSide = device.longerSide();
  if (longSide == 667) return OrgNavColumn::Phone667;
  if (longSide == 736) return OrgNavColumn::Long736;
  return OrgNavColumn::Other;
}

}  // namespace

float getSpaceBetweenDeptNavAndContent() { return 10; }

float getFontSizeOfDeptNav() {
  switch (orgNavColumnOfDevice()) {
    case OrgNavColumn::Phone667:
    case OrgNavColumn::Long736:
      return 17;
    case OrgNavColumn::Tablet:
    case OrgNavColumn::Other:
      break;
  }
  return 14;
}

float getLeftScrollViewWidth() {
  switch (orgNavColumnOfDevice()) {
    case OrgNavColumn::Phone667:
      return 45;
    case OrgNavColumn::Long736:
      return 50;
    case OrgNavColumn::Tablet:
    case OrgNavColumn::Other:
      break;
  }
  return 32;
}

float getLeftScrollViewHeight() { return getLeftScrollViewWidth() * 70 / 32; }

}  // namespace contacts::OrgSizeUtil
