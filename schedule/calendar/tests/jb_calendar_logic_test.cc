/*
 * Drives JBCalendarLogic under a manual clock, a pinned zone and a test home folder, and compares
 * the day lists, cache files, notifications and failure codes it produces. Moves report through a
 * completion, so the fixture's run helper starts one, settles virtual time and hands back what
 * arrived, or nothing when the move was dropped. A move to the day already selected is dropped, so
 * a test that needs the same day again creates a new logic first.
 */
#include "schedule/calendar/jb_calendar_logic.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/time_change.h"
#include "schedule/calendar/jb_file_manager.h"
#include "schedule/calendar/tests/calendar_test_support.h"

namespace schedule {
namespace {

using testing::at;
using testing::days;
using testing::texts;

std::string sourceRoot() {
  const char* env = std::getenv("UVARLO_SOURCE_DIR");
  return env && *env ? env : UVARLO_TEST_SOURCE_ROOT;
}

class CalendarLogicTest : public ::testing::Test {
 protected:
  // A move's lists as the completion received them; none when it was not
  // called.
  std::optional<JBUnitDays> monthOf(JBCalendarLogic& logic, double date) { return run(logic, date, true); }
  std::optional<JBUnitDays> weekOf(JBCalendarLogic& logic, double date) { return run(logic, date, false); }

  // The completion shares ownership of the result and the mutex, so a call that arrives late still
  // writes to live memory. The lock covers a completion on another thread. An unset result means
  // no call, which is different from a call with empty lists.
  std::optional<JBUnitDays> run(JBCalendarLogic& logic, double date, bool month) {
    auto got = std::make_shared<std::optional<JBUnitDays>>();
    auto mu = std::make_shared<std::mutex>();
    auto completion = [got, mu](const JBUnitDays& d) {
      std::lock_guard<std::mutex> lock(*mu);
      *got = d;
    };
    if (month) {
      logic.moveToMonthForDate(date, completion);
    } else {
      logic.moveToWeekForDate(date, completion);
    }
    platform::VirtualTime::settle();
    std::lock_guard<std::mutex> lock(*mu);
    return *got;
  }

  // A file that cannot be read gives an empty text, and two such texts would compare equal; the
  // golden test therefore checks first that its fixture is not empty.
  static std::string fileText(const std::string& path) {
    auto text = platform::readWholeText(path);
    return text.ok() ? *text : "";
  }

