// The RIFF/WAVE layout the recorder writes and the reader and player read.
// All integers are little-endian.
//
//   0  "RIFF"  riffSize:u32 (file size − 8)  "WAVE"
//   12 "fmt "  fmtSize:u32 (16 or more)
//   20   formatTag:u16 (1 = linear PCM) channels:u16 sampleRate:u32
//        bytesPerSecond:u32 blockAlign:u16 bitsPerSample:u16 [extra bytes]
//   .. any other chunks ("FLLR" filler, "LIST", ...): id:char[4] size:u32 body
//      (a body of odd size is followed by one pad byte)
//   .. "data"  dataSize:u32  samples
//
// A recorder writes the header with both sizes 0 and finalises them when it
// stops; until then a reader takes the samples to run to the end of the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/value.h"

namespace platform::media {

inline constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF" size "WAVE"
inline constexpr std::size_t kChunkHeaderSize = 8;  // id size
inline constexpr std::size_t kRiffSizeOffset = 4;
inline constexpr std::size_t kPcmFmtSize = 16;
inline constexpr std::uint16_t kWaveFormatPcm = 1;
// The recorder pads with a filler chunk so that the samples begin here, as
// the phone's recorder does.
inline constexpr std::size_t kFilledDataOffset = 4096;

struct PcmFormat {
  double sampleRate = 8000;
  std::uint16_t channels = 1;
  std::uint16_t bitsPerSample = 16;

  std::uint32_t bytesPerFrame() const { return channels * (bitsPerSample / 8u); }
  friend bool operator==(const PcmFormat&, const PcmFormat&) = default;
};

// Where the pieces of a WAV file are, as parsed from its header.
struct WavLayout {
  PcmFormat format;
  std::uint32_t fmtSize = 0;
  std::uint64_t dataSizeOffset = 0;  // the data chunk's size field
  std::uint64_t dataOffset = 0;      // first sample byte
  std::uint32_t declaredDataSize = 0;
  // Sample bytes that can be read: the declared size, or what the file holds
  // when the size is 0 (still recording) or runs past its end; whole frames.
  std::uint64_t dataSize = 0;
};

// The header (RIFF, "fmt " of 16 bytes, optional filler, "data" header) with
// the given sizes. With `filler` the samples begin at kFilledDataOffset.
std::string wavHeader(const PcmFormat& format, bool filler, std::uint32_t dataSize);
// Offset of the first sample in a header made by wavHeader().
std::size_t wavHeaderSize(bool filler);

// Parses a header from the first bytes of a file of `fileSize` bytes. Takes a
// linear-PCM "fmt " chunk of 16 bytes or more with 8- or 16-bit samples;
// other chunks before "data" are skipped. InvalidArgument for anything else.
Result<WavLayout> parseWav(std::string_view head, std::uint64_t fileSize);
// Reads and parses the header of a file (at most the first 64 KiB).
Result<WavLayout> readWavLayout(const std::string& path);

// A whole file's samples, as interleaved little-endian PCM bytes.
struct PcmClip {
  PcmFormat format;
  std::string bytes;
  double duration() const { return bytes.size() / (format.sampleRate * format.bytesPerFrame()); }
};
Result<PcmClip> readWavFile(const std::string& path);

// Little-endian helpers shared by the writers and readers.
void putLe16(std::string& out, std::uint16_t v);
void putLe32(std::string& out, std::uint32_t v);
std::uint16_t le16(const unsigned char* p);
std::uint32_t le32(const unsigned char* p);

}  // namespace platform::media
