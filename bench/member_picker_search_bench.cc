// The member picker's search of two characters over 50,000 employees, from the
// search key to the results shown (its own queue, the hand-over to the main
// thread, the results table reloaded), beside the store's search of the
// same text called directly. Reported: both times and their ratio (goal: at
// most 1.5).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "foundation/char_class.h"
#include "foundation/uvarlo_config.h"
#include "members/new_choose_member_view_controller.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/value.h"
#include "store/uvarlo_dao.h"
#include "store_bench_support.h"
#include "two_dept_company.h"

namespace {

using benchsupport::millis;

constexpr int kPickerBenchPeople = 50000;
// Two characters every name holds: the store stops at its cap.
constexpr char kPickerBenchText[] = "员工";

struct PickerSearchCompany : benchsupport::TwoDeptCompany {
  PickerSearchCompany() : TwoDeptCompany("pickersearch", kPickerBenchPeople, 0, 0) {}
};

void settlePickerBench() {
  platform::ui::Window::layoutVisibleWindows();
  platform::RunLoop::main().runUntilIdle();
}

void BM_PickerSearchBesideStoreSearch(benchmark::State& state) {
  PickerSearchCompany company;
  if (!company.ok) {
    state.SkipWithError("the company was not stored");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  auto picker = std::make_shared<members::NewChooseMemberViewController>();
  window->setRootViewController(std::make_shared<platform::ui::NavigationController>(picker));
  settlePickerBench();
  platform::ui::SearchBar& bar = *picker->searchBar();

  auto pickerMs = [&] {
    bar.setText("");
    settlePickerBench();
    bar.setText(kPickerBenchText);
    platform::RunLoop::main().runUntilIdle();
    return millis([&] {
      picker->searchButtonClicked(bar);
      // The main loop sleeps until the answer is posted (no spinning beside
      // the search queue); a fine timer notices it has run.
      auto& loop = platform::RunLoop::main();
      auto check = platform::Timer::schedule(0.0002, true, [&](platform::Timer&) {
        if (picker->isSearch()) loop.stop();
      });
      loop.run();
      check->invalidate();
      platform::ui::Window::layoutVisibleWindows();
    });
  };
  auto& dao = store::uVarloDAO::getDatabase();
  const std::int32_t kind = foundation::StringUtil::getStringType(kPickerBenchText);
  std::size_t storeHits = 0;
  auto storeMs = [&] {
    return millis([&] {
      dao.setLimitWhenSearchUser(true);
      storeHits = dao.getEmpsByNameOrPinyin(kPickerBenchText, kind).size();
    });
  };
  // One untimed round of each first (first-use costs).
  pickerMs();
  storeMs();
  if (storeHits == 0 || picker->searchResults().size() != storeHits) {
    state.SkipWithError(("the two searches do not find the same people: " + std::to_string(picker->searchResults().size()) +
                         " and " + std::to_string(storeHits))
                            .c_str());
    return;
  }

  double pickerTotal = 0;
  double storeTotal = 0;
  for (auto _ : state) {
    pickerTotal += pickerMs();
    storeTotal += storeMs();
  }
  window->setRootViewController(nullptr);
  picker.reset();
  platform::RunLoop::main().runUntilIdle();
  const double n = static_cast<double>(state.iterations());
  state.counters["picker_ms"] = pickerTotal / n;
  state.counters["store_ms"] = storeTotal / n;
  state.counters["picker_over_store"] = pickerTotal / storeTotal;
  state.counters["hits"] = static_cast<double>(storeHits);
}
BENCHMARK(BM_PickerSearchBesideStoreSearch)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
