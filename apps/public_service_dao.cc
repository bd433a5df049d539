#include "apps/public_service_dao.h"

#include <mutex>

namespace apps {

namespace {
std::mutex gStoreMu;
std::shared_ptr<PublicServiceDAO>& installed() {
  static auto* store = new std::shared_ptr<PublicServiceDAO>();  // lives for the process
  return *store;
}
}  // namespace

std::shared_ptr<PublicServiceDAO> PublicServiceDAO::getDatabase() {
  static const auto empty = std::make_shared<PublicServiceDAO>();
  std::lock_guard<std::mutex> lock(gStoreMu);
  return installed() ? installed() : empty;
}

void PublicServiceDAO::install(std::shared_ptr<PublicServiceDAO> store) {
  std::lock_guard<std::mutex> lock(gStoreMu);
  installed() = std::move(store);
}

}  // namespace apps
