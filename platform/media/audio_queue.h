// An audio output queue (the phone's AudioQueue) over a sink that "plays"
// by consuming buffers at the real rate on the platform clock and keeping
// the PCM it played.
//
// Threads, as on the phone:
// - the buffer callback runs on the run loop of the thread that made the
//   queue, in a later turn, each time the sink has used up a buffer (that
//   thread must outlive the queue; the client makes queues on main);
// - running listeners run on the sink's own thread ("audio output"), never
//   on main: at start (running 1) and when the queue stops (running 0).
//
// The sink takes kSinkTick seconds of sound at a time from the head buffer.
// Pausing keeps its place, so resuming continues at the same packet. A stop
// "at once" drops the queued buffers and ends now; a stop that is not
// immediate lets the sink play what is queued, then ends. Every call is
// recorded process-wide.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/audio_file.h"
#include "platform/media/call_log.h"
#include "platform/status.h"

namespace platform::media {

class AudioOutputQueue;

struct AudioQueueBuffer {
  std::vector<std::uint8_t> audioData;  // capacity bytes
  std::uint32_t audioDataByteSize = 0;  // bytes filled
  std::uint32_t packetDescriptionCapacity = 0;
  std::uint32_t packetDescriptionCount = 0;
  std::uint32_t capacity() const { return static_cast<std::uint32_t>(audioData.size()); }
};

class AudioOutputQueue : public std::enable_shared_from_this<AudioOutputQueue> {
 public:
  static constexpr double kSinkTick = 0.02;

  using BufferCallback = std::function<void(AudioOutputQueue&, AudioQueueBuffer&)>;
  using RunningListener = std::function<void(AudioOutputQueue&)>;

  // The buffer callback is bound to the calling thread's run loop.
  // Unsupported for anything but linear PCM; or a scripted failure.
  static Result<std::shared_ptr<AudioOutputQueue>> create(const StreamDescription& format, BufferCallback callback);
  ~AudioOutputQueue();
  AudioOutputQueue(const AudioOutputQueue&) = delete;
  AudioOutputQueue& operator=(const AudioOutputQueue&) = delete;

  // The queue owns its buffers; the pointer stays valid until dispose.
  Result<AudioQueueBuffer*> allocateBuffer(std::uint32_t bytes, std::uint32_t packetDescriptions = 0);
  // InvalidArgument for a buffer of another queue or an empty one.
  Status enqueueBuffer(AudioQueueBuffer* buffer);
  Status addRunningListener(RunningListener listener);
  // Starts, or resumes after pause() at the same packet.
  Status start();
  Status pause();
  Status stop(bool immediate);
  // Stops at once without telling the listeners; no callback follows.
  Status dispose();
  Status setVolume(double volume);
  double volume() const;
  // 1 from start until the queue stops (pausing keeps it 1). Any thread.
  bool isRunning() const;
  const StreamDescription& format() const { return format_; }

  // ---- The sink (any thread) ---------------------------------------------------------------
  // Every byte played, in order.
  std::vector<std::uint8_t> playedPcm() const;
  std::uint64_t playedFrames() const;

  // ---- Test script -----------------------------------------------------------------------------
  static std::vector<MediaCall> calls();
  static std::vector<std::string> callSummary();
  static void setCreateFailure(std::optional<Status> failure);
  static void setStartFailure(std::optional<Status> failure);
  static void resetForTesting();

  struct Shared;

 private:
  AudioOutputQueue(const StreamDescription& format, BufferCallback callback);
  // The sink's side, on its thread.
  static void tick(const std::weak_ptr<AudioOutputQueue>& weak, std::uint64_t generation);
  static void armTick(Shared& s, const std::weak_ptr<AudioOutputQueue>& weak, double delay);
  static void tellListeners(const std::shared_ptr<AudioOutputQueue>& self, Shared& s);

  StreamDescription format_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform::media
