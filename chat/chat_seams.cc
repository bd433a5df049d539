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

}  // namespace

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
