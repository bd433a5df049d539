// The contacts tab entering a department and laying out its first screen:
// one department of 3,000 people beside one of 30 (each with five teams).
// The tap builds the level from the store (the people from the in-memory
// list, the teams from the table), redraws the strip and reloads the table;
// only the visible rows are laid out. Reported: both times and the ratio
// (goal: at most 2).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/new_org_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/dept.h"
#include "store/org_memory.h"
#include "store/orgsync_save.h"
#include "store_bench_support.h"
#include "two_dept_company.h"

namespace {

using benchsupport::millis;

constexpr int kTabBigDept = benchsupport::TwoDeptCompany::kBigDept;
constexpr int kTabSmallDept = benchsupport::TwoDeptCompany::kSmallDept;
constexpr int kTabBigPeople = 3000;
constexpr int kTabSmallPeople = 30;
constexpr int kTabTeamsEach = 5;

struct TabCompany : benchsupport::TwoDeptCompany {
  TabCompany() : TwoDeptCompany("contactstab", kTabBigPeople, kTabSmallPeople, kTabTeamsEach) {}
};

// The root row of the department, or none.
std::optional<platform::ui::IndexPath> tabRootRowOf(const contacts::NewOrgViewController& tab, int deptId) {
  const auto& sections = tab.orgItemArray();
  for (std::size_t s = 0; s < sections.size(); ++s) {
    for (std::size_t r = 0; r < sections[s].size(); ++r) {
      auto dept = contacts::NewOrgViewController::deptOfItem(sections[s][r]);
      if (dept && dept->dept_type == store::kDeptTypeReal && dept->dept_id == deptId) return platform::ui::IndexPath{s, r};
    }
  }
  return std::nullopt;
}

void settleTab() {
  platform::ui::Window::layoutVisibleWindows();
  platform::RunLoop::main().runUntilIdle();
}

void BM_EnterDeptBigBesideSmall(benchmark::State& state) {
  TabCompany company;
  if (!company.ok) {
    state.SkipWithError("the company was not stored");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  auto tab = std::make_shared<contacts::NewOrgViewController>();
  window->setRootViewController(std::make_shared<platform::ui::NavigationController>(tab));
  settleTab();
  const auto big = tabRootRowOf(*tab, kTabBigDept);
  const auto small = tabRootRowOf(*tab, kTabSmallDept);
  if (!big || !small) {
    state.SkipWithError("the root does not show the two departments");
    return;
  }
  auto enterMs = [&](platform::ui::IndexPath row, std::size_t expectRows) {
    const double ms = millis([&] {
      tab->tapRow(row);
      platform::ui::Window::layoutVisibleWindows();
    });
    const bool entered = tab->itemArray().size() == expectRows;
    platform::RunLoop::main().runUntilIdle();
    tab->btnAction(0);
    settleTab();
    return entered ? ms : -1.0;
  };
  // One untimed round of each first (first-use costs).
  enterMs(*big, kTabBigPeople + kTabTeamsEach);
  enterMs(*small, kTabSmallPeople + kTabTeamsEach);

  double bigMs = 0;
  double smallMs = 0;
  for (auto _ : state) {
    const double b = enterMs(*big, kTabBigPeople + kTabTeamsEach);
    const double s = enterMs(*small, kTabSmallPeople + kTabTeamsEach);
    if (b < 0 || s < 0) {
      state.SkipWithError("a department did not open");
      return;
    }
    bigMs += b;
    smallMs += s;
  }
  window->setRootViewController(nullptr);
  tab.reset();
  platform::RunLoop::main().runUntilIdle();
  const double n = static_cast<double>(state.iterations());
  state.counters["big_ms"] = bigMs / n;
  state.counters["small_ms"] = smallMs / n;
  state.counters["big_over_small"] = bigMs / smallMs;
}
BENCHMARK(BM_EnterDeptBigBesideSmall)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
