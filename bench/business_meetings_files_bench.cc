// A 64 MiB meeting file from the loopback server: FileDownTool (streaming
// each chunk into the sized data file, the progress file rewritten after
// it) beside the platform client's plain download of the same bytes to a
// file. Goals: FileDownTool within 1.5x the plain download; resident memory
// growing by a few chunks at most (the "rss_growth_kib" counters, the plain
// download's for comparison; the loopback server runs in this process).
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/files.h"
#include "platform/http.h"
#include "platform/testsupport/http_test_server.h"
#include "platform/testsupport/scoped_home.h"
#include "subapps/business/meetings/file_down_tool.h"
#include "subapps/business/meetings/meeting_files.h"

namespace {

constexpr std::size_t kSize = std::size_t{64} << 20;

long residentKib() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

struct Server {
  platform::HttpTestServer server;
  Server() {
    std::string bytes(kSize, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    server.serveBytes("/minutes/big.pdf", std::move(bytes));
    (void)server.start();
  }
};

Server& server() {
  static Server s;
  return s;
}

void BM_FileDownTool(benchmark::State& state) {
  platform::ScopedTestHome home;
  const std::string url = server().server.url("/minutes/big.pdf");
  long growth = 0;
  for (auto _ : state) {
    (void)meetings::FileDownTool::deleteFileWithUrl(url);
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    const long before = residentKib();
    auto tool = meetings::FileDownTool::initWithUrl(
        url, nullptr,
        [&](std::int64_t) {
          std::lock_guard<std::mutex> lock(mu);
          done = true;
          cv.notify_all();
        },
        [&](std::int64_t) {
          std::lock_guard<std::mutex> lock(mu);
          done = true;
          cv.notify_all();
        });
    tool->startDownload();
    std::unique_lock<std::mutex> lock(mu);
    cv.wait(lock, [&] { return done; });
    growth = std::max(growth, residentKib() - before);
  }
  state.counters["rss_growth_kib"] = static_cast<double>(growth);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_FileDownTool)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainDownload(benchmark::State& state) {
  platform::ScopedTestHome home;
  const std::string url = server().server.url("/minutes/big.pdf");
  platform::HttpClient client;
  const std::string path = meetings::meetingFilesFolder() + "/plain.pdf";
  (void)platform::createFolder(meetings::meetingFilesFolder());
  long growth = 0;
  for (auto _ : state) {
    (void)platform::removeItem(path);
    const long before = residentKib();
    platform::HttpRequest request;
    request.url = url;
    request.download = platform::HttpDownload{path, "", false};
    benchmark::DoNotOptimize(client.send(request));
    growth = std::max(growth, residentKib() - before);
  }
  state.counters["rss_growth_kib"] = static_cast<double>(growth);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
}
BENCHMARK(BM_PlainDownload)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
