/*
 * Checks that crashes become JSON records in one file per local day, and that old files are
 * trimmed. Some tests call the exception handler directly under a manual clock and read the day's
 * file back. Others fork a child that installs the logger and really dies, so the parent learns
 * the outcome from the exit status and from the files the child left. Every test works in the
 * crash folder below the test's documents folder.
 */
#include "foundation/crash_logger.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/json.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::LogCapture;
using testing::writeText;

// The records of a crash file: JSON objects one after the other.
std::vector<platform::Value> readRecords(const std::string& path) {
  // A file that cannot be read gives an empty list, so a caller that expects records has to check
  // the count.
  std::vector<platform::Value> out;
  auto text = platform::readWholeText(path);
  if (!text) return out;
  std::size_t start = 0;
  while (start < text->size()) {
    // Records are split where an unindented closing brace is directly followed by an opening one.
    // Adding 2 keeps the newline and closing brace in the current record: in "{\n}{\n}" the match
    // is at 1, the first record is characters 0 to 2, and the next starts at 3.
    std::size_t end = text->find("\n}{", start);
    end = end == std::string::npos ? text->size() : end + 2;
    auto parsed = platform::parseJson(std::string_view(*text).substr(start, end - start));
    EXPECT_TRUE(parsed.ok()) << parsed.status().toString() << "\n" << *text;
    if (parsed.ok()) out.push_back(*parsed);
    // Moving on even after a failed parse keeps the loop finite and lets later records still be
    // read.
    start = end;
  }
  return out;
}

class CrashLoggerTest : public FoundationTest {
 protected:
  CrashLoggerTest() { folder = platform::AppHome::documents() + "/CrashFileDirectory"; }

  // Gathers the records of every file in listing order, for tests that do not fix the file name. A
  // missing folder gives an empty list.
  std::vector<platform::Value> allRecords() {
    std::vector<platform::Value> out;
    auto names = platform::listFolder(folder);
    if (!names) return out;
    for (const auto& name : *names) {
      for (auto& r : readRecords(folder + "/" + name)) out.push_back(r);
    }
    return out;
  }

  // Fixes the platform version 9.0 and app version 3.2.0 that the records are compared with.
  platform::ScopedDeviceProfile profile_{platform::DeviceProfile::golden()};
  std::string folder;
};

TEST_F(CrashLoggerTest, TwoExceptionsAppendTwoRecords) {
  clock_.clock().setWallBase(1767258000.0);  // 2026-01-01 17:00:00 in Shanghai
  crashExceptionHandler({"std::runtime_error", "disk \"full\"", {"0 uVarlo main", "1 libc start"}});
  crashExceptionHandler({"std::logic_error", "second", {}});

  const std::string path = CrashLogger::getCurExpLogFilePath();
  EXPECT_EQ(path, folder + "/20260101_uVarloCrashlog.log");
  const auto records = readRecords(path);
  ASSERT_EQ(records.size(), 2u);
  const platform::Value& first = records[0];
  EXPECT_EQ(first["Exception"]["exceptiontime"].string(), "2026-01-01 17:00:00");
  EXPECT_EQ(first["Exception"]["appException"]["exceptionname"].string(), "std::runtime_error");
  // The quotes inside the reason must be escaped when written, or the record would not parse back
  // to the same text.
  EXPECT_EQ(first["Exception"]["appException"]["exceptionreason"].string(), "disk \"full\"");
  EXPECT_EQ(first["Exception"]["appException"]["exceptioncallStachSymbols"].at(1).string(), "1 libc start");
  EXPECT_EQ(first["DeviceInfo"]["DTPlatformVersion"].string(), "9.0");
  EXPECT_EQ(first["DeviceInfo"]["CFBundleShortVersionString"].string(), "3.2.0");
  EXPECT_EQ(records[1]["Exception"]["appException"]["exceptionname"].string(), "std::logic_error");
}

TEST_F(CrashLoggerTest, AnExceptionJustAfterMidnightGoesIntoTheNewDaysFile) {
  // Both moments fall on 1 January in UTC, since local midnight is 16:00 there. Two separate files
  // therefore show that the name follows the local date.
  clock_.clock().setWallBase(1767283199.0);  // 23:59:59 local
  crashExceptionHandler({"late", "", {}});
  clock_.clock().setWallBase(1767283201.0);  // 00:00:01 the next day
  crashExceptionHandler({"early", "", {}});
  ASSERT_EQ(readRecords(folder + "/20260101_uVarloCrashlog.log").size(), 1u);
  const auto next = readRecords(folder + "/20260102_uVarloCrashlog.log");
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(next[0]["Exception"]["exceptiontime"].string(), "2026-01-02 00:00:01");
}

