/*
 * Builds WAV headers and reads them back. readWavFile() takes its layout from readWavLayout(),
 * which loads the start of the file and hands it to parseWav(); that walks the chunks and works
 * out how many whole frames can be read. A zero data size stands for a recording not yet
 * finalised, in the writer and the parser alike. Integers are assembled by shifts, so the host's
 * byte order doesn't matter.
 */
#include "platform/media/wav_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace platform::media {
namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;

bool chunkIs(const unsigned char* p, const char (&id)[5]) { return std::memcmp(p, id, 4) == 0; }

}  // namespace

void putLe16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void putLe32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t le32(const unsigned char* p) {
  // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more doesn't land
  // in an int's sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::size_t wavHeaderSize(bool filler) {
  return filler ? kFilledDataOffset : kRiffHeaderSize + kChunkHeaderSize + kPcmFmtSize + kChunkHeaderSize;
}

std::string wavHeader(const PcmFormat& format, bool filler, std::uint32_t dataSize) {
  const std::size_t headerSize = wavHeaderSize(filler);
  const auto rate = static_cast<std::uint32_t>(std::lround(format.sampleRate));
  std::string h;
  h.reserve(headerSize);
  h += "RIFF";
  // The RIFF size leaves out the file's first 8 bytes: 16000 sample bytes behind a plain 44-byte
  // header give 36 + 16000 = 16036.
  putLe32(h, dataSize == 0 ? 0 : static_cast<std::uint32_t>(headerSize - 8 + dataSize));
  h += "WAVE";
  h += "fmt ";
  putLe32(h, kPcmFmtSize);
  putLe16(h, kWaveFormatPcm);
  putLe16(h, format.channels);
  putLe32(h, rate);
  putLe32(h, rate * format.bytesPerFrame());
  putLe16(h, static_cast<std::uint16_t>(format.bytesPerFrame()));
  putLe16(h, format.bitsPerSample);
  if (filler) {
    // Two chunk headers are taken off, the filler's own and the one for data. h holds 36 bytes
    // here, so the body is 4096 - 36 - 16 = 4044.
    const std::size_t body = kFilledDataOffset - h.size() - kChunkHeaderSize - kChunkHeaderSize;
    h += "FLLR";
    putLe32(h, static_cast<std::uint32_t>(body));
    h.append(body, '\0');
  }
  h += "data";
  putLe32(h, dataSize);
  return h;
}

Result<WavLayout> parseWav(std::string_view head, std::uint64_t fileSize) {
  const auto* p = reinterpret_cast<const unsigned char*>(head.data());
  if (head.size() < kRiffHeaderSize || !chunkIs(p, "RIFF") || !chunkIs(p + 8, "WAVE")) {
    return Status::invalidArgument("not a RIFF/WAVE file");
  }
  WavLayout layout;
  bool haveFormat = false;
  std::uint64_t at = kRiffHeaderSize;
  while (at + kChunkHeaderSize <= head.size()) {
    const unsigned char* chunk = p + at;
    const std::uint32_t size = le32(chunk + 4);
    const std::uint64_t body = at + kChunkHeaderSize;
    if (chunkIs(chunk, "fmt ")) {
      if (size < kPcmFmtSize || body + kPcmFmtSize > head.size()) return Status::invalidArgument("short fmt chunk");
      const unsigned char* f = p + body;
      if (le16(f) != kWaveFormatPcm) return Status::invalidArgument("not linear PCM");
      layout.format.channels = le16(f + 2);
      layout.format.sampleRate = le32(f + 4);
      layout.format.bitsPerSample = le16(f + 14);
      layout.fmtSize = size;
      // A zero channel count must be refused here, because the frame size would be 0 and the
      // modulo below would divide by it.
      if (layout.format.channels == 0 || layout.format.sampleRate <= 0 ||
          (layout.format.bitsPerSample != 8 && layout.format.bitsPerSample != 16)) {
        return Status::invalidArgument("unsupported PCM format");
      }
      haveFormat = true;
    } else if (chunkIs(chunk, "data")) {
      if (!haveFormat) return Status::invalidArgument("data before fmt");
      layout.dataSizeOffset = at + 4;
      layout.dataOffset = body;
      layout.declaredDataSize = size;
      const std::uint64_t available = fileSize > body ? fileSize - body : 0;
      // With 16-bit mono, a size of 0 and 1003 bytes left in the file, the result is 1002: a
      // half-written last frame is left out.
      std::uint64_t bytes = size == 0 || size > available ? available : size;
      bytes -= bytes % layout.format.bytesPerFrame();
      layout.dataSize = bytes;
      return layout;
    }
    // The pad byte counts too, so a 5-byte body moves on by 6.
    at = body + size + (size & 1);
  }
  return Status::invalidArgument("no data chunk");
}

Result<WavLayout> readWavLayout(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::notFound("cannot open " + path);
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  in.seekg(0);
  // Sized to the file when that is below the limit; asking for more would set the stream's fail
  // bit and turn a short file into an I/O error.
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(fileSize, kMaxHeadBytes)), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (!in) return Status::ioError("cannot read " + path);
  return parseWav(head, fileSize);
}

Result<PcmClip> readWavFile(const std::string& path) {
  Result<WavLayout> layout = readWavLayout(path);
  if (!layout.ok()) return layout.status();
  std::ifstream in(path, std::ios::binary);
  PcmClip clip{layout->format, std::string(static_cast<std::size_t>(layout->dataSize), '\0')};
  in.seekg(static_cast<std::streamoff>(layout->dataOffset));
  in.read(clip.bytes.data(), static_cast<std::streamsize>(clip.bytes.size()));
  // Also catches a failed second open, or a file cut short since its layout was read, as the
  // stream stays failed until this check.
  if (!in) return Status::ioError("cannot read the samples of " + path);
  return clip;
}

}  // namespace platform::media
