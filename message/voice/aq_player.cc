/*
 * Plays one audio file by feeding its packets through three buffers of a platform audio queue.
 * openFile opens the file and has createQueue build a queue for it, start fills the buffers and
 * runs the queue, and the queue then hands played buffers back to fillBuffer until the file runs
 * out. These steps share the read position and the done flag, while the running state sits in a
 * separate object shared with the queue's listener. A process-wide list of players lets a decoder
 * close those still reading a file it is about to rewrite.
 */
#include "message/voice/aq_player.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <vector>

#include "platform/notification_center.h"
#include "platform/runloop.h"

namespace message {

using platform::Status;
using platform::media::AudioFile;
using platform::media::AudioOutputQueue;
using platform::media::AudioQueueBuffer;
using platform::media::StreamDescription;

// The listener holds its own reference, so a report that comes after dispose still has somewhere
// to write, and one from an old queue cannot alter the state of the next. Atomic because the audio
// thread and the player's thread both use it.
struct AQPlayer::QueueWatch {
  std::atomic<std::uint32_t> running{0};
  std::atomic<bool> announced{false};
};

namespace {

// Every live player, for the decoder that must stop those reading its
// scratch file. Players are used on main; the lock only guards the list.
struct AqPlayerRegistry {
  std::mutex mu;
  // Raw pointers: create adds one and the destructor erases it under the same lock, so an entry
  // seen under the lock still points at a player.
  std::vector<AQPlayer*> players;
};

AqPlayerRegistry& aqPlayerRegistry() {
  // Never deleted, so a player destroyed during process exit still finds the list and its mutex.
  static auto* registry = new AqPlayerRegistry();
  return *registry;
}

void printAqSetupError(const char* what, const Status& status) {
  std::fprintf(stderr, "Error: %s (%s)\n", what, audioStatusText(audioStatusCode(status)).c_str());
}

// Once per queue: from the explicit stop or from the listener, whichever
// comes first, always on main.
void announceQueueStopped(AQPlayer::QueueWatch& watch) {
  // The exchange lets one caller through even when stop and the listener arrive together.
  if (watch.announced.exchange(true)) return;
  platform::dispatchAsyncMain([] { platform::NotificationCenter::defaultCenter().post(kPlaybackQueueStoppedNotification); });
}

// Two spellings of one path, or a link to it, match by device and inode. When either file cannot
// be examined, only equal text counts.
bool sameAqFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  struct stat sa{}, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

constexpr std::int32_t fourCharCode(const char (&c)[5]) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(c[0]) << 24) | (static_cast<std::uint32_t>(c[1]) << 16) |
                                   (static_cast<std::uint32_t>(c[2]) << 8) | static_cast<std::uint32_t>(c[3]));
}

}  // namespace

std::int32_t audioStatusCode(const Status& status) {
  using Code = Status::Code;
  switch (status.code()) {
    case Code::Ok: return 0;
    case Code::InvalidArgument: return -50;    // paramErr
    case Code::NotFound: return -43;           // fnfErr
    case Code::IoError: return -36;            // ioErr
    case Code::PermissionDenied: return -54;   // permErr
    case Code::Unsupported: return fourCharCode("fmt?");
    case Code::Corrupt: return fourCharCode("dta?");
    default: return -1;
  }
}

std::string audioStatusText(std::int32_t status) {
  const auto u = static_cast<std::uint32_t>(status);
  // Split from the high byte down: 0x666D743F gives 'fmt?', while -50 is 0xFFFFFFCE, whose first
  // byte is not printable, and so comes out as "-50".
  const char c[4] = {static_cast<char>(u >> 24), static_cast<char>((u >> 16) & 0xFF), static_cast<char>((u >> 8) & 0xFF),
                     static_cast<char>(u & 0xFF)};
  if (std::all_of(c, c + 4, [](char ch) { return std::isprint(static_cast<unsigned char>(ch)) != 0; })) {
    return "'" + std::string(c, 4) + "'";
  }
  char text[16];
  if (status > -200000 && status < 200000) {
    std::snprintf(text, sizeof text, "%d", status);
  } else {
    std::snprintf(text, sizeof text, "0x%x", u);
  }
  return text;
}

// The constructor is private and createQueue relies on weak_from_this, so a player has to be made
// inside a shared_ptr here.
std::shared_ptr<AQPlayer> AQPlayer::create() {
  std::shared_ptr<AQPlayer> player(new AQPlayer());
  std::lock_guard<std::mutex> lock(aqPlayerRegistry().mu);
  aqPlayerRegistry().players.push_back(player.get());
  return player;
}

AQPlayer::AQPlayer() = default;

AQPlayer::~AQPlayer() {
  dispose(true);
  std::lock_guard<std::mutex> lock(aqPlayerRegistry().mu);
  std::erase(aqPlayerRegistry().players, this);
}

