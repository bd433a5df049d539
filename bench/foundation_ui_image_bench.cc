// Picture work done per message or per cell: the mosaic and the crop of a
// camera-sized photo, the resize before sending, and filling a list's logo
// view.
#include <benchmark/benchmark.h>

#include "foundation/ui/image_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/test_clock.h"
#include "platform/ui/drawing.h"

namespace {

namespace ui = platform::ui;

ui::Image photo(int w, int h) {
  ui::Context c({double(w), double(h)}, 1);
  c.drawLinearGradient({ui::Color::redColor(), ui::Color::blueColor()}, {}, {0, 0}, {double(w), double(h)});
  return c.makeImage();
}

void BM_Mosaic(benchmark::State& state) {
  const ui::Image source = photo(2048, 1536);
  for (auto _ : state) benchmark::DoNotOptimize(foundation::ImageUtil::imageProcess(source));
}
BENCHMARK(BM_Mosaic)->Unit(benchmark::kMillisecond);

void BM_CropToSquare(benchmark::State& state) {
  const ui::Image source = photo(2048, 1536);
  for (auto _ : state) benchmark::DoNotOptimize(foundation::imageByScalingAndCroppingForSize(source, {100, 100}));
}
BENCHMARK(BM_CropToSquare)->Unit(benchmark::kMillisecond);

void BM_ScaleForSending(benchmark::State& state) {
  const ui::Image source = photo(2048, 1536);
  for (auto _ : state) benchmark::DoNotOptimize(foundation::ImageUtil::scaledImage(source, {640, 480}, 0.5));
}
BENCHMARK(BM_ScaleForSending)->Unit(benchmark::kMillisecond);

// A list row's logo: make the view and fill it from a person without a
// photo (the default picture path, no download).
void BM_LogoViewForARow(benchmark::State& state) {
  platform::ScopedManualClock clock;
  foundation::LogoPerson emp;
  emp.empId = 7;
  emp.empStatus = 1;
  for (auto _ : state) {
    auto view = foundation::UserDisplayUtil::getUserLogoView();
    foundation::UserDisplayUtil::setUserLogoView(*view, emp);
    benchmark::DoNotOptimize(view);
  }
}
BENCHMARK(BM_LogoViewForARow);

}  // namespace
