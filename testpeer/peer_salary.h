// The staff API's salary side on the peer, a model of what the business
// server keeps: per employee whether a salary view password is set and its
// value, and the employee's monthly slips.
//
//   "emp003"  {"salarypwd": "1"} when the caller has a password, else "0";
//   "pwd001"  stores "salarypwd" (six digits) as the caller's password:
//             "success", or the error code "10001" for anything else;
//   "pwd002"  "success" when "salarypwd" is the caller's password, else the
//             error code "6002";
//   "wage001" the caller's slip of "yearMonth", only once this token has
//             passed "pwd001" or "pwd002" (else "10002"); a month without a
//             slip answers an empty list.
//
// The caller is the one whose token "accesstoken" is (the fixture's
// accounts: "token-…,VESKTOKEN" and the user id); "EmpNo" never chooses the
// slips: one naming another employee is refused ("10001"). A real server
// has to tie the slips to the token's own passed check the same way.
//
// Fixture: "staffSalary": {"passwords": {ACCOUNT: "123456" | null},
// "slips": {ACCOUNT: {MONTH: {...}}}}, MONTH six digits, or "N" for the
// N-th month before the newest month that can have a slip (the previous
// month from the 18th on, the one before that until then), on the platform
// clock in the local zone.
//
// Thread-safe.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/status.h"
#include "platform/value.h"
#include "testpeer/peer_staff_api.h"

namespace testpeer {

class PeerSalary {
 public:
  PeerSalary();
  // The fixture file's accounts and "staffSalary"; none: no slips and
  // no passwords.
  platform::Status load(const std::string& fixturePath);
  // Answers the four codes from now on.
  void install(PeerStaffApi& api);

  // For tests: the account's password (none: not set), kept in the model.
  void setPassword(const std::string& account, std::optional<std::string> password);
  std::optional<std::string> password(const std::string& account) const;
  // The six-digit month the fixture's "0" names now.
  static std::string newestMonth();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
