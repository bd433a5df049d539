#include "chat/chat_seams.h"

#include <mutex>
#include <utility>

namespace chat {

namespace {

std::mutex& seamsMu() {
  static std::mutex mu;
  return mu;
}
ChatRowWork& rowWork() {
  static ChatRowWork work;
  return work;
}
ChatCellHooks& screenCellHooks() {
  static ChatCellHooks hooks;
  return hooks;
}
ChatAlertRouter& alertRouter() {
  static ChatAlertRouter router;
  return router;
}

}  // namespace

ChatRowWork chatRowWork() {
  std::lock_guard lock(seamsMu());
  return rowWork();
}

void setChatRowWork(ChatRowWork work) {
  std::lock_guard lock(seamsMu());
  rowWork() = std::move(work);
}

void updateChatRowWork(const std::function<void(ChatRowWork&)>& change) {
  std::lock_guard lock(seamsMu());
  change(rowWork());
}

ChatCellHooks chatScreenCellHooks() {
  std::lock_guard lock(seamsMu());
  return screenCellHooks();
}

void updateChatScreenCellHooks(const std::function<void(ChatCellHooks&)>& change) {
  std::lock_guard lock(seamsMu());
  change(screenCellHooks());
}

ChatAlertRouter chatAlertRouter() {
  std::lock_guard lock(seamsMu());
  return alertRouter();
}

void setChatAlertRouter(ChatAlertRouter router) {
  std::lock_guard lock(seamsMu());
  alertRouter() = std::move(router);
}

void updateChatAlertRouter(const std::function<void(ChatAlertRouter&)>& change) {
  std::lock_guard lock(seamsMu());
  change(alertRouter());
}

}  // namespace chat
