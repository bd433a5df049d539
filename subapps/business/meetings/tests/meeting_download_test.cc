// A meeting download's answer handling and its progress file.
#include "subapps/business/meetings/meeting_download.h"

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/testsupport/scoped_home.h"

namespace meetings {
namespace {

using Action = ResponseDecision::Action;

TEST(MeetingDownloadTest, OnlyAnAnswerThatFitsTheFileIsWritten) {
  struct Case {
    const char* what;
    // The byte asked from and the total size known from earlier. Both are 0 for a new download,
    // where there is nothing to compare the answer with.
    std::int64_t offset, stored;
    int status;
    const char* range;
    // The length of the body and not of the file: for "resume" it is 1024, the bytes from 1024 to
    // 2047, while the total stays 2048.
    std::optional<std::int64_t> length;
    Action action;
    // Where writing must start and how large the finished file is. A restart goes back to 0,
    // although the request asked from 1024.
    std::int64_t at, total;
  } cases[] = {
      {"new, whole", 0, 0, 200, "", 2048, Action::Write, 0, 2048},
      {"new, ranged", 0, 0, 206, "bytes 0-2047/2048", 2048, Action::Write, 0, 2048},
      {"resume", 1024, 2048, 206, "bytes 1024-2047/2048", 1024, Action::Write, 1024, 2048},
      {"resume ignored", 1024, 2048, 200, "", 2048, Action::Restart, 0, 2048},
      {"resume elsewhere", 1024, 2048, 206, "bytes 0-2047/2048", 2048, Action::Fail, 0, 0},
      {"file changed", 1024, 2048, 206, "bytes 1024-4095/4096", 3072, Action::Fail, 0, 0},
      {"no length", 0, 0, 200, "", std::nullopt, Action::Fail, 0, 0},
      {"ranged, no length", 0, 0, 206, "bytes 0-2047/2048", std::nullopt, Action::Fail, 0, 0},
      {"not found", 0, 0, 404, "", 120, Action::Fail, 0, 0},
      {"bad range", 0, 0, 206, "bytes 5-2/9", 9, Action::Fail, 0, 0},
  };
  for (const Case& c : cases) {
    // A 206 must begin at the asked byte and name the stored total. "file changed" starts
    // correctly at 1024 but says 4096 where 2048 was stored, so joining it would mix two versions
    // of the file.
    const ResponseDecision d = decideResponse(c.offset, c.stored, c.status, c.range, c.length);
    EXPECT_EQ(d.action, c.action) << c.what;
    // A refused answer has no meaningful offset or total, so the zeros in those rows are not
    // compared.
    if (c.action == Action::Fail) continue;
    EXPECT_EQ(d.offset, c.at) << c.what;
    EXPECT_EQ(d.total, c.total) << c.what;
  }
}

// Here a plain 200 is taken as the remainder, so its length is the only guard. With 1024 of 2048
// stored, a body of 1024 fits, while 2048 would run to 3072 and is refused. A missing length is
// accepted because the caller already knows the total.
TEST(MeetingDownloadTest, AnAnswerFromANamedOffsetIsTheRestOfTheFile) {
  struct Case {
    const char* what;
    std::int64_t offset;
    int status;
    std::optional<std::int64_t> length;
    Action action;
  } cases[] = {
      {"new", 0, 200, 2048, Action::Write},     {"resume", 1024, 200, 1024, Action::Write},
      {"no length", 1024, 200, std::nullopt, Action::Write}, {"ranged", 1024, 206, 1024, Action::Write},
      {"whole again", 1024, 200, 2048, Action::Fail}, {"not found", 0, 404, 12, Action::Fail},
      {"past the end", 2048, 200, 0, Action::Fail},
  };
  for (const Case& c : cases) {
    // The total of 2048 is given by the caller and not read from the answer. Asking from 2048
    // leaves nothing to fetch, so even an empty 200 fails.
    const ResponseDecision d = decideOffsetResponse(c.offset, 2048, c.status, c.length);
    EXPECT_EQ(d.action, c.action) << c.what;
    if (c.action == Action::Fail) continue;
    EXPECT_EQ(d.offset, c.offset) << c.what;
    EXPECT_EQ(d.total, 2048) << c.what;
  }
}

TEST(MeetingDownloadTest, TheProgressFileKeepsBothSizesAndRefusesNonsense) {
  platform::ScopedTestHome home;
  const std::string path = platform::AppHome::documents() + "/p.tmp";
  ASSERT_TRUE(writeDownloadProgress(path, {1024, 2048}).isOk());
  auto read = readDownloadProgress(path);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->downloadSize, 1024);
  EXPECT_EQ(read->totalSize, 2048);
  // Writing doesn't check the sizes, reading does. 4096 downloaded out of 2048 is impossible, so
  // it is refused like a missing file and never becomes a resume offset.
  ASSERT_TRUE(writeDownloadProgress(path, {4096, 2048}).isOk());
  EXPECT_FALSE(readDownloadProgress(path).ok());
  EXPECT_FALSE(readDownloadProgress(path + "x").ok());
}

}  // namespace
}  // namespace meetings
