// PhoneUtil::showPopView on screen: the menu of a colleague's numbers as an
// action sheet anchored at the button's horizontal centre on the top edge of
// the screen's view; choosing an entry dials it (callTelNum). One number is
// dialled at once without a menu. Main thread.
#pragma once

#include "foundation/phone_util.h"
#include "platform/ui/view.h"

namespace foundation::PhoneUtil {

void showPopView(platform::ui::View& screenView, const platform::ui::View& targetButton, const PhoneNumbers& numbers);

}  // namespace foundation::PhoneUtil
