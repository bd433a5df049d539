// The mass-recipient picker ticking a department of 5,000 people under a
// limit of 10,000 (the subtree's people chosen, the department and its
// subtree ticked, the ancestors re-derived; not the redraw of the rows and
// the strip that follows), beside a loop that only marks the same 5,000
// records. The goal is at most three times the loop: the tick may not look
// anyone up per person, search the chosen list, or walk the whole
// organisation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "members/mass_choose_member_view_controller.h"
#include "members/tests/mass_test_support.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/org_memory.h"
#include "two_dept_company.h"

namespace {

using benchsupport::millis;

constexpr int kMassBigDept = benchsupport::TwoDeptCompany::kBigDept;
constexpr int kMassPeople = 5000;
constexpr int kMassLimit = 10000;

std::size_t massBenchRowOf(const members::chooseForSepcialViewController& picker, int deptId) {
  const auto& rows = picker.itemArray().rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].dept && rows[i].dept->dept_id == deptId) return i;
  }
  return rows.size();
}

void BM_MassPickerTickDept(benchmark::State& state) {
  benchsupport::TwoDeptCompany company("masstick", kMassPeople, 20, 10);
  if (!company.ok) {
    state.SkipWithError("the company was not stored");
    return;
  }
  company.org->getAllDeptId();
  (void)platform::ui::loadPinnedFonts();
  members::testing_mass::MassLimitServices limit;
  limit.install(kMassLimit);
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  auto picker = std::make_shared<members::chooseForSepcialViewController>();
  window->setRootViewController(std::make_shared<platform::ui::NavigationController>(picker));
  platform::ui::Window::layoutVisibleWindows();
  platform::RunLoop::main().runUntilIdle();
  const std::size_t row = massBenchRowOf(*picker, kMassBigDept);
  auto table = connection::conn::getConn().allEmpArray();
  if (row >= picker->itemArray().size() || !table || !table->byDept.contains(kMassBigDept)) {
    state.SkipWithError("the picker does not show the big department");
    return;
  }
  const std::vector<std::shared_ptr<store::Emp>> records = table->byDept.at(kMassBigDept);

  double tickMs = 0;
  double loopMs = 0;
  std::size_t chosen = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) {
      tickMs += millis([&] { picker->selectByDept(kMassBigDept, true); });
      chosen = picker->nowSelectedEmpArray().size();
      picker->selectByDept(kMassBigDept, false);  // untick, untimed
      loopMs += millis([&] {
        for (const auto& e : records) e->isSelected = true;
        benchmark::ClobberMemory();
      });
      for (const auto& e : records) e->isSelected = false;
    }
  }
  window->setRootViewController(nullptr);
  picker.reset();
  platform::RunLoop::main().runUntilIdle();
  limit.remove();
  if (chosen != static_cast<std::size_t>(kMassPeople)) {
    state.SkipWithError("the tick did not choose the department's people");
    return;
  }
  const double n = static_cast<double>(state.iterations()) * 20;
  state.counters["tick_ms"] = tickMs / n;
  state.counters["loop_ms"] = loopMs / n;
  state.counters["tick_over_loop"] = tickMs / loopMs;
}
BENCHMARK(BM_MassPickerTickDept)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
