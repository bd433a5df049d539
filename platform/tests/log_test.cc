/*
 * Checks that a replaceable log sink receives lines from several threads at once, and that a sink
 * may log and swap itself while it runs.
 */
#include "platform/log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace platform {
namespace {

TEST(DebugLogTest, SinkReceivesLinesFromManyThreads) {
  std::mutex mu;
  std::vector<std::string> lines;
  setDebugLogSink([&](const std::string& line) {
    std::lock_guard<std::mutex> lock(mu);
    lines.push_back(line);
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 100; ++i) debugLog("t" + std::to_string(t));
    });
  }
  for (std::thread& th : threads) th.join();
  // The sink refers to locals of this test, so it is removed before they go out of scope.
  setDebugLogSink(nullptr);
  EXPECT_EQ(lines.size(), 400u);
}

TEST(DebugLogTest, SinkMayLogAndReplaceItselfWithoutDeadlock) {
  std::vector<std::string> seen;
  setDebugLogSink([&](const std::string& line) {
    seen.push_back(line);
    // Replaced before the nested call, so "from inside" reaches the second sink and the first does
    // not recurse.
    setDebugLogSink([&](const std::string& inner) { seen.push_back("second:" + inner); });
    debugLog("from inside");
  });
  debugLog("first");
  setDebugLogSink(nullptr);
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "second:from inside"}));
}

}  // namespace
}  // namespace platform
