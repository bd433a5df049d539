// AuthModel: the logged-in user's feature rights from the login answer — a
// bit mask and a table of numeric limits by decimal key. UserInfoDisplayModel:
// the one display parameter of the same answer. Both live for the process;
// each login replaces their values and a logout keeps them. Filled on the
// connection's message thread and read by screens, so access is locked.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace session {

class AuthModel {
 public:
  // Limits used by this system, by key of authDic.
  static constexpr char kMaxGroupMembersKey[] = "1";
  static constexpr char kMaxSendFileSizeKey[] = "2";
  static constexpr char kMaxMassRecipientsKey[] = "8";

  static AuthModel& getModel();

  // The 16-bit rights field, stored unsigned; recomputes the three flags.
  void setAuth(std::uint32_t mask);
  std::uint32_t auth() const;
  void setAuthDic(std::map<std::string, std::string> dic);
  std::map<std::string, std::string> authDic() const;
  // The rights mask and the limit pairs of one login answer, in one step.
  void applyLogin(std::uint32_t mask, std::map<std::string, std::string> dic);

  // Bit n counts from 1 (value 2^(n-1)); the shift is taken modulo 32.
  bool checkBit(int n) const;
  bool canYHBY() const;  // bit 7: one-call-many-answers messages
  bool canYHWY() const;  // bit 8: mass messages
  bool canVOSP() const;  // bit 9: the photo-upload module
  // authDic["8"] as an integer; 0 when missing or not a number.
  int maxYHWY() const;

  // Clears both fields (tests and a fresh process state).
  void reset();

 private:
  static bool bitOf(std::uint32_t mask, int n);
  mutable std::mutex mu_;
  std::uint32_t auth_ = 0;
  std::map<std::string, std::string> authDic_;
  bool isYHBY_ = false;
  bool isYHWY_ = false;
  bool isVOSP_ = false;
};

class UserInfoDisplayModel {
 public:
  static UserInfoDisplayModel& getModel();
  std::int32_t iDisplay() const;
  void setIDisplay(std::int32_t value);

 private:
  mutable std::mutex mu_;
  std::int32_t iDisplay_ = 0;
};

}  // namespace session
