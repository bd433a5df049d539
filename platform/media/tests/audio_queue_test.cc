/*
 * Drives AudioOutputQueue the way a voice player does, reading a WAV file through AudioFile and
 * comparing what the sink played with the file's own samples. FilePlayer joins the two: it fills
 * three buffers, starts the queue, refills a buffer when its callback hands it back, and asks for
 * a drain when the file ends. Buffer callbacks run on the loop of the thread that made the queue,
 * while the running listener runs off the main thread, so the state each one touches is guarded
 * differently. The other tests cover the reader's packet arithmetic and the inputs that reader and
 * queue refuse.
 */
#include "platform/media/audio_queue.h"

#include <atomic>
#include <mutex>
#include <set>

#include "platform/media/audio_file.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/media/wav_format.h"
#include "platform/runloop.h"
#include "platform/thread.h"

namespace platform::media {
namespace {

// The voice fixture rewritten with the 20-byte "fmt " chunk the voice
// decoder writes (4 extra bytes of zeros).
std::string withTwentyByteFmt(const std::string& wav) {
  // Bytes 0 to 15 run through the "fmt " tag, 16 to 19 hold the chunk size, 20 to 35 its 16-byte
  // body, and the rest follows from 36. The source must have that plain layout, since the offsets
  // are fixed.
  std::string out = wav.substr(0, 16);
  putLe32(out, 20);
  out += wav.substr(20, 16);
  out.append(4, '\0');
  out += wav.substr(36);
  // The RIFF size leaves out its own tag and size field, hence the 8. The file grew by 4 bytes, so
  // the old value would be 4 too small.
  const auto riff = static_cast<std::uint32_t>(out.size() - 8);
  // The size is overwritten in place at offset 4, lowest byte first; putLe32 above adds to the end
  // of the string instead.
  out.replace(4, 4, std::string{static_cast<char>(riff & 0xFF), static_cast<char>((riff >> 8) & 0xFF),
                                static_cast<char>((riff >> 16) & 0xFF), static_cast<char>(riff >> 24)});
  return out;
}

// A failed read marks the test as failed and gives an empty list, so the caller's comparison can
// still run.
std::vector<std::uint8_t> samplesOf(const std::string& path) {
  Result<PcmClip> clip = readWavFile(path);
  EXPECT_TRUE(clip.ok());
  return clip.ok() ? std::vector<std::uint8_t>(clip->bytes.begin(), clip->bytes.end()) : std::vector<std::uint8_t>{};
}

// A file player over the queue, in the shape the voice player takes: three
// buffers filled from the file on the loop of the thread that made it, a
// drain when the file ends, and a running listener.
class FilePlayer {
 public:
  // 16384 bytes are 8192 frames of 2 bytes, about 1.02 s at 8000 frames a second, so three full
  // buffers hold roughly three seconds.
  static constexpr std::uint32_t kBufferBytes = 16384;

  // The file is opened first because the queue is created with its data format. Both callbacks
  // hold this, so the player must stay at one address while the queue can still call it.
  explicit FilePlayer(const std::string& path) : file_(AudioFile::open(path).value()) {
    queue_ = *AudioOutputQueue::create(file_->dataFormat(), [this](AudioOutputQueue& q, AudioQueueBuffer& b) {
      callbackThreads_.insert(Thread::currentName());
      fill(q, b);
    });
    queue_->addRunningListener([this](AudioOutputQueue& q) {
      const bool running = q.isRunning();
      std::function<void()> stopped;
      {
        // The listener runs on another thread than the test that reads these lists, so writes here
        // and reads in the accessors share one mutex.
        std::lock_guard<std::mutex> lock(mu_);
        runningSeen_.push_back(running);
        listenerOnMain_.push_back(isMainThread());
        // The handler is copied under the lock and called after it is released. Called inside, a
        // handler that used runningSeen() would lock the same non-recursive mutex twice and hang.
        if (!running) stopped = onStopped;
      }
      if (stopped) stopped();
    });
    // The queue hands out plain pointers, and this class keeps them for refilling without ever
    // freeing them.
    for (auto& b : buffers_) b = *queue_->allocateBuffer(kBufferBytes);
  }

