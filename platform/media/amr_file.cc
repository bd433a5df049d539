#include "platform/media/amr_file.h"

#include <opencore-amrnb/interf_dec.h>

#include <array>
#include <cstring>
#include <memory>

namespace platform::media {
namespace {

// Header byte included, for modes 0..7 (4.75 to 12.2 kbit/s) and 8 (SID).
constexpr std::array<std::size_t, 9> kFrameSizes = {13, 14, 16, 18, 20, 21, 27, 32, 6};

struct DecoderDeleter {
  void operator()(void* state) const { Decoder_Interface_exit(state); }
};

}  // namespace

bool hasAmrMagic(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kAmrMagicSize && std::memcmp(bytes.data(), kAmrMagic, kAmrMagicSize) == 0;
}

std::size_t amrFrameSize(std::uint8_t header) {
  const std::size_t mode = (header >> 3) & 0x0F;
  return mode < kFrameSizes.size() ? kFrameSizes[mode] : 1;
}

std::size_t amrFrameCount(std::span<const std::uint8_t> bytes) {
  if (!hasAmrMagic(bytes)) return 0;
  std::size_t frames = 0;
  for (std::size_t at = kAmrMagicSize; at < bytes.size();) {
    const std::size_t size = amrFrameSize(bytes[at]);
    if (at + size > bytes.size()) break;
    at += size;
    ++frames;
  }
  return frames;
}

Result<PcmClip> decodeAmr(std::span<const std::uint8_t> bytes) {
  if (!hasAmrMagic(bytes)) return Status::invalidArgument("not an AMR file");
  std::unique_ptr<void, DecoderDeleter> decoder(Decoder_Interface_init());
  if (!decoder) return Status::error(Status::Code::Internal, "no AMR decoder");
  PcmClip clip{PcmFormat{8000, 1, 16}, {}};
  clip.bytes.reserve(amrFrameCount(bytes) * kAmrFrameSamples * 2);
  std::array<short, kAmrFrameSamples> samples{};
  for (std::size_t at = kAmrMagicSize; at < bytes.size();) {
    const std::size_t size = amrFrameSize(bytes[at]);
    if (at + size > bytes.size()) break;
    Decoder_Interface_Decode(decoder.get(), bytes.data() + at, samples.data(), 0);
    for (short s : samples) putLe16(clip.bytes, static_cast<std::uint16_t>(s));
    at += size;
  }
  return clip;
}

}  // namespace platform::media
