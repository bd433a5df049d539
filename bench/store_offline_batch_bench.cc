// The store's two hot paths after a login, as numbers measured in one run:
//   - the offline batch: 5,000 messages across 200 conversations saved in
//     one batch and every touched conversation announced, against a raw
//     prepared-statement loop inserting the same rows into a twin table of
//     the same file (ratio 1.0 = no cost over the bare inserts);
//   - loading the conversation list (100 conversations, with unread counts)
//     from a file holding state.range(0) messages.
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
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"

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
  platform::Array msgs;
  for (int i = 0; i < kBatch; ++i) {
    const std::int64_t origin = 7000000000000000000LL + static_cast<std::int64_t>(round) * kBatch + i;
    msgs.push_back(platform::Dictionary{{"conv_id", convOf(i, kBatchConvs)},
                                        {"emp_id", 20000 + i % kBatchConvs},
                                        {"msg_type", 0},
                                        {"msg_body", body(i)},
                                        {"msg_time", std::to_string(1700000000 + i)},
                                        {"read_flag", 1},
                                        {"msg_flag", 1},
                                        {"send_flag", 1},
                                        {"origin_msg_id", std::to_string(origin)}});
  }
  return msgs;
}

void BM_OfflineBatchVsRawInserts(benchmark::State& state) {
  Workspace ws;
  if (!ws.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  addConversations(kBatchConvs);
  sqlite3* raw = nullptr;
  sqlite3_open_v2(ws.file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
  sqlite3_exec(raw,
               "CREATE TABLE raw_records AS SELECT * FROM conv_records WHERE 0;"
               "CREATE UNIQUE INDEX raw_records_index ON raw_records(emp_id, origin_msg_id)",
               nullptr, nullptr, nullptr);
  double rawMs = 0;
  double batchMs = 0;
  std::size_t stored = 0;
  int round = 0;
  for (auto _ : state) {
    const platform::Array msgs = offlineBatch(round++);
    rawMs = millis([&] {
      sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(raw,
                         "INSERT INTO raw_records(conv_id,emp_id,msg_type,msg_body,msg_time,read_flag,msg_flag,"
                         "send_flag,origin_msg_id,read_notice_flag) VALUES(?,?,0,?,?,1,1,1,?,0)",
                         -1, &stmt, nullptr);
      for (const platform::Value& v : msgs) {
        const platform::Dictionary& m = v.dictionary();
        const std::string conv = m["conv_id"].stringValue();
        const std::string b = m["msg_body"].stringValue();
        const std::string time = m["msg_time"].stringValue();
        const std::string origin = m["origin_msg_id"].stringValue();
        sqlite3_bind_text(stmt, 1, conv.c_str(), static_cast<int>(conv.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, m["emp_id"].intValue());
        sqlite3_bind_text(stmt, 3, b.c_str(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 4, time.c_str(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 5, origin.c_str(), static_cast<int>(origin.size()), SQLITE_TRANSIENT);
        sqlite3_step(stmt);
        sqlite3_reset(stmt);
      }
      sqlite3_finalize(stmt);
      sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    });
    batchMs = millis([&] {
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
  sqlite3_close(raw);
  if (stored != static_cast<std::size_t>(kBatch)) state.SkipWithError("messages are missing");
  state.counters["raw_ms"] = rawMs;
  state.counters["batch_ms"] = batchMs;
  state.counters["batch_over_raw"] = batchMs / rawMs;
}
BENCHMARK(BM_OfflineBatchVsRawInserts)->Iterations(1)->Unit(benchmark::kMillisecond);

// Fills the file directly: the list load, not the build, is measured.
bool fillMessages(const std::string& file, std::int64_t messages) {
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
  sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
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
    sqlite3_bind_int(stmt, 5, i % 50 == 0 ? 1 : 0);  // a few unread in every conversation
    sqlite3_bind_text(stmt, 6, origin.c_str(), static_cast<int>(origin.size()), SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(raw,
               "UPDATE conversation SET last_msg_id=(SELECT max(id) FROM conv_records r WHERE "
               "r.conv_id=conversation.conv_id), last_msg_time=(SELECT max(msg_time) FROM conv_records r WHERE "
               "r.conv_id=conversation.conv_id), last_msg_body='last', display_flag=0",
               nullptr, nullptr, nullptr);
  const bool ok = sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(raw);
  return ok;
}

void BM_LoadConversationList(benchmark::State& state) {
  Workspace ws;
  if (!ws.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  addConversations(kListConvs);
  if (!fillMessages(ws.file, state.range(0))) {
    state.SkipWithError("filling failed");
    return;
  }
  std::size_t listed = 0;
  for (auto _ : state) {
    listed = Workspace::dao().getRecentConversation().size();
    benchmark::DoNotOptimize(listed);
  }
  if (listed != static_cast<std::size_t>(kListConvs)) state.SkipWithError("conversations are missing");
  state.counters["messages"] = static_cast<double>(state.range(0));
}
// 1,000,000 messages is the goal; the smaller size keeps a Debug+ASan run
// short when the large one is filtered out.
BENCHMARK(BM_LoadConversationList)->Arg(1000000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
