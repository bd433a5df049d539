// The received road's store step: a burst of 1,000 received messages across
// 50 conversations stored through saveReceivedMsgs in groups of
// state.range(0) (1 = one transaction per message, as without group
// commit), the unread total posted once per group. The reference inserts
// the same rows with a prepared statement, one transaction per group, on
// the store's own connection (WAL, synchronous FULL). Reported: messages
// per second, syncs per message and the ratio to the reference. Put TMPDIR
// on a real disk: the syncs are the cost.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <string>

#include "store/db_codec.h"
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"
#include "store_raw_records.h"

namespace {

constexpr int kBurst = 1000;
constexpr int kConvs = 50;

std::string convOf(int i) { return std::to_string(30000 + i % kConvs); }

platform::Array burst(int round) {
  const std::int64_t first = static_cast<std::int64_t>(round) * kBurst;
  return benchsupport::receivedRecords(kBurst, kConvs, 30000, 7200000000000000000LL + first, 1700000000 + first,
                                       [](int i) { return "received message " + std::to_string(i) + " of the burst"; });
}

void BM_ReceivedBurst(benchmark::State& state) {
  benchsupport::BenchHome home("received", "1001", std::string("d928"));
  if (!home.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  auto& dao = benchsupport::BenchHome::dao();
  platform::Array convs;
  for (int c = 0; c < kConvs; ++c) convs.push_back(platform::Dictionary{{"conv_id", convOf(c)}, {"conv_type", 0}});
  dao.addConversation(convs);
  auto connection = dao.getDbHandle();
  benchsupport::createRawRecords(*connection);
  const int group = static_cast<int>(state.range(0));
  benchsupport::Measured raw;
  benchsupport::Measured saved;
  std::size_t stored = 0;
  int round = 0;
  for (auto _ : state) {
    const platform::Array msgs = burst(round++);
    // Each side starts from an empty log.
    raw += benchsupport::fromEmptyLog(
        *connection, [&] { benchsupport::insertRawRecords(*connection, msgs, static_cast<std::size_t>(group)); });
    stored = 0;
    saved += benchsupport::fromEmptyLog(*connection, [&] {
      for (int at = 0; at < kBurst; at += group) {
        const auto first = msgs.begin() + at;
        const platform::Array part(first, first + std::min(group, kBurst - at));
        const store::ReceivedBatchResult r = dao.saveReceivedMsgs(part);
        for (store::ReceivedOutcome o : r.outcomes) stored += o == store::ReceivedOutcome::Stored ? 1 : 0;
        if (r.unreadChanged) dao.sendUnreadMsgNumNotification();
      }
    });
  }
  if (stored != static_cast<std::size_t>(kBurst)) state.SkipWithError("messages are missing");
  state.counters["store_ms"] = saved.ms;
  state.counters["raw_ms"] = raw.ms;
  state.counters["store_over_raw"] = saved.ms / raw.ms;
  state.counters["msgs_per_s"] = kBurst / (saved.ms / 1000.0);
  state.counters["syncs_per_msg"] = static_cast<double>(saved.syncs) / kBurst;
  state.counters["raw_syncs_per_msg"] = static_cast<double>(raw.syncs) / kBurst;
}
BENCHMARK(BM_ReceivedBurst)->Arg(1)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
