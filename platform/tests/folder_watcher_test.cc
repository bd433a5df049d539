/*
 * Exercises FolderWatcher on a real folder inside a scoped test home and counts callback runs in
 * calls_. The tests start a watch, change the folder, then settle virtual time so that the main
 * loop can deliver the report before the count is compared. Refused starts, invalidation and a
 * watcher destroyed from its own callback are checked the same way.
 */
#include "platform/folder_watcher.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

class FolderWatcherTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the clock, the home and dir_ already exist
  // when the folder is created.
  FolderWatcherTest() {
    RunLoop::setMainThread();
    EXPECT_TRUE(createFolder(dir_).isOk());
  }
  // Appending makes a new entry the first time a name is used and only grows the file after that,
  // which gives the tests both reported and unreported changes.
  void write(const std::string& name, std::string_view bytes = "x") {
    ASSERT_TRUE(appendToFile(dir_ + "/" + name, bytes).isOk());
  }
  bool watch(FolderWatcher& w) {
    return w.watch(dir_, [this] { ++calls_; });
  }

  // Order matters here: dir_ is computed from home_, so home_ must be declared before it.
  ScopedManualClock clock_;
  ScopedTestHome home_;
  std::string dir_ = home_.base() + "/watched";
  int calls_ = 0;
};

TEST_F(FolderWatcherTest, EachEntryChangeIsReportedOnTheLoop) {
  FolderWatcher w;
  ASSERT_TRUE(watch(w));
  write("a.txt");
  EXPECT_EQ(calls_, 0);  // not before the loop gets to it
  VirtualTime::settle();
  EXPECT_EQ(calls_, 1);

  // These cases share files and must keep their order: a.txt becomes b.txt, leaves the folder,
  // returns as c.txt and is then deleted.
  const struct {
    const char* what;
    std::function<void()> change;
  } cases[] = {
      {"rename inside", [&] { ASSERT_TRUE(moveItem(dir_ + "/a.txt", dir_ + "/b.txt").isOk()); }},
      {"move out", [&] { ASSERT_TRUE(moveItem(dir_ + "/b.txt", home_.base() + "/b.txt").isOk()); }},
      {"move in", [&] { ASSERT_TRUE(moveItem(home_.base() + "/b.txt", dir_ + "/c.txt").isOk()); }},
      {"delete", [&] { ASSERT_TRUE(removeItem(dir_ + "/c.txt").isOk()); }},
      {"subfolder made", [&] { ASSERT_TRUE(createFolder(dir_ + "/sub").isOk()); }},
  };
  for (const auto& c : cases) {
    const int before = calls_;
    c.change();
    VirtualTime::settle();
    EXPECT_EQ(calls_, before + 1) << c.what;
  }
}

TEST_F(FolderWatcherTest, ContentWritesAndSubfolderEntriesAreNotReported) {
  // The file and the subfolder are made before the watch starts, so their own creation is not
  // counted.
  write("kept.txt");
  ASSERT_TRUE(createFolder(dir_ + "/sub").isOk());
  FolderWatcher w;
  ASSERT_TRUE(watch(w));
  write("kept.txt", "more bytes");
  ASSERT_TRUE(appendToFile(dir_ + "/sub/inner.txt", "x").isOk());
  VirtualTime::settle();
  EXPECT_EQ(calls_, 0);
}

TEST_F(FolderWatcherTest, ChangesPendingInOneTurnMakeOneCall) {
  FolderWatcher w;
  ASSERT_TRUE(watch(w));
  for (int i = 0; i < 50; ++i) write("f" + std::to_string(i));
  VirtualTime::settle();
  EXPECT_EQ(calls_, 1);
  write("late");
  VirtualTime::settle();
  EXPECT_EQ(calls_, 2);  // armed again after the first call
}

TEST_F(FolderWatcherTest, StartIsRefusedForAMissingFolderAFileOrASecondStart) {
  FolderWatcher missing;
  EXPECT_FALSE(missing.watch(dir_ + "/none", [] {}));
  EXPECT_FALSE(missing.isWatching());
  write("plain");
  FolderWatcher file;
  EXPECT_FALSE(file.watch(dir_ + "/plain", [] {}));

  FolderWatcher w;
  ASSERT_TRUE(watch(w));
  int secondCalls = 0;
  // The refused start names another folder and its own counter, so a replaced watch would show up
  // in both counts.
  EXPECT_FALSE(w.watch(home_.base(), [&] { ++secondCalls; }));
  write("after");
  VirtualTime::settle();
  EXPECT_EQ(calls_, 1);  // the first watching goes on
  EXPECT_EQ(secondCalls, 0);
}

TEST_F(FolderWatcherTest, InvalidateStopsAndAllowsAFreshStart) {
  FolderWatcher w;
  ASSERT_TRUE(watch(w));
  w.invalidate();
  EXPECT_FALSE(w.isWatching());
  write("a");
  VirtualTime::settle();
  EXPECT_EQ(calls_, 0);
  ASSERT_TRUE(watch(w));
  write("b");
  VirtualTime::settle();
  EXPECT_EQ(calls_, 1);
}

TEST_F(FolderWatcherTest, TheCallbackMayDestroyItsWatcher) {
  auto w = std::make_unique<FolderWatcher>();
  ASSERT_TRUE(w->watch(dir_, [&] {
    // Counting comes before the reset, since the closure may be destroyed together with the
    // watcher.
    ++calls_;
    w.reset();
  }));
  write("a");
  VirtualTime::settle();
  EXPECT_EQ(calls_, 1);
  EXPECT_EQ(w, nullptr);
  write("b");
  VirtualTime::settle();
  EXPECT_EQ(calls_, 1);
}

TEST_F(FolderWatcherTest, DeletingTheFolderIsReported) {
  FolderWatcher w;
  ASSERT_TRUE(watch(w));
  ASSERT_TRUE(removeItem(dir_).isOk());
  VirtualTime::settle();
  // Only a lower bound is checked, because a deletion may be delivered as more than one report.
  EXPECT_GE(calls_, 1);
}

}  // namespace
}  // namespace platform
