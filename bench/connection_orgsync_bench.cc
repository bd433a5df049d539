// The organisation sync at company size: 100,000 employees (110,000 links) in
// 5,000 departments, saved by the client as each mode delivers it:
//   - packet mode: the department and link pages (38, 44) as the agent hands
//     them over, decoded, collected and saved with the derived values;
//   - file mode: the sync-type answer (107), both password archives fetched
//     from the local peer over HTTP, unpacked, parsed and saved the same way;
//   - the reference: the rows such a sync stored, inserted bare into twins
//     of the three tables (same keys; plain indexes built after the rows)
//     in one transaction on the store's connection.
// Each reports its time and its peak memory (the process's peak resident set
// above what it held before, the peak reset through /proc/self/clear_refs),
// and both as ratios to the reference's. Run an optimised build for figures.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "agent/commands.h"
#include "agent/packet.h"
#include "agent/received_bodies.h"
#include "connection/conn.h"
#include "connection/orgsync_conn.h"
#include "foundation/uvarlo_config.h"
#include "store/uvarlo_user.h"
#include "store_bench_support.h"
#include "store_raw_records.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_frames.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_lists.h"
#include "testpeer/peer_org_generator.h"

namespace {

constexpr std::size_t kDepartments = 5000;
constexpr std::size_t kEmployees = 100000;
constexpr char kUser[] = "1001";
constexpr char kPassword[] = "bench-zip-pw";

using benchsupport::millis;

// A "VmRSS" / "VmHWM" figure of /proc/self/status in KiB.
long statusKiB(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::strtol(line.c_str() + std::string(key).size() + 1, nullptr, 10);
  }
  return 0;
}

// Time of `work` and its peak resident memory in MiB above what was resident
// before it.
struct Measure {
  double ms = 0;
  double peakMiB = 0;
};
Measure measure(const std::function<void()>& work) {
  malloc_trim(0);  // freed memory goes back, so reuse of it shows as growth
  std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from now
  const long before = statusKiB("VmRSS");
  Measure m;
  m.ms = millis(work);
  m.peakMiB = static_cast<double>(statusKiB("VmHWM") - before) / 1024.0;
  return m;
}

// Host records of a paged answer, as the agent's receive thread makes them.
std::vector<agent::HostRecord> hostPages(std::uint16_t answer, const std::vector<testpeer::Bytes>& records) {
  struct Sink final : agent::HostRecordSink {
    std::vector<agent::HostRecord>* out;
    void put(const agent::HostRecord& r) override { out->push_back(r); }
  };
  std::vector<agent::HostRecord> out;
  Sink sink;
  sink.out = &out;
  agent::HostRecord scratch;
  const auto pages = testpeer::pageRecords(records);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const auto body = testpeer::buildListAnswer(true, 0, static_cast<std::uint16_t>(pages.size() - 1 - i), pages[i]);
    const auto packet = testpeer::makePacket(answer, 0, body);
    agent::convertReceivedPacket(packet, 1001, scratch, sink);
  }
  return out;
}

struct Env : benchsupport::BenchHome {
  Env() : BenchHome("orgsync", kUser) {
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    connection::conn& c = connection::conn::getConn();
    c.userId.set(kUser);
    c.installServices();
    auto user = store::uVarloUser::getDatabase();
    user->initDatabase();
    user->saveCurUser("bench", "bench-password");
    connection::installOrgSync(c);

    testpeer::generateOrganisation(fixture, {.departments = kDepartments, .employees = kEmployees});
    for (auto& e : fixture.employees) {
      for (auto& l : e.departments) l.rank = l.profession = 0, l.area = 0;
    }
    std::vector<testpeer::Bytes> depts;
    for (const auto& d : fixture.departments) depts.push_back(testpeer::deptRecord(d));
    std::vector<testpeer::Bytes> links;
    for (const auto& e : fixture.employees) {
      for (const auto& l : e.departments) links.push_back(testpeer::empDeptRecord(e, l));
    }
    deptPages = hostPages(agent::CMD_GETDEPTLISTACK, depts);
    linkPages = hostPages(agent::CMD_GETUSERDEPTACK, links);
    ok = ok && http.start().isOk();
    syncType = testpeer::buildDataListTypeAnswer(0, http.serveDeptArchive(fixture, kPassword, 1700000001),
                                                 http.serveLinkArchive(fixture, kPassword, 1700000003));
    struct One final : agent::HostRecordSink {
      agent::HostRecord* out;
      void put(const agent::HostRecord& r) override { *out = r; }
    } one;
    one.out = &syncTypeRecord;
    agent::HostRecord scratch;
    agent::convertReceivedPacket(testpeer::makePacket(agent::CMD_GETDATALISTTYPEACK, 0, syncType), 1001, scratch, one);
  }

