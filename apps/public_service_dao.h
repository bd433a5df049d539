// PublicServiceDAO: what the conversation list asks of the service-account
// store (subscriptions, their unread messages). The service-account store
// installs its own when it lands; until then a store with no accounts
// answers: nothing found, no unread messages, nothing to change.
// Thread-safe installation; calls run on the caller's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace apps {

// One service account (a row of "public_service").
struct ServiceModel {
  std::int32_t serviceId = 0;
  std::string serviceName;
  std::string serviceIcon;
  std::int32_t serviceType = 0;
  std::int32_t serviceStatus = 0;
};

// Service type of the accounts the list counts, and the unread-count
// argument that selects the active ones of that type.
inline constexpr std::int32_t kServiceTypeNormal = 0;
inline constexpr std::int32_t kUnreadOfActiveNormalServices = -2;

class PublicServiceDAO {
 public:
  virtual ~PublicServiceDAO() = default;

  // The installed store, or the empty one.
  static std::shared_ptr<PublicServiceDAO> getDatabase();
  // Null restores the empty store.
  static void install(std::shared_ptr<PublicServiceDAO> store);

  virtual std::optional<ServiceModel> getServiceByServiceId(std::int32_t /*serviceId*/) { return std::nullopt; }
  // With kUnreadOfActiveNormalServices: the unread messages of the active
  // accounts of type 0.
  virtual std::int32_t getUnreadMsgCountOfPS(std::int32_t /*selector*/) { return 0; }
  // Marks the account's messages read and posts CONVERSATION_NOTIFICATION
  // for it.
  virtual void updateReadFlagOfPSMsg(std::int32_t /*serviceId*/) {}
  // The active accounts (status 0) of that service type.
  virtual std::vector<ServiceModel> getAllService(std::int32_t /*serviceType*/) { return {}; }
  // Deletes the account's message pictures, detail rows and messages.
  virtual void removeAllRecordsOfService(std::int32_t /*serviceId*/) {}
};

}  // namespace apps
