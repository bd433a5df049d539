// Live voice encoding: 60 s of 8 kHz mono 16-bit sound (3,000 AMR frames) as
// the recorder writes it (header with filler chunk, then samples) turned into
// AMR-NB mode 4 by the live encoder: once from the finished file, once
// following the file while a writer appends it in the recorder's 2,000-byte
// pieces. Beside them a bare loop hands the same samples, already in memory,
// to opencore-amr and keeps nothing. Goal: live encoding at most 1.2 times
// the bare loop.
#include <benchmark/benchmark.h>
#include <opencore-amrnb/interf_enc.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/voice_bench_signal.h"
#include "message/voice/voice_converter.h"
#include "platform/files.h"
#include "platform/media/wav_format.h"
#include "platform/thread.h"

namespace {

constexpr int kEncodeBenchFrames = 3000;  // 60 s
constexpr std::size_t kEncodeBenchPiece = 2000;

struct EncodeBenchInput {
  ~EncodeBenchInput() {
    if (!folder.empty()) (void)platform::removeItem(folder);
  }
  std::string folder;
  std::vector<short> samples;
  std::string header;
  std::string pcmBytes;
  std::string finishedWav;
};

const EncodeBenchInput& encodeBenchInput() {
  static const EncodeBenchInput input = [] {
    EncodeBenchInput in;
    char pattern[] = "/tmp/voice_encode_bench.XXXXXX";
    in.folder = mkdtemp(pattern);
    in.samples.resize(160 * kEncodeBenchFrames);
    for (std::size_t i = 0; i < in.samples.size(); ++i) {
      in.samples[i] = voiceBenchSample(i);
      platform::media::putLe16(in.pcmBytes, static_cast<std::uint16_t>(in.samples[i]));
    }
    in.header = platform::media::wavHeader(platform::media::PcmFormat{}, true, 0);
    in.finishedWav = in.folder + "/finished.wav";
    const std::string finished = platform::media::wavHeader(platform::media::PcmFormat{}, true,
                                                            static_cast<std::uint32_t>(in.pcmBytes.size())) +
                                 in.pcmBytes;
    if (!platform::atomicWrite(in.finishedWav, finished).isOk()) std::abort();
    return in;
  }();
  return input;
}

void BM_BareEncodeLoop(benchmark::State& state) {
  const EncodeBenchInput& in = encodeBenchInput();
  for (auto _ : state) {
    void* encoder = Encoder_Interface_init(0);
    unsigned char frame[64];
    int bytes = 0;
    for (int f = 0; f < kEncodeBenchFrames; ++f) {
      bytes += Encoder_Interface_Encode(encoder, MR74, in.samples.data() + 160 * f, frame, 0);
      benchmark::DoNotOptimize(frame);
    }
    Encoder_Interface_exit(encoder);
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kEncodeBenchFrames);
}
BENCHMARK(BM_BareEncodeLoop)->Unit(benchmark::kMillisecond);

void BM_LiveEncodeFinishedFile(benchmark::State& state) {
  const EncodeBenchInput& in = encodeBenchInput();
  const std::string amr = in.folder + "/finished.amr";
  for (auto _ : state) {
    if (message::VoiceConverter::wavToAmr(in.finishedWav, amr) != 0) state.SkipWithError("no frames");
  }
  state.SetItemsProcessed(state.iterations() * kEncodeBenchFrames);
}
BENCHMARK(BM_LiveEncodeFinishedFile)->Unit(benchmark::kMillisecond);

// The encoder follows a file a writer thread appends piece by piece; the
// writer drops the status once everything is written. CPU time of the
// encoding thread: its waits for the writer cost nothing.
void BM_LiveEncodeGrowingFile(benchmark::State& state) {
  const EncodeBenchInput& in = encodeBenchInput();
  const std::string wav = in.folder + "/growing.wav";
  const std::string amr = in.folder + "/growing.amr";
  for (auto _ : state) {
    if (!platform::atomicWrite(wav, in.header).isOk()) std::abort();
    auto status = std::make_shared<message::RecordStatus>(true);
    platform::Thread writer("bench recorder", [&] {
      for (std::size_t at = 0; at < in.pcmBytes.size(); at += kEncodeBenchPiece) {
        const std::size_t n = std::min(kEncodeBenchPiece, in.pcmBytes.size() - at);
        if (!platform::appendToFile(wav, std::string_view(in.pcmBytes).substr(at, n)).isOk()) std::abort();
      }
      status->setRecording(false);
    });
    if (message::VoiceConverter::wavToAmr(wav, amr, status) != 0) state.SkipWithError("no frames");
    writer.join();
  }
  state.SetItemsProcessed(state.iterations() * kEncodeBenchFrames);
}
BENCHMARK(BM_LiveEncodeGrowingFile)->Unit(benchmark::kMillisecond);

}  // namespace
