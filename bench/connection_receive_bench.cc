// Received messages through the whole connection layer: the local peer
// routes text notices to a logged-in `conn`, whose agent receives them, whose
// message thread dispatches them, whose work queue stores and acknowledges
// them, and whose announcement (CONVERSATION_NOTIFICATION cmdId 19) reaches
// the main thread. Reported: messages per second in bursts of 1,000 with the
// disk flushes per message, the latency of one message arriving at rest, and
// how long a new message waits for its receipt right after an offline phase
// of 1,000 messages (while that phase's receipts are still being paced out).
// The burst's rate is set beside plain SQLite inserting the same rows 1,000
// a transaction on the same file (goal: at least 0.2 of it).
//
// The message thread waits on the agent's queue (at most kEmptyQueuePause
// idle) and wakes when a record arrives. Received notices waiting together
// are stored in one transaction (group commit). The store lives under
// TMPDIR: point it at a real disk to count real flushes.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "agent/conn_cb.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/incoming_road.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/user_defaults.h"
#include "foundation/uvarlo_config.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/notification_center.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"
#include "store_raw_records.h"
#include "testpeer/im_server.h"

// Disk flushes of the process (SQLite calls them through the C library; a
// definition here takes their place for the whole program).
std::atomic<long> gFlushes{0};
extern "C" int fsync(int fd) {
  gFlushes.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(syscall(SYS_fsync, fd));
}
extern "C" int fdatasync(int fd) {
  gFlushes.fetch_add(1, std::memory_order_relaxed);
  return static_cast<int>(syscall(SYS_fdatasync, fd));
}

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
          if (payload && payload->cmdId() == foundation::kNewMessage && ++announced >= stopAt.load()) {
            stopAt = kNoStop;
            platform::RunLoop::main().stop();
          }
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

  // Runs the main loop as the client does, waiting in it between events
  // (not spinning beside the road's threads), until `target` messages were
  // announced or the limit.
  bool runUntilAnnounced(std::uint64_t target, double seconds) {
    if (announced.load() >= target) return true;
    stopAt = target;
    if (announced.load() >= target) {
      stopAt = kNoStop;
      return true;
    }
    auto waiting = std::make_shared<bool>(true);
    platform::RunLoop::main().postAfter(seconds, [this, waiting] {
      if (!*waiting) return;
      stopAt = kNoStop;
      platform::RunLoop::main().stop();
    });
    platform::RunLoop::main().run();
    *waiting = false;
    return announced.load() >= target;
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
  static constexpr std::uint64_t kNoStop = ~std::uint64_t{0};
  std::atomic<std::uint64_t> announced{0};
  std::atomic<std::uint64_t> stopAt{kNoStop};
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
  const long flushesBefore = gFlushes.load();
  const std::uint64_t commitsBefore = connection::conn::getConn().road().groupCommits();
  const auto roadStart = Clock::now();
  for (auto _ : state) {
    const std::uint64_t target = s.announced.load() + kBurst;
    for (int i = 0; i < kBurst; ++i) s.post(++s.nextId);
    if (!s.runUntilAnnounced(target, 120)) {
      state.SkipWithError("messages missing");
      return;
    }
  }
  const double roadSeconds = std::chrono::duration<double>(Clock::now() - roadStart).count();
  state.SetItemsProcessed(state.iterations() * kBurst);
  const double messages = static_cast<double>(state.iterations() * kBurst);
  // The disk's limit in the same program: the same number of rows inserted
  // by plain SQLite into a twin of the table on the store's own connection
  // (same file, codec, log and sync level), 1,000 a transaction.
  double rawSeconds = 0;
  if (auto db = store::uVarloDAO::getDatabase().getDbHandle()) {
    benchsupport::createRawRecords(*db);
    const platform::Array rows = benchsupport::receivedRecords(
        static_cast<int>(messages), 1, 1002, 8000000000000000000LL, 1700000000,
        [](int i) { return "benchmark message " + std::to_string(i); });
    const auto rawStart = Clock::now();
    benchsupport::insertRawRecords(*db, rows, 1000);
    rawSeconds = std::chrono::duration<double>(Clock::now() - rawStart).count();
  }
  state.counters["road_msgs_per_s"] = messages / roadSeconds;
  state.counters["raw_inserts_per_s"] = rawSeconds > 0 ? messages / rawSeconds : 0;
  state.counters["road_over_raw"] = rawSeconds > 0 ? rawSeconds / roadSeconds : 0;
  state.counters["fsyncs_per_msg"] = static_cast<double>(gFlushes.load() - flushesBefore) / messages;
  state.counters["msgs_per_commit"] =
      messages / static_cast<double>(connection::conn::getConn().road().groupCommits() - commitsBefore);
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
    if (!s.runUntilAnnounced(target, 10)) {
      state.SkipWithError("message missing");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.counters["empty_queue_pause_ms"] = connection::kEmptyQueuePause * 1000;
}
BENCHMARK(BM_LatencyAtRest)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

// Alice's line goes while 1,000 messages wait for her; she reconnects the
// application's way. Once the offline phase has ended (its receipts still
// going out 10 ms apart), a new message arrives: the time from its delivery
// by the peer to its receipt (sent once it is stored) is reported.
void BM_NewMessageAfterOfflineBurst(benchmark::State& state) {
  Session& s = session();
  if (!s.ok) {
    state.SkipWithError("no session");
    return;
  }
  auto& c = connection::conn::getConn();
  constexpr int kOffline = 1000;
  for (auto _ : state) {
    s.peer->im().cut(1001);
    if (!Session::spinUntil([&] { return c.userStatus.load() == 2; }, 10)) {
      state.SkipWithError("the cut went unseen");
      return;
    }
    for (int i = 0; i < kOffline; ++i) s.post(++s.nextId);
    if (!c.initConn() || !c.login() ||
        !Session::spinUntil([&] { return c.connStatus() == foundation::kConnStatusReady; }, 60)) {
      state.SkipWithError("no reconnect");
      return;
    }
    const std::uint64_t fresh = ++s.nextId;
    s.post(fresh);
    auto ackOf = [&]() -> std::optional<double> {
      for (const auto& a : s.peer->im().acks()) {
        if (a.msgId == fresh) return a.at;
      }
      return std::nullopt;
    };
    if (!Session::spinUntil([&] { return ackOf().has_value(); }, 60)) {
      state.SkipWithError("the new message was never acknowledged");
      return;
    }
    double delivered = 0;
    for (const auto& d : s.peer->im().deliveries()) {
      if (d.notice.msgId == fresh) delivered = d.at;
    }
    state.SetIterationTime(*ackOf() - delivered);
    // Let the paced receipts finish before the next round.
    Session::spinUntil([&] { return s.peer->im().waiting(1001).empty() && c.isDataSaved(); }, 60);
  }
}
BENCHMARK(BM_NewMessageAfterOfflineBurst)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