  // An empty organisation and stamps that ask for everything; the log is
  // copied back into the file first, so no checkpoint of the set-up runs
  // while the sync is timed.
  void forget() {
    dao().querySql("DELETE FROM emp_dept");
    dao().querySql("DELETE FROM employee");
    dao().querySql("DELETE FROM department");
    benchsupport::checkpointFile(file);
    auto& s = connection::conn::getConn().stamps;
    s.oldDept = 0;
    s.oldEmpDept = 0;
    s.newDept = 1700000001;
    s.newEmpDept = 1700000003;
  }

  testpeer::PeerFixture fixture;
  testpeer::PeerHttp http;
  std::vector<agent::HostRecord> deptPages;
  std::vector<agent::HostRecord> linkPages;
  testpeer::Bytes syncType;
  agent::HostRecord syncTypeRecord;
};

Env& env() {
  // Kept to the end (the store's singletons outlive main); its folder goes.
  static Env* e = new Env();
  static const benchsupport::RemoveAtExit folder(e->root);
  return *e;
}

// The department and link pages handed over as the agent delivers them.
void packetSync(Env& e, connection::OrgSync& sync) {
  sync.expectPages(connection::ChainStep::Dept);
  for (const auto& r : e.deptPages) sync.processGetDeptList(r.body());
  sync.expectPages(connection::ChainStep::EmpDept);
  for (const auto& r : e.linkPages) sync.processGetUserDept(r.body());
}

// The rows a packet-mode sync stored (run once, untimed), for the
// reference; none when that sync did not store every link.
const benchsupport::RawOrganisation& referenceRows() {
  static const benchsupport::RawOrganisation* rows = [] {
    Env& e = env();
    e.forget();
    packetSync(e, connection::orgSync());
    auto* out = new benchsupport::RawOrganisation(benchsupport::snapshotOrganisation(*e.dao().getDbHandle()));
    if (out->tables.size() != 3 || out->rows(2) != kEmployees + kEmployees / 10) out->tables.clear();
    return out;
  }();
  return *rows;
}

// The reference: those rows put into twin tables as a bare bulk insert
// (store_raw_records.h). Zero when a row was not inserted.
Measure rawInsert() {
  Env& e = env();
  const benchsupport::RawOrganisation& rows = referenceRows();
  if (rows.tables.empty()) return {};
  const auto db = e.dao().getDbHandle();
  benchsupport::createRawOrganisation(*db, rows);
  benchsupport::checkpointFile(e.file);
  std::size_t inserted = 0;
  const Measure m = measure([&] { inserted = benchsupport::insertRawOrganisation(*db, rows); });
  benchsupport::dropRawOrganisation(*db);
  return inserted == rows.rows(0) + rows.rows(1) + rows.rows(2) ? m : Measure{};
}

// Every reference measured so far; the ratios are to their median.
std::vector<Measure>& referenceRuns() {
  static std::vector<Measure> runs;
  return runs;
}

Measure reference() {
  auto& runs = referenceRuns();
  if (runs.empty()) runs.push_back(rawInsert());
  std::vector<Measure> sorted = runs;
  const auto mid = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), mid, sorted.end(), [](const Measure& a, const Measure& b) { return a.ms < b.ms; });
  return *mid;
}

void report(benchmark::State& state, const Measure& m) {
  const Measure ref = reference();
  state.counters["ms"] = m.ms;
  state.counters["peak_MiB"] = m.peakMiB;
  state.counters["time_ratio"] = ref.ms > 0 ? m.ms / ref.ms : 0;
  state.counters["memory_ratio"] = ref.peakMiB > 0 ? m.peakMiB / ref.peakMiB : 0;
}

void BM_RawBulkInsert(benchmark::State& state) {
  if (!env().ok) {
    state.SkipWithError("no bench home");
    return;
  }
  Measure m;
  for (auto _ : state) {
    m = rawInsert();
    if (m.ms == 0) {
      state.SkipWithError("the reference rows were not all inserted");
      return;
    }
    referenceRuns().push_back(m);
  }
  report(state, m);
}

// Runs `sync` on an empty organisation each iteration and reports it.
void runMode(benchmark::State& state, const std::function<void(Env&, connection::OrgSync&)>& sync) {
  Env& e = env();
  if (!e.ok) {
    state.SkipWithError("no bench home");
    return;
  }
  Measure m;
  for (auto _ : state) {
    e.forget();
    m = measure([&] { sync(e, connection::orgSync()); });
    if (e.dao().querySql("SELECT count(*) AS n FROM emp_dept")[0].intForKey("n") !=
        static_cast<int>(kEmployees + kEmployees / 10)) {
      state.SkipWithError("the links were not all saved");
    }
  }
  report(state, m);
}

void BM_PacketMode(benchmark::State& state) { runMode(state, packetSync); }

void BM_FileMode(benchmark::State& state) {
  runMode(state, [](Env& e, connection::OrgSync& sync) {
    sync.processGetOrgSyncTypeAck(e.syncTypeRecord.body());
    sync.startEmpDeptStep();
  });
}

BENCHMARK(BM_RawBulkInsert)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PacketMode)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FileMode)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
