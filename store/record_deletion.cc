#include "store/record_deletion.h"

#include <map>
#include <mutex>

namespace store {
namespace {

std::mutex& deletionHooksMu() {
  static auto* mu = new std::mutex();
  return *mu;
}

std::map<std::string, RecordDeletionHook>& deletionHooks() {
  static auto* hooks = new std::map<std::string, RecordDeletionHook>();
  return *hooks;
}

}  // namespace

void setRecordDeletionHook(const std::string& owner, RecordDeletionHook hook) {
  std::lock_guard<std::mutex> lock(deletionHooksMu());
  if (hook) {
    deletionHooks()[owner] = std::move(hook);
  } else {
    deletionHooks().erase(owner);
  }
}

bool runRecordDeletionHooks(const std::vector<std::int64_t>& recordIds) {
  if (recordIds.empty()) return true;
  std::map<std::string, RecordDeletionHook> hooks;
  {
    std::lock_guard<std::mutex> lock(deletionHooksMu());
    hooks = deletionHooks();
  }
  for (const auto& [owner, hook] : hooks) {
    if (!hook(recordIds)) return false;
  }
  return true;
}

}  // namespace store