std::uint32_t AQPlayer::isRunning() const { return watch_ ? watch_->running.load() : 0; }

AQPlayer::BufferSizing AQPlayer::deriveBufferSize(const StreamDescription& format, std::uint32_t maxPacketSize,
                                                  double seconds) {
  BufferSizing sizing;
  double bytes;
  if (format.framesPerPacket != 0) {
    // For 8 kHz mono 16-bit sound: 8000 / 1 * 0.5 * 2 = 8000 bytes, raised below to 16,384, which
    // at 2 bytes a packet makes 8192 packets a read.
    bytes = std::trunc(format.sampleRate / format.framesPerPacket * seconds * maxPacketSize);
  } else {
    bytes = std::max<double>(kMaxBufferSize, maxPacketSize);
  }
  if (bytes > kMaxBufferSize && bytes > maxPacketSize) {
    bytes = kMaxBufferSize;
  } else if (bytes < kMinBufferSize) {
    bytes = kMinBufferSize;
  }
  sizing.bytes = static_cast<std::uint32_t>(bytes);
  sizing.packetsPerRead = maxPacketSize == 0 ? 0 : sizing.bytes / maxPacketSize;
  return sizing;
}

void AQPlayer::openFile(const std::string& path) {
  // While a file is open the argument is ignored, so switching to another file takes dispose(true)
  // first.
  if (filePath_) {
    createQueue();
    return;
  }
  if (path.empty()) {
    std::fprintf(stderr, "can't parse file path\n");
    return;
  }
  platform::Result<std::unique_ptr<AudioFile>> file = AudioFile::open(path);
  if (!file.ok()) {
    printAqSetupError(file.status().code() == Status::Code::InvalidArgument ? "couldn't get file's data format"
                                                                            : "can't open file",
                      file.status());
    return;
  }
  audioFile_ = std::move(*file);
  dataFormat_ = audioFile_->dataFormat();
  // Set before the queue is made: if that fails, start can try again with the file already open.
  filePath_ = path;
  createQueue();
}

bool AQPlayer::createQueue() {
  // The player owns the queue and the queue keeps this callback, so a strong reference here would
  // keep both alive for good.
  std::weak_ptr<AQPlayer> weak = weak_from_this();
  platform::Result<std::shared_ptr<AudioOutputQueue>> made =
      AudioOutputQueue::create(dataFormat_, [weak](AudioOutputQueue& q, AudioQueueBuffer& b) {
        if (std::shared_ptr<AQPlayer> self = weak.lock()) self->fillBuffer(q, b);
      });
  if (!made.ok()) {
    printAqSetupError("AudioQueueNew failed", made.status());
    return false;
  }
  std::shared_ptr<AudioOutputQueue> queue = *made;
  // A failed step leaves no queue behind.
  auto fail = [&queue](const char* what, const Status& status) {
    printAqSetupError(what, status);
    queue->dispose();
    return false;
  };
  const std::uint32_t maxPacketSize = audioFile_->maximumPacketSize();
  const BufferSizing sizing = deriveBufferSize(dataFormat_, maxPacketSize, kBufferSeconds);
  packetsPerRead_ = sizing.packetsPerRead;
  // Voice files carry neither a magic cookie nor a channel layout to copy.
  auto watch = std::make_shared<QueueWatch>();
  // Runs on the audio thread, so it captures the watch alone and leaves the player's unguarded
  // fields untouched.
  Status listening = queue->addRunningListener([watch](AudioOutputQueue& q) {
    const bool running = q.isRunning();
    watch->running = running ? 1 : 0;
    if (!running) announceQueueStopped(*watch);
  });
  if (!listening.isOk()) return fail("adding property listener", listening);
  // Descriptions are needed only where packets differ in size. With fixed-size packets the
  // capacity stays 0, and fillBuffer then reports a count of 0.
  const bool variablePackets = dataFormat_.bytesPerPacket == 0 || dataFormat_.framesPerPacket == 0;
  AudioQueueBuffer* buffers[kNumberBuffers] = {};
  for (AudioQueueBuffer*& b : buffers) {
    platform::Result<AudioQueueBuffer*> buffer = queue->allocateBuffer(sizing.bytes, variablePackets ? packetsPerRead_ : 0);
    if (!buffer.ok()) return fail("AudioQueueAllocateBuffer failed", buffer.status());
    b = *buffer;
  }
  Status volume = queue->setVolume(1.0);
  if (!volume.isOk()) return fail("set queue volume", volume);
  // The queue, watch and buffers are stored together once each step has succeeded, so a failed
  // set-up never leaves the player holding a half-built queue.
  queue_ = std::move(queue);
  watch_ = std::move(watch);
  std::copy(std::begin(buffers), std::end(buffers), std::begin(buffers_));
  return true;
}

