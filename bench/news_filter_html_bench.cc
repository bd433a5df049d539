// The news centre's tag stripping on a 200 KB article with 2,000 tags,
// beside one plain linear pass that drops every "<…>": the goal is at most
// three times the plain pass.
#include <benchmark/benchmark.h>

#include <string>

#include "subapps/news/centre/common_method.h"

namespace {

std::string article() {
  std::string text;
  int tags = 0;
  while (text.size() < 200 * 1024) {
    text += tags % 2 ? "</p>" : "<p class=\"body\">";
    ++tags;
    text.append(96, 'x');
  }
  return text;
}

std::string plainPass(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  bool inTag = false;
  for (char c : in) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

void BM_FilterHTML(benchmark::State& state) {
  const std::string text = article();
  for (auto _ : state) benchmark::DoNotOptimize(news::filterHTML(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_FilterHTML);

void BM_PlainTagPass(benchmark::State& state) {
  const std::string text = article();
  for (auto _ : state) benchmark::DoNotOptimize(plainPass(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_PlainTagPass);

}  // namespace
