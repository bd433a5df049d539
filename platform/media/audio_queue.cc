/*
 * Simulates an output device that uses up queued buffers in timed ticks on a serial queue. Callers
 * change the state in Shared under its mutex, and tick() moves bytes from the fifo to the played
 * record under the same mutex. Used buffers are reported on the creator's run loop and running
 * changes on the device queue, both with the mutex released. Two counters cancel work already
 * scheduled: generation for ticks, stopEpoch for buffer callbacks. A separate script holds the
 * call log and the failures that create() and start() should answer.
 */
#include "platform/media/audio_queue.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/value.h"

namespace platform::media {
namespace {

// Shared by all queues in the process. mu guards the two failures; the log is used without holding
// it.
struct QueueScript {
  std::mutex mu;
  CallLog log;
  std::optional<Status> createFailure;
  std::optional<Status> startFailure;
};

QueueScript& queueScript() {
  static QueueScript* s = new QueueScript();
  return *s;
}

}  // namespace

struct AudioOutputQueue::Shared {
  struct Queued {
    AudioQueueBuffer* buffer;
    std::uint32_t played;  // bytes of it already consumed
  };

  std::mutex mu;
  RunLoop* ownerLoop = nullptr;
  BufferCallback callback;
  std::vector<RunningListener> listeners;
  std::vector<std::unique_ptr<AudioQueueBuffer>> buffers;
  // Points into buffers, in playing order. Only the head can be partly played.
  std::deque<Queued> fifo;
  bool running = false;
  bool paused = false;
  bool stopping = false;  // stop when the queued buffers are played
  bool disposed = false;
  // True while a tick of the current generation is pending. Checking it before arming keeps a
  // single chain of ticks; two chains would play at double speed.
  bool ticking = false;
  std::uint64_t generation = 0;  // bumped to cancel pending ticks
  std::uint64_t stopEpoch = 0;   // bumped when queued callbacks must not run
  double volume = 1.0;
  std::uint32_t tickBytes = 0;
  std::uint32_t bytesPerFrame = 1;
  std::vector<std::uint8_t> played;
  std::shared_ptr<DispatchQueue> device;
};

// Under the lock.
void AudioOutputQueue::armTick(Shared& s, const std::weak_ptr<AudioOutputQueue>& weak, double delay) {
  s.ticking = true;
  // The tick carries the generation it was armed in. Once a pause, stop or restart has bumped the
  // counter, the old tick returns without touching anything.
  const std::uint64_t generation = s.generation;
  s.device->after(delay, [weak, generation] { tick(weak, generation); });
}

// Call it without holding the mutex. Listeners get no state argument; they ask the queue, and see
// its state at the time they run, not at the time of the change.
void AudioOutputQueue::tellListeners(const std::shared_ptr<AudioOutputQueue>& self, Shared& s) {
  std::weak_ptr<AudioOutputQueue> weak = self;
  s.device->async([weak] {
    std::shared_ptr<AudioOutputQueue> q = weak.lock();
    if (!q) return;
    std::vector<RunningListener> listeners;
    {
      std::lock_guard<std::mutex> lock(q->shared_->mu);
      if (q->shared_->disposed) return;
      // Copied so the calls below run unlocked: a listener may use isRunning() or add another
      // listener without a deadlock.
      listeners = q->shared_->listeners;
    }
    for (const auto& l : listeners) l(*q);
  });
}

// On the sink's thread: plays one tick of sound from the queued buffers.
void AudioOutputQueue::tick(const std::weak_ptr<AudioOutputQueue>& weak, std::uint64_t generation) {
  std::shared_ptr<AudioOutputQueue> self = weak.lock();
  if (!self) return;
  Shared& s = *self->shared_;
  std::vector<AudioQueueBuffer*> used;
  bool ended = false;
  std::uint64_t epoch;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    // Pausing and stopping can happen between arming and this point, so everything is checked
    // again under the lock.
    if (generation != s.generation || !s.running || s.paused) return;
    std::uint32_t remaining = s.tickBytes;
    while (remaining > 0 && !s.fifo.empty()) {
      Shared::Queued& head = s.fifo.front();
      // One tick may span buffers. With 320 bytes per tick and a 500-byte head, the first tick
      // takes 320, the next takes the remaining 180 and 140 from the following buffer. The size is
      // read again on each tick, so a buffer's audioDataByteSize must not change while it is
      // queued.
      const std::uint32_t n = std::min(remaining, head.buffer->audioDataByteSize - head.played);
      const std::uint8_t* from = head.buffer->audioData.data() + head.played;
      s.played.insert(s.played.end(), from, from + n);
      head.played += n;
      remaining -= n;
      if (head.played == head.buffer->audioDataByteSize) {
        used.push_back(head.buffer);
        s.fifo.pop_front();
      }
    }
    if (!s.fifo.empty()) {
      armTick(s, weak, kSinkTick);
    } else if (s.stopping) {
      // The last bytes and the end fall in the same tick. A stop that finds the fifo already empty
      // also ends here.
      s.running = s.stopping = s.ticking = false;
      ended = true;
    } else {
      s.ticking = false;  // starved: the next enqueue starts the sink again
    }
    // Read under the same lock that took the buffers, so a stop coming right after is seen as a
    // newer epoch by the blocks posted below.
    epoch = s.stopEpoch;
  }
  for (AudioQueueBuffer* buffer : used) {
    s.ownerLoop->post([weak, buffer, epoch] {
      std::shared_ptr<AudioOutputQueue> q = weak.lock();
      if (!q) return;
      BufferCallback callback;
      {
        std::lock_guard<std::mutex> lock(q->shared_->mu);
        // An immediate stop or a dispose since the tick suppresses the callback. A pause does not
        // change the epoch, so buffers used up before it are still reported.
        if (q->shared_->stopEpoch != epoch || q->shared_->disposed) return;
        callback = q->shared_->callback;
      }
      // Called unlocked because the usual answer is to refill the buffer and call enqueueBuffer,
      // which takes the same non-recursive mutex.
      if (callback) callback(*q, *buffer);
    });
  }
  if (ended) tellListeners(self, s);
}

