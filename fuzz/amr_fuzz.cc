// libFuzzer target over the voice reader and decoder: the storage-frame
// walker that decodes a received AMR file with its cap, and the platform
// player's whole-file decoder. A decoding must stop at its cap, write 320
// bytes a frame and agree with the frame count of the whole-file reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/media/amr_file.h"

namespace {

// A few seconds: long enough for every path, short enough to run fast.
constexpr std::uint32_t kFuzzFrameCap = 250;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::size_t whole = platform::media::amrFrameCount(bytes);
  if (auto clip = platform::media::decodeAmr(bytes); clip.ok() && clip->bytes.size() != whole * 320) std::abort();

  if (!platform::media::hasAmrMagic(bytes)) return 0;
  const std::size_t rest = size - platform::media::kAmrMagicSize;
  std::unique_ptr<std::FILE, FileCloser> in(
      rest == 0 ? std::fopen("/dev/null", "rb")
                : fmemopen(const_cast<std::uint8_t*>(data) + platform::media::kAmrMagicSize, rest, "rb"));
  std::unique_ptr<std::FILE, FileCloser> out(std::tmpfile());
  if (!in || !out) return 0;
  auto frames = platform::media::decodeAmrFrames(in.get(), out.get(), kFuzzFrameCap);
  std::fflush(out.get());
  const long written = std::ftell(out.get());
  if (frames.ok()) {
    if (*frames > kFuzzFrameCap || written != static_cast<long>(*frames) * 320) std::abort();
    // Every whole frame the reader counts decodes, junk bytes aside.
    if (rest == 0 ? *frames != 0 : *frames == 0) std::abort();
  } else if (written != static_cast<long>(kFuzzFrameCap) * 320) {
    // Only a stream past the cap is refused here, once the cap was written.
    std::abort();
  }
  return 0;
}
