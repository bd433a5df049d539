// Pinyin of names: the three forms of 10,000 three-character names (the
// conversion an organisation sync runs for every person), against the
// GB18030 encoding of the same names alone as the reference, and the bare
// table lookup of every GB2312 code.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "foundation/pinyin.h"
#include "platform/text_encoding.h"

namespace {

// Names of three level-1 characters, spread over the table.
const std::vector<std::string>& names() {
  static const auto* list = [] {
    auto* out = new std::vector<std::string>();
    for (int i = 0; i < 10000; ++i) {
      std::string gb;
      for (int k = 0; k < 3; ++k) {
        const int code = 1601 + ((i * 7 + k * 1303) % 3900);
        const int zone = code / 100;
        const int pos = code % 100 == 0 || code % 100 > 94 ? 1 : code % 100;
        gb += static_cast<char>(zone + 0xA0);
        gb += static_cast<char>(pos + 0xA0);
      }
      auto utf8 = platform::gb18030ToUtf8(gb);
      out->push_back(utf8 ? *utf8 : "张三");
    }
    return out;
  }();
  return *list;
}

void BM_PinyinFormsOfNames(benchmark::State& state) {
  const auto& list = names();
  for (auto _ : state) {
    for (const std::string& name : list) benchmark::DoNotOptimize(foundation::ChineseToPinyin::pinyinForms(name));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_PinyinFormsOfNames)->Unit(benchmark::kMillisecond);

void BM_ReferenceGb18030EncodingOfNames(benchmark::State& state) {
  const auto& list = names();
  for (auto _ : state) {
    for (const std::string& name : list) benchmark::DoNotOptimize(platform::utf8ToGb18030(name));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * list.size()));
}
BENCHMARK(BM_ReferenceGb18030EncodingOfNames)->Unit(benchmark::kMillisecond);

void BM_SyllableLookupOfEveryCode(benchmark::State& state) {
  for (auto _ : state) {
    for (int code = 1601; code <= 8794; ++code) {
      benchmark::DoNotOptimize(foundation::ChineseToPinyin::pinyinSyllableForGbCode(code));
    }
  }
  state.SetItemsProcessed(state.iterations() * (8794 - 1601 + 1));
}
BENCHMARK(BM_SyllableLookupOfEveryCode);

}  // namespace
