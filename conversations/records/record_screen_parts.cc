/*
 * Builds the bar buttons and row icon buttons of the record screens and ties the screens to the
 * dismissal notifications. Bar actions and dismissal handlers hold their screen weakly and do
 * nothing once it is gone. An icon button keeps its row in its title: setRowOfIconButton writes it
 * and rowOfIconButton reads it back when the button is tapped.
 */
#include "conversations/records/record_screen_parts.h"

#include <charconv>
#include <cmath>
#include <string>

#include "contacts/person_info_view_controller.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/notification_center.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/view_controller.h"

namespace conversations::records {

namespace ui = platform::ui;

std::shared_ptr<ui::Button> setPictureBarButton(ui::ViewController& screen, bool left, std::string_view title,
                                                std::string_view normal, std::string_view pressed,
                                                std::function<void()> action) {
  auto button = foundation::UIAdapterUtil::pictureKey(ui::Rect(0, 0, 50, 30), title, normal, pressed);
  // A strong pointer here would form a cycle, as the screen's navigation item holds the button and
  // the button holds this action.
  std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
  button->addAction(ui::kControlEventTouchUpInside, [weak, action = std::move(action)](ui::Control&, ui::ControlEvent) {
    if (weak.lock() && action) action();
  });
  auto item = ui::BarButtonItem::withCustomView(button);
  if (left) {
    screen.navigationItem().setLeftBarButtonItem(item);
  } else {
    screen.navigationItem().setRightBarButtonItem(item);
  }
  return button;
}

std::shared_ptr<ui::Button> setReturnBarButton(ui::ViewController& screen, std::function<void()> action) {
  return setPictureBarButton(screen, true, "返回", "Return_botton.png", "Return_Click_botton.png", std::move(action));
}

ui::Image pagerDeleteAllImage() {
  // Rounded rather than cut off, so a scale of 1.99 asks for the 2x picture and not the 1x one.
  const int scale = static_cast<int>(std::lround(platform::deviceProfile().scale));
  if (auto image = ui::imageNamed(platform::AppHome::bundleRoot(), "delete.png", scale)) return *image;
  return foundation::StringUtil::getImageByResName("delete.png");
}

std::shared_ptr<ui::Button> makeRowIconButton(std::function<void(std::size_t row)> action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10, 10, 40, 40));
  // The row number rides along as the title; the picture shows, not the number.
  button->setTitleColor(ui::Color::clearColor());
  button->addAction(ui::kControlEventTouchUpInside, [action = std::move(action)](ui::Control& control, ui::ControlEvent) {
    // The row is read from the button at the tap, not captured when it was made, so a reused cell
    // reports its current row.
    const auto row = rowOfIconButton(static_cast<ui::Button&>(control));
    if (row && action) action(*row);
  });
  return button;
}

void setRowOfIconButton(ui::Button& button, std::size_t row) { button.setTitle(std::to_string(row)); }

std::optional<std::size_t> rowOfIconButton(const ui::Button& button) {
  const auto title = button.titleForState(ui::kControlStateNormal);
  if (!title || title->empty()) return std::nullopt;
  std::size_t row = 0;
  const char* end = title->data() + title->size();
  auto [ptr, ec] = std::from_chars(title->data(), end, row);
  // The whole title must be a number that fits: "12" gives 12, while "12a" stops at the "a" and
  // gives none, as does a value too large for size_t.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return row;
}

void observeDismissals(ui::ViewController& screen, std::function<void()> dismiss) {
  auto& center = platform::NotificationCenter::defaultCenter();
  std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
  auto handler = [weak, dismiss = std::move(dismiss)](const platform::Notification&) {
    if (weak.lock() && dismiss) dismiss();
  };
  // Both names share one handler and the screen as key; stopObservingDismissals must be given the
  // same screen to remove them.
  center.addObserver(&screen, contacts::BACK_TO_CONV_LIST_NOTIFICATION, {}, handler);
  center.addObserver(&screen, contacts::PERSON_INFO_DISMISS_NOTIFICATION, {}, handler);
}

void stopObservingDismissals(ui::ViewController& screen) {
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(&screen, contacts::BACK_TO_CONV_LIST_NOTIFICATION);
  center.removeObserver(&screen, contacts::PERSON_INFO_DISMISS_NOTIFICATION);
}

}  // namespace conversations::records
