// Voice decoding: a 60 s AMR-NB clip (mode 4, 3,000 frames) decoded into
// the players' WAV file by the decoder, beside a bare loop that hands the
// same frames, already in memory, to opencore-amr and keeps nothing. Goal:
// the decoder at most 1.2 times the bare loop.
#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include <array>
#include <cstdlib>
#include <string>

#include "bench/voice_bench_signal.h"
#include "message/voice/amr_to_wav.h"
#include "platform/files.h"

namespace {

constexpr int kDecodeBenchFrames = 3000;  // 60 s

// Discontinuous transmission is off (the 0 given to init), so each frame has the full MR74 size of
// 20 bytes: one header byte and 19 of speech. The clip is therefore 6 + 3,000 * 20 = 60,006 bytes.
std::string makeDecodeBenchClip() {
  void* encoder = Encoder_Interface_init(0);
  std::string amr = "#!AMR\n";
  std::array<short, 160> pcm{};
  for (int f = 0; f < kDecodeBenchFrames; ++f) {
    // The sample index runs on across frames (frame 2 starts at 320), so the sound has no jump at
    // a frame boundary.
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = voiceBenchSample(static_cast<std::size_t>(f) * 160 + i);
    unsigned char frame[64];
    const int n = Encoder_Interface_Encode(encoder, MR74, pcm.data(), frame, 0);
    amr.append(reinterpret_cast<const char*>(frame), static_cast<std::size_t>(n));
  }
  Encoder_Interface_exit(encoder);
  return amr;
}

struct DecodeBenchFiles {
  // The folder name is empty until mkdtemp has succeeded, and then there is nothing to remove.
  ~DecodeBenchFiles() {
    if (!folder.empty()) (void)platform::removeItem(folder);
  }
  std::string folder;
  std::string amrBytes;
  std::string amrPath;
  std::string wavPath;
};

const DecodeBenchFiles& decodeBenchFiles() {
  static const DecodeBenchFiles files = [] {
    DecodeBenchFiles f;
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/voice_decode_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    f.folder = pattern;
    f.amrBytes = makeDecodeBenchClip();
    f.amrPath = f.folder + "/clip.amr";
    f.wavPath = f.folder + "/amrAudio.wav";
    // The file holds the same bytes that stay in amrBytes, so both benchmarks decode an identical
    // clip.
    if (!platform::atomicWrite(f.amrPath, f.amrBytes).isOk()) std::abort();
    return f;
  }();
  return files;
}

void BM_DecodeAmrFileToWav(benchmark::State& state) {
  const DecodeBenchFiles& f = decodeBenchFiles();
  for (auto _ : state) {
    const int frames = message::convertAmrFileToWavFile(f.amrPath, f.wavPath);
    if (frames != kDecodeBenchFrames) state.SkipWithError("wrong frame count");
    benchmark::DoNotOptimize(frames);
  }
  state.counters["frames"] = kDecodeBenchFrames;
}
BENCHMARK(BM_DecodeAmrFileToWav)->Unit(benchmark::kMillisecond);

void BM_BareDecodeLoop(benchmark::State& state) {
  const DecodeBenchFiles& f = decodeBenchFiles();
  const auto* bytes = reinterpret_cast<const unsigned char*>(f.amrBytes.data());
  std::array<short, 160> pcm{};
  for (auto _ : state) {
    // The codec carries state from one frame to the next, so each pass starts with a new decoder,
    // and its setup is timed too.
    void* decoder = Decoder_Interface_init();
    long sum = 0;
    // Starts after the 6-byte "#!AMR\n" header. The last frame begins at 59,986 and ends exactly
    // at the clip's size; an incomplete frame would be left out.
    for (std::size_t at = 6; at + 20 <= f.amrBytes.size(); at += 20) {
      Decoder_Interface_Decode(decoder, bytes + at, pcm.data(), 0);
      sum += pcm[0];
    }
    Decoder_Interface_exit(decoder);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["frames"] = kDecodeBenchFrames;
}
BENCHMARK(BM_BareDecodeLoop)->Unit(benchmark::kMillisecond);

}  // namespace