TEST_F(CrashLoggerTest, AFolderThatCannotBeMadeLosesTheRecordWithALogLine) {
  // A plain file at the folder's path makes creating the folder fail. The call then returns false
  // and logs the time taken from the record itself.
  writeText(folder, "a file in the way");
  LogCapture log;
  EXPECT_FALSE(CrashLogger::writeCrashFileOnDocumentsException(platform::Dictionary{{"exceptiontime", "t0"}}));
  EXPECT_TRUE(log.contains("崩溃日志采集失败,时间：t0"));
}

TEST_F(CrashLoggerTest, TrimmingKeepsTheNewestSeven) {
  struct Case {
    int files;
    int removed;
  };
  // Seven files are exactly the limit and all stay. With ten, days 1 to 3 go and day 4 becomes the
  // oldest one left.
  for (const Case c : {Case{7, 0}, Case{10, 3}}) {
    SCOPED_TRACE(c.files);
    // Clears the previous case's files, which would otherwise be counted in this one.
    platform::removeItem(folder);
    for (int day = 1; day <= c.files; ++day) {
      // The day is padded to two digits so that sorting by name is also sorting by date.
      writeText(folder + "/202601" + (day < 10 ? "0" : "") + std::to_string(day) + "_uVarloCrashlog.log", "{}");
    }
    CrashLogger::clearExpLogFile();
    auto names = platform::listFolder(folder);
    ASSERT_TRUE(names.ok());
    ASSERT_EQ(names->size(), 7u);
    EXPECT_EQ(names->front(), "202601" + std::string(c.removed + 1 < 10 ? "0" : "") + std::to_string(c.removed + 1) +
                                  "_uVarloCrashlog.log");
  }
}

// Runs `crash` in a forked child with the crash logger installed; answers
// whether the child died abnormally.
bool crashInChild(void (*crash)()) {
  // The child gets a copy of the process, so its death leaves the test runner alive. Its memory is
  // lost with it, and what it recorded comes back through the crash files.
  const pid_t pid = fork();
  if (pid == 0) {
    // Sanitizers report the signal again after the record; keep that quiet.
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, STDERR_FILENO);
    CrashLogger::initCrashLogs();
    crash();
    // Leaves without running exit handlers or destructors, so the child cannot go on as a second
    // test runner. Code 0 makes the parent answer false.
    _exit(0);  // the crash did not happen
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A nonzero exit counts as well as death by signal, because a sanitizer may catch the signal and
  // end the process with an error code.
  return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0);
}

TEST_F(CrashLoggerTest, FatalSignalsAreRecorded) {
  // Static because a lambda passed as a plain function pointer cannot capture. The value is set
  // before the fork, so the child's copy has it.
  static int sig;  // read by the child
  for (int s : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
    sig = s;
    EXPECT_TRUE(crashInChild([] { raise(sig); })) << s;
  }
  const auto records = allRecords();
  std::vector<std::string> names;
  for (const auto& r : records) {
    names.push_back(r["Exception"]["appException"]["exceptionname"].string());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r["Exception"]["appException"]["exceptionreason"].string().rfind("fatal signal ", 0), 0u);
    EXPECT_GT(r["Exception"]["appException"]["exceptioncallStachSymbols"].size(), 0u);
    EXPECT_EQ(r["DeviceInfo"]["CFBundleShortVersionString"].string(), "3.2.0");
    // Checks just the length of a "yyyy-MM-dd HH:mm:ss" text, which is 19, and not the time
    // itself.
    EXPECT_EQ(r["Exception"]["exceptiontime"].string().size(), 19u);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"SIGSEGV", "SIGABRT", "SIGBUS", "SIGFPE", "SIGILL"}));
}

TEST_F(CrashLoggerTest, AnUncaughtExceptionIsRecordedOnceNotAgainByTheAbort) {
  EXPECT_TRUE(crashInChild([] {
    platform::setAbortOnUncaught(true);
    platform::runGuarded([] { throw std::runtime_error("boom"); });
  }));
  const auto records = allRecords();
  // The uncaught exception ends in an abort, whose signal is also handled by the logger. A second
  // record here would mean that the abort was reported as a crash of its own.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["Exception"]["appException"]["exceptionreason"].string(), "boom");
}

}  // namespace
}  // namespace foundation
