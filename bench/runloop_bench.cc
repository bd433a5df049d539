// Run-loop dispatch and timer overhead.
#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/thread.h"
#include "platform/timer.h"

namespace platform {
namespace {

// post → run on the same loop, one task per turn.
void BM_PostThenRunUntilIdle(benchmark::State& state) {
  RunLoop::setMainThread();
  RunLoop& loop = RunLoop::main();
  int ran = 0;
  for (auto _ : state) {
    loop.post([&] { ++ran; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostThenRunUntilIdle);

// A burst of posts drained in one turn.
void BM_PostBurst(benchmark::State& state) {
  RunLoop::setMainThread();
  RunLoop& loop = RunLoop::main();
  const int n = static_cast<int>(state.range(0));
  int ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) loop.post([&] { ++ran; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(ran);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostBurst)->Arg(16)->Arg(1024);

// Latency of a post to a loop parked on another thread: post, wake, run,
// signal back.
void BM_CrossThreadPostRoundTrip(benchmark::State& state) {
  std::atomic<RunLoop*> target{nullptr};
  Semaphore ready;
  Thread worker("bench loop", [&] {
    target = &RunLoop::current();
    ready.signal();
    RunLoop::current().run();
  });
  ready.wait();
  RunLoop& loop = *target;
  Semaphore done;
  for (auto _ : state) {
    loop.post([&] { done.signal(); });
    done.wait();
  }
  loop.post([&] { loop.stop(); });
  worker.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CrossThreadPostRoundTrip)->UseRealTime();

void BM_TimerScheduleInvalidate(benchmark::State& state) {
  RunLoop::setMainThread();
  for (auto _ : state) {
    auto t = Timer::schedule(10, false, [](Timer&) {});
    t->invalidate();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerScheduleInvalidate);

void BM_TimerScheduleFire(benchmark::State& state) {
  RunLoop::setMainThread();
  RunLoop& loop = RunLoop::main();
  int fired = 0;
  for (auto _ : state) {
    auto t = Timer::schedule(0, false, [&](Timer&) { ++fired; });
    loop.runUntilIdle();
  }
  benchmark::DoNotOptimize(fired);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TimerScheduleFire);

// A 1 ms repeating timer driven through one virtual second per iteration:
// the cost per fire of advance() stepping deadline by deadline.
void BM_RepeatingTimerUnderVirtualTime(benchmark::State& state) {
  ScopedManualClock manual;
  int fired = 0;
  auto t = Timer::schedule(0.001, true, [&](Timer&) { ++fired; });
  for (auto _ : state) VirtualTime::advance(1.0);
  t->invalidate();
  state.SetItemsProcessed(fired);
}
BENCHMARK(BM_RepeatingTimerUnderVirtualTime);

}  // namespace
}  // namespace platform
