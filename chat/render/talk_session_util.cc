#include "chat/render/talk_session_util.h"

#include <mutex>

namespace chat {

namespace {

std::mutex& renderHooksMu() {
  static std::mutex mu;
  return mu;
}

RenderHooks& renderHooksSlot() {
  static RenderHooks* hooks = new RenderHooks();
  return *hooks;
}

}  // namespace

void setRenderHooks(RenderHooks hooks) {
  std::lock_guard lock(renderHooksMu());
  renderHooksSlot() = std::move(hooks);
}

RenderHooks renderHooks() {
  std::lock_guard lock(renderHooksMu());
  return renderHooksSlot();
}

void updateRenderHooks(const std::function<void(RenderHooks&)>& change) {
  std::lock_guard lock(renderHooksMu());
  change(renderHooksSlot());
}

std::string talkSessionUtil::getBigPicPath(const store::ConvRecord&) { return ""; }

std::string talkSessionUtil::getLongMsgPath(const store::ConvRecord&) { return ""; }

void talkSessionUtil::setPropertyOfConvRecord(store::ConvRecord& record) { preProcessTextMsg(record); }

void talkSessionUtil::preProcessTextMsg(store::ConvRecord&) {}

}  // namespace chat
