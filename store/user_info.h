// UserInfo: the logged-in user's local record in the per-install database,
// with the notification preferences. Only the fields the per-install store
// fills; the password is never read back into it.
#pragma once

#include <cstdint>
#include <string>

namespace store {

struct UserInfo {
  std::int32_t userId = 0;
  std::string userName;
  std::int32_t voiceFlag = 0;            // sound on new messages (1 on)
  std::int32_t vibrateFlag = 0;          // vibration on new messages (1 on)
  std::int32_t receiver_model_Flag = 0;  // voice through the earpiece (1 on)
};

}  // namespace store
