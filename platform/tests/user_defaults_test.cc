#include "platform/user_defaults.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"
#include "platform/plist.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

// Collects platform log lines for the life of the object.
class LogCapture {
 public:
  LogCapture() {
    setDebugLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mu_);
      text_ += line + "\n";
    });
  }
  ~LogCapture() { setDebugLogSink(nullptr); }
  std::string text() {
    std::lock_guard<std::mutex> lock(mu_);
    return text_;
  }

 private:
  std::mutex mu_;
  std::string text_;
};

class UserDefaultsTest : public ::testing::Test {
 protected:
  std::string standardPath() const { return AppHome::preferences() + "/uVarlo.plist"; }

  // Virtual time: a debounced write happens only when a test advances it.
  ScopedManualClock clock_;
  ScopedTestHome home_;
};

TEST_F(UserDefaultsTest, TypedGettersFollowTheValueRules) {
  auto d = UserDefaults::standard();
  ASSERT_TRUE(d->set("intText", " 42").isOk());
  ASSERT_TRUE(d->set("intTextTail", "12abc").isOk());
  ASSERT_TRUE(d->set("hexText", "0x1A").isOk());
  ASSERT_TRUE(d->set("hugeText", "99999999999").isOk());
  ASSERT_TRUE(d->set("real", 3.75).isOk());
  ASSERT_TRUE(d->set("big", 5000000000LL).isOk());
  ASSERT_TRUE(d->set("yes", "YES").isOk());
  ASSERT_TRUE(d->set("no", "no").isOk());
  ASSERT_TRUE(d->set("flag", true).isOk());
  ASSERT_TRUE(d->set("list", Array{1, "two"}).isOk());
  ASSERT_TRUE(d->set("map", Dictionary{{"k", "v"}}).isOk());
  ASSERT_TRUE(d->set("blob", Data{1, 2}).isOk());

  struct Case {
    const char* key;
    std::int64_t integer;
    bool boolean;
    std::string text;
  };
  const Case cases[] = {
      {"intText", 42, true, " 42"},
      {"intTextTail", 12, true, "12abc"},
      {"hexText", 0, false, "0x1A"},
      {"hugeText", INT32_MAX, true, "99999999999"},  // text reads as a 32-bit int, saturated
      {"real", 3, true, "3.75"},
      {"big", 5000000000LL, true, "5000000000"},  // a number keeps all 64 bits
      {"yes", 0, true, "YES"},
      {"no", 0, false, "no"},
      {"flag", 1, true, "1"},
      {"list", 0, false, ""},
      {"blob", 0, false, ""},
      {"missing", 0, false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d->integerForKey(c.key), c.integer) << c.key;
    EXPECT_EQ(d->boolForKey(c.key), c.boolean) << c.key;
    EXPECT_EQ(d->stringForKey(c.key), c.text) << c.key;
  }
  EXPECT_DOUBLE_EQ(d->doubleForKey("real"), 3.75);
  EXPECT_DOUBLE_EQ(d->doubleForKey("intText"), 42);
  EXPECT_EQ(d->longLongForKey("hugeText"), 99999999999LL);
  EXPECT_EQ(d->arrayForKey("list"), (Array{1, "two"}));
  EXPECT_TRUE(d->arrayForKey("map").empty());
  EXPECT_EQ(d->dictionaryForKey("map").stringForKey("k"), "v");
  EXPECT_EQ(d->dataForKey("blob"), (Data{1, 2}));
  EXPECT_TRUE(d->dataForKey("intText").empty());

  // Absent is distinguishable from every stored value, even "" and 0.
  ASSERT_TRUE(d->set("empty", "").isOk());
  EXPECT_TRUE(d->objectForKey("missing").isAbsent());
  EXPECT_FALSE(d->objectForKey("empty").isAbsent());
}

