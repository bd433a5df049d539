// PSBackButtonUtil's unread form: a back button that also says how many
// messages are unread, for screens opened over the conversation list.
// Main thread.
#pragma once

#include <string_view>

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace apps::PSBackButtonUtil {

// The title ("back" when empty) at once, then followed by "(n)" with the
// store's unread total n when it is not 0: the total is counted on the
// store's counting queue and set on the main loop, unless the button is gone
// by then. The button's width follows the text.
void showNoReadNum(platform::ui::Button& button, std::string_view title = {});

}  // namespace apps::PSBackButtonUtil
