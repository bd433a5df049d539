// New-message sound and vibration: the 3 s window on the test clock, the
// user's preferences, and the connection's road choosing the sound.
#include "message/setting_remind_controller.h"

#include <gtest/gtest.h>

#include "connection/tests/notice_test_support.h"
#include "platform/media/system_sound.h"
#include "platform/testsupport/notification_recorder.h"

namespace message {
namespace {

using connection::testing::kAlice;
using platform::media::kSystemSoundVibrate;
using platform::media::SystemSound;

// The controller behind remind() and the list of played sounds are reached through static calls
// and outlive a test. Both are therefore reset before and after it, or an earlier alert would hold
// the 3 s window shut or add to played().
class SettingRemindTest : public connection::testing::NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    SystemSound::resetForTesting();
    remind().resetForTesting();
  }
  void TearDown() override {
    remind().resetForTesting();
    SystemSound::resetForTesting();
    NoticePeerTest::TearDown();
  }
  static settingRemindController& remind() { return settingRemindController::initSettingRemind(); }
  // Stores both switches for kAlice, so a test has to make her the connection's user, by setting
  // userId or logging in, before it expects a sound.
  static void prefer(int voice, int vibrate) {
    auto users = store::uVarloUser::getDatabase();
    users->updateVoiceRemindState(voice, static_cast<std::int32_t>(kAlice));
    users->updateVibrateRemindState(vibrate, static_cast<std::int32_t>(kAlice));
  }
  // What was played, as "id@seconds since `start`".
  static std::vector<std::string> played(double start) {
    std::vector<std::string> out;
    for (const auto& e : SystemSound::played()) {
      // Time is counted in tenths of a second. Adding 0.5 before the cast rounds to the nearest
      // tenth, so 3.1 s gives "@31" even if the subtraction comes out a hair below.
      out.push_back(std::to_string(e.soundId) + "@" + std::to_string(static_cast<int>((e.time - start) * 10 + 0.5)));
    }
    return out;
  }
};

TEST_F(SettingRemindTest, OneAlertPerWindowAsThePreferencesSay) {
  holdOrgStamps("1001");
  c().userId.set("1001");
  struct Case {
    const char* name;
    int voice, vibrate, flag;
    double gap;                          // seconds between the two checks
    std::vector<std::string> expected;  // "id@tenths of a second"
  };
  const std::string vib = std::to_string(kSystemSoundVibrate);
  // The two windows differ at their edge: a sound plays again at exactly 3.0 s, a vibration only
  // beyond it, at 3.1 s. Flag 1 plays 1012 and flag 2 plays 1003. Flag 7 has no sound, yet the
  // vibration still goes out.
  const Case cases[] = {
      {"sound 2.5 s apart", 1, 0, 1, 2.5, {"1012@0"}},
      {"sound 3.0 s apart", 1, 0, 1, 3.0, {"1012@0", "1012@30"}},
      {"vibration only, 3.0 s", 0, 1, 1, 3.0, {vib + "@0"}},
      {"vibration only, 3.1 s", 0, 1, 1, 3.1, {vib + "@0", vib + "@31"}},
      {"sound and vibration", 1, 1, 1, 2.0, {"1012@0", vib + "@0"}},
      {"the open conversation", 1, 0, 2, 3.0, {"1003@0", "1003@30"}},
      {"no such sound", 1, 1, 7, 1.0, {vib + "@0"}},
      {"both off", 0, 0, 1, 5.0, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Without these resets the previous case's last alert would still count and could silence the
    // first check of this one.
    remind().resetForTesting();
    SystemSound::resetForTesting();
    prefer(k.voice, k.vibrate);
    const double start = platform::monotonicNow();
    remind().remind(k.flag);
    runFor(k.gap);
    remind().remind(k.flag);
    EXPECT_EQ(played(start), k.expected);
    // The flag is kept even when nothing was played for it, as with flag 7 or with both
    // preferences off.
    EXPECT_EQ(remind().soundFlag(), k.flag);
    if (k.expected.empty()) {
      EXPECT_EQ(remind().oldtime(), 0) << "no alert leaves the last alert's time";
    }
  }
  c().userId.set("");
}

TEST_F(SettingRemindTest, AClockSetBackDoesNotSilenceTheAlerts) {
  holdOrgStamps("1001");
  c().userId.set("1001");
  prefer(1, 0);
  remind().remind(1);
  // The difference of the two clocks is the present wall base. Taking 3600 off puts the wall time
  // back an hour while the monotonic time runs on.
  clock_.clock().setWallBase(platform::wallNow() - platform::monotonicNow() - 3600);
  // Half a second is well inside the window, so a second sound shows that the step back does not
  // count as "too soon".
  runFor(0.5);
  remind().remind(1);
  EXPECT_EQ(SystemSound::played().size(), 2u);
  c().userId.set("");
}

TEST_F(SettingRemindTest, TheRoadPlaysTheOpenConversationsSoundOnlyWhileActive) {
  ASSERT_TRUE(loginAlice());
  installReminder();
  prefer(1, 0);
  platform::NotificationRecorder rec;
  auto notices = [&rec] {
    std::vector<std::shared_ptr<const connection::NewMsgNotice>> out;
    // Other posts under this name may carry no message notice; the lookup then gives null and they
    // are skipped.
    for (const auto& r : rec.named(foundation::CONVERSATION_NOTIFICATION)) {
      if (auto n = r.userInfo["msg_notice"].object<connection::NewMsgNotice>()) out.push_back(n);
    }
    return out;
  };
  const double start = platform::monotonicNow();
  c().curConvId.set("1002");
  deliver(text("on screen"));
  ASSERT_TRUE(waitFor([&] { return SystemSound::played().size() == 1; }));
  // Three seconds reopen the sound window, so the next message is silenced by neither the window
  // nor the preferences.
  runFor(3);
  c().curConvId.set("1003");
  deliver(text("elsewhere"));
  ASSERT_TRUE(waitFor([&] { return SystemSound::played().size() == 2; }));
  runFor(3);
  hooks_->active = false;
  deliver(text("in the background"));
  // An inactive app plays nothing, so the third announcement is the signal to wait for. Waiting
  // for idle then gives a wrongly played sound time to show up before the list is compared.
  ASSERT_TRUE(waitFor([&] { return notices().size() == 3; }));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(played(start), (std::vector<std::string>{"1003@0", "1012@30"}));

  // Each announcement names its stored record.
  const auto ids = column("SELECT id FROM conv_records WHERE conv_id='1002' ORDER BY id");
  std::vector<std::string> announced;
  for (const auto& n : notices()) {
    EXPECT_EQ(*n, connection::NewMsgNotice::chat(n->msgId, "1002"));
    announced.push_back(n->msgId);
  }
  EXPECT_EQ(announced, ids);
  c().curConvId.set("");
  // The hooks are set by a free function, not held by the fixture alone, so they are emptied here
  // for the next test.
  connection::setIncomingHooks({});
}

}  // namespace
}  // namespace message
