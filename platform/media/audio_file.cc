/*
 * Opens a WAV file and serves its PCM data as fixed-size packets. open() takes the layout once and
 * turns it into a stream description, a data offset and a packet count. readPackets() relies on
 * those three values and reads by absolute position, so calls share no file cursor and may come in
 * any order.
 */
#include "platform/media/audio_file.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/media/wav_format.h"

namespace platform::media {

Result<std::unique_ptr<AudioFile>> AudioFile::open(const std::string& path) {
  // Opened before the layout is read, so a missing file answers NotFound whatever readWavLayout
  // would report.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return Status::notFound("cannot open " + path + ": " + std::strerror(errno));
  Result<WavLayout> layout = readWavLayout(path);
  if (!layout.ok()) return layout.status();
  std::unique_ptr<AudioFile> file(new AudioFile());
  file->path_ = path;
  file->fd_ = std::move(fd);
  const PcmFormat& f = layout->format;
  StreamDescription& d = file->format_;
  d.sampleRate = f.sampleRate;
  d.formatID = kAudioFormatLinearPCM;
  // 8-bit WAV samples are unsigned.
  d.formatFlags = kAudioFormatFlagIsPacked | (f.bitsPerSample > 8 ? kAudioFormatFlagIsSignedInteger : 0);
  d.bytesPerPacket = d.bytesPerFrame = f.bytesPerFrame();
  d.framesPerPacket = 1;
  d.channelsPerFrame = f.channels;
  d.bitsPerChannel = f.bitsPerSample;
  file->dataOffset_ = layout->dataOffset;
  // Rounds down, so a partial frame at the end is never served: 321 data bytes of 2-byte frames
  // give 160 packets.
  file->packets_ = layout->dataSize / f.bytesPerFrame();
  return file;
}

Result<AudioFile::PacketsRead> AudioFile::readPackets(std::int64_t start, std::uint32_t count,
                                                      std::span<std::uint8_t> buffer) const {
  PacketsRead read;
  if (start < 0 || static_cast<std::uint64_t>(start) >= packets_) return read;
  const std::uint32_t packetSize = format_.bytesPerPacket;
  const std::uint64_t fit = buffer.size() / packetSize;
  // The smallest limit wins. With 160 packets of 2 bytes, start 158, count 10 and a 7-byte buffer,
  // fit is 3 but only 2 packets are left, so 4 bytes are read.
  read.packets = static_cast<std::uint32_t>(std::min<std::uint64_t>({count, fit, packets_ - start}));
  read.bytes = read.packets * packetSize;
  std::size_t done = 0;
  const auto at = static_cast<off_t>(dataOffset_ + static_cast<std::uint64_t>(start) * packetSize);
  // pread may return fewer bytes than asked, so the loop goes on from where it stopped.
  while (done < read.bytes) {
    const ssize_t n = ::pread(fd_.get(), buffer.data() + done, read.bytes - done, at + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ends before the size its header gave; that is an error here, since the
    // range was already cut to packets_.
    if (n <= 0) return Status::ioError("cannot read packets of " + path_);
    done += static_cast<std::size_t>(n);
  }
  return read;
}

}  // namespace platform::media
