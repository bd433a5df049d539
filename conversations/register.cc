/*
 * Fills the process-wide class registry with factories that turn a class name into a screen or a
 * table cell. Most screens pass through one small template that builds a new object per request;
 * the header cell is registered under the cell base type instead, and the chat screen's factory
 * hands back an existing shared object.
 */
#include "conversations/register.h"

#include "chat/talk_session_view_controller.h"
#include "conversations/contact_view_controller.h"
#include "conversations/main_view_controller.h"
#include "conversations/query_result_view_controller.h"
#include "platform/application.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace conversations {

namespace {
template <class T>
void add(const char* name) {
  // The base type is spelled out because T alone would not select it; T needs a default
  // constructor.
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      name, [] { return std::make_shared<T>(); });
}
}  // namespace

void registerScreens() {
  auto& registry = platform::ClassRegistry::shared();
  add<mainViewController>("mainViewController");
  add<contactViewController>(contactViewController::kClassName);
  add<QueryResultViewController>("QueryResultViewController");
  registry.registerClass<platform::ui::TableViewCell>("QueryResultHeaderCell",
                                                      [] { return std::make_shared<QueryResultHeaderCell>(); });
  // One chat screen for the whole process: the name answers that instance.
  registry.registerClass<platform::ui::ViewController>(
      "talkSessionViewController", [] { return chat::talkSessionViewController::getTalkSession(); });
}

}  // namespace conversations
