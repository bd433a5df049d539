#include "platform/media/amr_file.h"

#include <opencore-amrnb/interf_dec.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::media {
namespace {

// Header byte included, for modes 0..7 (4.75 to 12.2 kbit/s) and 8 (SID).
constexpr std::array<std::size_t, 9> kFrameSizes = {13, 14, 16, 18, 20, 21, 27, 32, 6};

struct DecoderDeleter {
  void operator()(void* state) const { Decoder_Interface_exit(state); }
};

// Largest storage frame (mode 7, 12.2 kbit/s) with its header byte; every
// frame is decoded from a buffer this size, zero-filled past its own bytes.
constexpr std::size_t kDecodeBufferSize = 32;
using FrameBuffer = std::array<unsigned char, kDecodeBufferSize>;

// Reads exactly `n` bytes; false at the end of the stream.
bool readBytes(std::FILE* f, unsigned char* into, std::size_t n) { return n == 0 || std::fread(into, 1, n, f) == n; }

// The next frame after the first: skips bytes that cannot start a frame,
// then reads the frame its header byte announces. False at the end of the
// stream, a frame cut short included.
bool readFrame(std::FILE* f, FrameBuffer& frame) {
  int c;
  while ((c = std::getc(f)) != EOF && !isAmrFrameHeaderByte(static_cast<std::uint8_t>(c))) {
  }
  if (c == EOF) return false;
  frame.fill(0);
  frame[0] = static_cast<unsigned char>(c);
  return readBytes(f, frame.data() + 1, amrFrameSize(frame[0]) - 1);
}

bool writeSamples(std::FILE* out, const std::array<short, kAmrFrameSamples>& samples) {
  std::array<unsigned char, kAmrFrameSamples * 2> bytes;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<unsigned char>(v & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(v >> 8);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

}  // namespace

bool hasAmrMagic(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kAmrMagicSize && std::memcmp(bytes.data(), kAmrMagic, kAmrMagicSize) == 0;
}

bool isAmrFrameHeaderByte(std::uint8_t byte) { return (byte & 0x83) == 0; }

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

namespace platform::media {

Result<std::uint32_t> decodeAmrFrames(std::FILE* in, std::FILE* out, std::uint32_t maxFrames) {
  FrameBuffer frame{};
  if (!readBytes(in, frame.data(), 1)) return std::uint32_t{0};
  if (maxFrames == 0) return Status::error(Status::Code::InvalidArgument, "longer than allowed");
  std::unique_ptr<void, DecoderDeleter> decoder(Decoder_Interface_init());
  if (!decoder) return Status::error(Status::Code::Internal, "no AMR decoder");
  std::array<short, kAmrFrameSamples> samples{};
  // The first frame is decoded even when the stream ends inside it.
  readBytes(in, frame.data() + 1, amrFrameSize(frame[0]) - 1);
  Decoder_Interface_Decode(decoder.get(), frame.data(), samples.data(), 0);
  if (!writeSamples(out, samples)) return Status::error(Status::Code::IoError, "cannot write the samples");
  std::uint32_t frames = 1;
  while (readFrame(in, frame)) {
    if (frames == maxFrames) return Status::error(Status::Code::InvalidArgument, "longer than allowed");
    Decoder_Interface_Decode(decoder.get(), frame.data(), samples.data(), 0);
    if (!writeSamples(out, samples)) return Status::error(Status::Code::IoError, "cannot write the samples");
    ++frames;
  }
  return frames;
}

}  // namespace platform::media