TEST_F(UserDefaultsTest, NullOrAbsentRemovesAndUnstorableValuesAreRefused) {
  auto d = UserDefaults::standard();
  ASSERT_TRUE(d->set("a", "kept").isOk());
  ASSERT_TRUE(d->set("b", 1).isOk());
  ASSERT_TRUE(d->set("b", Value::null()).isOk());
  ASSERT_TRUE(d->set("c", 1).isOk());
  ASSERT_TRUE(d->set("c", Value()).isOk());
  EXPECT_TRUE(d->objectForKey("b").isAbsent());
  EXPECT_TRUE(d->objectForKey("c").isAbsent());

  const Value unstorable[] = {
      Value::object(std::make_shared<int>(1)),
      Value(Array{Value::null()}),
      Value(Dictionary{{"inner", Value::object(std::make_shared<int>(2))}}),
      Value(std::string("nul\0inside", 10)),
  };
  for (const Value& v : unstorable) {
    Status s = d->set("a", v);
    EXPECT_EQ(s.code(), Status::Code::InvalidArgument) << v.description();
  }
  EXPECT_EQ(d->stringForKey("a"), "kept");
  EXPECT_TRUE(d->synchronize()) << "nothing refused reached the store";
}

TEST_F(UserDefaultsTest, SynchronizedValuesSurviveARestart) {
  auto d = UserDefaults::standard();
  Dictionary expected{{"text", "文字"},  {"int", 7},           {"real", 0.1},
                      {"flag", false},   {"data", Data{0, 255}}, {"date", Date{1767225600.5}},
                      {"list", Array{1, Array{2}}}, {"map", Dictionary{{"z", 1}, {"a", 2}}}};
  for (const auto& [k, v] : expected) ASSERT_TRUE(d->set(k, v).isOk());
  ASSERT_TRUE(d->synchronize());

  Result<Data> file = readWholeFile(standardPath());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(std::string(file->begin(), file->begin() + 8), "bplist00");
  EXPECT_EQ(itemAttributes(standardPath())->permissions, 0600u);

  d->reloadFromDisk();
  EXPECT_EQ(d->dictionaryRepresentation(), expected);
  EXPECT_EQ(d->dictionaryRepresentation().keys(), expected.keys()) << "key order is kept";

  // A change that never reached the file is gone after a restart.
  ASSERT_TRUE(d->set("late", 1).isOk());
  d->reloadFromDisk();
  EXPECT_TRUE(d->objectForKey("late").isAbsent());
}

TEST_F(UserDefaultsTest, AChangeReachesTheFileShortlyAfterwards) {
  auto d = UserDefaults::standard();
  ASSERT_TRUE(d->set("k", "v1").isOk());
  VirtualTime::advance(UserDefaults::kFlushDelaySeconds / 2);
  ASSERT_TRUE(d->set("k", "v2").isOk());
  EXPECT_FALSE(pathExists(standardPath()));
  VirtualTime::advance(UserDefaults::kFlushDelaySeconds / 2 + 0.01);
  Result<Value> file = readPlistFile(standardPath());
  ASSERT_TRUE(file.ok()) << file.status().toString();
  EXPECT_EQ((*file)["k"], Value("v2"));

  ASSERT_TRUE(d->set("k", "v3").isOk());
  VirtualTime::advance(UserDefaults::kFlushDelaySeconds + 0.01);
  EXPECT_EQ((*readPlistFile(standardPath()))["k"], Value("v3"));
}

TEST_F(UserDefaultsTest, SuitesAreSeparateFilesAndFlushAllWritesEveryStore) {
  auto standard = UserDefaults::standard();
  auto group = UserDefaults::suite("group.com.example.share");
  EXPECT_EQ(UserDefaults::suite("group.com.example.share"), group);
  EXPECT_EQ(UserDefaults::suite("uVarlo"), standard) << "one store object per file";
  ASSERT_TRUE(standard->set("isLogin", false).isOk());
  ASSERT_TRUE(group->set("isLogin", true).isOk());
  EXPECT_FALSE(standard->boolForKey("isLogin"));
  EXPECT_TRUE(group->boolForKey("isLogin"));

  EXPECT_TRUE(UserDefaults::flushAll());
  EXPECT_EQ(group->path(), AppHome::preferences() + "/group.com.example.share.plist");
  EXPECT_EQ((*readPlistFile(group->path()))["isLogin"], Value(true));
  EXPECT_EQ((*readPlistFile(standardPath()))["isLogin"], Value(false));
}