Result<std::shared_ptr<AudioOutputQueue>> AudioOutputQueue::create(const StreamDescription& format,
                                                                   BufferCallback callback) {
  queueScript().log.record("new");
  {
    std::lock_guard<std::mutex> lock(queueScript().mu);
    // A scripted failure comes before the format check and applies to each create() until it is
    // cleared.
    if (queueScript().createFailure) return *queueScript().createFailure;
  }
  // Written as a negated comparison so that a NaN sample rate is refused too. A frame size of 0
  // would later divide by zero.
  if (format.formatID != kAudioFormatLinearPCM || format.bytesPerFrame == 0 || !(format.sampleRate > 0)) {
    return Status::error(Status::Code::Unsupported, "the output queue plays linear PCM only");
  }
  return std::shared_ptr<AudioOutputQueue>(new AudioOutputQueue(format, std::move(callback)));
}

AudioOutputQueue::AudioOutputQueue(const StreamDescription& format, BufferCallback callback)
    : format_(format), shared_(std::make_shared<Shared>()) {
  shared_->ownerLoop = &RunLoop::current();
  shared_->callback = std::move(callback);
  shared_->bytesPerFrame = format.bytesPerFrame;
  const auto tickFrames = static_cast<std::uint32_t>(std::lround(format.sampleRate * kSinkTick));
  // At 8000 Hz, 0.02 s is 160 frames, or 320 bytes for 2-byte frames. At 20 Hz the rounding gives
  // 0 frames; the minimum of one keeps such a tick from consuming nothing forever.
  shared_->tickBytes = std::max<std::uint32_t>(1, tickFrames) * format.bytesPerFrame;
  shared_->device = makeSerialQueue("audio output");
}

