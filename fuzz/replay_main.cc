// Runs a fuzz target over the checked-in corpus with the regular compiler,
// so every build's tests replay the inputs that once reached new code.
// Usage: fuzz_replay <target> <corpus folder>...
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "fuzz_targets.h"

int main(int argc, char** argv) {
  const FuzzTarget* target = nullptr;
  for (const auto& t : fuzzTargets()) {
    if (argc > 1 && t.name == argv[1]) target = &t;
  }
  if (target == nullptr) {
    std::fprintf(stderr, "usage: %s <target> <corpus folder>...; targets:", argv[0]);
    for (const auto& t : fuzzTargets()) std::fprintf(stderr, " %.*s", static_cast<int>(t.name.size()), t.name.data());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::size_t inputs = 0;
  for (int i = 2; i < argc; ++i) {
    for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
      if (!entry.is_regular_file()) continue;
      std::ifstream f(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(f)), {});
      target->run(data.data(), data.size());
      ++inputs;
    }
  }
  std::fprintf(stderr, "replayed %zu inputs\n", inputs);
  return inputs == 0 ? 1 : 0;
}
