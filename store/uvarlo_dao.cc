#include "store/uvarlo_dao.h"

#include <memory>
#include <mutex>

namespace store {
namespace {

std::mutex& facadeMu() {
  static std::mutex mu;
  return mu;
}

std::unique_ptr<uVarloDAO>& facade() {
  static std::unique_ptr<uVarloDAO> instance;
  return instance;
}

}  // namespace

uVarloDAO& uVarloDAO::getDatabase() {
  std::lock_guard<std::mutex> lock(facadeMu());
  if (!facade()) {
    facade() = std::make_unique<uVarloDAO>();
    // Records reach the store through the facade alive at the time of the
    // call, never a released one.
    Emp::setNameLookup([](const std::string& empId) -> std::optional<std::string> {
      return getDatabase().getEmpNameByEmpId(empId);
    });
    Emp::setRobotLookup([](std::int32_t empId) { return getDatabase().isRobotUser(empId); });
  }
  return *facade();
}

void uVarloDAO::releaseDatabase() {
  std::lock_guard<std::mutex> lock(facadeMu());
  facade().reset();
}

}  // namespace store
