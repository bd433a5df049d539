// main() of every test program. A program holds the tests of one folder and
// runs them all in one process, as ctest does. --uvarlo_test_file=<file>
// (given once per file; ctest passes it when configured with
// UVARLO_TEST_PER_FILE) runs only the tests defined in those files, picked by
// the file GoogleTest recorded for each test, so no list of suites is kept by
// hand and none can be missed. A --gtest_filter given as well wins (death
// tests re-run the program with one).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::string_view kFileFlag = "--uvarlo_test_file=";

// The compiler may have seen the file under a path relative to a cache's base
// folder; a match on the path's tail is enough since each entry names files
// of its own folder.
bool sameFile(std::string_view recorded, std::string_view wanted) {
  if (recorded == wanted) return true;
  while (recorded.starts_with("./") || recorded.starts_with("../")) {
    recorded.remove_prefix(recorded.find('/') + 1);
  }
  return !recorded.empty() && wanted.size() > recorded.size() && wanted.ends_with(recorded) &&
         wanted[wanted.size() - recorded.size() - 1] == '/';
}

// The filter that selects the tests defined in `files`; empty if there are none.
std::string filterForFiles(const std::vector<std::string_view>& files) {
  std::string filter;
  const auto* unit = ::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit->total_test_suite_count(); ++s) {
    const auto* suite = unit->GetTestSuite(s);
    for (int t = 0; t < suite->total_test_count(); ++t) {
      const auto* test = suite->GetTestInfo(t);
      for (const auto file : files) {
        if (!sameFile(test->file(), file)) continue;
        if (!filter.empty()) filter += ':';
        filter += std::string(suite->name()) + "." + test->name();
        break;
      }
    }
  }
  return filter;
}

// A folder of this process's own for ::testing::TempDir() (GoogleTest reads
// TEST_TMPDIR): programs of two checkouts, or two runs of one, running at once
// must not write each other's scratch files. A death test's child re-runs the
// program and keeps its parent's folder; the owner removes it when it ends.
class ProcessTempDir {
 public:
  ProcessTempDir() {
    if (std::getenv("UVARLO_TEST_TMPDIR_OWNED")) return;
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/uvarlo-test-XXXXXX";
    if (!mkdtemp(pattern.data())) return;
    path_ = pattern;
    setenv("TEST_TMPDIR", path_.c_str(), 1);
    setenv("UVARLO_TEST_TMPDIR_OWNED", "1", 1);
  }
  ~ProcessTempDir() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
  const ProcessTempDir tempDir;
  ::testing::InitGoogleTest(&argc, argv);
  std::vector<std::string_view> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with(kFileFlag)) files.push_back(arg.substr(kFileFlag.size()));
  }
  if (!files.empty() && GTEST_FLAG_GET(filter) == "*") {
    const auto filter = filterForFiles(files);
    if (filter.empty()) {
      std::fprintf(stderr, "no test is defined in the files named by %.*s\n",
                   static_cast<int>(kFileFlag.size() - 1), kFileFlag.data());
      return 1;
    }
    GTEST_FLAG_SET(filter, filter);
  }
  return RUN_ALL_TESTS();
}
