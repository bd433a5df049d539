#include "message/voice/voice_converter.h"

#include <fcntl.h>
#include <opencore-amrnb/interf_enc.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "platform/log.h"
#include "platform/media/amr_file.h"
#include "platform/media/wav_format.h"
#include "platform/thread.h"
#include "platform/unique_fd.h"

namespace message {
namespace {

using platform::media::kAmrFrameSamples;

constexpr std::size_t kPcmFrameBytes = kAmrFrameSamples * 2;
// The walk looks for "data" within this many bytes, as the platform's reader.
constexpr std::size_t kWavHeadLimit = 64 * 1024;
// Finished recordings whose status is kept for late encoders of their file.
constexpr std::size_t kKeptRecordings = 32;

struct LiveRecordingTable {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<RecordStatus>> byPath;
};

LiveRecordingTable& liveRecordings() {
  static LiveRecordingTable* table = new LiveRecordingTable();
  return *table;
}

const std::shared_ptr<RecordStatus>& processRecordStatus() {
  static const std::shared_ptr<RecordStatus>* status = new std::shared_ptr<RecordStatus>(new RecordStatus(false));
  return *status;
}

std::string recordingKey(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

// Reads up to `n` bytes at `offset`; the count read (short at the end).
std::size_t preadSome(int fd, unsigned char* into, std::size_t n, std::uint64_t offset) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, into + got, n - got, static_cast<off_t>(offset + got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  return got;
}

// Where the samples begin and how many bytes of them the header declares
// (0: up to the end of the file). Waits for a header still being written
// while the status is 1; none when there is no usable one.
std::optional<platform::media::WavLayout> findPcmData(int fd, const RecordStatus& status) {
  std::string head(kWavHeadLimit, '\0');
  for (;;) {
    const bool live = status.isRecording();
    const std::size_t got = preadSome(fd, reinterpret_cast<unsigned char*>(head.data()), head.size(), 0);
    platform::Result<platform::media::WavLayout> layout =
        platform::media::parseWav(std::string_view(head.data(), got), got);
    if (layout.ok()) {
      if (layout->format != platform::media::PcmFormat{8000, 1, 16}) {
        platform::debugLog("voice encoder: not 8000 Hz mono 16-bit PCM");
        return std::nullopt;
      }
      return *layout;
    }
    if (!live || got >= head.size()) {
      platform::debugLog("voice encoder: " + layout.status().toString());
      return std::nullopt;
    }
    platform::sleepFor(VoiceConverter::kGrowingFileRetrySeconds);
  }
}

struct AmrEncoderRelease {
  void operator()(void* state) const { Encoder_Interface_exit(state); }
};

struct AmrOutputClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

int convertWavFileToAmrFile(const std::string& wavPath, const std::string& amrPath, const RecordStatus& status) {
  platform::UniqueFd wav(::open(wavPath.c_str(), O_RDONLY | O_CLOEXEC));
  if (!wav.valid()) {
    platform::debugLog("voice encoder: cannot open " + wavPath);
    return 0;
  }
  std::unique_ptr<std::FILE, AmrOutputClose> amr(std::fopen(amrPath.c_str(), "wb"));
  if (!amr) {
    platform::debugLog("voice encoder: cannot create " + amrPath);
    return 0;
  }
  if (std::fwrite(platform::media::kAmrMagic, 1, platform::media::kAmrMagicSize, amr.get()) !=
      platform::media::kAmrMagicSize) {
    return 0;
  }
  const std::optional<platform::media::WavLayout> layout = findPcmData(wav.get(), status);
  if (!layout) return 0;
  std::unique_ptr<void, AmrEncoderRelease> encoder(Encoder_Interface_init(0));
  if (!encoder) return 0;

  // A finished file's declared size ends the samples (chunks may follow);
  // a growing file's is still 0.
  const std::uint64_t end =
      layout->declaredDataSize != 0 ? layout->dataOffset + layout->declaredDataSize : UINT64_MAX;
  std::uint64_t at = layout->dataOffset;
  std::array<unsigned char, kPcmFrameBytes> pcm;
  std::array<short, kAmrFrameSamples> speech;
  std::array<unsigned char, 64> frame;
  int frames = 0;
  while (at + kPcmFrameBytes <= end) {
    // Taken before the read: the status drops only once the file is whole,
    // so a short read that follows it is the true end.
    const bool live = status.isRecording();
    if (preadSome(wav.get(), pcm.data(), pcm.size(), at) < pcm.size()) {
      if (!live) break;
      // Caught up with the recording: what is encoded so far goes to the file.
      std::fflush(amr.get());
      platform::sleepFor(VoiceConverter::kGrowingFileRetrySeconds);
      continue;
    }
    for (std::size_t i = 0; i < kAmrFrameSamples; ++i) {
      speech[i] = static_cast<short>(platform::media::le16(pcm.data() + 2 * i));
    }
    const int n = Encoder_Interface_Encode(encoder.get(), MR74, speech.data(), frame.data(), 0);
    if (n <= 0 || std::fwrite(frame.data(), 1, static_cast<std::size_t>(n), amr.get()) != static_cast<std::size_t>(n)) {
      platform::debugLog("voice encoder: cannot write " + amrPath);
      break;
    }
    at += kPcmFrameBytes;
    ++frames;
  }
  if (std::fclose(amr.release()) != 0) {
    platform::debugLog("voice encoder: cannot finish " + amrPath);
    return 0;
  }
  return frames;
}

int VoiceConverter::wavToAmr(const std::string& wavPath, const std::string& amrSavePath) {
  return wavToAmr(wavPath, amrSavePath, statusForFile(wavPath));
}

int VoiceConverter::wavToAmr(const std::string& wavPath, const std::string& amrSavePath,
                             std::shared_ptr<const RecordStatus> status) {
  if (!status) status = processRecordStatus();
  return convertWavFileToAmrFile(wavPath, amrSavePath, *status) > 0 ? 0 : 1;
}

void VoiceConverter::setRecordStatus(bool recording) { processRecordStatus()->setRecording(recording); }

void VoiceConverter::changeStu() {
  const std::shared_ptr<RecordStatus>& status = processRecordStatus();
  status->setRecording(!status->isRecording());
}

bool VoiceConverter::recordStatus() { return processRecordStatus()->isRecording(); }

std::shared_ptr<const RecordStatus> VoiceConverter::statusForFile(const std::string& wavPath) {
  LiveRecordingTable& table = liveRecordings();
  std::lock_guard<std::mutex> lock(table.mu);
  auto it = table.byPath.find(recordingKey(wavPath));
  if (it != table.byPath.end()) return it->second;
  return processRecordStatus();
}

std::shared_ptr<RecordStatus> VoiceConverter::recordingStarted(const std::string& wavPath) {
  auto status = std::make_shared<RecordStatus>(true);
  LiveRecordingTable& table = liveRecordings();
  std::lock_guard<std::mutex> lock(table.mu);
  if (table.byPath.size() >= kKeptRecordings) {
    std::erase_if(table.byPath, [](const auto& entry) { return !entry.second->isRecording(); });
  }
  table.byPath[recordingKey(wavPath)] = status;
  return status;
}

}  // namespace message
