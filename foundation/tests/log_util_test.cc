/*
 * Pins down where a debug line goes and how it looks there. The agent log route is offered the
 * line first; if there is none or it declines, the line goes to the app log with a time and a
 * prefix, and the platform's sink gets the bare message. The fixture supplies a manual clock, a
 * fresh home and a capture of the console, and the tests then change the route, the path or the
 * file before they log.
 */
#include "foundation/log_util.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/thread.h"

namespace foundation {
namespace {

using testing::LogCapture;

// Stands in for the connection layer: takes lines while "a handle exists".
class FakeAgentLog : public AgentLogRoute {
 public:
  bool handle = true;
  std::vector<std::string> lines;
  bool debug(std::string_view line) override {
    // Returning false declines the line, which sends it back to the app log.
    if (!handle) return false;
    // The line is copied because a view is good only as long as the caller's buffer.
    lines.emplace_back(line);
    return true;
  }
};

class LogUtilTest : public ::testing::Test {
 protected:
  LogUtilTest() : clock_(1767225600.042) /* 2026-01-01 08:00:00.042 in Shanghai */ {
    path = platform::AppHome::documents() + "/uVarlo.log";
    AppLogSetPath(path);
  }
  // This body runs before the members are destroyed. The route is therefore already null when
  // console goes, and since it is no longer the capture's own tap, the capture's destructor leaves
  // it alone.
  ~LogUtilTest() override {
    AppLogSetPath("");
    LogUtil::setAgentLogRoute(nullptr);
  }

