// NewAPPTagUtil: the badges of the main tab bar's buttons (and of app
// icons): a hidden "app_new_push" picture (tag 100) holding its label (tag
// 101), as NewMsgNumberUtil makes it. On a tablet a transparent holder (tag
// 50, 80 × 44, centred at the top of the button) carries the badge instead
// of the button. Main thread.
#pragma once

#include <string_view>

#include "platform/ui/view.h"

namespace apps::NewAPPTagUtil {

inline constexpr int kHolderTag = 50;

// Adds the hidden badge (on a tablet, the holder and its badge) unless the
// view has one.
void addAppTagView(platform::ui::View& view);
// The view the badge of `view` lives on: its holder on a tablet (null when
// it has none), else the view itself.
platform::ui::View* badgeCarrier(platform::ui::View& view);
// "new": the word, 18 high, as wide as it needs; "Push": a dot (9 points in
// the VESK build, else 12); a positive number: the count, 20 high, "99+"
// from 100; "0" or "": hidden; a negative number or any other text leaves
// the badge as it was. The badge sits on the top-right corner of the
// carrier's icon.
void displayaddTagViewOnTabar(platform::ui::View& carrier, std::string_view text);

}  // namespace apps::NewAPPTagUtil
