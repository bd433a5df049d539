// The special member picker opening and closing a department in place: one
// tap opens it (its people from the in-memory list, its teams from the
// table, the rows inserted, the list reloaded and laid out), a second tap
// closes it. Measured for a department of 2,000 people and for one of 20,
// each with ten teams; the goal is at most twice the time for a hundred
// times the people, so neither opening nor closing may walk or copy more
// than the rows it moves, nor lay out more than the visible rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "members/special_choose_member_view_controller.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "two_dept_company.h"

namespace {

using benchsupport::millis;

constexpr int kBigDept = benchsupport::TwoDeptCompany::kBigDept;
constexpr int kSmallDept = benchsupport::TwoDeptCompany::kSmallDept;
constexpr int kBigPeople = 2000;
constexpr int kSmallPeople = 20;

std::size_t specialBenchRowOf(const members::specialChooseMemberViewController& picker, int deptId) {
  const auto& rows = picker.itemArray().rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].dept && rows[i].dept->dept_id == deptId) return i;
  }
  return rows.size();
}

void specialBenchSettle() {
  platform::ui::Window::layoutVisibleWindows();
  platform::RunLoop::main().runUntilIdle();
}

// Milliseconds of one open and close of `deptId`, averaged over the state's
// iterations; negative when the department did not open to `rows` rows.
double openAndClose(benchmark::State& state, members::specialChooseMemberViewController& picker, int deptId,
                    std::size_t rows) {
  double ms = 0;
  for (int i = 0; i < 20; ++i) {
    const std::size_t row = specialBenchRowOf(picker, deptId);
    ms += millis([&] {
      picker.tapTreeRow(1, row);
      platform::ui::Window::layoutVisibleWindows();
    });
    if (picker.itemArray().size() != rows) return -1;
    ms += millis([&] {
      picker.tapTreeRow(1, row);
      platform::ui::Window::layoutVisibleWindows();
    });
    platform::RunLoop::main().runUntilIdle();
  }
  (void)state;
  return ms / 20;
}

void BM_SpecialPickerOpenCloseDept(benchmark::State& state) {
  benchsupport::TwoDeptCompany company("specialtree", kBigPeople, kSmallPeople, 10);
  if (!company.ok) {
    state.SkipWithError("the company was not stored");
    return;
  }
  company.org->getAllDeptId();
  (void)platform::ui::loadPinnedFonts();
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  auto picker = std::make_shared<members::specialChooseMemberViewController>();
  window->setRootViewController(std::make_shared<platform::ui::NavigationController>(picker));
  specialBenchSettle();
  if (picker->itemArray().size() != 2) {
    state.SkipWithError("the picker does not show the two root departments");
    return;
  }
  // First-use costs (queues, cells, allocator) are paid untimed.
  openAndClose(state, *picker, kBigDept, 2 + kBigPeople + 10);
  openAndClose(state, *picker, kSmallDept, 2 + kSmallPeople + 10);

  double bigMs = 0;
  double smallMs = 0;
  for (auto _ : state) {
    const double big = openAndClose(state, *picker, kBigDept, 2 + kBigPeople + 10);
    const double small = openAndClose(state, *picker, kSmallDept, 2 + kSmallPeople + 10);
    if (big < 0 || small < 0) {
      state.SkipWithError("a department did not open");
      return;
    }
    bigMs += big;
    smallMs += small;
  }
  window->setRootViewController(nullptr);
  picker.reset();
  platform::RunLoop::main().runUntilIdle();
  const double n = static_cast<double>(state.iterations());
  state.counters["big_ms"] = bigMs / n;
  state.counters["small_ms"] = smallMs / n;
  state.counters["big_over_small"] = bigMs / smallMs;
}
BENCHMARK(BM_SpecialPickerOpenCloseDept)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
