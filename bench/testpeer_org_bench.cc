// The peer serving a large organisation (20,000 employees in 1,000
// departments): building the link pages of one full sync, and the
// password-protected file-mode archive of the same links.
#include <benchmark/benchmark.h>

#include "testpeer/peer_lists.h"
#include "testpeer/peer_org_files.h"
#include "testpeer/peer_org_generator.h"
#include "testpeer/peer_zip.h"

namespace {

// The organisation is generated on the first call only and then shared by both benchmarks. Each
// asks for it before its timing loop, so generating it is not part of the measured time.
const testpeer::PeerFixture& largeOrganisation() {
  static const testpeer::PeerFixture f = [] {
    testpeer::PeerFixture out;
    testpeer::generateOrganisation(out, {});
    return out;
  }();
  return f;
}

void BM_LinkPages(benchmark::State& state) {
  const auto& f = largeOrganisation();
  std::size_t pages = 0;
  for (auto _ : state) {
    // The list starts empty in each iteration, so making the records is timed together with paging
    // them. An employee linked to two departments adds two records.
    std::vector<testpeer::Bytes> records;
    for (const auto& e : f.employees) {
      for (const auto& l : e.departments) records.push_back(testpeer::empDeptRecord(e, l));
    }
    pages = testpeer::pageRecords(records).size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LinkPages)->Unit(benchmark::kMillisecond);

void BM_LinkArchive(benchmark::State& state) {
  const auto& f = largeOrganisation();
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The link text is built inside the loop, so its cost counts along with the compression and
    // the password protection.
    const std::string zip = testpeer::makeZip({{testpeer::kLinkFileName, testpeer::linkFileText(f)}}, "secret");
    bytes = zip.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["archive_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LinkArchive)->Unit(benchmark::kMillisecond);

}  // namespace
