// What the chat-record browser and the member list share: their 50 × 30
// picture bar buttons, the row icon button that carries its row number, and
// the two dismissal observers; the record pagers' delete-all picture. Main
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace platform::ui {
class Button;
class Image;
class ViewController;
}  // namespace platform::ui

namespace conversations::records {

// A 50 × 30 button with a bold 14-point title on the picture `normal`
// (`pressed` while highlighted or selected), set as the left or right bar
// item of `screen`; `action` runs on a tap while the screen lives.
std::shared_ptr<platform::ui::Button> setPictureBarButton(platform::ui::ViewController& screen, bool left,
                                                          std::string_view title, std::string_view normal,
                                                          std::string_view pressed, std::function<void()> action);
// The back button both screens show: "返回" on "Return_botton.png".
std::shared_ptr<platform::ui::Button> setReturnBarButton(platform::ui::ViewController& screen,
                                                         std::function<void()> action);

// A 40 × 40 button at (10, 10) whose (invisible) title is its row number, so
// that its tap finds the row; `action` gets that row.
std::shared_ptr<platform::ui::Button> makeRowIconButton(std::function<void(std::size_t row)> action);
// Gives a reused icon button its new row.
void setRowOfIconButton(platform::ui::Button& button, std::size_t row);
// The row an icon button carries; none when its title is not a row number.
std::optional<std::size_t> rowOfIconButton(const platform::ui::Button& button);

// The record pagers' delete-all key: the main bundle's "delete.png" (a trash
// can) first, as the build bundle's "delete" is the picture cells'
// placeholder; the build bundle's when the main bundle lacks it.
platform::ui::Image pagerDeleteAllImage();

// Observes BACK_TO_CONV_LIST_NOTIFICATION and PERSON_INFO_DISMISS_NOTIFICATION
// for `screen` (the observer key) until stopObservingDismissals; `dismiss`
// runs while the screen lives.
void observeDismissals(platform::ui::ViewController& screen, std::function<void()> dismiss);
void stopObservingDismissals(platform::ui::ViewController& screen);

}  // namespace conversations::records
