// The salary slip screen opened over N months and settled on 50 swipes
// (each one fetch, which fails at once here: no server is set), for 10 and
// for 200 months. Goal: 200 months within 1.5x of 10 months; the carousel
// makes only the cards in sight, whatever the number of months.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/dates.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/pay/salary/salary_slip.h"

namespace {

namespace ui = platform::ui;

void BM_SalarySlipSwipes(benchmark::State& state) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
  ui::ScopedTextMeasurer measurer(std::make_shared<ui::FakeTextMeasurer>());
  // The newest month is the one before last up to the 17th: 10 months end
  // in October 2010, 200 in August 2026.
  const bool many = state.range(0) == 200;
  const double noon = *platform::Calendar().dateFromComponents(
      {.year = many ? 2026 : 2010, .month = many ? 9 : 11, .day = 20, .hour = 12});
  clock.clock().setWallBase(noon - clock.clock().monotonicNow());
  for (auto _ : state) {
    auto slip = std::make_shared<business::KTWEmolumentDetailViewController>();
    auto nav = std::make_shared<ui::NavigationController>(slip);
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    platform::VirtualTime::settle();
    ui::Carousel& cards = *slip->scrollw();
    for (int swipe = 0; swipe < 50; ++swipe) {
      const std::size_t next = (cards.currentPage() + 1) % cards.numberOfPages();
      cards.scrollToPage(next, false);
      slip->didComeToRest(cards, next);
      window->layoutIfNeeded();
      platform::VirtualTime::settle();
    }
    benchmark::DoNotOptimize(cards.visiblePages().size());
    window.reset();
    nav.reset();
    platform::VirtualTime::settle();
  }
  state.counters["months"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SalarySlipSwipes)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