  platform::ScopedManualClock clock_;
  platform::ScopedDeviceProfile profile_{testing::profileIn("Asia/Shanghai")};
  platform::ScopedTestHome home_;
};

// The three lists together fill the rows that numberOfWeeksInMonth counts. February 2026 starts on
// a Sunday: 0 + 28 + 7 = 35 days, 5 rows. August starts on a Saturday: 6 + 31 + 12 = 49 days, 7
// rows.
TEST_F(CalendarLogicTest, MonthListsFillWholeSundayFirstRowsPlusOneWeek) {
  auto logic = JBCalendarLogic::create();
  auto feb = monthOf(*logic, at(2026, 2, 10, 9));
  ASSERT_TRUE(feb);
  EXPECT_TRUE(feb->previous.empty());
  EXPECT_EQ(texts(feb->selected), texts(days(2026, 2, 1, 28)));
  EXPECT_EQ(texts(feb->following), texts(days(2026, 3, 1, 7)));

  auto aug = monthOf(*logic, at(2026, 8, 20));
  ASSERT_TRUE(aug);
  EXPECT_EQ(texts(aug->previous), texts(days(2026, 7, 26, 31)));
  EXPECT_EQ(texts(aug->selected), texts(days(2026, 8, 1, 31)));
  EXPECT_EQ(texts(aug->following), texts(days(2026, 9, 1, 12)));
  EXPECT_EQ(logic->firstDateOnCalendarOfSelectedMonth(), at(2026, 7, 26));
  EXPECT_EQ(logic->lastDateOnCalendarOfSelectedMonth(), at(2026, 9, 12, 23, 59) + 59);
  EXPECT_EQ(logic->lastDateInSelectedMonth(), at(2026, 8, 31, 23, 59) + 59);
  EXPECT_EQ(logic->firstDateInSelectedMonth(), at(2026, 8, 1));
}

// 30 March and 2 April 2026 lie in one Sunday-first week, yet each visit puts the days of its own
// month in selected. The file name carries the month as well as the week, so the two splits do not
// share a file.
TEST_F(CalendarLogicTest, WeekListsSplitAWeekAtTheMonthsEdge) {
  auto logic = JBCalendarLogic::create();
  auto newYear = weekOf(*logic, at(2026, 1, 3, 18));
  ASSERT_TRUE(newYear);
  EXPECT_EQ(texts(newYear->previous), texts(days(2025, 12, 28, 31)));
  EXPECT_EQ(texts(newYear->selected), texts(days(2026, 1, 1, 3)));
  EXPECT_TRUE(newYear->following.empty());

  auto march = weekOf(*logic, at(2026, 3, 30, 10));
  ASSERT_TRUE(march);
  EXPECT_TRUE(march->previous.empty());
  EXPECT_EQ(texts(march->selected), texts(days(2026, 3, 29, 31)));
  EXPECT_EQ(texts(march->following), texts(days(2026, 4, 1, 4)));
  EXPECT_EQ(logic->firstDateOnCalendarOfSelectedWeek(), at(2026, 3, 29));
  EXPECT_EQ(logic->lastDateOnCalendarOfSelectedWeek(), at(2026, 4, 4, 23, 59) + 59);

  auto april = weekOf(*logic, at(2026, 4, 2, 10));
  ASSERT_TRUE(april);
  EXPECT_EQ(texts(april->previous), texts(days(2026, 3, 29, 31)));
  EXPECT_EQ(texts(april->selected), texts(days(2026, 4, 1, 4)));
  EXPECT_TRUE(april->following.empty());
  EXPECT_EQ(JBCalendarLogic::weekFileName(at(2026, 4, 2)), "JBWeekData_2026_4_14");
  EXPECT_EQ(JBCalendarLogic::weekFileName(at(2026, 12, 1)), "JBWeekData_2026_12_49");
}

// The texts are compared byte for byte, so a change in the key order, spacing or number format of
// the written plist shows up here.
TEST_F(CalendarLogicTest, AWorkedOutMonthIsWrittenAsItsGoldenFileAfterTheCompletion) {
  auto logic = JBCalendarLogic::create();
  const std::string path = JBCalendarLogic::monthFilePath(at(2026, 8, 1));
  EXPECT_EQ(path, platform::AppHome::documents() + "/JBCalendarData/JBMonthData_2026_8");
  // Starts true, so the test also fails when the completion never runs.
  bool existedInCompletion = true;
  logic->moveToMonthForDate(at(2026, 8, 3), [&](const JBUnitDays&) {
    existedInCompletion = platform::pathExists(path);
  });
  platform::VirtualTime::settle();
  EXPECT_FALSE(existedInCompletion);
  const std::string golden = fileText(sourceRoot() + "/schedule/calendar/tests/fixtures/JBMonthData_2026_8");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(fileText(path), golden);
}

TEST_F(CalendarLogicTest, ASecondVisitReadsTheFileAndKeepsTheWorkedOutFields) {
  auto logic = JBCalendarLogic::create();
  ASSERT_TRUE(monthOf(*logic, at(2026, 8, 3)));
  ASSERT_TRUE(monthOf(*logic, at(2026, 2, 3)));  // the last unit worked out
  // What the file holds is what a visit gets: mark it to see it was read.
  const std::string path = JBCalendarLogic::monthFilePath(at(2026, 8, 1));
  // August gets 30 days, one fewer than the calendar would give, so a list of 30 below must have
  // come from the file.
  JBUnitDays marked{days(2026, 7, 26, 31), days(2026, 8, 1, 30), days(2026, 9, 1, 12)};
  ASSERT_TRUE(JBPlistFileManager::writeDicDataToPlistFileAtPath(JBCalendarLogic::rootDictionaryOf(marked), path));
  auto again = monthOf(*logic, at(2026, 8, 20));
  ASSERT_TRUE(again);
  EXPECT_EQ(texts(again->selected), texts(days(2026, 8, 1, 30)));
  EXPECT_EQ(texts(logic->monthDays().selected), texts(days(2026, 2, 1, 28)));
  EXPECT_EQ(logic->lastDateInSelectedMonth(), at(2026, 2, 28, 23, 59) + 59);
}

// The four texts fail at different depths: XML cut off, a root that is not a dictionary, a
// dictionary without lists, and a list key that holds a string. Each must lead to the full month
// and to the golden file again.
TEST_F(CalendarLogicTest, ACorruptFileIsWorkedOutAgainAndRewritten) {
  const std::string path = JBCalendarLogic::monthFilePath(at(2026, 8, 1));
  const std::string golden = fileText(sourceRoot() + "/schedule/calendar/tests/fixtures/JBMonthData_2026_8");
  for (const std::string& corrupt : {std::string("<?xml version=\"1.0\"?><plist><dict><key>previous"),
                                     std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"),
                                     std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>"),
                                     std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>selected</key>"
                                                 "<string>x</string></dict></plist>")}) {
    ASSERT_TRUE(JBBasicFileManager::createDir(platform::AppHome::documents() + "/JBCalendarData"));
    ASSERT_TRUE(platform::atomicWrite(path, corrupt).isOk());
    // A new logic per round re-arms the same-day marker; with one logic for all rounds the second
    // move to 3 August would be dropped and nothing rewritten.
    auto logic = JBCalendarLogic::create();
    auto aug = monthOf(*logic, at(2026, 8, 3));
    ASSERT_TRUE(aug);
    EXPECT_EQ(aug->selected.size(), 31u);
    EXPECT_EQ(fileText(path), golden);
  }
}

// The marker compares days and not instants, so 22:00 counts as a repeat of 09:00. It is shared by
// all logics and not held by one, which is why creating other, which makes no move itself, lets
// logic repeat its moves.
TEST_F(CalendarLogicTest, ARepeatedMoveToTheSelectedDayIsDroppedUntilALogicIsCreated) {
  auto logic = JBCalendarLogic::create();
  EXPECT_TRUE(monthOf(*logic, at(2026, 8, 3, 9)));
  EXPECT_FALSE(monthOf(*logic, at(2026, 8, 3, 9)));
  EXPECT_FALSE(monthOf(*logic, at(2026, 8, 3, 22)));  // same day, other time
  EXPECT_TRUE(monthOf(*logic, at(2026, 8, 4)));
  EXPECT_EQ(logic->selectedDate(), at(2026, 8, 4));
  // Week moves have their own marker.
  EXPECT_TRUE(weekOf(*logic, at(2026, 8, 4)));
  EXPECT_FALSE(weekOf(*logic, at(2026, 8, 4)));
  // Creating any logic re-arms the shared markers for every logic.
  auto other = JBCalendarLogic::create();
  EXPECT_TRUE(monthOf(*logic, at(2026, 8, 4)));
  EXPECT_TRUE(weekOf(*logic, at(2026, 8, 4)));
}

// The clock starts on 1 January 2026, 57600 s before midnight. The advances stop one second short
// of it, one second past it and an hour later, to show no early notification, one at midnight and
// no second one.
TEST_F(CalendarLogicTest, TodayMovesOnceAcrossMidnight) {
  platform::SignificantTimeChangeMonitor::shared().start();
  // Stopped however the test ends, so no midnight timer outlives this clock.
  struct StopMonitor {
    ~StopMonitor() { platform::SignificantTimeChangeMonitor::shared().stop(); }
  } stopMonitor;
  auto logic = JBCalendarLogic::create();
  platform::NotificationRecorder recorder;
  // The manual clock starts at 08:00 in Shanghai: midnight is 16 h away.
  platform::VirtualTime::advance(16 * 3600 - 1);
  EXPECT_EQ(recorder.count(kUpdateTodayNotification), 0u);
  platform::VirtualTime::advance(2);
  ASSERT_EQ(recorder.count(kUpdateTodayNotification), 1u);
  EXPECT_NEAR(recorder.named(kUpdateTodayNotification)[0].object.date()->seconds, at(2026, 1, 2), 0.01);
  platform::VirtualTime::advance(3600);
  EXPECT_EQ(recorder.count(kUpdateTodayNotification), 1u);
  EXPECT_TRUE(NSDateCalendar::sameDayWithDate(logic->today(), at(2026, 1, 2)));
}

// No settle comes before the recorder is read, so a setter that posted later could leave the names
// short. None, the same day 60 s on, and 23:00 of the current day post nothing, which leaves one
// notification of each kind.
TEST_F(CalendarLogicTest, SettersIgnoreTheSameDayAndPostOnTheCallingThread) {
  auto logic = JBCalendarLogic::create();
  platform::NotificationRecorder recorder;
  logic->setSelectedDate(std::nullopt);
  logic->setSelectedDate(platform::wallNow() + 60);
  EXPECT_EQ(recorder.count(kUpdateSelectedDateNotification), 0u);
  EXPECT_EQ(logic->selectedDate(), platform::wallNow());  // keeps its time of day
  logic->setSelectedDate(at(2026, 3, 1));
  logic->setToday(at(2026, 1, 1, 23));
  logic->setToday(at(2026, 1, 5));
  EXPECT_EQ(recorder.names(),
            (std::vector<std::string>{kUpdateSelectedDateNotification, kUpdateTodayNotification}));
}

// Reaches the three failures in the order of the expected codes: no file, a file whose root is an
// array in place of a dictionary, and a folder path blocked by a plain file.
TEST_F(CalendarLogicTest, CacheFailuresCarryTheirCodes) {
  auto logic = JBCalendarLogic::create();
  std::vector<std::int64_t> codes;
  auto failure = [&codes](std::int64_t code, const std::string&) { codes.push_back(code); };
  logic->getLocalMonthDataForDate(at(2026, 5, 1), nullptr, failure);
  const std::string path = JBCalendarLogic::monthFilePath(at(2026, 5, 1));
  ASSERT_TRUE(JBPlistFileManager::writeArrDataToPlistFileAtPath(platform::Array{1, 2}, path));
  logic->getLocalMonthDataForDate(at(2026, 5, 1), nullptr, failure);
  // A file where the cache folder should be: nothing can be written.
  ASSERT_TRUE(JBBasicFileManager::deletePath(platform::AppHome::documents() + "/JBCalendarData"));
  ASSERT_TRUE(platform::atomicWrite(platform::AppHome::documents() + "/JBCalendarData", "x").isOk());
  auto mu = std::make_shared<std::mutex>();
  // A save may report from another thread, hence the lock and the settle. codes is captured by
  // reference, so the settle must also come before the test ends.
  logic->saveWeekCalendarDataToLocal(JBCalendarLogic::rootDictionaryOf({}), at(2026, 5, 1), nullptr,
                                     [&codes, mu](std::int64_t code, const std::string&) {
                                       std::lock_guard<std::mutex> lock(*mu);
                                       codes.push_back(code);
                                     });
  platform::VirtualTime::settle();
  std::lock_guard<std::mutex> lock(*mu);
  EXPECT_EQ(codes, (std::vector<std::int64_t>{kCalendarNoLocalDataCode, kCalendarLocalDataErrorCode,
                                              kCalendarWriteFailedCode}));
}

// A value of the wrong type and a missing key both read as an empty list, and one bad list does
// not spoil the others.
TEST_F(CalendarLogicTest, ListsReadBackFromARootDictionary) {
  const JBUnitDays read = JBCalendarLogic::unitDaysOf(
      platform::Dictionary{{"previous", "not a list"}, {"selected", platform::Array{JBCalendarDate{2026, 1, 2}.dictionary()}}});
  EXPECT_TRUE(read.previous.empty());
  EXPECT_EQ(texts(read.selected), (std::vector<std::string>{"2026-1-2"}));
  EXPECT_TRUE(read.following.empty());

  auto logic = JBCalendarLogic::create();
  // Unset until the completion runs, so the assertion below tells a call with three empty lists
  // from no call.
  std::optional<JBUnitDays> none;
  logic->getUnitDaysFromDictionary(std::nullopt, [&none](const JBUnitDays& d) { none = d; });
  platform::VirtualTime::settle();
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->previous.empty() && none->selected.empty() && none->following.empty());
}