  void start() {
    packet_ = 0;
    done_ = false;
    // All three buffers are queued before the queue starts, so sound is waiting when playback
    // begins. It also means fill() first runs directly on the caller's thread, not from a
    // callback.
    for (AudioQueueBuffer* b : buffers_) fill(*queue_, *b);
    // ASSERT_TRUE returns from start() alone. The calling test carries on after a failure here,
    // with the failure recorded.
    ASSERT_TRUE(queue_->start().isOk());
  }

  std::int64_t packet() const { return packet_; }
  AudioOutputQueue& queue() { return *queue_; }
  std::vector<bool> runningSeen() {
    std::lock_guard<std::mutex> lock(mu_);
    return runningSeen_;
  }
  std::vector<bool> listenerOnMain() {
    std::lock_guard<std::mutex> lock(mu_);
    return listenerOnMain_;
  }
  // No lock here: the set is written by buffer callbacks, so read it on the thread whose loop runs
  // them. The worker test does so after its loop has ended.
  std::set<std::string> callbackThreads() const { return callbackThreads_; }
  // Called on the listener's thread when running drops to 0.
  std::function<void()> onStopped;

 private:
  // Reads one buffer's worth from packet_ and queues it. With 2-byte packets a full buffer asks
  // for 16384 / 2 = 8192 packets, and the last read may bring fewer.
  void fill(AudioOutputQueue& q, AudioQueueBuffer& b) {
    // Buffers still come back while the queue drains. Without this check each of them would read
    // at the end again and repeat the stop.
    if (done_) return;
    auto read = file_->readPackets(packet_, b.capacity() / file_->maximumPacketSize(), b.audioData);
    ASSERT_TRUE(read.ok());
    if (read->packets == 0) {
      done_ = true;
      // A stop with false lets the buffers already queued play out; true would cut them off and
      // lose the end of the file.
      q.stop(false);
      return;
    }
    // The size has to be set before the buffer is queued, because a short last read fills just
    // part of the buffer and the rest must not be played.
    b.audioDataByteSize = read->bytes;
    ASSERT_TRUE(q.enqueueBuffer(&b).isOk());
    packet_ += read->packets;
  }

