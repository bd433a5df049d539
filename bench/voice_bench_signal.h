// The voice benchmarks' sound: speech-like, a few drifting partials under a
// syllable envelope, 8 kHz mono 16-bit.
#pragma once

#include <cmath>
#include <cstddef>

inline short voiceBenchSample(std::size_t index) {
  const double t = static_cast<double>(index) / 8000.0;
  const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 3 * t);
  const double v = std::sin(2 * M_PI * (180 + 40 * std::sin(t)) * t) + 0.5 * std::sin(2 * M_PI * 720 * t) +
                   0.25 * std::sin(2 * M_PI * 1400 * t);
  return static_cast<short>(7000 * envelope * v);
}
