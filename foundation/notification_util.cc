/*
 * Packs a name, object and user info into one dictionary, carries it to the main thread and
 * unpacks it there to post on the default centre. The single and batch paths both end in
 * sendNotification, which posts on whatever thread calls it; the thread switch happens only in the
 * two functions above it.
 */
#include "foundation/notification_util.h"

#include <utility>

#include "platform/notification_center.h"
#include "platform/runloop.h"

namespace foundation {

NotificationUtil& NotificationUtil::getUtil() {
  // A function-local static is initialised exactly once even under races; it
  // holds no state, so posts during exit are harmless.
  static NotificationUtil util;
  return util;
}

platform::Dictionary NotificationUtil::handOverOf(std::string_view name, platform::Value object,
                                                 platform::Dictionary userInfo) {
  platform::Dictionary handOver;
  if (!name.empty()) handOver.set(kNameKey, platform::Value(name));
  if (!object.isAbsent()) handOver.set(kObjectKey, std::move(object));
  if (!userInfo.empty()) handOver.set(kUserInfoKey, platform::Value(std::move(userInfo)));
  return handOver;
}

void NotificationUtil::sendNotificationWithName(std::string_view name, platform::Value object,
                                                platform::Dictionary userInfo) {
  platform::Dictionary handOver = handOverOf(name, std::move(object), std::move(userInfo));
  if (handOver.empty()) return;
  sendNotificationOnMainThread(handOver);
}

void NotificationUtil::sendNotificationOnMainThread(const platform::Dictionary& handOver) {
  // The dictionary is captured by reference, which holds only because this call blocks until the
  // lambda has run; an asynchronous hand-off would need a copy.
  platform::runOnMainAndWait([this, &handOver] { sendNotification(handOver); });
}

void NotificationUtil::sendNotificationsOnMainThread(const std::vector<platform::Dictionary>& handOvers) {
  // An empty batch returns without waiting for the main thread.
  if (handOvers.empty()) return;
  platform::runOnMainAndWait([this, &handOvers] {
    for (const platform::Dictionary& handOver : handOvers) sendNotification(handOver);
  });
}

void NotificationUtil::sendNotification(const platform::Dictionary& handOver) {
  const platform::Value& name = handOver[kNameKey];
  // A hand-over with only an object or user info gets past the empty test in
  // sendNotificationWithName and is dropped here.
  if (!name.isString() || name.string().empty()) return;
  platform::NotificationCenter::defaultCenter().post(name.string(), handOver[kObjectKey],
                                                     handOver[kUserInfoKey].dictionary());
}

}  // namespace foundation
