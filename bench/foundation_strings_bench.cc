// Lookups the screens make many times per frame: localised texts (read from
// hundreds of places), image resource paths, and the logo URL check value.
// Run with UVARLO_SOURCE_DIR pointing at the source tree (for resources/).
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "foundation/crc_util.h"
#include "foundation/display_formats.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/resource_images.h"
#include "platform/files.h"
#include "platform/home.h"

namespace {

void setUpHome() {
  static bool done = false;
  if (done) return;
  done = true;
  static std::string home = "/tmp/uvarlo-bench-XXXXXX";
  if (mkdtemp(home.data())) {
    platform::AppHome::setRoot(home);
    std::atexit([] {
      platform::AppHome::clearRoot();
      platform::removeItem(home);
    });
  }
  const char* src = std::getenv("UVARLO_SOURCE_DIR");
  platform::AppHome::setBundleRoot(std::string(src && *src ? src : ".") + "/resources");
  foundation::LanUtil::setUserlanguage("zh-Hans");
}

void BM_LocalizableString(benchmark::State& state) {
  setUpHome();
  for (auto _ : state) benchmark::DoNotOptimize(foundation::StringUtil::getLocalizableString("time_yesterday"));
}
BENCHMARK(BM_LocalizableString);

void BM_ImagePath(benchmark::State& state) {
  setUpHome();
  for (auto _ : state) benchmark::DoNotOptimize(foundation::StringUtil::getImagePathByResName("chat_files_pdf"));
}
BENCHMARK(BM_ImagePath);

void BM_Crc8(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(foundation::CRCUtil::getCrc8("100120021767225600"));
}
BENCHMARK(BM_Crc8);

void BM_DisplayFileSize(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(foundation::StringUtil::getDisplayFileSize(1536));
}
BENCHMARK(BM_DisplayFileSize);

}  // namespace