AudioOutputQueue::~AudioOutputQueue() {
  std::lock_guard<std::mutex> lock(shared_->mu);
  // The guard releases the mutex at the end of this body, before the members are destroyed, so
  // shared_ is still alive when it unlocks.
  shared_->disposed = true;
  ++shared_->generation;
}

Result<AudioQueueBuffer*> AudioOutputQueue::allocateBuffer(std::uint32_t bytes, std::uint32_t packetDescriptions) {
  queueScript().log.record("allocateBuffer", std::to_string(bytes));
  std::lock_guard<std::mutex> lock(shared_->mu);
  if (shared_->disposed) return Status::invalidArgument("queue disposed");
  if (bytes == 0) return Status::invalidArgument("empty buffer");
  auto buffer = std::make_unique<AudioQueueBuffer>();
  buffer->audioData.assign(bytes, 0);
  buffer->packetDescriptionCapacity = packetDescriptions;
  // Each buffer has its own allocation, so pointers handed out earlier stay valid when the vector
  // grows.
  shared_->buffers.push_back(std::move(buffer));
  return shared_->buffers.back().get();
}

Status AudioOutputQueue::enqueueBuffer(AudioQueueBuffer* buffer) {
  queueScript().log.record("enqueueBuffer", buffer ? std::to_string(buffer->audioDataByteSize) : "null");
  Shared& s = *shared_;
  std::lock_guard<std::mutex> lock(s.mu);
  if (s.disposed) return Status::invalidArgument("queue disposed");
  // Compares addresses, so null is refused here as well.
  const bool ours = std::any_of(s.buffers.begin(), s.buffers.end(), [buffer](const auto& b) { return b.get() == buffer; });
  if (!ours) return Status::invalidArgument("not a buffer of this queue");
  // Whole frames only: 321 bytes of 2-byte frames are refused. With tickBytes also a multiple of
  // the frame size, the played record never ends inside a frame.
  if (buffer->audioDataByteSize == 0 || buffer->audioDataByteSize > buffer->capacity() ||
      buffer->audioDataByteSize % s.bytesPerFrame != 0) {
    return Status::invalidArgument("bad buffer byte size");
  }
  s.fifo.push_back({buffer, 0});
  // Wakes a running sink that had starved. If a tick is pending it will find this buffer by
  // itself, and a stopped or paused queue waits for start().
  if (s.running && !s.paused && !s.ticking) armTick(s, weak_from_this(), kSinkTick);
  return Status::ok();
}

Status AudioOutputQueue::addRunningListener(RunningListener listener) {
  queueScript().log.record("addRunningListener");
  std::lock_guard<std::mutex> lock(shared_->mu);
  // A listener hears of later changes only; one added while the queue runs is not told that it
  // started.
  shared_->listeners.push_back(std::move(listener));
  return Status::ok();
}

Status AudioOutputQueue::start() {
  queueScript().log.record("start");
  {
    std::lock_guard<std::mutex> lock(queueScript().mu);
    if (queueScript().startFailure) return *queueScript().startFailure;
  }
  Shared& s = *shared_;
  bool began = false;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.disposed) return Status::invalidArgument("queue disposed");
    if (s.running && !s.paused) return Status::ok();
    // False when resuming from a pause, so the listeners hear of a real start and not of a resume.
    began = !s.running;
    s.running = true;
    s.paused = false;
    // Bumping the generation and clearing ticking leaves the tick armed below as the only valid
    // one.
    ++s.generation;
    s.ticking = false;
    // stopping matters after a draining stop made during a pause: even with an empty fifo, one
    // tick is needed to end the queue and tell the listeners. Otherwise an empty queue waits for
    // enqueueBuffer.
    if (!s.fifo.empty() || s.stopping) armTick(s, weak_from_this(), kSinkTick);
  }
  if (began) tellListeners(shared_from_this(), s);
  return Status::ok();
}

Status AudioOutputQueue::pause() {
  queueScript().log.record("pause");
  std::lock_guard<std::mutex> lock(shared_->mu);
  if (shared_->disposed) return Status::invalidArgument("queue disposed");
  if (!shared_->running) return Status::ok();
  // running stays true and the fifo is untouched, so the head keeps its played offset for the
  // resume.
  shared_->paused = true;
  shared_->ticking = false;
  ++shared_->generation;
  return Status::ok();
}

