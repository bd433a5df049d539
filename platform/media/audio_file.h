// Reading a WAV file packet by packet (the phone's AudioFile services), for
// players that feed an output queue. Linear PCM only: one packet is one
// frame, so the largest packet of an 8 kHz mono 16-bit file is 2 bytes. A
// "fmt " chunk of 16 bytes or more is accepted (the voice decoder writes 20).
// Files have no magic cookie and no channel layout.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/status.h"
#include "platform/unique_fd.h"

namespace platform::media {

// 'lpcm' and the phone's format flags.
inline constexpr std::uint32_t kAudioFormatLinearPCM = 0x6C70636D;
inline constexpr std::uint32_t kAudioFormatFlagIsSignedInteger = 1u << 2;
inline constexpr std::uint32_t kAudioFormatFlagIsPacked = 1u << 3;

// The phone's stream description: the sample rate, then eight 32-bit fields.
struct StreamDescription {
  double sampleRate = 0;
  std::uint32_t formatID = 0;
  std::uint32_t formatFlags = 0;
  std::uint32_t bytesPerPacket = 0;
  std::uint32_t framesPerPacket = 0;
  std::uint32_t bytesPerFrame = 0;
  std::uint32_t channelsPerFrame = 0;
  std::uint32_t bitsPerChannel = 0;
  std::uint32_t reserved = 0;
  friend bool operator==(const StreamDescription&, const StreamDescription&) = default;
};

class AudioFile {
 public:
  // NotFound when the file cannot be opened; InvalidArgument when it is not a
  // linear-PCM WAV file.
  static Result<std::unique_ptr<AudioFile>> open(const std::string& path);
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  const StreamDescription& dataFormat() const { return format_; }
  std::uint32_t maximumPacketSize() const { return format_.bytesPerPacket; }
  std::uint32_t magicCookieSize() const { return 0; }
  std::uint32_t channelLayoutSize() const { return 0; }
  std::uint64_t packetCount() const { return packets_; }
  const std::string& path() const { return path_; }

  struct PacketsRead {
    std::uint32_t packets = 0;  // 0 at or past the end
    std::uint32_t bytes = 0;
  };
  // Reads up to `count` packets starting at packet `start` into `buffer`
  // (fewer when it is smaller or the file ends). IoError when reading fails.
  Result<PacketsRead> readPackets(std::int64_t start, std::uint32_t count, std::span<std::uint8_t> buffer) const;

 private:
  AudioFile() = default;
  std::string path_;
  UniqueFd fd_;
  StreamDescription format_;
  std::uint64_t dataOffset_ = 0;
  std::uint64_t packets_ = 0;
};

}  // namespace platform::media
