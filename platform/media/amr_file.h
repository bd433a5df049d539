// AMR-NB files in the single-channel storage format of RFC 4867, as voice
// messages travel: the magic "#!AMR\n", then frames of one header byte
// (mode in bits 3..6) and the speech bits. Decoded with opencore-amr into
// 8 kHz mono 16-bit PCM, 160 samples (20 ms) per frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "platform/media/wav_format.h"
#include "platform/status.h"

namespace platform::media {

inline constexpr char kAmrMagic[] = "#!AMR\n";
inline constexpr std::size_t kAmrMagicSize = 6;
inline constexpr std::size_t kAmrFrameSamples = 160;
inline constexpr double kAmrFrameSeconds = 0.02;

bool hasAmrMagic(std::span<const std::uint8_t> bytes);
// True when `byte` can start a storage frame (F bit and padding 0).
bool isAmrFrameHeaderByte(std::uint8_t byte);
// Size of a frame, header byte included, from its header byte: modes 0..7
// by bit rate, 6 for comfort noise (8), 1 for the rest (no speech data).
std::size_t amrFrameSize(std::uint8_t header);
// Whole frames after the magic; a last frame cut short is not counted.
std::size_t amrFrameCount(std::span<const std::uint8_t> bytes);
// Decodes every whole frame. InvalidArgument without the magic.
Result<PcmClip> decodeAmr(std::span<const std::uint8_t> bytes);

// Reads storage frames from `in` (just past the magic) and writes each
// decoded frame to `out` as 160 little-endian 16-bit samples (320 bytes).
// Each frame is read by its own header byte; bytes that cannot start a frame
// (F bit or a padding bit set) are skipped one at a time. The first frame is
// decoded from a zero-filled buffer when the stream ends inside it; a later
// frame cut short is dropped. Answers the frames written: 0 for an empty
// stream; InvalidArgument, after `maxFrames` were written, when the stream holds
// more; IoError when `out` takes no more.
Result<std::uint32_t> decodeAmrFrames(std::FILE* in, std::FILE* out, std::uint32_t maxFrames);

}  // namespace platform::media
