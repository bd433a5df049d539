/*
 * Holds the process-wide session provider in one slot behind a mutex. Readers copy the shared
 * pointer under the lock and call the provider after releasing it, so a replaced provider lives
 * until its last reader lets go.
 */
#include "foundation/session_facts.h"

#include <mutex>

namespace foundation {
namespace {

class BlankSessionFacts final : public SessionFacts {
 public:
  std::optional<std::string> userId() const override { return std::nullopt; }
  std::optional<std::string> updateVersion() const override { return std::nullopt; }
  std::int32_t currentServerTime() const override { return 0; }
  std::optional<CurrentUser> currentUser() const override { return std::nullopt; }
};

std::mutex& factsMutex() {
  static std::mutex* mu = new std::mutex();
  return *mu;
}

std::shared_ptr<const SessionFacts>& installed() {
  static auto* facts = new std::shared_ptr<const SessionFacts>(std::make_shared<BlankSessionFacts>());
  return *facts;
}

}  // namespace

void setSessionFacts(std::shared_ptr<const SessionFacts> facts) {
  if (!facts) facts = std::make_shared<BlankSessionFacts>();
  std::lock_guard<std::mutex> lock(factsMutex());
  // This may destroy the old provider while the lock is held, so a provider's destructor must not
  // call sessionFacts().
  installed() = std::move(facts);
}

std::shared_ptr<const SessionFacts> sessionFacts() {
  std::lock_guard<std::mutex> lock(factsMutex());
  return installed();
}

}  // namespace foundation
