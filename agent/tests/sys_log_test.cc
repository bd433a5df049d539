#include "agent/sys_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

namespace agent {
namespace {

namespace fs = std::filesystem;

constexpr double kNewYear = 1767225600.0;  // 2026-01-01 00:00:00 UTC

class SysLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    dir_ = fs::temp_directory_path() /
           ("agent_log_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
    prefix_ = (dir_ / "client").string();
    log_.setEcho(false);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string read(const std::string& name) {
    std::ifstream f(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  fs::path dir_;
  std::string prefix_;
  double now_ = kNewYear + 10 * 3600 + 5;  // 10:00:05
  SysLog log_{[this] { return now_; }};
};

TEST_F(SysLogTest, LinesGoToTheDatedFile) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  EXPECT_EQ(log_.currentFileName(), prefix_ + "2026-01-01.log");
  EXPECT_EQ(log_.PrintLog(kLogInfo, "connect succuss,socket:%d", 7), 1);
  EXPECT_EQ(log_.PrintLog(kLogError, "%s", "second"), 1);
  EXPECT_EQ(read("client2026-01-01.log"),
            "2026-01-01 10:00:05 INFO connect succuss,socket:7\n"
            "2026-01-01 10:00:05 ERROR second\n");
}

TEST_F(SysLogTest, OpenRefusals) {
  EXPECT_EQ(log_.OpenLogFile(""), 0);
  EXPECT_EQ(log_.OpenLogFile(std::string(105, 'p')), 0);  // 105 + 14 > 118
  EXPECT_EQ(log_.OpenLogFile((dir_ / "missing" / "client").string()), 0);
  EXPECT_EQ(log_.PrintLog(kLogError, "nothing open"), 0);
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  EXPECT_EQ(log_.OpenLogFile(prefix_), 0);  // already open
}

TEST_F(SysLogTest, LevelChecks) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  EXPECT_EQ(log_.PrintLog(kLogDebug, "hidden at threshold 3"), 0);
  EXPECT_EQ(log_.PrintLog(0, "level 0"), 0);
  EXPECT_EQ(log_.PrintLog(5, "level 5"), 0);
  EXPECT_EQ(log_.setLevel(0), 0);
  EXPECT_EQ(log_.setLevel(5), 0);
  EXPECT_EQ(log_.level(), kLogInfo);
  EXPECT_EQ(log_.setLevel(kLogDebug), 1);
  EXPECT_EQ(log_.PrintLog(kLogDebug, "shown"), 1);
  EXPECT_EQ(log_.setLevel(kLogError), 1);
  EXPECT_EQ(log_.PrintLog(kLogWarning, "hidden"), 0);
  EXPECT_EQ(read("client2026-01-01.log"), "2026-01-01 10:00:05 DEBUG shown\n");
}

TEST_F(SysLogTest, DayChangeStartsANewFileAndRestartsRotation) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  log_.setMaxSize(1);
  now_ = kNewYear + 86399;  // 23:59:59
  log_.writeText(kLogError, "a");
  log_.writeText(kLogError, "b");  // the file holds "a": moved aside as _1
  now_ = kNewYear + 86400 + 1;  // next day
  log_.writeText(kLogError, "c");
  log_.writeText(kLogError, "d");  // first move aside of the new day is _1 again
  EXPECT_EQ(read("client2026-01-01.log_1"), "2026-01-01 23:59:59 ERROR a\n");
  EXPECT_EQ(read("client2026-01-01.log"), "2026-01-01 23:59:59 ERROR b\n");
  EXPECT_EQ(read("client2026-01-02.log_1"), "2026-01-02 00:00:01 ERROR c\n");
  EXPECT_EQ(read("client2026-01-02.log"), "2026-01-02 00:00:01 ERROR d\n");
  EXPECT_EQ(log_.currentFileName(), prefix_ + "2026-01-02.log");
}

TEST_F(SysLogTest, SizeRotationReplacesAnOlderFileOfTheSameNumber) {
  std::ofstream(dir_ / "client2026-01-01.log_2") << "stale";
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  log_.setMaxSize(60);
  for (int i = 0; i < 6; ++i) log_.PrintLog(kLogError, "line %d of the day", i);  // 44 bytes each
  EXPECT_EQ(read("client2026-01-01.log_1"),
            "2026-01-01 10:00:05 ERROR line 0 of the day\n2026-01-01 10:00:05 ERROR line 1 of the day\n");
  EXPECT_EQ(read("client2026-01-01.log_2"),
            "2026-01-01 10:00:05 ERROR line 2 of the day\n2026-01-01 10:00:05 ERROR line 3 of the day\n");
  EXPECT_EQ(read("client2026-01-01.log"),
            "2026-01-01 10:00:05 ERROR line 4 of the day\n2026-01-01 10:00:05 ERROR line 5 of the day\n");
}

TEST_F(SysLogTest, EchoWritesEachLineOnceToStandardOutput) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  log_.setEcho(true);
  ::testing::internal::CaptureStdout();
  log_.writeText(kLogError, "echoed");
  log_.setEcho(false);
  log_.writeText(kLogError, "quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "2026-01-01 10:00:05 ERROR echoed\n");
  EXPECT_EQ(read("client2026-01-01.log"),
            "2026-01-01 10:00:05 ERROR echoed\n2026-01-01 10:00:05 ERROR quiet\n");
}

TEST_F(SysLogTest, SecretsNeverReachALine) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  log_.setEcho(true);
  log_.addSecret("ABCDEFGHIJ012349");
  log_.addSecret("hunter2");
  log_.addSecret("");
  ::testing::internal::CaptureStdout();
  log_.writeText(kLogError, "key ABCDEFGHIJ012349 pw hunter2hunter2");
  log_.PrintLog(kLogError, "login %s/%s", "alice", "hunter2");
  const std::string out = ::testing::internal::GetCapturedStdout();
  const std::string file = read("client2026-01-01.log");
  EXPECT_EQ(file, "2026-01-01 10:00:05 ERROR key *** pw ******\n2026-01-01 10:00:05 ERROR login alice/***\n");
  EXPECT_EQ(out, file);
}

TEST_F(SysLogTest, FinishedTextsAreNeverFormats) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  log_.writeText(kLogError, "100%s %n %d");
  EXPECT_EQ(read("client2026-01-01.log"), "2026-01-01 10:00:05 ERROR 100%s %n %d\n");
}

TEST_F(SysLogTest, FileRemovedUnderneathIsOpenedAgain) {
  ASSERT_EQ(log_.OpenLogFile(prefix_), 1);
  log_.writeText(kLogError, "first");
  now_ += 86400;
  fs::remove_all(dir_);
  EXPECT_EQ(log_.writeText(kLogError, "lost"), 0);  // folder gone: refused, no crash
  fs::create_directories(dir_);
  EXPECT_EQ(log_.writeText(kLogError, "back"), 1);
  EXPECT_EQ(read("client2026-01-02.log"), "2026-01-02 10:00:05 ERROR back\n");
}

}  // namespace
}  // namespace agent