void AQPlayer::fillBuffer(AudioOutputQueue& queue, AudioQueueBuffer& buffer) {
  // Buffers handed back after a stop or the end of the file are left out of the queue.
  if (isDone_) return;
  std::uint32_t packets = 0;
  std::uint32_t bytes = 0;
  if (audioFile_) {
    platform::Result<AudioFile::PacketsRead> read = audioFile_->readPackets(currentPacket_, packetsPerRead_, buffer.audioData);
    if (read.ok()) {
      packets = read->packets;
      bytes = read->bytes;
    } else {
      std::fprintf(stderr, "AudioFileReadPackets failed: %d\n", audioStatusCode(read.status()));
    }
  }
  if (packets > 0) {
    buffer.audioDataByteSize = bytes;
    buffer.packetDescriptionCount = buffer.packetDescriptionCapacity != 0 ? packets : 0;
    queue.enqueueBuffer(&buffer);
    currentPacket_ += packets;
  } else {
    // A failed read ends up here too, as if the file had ended. Passing false lets the queue play
    // out what it already holds.
    isDone_ = true;
    queue.stop(false);
  }
}

std::int32_t AQPlayer::start(bool resume) {
  if (!queue_ && filePath_) createQueue();
  if (!queue_) return audioStatusCode(Status::invalidArgument("no queue"));
  // Must come before the filling, since fillBuffer returns at once while the flag is set, as it is
  // after a stop. A 10,000-packet file sets it again there: the reads begin at 0, 8192 and 10,000,
  // and the third finds nothing.
  isDone_ = false;
  if (!resume) {
    currentPacket_ = 0;
    for (AudioQueueBuffer* b : buffers_) fillBuffer(*queue_, *b);
  }
  const Status started = queue_->start();
  // A file shorter than the three buffers ended while they were filled,
  // when the queue was not running yet and could not take the request to
  // stop after playing them out: ask again now that it runs.
  if (started.isOk() && isDone_) queue_->stop(false);
  // The listener reports the start later from the audio thread; a stop or
  // pause asked for in the meantime must already see the queue running.
  if (started.isOk() && watch_ && queue_->isRunning()) watch_->running = 1;
  return audioStatusCode(started);
}

std::int32_t AQPlayer::stop() {
  // Set before the queue stops, so that a buffer returned meanwhile is not refilled.
  isDone_ = true;
  if (!queue_) return audioStatusCode(Status::invalidArgument("no queue"));
  const Status stopped = queue_->stop(true);
  if (!stopped.isOk()) {
    std::fprintf(stderr, "ERROR STOPPING QUEUE!\n");
  } else if (!queue_->isRunning() && watch_) {
    // Told here rather than left to the listener, which a dispose right
    // after the stop would silence.
    watch_->running = 0;
    announceQueueStopped(*watch_);
  }
  return audioStatusCode(stopped);
}

std::int32_t AQPlayer::pause() {
  if (!queue_) return audioStatusCode(Status::invalidArgument("no queue"));
  return audioStatusCode(queue_->pause());
}

void AQPlayer::dispose(bool closeFile) {
  if (queue_) queue_->dispose();
  queue_.reset();
  watch_.reset();
  // The buffers were allocated by the queue just disposed of, so no pointer to them may stay.
  std::fill(std::begin(buffers_), std::end(buffers_), nullptr);
  if (closeFile) {
    audioFile_.reset();
    filePath_.reset();
  }
}

void AQPlayer::stopPlayersReading(const std::string& path) {
  {
    std::lock_guard<std::mutex> lock(aqPlayerRegistry().mu);
    // With no players there is nothing to stop, and a decoding thread is spared the wait for main.
    if (aqPlayerRegistry().players.empty()) return;
  }
  auto stopThem = [&path] {
    // Declared outside the lock's scope: dropping a last reference runs the destructor, which
    // takes the same mutex and would deadlock under it. A player already being destroyed fails to
    // lock and is skipped.
    std::vector<std::shared_ptr<AQPlayer>> reading;
    {
      std::lock_guard<std::mutex> lock(aqPlayerRegistry().mu);
      for (AQPlayer* p : aqPlayerRegistry().players) {
        if (!p->filePath_ || !sameAqFile(*p->filePath_, path)) continue;
        if (std::shared_ptr<AQPlayer> held = p->weak_from_this().lock()) reading.push_back(std::move(held));
      }
    }
    for (const auto& p : reading) {
      // Stopping first is what posts the notification, because dispose alone is silent.
      if (p->isRunning()) p->stop();
      p->dispose(true);
    }
  };
  // Main runs it directly, as waiting there for itself would never end.
  if (platform::isMainThread()) {
    stopThem();
  } else {
    platform::runOnMainAndWait(stopThem);
  }
}

}  // namespace message