TEST_F(UserDefaultsTest, ASuiteNameThatCannotBeAFileStaysInMemory) {
  LogCapture log;
  for (const std::string name : {"../escape", "a/b", ""}) {
    auto d = UserDefaults::suite(name);
    ASSERT_TRUE(d->set("k", 1).isOk());
    EXPECT_EQ(d->integerForKey("k"), 1);
    EXPECT_FALSE(d->synchronize()) << name;
    EXPECT_TRUE(d->path().empty());
  }
  EXPECT_FALSE(pathExists(AppHome::library() + "/escape.plist"));
  EXPECT_NE(log.text().find("cannot name a file"), std::string::npos);
  EXPECT_TRUE(UserDefaults::flushAll());
}

TEST_F(UserDefaultsTest, EachHomeHasItsOwnStores) {
  auto outer = UserDefaults::standard();
  ASSERT_TRUE(outer->set("k", 1).isOk());
  ASSERT_TRUE(outer->synchronize());
  ASSERT_TRUE(outer->set("unsaved", 1).isOk());
  {
    ScopedTestHome inner;
    EXPECT_TRUE(UserDefaults::standard()->objectForKey("k").isAbsent());
    EXPECT_FALSE(outer->synchronize()) << "a store of a replaced home never writes";
  }
  // Back home, the store is opened afresh from its file.
  auto again = UserDefaults::standard();
  EXPECT_NE(again, outer);
  EXPECT_EQ(again->integerForKey("k"), 1);
  EXPECT_TRUE(again->objectForKey("unsaved").isAbsent());
}

