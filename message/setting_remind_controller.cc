#include "message/setting_remind_controller.h"

#include <limits>

#include "connection/conn.h"
#include "connection/service_hooks.h"
#include "platform/clock.h"
#include "platform/media/system_sound.h"
#include "store/uvarlo_user.h"

namespace message {

using platform::media::SystemSound;

settingRemindController& settingRemindController::initSettingRemind() {
  static auto* shared = new settingRemindController();
  return *shared;
}

void settingRemindController::setSoundFlag(std::int32_t flag) {
  std::lock_guard<std::mutex> lock(mu_);
  soundFlag_ = flag;
}

std::int32_t settingRemindController::soundFlag() const {
  std::lock_guard<std::mutex> lock(mu_);
  return soundFlag_;
}

void settingRemindController::checkRemindType() {
  {
    // Nothing alerts inside the window, whatever the preferences, so a burst
    // of messages reads them once per alert, not once per message.
    std::lock_guard<std::mutex> lock(mu_);
    const double now = platform::wallNow();
    if (now >= oldtime_ && now - oldtime_ < kRemindInterval) return;
  }
  const std::string userId = connection::conn::getConn().userId.get();
  auto users = store::uVarloUser::getDatabase();
  std::optional<store::UserInfo> user = users ? users->searchUserObjectByUserid(userId) : std::nullopt;

  std::lock_guard<std::mutex> lock(mu_);
  userinfo_ = std::move(user);
  curtime_ = platform::wallNow();
  const bool voice = userinfo_ && userinfo_->voiceFlag == 1;
  const bool vibrate = userinfo_ && userinfo_->vibrateFlag == 1;
  // A clock set back puts the last alert in the future: the window counts as
  // passed, or no message would alert until the clock caught up again.
  const double since = curtime_ >= oldtime_ ? curtime_ - oldtime_ : std::numeric_limits<double>::infinity();
  if (voice) {
    if (since < kRemindInterval) return;
    if (soundFlag_ == 1) SystemSound::play(kRemindSoundOther);
    if (soundFlag_ == 2) SystemSound::play(kRemindSoundOpenConv);
    oldtime_ = curtime_;
    if (vibrate) SystemSound::vibrate();
  } else if (vibrate && since > kRemindInterval) {
    SystemSound::vibrate();
    oldtime_ = curtime_;
  }
}

void settingRemindController::remind(std::int32_t flag) {
  std::lock_guard<std::mutex> order(remindMu_);
  setSoundFlag(flag);
  checkRemindType();
}

double settingRemindController::oldtime() const {
  std::lock_guard<std::mutex> lock(mu_);
  return oldtime_;
}

void settingRemindController::resetForTesting() {
  std::lock_guard<std::mutex> lock(mu_);
  userinfo_.reset();
  curtime_ = 0;
  oldtime_ = 0;
  soundFlag_ = 0;
}

void installReminder() {
  auto hooks = connection::incomingHooks();
  hooks.playReminder = [](int flag) { settingRemindController::initSettingRemind().remind(flag); };
  connection::setIncomingHooks(std::move(hooks));
}

}  // namespace message
