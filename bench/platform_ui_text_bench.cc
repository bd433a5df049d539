// Text measuring throughput: 1,000 mixed Latin/CJK strings of chat-message
// length, measured the way row heights are (wrapped to a bubble width).
#include <benchmark/benchmark.h>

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
  return out;
}

void measureAll(benchmark::State& state, TextMeasurer& measurer) {
  const std::vector<std::string> strings = mixedStrings();
  Font font = Font::systemFont(16);
  TextLayoutOptions options;
  options.maxWidth = 209;  // a bubble on a 320-point screen
  for (auto _ : state) {
    double total = 0;
    for (const std::string& s : strings) total += measurer.measure(s, font, options).height;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(strings.size()));
}

void BM_PangoMeasure1000Mixed(benchmark::State& state) {
  PangoTextMeasurer measurer;
  measureAll(state, measurer);
}
BENCHMARK(BM_PangoMeasure1000Mixed)->Unit(benchmark::kMillisecond);

void BM_FakeMeasure1000Mixed(benchmark::State& state) {
  FakeTextMeasurer measurer;
  measureAll(state, measurer);
}
BENCHMARK(BM_FakeMeasure1000Mixed)->Unit(benchmark::kMillisecond);

}  // namespace
