// Measuring message bodies for row heights: 10,000 mixed bodies (Chinese,
// Latin, emoji, faces, line breaks) cut into runs and measured the way the
// text bubble wraps them (per-grapheme advances from the measurer's cache),
// beside one Pango layout of each body's plain text at the same width. The
// run-list measure should cost at most 1.5 times the Pango one. Beside them,
// a text bubble with faces drawn as every render of the chat screen draws it
// (run with UVARLO_SOURCE_DIR pointing at the source tree, for the faces).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chat/render/face_util.h"
#include "chat/render/message_view.h"
#include "chat/render/text_message_view.h"
#include "foundation/uvarlo_config.h"
#include "platform/home.h"
#include "platform/runloop.h"
#include "platform/ui/text_measurer.h"

namespace {

namespace ui = platform::ui;

constexpr double kBubbleWidth = 264;  // a 375-point screen − 111

std::vector<std::string> mixedBodies() {
  const char* pieces[] = {"你好",     "meeting at 3pm", "[/wx]",   "会议室改到四楼", "OK",       "😀",
                          "请查收附件", "thanks!",        "[/r_3]",  "明天见",         "\n",       "uVarlo",
                          "下午",     "2024-06-01",     "[/bs]",   "项目进度",       "👍🏽",       "。",
                          "see you",  "[/gz2]",         "报销单据", "e\u0301t\u00e9", "[/ok]",    "，"};
  constexpr std::size_t kPieces = sizeof(pieces) / sizeof(pieces[0]);
  std::vector<std::string> out;
  out.reserve(10000);
  for (std::size_t i = 0; i < 10000; ++i) {
    std::string s;
    for (std::size_t j = 0; j < 2 + i % 13; ++j) {
      s += pieces[(i * 7 + j * 5) % kPieces];
      if ((i + j) % 4 == 0) s += ' ';
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The body's text runs joined: what a plain label would lay out.
std::string plainText(const std::string& body) {
  std::string out;
  for (const std::string& run : chat::MessageView::getImageRange(body)) {
    if (!chat::FaceUtil::isFaceCode(run)) out += run;
  }
  return out;
}

void BM_RunListMeasure10000(benchmark::State& state) {
  const std::vector<std::string> bodies = mixedBodies();
  // The advance cache is warm after the first pass, as in a scrolling list.
  for (auto _ : state) {
    double total = 0;
    for (const std::string& body : bodies) {
      total += chat::MessageView::getTextMessageViewSize(chat::MessageView::getImageRange(body), kBubbleWidth).height;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(bodies.size()));
}
BENCHMARK(BM_RunListMeasure10000)->Unit(benchmark::kMillisecond);

void BM_PangoPlainMeasure10000(benchmark::State& state) {
  std::vector<std::string> plain;
  for (const std::string& body : mixedBodies()) plain.push_back(plainText(body));
  auto measurer = ui::textMeasurer();
  const ui::Font font = chat::MessageView::chatFont();
  ui::TextLayoutOptions options;
  options.maxWidth = kBubbleWidth;
  for (auto _ : state) {
    double total = 0;
    for (const std::string& text : plain) total += measurer->measure(text, font, options).height;
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(plain.size()));
}
BENCHMARK(BM_PangoPlainMeasure10000)->Unit(benchmark::kMillisecond);

void BM_FaceTextDraw(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  const char* src = std::getenv("UVARLO_SOURCE_DIR");
  platform::AppHome::setBundleRoot(std::string(src && *src ? src : ".") + "/resources");
  foundation::uVarloConfig::getConfig().setFacePrefix("face");
  const auto runs = chat::MessageView::getImageRange(
      "今天下午三点开会[/wx]记得带电脑[/r_3]，还有 report.pdf 的修改[/bs][/gz2]\n好的[/ok]明天见[/r_7]");
  if (!chat::FaceUtil::facePicturePath("[/wx]")) {
    state.SkipWithError("no face pictures: set UVARLO_SOURCE_DIR");
    return;
  }
  const ui::Size size = chat::MessageView::getTextMessageViewSize(runs, kBubbleWidth);
  auto view = std::make_shared<chat::TextMessageView>(ui::Rect(0, 0, size.width, size.height));
  view->setMaxWidth(kBubbleWidth);
  view->setMessage(runs);
  for (auto _ : state) benchmark::DoNotOptimize(view->snapshot(2));
}
BENCHMARK(BM_FaceTextDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
