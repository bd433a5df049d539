// NotificationUtil: posts a notification on the main thread on behalf of any
// thread and makes the caller wait until every observer has run.
//
// The caller blocks until the main thread has delivered the notification, so
// a thread that the main thread is itself waiting for must not post through
// here, or both stall. On the main thread the post happens inline, with no
// run-loop turn. Observers run on the main thread in the order the calls
// reach it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/value.h"

namespace foundation {

class NotificationUtil {
 public:
  // Keys of the hand-over dictionary; a key is present only when its part is
  // given.
  static constexpr const char* kNameKey = "notification_name";
  static constexpr const char* kObjectKey = "notification_object";
  static constexpr const char* kUserInfoKey = "notification_userinfo";

  // The process-wide instance; creation is safe under racing first calls.
  static NotificationUtil& getUtil();

  NotificationUtil(const NotificationUtil&) = delete;
  NotificationUtil& operator=(const NotificationUtil&) = delete;

  // Posts `name` with `object` and `userInfo` on the default centre from the
  // main thread and returns when every observer has run. An empty name, an
  // absent object and an empty user info each count as not given; with none
  // given the call returns at once, and without a name nothing is posted.
  void sendNotificationWithName(std::string_view name, platform::Value object = platform::Value(),
                                platform::Dictionary userInfo = platform::Dictionary());

  // The hand-over dictionary sendNotificationWithName posts; empty when
  // nothing is given.
  static platform::Dictionary handOverOf(std::string_view name, platform::Value object = platform::Value(),
                                         platform::Dictionary userInfo = platform::Dictionary());

  // Runs sendNotification(handOver) on the main thread and waits for it.
  void sendNotificationOnMainThread(const platform::Dictionary& handOver);
  // Posts each hand-over in order in one turn of the main thread and waits
  // for all of them: a burst of received messages costs one wait for the
  // main thread, not one each.
  void sendNotificationsOnMainThread(const std::vector<platform::Dictionary>& handOvers);

  // Posts the name, object and user info read from the hand-over dictionary
  // on the default centre, synchronously. No name: nothing is posted.
  void sendNotification(const platform::Dictionary& handOver);

 private:
  NotificationUtil() = default;
};

}  // namespace foundation
