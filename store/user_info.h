// UserInfo: the logged-in user's local record in the per-install database,
// read for the notification preferences. The per-install store fills the id,
// the account name and the three preference flags; the other fields exist
// for callers that build the record themselves. The stored password column
// is a verifier and is never read back into the record.
#pragma once

#include <cstdint>
#include <string>

namespace store {

struct UserInfo {
  std::int32_t userId = 0;
  std::string userName;
  std::string userEmail;
  std::string userPasswd;  // left empty: the store never hands out the verifier
  std::string tel;
  std::string mobile;
  std::string title;
  std::int32_t compId = 0;
  std::int32_t sex = 0;
  std::int32_t status = 0;
  std::string logo;
  std::int32_t voiceFlag = 0;            // 1: a new message plays a sound
  std::int32_t vibrateFlag = 0;          // 1: a new message vibrates
  std::int32_t sendreadFlag = 0;
  std::int32_t noticeFlag = 0;
  std::int32_t receiver_model_Flag = 0;  // 1: voice through the earpiece
};

}  // namespace store
