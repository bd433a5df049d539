#include "chat/chat_seams.h"

#include <utility>

#include "platform/installed.h"

namespace chat {

namespace {

platform::Installed<ChatRowWork>& rowWork() {
  static platform::Installed<ChatRowWork> slot;
  return slot;
}
platform::Installed<ChatCellHooks>& screenCellHooks() {
  static platform::Installed<ChatCellHooks> slot;
  return slot;
}
platform::Installed<ChatAlertRouter>& alertRouter() {
  static platform::Installed<ChatAlertRouter> slot;
  return slot;
}

// ---- service accounts: the type-10 display ----
platform::Installed<std::shared_ptr<ServiceAccountDisplay>>& serviceDisplaySlot() {
  static platform::Installed<std::shared_ptr<ServiceAccountDisplay>> slot;
  return slot;
}
// ---- end service accounts ----

// ---- robot: the chat robot's display ----
platform::Installed<ChatRobotHooks>& robotHooksSlot() {
  static platform::Installed<ChatRobotHooks> slot;
  return slot;
}
// ---- end robot ----

}  // namespace

// ---- service accounts: the type-10 display ----
std::shared_ptr<ServiceAccountDisplay> serviceAccountDisplay() { return serviceDisplaySlot().get(); }
void setServiceAccountDisplay(std::shared_ptr<ServiceAccountDisplay> display) {
  serviceDisplaySlot().set(std::move(display));
}
// ---- end service accounts ----

// ---- robot: the chat robot's display ----
ChatRobotHooks chatRobotHooks() { return robotHooksSlot().get(); }
void updateChatRobotHooks(const std::function<void(ChatRobotHooks&)>& change) { robotHooksSlot().update(change); }
// ---- end robot ----

ChatRowWork chatRowWork() { return rowWork().get(); }

void setChatRowWork(ChatRowWork work) { rowWork().set(std::move(work)); }

void updateChatRowWork(const std::function<void(ChatRowWork&)>& change) { rowWork().update(change); }

ChatCellHooks chatScreenCellHooks() { return screenCellHooks().get(); }

void updateChatScreenCellHooks(const std::function<void(ChatCellHooks&)>& change) {
  screenCellHooks().update(change);
}

ChatAlertRouter chatAlertRouter() { return alertRouter().get(); }

void setChatAlertRouter(ChatAlertRouter router) { alertRouter().set(std::move(router)); }

void updateChatAlertRouter(const std::function<void(ChatAlertRouter&)>& change) { alertRouter().update(change); }

}  // namespace chat
