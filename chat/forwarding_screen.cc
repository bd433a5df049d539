/*
 * Opens the forwarding picker for one record or several and shows the tip after sending. Both
 * public overloads pack their records into an argument dictionary, and a shared helper adds the
 * origin and delegate, creates the picker by name and presents it in its own navigation
 * controller. A false result means that nothing was presented, so the caller can report it.
 */
#include "chat/forwarding_screen.h"

#include <string>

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

namespace {

// The picker opened with `arguments` plus the origin, the opener's name and
// the delegate, presented over the window's root.
bool presentForwardingPicker(platform::Dictionary arguments, int fromType, std::string_view fromWhere,
                             std::weak_ptr<ForwardingDelegate> delegate) {
  // The picker is found by its registered name, so this code doesn't depend on its class. An
  // unregistered name ends here, before a screen is made.
  if (!platform::ClassRegistry::shared().contains(kForwardPickerClassName)) return false;
  std::shared_ptr<ui::ViewController> picker = ui::makeScreen(kForwardPickerClassName);
  auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(picker.get());
  if (!receiver) return false;
  arguments.set(kForwardArgFromType, platform::Value(fromType));
  // An empty origin is left out altogether, so the picker sees a missing key rather than an empty
  // text.
  if (!fromWhere.empty()) arguments.set(kForwardArgFromWhere, platform::Value(std::string(fromWhere)));
  // The delegate travels in a small holder because the dictionary carries shared objects. The
  // holder keeps a weak pointer, so an open picker doesn't keep the calling screen alive.
  auto ref = std::make_shared<ForwardingDelegateRef>();
  ref->delegate = std::move(delegate);
  arguments.set(kForwardArgDelegate, platform::Value::object(std::move(ref)));
  // Arguments are handed over before presenting, so a picker that refuses them never reaches the
  // screen.
  if (!receiver->setOpenArguments(arguments).isOk()) return false;
  auto nav = std::make_shared<ui::NavigationController>(picker);
  nav->navigationBar().setBarTintColor(ui::Color::blackColor());
  foundation::UIAdapterUtil::presentVC(nav);
  return true;
}

}  // namespace

bool presentForwardingScreen(const std::shared_ptr<const store::ConvRecord>& record, int fromType,
                             std::string_view fromWhere, std::weak_ptr<ForwardingDelegate> delegate) {
  // A null record is refused before a dictionary is built.
  if (!record) return false;
  platform::Dictionary arguments;
  arguments.set(kForwardArgConvRecord, platform::Value::object(record));
  return presentForwardingPicker(std::move(arguments), fromType, fromWhere, std::move(delegate));
}

bool presentForwardingScreen(const std::vector<std::shared_ptr<store::ConvRecord>>& records, int fromType,
                             std::string_view fromWhere, std::weak_ptr<ForwardingDelegate> delegate) {
  platform::Array list;
  // Null entries are skipped. If none remain, or the input was empty, the result is false and no
  // picker opens.
  for (const auto& record : records) {
    if (record) list.push_back(platform::Value::object(record));
  }
  if (list.empty()) return false;
  platform::Dictionary arguments;
  arguments.set("forwardRecordsArray", platform::Value(std::move(list)));
  return presentForwardingPicker(std::move(arguments), fromType, fromWhere, std::move(delegate));
}

void showForwardSentTips() {
  // Posting to the main thread lets this be called from other threads. The tip is taken down one
  // second after it appears.
  platform::dispatchAsyncMain([] {
    foundation::UserTipsUtil::showForwardTips();
    platform::dispatchAfterMain(1.0, [] { foundation::UserTipsUtil::hideLoadingView(); });
  });
}

}  // namespace message
