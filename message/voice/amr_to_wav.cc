#include "message/voice/amr_to_wav.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "files/encrypt_file_manege.h"
#include "message/voice/aq_player.h"
#include "message/voice/cl_audio_recorder.h"
#include "message/voice/voice_converter.h"
#include "platform/media/amr_file.h"
#include "platform/media/wav_format.h"
#include "platform/queue.h"
#include "platform/runloop.h"

namespace message {
namespace {

using platform::media::kAmrMagic;
using platform::media::kAmrMagicSize;

struct AmrFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using AmrFilePtr = std::unique_ptr<std::FILE, AmrFileCloser>;

// The voice file as a stream: in place when it is plain, in memory when it
// is kept as an envelope of the encrypted file store.
struct AmrSource {
  AmrFilePtr file;
  platform::Data plain;  // backs `file` for an envelope; must outlive it
};

bool openAmrSource(const std::string& path, AmrSource& source) {
  if (files::EncryptFileManege::fileHasEnvelopeHeader(path)) {
    std::optional<platform::Data> plain = files::EncryptFileManege::getDataWithPath(path);
    if (!plain || plain->empty()) return false;
    source.plain = std::move(*plain);
    source.file.reset(fmemopen(source.plain.data(), source.plain.size(), "rb"));
  } else {
    source.file.reset(std::fopen(path.c_str(), "rb"));
  }
  return source.file != nullptr;
}

// Reads exactly `n` bytes; false at the end of the stream.
bool readAmrBytes(std::FILE* f, unsigned char* into, std::size_t n) {
  return n == 0 || std::fread(into, 1, n, f) == n;
}

bool writeWavHeader(std::FILE* out, std::uint32_t frames) {
  const std::string header = decodedWavHeader(frames);
  return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), out) == header.size();
}

}  // namespace

std::string decodedWavHeader(std::uint32_t frames) {
  using platform::media::putLe16;
  using platform::media::putLe32;
  const std::uint32_t dataSize = frames * kDecodedFrameBytes;
  std::string h;
  h.reserve(kDecodedWavHeaderSize);
  h += "RIFF";
  putLe32(h, dataSize + static_cast<std::uint32_t>(kDecodedWavHeaderSize) - 8);
  h += "WAVE";
  h += "fmt ";
  putLe32(h, 20);
  putLe16(h, 1);      // linear PCM
  putLe16(h, 1);      // mono
  putLe32(h, 8000);   // samples per second
  putLe32(h, 16000);  // bytes per second
  putLe16(h, 2);      // block align
  putLe16(h, 16);     // bits per sample
  putLe16(h, 0);      // no extra format bytes
  putLe16(h, 0);      // padding
  h += "data";
  putLe32(h, dataSize);
  return h;
}

bool isAmrFrameHeaderByte(std::uint8_t byte) { return platform::media::isAmrFrameHeaderByte(byte); }

std::uint32_t voiceDecodeFrameCap(int statedSeconds) {
  int seconds = kVoiceDecodeSecondsCap;
  if (statedSeconds > 0) seconds = std::min(seconds, statedSeconds + kVoiceDecodeSecondsMargin);
  return static_cast<std::uint32_t>(seconds / platform::media::kAmrFrameSeconds + 0.5);
}

int convertAmrFileToWavFile(const std::string& amrPath, const std::string& wavPath, std::uint32_t maxFrames) {
  // A player may still be reading the file about to be replaced. It goes
  // even when this decoding fails: callers play the path next, and an
  // earlier clip must not play in place of this one.
  AQPlayer::stopPlayersReading(wavPath);
  // A fresh file rather than the old one truncated: truncating a file that
  // holds data makes the file system write it back at close.
  ::unlink(wavPath.c_str());
  AmrSource source;
  if (!openAmrSource(amrPath, source)) return 0;
  std::FILE* in = source.file.get();
  std::array<unsigned char, kAmrMagicSize> magic{};
  if (!readAmrBytes(in, magic.data(), kAmrMagicSize) || std::memcmp(magic.data(), kAmrMagic, kAmrMagicSize) != 0) {
    return 0;
  }
  // The magic alone holds no voice.
  const int next = std::getc(in);
  if (next == EOF || std::ungetc(next, in) == EOF) return 0;
  AmrFilePtr out(std::fopen(wavPath.c_str(), "wb+"));
  if (!out) return 0;
  const auto frames = writeWavHeader(out.get(), 0) ? platform::media::decodeAmrFrames(in, out.get(), maxFrames)
                                                   : platform::Result<std::uint32_t>(platform::Status::error(
                                                         platform::Status::Code::IoError, "no header"));
  if (!frames.ok() || *frames == 0 || !writeWavHeader(out.get(), *frames) || std::fflush(out.get()) != 0) {
    // Refused or failed: no part-written file stays behind.
    out.reset();
    ::unlink(wavPath.c_str());
    return 0;
  }
  return static_cast<int>(*frames);
}

void decodeAmrToWavAsync(std::string amrPath, std::string wavPath, std::uint32_t maxFrames,
                         std::function<void(int frames)> done) {
  static const auto worker = platform::makeSerialQueue("voice decoding");
  worker->async([amrPath = std::move(amrPath), wavPath = std::move(wavPath), maxFrames, done = std::move(done)] {
    const int frames = convertAmrFileToWavFile(amrPath, wavPath, maxFrames);
    platform::dispatchAsyncMain([done, frames] {
      if (done) done(frames);
    });
  });
}

void amrToWavMothod::startAMRtoWAV(const std::string& amrPath, const std::string& wavPath, std::uint32_t maxFrames,
                                   std::function<void(int frames)> done) {
  pending_ = std::make_shared<int>(0);
  std::weak_ptr<int> token = pending_;
  decodeAmrToWavAsync(amrPath, wavPath, maxFrames, [this, token, done = std::move(done)](int frames) {
    // An expired token: this object, or its interest in the answer, went.
    if (token.expired()) return;
    pending_ = nullptr;
    if (done) done(frames);
  });
}

int amrToWavMothod::wavToAmr(const std::string& wavPath, const std::string& amrSavePath) {
  return VoiceConverter::wavToAmr(wavPath, amrSavePath);
}

}  // namespace message