  std::unique_ptr<AudioFile> file_;
  std::shared_ptr<AudioOutputQueue> queue_;
  AudioQueueBuffer* buffers_[3] = {};
  std::int64_t packet_ = 0;
  bool done_ = false;
  std::set<std::string> callbackThreads_;
  std::mutex mu_;
  std::vector<bool> runningSeen_;
  std::vector<bool> listenerOnMain_;
};

class AudioQueueTest : public AudioTest {};

TEST_F(AudioQueueTest, AFileWithA16Or20ByteFmtChunkReadsAlike) {
  const std::string wav = bytesOf(voiceWavFixture());
  ASSERT_TRUE(atomicWrite(path("fmt20.wav"), withTwentyByteFmt(wav)).isOk());
  auto plain = AudioFile::open(voiceWavFixture());
  auto twenty = AudioFile::open(path("fmt20.wav"));
  ASSERT_TRUE(plain.ok() && twenty.ok()) << twenty.status().toString();
  // Confirms that the rewritten file really carries the longer chunk; otherwise the comparison
  // would be between two files of the same shape.
  EXPECT_EQ(le32(reinterpret_cast<const unsigned char*>(bytesOf(path("fmt20.wav")).data() + 16)), 20u);

  const StreamDescription expected{8000, kAudioFormatLinearPCM,
                                   kAudioFormatFlagIsSignedInteger | kAudioFormatFlagIsPacked, 2, 1, 2, 1, 16, 0};
  // Pointers to the opened files are enough here, as the unique owners inside the results cannot
  // be copied into the list.
  for (const auto* file : {&*plain, &*twenty}) {
    EXPECT_EQ((*file)->dataFormat(), expected);
    EXPECT_EQ((*file)->maximumPacketSize(), 2u);
    EXPECT_EQ((*file)->magicCookieSize(), 0u);
    EXPECT_EQ((*file)->channelLayoutSize(), 0u);
    EXPECT_EQ((*file)->packetCount(), samplesOf(voiceWavFixture()).size() / 2);
  }
  // Packets from an index: the same bytes from both, ending at the file's end.
  const std::vector<std::uint8_t> samples = samplesOf(voiceWavFixture());
  std::vector<std::uint8_t> a(200), b(200);
  auto ra = (*plain)->readPackets(1000, 100, a);
  auto rb = (*twenty)->readPackets(1000, 100, b);
  ASSERT_TRUE(ra.ok() && rb.ok());
  EXPECT_EQ(ra->packets, 100u);
  EXPECT_EQ(a, b);
  // Packet 1000 starts at sample byte 2000, as a packet is one 2-byte frame.
  EXPECT_TRUE(std::equal(a.begin(), a.end(), samples.begin() + 2000));
  const auto last = static_cast<std::int64_t>((*plain)->packetCount());
  // Asking for 100 packets with 3 left gives 3, and asking at the very end gives 0 without an
  // error. FilePlayer relies on that 0 to notice the end of the file.
  EXPECT_EQ((*plain)->readPackets(last - 3, 100, a)->packets, 3u);
  EXPECT_EQ((*plain)->readPackets(last, 100, a)->packets, 0u);
}

TEST_F(AudioQueueTest, TheReaderRefusesWhatIsNotLinearPcmWav) {
  std::string wav = bytesOf(voiceWavFixture());
  // Each case breaks one thing: a chunk size of 14 at offset 16, a format tag of 6 at offset 20, a
  // file cut at 36 before its data chunk, and text with no header. The explicit lengths keep the
  // zero bytes in the literals.
  const struct {
    const char* name;
    std::string bytes;
    Status::Code code;
  } cases[] = {
      {"short-fmt.wav", wav.substr(0, 16) + std::string("\x0e\0\0\0", 4) + wav.substr(20), Status::Code::InvalidArgument},
      {"alaw.wav", wav.substr(0, 20) + std::string("\x06\0", 2) + wav.substr(22), Status::Code::InvalidArgument},
      {"no-data.wav", wav.substr(0, 36), Status::Code::InvalidArgument},
      {"text.wav", "hello", Status::Code::InvalidArgument},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(atomicWrite(path(c.name), c.bytes).isOk());
    EXPECT_EQ(AudioFile::open(path(c.name)).status().code(), c.code) << c.name;
  }
  EXPECT_EQ(AudioFile::open(path("absent.wav")).status().code(), Status::Code::NotFound);
}

TEST_F(AudioQueueTest, TheSinkPlaysTheFileAtItsRateAndADrainedQueueStopsOffMain) {
  FilePlayer player(voiceWavFixture());
  const std::vector<std::uint8_t> samples = samplesOf(voiceWavFixture());
  const double seconds = samples.size() / 16000.0;
  player.start();
  EXPECT_TRUE(player.queue().isRunning());
  VirtualTime::advance(1.0);
  // One second is 8000 frames; the allowance of 160 frames is 20 ms.
  EXPECT_NEAR(player.queue().playedFrames(), 8000.0, 160.0);  // real rate
  VirtualTime::advance(seconds - 1.0 - 0.1);
  EXPECT_TRUE(player.queue().isRunning());
  // The clock stood 0.1 s before the end, so this goes 0.2 s past it and leaves the drain time to
  // finish.
  VirtualTime::advance(0.3);
  EXPECT_FALSE(player.queue().isRunning());
  EXPECT_EQ(player.queue().playedPcm(), samples);
  EXPECT_EQ(player.runningSeen(), (std::vector<bool>{true, false}));
  // The listener ran off the main thread both times, although the buffer callbacks checked next
  // ran on main.
  EXPECT_EQ(player.listenerOnMain(), (std::vector<bool>{false, false}));
  EXPECT_EQ(player.callbackThreads(), std::set<std::string>{"main"});
}

TEST_F(AudioQueueTest, BufferCallbacksRunOnTheLoopOfTheThreadThatMadeTheQueue) {
  std::atomic<bool> done{false};
  std::set<std::string> callbackThreads;
  std::vector<std::uint8_t> played;
  Thread worker("voice worker", [&] {
    RunLoop& loop = RunLoop::current();
    // The player is built inside the worker, because the creating thread decides which loop
    // receives the buffer callbacks.
    FilePlayer player(voiceWavFixture());
    // onStopped runs on the listener's thread, so it posts the stop to the worker's loop instead
    // of ending the loop from outside. It is set before start() so that the drop to not running
    // cannot be missed.
    player.onStopped = [&loop] { loop.post([&loop] { loop.stop(); }); };
    player.start();
    loop.run();
    // The results are copied out before done is set and before the player goes away; the main
    // thread reads them after the join.
    callbackThreads = player.callbackThreads();
    played = player.queue().playedPcm();
    done = true;
  });
  ASSERT_TRUE(VirtualTime::runUntil([&] { return done.load(); }, 10));
  worker.join();
  EXPECT_EQ(callbackThreads, std::set<std::string>{"voice worker"});
  EXPECT_EQ(played, samplesOf(voiceWavFixture()));
}

TEST_F(AudioQueueTest, PauseAndResumeContinueAtTheSamePacket) {
  FilePlayer player(voiceWavFixture());
  player.start();
  VirtualTime::advance(0.5);
  ASSERT_TRUE(player.queue().pause().isOk());
  const std::uint64_t atPause = player.queue().playedFrames();
  EXPECT_NEAR(static_cast<double>(atPause), 4000.0, 160.0);
  VirtualTime::advance(10);
  // The count of played frames must be exactly the same after ten seconds of pause, with no
  // tolerance.
  EXPECT_EQ(player.queue().playedFrames(), atPause);
  EXPECT_TRUE(player.queue().isRunning());  // paused, not stopped
  ASSERT_TRUE(player.queue().start().isOk());
  VirtualTime::advance(5);
  EXPECT_FALSE(player.queue().isRunning());
  EXPECT_EQ(player.queue().playedPcm(), samplesOf(voiceWavFixture()));  // no gap, no repeat
}

TEST_F(AudioQueueTest, AnImmediateStopEndsAtOnce) {
  FilePlayer player(voiceWavFixture());
  player.start();
  VirtualTime::advance(0.4);
  const std::int64_t packetAtStop = player.packet();
  ASSERT_TRUE(player.queue().stop(true).isOk());
  // No time passes between the stop and this check, unlike a drain, which keeps the queue running
  // until its buffers are played.
  EXPECT_FALSE(player.queue().isRunning());
  const std::uint64_t played = player.queue().playedFrames();
  VirtualTime::advance(5);
  EXPECT_EQ(player.queue().playedFrames(), played);
  EXPECT_EQ(player.packet(), packetAtStop);  // no buffer callback after the stop
  EXPECT_EQ(player.runningSeen(), (std::vector<bool>{true, false}));
  EXPECT_TRUE(player.queue().dispose().isOk());
  EXPECT_EQ(AudioOutputQueue::callSummary().front(), "new");
}

TEST_F(AudioQueueTest, ScriptedFailuresAndForeignBuffersAreRefused) {
  StreamDescription format = (*AudioFile::open(voiceWavFixture()))->dataFormat();
  AudioOutputQueue::setCreateFailure(Status::error(Status::Code::Internal, "no device"));
  EXPECT_FALSE(AudioOutputQueue::create(format, nullptr).ok());
  AudioOutputQueue::setCreateFailure(std::nullopt);
  auto queue = *AudioOutputQueue::create(format, nullptr);
  auto other = *AudioOutputQueue::create(format, nullptr);
  AudioQueueBuffer* foreign = *other->allocateBuffer(64);
  // The size is a valid whole number of frames, so the refusal can come just from the buffer
  // belonging to another queue.
  foreign->audioDataByteSize = 64;
  EXPECT_EQ(queue->enqueueBuffer(foreign).code(), Status::Code::InvalidArgument);
  AudioQueueBuffer* odd = *queue->allocateBuffer(64);
  odd->audioDataByteSize = 63;  // half a frame
  EXPECT_EQ(queue->enqueueBuffer(odd).code(), Status::Code::InvalidArgument);
  AudioOutputQueue::setStartFailure(Status::error(Status::Code::Internal, "busy"));
  // A refused start leaves the queue not running, so the caller need not stop it.
  EXPECT_FALSE(queue->start().isOk());
  EXPECT_FALSE(queue->isRunning());
  format.formatID = 0x2E6D7033;  // '.mp3'
  EXPECT_EQ(AudioOutputQueue::create(format, nullptr).status().code(), Status::Code::Unsupported);
}

}  // namespace
}  // namespace platform::media
