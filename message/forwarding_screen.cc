/*
 * Opens the forward picker by its registered name, so this code needs no picker type of its own,
 * and shows the short "sent" tip afterwards. The request travels as a dictionary of open
 * arguments, which the picker must accept before anything is presented.
 */
#include "message/forwarding_screen.h"

#include <string>

#include "files/ui/file_assistant_view_controller.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/application.h"
#include "platform/runloop.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/value.h"
#include "store/conv_record.h"

namespace message {

namespace ui = platform::ui;

bool presentForwardingScreen(const std::shared_ptr<const store::ConvRecord>& record, int fromType,
                             std::string_view fromWhere, std::weak_ptr<ForwardingDelegate> delegate) {
  // The registry is asked first, so a process in which the picker is not registered gets a plain
  // false.
  if (!record || !platform::ClassRegistry::shared().contains(files::kForwardPickerClassName)) return false;
  std::shared_ptr<ui::ViewController> picker = ui::makeScreen(files::kForwardPickerClassName);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get());
  if (!receiver) return false;
  platform::Dictionary arguments;
  arguments.set(kForwardArgConvRecord, platform::Value::object(record));
  arguments.set(kForwardArgFromType, platform::Value(fromType));
  // An empty origin leaves the key out altogether, so the picker sees it as absent and not as an
  // empty string.
  if (!fromWhere.empty()) arguments.set(kForwardArgFromWhere, platform::Value(std::string(fromWhere)));
  // The dictionary carries shared objects, so the weak delegate is wrapped in one. The picker thus
  // does not keep the delegate alive.
  auto ref = std::make_shared<ForwardingDelegateRef>();
  ref->delegate = std::move(delegate);
  arguments.set(kForwardArgDelegate, platform::Value::object(std::move(ref)));
  if (!receiver->setOpenArguments(arguments).isOk()) return false;
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(ui::Color::blackColor());
  foundation::UIAdapterUtil::presentVC(nav);
  return true;
}

void showForwardSentTips() {
  platform::dispatchAsyncMain([] {
    foundation::UserTipsUtil::showForwardTips();
    // The second of display is counted from the moment the tip is shown, not from the call,
    // because this is scheduled inside the first block.
    platform::dispatchAfterMain(1.0, [] { foundation::UserTipsUtil::hideLoadingView(); });
  });
}

}  // namespace message
