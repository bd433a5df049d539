// PSBackButtonUtil's unread form: a back button that also says how many
// messages are unread, for screens opened over the conversation list.
// Main thread.
#pragma once

#include <string_view>

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace apps::PSBackButtonUtil {

// The title ("back" when empty) followed by "(n)" with the store's unread
// total n when it is not 0; the button's width follows the text.
void showNoReadNum(platform::ui::Button& button, std::string_view title = {});

}  // namespace apps::PSBackButtonUtil
