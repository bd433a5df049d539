/*
 * Drives the sending of a log from a long press to the hand-over of the file, with a fake chat
 * screen at the far end. A press in the began state picks a file by button number, the screen is
 * asked about it by name, and the contents follow once the screen's answer is yes. The fixture
 * fixes the clock and the device profile, which makes the dated file names predictable.
 */
#include "foundation/log_sending.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/crash_logger.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::writeText;

// The chat screen: records the question and what it was handed.
class FakeChatScreen : public LogSendTarget {
 public:
  std::vector<std::string> asked;
  std::function<void(bool)> answer;
  struct Sent {
    std::string text;
    std::string fileName;
  };
  std::vector<Sent> sent;

  void confirmSendLog(const std::string& fileName, std::function<void(bool)> a) override {
    asked.push_back(fileName);
    // The callback is kept, not called, so a test can look at the state between question and
    // answer and then choose the answer itself.
    answer = std::move(a);
  }
  void displayAndUploadLocalFile(const platform::Data& data, const platform::Dictionary& dic) override {
    sent.push_back({std::string(data.begin(), data.end()), dic.stringForKey(LogUtil::kLogFileNameKey)});
  }
};

class LogSendingTest : public FoundationTest {
 protected:
  LogSendingTest() {
    // 2026-01-03 00:30 in Shanghai: "yesterday" is a different date in UTC.
    clock_.clock().setWallBase(1767371400.7);
    LogUtil::setLogSendTarget(screen);
    home = platform::AppHome::documents();
  }
  // The target is a static setting, so it is cleared here to keep later tests from reaching this
  // screen.
  ~LogSendingTest() override { LogUtil::setLogSendTarget({}); }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  std::shared_ptr<FakeChatScreen> screen = std::make_shared<FakeChatScreen>();
  std::string home;
};

TEST_F(LogSendingTest, FilesOfTheFiveButtons) {
  // Buttons 1 to 3 count back from today, 4 is the app log and 5 is today's crash log, whose date
  // has no dashes. Any other number gives an empty path. No file is created here, so the path is
  // formed whether or not the log exists.
  const std::pair<int, std::string> buttons[] = {
      {1, home + "/client2026-01-03.log"},
      {2, home + "/client2026-01-02.log"},
      {3, home + "/client2026-01-01.log"},
      {4, home + "/uVarlo.log"},
      {5, home + "/CrashFileDirectory/20260103_uVarloCrashlog.log"},
      {6, ""},
      {0, ""},
  };
  for (const auto& [button, path] : buttons) EXPECT_EQ(LogUtil::logFilePathForButton(button), path) << button;
}

TEST_F(LogSendingTest, ALogIsSentAsATxtCopyOnlyAfterAYes) {
  writeText(home + "/uVarlo.log", "app log lines\n");
  // An older copy must be replaced and not sent again, which is why its text differs from the
  // log's.
  writeText(home + "/uVarlo.txt", "stale copy");
  LogUtil::processLongPress4(LogUtil::kGestureStateBegan);
  ASSERT_EQ(screen->asked, std::vector<std::string>{"uVarlo.txt"});
  EXPECT_TRUE(screen->sent.empty());

  screen->answer(true);
  ASSERT_EQ(screen->sent.size(), 1u);
  EXPECT_EQ(screen->sent[0].fileName, "uVarlo.txt");
  EXPECT_EQ(screen->sent[0].text, "app log lines\n");
  EXPECT_EQ(*platform::readWholeText(home + "/uVarlo.txt"), "app log lines\n");
}

TEST_F(LogSendingTest, ANoSendsNothingAndLeavesNoCopy) {
  writeText(home + "/client2026-01-02.log", "agent lines");
  LogUtil::processLongPress2(LogUtil::kGestureStateBegan);
  ASSERT_EQ(screen->asked, std::vector<std::string>{"client2026-01-02.txt"});
  screen->answer(false);
  EXPECT_TRUE(screen->sent.empty());
  EXPECT_FALSE(platform::pathExists(home + "/client2026-01-02.txt"));
}

TEST_F(LogSendingTest, NothingHappensWithoutAFileOrOutsideBegan) {
  // Each press misses one condition: button 5 has no file, button 4 has a file but the wrong
  // state, and 6 is not a known button.
  LogUtil::processLongPress5(LogUtil::kGestureStateBegan);  // no crash today
  writeText(home + "/uVarlo.log", "x");
  LogUtil::processLongPress4(2);  // changed, not began
  LogUtil::processLongPress(6, LogUtil::kGestureStateBegan);
  EXPECT_TRUE(screen->asked.empty());
}

TEST_F(LogSendingTest, AFileOfAnotherKindIsSentUnderItsOwnName) {
  writeText(home + "/trace.json", "{}");
  LogUtil::sendLog(home + "/trace.json");
  ASSERT_EQ(screen->asked, std::vector<std::string>{"trace.json"});
  screen->answer(true);
  ASSERT_EQ(screen->sent.size(), 1u);
  EXPECT_EQ(screen->sent[0].fileName, "trace.json");
}

}  // namespace
}  // namespace foundation