Status AudioOutputQueue::stop(bool immediate) {
  queueScript().log.record("stop", immediate ? "immediate" : "drain");
  Shared& s = *shared_;
  {
    std::lock_guard<std::mutex> lock(s.mu);
    if (s.disposed) return Status::invalidArgument("queue disposed");
    if (!s.running) return Status::ok();
    if (!immediate) {
      s.stopping = true;
      // A pending tick will drain the rest and end. A starved sink has none, so one is armed at
      // once. While paused, nothing is armed; start() does it.
      if (!s.paused && !s.ticking) armTick(s, weak_from_this(), 0);
      return Status::ok();
    }
    s.running = s.paused = s.stopping = s.ticking = false;
    ++s.generation;
    // Also drops callbacks for buffers that were used up but not yet reported, so the owner does
    // not refill a stopped queue.
    ++s.stopEpoch;
    s.fifo.clear();
  }
  tellListeners(shared_from_this(), s);
  return Status::ok();
}

Status AudioOutputQueue::dispose() {
  queueScript().log.record("dispose");
  std::lock_guard<std::mutex> lock(shared_->mu);
  // Set for good: enqueueing, starting, pausing and stopping are refused from here on. The buffers
  // vector is left alone, so the memory is released with the queue object and not under a block
  // already posted.
  shared_->disposed = true;
  shared_->running = shared_->paused = shared_->stopping = shared_->ticking = false;
  ++shared_->generation;
  ++shared_->stopEpoch;
  shared_->fifo.clear();
  return Status::ok();
}

Status AudioOutputQueue::setVolume(double volume) {
  queueScript().log.record("setVolume", shortestDoubleText(volume));
  std::lock_guard<std::mutex> lock(shared_->mu);
  // Kept for volume() alone; tick() copies the samples unscaled, so playedPcm() is the same at any
  // volume.
  shared_->volume = std::clamp(volume, 0.0, 1.0);
  return Status::ok();
}

double AudioOutputQueue::volume() const {
  std::lock_guard<std::mutex> lock(shared_->mu);
  return shared_->volume;
}

bool AudioOutputQueue::isRunning() const {
  std::lock_guard<std::mutex> lock(shared_->mu);
  return shared_->running;
}

std::vector<std::uint8_t> AudioOutputQueue::playedPcm() const {
  std::lock_guard<std::mutex> lock(shared_->mu);
  // Returns a copy, since the sink may append to the vector, and so move its storage, once the
  // lock is released.
  return shared_->played;
}

std::uint64_t AudioOutputQueue::playedFrames() const {
  std::lock_guard<std::mutex> lock(shared_->mu);
  return shared_->played.size() / shared_->bytesPerFrame;
}

std::vector<MediaCall> AudioOutputQueue::calls() { return queueScript().log.calls(); }

std::vector<std::string> AudioOutputQueue::callSummary() { return queueScript().log.summary(); }

void AudioOutputQueue::setCreateFailure(std::optional<Status> failure) {
  std::lock_guard<std::mutex> lock(queueScript().mu);
  // An OK status counts as no failure, so passing either that or nullopt clears the script.
  queueScript().createFailure = failure && !failure->isOk() ? failure : std::nullopt;
}

void AudioOutputQueue::setStartFailure(std::optional<Status> failure) {
  std::lock_guard<std::mutex> lock(queueScript().mu);
  queueScript().startFailure = failure && !failure->isOk() ? failure : std::nullopt;
}

// Resets the script and the log only; queues already made keep their state and go on playing.
void AudioOutputQueue::resetForTesting() {
  {
    std::lock_guard<std::mutex> lock(queueScript().mu);
    queueScript().createFailure.reset();
    queueScript().startFailure.reset();
  }
  queueScript().log.clear();
}

}  // namespace platform::media
