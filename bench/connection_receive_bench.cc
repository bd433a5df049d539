// Received messages through the whole connection layer: the local peer
// routes text notices to a logged-in `conn`, whose agent receives them, whose
// message thread dispatches them, whose work queue stores and acknowledges
// them, and whose announcement (CONVERSATION_NOTIFICATION cmdId 19) reaches
// the main thread. Reported: messages per second in bursts of 1,000, and the
// latency of one message arriving at rest.
//
// The message thread pauses kEmptyQueuePause (50 ms) whenever the agent's
// queue is empty, so a message arriving at rest waits up to that long before
// it is dispatched: the latency's mean and spread follow from that pause
// (reported beside it as empty_queue_pause_ms), not from the work done.
// Each stored message is also its own store commit, flushed to disk: run
// with TMPDIR=/dev/shm to see the layer without the disk.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "agent/conn_cb.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "store_bench_support.h"
#include "testpeer/im_server.h"

namespace {

using Clock = std::chrono::steady_clock;

class ActiveHooks final : public connection::SessionHooks {
 public:
  bool isApplicationActive() override { return true; }
};

// alice logged in through `conn` against a peer of her own, for the run.
struct Session {
  Session() {
    platform::RunLoop::setMainThread();
    // TMPDIR=/dev/shm takes the store's disk flushes out of the figures.
    root = benchsupport::makeBenchRoot("conn", std::string("d928"));
    platform::createFolder(foundation::StringUtil::getHomeDir());
    platform::atomicWrite(foundation::StringUtil::getHomeDir() + "/rsa_public.key", "      3233        17");

    testpeer::PeerFixture f;
    f.accounts.push_back({"alice", "alice-pw", 1001, "Alice", "Alice", 2, "t", false});
    f.accounts.push_back({"bob", "bob-pw", 1002, "Bob", "Bob", 1, "t", false});
    peer = std::make_unique<testpeer::TestPeer>(f);
    foundation::uVarloConfig::getConfig().parseConfig(platform::Dictionary{
        {"PrimaryServerUrl", "127.0.0.1"},
        {"PrimaryServerPort", static_cast<int>(peer->primary().port())},
        {"SecondServerUrl", "127.0.0.1"},
        {"SecondServerPort", static_cast<int>(peer->second().port())},
    });
    foundation::UserDefaults::setPassword("alice-pw", "alice");

    platform::NotificationCenter::defaultCenter().addObserver(
        this, foundation::CONVERSATION_NOTIFICATION, platform::Value(), [this](const platform::Notification& n) {
          auto payload = foundation::uVarloNotification::of(n);
          if (payload && payload->cmdId() == foundation::kNewMessage) ++announced;
        });
    auto& c = connection::conn::getConn();
    c.installServices();
    c.setSessionHooks(std::make_shared<ActiveHooks>());
    if (!peer->ok() || !c.initConn()) return;
    c.withAgent([](agent::_ConnCB* h) {
      h->log.setEcho(false);
      return agent::kAgentOk;
    });
    if (!c.login()) return;
    ok = spinUntil([&] { return c.connStatus() == foundation::kConnStatusReady; }, 30);
  }

  ~Session() {
    connection::conn::getConn().shutdown();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    peer.reset();
    platform::removeItem(root);
  }

  // Runs the main loop (posts wait for it) until `done` or the limit.
  template <class Pred>
  static bool spinUntil(Pred done, double seconds) {
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (Clock::now() > limit) return false;
      platform::RunLoop::main().runUntilIdle();
      std::this_thread::yield();
    }
    return true;
  }

  void post(std::uint64_t msgId) {
    testpeer::MessageSpec m;
    m.sender = 1002;
    m.receiver = 1001;
    m.msgId = msgId;
    m.time = static_cast<std::uint32_t>(1700000000 + msgId % 100000);
    m.body = std::string(10, '\0') + "benchmark message " + std::to_string(msgId);
    peer->im().post(1001, m);
  }

  std::string root;
  std::unique_ptr<testpeer::TestPeer> peer;
  std::atomic<std::uint64_t> announced{0};
  std::uint64_t nextId = 0x4000000000000000;
  bool ok = false;
};

Session& session() {
  static Session s;
  return s;
}

void BM_ReceiveBurst(benchmark::State& state) {
  Session& s = session();
  if (!s.ok) {
    state.SkipWithError("no session");
    return;
  }
  constexpr int kBurst = 1000;
  for (auto _ : state) {
    const std::uint64_t target = s.announced.load() + kBurst;
    for (int i = 0; i < kBurst; ++i) s.post(++s.nextId);
    if (!Session::spinUntil([&] { return s.announced.load() >= target; }, 120)) {
      state.SkipWithError("messages missing");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBurst);
  state.counters["empty_queue_pause_ms"] = connection::kEmptyQueuePause * 1000;
}
BENCHMARK(BM_ReceiveBurst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LatencyAtRest(benchmark::State& state) {
  Session& s = session();
  if (!s.ok) {
    state.SkipWithError("no session");
    return;
  }
  for (auto _ : state) {
    // At rest: the message thread is in its empty-queue pause somewhere.
    Session::spinUntil([] { return false; }, 0.013);
    const std::uint64_t target = s.announced.load() + 1;
    const auto start = Clock::now();
    s.post(++s.nextId);
    if (!Session::spinUntil([&] { return s.announced.load() >= target; }, 10)) {
      state.SkipWithError("message missing");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["empty_queue_pause_ms"] = connection::kEmptyQueuePause * 1000;
}
BENCHMARK(BM_LatencyAtRest)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

}  // namespace
