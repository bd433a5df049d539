// The launch installs the new-message reminder: a message arriving in the
// launched, active client plays the system sound the user asked for.
#include <gtest/gtest.h>

#include "connection/service_hooks.h"
#include "message/setting_remind_controller.h"
#include "platform/media/system_sound.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

class ReminderLaunchTest : public SessionPeerTest {};

TEST_F(ReminderLaunchTest, AMessageToTheLaunchedClientPlaysTheSound) {
  forgetIncomingHook(&connection::IncomingHooks::playReminder);
  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  ASSERT_TRUE(waitIdle());
  ASSERT_TRUE(connection::incomingHooks().playReminder);
  store::uVarloUser::getDatabase()->updateVoiceRemindState(1, 1001);
  message::settingRemindController::initSettingRemind().resetForTesting();
  platform::media::SystemSound::resetForTesting();

  testpeer::MessageSpec m;
  m.sender = 1002;
  m.receiver = 1001;
  m.msgId = 0x7200000000000001;
  m.time = im().serverTime();
  m.parts = 0;  // delivery mode: unread, with an alert
  m.body = connection::testing::textField("hello");
  im().post(1001, m);
  ASSERT_TRUE(platform::VirtualTime::runUntil([] { return !platform::media::SystemSound::played().empty(); }, 10));
  EXPECT_EQ(platform::media::SystemSound::played()[0].soundId, message::kRemindSoundOther);
}

}  // namespace
}  // namespace session::testing
