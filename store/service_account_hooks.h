// What the conversation store asks of the service-account store, which lives
// above it (apps/) and installs these at launch. Until then every hook is
// empty: service-account entries show no unread messages, crew groups have
// no list entry, and nothing else happens.
//
// Hooks run on the caller's thread and are called with no store lock held.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/value.h"

namespace store {

// unreadOfService selectors besides an account id.
inline constexpr std::int32_t kUnreadOfAllActiveServices = -1;
inline constexpr std::int32_t kUnreadOfListedServices = -2;

struct ServiceAccountHooks {
  // Unread messages of one account, or of all active accounts (-1), or of
  // the active accounts listed behind the shared entry (-2).
  std::function<std::int32_t(std::int32_t selector)> unreadOfService;
  // The account of a type-2 entry (what Conversation::serviceModel holds).
  std::function<platform::Value(std::int32_t serviceId)> serviceModelOf;
  // Whether any crew group (a conversation whose id begins with "g") exists,
  // and the unread records of all of them.
  std::function<bool()> hasCrewGroup;
  std::function<std::int32_t()> unreadOfCrewGroups;
  // An app's push entry (type 4, the app id as its id): the app's unread
  // pushes, and its logo (a picture object; absent: the default one).
  std::function<std::int32_t(const std::string& appId)> unreadOfApp;
  std::function<platform::Value(const std::string& appId)> appLogoOf;
  // Marks every service-account message read.
  std::function<void()> setAllRead;
  // A record was stored and is its conversation's newest (keys "conv_id",
  // "msg_body", "msg_time", "msg_type"; the record's row id).
  std::function<void(const platform::Dictionary& record, std::int64_t recordId)> recordAdded;
};

namespace service_hooks_detail {
struct Installed {
  std::mutex mu;
  ServiceAccountHooks hooks;
};
inline Installed& installed() {
  static auto* one = new Installed();  // lives for the process
  return *one;
}
}  // namespace service_hooks_detail

// Replaces the hooks (thread-safe); an empty set removes them.
inline void setServiceAccountHooks(ServiceAccountHooks hooks) {
  auto& i = service_hooks_detail::installed();
  std::lock_guard<std::mutex> lock(i.mu);
  i.hooks = std::move(hooks);
}
// A copy of the installed hooks.
inline ServiceAccountHooks serviceAccountHooks() {
  auto& i = service_hooks_detail::installed();
  std::lock_guard<std::mutex> lock(i.mu);
  return i.hooks;
}

}  // namespace store
