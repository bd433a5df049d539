// PSBackButtonUtil: the standard left back button, and its unread form that
// also says how many messages are unread, for screens opened over the
// conversation list. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform::ui {
class Button;
}  // namespace platform::ui

namespace apps::PSBackButtonUtil {

// A new 40-point-high back button titled `title` ("back" when empty), as
// wide as getLeftButtonWidth of its title.
std::shared_ptr<platform::ui::Button> initBackButton(std::string_view title = {});
// 70, widened by how much `title` is wider than the "back" text in the
// 17-point system font.
double getLeftButtonWidth(std::string_view title);

// The title ("back" when empty) at once, then followed by "(n)" with the
// store's unread total n when it is not 0: the total is counted on the
// store's counting queue and set on the main loop, unless the button is gone
// by then. The button's width follows the text.
void showNoReadNum(platform::ui::Button& button, std::string_view title = {});
// The same; a caller's count is not used: the total is always counted afresh.
inline void showNoReadNum(std::int32_t /*ignoredCount*/, platform::ui::Button& button,
                          std::string_view title = {}) {
  showNoReadNum(button, title);
}

}  // namespace apps::PSBackButtonUtil
