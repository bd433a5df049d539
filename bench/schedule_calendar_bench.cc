// The schedule month grid's badges over 5,000 schedules: a fill of the 42
// tiles of August 2026 (one per-day count query for the days shown, then
// every tile re-rendered with its badge) beside that one query alone, and
// beside the tiles asking the store three times each.
// Goal: the fill within 2x the one query.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/store_bench_support.h"
#include "platform/dates.h"
#include "platform/ui/label.h"
#include "schedule/calendar/jb_sxrc_unit_tile_view.h"

namespace {

constexpr int kSchedules = 5000;

struct Schedules : benchsupport::BenchHome {
  Schedules() : BenchHome("schedule-calendar", "1001") {
    auto& d = dao();
    d.beginTransaction();
    // Spread over 500 days from 2026-01-01, so August holds about 310.
    d.querySql(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<?) "
        "INSERT INTO datehelper_new SELECT 'h'||i, 'g'||i, 'title '||i, 'detail', 1001, '1', "
        "CAST(1767225600+(i%500)*86400 AS TEXT), CAST(1767229200+(i%500)*86400 AS TEXT), "
        "strftime('%Y%m%d', 1767225600+(i%500)*86400+28800, 'unixepoch'), 0, '', i%3 FROM n",
        {kSchedules});
    d.commitTransaction();
    benchsupport::checkpointFile(file);
    for (int i = 0; i < 42; ++i) tiles.push_back(std::make_shared<schedule::JBSXRCUnitTileView>(
                                     platform::ui::Rect(0, 0, 320.0 / 7, 320.0 / 7)));
    // 26 July to 5 September 2026: the August grid.
    for (int i = 0; i < 42; ++i) {
      const double date = schedule::JBCalendarDate{2026, 7, 26 + i}.nsDate();
      days.push_back(schedule::JBCalendarDate::dateFromNSDate(date));
    }
  }
  std::vector<std::shared_ptr<schedule::JBSXRCUnitTileView>> tiles;
  std::vector<schedule::JBCalendarDate> days;
};

Schedules& home() {
  static Schedules* s = new Schedules();  // one for the program
  return *s;
}

void BM_MonthGridFillWithBadges(benchmark::State& state) {
  auto& h = home();
  if (!h.ok) state.SkipWithError("no database");
  int badges = 0;
  for (auto _ : state) {
    auto batch = h.tiles.front()->loadBatch(h.days.front(), h.days.back());
    badges = 0;
    for (std::size_t i = 0; i < h.tiles.size(); ++i) {
      h.tiles[i]->setBatch(batch);
      h.tiles[i]->setDate(h.days[i]);
      h.tiles[i]->updateShowing();
      badges += h.tiles[i]->dayLabel().subviews().empty() ? 0 : 1;
    }
  }
  if (badges != 42) state.SkipWithError("a day without its badge");
}
BENCHMARK(BM_MonthGridFillWithBadges)->Unit(benchmark::kMicrosecond);

void BM_MonthDayCountsQuery(benchmark::State& state) {
  auto& h = home();
  if (!h.ok) state.SkipWithError("no database");
  for (auto _ : state) {
    auto counts = h.dao().getHelperNumByDays("20260726", "20260905");
    if (counts.size() != 42) state.SkipWithError("missing days");
    benchmark::DoNotOptimize(counts);
  }
}
BENCHMARK(BM_MonthDayCountsQuery)->Unit(benchmark::kMicrosecond);

// The three lookups per tile the grid no longer makes, for scale.
void BM_MonthGridThreeQueriesPerTile(benchmark::State& state) {
  auto& h = home();
  if (!h.ok) state.SkipWithError("no database");
  for (auto _ : state) {
    int total = 0;
    for (const auto& day : h.days) {
      const std::string key = schedule::JBSXRCUnitTileView::dayKey(day);
      if (h.dao().isTheDateHasSchedule(key))
        total += h.dao().getUnreadHelperNumByDate(key) + h.dao().getHadreadHelperNumByDate(key);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_MonthGridThreeQueriesPerTile)->Unit(benchmark::kMicrosecond);

}  // namespace
