// OrgSizeUtil: the department navigation column beside the directory lists
// of the contacts tab and the member pickers: its width, height and font
// size and the gap between it and the list, by device. A tablet always gets
// the tablet column; a phone (or a device that cannot tell) is sized by its
// screen's long side: 667 and 736 have columns of their own, every other
// size gets the small column. Results in points.
#pragma once

namespace contacts::OrgSizeUtil {

float getSpaceBetweenDeptNavAndContent();
float getFontSizeOfDeptNav();
float getLeftScrollViewWidth();
// getLeftScrollViewWidth × 70 / 32.
float getLeftScrollViewHeight();

}  // namespace contacts::OrgSizeUtil