TEST_F(CalendarLogicTest, FileHelpersJoinPathsAndCountSizes) {
  EXPECT_EQ(JBBasicFileManager::dirPathAtBasicPath("/a", "b"), "/a/b/");
  EXPECT_EQ(JBBasicFileManager::dirPathAtBasicPath("/a/", ""), "/a/");
  EXPECT_EQ(JBBasicFileManager::filePathAtBasicPath("/a", "f"), "/a/f");
  EXPECT_EQ(JBBasicFileManager::pathInDocumentsWithDirPath("D", "f"), platform::AppHome::documents() + "/D/f");
  const std::string dir = *JBBasicFileManager::createDirAtPath("sizes", platform::AppHome::documents());
  EXPECT_EQ(dir, platform::AppHome::documents() + "/sizes/");
  ASSERT_TRUE(platform::atomicWrite(dir + "a", std::string(100, 'x')).isOk());
  ASSERT_TRUE(JBBasicFileManager::createDir(dir + "sub"));
  // 5000 bytes is more than a folder's own entry usually takes, 4096 on many file systems, so the
  // total stays under 5100 only when this file is left out.
  ASSERT_TRUE(platform::atomicWrite(dir + "sub/b", std::string(5000, 'y')).isOk());
  EXPECT_EQ(JBBasicFileManager::fileSizeWithInDirectFolderAtPath(dir), 100u);
  EXPECT_GE(JBBasicFileManager::totalFilesSizeAtPath(dir), 100u);
  EXPECT_LT(JBBasicFileManager::totalFilesSizeAtPath(dir), 5100u);  // the subfolder counts as its entry only
  // A limit counts as reached at equality: 100 bytes against 100 here, and no paths, so 0 bytes,
  // against 0 below.
  EXPECT_TRUE(JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByByte({dir + "a"}, 100));
  EXPECT_FALSE(JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByKByte({dir + "a"}, 1));
  EXPECT_TRUE(JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByByte({}, 0));
  EXPECT_FALSE(JBBasicFileManager::isArriveUpperLimitAtPathsWithUpperLimitByByte({}, 1));
  EXPECT_TRUE(JBBasicFileManager::isExistFile("a", dir));
  EXPECT_TRUE(JBBasicFileManager::isExistDir("sub", dir));
  EXPECT_FALSE(JBBasicFileManager::isExistDirAtPath(dir + "a"));

  const std::string list = dir + "list";
  EXPECT_FALSE(JBPlistFileManager::appendDataToPlistFileAtPath(platform::Value(), list));
  EXPECT_TRUE(JBPlistFileManager::appendDataToPlistFileAtPath("x", list));
  EXPECT_TRUE(JBPlistFileManager::appendDataToPlistFileAtPath("y", list));
  EXPECT_TRUE(JBPlistFileManager::appendDataToPlistFileAtPath("x", list));
  // Removes every equal entry, not just the first: x, y, x becomes y alone.
  EXPECT_TRUE(JBPlistFileManager::removeDataFromPlistFileAtPath("x", list));
  EXPECT_EQ(JBPlistFileManager::readArrDataFromPlistFileAtPath(list), (platform::Array{"y"}));
  // One entry is left, so index 1 is past the end and is refused; index 0 then takes the last
  // entry.
  EXPECT_FALSE(JBPlistFileManager::removeDataAtIndexFromPlistFileAtPath(1, list));
  EXPECT_TRUE(JBPlistFileManager::removeDataAtIndexFromPlistFileAtPath(0, list));
  EXPECT_FALSE(JBPlistFileManager::readDicDataFromPlistFileAtPath(list));
  EXPECT_FALSE(JBPlistFileManager::writeDicDataToPlistFileAtPath(std::nullopt, list));
  EXPECT_TRUE(JBBasicFileManager::deletePath(dir));
  EXPECT_FALSE(JBBasicFileManager::deletePath(""));
}

}  // namespace
}  // namespace schedule
