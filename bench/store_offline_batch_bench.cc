// The store's hot paths after a login, as numbers measured in one run on
// the store's own connection (WAL, synchronous FULL; put TMPDIR on a real
// disk to count the syncs):
//   - the offline batch: 5,000 messages across 200 conversations saved in
//     one batch and every touched conversation announced, against a raw
//     prepared-statement loop inserting the same rows in one transaction
//     into a twin table of the same file (ratio 1.0 = no cost over the bare
//     inserts; the goal is at most 1.5);
//   - the conversation list (100 conversations with unread counts) and the
//     unread total over state.range(0) messages, each against the bare
//     indexed counts of the same 100 conversations (goal: 50 ms at
//     1,000,000 messages).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "foundation/folder_layout.h"
#include "foundation/session_facts.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/plist.h"
#include "platform/runloop.h"
#include "store/conn_services.h"
#include "store/db_codec.h"
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"
#include "store_raw_records.h"

namespace {

constexpr int kBatch = 5000;
constexpr int kBatchConvs = 200;
constexpr int kListConvs = 100;
const std::string kUser = "1001";

// A private home with the build's database key and the user's open file.
struct Workspace : benchsupport::BenchHome {
  Workspace() : BenchHome("offline", kUser, std::string("d928")) {}
};

using benchsupport::millis;

std::string convOf(int i, int convs) { return std::to_string(20000 + i % convs); }
std::string body(int i) { return "offline message number " + std::to_string(i) + " with some text in it"; }

void addConversations(int count) {
  platform::Array convs;
  for (int c = 0; c < count; ++c) {
    convs.push_back(platform::Dictionary{{"conv_id", convOf(c, count)}, {"conv_type", 0}, {"create_time", "1"}});
  }
  Workspace::dao().addConversation(convs);
}

platform::Array offlineBatch(int round) {
  return benchsupport::receivedRecords(kBatch, kBatchConvs, 20000,
                                       7000000000000000000LL + static_cast<std::int64_t>(round) * kBatch, 1700000000,
                                       body);
}

void BM_OfflineBatchVsRawInserts(benchmark::State& state) {
  Workspace ws;
  if (!ws.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  addConversations(kBatchConvs);
  // The reference runs on the store's own connection (same file, codec,
  // journal and sync level), under its lock.
  auto connection = Workspace::dao().getDbHandle();
  benchsupport::createRawRecords(*connection);
  benchsupport::Measured raw;
  benchsupport::Measured batch;
  std::size_t stored = 0;
  int round = 0;
  for (auto _ : state) {
    const platform::Array msgs = offlineBatch(round++);
    // Each side starts from an empty log.
    raw += benchsupport::fromEmptyLog(*connection,
                                      [&] { benchsupport::insertRawRecords(*connection, msgs, msgs.size()); });
    batch += benchsupport::fromEmptyLog(*connection, [&] {
      const store::OfflineBatchResult r = Workspace::dao().saveOfflineMsgs(msgs);
      stored = r.stored.size();
      // The connection layer then announces every touched conversation.
      std::set<std::string> touched;
      for (const platform::Value& v : msgs) touched.insert(v.dictionary()["conv_id"].stringValue());
      for (const std::string& conv : touched) {
        Workspace::dao().sendNewConvNotification(platform::Dictionary{{"conv_id", conv}}, store::kNewConvAnnounced);
      }
    });
  }
  if (stored != static_cast<std::size_t>(kBatch)) state.SkipWithError("messages are missing");
  // Per batch, averaged over the rounds (one machine's noise is large).
  const double rounds = static_cast<double>(round);
  state.counters["raw_ms"] = raw.ms / rounds;
  state.counters["batch_ms"] = batch.ms / rounds;
  state.counters["batch_over_raw"] = batch.ms / raw.ms;
  state.counters["raw_syncs"] = static_cast<double>(raw.syncs) / rounds;
  state.counters["batch_syncs"] = static_cast<double>(batch.syncs) / rounds;
}
BENCHMARK(BM_OfflineBatchVsRawInserts)->Iterations(5)->Unit(benchmark::kMillisecond);

// Fills the file directly on the store's connection: the reads, not the
// build, are measured. Every 50th message is unread.
bool fillMessages(std::int64_t messages) {
  auto connection = Workspace::dao().getDbHandle();
  store::DbConnection::Lock lock(*connection);
  sqlite3* raw = lock.db();
  sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(raw,
                     "INSERT INTO conv_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                     "send_flag,origin_msg_id,read_notice_flag) VALUES(?,?,0,?,?,?,1,1,?,0)",
                     -1, &stmt, nullptr);
  for (std::int64_t i = 0; i < messages; ++i) {
    const int n = static_cast<int>(i % kListConvs);
    const std::string conv = convOf(n, kListConvs);
    const std::string b = body(static_cast<int>(i % 100000));
    const std::string time = std::to_string(1600000000 + i);
    const std::string origin = std::to_string(7100000000000000000LL + i);
    sqlite3_bind_text(stmt, 1, conv.c_str(), static_cast<int>(conv.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(stmt, 2, 20000 + n);
    sqlite3_bind_text(stmt, 3, b.c_str(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 4, time.c_str(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 5, i % 50 == 0 ? 1 : 0);
    sqlite3_bind_text(stmt, 6, origin.c_str(), static_cast<int>(origin.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  // Half of the conversations are groups (their entries also look for
  // unread mentions of the user).
  sqlite3_exec(raw,
               "UPDATE conversation SET last_msg_id=(SELECT max(id) FROM conv_records r WHERE "
               "r.conv_id=conversation.conv_id), last_msg_time=(SELECT max(msg_time) FROM conv_records r WHERE "
               "r.conv_id=conversation.conv_id), last_msg_body='last', display_flag=0,"
               "conv_type=CAST(conv_id AS INTEGER) % 2",
               nullptr, nullptr, nullptr);
  const bool ok = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_wal_checkpoint_v2(raw, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  return ok;
}

// The bare work: one prepared indexed count per conversation.
double referenceCountsMs(std::int64_t& total) {
  auto connection = Workspace::dao().getDbHandle();
  return millis([&] {
    store::DbConnection::Lock lock(*connection);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(lock.db(),
                       "SELECT count(*) FROM conv_records WHERE conv_id=? AND msg_flag=1 AND read_flag=1", -1,
                       &stmt, nullptr);
    total = 0;
    for (int c = 0; c < kListConvs; ++c) {
      const std::string conv = convOf(c, kListConvs);
      sqlite3_bind_text(stmt, 1, conv.c_str(), static_cast<int>(conv.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) total += sqlite3_column_int64(stmt, 0);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
  });
}

// The conversation list and the unread total over state.range(0) messages.
void BM_ListAndUnreadTotal(benchmark::State& state) {
  Workspace ws;
  if (!ws.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  addConversations(kListConvs);
  if (!fillMessages(state.range(0))) {
    state.SkipWithError("filling failed");
    return;
  }
  std::size_t listed = 0;
  std::int32_t unread = 0;
  std::int64_t reference = 0;
  double listMs = 0;
  double unreadMs = 0;
  double referenceMs = 0;
  for (auto _ : state) {
    listMs = millis([&] { listed = Workspace::dao().getRecentConversation().size(); });
    unreadMs = millis([&] { unread = Workspace::dao().getAllNumNotReadedMessge(); });
    referenceMs = referenceCountsMs(reference);
  }
  if (listed != static_cast<std::size_t>(kListConvs)) state.SkipWithError("conversations are missing");
  if (unread != reference) state.SkipWithError("the unread total is wrong");
  state.counters["messages"] = static_cast<double>(state.range(0));
  state.counters["list_ms"] = listMs;
  state.counters["unread_total_ms"] = unreadMs;
  state.counters["reference_counts_ms"] = referenceMs;
  state.counters["unread"] = unread;
}
// 1,000,000 messages is the goal; the smaller size keeps a Debug+ASan run
// short when the large one is filtered out.
BENCHMARK(BM_ListAndUnreadTotal)->Arg(1000000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
