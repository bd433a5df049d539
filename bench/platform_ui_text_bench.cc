// Text measuring throughput: 1,000 mixed Latin/CJK strings of chat-message
// length, measured the way row heights are (wrapped to a bubble width), and
// laid out in full as drawing and hit testing need them. The measurer keeps
// the sizes it measured, so BM_Measure1000Mixed measures the strings again
// (kept sizes) and BM_MeasureNew1000Mixed with a new measurer each time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/text_measurer.h"

namespace {

using platform::ui::FakeTextMeasurer;
using platform::ui::Font;
using platform::ui::PangoTextMeasurer;
using platform::ui::TextLayoutOptions;
using platform::ui::TextMeasurer;

std::vector<std::string> mixedStrings() {
  const char* pieces[] = {"你好", "meeting at 3pm", "会议室", "OK", "请查收附件", "thanks!", "明天见",
                          "uVarlo", "下午", "2024-06-01", "[/wx]", "项目进度", "see https://example.com", "。"};
  constexpr std::size_t kPieces = sizeof(pieces) / sizeof(pieces[0]);
  std::vector<std::string> out;
  out.reserve(1000);
  for (std::size_t i = 0; i < 1000; ++i) {
    std::string s;
    for (std::size_t j = 0; j < 3 + i % 9; ++j) {
      s += pieces[(i * 7 + j * 3) % kPieces];
      if ((i + j) % 3 == 0) s += ' ';
    }
    out.push_back(std::move(s));
  }
  // Each string once: a repeat would be answered by the kept sizes.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] += " #" + std::to_string(i);
  return out;
}

// Runs `work` (string, font, options → a number to keep) over every string,
// wrapped to a bubble on a 320-point screen.
template <class Work>
void overMixed(benchmark::State& state, Work&& work) {
  const std::vector<std::string> strings = mixedStrings();
  Font font = Font::systemFont(16);
  TextLayoutOptions options;
  options.maxWidth = 209;
  for (auto _ : state) {
    double total = 0;
    for (const std::string& s : strings) total += work(s, font, options);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(strings.size()));
}

void measureAll(benchmark::State& state, TextMeasurer& measurer) {
  overMixed(state, [&](const std::string& s, const Font& font, const TextLayoutOptions& options) {
    return measurer.measure(s, font, options).height;
  });
}

// Full layouts (lines with runs and carets, as drawing and hit testing use
// them) beside the size-only measuring.
void layoutAll(benchmark::State& state, TextMeasurer& measurer) {
  overMixed(state, [&](const std::string& s, const Font& font, const TextLayoutOptions& options) {
    double runs = 0;
    for (const auto& line : measurer.layout(s, font, options).lines) runs += static_cast<double>(line.runs.size());
    return runs;
  });
}

template <class Measurer>
void BM_Measure1000Mixed(benchmark::State& state) {
  Measurer measurer;
  measureAll(state, measurer);
}
BENCHMARK(BM_Measure1000Mixed<PangoTextMeasurer>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Measure1000Mixed<FakeTextMeasurer>)->Unit(benchmark::kMillisecond);

template <class Measurer>
void BM_MeasureNew1000Mixed(benchmark::State& state) {
  std::unique_ptr<Measurer> measurer;
  std::size_t measured = 0;
  overMixed(state, [&](const std::string& s, const Font& font, const TextLayoutOptions& options) {
    if (measured++ % 1000 == 0) measurer = std::make_unique<Measurer>();  // each pass from nothing kept
    return measurer->measure(s, font, options).height;
  });
}
BENCHMARK(BM_MeasureNew1000Mixed<PangoTextMeasurer>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureNew1000Mixed<FakeTextMeasurer>)->Unit(benchmark::kMillisecond);

template <class Measurer>
void BM_Layout1000Mixed(benchmark::State& state) {
  Measurer measurer;
  layoutAll(state, measurer);
}
BENCHMARK(BM_Layout1000Mixed<PangoTextMeasurer>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layout1000Mixed<FakeTextMeasurer>)->Unit(benchmark::kMillisecond);

}  // namespace
