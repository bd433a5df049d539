// NewMsgNumberUtil: the unread-count badge that tabs, app icons and rows
// carry: a resizable "app_new_push" picture (tag 100) with the count label
// inside it (tag 101), both found in the carrying view by tag. Main thread.
#pragma once

#include "platform/ui/view.h"

namespace foundation::NewMsgNumberUtil {

inline constexpr int kBadgeTag = 100;
inline constexpr int kBadgeLabelTag = 101;

// Adds the hidden badge and its hidden label to the view.
void addNewMsgNumberView(platform::ui::View& view);
// Background height 20, font size 12.
void displayNewMsgNumber(platform::ui::View& view, int count);
// 0 hides the badge; below 0 shows a 12 × 12 dot without text; 1 to 9 an
// h × h badge; from 10 a badge widened by the text's extra width over "9"
// (measured in the bold system font of `fontSize`), reading "99+" from 100.
void displayNewMsgNumber(platform::ui::View& view, int count, double bgHeight, double fontSize);
// The me tab's variant: fixed sizes, the number in full.
void displayNewMsgNumberForMyViewCtrl(platform::ui::View& view, int count);
// Centres the badge on the view's top-right corner, or on the top-right
// corner of a button's centred picture when that is smaller than the
// button both ways.
void setUnreadViewFrame(platform::ui::View& view);

}  // namespace foundation::NewMsgNumberUtil