  std::string appLog() {
    auto text = platform::readWholeText(path);
    return text ? *text : std::string();
  }

  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  platform::ScopedManualClock clock_;
  // Members are built before the constructor's body runs, so documents() there already resolves
  // inside this home.
  platform::ScopedTestHome home_;
  LogCapture console;
  std::string path;
};

TEST_F(LogUtilTest, LineFormat) {
  LogUtil::debug("abc");
  EXPECT_EQ(appLog(), "08:00:00.042 [DEBU](+[LogUtil debug:] 23) abc\n");
  EXPECT_TRUE(
      std::regex_match(appLog(), std::regex(R"(\d{2}:\d{2}:\d{2}\.\d{3} \[DEBU\]\(\+\[LogUtil debug:\] 23\) abc\n)")));
  EXPECT_EQ(console.text(), "abc\n");  // the platform's sink gets the bare message
}

TEST_F(LogUtilTest, TimestampIsLocalTimeOfDayWithMilliseconds) {
  // The base is 08:00 in Shanghai, so 15 h 5 min 7.999 s later is 23:05:07.999. The fraction must
  // not be rounded up into the next second, and one hour short of that day's end plus an hour must
  // read 00, not 24.
  clock_.clock().setWallBase(1767225600.0 + 15 * 3600 + 5 * 60 + 7.999);  // 23:05:07.999 local
  EXPECT_EQ(AppLogTimestamp(), "23:05:07.999");
  clock_.clock().setWallBase(1767225600.0 + 16 * 3600);  // local midnight
  EXPECT_EQ(AppLogTimestamp(), "00:00:00.000");
}

TEST_F(LogUtilTest, EmptyMessageWritesNothingAnywhere) {
  LogUtil::debug("");
  // The fixture has already set the path, so this also shows that setting a path does not create
  // the file.
  EXPECT_FALSE(platform::pathExists(path));
  EXPECT_EQ(console.text(), "");
}

TEST_F(LogUtilTest, FormatDirectivesInTheMessageStayLiteral) {
  // Used as a format string, this message would read arguments that do not exist, and %n would
  // write through one of them. It has to travel as plain data on both routes, so the agent route
  // is tried below as well.
  LogUtil::debug("n=%d s=%s %@ %n %%");
  EXPECT_NE(appLog().find(") n=%d s=%s %@ %n %%\n"), std::string::npos) << appLog();

  auto route = std::make_shared<FakeAgentLog>();
  LogUtil::setAgentLogRoute(route);
  LogUtil::debug("n=%d s=%s");
  ASSERT_EQ(route->lines.size(), 1u);
  EXPECT_EQ(route->lines[0], "n=%d s=%s\n");
}

TEST_F(LogUtilTest, LinesGoToTheAgentLogOnlyWhileAHandleExists) {
  auto route = std::make_shared<FakeAgentLog>();
  // This route replaces the tap that console installed, so console now hears the platform's sink
  // alone. Its empty text below shows that a line the agent log took is not written a second time.
  LogUtil::setAgentLogRoute(route);
  LogUtil::debug("conn::login sent");
  EXPECT_EQ(route->lines, std::vector<std::string>{"conn::login sent\n"});
  EXPECT_FALSE(platform::pathExists(path));
  EXPECT_EQ(console.text(), "");

  route->handle = false;  // torn down: back to the app log
  LogUtil::debug("conn::teardown done");
  EXPECT_EQ(route->lines.size(), 1u);
  EXPECT_NE(appLog().find("conn::teardown done"), std::string::npos);
}

TEST_F(LogUtilTest, BeforeThePathIsSetLinesGoToTheConsoleOnly) {
  AppLogSetPath("");
  LogUtil::debug("ApplicationManager first line");
  EXPECT_TRUE(console.contains("ApplicationManager first line"));
  EXPECT_FALSE(platform::pathExists(path));
}

TEST_F(LogUtilTest, RotatesOnlyPastOneMebibyte) {
  struct Case {
    std::uint64_t size;
    bool rotates;
  };
  // The size is checked before the new line is added. A file of exactly 1048576 bytes still takes
  // the line and ends up larger; with one byte more it becomes the .bak, replacing the older
  // backup, and the line opens a new file.
  for (const Case c : {Case{1048576, false}, Case{1048577, true}}) {
    SCOPED_TRACE(c.size);
    const std::string old(c.size, 'x');
    ASSERT_TRUE(platform::atomicWrite(path, old).isOk());
    ASSERT_TRUE(platform::atomicWrite(path + ".bak", std::string("older backup")).isOk());
    LogUtil::debug("next");
    const std::string now = appLog();
    auto backup = platform::readWholeText(path + ".bak");
    ASSERT_TRUE(backup.ok());
    if (c.rotates) {
      EXPECT_EQ(*backup, old);
      EXPECT_EQ(now, "08:00:00.042 [DEBU](+[LogUtil debug:] 23) next\n");
    } else {
      EXPECT_EQ(*backup, "older backup");
      EXPECT_EQ(now.size(), c.size + std::string("08:00:00.042 [DEBU](+[LogUtil debug:] 23) next\n").size());
    }
  }
}

TEST_F(LogUtilTest, AnUnwritableLogStillReachesTheConsole) {
  AppLogSetPath(platform::AppHome::documents() + "/no/such/folder/uVarlo.log");
  LogUtil::debug("still seen");
  EXPECT_TRUE(console.contains("still seen"));
}

TEST_F(LogUtilTest, IllFormedUtf8IsWrittenWithReplacementCharacters) {
  // The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, the bytes EF BF BD, and the text
  // around it is kept.
  LogUtil::debug(std::string("bad \xff byte"));
  EXPECT_NE(appLog().find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

TEST_F(LogUtilTest, LinesFromSeveralThreadsStayWhole) {
  constexpr int kThreads = 4;
  constexpr int kLines = 200;
  {
    std::vector<std::unique_ptr<platform::Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<platform::Thread>("log" + std::to_string(t), [t] {
        for (int i = 0; i < kLines; ++i) LogUtil::debug("thread " + std::to_string(t) + " line " + std::to_string(i));
      }));
    }
  }
  const std::string text = appLog();
  const std::regex line(R"(\d{2}:\d{2}:\d{2}\.\d{3} \[DEBU\]\(\+\[LogUtil debug:\] 23\) thread \d line \d+)");
  std::size_t count = 0;
  // Lines mixed together fail the pattern, a lost line fails the count of 800, and a last line
  // without its newline stops the test.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_TRUE(std::regex_match(text.substr(at, end - at), line)) << text.substr(at, end - at);
    at = end + 1;
    ++count;
  }
  EXPECT_EQ(count, static_cast<std::size_t>(kThreads * kLines));
}

TEST_F(LogUtilTest, PlatformLinesReachTheAppLogOnceInstalled) {
  LogUtil::installAsPlatformLogSink();
  platform::debugLog("platform: something worth knowing");
  LogUtil::uninstallPlatformLogSink();
  EXPECT_NE(appLog().find(") platform: something worth knowing\n"), std::string::npos);
}

TEST_F(LogUtilTest, TokensAppearOnlyAsMarkerAndLength) {
  const std::string token = "3f2a9c0d4e5b6a7f8091a2b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7";
  const std::string shown = LogUtil::redactedToken(token);
  // A piece of the token is searched for, not the whole, so a shortened form that still shows its
  // start fails too. The 64 is the token's length.
  EXPECT_EQ(shown.find(token.substr(0, 8)), std::string::npos);
  EXPECT_NE(shown.find("64"), std::string::npos);
}

}  // namespace
}  // namespace foundation
