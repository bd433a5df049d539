// SessionFacts: what the foundation reads of the logged-in session (the
// connection singleton's user id, update version, server time and current
// user). The connection layer installs its own provider at start; until then
// a blank provider answers "no user".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace foundation {

struct CurrentUser {
  std::int32_t empId = 0;
  std::string empCode;
  std::string empName;
};

class SessionFacts {
 public:
  virtual ~SessionFacts() = default;
  // The logged-in user's id as text; none before a login.
  virtual std::optional<std::string> userId() const = 0;
  // The newest version named by the access step; none when not known.
  virtual std::optional<std::string> updateVersion() const = 0;
  // The server-adjusted time in whole seconds; 0 before a login answer.
  virtual std::int32_t currentServerTime() const = 0;
  // The logged-in user's record; none before a login.
  virtual std::optional<CurrentUser> currentUser() const = 0;
};

// Replaces the provider (nullptr restores the blank one). Thread-safe.
void setSessionFacts(std::shared_ptr<const SessionFacts> facts);
// The installed provider; never null. Thread-safe.
std::shared_ptr<const SessionFacts> sessionFacts();

}  // namespace foundation
