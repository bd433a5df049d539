// AMR-NB voice files back to WAV for the voice player.
//
// The WAV file the decoder writes has a 48-byte header (little-endian):
//
//   0  "RIFF"  riffSize:u32 (data size + 40, the file size less 8)  "WAVE"
//   12 "fmt "  20:u32
//   20   formatTag 1:u16  channels 1:u16  sampleRate 8000:u32
//        bytesPerSecond 16000:u32  blockAlign 2:u16  bitsPerSample 16:u16
//        extraSize 0:u16  padding 0:u16
//   40 "data"  dataSize:u32 (frames × 320)
//   48 160 signed 16-bit samples per decoded frame
//
// AMR frames are read in the storage format of RFC 4867 (see
// platform/media/amr_file.h for the frame sizes by mode, SID and NO_DATA
// included). Each frame is read by its own header byte, so files mixing
// modes decode whole; bytes that cannot start a frame (F bit or a padding
// bit set) are skipped one at a time. The first frame is decoded from a
// zero-filled buffer when the file ends inside it; a file of the magic alone
// decodes to nothing; any later frame cut short is dropped.
//
// A decoding writes at most a cap of frames (kVoiceDecodeSecondsCap, less
// for a record stating fewer seconds): a file holding more is refused whole
// and leaves no WAV file, so a hostile file cannot fill the disk.
//
// A voice file kept through the encrypted file store is opened in memory,
// never decoded in place and never written out in plain.
//
// Callers decode just before playing, into the scratch file "amrAudio.wav"
// which the next decoding overwrites: before it is rewritten, any voice
// player still reading that file is stopped (on the main thread, which a
// decoding on another thread waits for). Every player decodes on the one
// worker (amrToWavMothod::startAMRtoWAV) so no screen waits for the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace message {

// Scratch file the players decode into (in a received-files folder; the web
// apps' record helper in the documents folder).
inline constexpr const char* kAmrScratchWavName = "amrAudio.wav";
inline constexpr std::size_t kDecodedWavHeaderSize = 48;
inline constexpr std::uint32_t kDecodedFrameBytes = 320;

// The 48-byte header for `frames` decoded frames.
std::string decodedWavHeader(std::uint32_t frames);

// True when `byte` can start an AMR storage frame (F bit and padding 0).
bool isAmrFrameHeaderByte(std::uint8_t byte);

// The most frames a voice whose record states `statedSeconds` may decode to:
// those seconds and kVoiceDecodeSecondsMargin, never past
// kVoiceDecodeSecondsCap; the cap alone when the seconds are unknown (0 or
// less).
std::uint32_t voiceDecodeFrameCap(int statedSeconds = 0);

// Decodes the AMR file into a WAV file and returns the frames written: 0, and
// no WAV file left (an earlier one is removed), when the AMR file cannot be
// opened (or its envelope does not open), lacks the magic "#!AMR\n", holds
// no frame, or holds more than `maxFrames`; 0 also when the WAV file cannot
// be created. Synchronous, on any thread.
int convertAmrFileToWavFile(const std::string& amrPath, const std::string& wavPath,
                            std::uint32_t maxFrames = voiceDecodeFrameCap());

// convertAmrFileToWavFile on the one voice-decoding worker (decodings run in
// the order asked); `done` gets the frames on the main thread.
void decodeAmrToWavAsync(std::string amrPath, std::string wavPath, std::uint32_t maxFrames,
                         std::function<void(int frames)> done);

// The decoder and encoder entry points as callers reach them. Main thread.
class amrToWavMothod {
 public:
  // decodeAmrToWavAsync under `maxFrames`; `done` gets the frames (0 when
  // refused) on the main thread, unless a later start, cancel() or the end
  // of this object came first.
  void startAMRtoWAV(const std::string& amrPath, const std::string& wavPath, std::uint32_t maxFrames,
                     std::function<void(int frames)> done);
  void cancel() { pending_ = nullptr; }
  // A decoding was asked and its answer has not come yet.
  bool isDecoding() const { return pending_ != nullptr; }
  // The live WAV-to-AMR encoder (VoiceConverter::wavToAmr): 0 when at least
  // one frame was written, 1 when none was.
  int wavToAmr(const std::string& wavPath, const std::string& amrSavePath);

 private:
  // Owned here alone: the answer of a decoding whose token went is dropped.
  std::shared_ptr<int> pending_;
};

}  // namespace message
