// The heights of 1,000 meeting-task cards (MyTaskCell1::height of each row:
// nulls made empty, the name and the description measured), beside
// measuring the same two texts directly with the text measurer. Goal: the
// cards within 2x of the texts alone.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/tasks/task_cell.h"

namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

constexpr int kCards = 1000;

std::vector<Dictionary> rows() {
  std::vector<Dictionary> out;
  for (int i = 0; i < kCards; ++i) {
    // Rows 0, 5, 10 and so on, 200 of the 1,000, get a null description, so the null path is part
    // of the measured work. The index in the other texts keeps them different from row to row.
    out.push_back(Dictionary{
        {"taskName", Value("第" + std::to_string(i) + "项门店年中盘点与陈列整改（华北区重点门店）")},
        {"taskDescription", i % 5 == 0 ? Value(nullptr)
                                       : Value("盘点重点门店的库存与陈列，逐店记录差异并拍照上传 " + std::to_string(i))},
        {"process", Value("30%")}});
  }
  return out;
}

void BM_TaskCardHeights(benchmark::State& state) {
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
  ui::ScopedTextMeasurer measurer(std::make_shared<ui::PangoTextMeasurer>());
  // Filled once, outside the timed loop, and not const: the same row objects go to height in each
  // iteration, so anything it writes into a row is still there the next time round.
  std::vector<Dictionary> cards = rows();
  for (auto _ : state) {
    double total = 0;
    for (Dictionary& row : cards) total += meetings::MyTaskCell1::height(row);
    // Handing the sum to the benchmark keeps the compiler from dropping the height calls as unused
    // work.
    benchmark::DoNotOptimize(total);
  }
  state.counters["cards"] = kCards;
}
BENCHMARK(BM_TaskCardHeights)->Unit(benchmark::kMillisecond);

void BM_TaskCardTextsMeasured(benchmark::State& state) {
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
  ui::ScopedTextMeasurer scoped(std::make_shared<ui::PangoTextMeasurer>());
  const std::vector<Dictionary> cards = rows();
  // One font serves both texts, so only the strings differ between the two measure calls.
  const ui::Font font = ui::Font::systemFont(14);
  ui::TextLayoutOptions options;
  // The width left for text once the caption and 30 points are taken off; a 375-point screen with
  // a 70-point caption, say, would leave 275. It reads the screen bounds, so the device profile
  // has to be in place first.
  options.maxWidth = ui::Screen::bounds().width() - meetings::MyTaskCell1::captionWidth() - 30;
  for (auto _ : state) {
    auto m = ui::textMeasurer();
    double total = 0;
    for (const Dictionary& row : cards) {
      total += m->measure(row.stringForKey("taskName"), font, options).height;
      total += m->measure(row.stringForKey("taskDescription"), font, options).height;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["cards"] = kCards;
}
BENCHMARK(BM_TaskCardTextsMeasured)->Unit(benchmark::kMillisecond);

}  // namespace
