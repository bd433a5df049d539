// settingRemindController: the sound and vibration that announce a new
// message while the application is in the foreground, at most one alert per
// 3 seconds, decided from the logged-in user's notification preferences
// (voice and vibrate flags of the per-install user store).
//
// The connection layer reaches it through its playReminder hook, which
// installReminder() fills: sound flag 1 plays 1012 (another conversation,
// a service account, an app push), 2 plays 1003 (the conversation on
// screen). Any thread; checks never interleave.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "store/user_info.h"

namespace message {

inline constexpr int kRemindSoundOther = 1012;
inline constexpr int kRemindSoundOpenConv = 1003;
inline constexpr double kRemindInterval = 3.0;

class settingRemindController {
 public:
  // The one instance, made on first use.
  static settingRemindController& initSettingRemind();
  settingRemindController(const settingRemindController&) = delete;
  settingRemindController& operator=(const settingRemindController&) = delete;

  void setSoundFlag(std::int32_t flag);
  std::int32_t soundFlag() const;
  // With the voice flag on: sound (and vibration when wanted) unless the
  // last alert is less than 3 s old. With only vibration on: vibrates when
  // more than 3 s passed. Times are the platform clock's Unix seconds.
  void checkRemindType();
  // setSoundFlag and checkRemindType as one step, so a concurrent caller's
  // flag cannot slip in between.
  void remind(std::int32_t flag);

  // Unix seconds of the last alert given (0: none yet).
  double oldtime() const;
  void resetForTesting();

 private:
  settingRemindController() = default;

  mutable std::mutex mu_;
  std::mutex remindMu_;  // orders remind() calls; taken before mu_
  std::optional<store::UserInfo> userinfo_;
  double curtime_ = 0;
  double oldtime_ = 0;
  std::int32_t soundFlag_ = 0;
};

// Fills the connection layer's playReminder hook (launch).
void installReminder();

}  // namespace message
