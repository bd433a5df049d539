// AQPlayer: a small WAV file player over the platform's audio output queue
// with three buffers, each holding about half a second of sound (16,384
// bytes, 8,192 packets for the 8 kHz mono 16-bit voice files).
//
// Threads: the queue is set up, started, paused and stopped on one thread
// (main for every caller) and its buffer callback runs on that thread's run
// loop. The queue's running listener runs on the audio thread; it keeps
// `isRunning` and, when the queue has stopped, posts "playbackQueueStopped"
// (no object) on the main thread, once at the natural end of a file and once
// after an explicit stop.
//
// Set-up failures are printed to standard error as "Error: <what> (<status>)"
// and leave the player without a usable queue; the start that follows then
// reports a non-zero status.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/media/audio_file.h"
#include "platform/media/audio_queue.h"
#include "platform/status.h"

namespace message {

inline constexpr const char* kPlaybackQueueStoppedNotification = "playbackQueueStopped";

// The phone's numbering of an audio call's outcome: 0 for success, else a
// negative error number or a four-character code.
std::int32_t audioStatusCode(const platform::Status& status);
// The code as printed after a failed set-up step: its four bytes between
// single quotes when all are printable, else decimal when it lies between
// -199999 and 199999, else "0x%x".
std::string audioStatusText(std::int32_t status);

class AQPlayer : public std::enable_shared_from_this<AQPlayer> {
 public:
  static constexpr int kNumberBuffers = 3;
  static constexpr std::uint32_t kMaxBufferSize = 0x10000;  // 65,536
  static constexpr std::uint32_t kMinBufferSize = 0x4000;   // 16,384
  static constexpr double kBufferSeconds = 0.5;

  static std::shared_ptr<AQPlayer> create();
  ~AQPlayer();
  AQPlayer(const AQPlayer&) = delete;
  AQPlayer& operator=(const AQPlayer&) = delete;

  // Bytes of one buffer for `seconds` of sound and the packets read into it.
  struct BufferSizing {
    std::uint32_t bytes = 0;
    std::uint32_t packetsPerRead = 0;
  };
  static BufferSizing deriveBufferSize(const platform::media::StreamDescription& format,
                                       std::uint32_t maxPacketSize, double seconds);

  // Opens the file and sets a queue up for it; with a file already open only
  // a new queue is set up for that file.
  void openFile(const std::string& path);
  // Starts playing: from the first packet with its buffers filled afresh,
  // or, resuming, where a pause left it. Sets the queue up again first when
  // it was disposed of while the file stayed open. The platform status (0
  // when playing).
  std::int32_t start(bool resume);
  // Stops at once; the platform status.
  std::int32_t stop();
  std::int32_t pause();
  // Disposes of the queue at once (no "playbackQueueStopped"); with
  // `closeFile` also closes the file and forgets its path.
  void dispose(bool closeFile);

  // Stops every player whose open file is `path` and closes that file, so
  // that it can be rewritten (the decoder, before it overwrites its scratch
  // file). Each such player posts "playbackQueueStopped" if it was running.
  // Called from a thread other than main, it waits for main to do it.
  static void stopPlayersReading(const std::string& path);

  const std::optional<std::string>& filePath() const { return filePath_; }
  const platform::media::StreamDescription& dataFormat() const { return dataFormat_; }
  std::uint32_t packetsPerRead() const { return packetsPerRead_; }
  std::int64_t currentPacket() const { return currentPacket_; }
  // The queue's running state as last reported (1 while playing or paused).
  std::uint32_t isRunning() const;
  bool isDone() const { return isDone_; }
  // The queue (its sink keeps what it played); null when none is set up.
  const std::shared_ptr<platform::media::AudioOutputQueue>& queue() const { return queue_; }

  // The running state of one queue and whether its stop has been announced;
  // written on the audio thread by that queue's listener.
  struct QueueWatch;

 private:
  AQPlayer();
  // Fills and enqueues one buffer; at the end of the file asks the queue to
  // stop once it has played what it holds.
  void fillBuffer(platform::media::AudioOutputQueue& queue, platform::media::AudioQueueBuffer& buffer);
  bool createQueue();
  void closeFileKeepingQueue();

  std::shared_ptr<platform::media::AudioOutputQueue> queue_;
  platform::media::AudioQueueBuffer* buffers_[kNumberBuffers] = {};
  std::unique_ptr<platform::media::AudioFile> audioFile_;
  std::optional<std::string> filePath_;
  platform::media::StreamDescription dataFormat_;
  std::uint32_t packetsPerRead_ = 0;
  std::int64_t currentPacket_ = 0;
  // Made afresh with each queue and shared with its listener.
  std::shared_ptr<QueueWatch> watch_;
  bool isDone_ = false;
};

}  // namespace message
