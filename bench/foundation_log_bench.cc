// The costs every caller pays: one debug line (size check, open, append,
// close; or the hand-over to the agent's log), the digest text that signs
// requests, and a signed file-server query.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/file_query.h"
#include "foundation/hash_util.h"
#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/log.h"

namespace {

// Gives the benchmarks a throwaway home folder and a bundle root, then times single calls: a debug
// line written to a file, one handed to an agent route, a digest and a signed query. Home, log
// path and agent route are process-wide, so the setup runs once however often a benchmark function
// is entered.
void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  // mkdtemp replaces the X's in place, so this string then holds the real path. Being static, it
  // can be used by the exit handler, which is registered later and so runs before the string is
  // destroyed.
  static std::string home = "/tmp/uvarlo-bench-XXXXXX";
  if (mkdtemp(home.data())) {
    platform::AppHome::setRoot(home);
    std::atexit([] {
      foundation::AppLogSetPath("");
      platform::AppHome::clearRoot();
      platform::removeItem(home);
    });
  }
  // Unset and empty are treated alike: both give ./resources, relative to the working directory.
  const char* src = std::getenv("UVARLO_SOURCE_DIR");
  platform::AppHome::setBundleRoot(std::string(src && *src ? src : ".") + "/resources");
  // The console echo is not what is measured.
  platform::setDebugLogSink([](const std::string&) {});
}

void BM_AppLogLine(benchmark::State& state) {
  setUpHome();
  // The path is built from the home, so setUpHome must come first.
  foundation::AppLogSetPath(platform::AppHome::documents() + "/uVarlo.log");
  const std::string message = "ChatViewController::viewDidAppear conv_id is g1767225600 unread 3";
  for (auto _ : state) foundation::LogUtil::debug(message);
  foundation::AppLogSetPath("");
}
BENCHMARK(BM_AppLogLine);

// Keeps nothing, so the time measured is that of reaching the route.
class NullAgentLog : public foundation::AgentLogRoute {
 public:
  bool debug(std::string_view line) override {
    benchmark::DoNotOptimize(line.data());
    return true;
  }
};

void BM_AgentRoutedLine(benchmark::State& state) {
  foundation::LogUtil::setAgentLogRoute(std::make_shared<NullAgentLog>());
  const std::string message = "conn::processMsg rcv msg id 1234567890123";
  for (auto _ : state) foundation::LogUtil::debug(message);
  // The route is static state and must not outlast this benchmark.
  foundation::LogUtil::setAgentLogRoute(nullptr);
}
BENCHMARK(BM_AgentRoutedLine);

void BM_Md5Str(benchmark::State& state) {
  // 42 bytes, which with MD5 padding (42 + 1 + 8 = 51) fit one 64-byte block.
  const std::string text = "10011767225700176722560012337313931af19f29";
  for (auto _ : state) benchmark::DoNotOptimize(foundation::StringUtil::getMD5Str(text));
}
BENCHMARK(BM_Md5Str);

void BM_SignedQuery(benchmark::State& state) {
  setUpHome();
  for (auto _ : state) benchmark::DoNotOptimize(foundation::StringUtil::getResumeUploadAddStr());
}
BENCHMARK(BM_SignedQuery);

}  // namespace