TEST_F(UserDefaultsTest, UnreadableFilesAreMovedAsideAndNothingElseIsLost) {
  auto group = UserDefaults::suite("group");
  ASSERT_TRUE(group->set("other", "safe").isOk());
  ASSERT_TRUE(group->synchronize());
  auto d = UserDefaults::standard();
  ASSERT_TRUE(d->set("k", "v").isOk());
  ASSERT_TRUE(d->synchronize());
  std::string good = *readWholeText(standardPath());

  struct Case {
    const char* what;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"garbage", [&] { ASSERT_TRUE(atomicWrite(standardPath(), "this is not a plist").isOk()); }},
      {"truncated", [&] { ASSERT_TRUE(atomicWrite(standardPath(), good.substr(0, good.size() - 7)).isOk()); }},
      {"array root", [&] { ASSERT_TRUE(writePlistFile(standardPath(), Value(Array{1}), PlistFormat::Xml).isOk()); }},
      {"folder in the way",
       [&] {
         ASSERT_TRUE(removeItem(standardPath()).isOk());
         ASSERT_TRUE(createFolder(standardPath() + "/inside").isOk());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(removeItem(standardPath() + ".corrupt").isOk() || !pathExists(standardPath() + ".corrupt"));
    c.damage();
    Result<FileAttributes> before = itemAttributes(standardPath());
    Result<Data> damagedBytes = readWholeFile(standardPath());
    LogCapture log;
    d->reloadFromDisk();

    EXPECT_TRUE(d->dictionaryRepresentation().empty());
    EXPECT_NE(log.text().find(".corrupt"), std::string::npos) << log.text();
    EXPECT_FALSE(pathExists(standardPath()));
    ASSERT_TRUE(pathExists(standardPath() + ".corrupt"));
    EXPECT_EQ(itemAttributes(standardPath() + ".corrupt")->type, before->type);
    if (damagedBytes.ok()) {
      EXPECT_EQ(*readWholeFile(standardPath() + ".corrupt"), *damagedBytes) << "the bytes are kept";
    }
    // The other store is untouched, and this one works again.
    group->reloadFromDisk();
    EXPECT_EQ(group->stringForKey("other"), "safe");
    ASSERT_TRUE(d->set("k", "fresh").isOk());
    ASSERT_TRUE(d->synchronize());
    d->reloadFromDisk();
    EXPECT_EQ(d->stringForKey("k"), "fresh");
    good = *readWholeText(standardPath());
  }
}

TEST_F(UserDefaultsTest, ATornTemporaryFileFromACrashIsIgnoredAndCleared) {
  auto d = UserDefaults::standard();
  ASSERT_TRUE(d->set("k", "committed").isOk());
  ASSERT_TRUE(d->synchronize());
  std::string bytes = *readWholeText(standardPath());
  // What a crash between writing and renaming leaves beside the file.
  std::string temp = AppHome::preferences() + "/.uVarlo.plist.tmp.Ab12Cd";
  ASSERT_TRUE(atomicWrite(temp, bytes.substr(0, bytes.size() / 2)).isOk());

  d->reloadFromDisk();
  EXPECT_EQ(d->stringForKey("k"), "committed");
  EXPECT_EQ(*listFolder(AppHome::preferences()), std::vector<std::string>{"uVarlo.plist"});
}

TEST_F(UserDefaultsTest, AKillAtAnyMomentOfAWriteLeavesTheOldOrTheNewFile) {
  auto d = UserDefaults::standard();
  // Large values make each write take long enough to be cut in the middle.
  Dictionary oldValues{{"version", "old"}, {"pad", Data(256 * 1024, 'o')}};
  Dictionary newValues{{"version", "new"}, {"pad", Data(256 * 1024, 'n')}};
  for (const auto& [k, v] : oldValues) ASSERT_TRUE(d->set(k, v).isOk());
  ASSERT_TRUE(d->synchronize());
  const std::string path = d->path();
  auto hasTempFile = [&] { return listFolder(AppHome::preferences())->size() > 1; };
  int cutMidWrite = 0;

  for (int round = 0; round < 8; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The writer: announce each write just before it starts, alternating
      // the two contents, until killed.
      close(ready[0]);
      for (int i = 0;; ++i) {
        char b = 'w';
        if (write(ready[1], &b, 1) != 1) _exit(1);
        writePlistFile(path, Value(i % 2 ? newValues : oldValues), PlistFormat::Binary, 0600);
      }
    }
    close(ready[1]);
    // Let a few writes complete. Then kill either as the next one begins or,
    // on even rounds, once its temporary file exists: in the middle of the
    // write. Polling the folder is a busy wait on the child, not a timer.
    for (int seen = 0; seen < 2 + round % 3;) {
      char b;
      if (read(ready[0], &b, 1) == 1) ++seen;
    }
    for (long spin = 0; round % 2 == 0 && spin < 100000 && !hasTempFile(); ++spin) {
    }
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(ready[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    if (hasTempFile()) ++cutMidWrite;
    LogCapture log;
    d->reloadFromDisk();
    std::string version = d->stringForKey("version");
    EXPECT_TRUE(version == "old" || version == "new") << "round " << round << ": " << log.text();
    EXPECT_EQ(d->dictionaryRepresentation(), version == "new" ? newValues : oldValues);
    EXPECT_FALSE(pathExists(path + ".corrupt"));
    EXPECT_EQ(*listFolder(AppHome::preferences()), std::vector<std::string>{"uVarlo.plist"});
  }
  EXPECT_GT(cutMidWrite, 0) << "no kill landed inside a write";
}

TEST_F(UserDefaultsTest, WritesFromManyThreadsAreAllVisible) {
  auto d = UserDefaults::standard();
  constexpr int kThreads = 4, kKeys = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([d, t] {
      for (int i = 0; i < kKeys; ++i) {
        std::string key = std::to_string(t) + "." + std::to_string(i);
        d->set(key, i);
        EXPECT_EQ(d->integerForKey(key), i);  // visible at once to the writer
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(d->dictionaryRepresentation().size(), static_cast<size_t>(kThreads * kKeys));
  EXPECT_TRUE(d->synchronize());
  d->reloadFromDisk();
  EXPECT_EQ(d->integerForKey("3.99"), 99);
}

}  // namespace
}  // namespace platform
