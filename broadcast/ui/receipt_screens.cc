/*
 * Registers a factory for each of the three receipt screens in the shared class registry, keyed by
 * the screen's own kClassName, so that a screen can be made from its name alone.
 */
#include "broadcast/ui/receipt_screens.h"

#include <memory>

#include "broadcast/ui/receipt_msg_detail_view_controller.h"
#include "broadcast/ui/receipt_msg_read_stat_view_controller.h"
#include "broadcast/ui/receipt_msg_view_controller.h"
#include "platform/application.h"
#include "platform/ui/view_controller.h"

namespace broadcast {

void installReceiptScreens() {
  auto& registry = platform::ClassRegistry::shared();
  // The factory captures nothing and builds a new controller per call, so registering creates no
  // screen.
  registry.registerClass<platform::ui::ViewController>(ReceiptMsgViewController::kClassName,
                                                      [] { return std::make_shared<ReceiptMsgViewController>(); });
  registry.registerClass<platform::ui::ViewController>(
      ReceiptMsgDetailViewController::kClassName, [] { return std::make_shared<ReceiptMsgDetailViewController>(); });
  registry.registerClass<platform::ui::ViewController>(
      ReceiptMsgReadStatViewController::kClassName, [] { return std::make_shared<ReceiptMsgReadStatViewController>(); });
}

}  // namespace broadcast
