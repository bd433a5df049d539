/*
 * Keeps the rights mask, the limit table and the display parameter of a login in two process-wide
 * objects, each with its own mutex. Setting the mask also derives three flags that the can getters
 * return directly, while limits stay text until one is asked for. Getters return copies, so a
 * caller holds no reference into locked data.
 */
#include "session/auth_model.h"

#include <charconv>

namespace session {

AuthModel& AuthModel::getModel() {
  static AuthModel* model = new AuthModel();  // lives for the process
  return *model;
}

bool AuthModel::bitOf(std::uint32_t mask, int n) {
  // For n = 7 the shift is 6, so mask 0x40 answers true. The "& 31u" keeps the shift below the
  // width of the mask, as a larger one is undefined: n = 33 reads bit 1 again and n = 0 reads the
  // top bit.
  const unsigned shift = static_cast<unsigned>(n - 1) & 31u;
  return ((mask >> shift) & 1u) != 0;
}

void AuthModel::setAuth(std::uint32_t mask) {
  std::lock_guard<std::mutex> lock(mu_);
  auth_ = mask;
  // The flags change under the same lock as the mask, so no reader sees a new mask with old flags.
  isYHBY_ = bitOf(mask, 7);
  isYHWY_ = bitOf(mask, 8);
  isVOSP_ = bitOf(mask, 9);
}

std::uint32_t AuthModel::auth() const {
  std::lock_guard<std::mutex> lock(mu_);
  return auth_;
}

void AuthModel::setAuthDic(std::map<std::string, std::string> dic) {
  std::lock_guard<std::mutex> lock(mu_);
  authDic_ = std::move(dic);
}

std::map<std::string, std::string> AuthModel::authDic() const {
  std::lock_guard<std::mutex> lock(mu_);
  return authDic_;
}

void AuthModel::applyLogin(std::uint32_t mask, std::map<std::string, std::string> dic) {
  setAuth(mask);
  setAuthDic(std::move(dic));
}

bool AuthModel::checkBit(int n) const {
  std::lock_guard<std::mutex> lock(mu_);
  return bitOf(auth_, n);
}

bool AuthModel::canYHBY() const {
  std::lock_guard<std::mutex> lock(mu_);
  return isYHBY_;
}

bool AuthModel::canYHWY() const {
  std::lock_guard<std::mutex> lock(mu_);
  return isYHWY_;
}

bool AuthModel::canVOSP() const {
  std::lock_guard<std::mutex> lock(mu_);
  return isVOSP_;
}

int AuthModel::maxYHWY() const {
  std::lock_guard<std::mutex> lock(mu_);
  auto it = authDic_.find(kMaxMassRecipientsKey);
  if (it == authDic_.end()) return 0;
  int value = 0;
  const std::string& s = it->second;
  // Parsing stops at the first character that is no digit, so "200 people" gives 200. Text without
  // a leading number, or a number too large for int, sets ec and ends as 0.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  (void)ptr;
  return ec == std::errc() ? value : 0;
}

void AuthModel::reset() {
  std::lock_guard<std::mutex> lock(mu_);
  auth_ = 0;
  authDic_.clear();
  isYHBY_ = isYHWY_ = isVOSP_ = false;
}

UserInfoDisplayModel& UserInfoDisplayModel::getModel() {
  static UserInfoDisplayModel* model = new UserInfoDisplayModel();  // lives for the process
  return *model;
}

std::int32_t UserInfoDisplayModel::iDisplay() const {
  std::lock_guard<std::mutex> lock(mu_);
  return iDisplay_;
}

void UserInfoDisplayModel::setIDisplay(std::int32_t value) {
  std::lock_guard<std::mutex> lock(mu_);
  iDisplay_ = value;
}

}  // namespace session
