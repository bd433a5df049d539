// The organisation tree opening a department of 5,000 employees while the
// other root department, of 20,000, is open: the tap inserts the small
// department's people and teams, closes the big one with its subtree, reloads
// the list and moves the opened row to the top; the visible rows are laid
// out. The reference is what the tap cannot avoid, measured alone: the
// store's two reads for that department (its people from the in-memory list,
// its teams from the table) and one reload of the list as it stands after
// the tap, laid out the same way. Reported: both times and the ratio (goal:
// at most 1.5).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "contacts/organizational_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/org_memory.h"
#include "store/orgsync_save.h"
#include "store_bench_support.h"
#include "two_dept_company.h"

namespace {

using benchsupport::millis;

constexpr int kBigDept = benchsupport::TwoDeptCompany::kBigDept;
constexpr int kSmallDept = benchsupport::TwoDeptCompany::kSmallDept;
constexpr int kBigPeople = 20000;
constexpr int kSmallPeople = 5000;
constexpr int kTeamsEach = 10;

// Two root departments, each with ten (empty) teams; the people in the roots.
struct TreeCompany : benchsupport::TwoDeptCompany {
  TreeCompany() : TwoDeptCompany("orgtree", kBigPeople, kSmallPeople, kTeamsEach) {}
};

std::size_t rowOfDept(const contacts::organizationalViewController& tree, int deptId) {
  const auto& items = tree.itemArray();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].dept && items[i].dept->dept_id == deptId) return i;
  }
  return items.size();
}

void settleTree() {
  platform::ui::Window::layoutVisibleWindows();
  platform::RunLoop::main().runUntilIdle();
}

void BM_OpenDeptBesideAnOpenOne(benchmark::State& state) {
  TreeCompany company;
  if (!company.ok) {
    state.SkipWithError("the company was not stored");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  auto& dao = benchsupport::BenchHome::dao();
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  auto tree = std::make_shared<contacts::organizationalViewController>();
  window->setRootViewController(std::make_shared<platform::ui::NavigationController>(tree));
  settleTree();
  if (tree->itemArray().size() != 2) {
    state.SkipWithError("the tree does not show the two root departments");
    return;
  }

  // One untimed round first, so neither side pays first-use costs (the
  // background queue's threads, the allocator's first large blocks, the
  // list's first cells).
  tree->tapRow(rowOfDept(*tree, kBigDept));
  settleTree();
  tree->tapRow(rowOfDept(*tree, kSmallDept));
  settleTree();
  benchmark::DoNotOptimize(dao.getEmpsByDeptID(kSmallDept, 1));
  benchmark::DoNotOptimize(dao.getLocalNextDeptInfoWithLevel(std::to_string(kSmallDept), 1));
  tree->tapRow(rowOfDept(*tree, kSmallDept));
  settleTree();

  double openMs = 0;
  double queriesMs = 0;
  double reloadMs = 0;
  std::size_t rowsAfter = 0;
  for (auto _ : state) {
    // The big department open, the small one closed.
    tree->tapRow(rowOfDept(*tree, kBigDept));
    settleTree();
    if (tree->itemArray().size() != 2 + kBigPeople + kTeamsEach) {
      state.SkipWithError("the big department did not open");
      return;
    }
    openMs += millis([&] {
      tree->tapRow(rowOfDept(*tree, kSmallDept));
      platform::ui::Window::layoutVisibleWindows();
    });
    rowsAfter = tree->itemArray().size();
    if (rowsAfter != 2 + kSmallPeople + kTeamsEach) {
      state.SkipWithError("the small department did not open alone");
      return;
    }
    platform::RunLoop::main().runUntilIdle();

    // The reference, alone: the department's two store reads, then one
    // reload of the list as it now stands.
    queriesMs += millis([&] {
      benchmark::DoNotOptimize(dao.getEmpsByDeptID(kSmallDept, 1));
      benchmark::DoNotOptimize(dao.getLocalNextDeptInfoWithLevel(std::to_string(kSmallDept), 1));
    });
    reloadMs += millis([&] {
      tree->organizationalTable()->reloadData();
      platform::ui::Window::layoutVisibleWindows();
    });
    // Back to the start: the small one closed again.
    tree->tapRow(rowOfDept(*tree, kSmallDept));
    settleTree();
  }
  window->setRootViewController(nullptr);
  tree.reset();
  platform::RunLoop::main().runUntilIdle();
  const double n = static_cast<double>(state.iterations());
  state.counters["rows_after"] = static_cast<double>(rowsAfter);
  state.counters["open_ms"] = openMs / n;
  state.counters["queries_ms"] = queriesMs / n;
  state.counters["reload_ms"] = reloadMs / n;
  state.counters["open_over_reference"] = openMs / (queriesMs + reloadMs);
}
BENCHMARK(BM_OpenDeptBesideAnOpenOne)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
