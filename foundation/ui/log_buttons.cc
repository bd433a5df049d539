/*
 * Ties each numbered log button to a long press whose action passes the button's number and the
 * recogniser's state to processLongPress.
 */
#include "foundation/ui/log_buttons.h"

#include "foundation/log_sending.h"

namespace foundation::LogUtil {

std::shared_ptr<platform::ui::LongPressGestureRecognizer> addLongPressToButton(int button, platform::ui::View& view) {
  if (button < 1 || button > kLogButtonCount) return nullptr;
  // The action captures the number alone, so the recogniser keeps no reference back to the view.
  auto press = std::make_shared<platform::ui::LongPressGestureRecognizer>(
      [button](platform::ui::GestureRecognizer& r) { processLongPress(button, static_cast<int>(r.state())); });
  press->setMinimumPressDuration(kLogButtonMinimumPressDuration);
  view.addGestureRecognizer(press);
  return press;
}

}  // namespace foundation::LogUtil
