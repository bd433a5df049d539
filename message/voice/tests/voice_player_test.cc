// The voice player over the platform's output queue and its sink: buffer
// sizing, play, pause and resume at the same packet, another file, stops,
// "playbackQueueStopped" on main, the animated view, set-up failures.
#include "message/voice/audio_play_for_ios6.h"

#include "message/voice/amr_to_wav.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/notification_center.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/ui/image_view.h"

namespace message {
namespace {

using platform::VirtualTime;
using platform::media::AudioOutputQueue;
using platform::media::bytesOf;

// Each test plays one decoded clip and compares what the sink received with the WAV file's own
// samples. The recorder counts the stop notices of all players in the test.
class VoicePlayerTest : public platform::media::AudioTest {
 protected:
  VoicePlayerTest() {
    // The speech fixture as players get it: decoded into a 48-byte-header WAV.
    voiceWav_ = path("voice.wav");
    EXPECT_GT(convertAmrFileToWavFile(platform::media::voiceAmrFixture(), voiceWav_), 0);
    samples_ = bytesOf(voiceWav_).substr(kDecodedWavHeaderSize);
    // 8000 samples a second of two bytes each.
    seconds_ = samples_.size() / 16000.0;
  }
  // Reads the player's current queue, which must exist. A new queue starts with nothing played, so
  // this covers only the latest set-up, while a resumed queue keeps what it played before the
  // pause.
  std::string played(const AudioPlayForIOS6& p) const {
    auto pcm = p.player()->queue()->playedPcm();
    return std::string(pcm.begin(), pcm.end());
  }
  std::size_t stoppedCount() const { return recorder_.count(kPlaybackQueueStoppedNotification); }

  std::string voiceWav_;
  std::string samples_;
  double seconds_ = 0;
  platform::NotificationRecorder recorder_;
};

TEST_F(VoicePlayerTest, BuffersHoldHalfASecondWithinTheirBounds) {
  using platform::media::StreamDescription;
  const StreamDescription voice{8000, platform::media::kAudioFormatLinearPCM, 12, 2, 1, 2, 1, 16, 0};
  const StreamDescription stereo44k{44100, platform::media::kAudioFormatLinearPCM, 12, 4, 1, 4, 2, 16, 0};
  const StreamDescription variable{44100, 0x61616320, 0, 0, 1024, 0, 2, 0, 0};
  const StreamDescription noFrames{8000, 0x61616320, 0, 0, 0, 0, 1, 0, 0};
  // With 0 frames per packet, half a second cannot be turned into a number of packets, so the size
  // falls back to a fixed one.
  const struct {
    StreamDescription format;
    std::uint32_t maxPacket;
    std::uint32_t bytes;
    std::uint32_t packets;
  } cases[] = {
      {voice, 2, 16384, 8192},        // 8000 bytes raised to the minimum
      {stereo44k, 4, 65536, 16384},   // 88,200 bytes cut to the maximum
      {variable, 600, 16384, 27},     // 12,919 bytes raised
      {noFrames, 100000, 100000, 1},  // the larger of 65,536 and one packet
      {noFrames, 0, 65536, 0},
      {StreamDescription{1e12, platform::media::kAudioFormatLinearPCM, 12, 2, 1, 2, 1, 16, 0}, 2, 65536, 32768},
  };
  for (const auto& c : cases) {
    // Half a second of packets times the largest packet, held between 16,384 and 65,536 bytes;
    // packets per read is that size divided by the packet, rounded down. For `variable`, 44100 /
    // 1024 * 0.5 is about 21.5 packets, and 16384 / 600 gives 27. A packet size of 0 must give 0
    // packets, not a division by zero. The 1e12 Hz case asks for 1e12 bytes, more than 32 bits
    // hold, and must still end at the maximum.
    const AQPlayer::BufferSizing s = AQPlayer::deriveBufferSize(c.format, c.maxPacket, 0.5);
    EXPECT_EQ(s.bytes, c.bytes) << c.format.sampleRate << " " << c.maxPacket;
    EXPECT_EQ(s.packetsPerRead, c.packets) << c.format.sampleRate << " " << c.maxPacket;
  }
}

TEST_F(VoicePlayerTest, AFilePlaysWholeOnThreeBuffersAndEndsWithOneNoticeOnMain) {
  AudioPlayForIOS6 audio;
  auto gif = std::make_shared<platform::ui::ImageView>();
  gif->setAnimationImages({platform::ui::Image(), platform::ui::Image()});
  audio.setAutoGif(gif);
  audio.playAudio(voiceWav_);
  const AQPlayer& player = *audio.player();
  EXPECT_EQ(player.packetsPerRead(), 8192u);
  EXPECT_EQ(player.dataFormat().sampleRate, 8000);
  EXPECT_EQ(*player.filePath(), voiceWav_);
  EXPECT_TRUE(gif->isAnimating());
  const std::vector<std::string> calls = AudioOutputQueue::callSummary();
  // Three buffers of 8192 samples hold about 3.07 s, each one a little over a second of sound.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "allocateBuffer(16384)"), 3);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "setVolume(1)"), 1);
  VirtualTime::settle();
  EXPECT_EQ(player.isRunning(), 1u);

  VirtualTime::advance(seconds_ - 0.1);
  EXPECT_EQ(player.isRunning(), 1u);  // no sleeping through the clip: the sink plays it
  EXPECT_EQ(stoppedCount(), 0u);
  // Together with the step before, this lands 0.2 s past the end of the clip.
  VirtualTime::advance(0.3);
  EXPECT_EQ(player.isRunning(), 0u);
  EXPECT_TRUE(player.isDone());
  // The whole clip has to arrive, so the end of the file must not cut off buffers still queued.
  EXPECT_EQ(played(audio), samples_);
  ASSERT_EQ(stoppedCount(), 1u);
  EXPECT_EQ(recorder_.named(kPlaybackQueueStoppedNotification)[0].thread, "main");
  // An owner forwards the notice; the view stops.
  audio.playbackQueueStopped(platform::Notification{kPlaybackQueueStoppedNotification, {}, {}});
  EXPECT_FALSE(gif->isAnimating());
  EXPECT_FALSE(audio.stopPlayAudio());
  EXPECT_FALSE(audio.pausePlayAudio());
  // Calls made after the end return false and must not cause a second notice later.
  VirtualTime::advance(5);
  EXPECT_EQ(stoppedCount(), 1u);
}

TEST_F(VoicePlayerTest, PauseThenResumeContinuesAtTheSamePacket) {
  AudioPlayForIOS6 audio;
  audio.playAudio(voiceWav_);
  VirtualTime::advance(0.5);
  ASSERT_TRUE(audio.pausePlayAudio());
  const std::size_t atPause = played(audio).size();
  // Two bytes per sample, so 0.5 s is 4000 samples; the tolerance of 160 is 20 ms.
  EXPECT_NEAR(atPause / 2.0, 4000.0, 160.0);
  const std::int64_t packet = audio.player()->currentPacket();
  VirtualTime::advance(10);
  EXPECT_EQ(played(audio).size(), atPause);
  EXPECT_EQ(audio.player()->isRunning(), 1u);  // paused, not stopped
  EXPECT_EQ(stoppedCount(), 0u);

  audio.playAudioSupportResume(voiceWav_);
  EXPECT_EQ(audio.player()->currentPacket(), packet);  // no refill from the start
  // Only seconds_ - 0.5 of the clip is left, so this runs well past its end.
  VirtualTime::advance(seconds_ + 1);
  EXPECT_EQ(played(audio), samples_);  // no gap, no repeat
  EXPECT_EQ(stoppedCount(), 1u);
}

TEST_F(VoicePlayerTest, AnotherFileOrAStoppedOneStartsFromItsBeginning) {
  // Decoded from the same fixture, so its samples equal samples_ and only the path tells the two
  // files apart. A frame decodes to 320 bytes.
  ASSERT_EQ(convertAmrFileToWavFile(platform::media::voiceAmrFixture(), path("second.wav")), static_cast<int>(samples_.size() / 320));
  AudioPlayForIOS6 audio;
  audio.playAudio(voiceWav_);
  VirtualTime::advance(0.5);
  ASSERT_TRUE(audio.pausePlayAudio());
  // The player is paused, but on another path, so this must start afresh instead of resuming.
  audio.playAudioSupportResume(path("second.wav"));
  EXPECT_EQ(*audio.player()->filePath(), path("second.wav"));
  VirtualTime::advance(seconds_ + 1);
  EXPECT_EQ(played(audio), samples_);  // the new queue played the whole second file
  EXPECT_EQ(stoppedCount(), 1u);       // the first queue was disposed of silently

  // Stopped: the same path plays again from the beginning.
  audio.playAudioSupportResume(path("second.wav"));
  VirtualTime::advance(0.3);
  ASSERT_TRUE(audio.stopPlayAudio());
  audio.playAudioSupportResume(path("second.wav"));
  VirtualTime::advance(seconds_ + 1);
  // A resume at 0.3 s would leave the new queue without the beginning of the clip, and this
  // comparison would fail.
  EXPECT_EQ(played(audio), samples_);
}

TEST_F(VoicePlayerTest, AStopEndsAtOnceWithOneNoticeOnMain) {
  AudioPlayForIOS6 audio;
  EXPECT_FALSE(audio.stopPlayAudio());  // no player yet
  EXPECT_FALSE(audio.pausePlayAudio());
  auto gif = std::make_shared<platform::ui::ImageView>();
  gif->setAnimationImages({platform::ui::Image(), platform::ui::Image()});
  audio.setAutogif(gif);
  audio.playAudio(voiceWav_);
  VirtualTime::advance(0.4);
  ASSERT_TRUE(audio.stopPlayAudio());
  // The stop call itself ends the animation; no owner has to forward the notice, as one does after
  // a natural end.
  EXPECT_FALSE(gif->isAnimating());
  EXPECT_EQ(audio.player()->isRunning(), 0u);
  const std::size_t at = played(audio).size();
  VirtualTime::advance(5);
  EXPECT_EQ(played(audio).size(), at);
  ASSERT_EQ(stoppedCount(), 1u);
  EXPECT_EQ(recorder_.named(kPlaybackQueueStoppedNotification)[0].thread, "main");
  EXPECT_FALSE(audio.stopPlayAudio());

  // Stopped in the same turn as it started, before the queue's listener
  // reported the start.
  audio.playAudio(voiceWav_);
  // Already 1 before any time has passed, which is what lets the stop below find something to
  // stop.
  EXPECT_EQ(audio.player()->isRunning(), 1u);
  ASSERT_TRUE(audio.stopPlayAudio());
  VirtualTime::advance(1);
  EXPECT_EQ(audio.player()->isRunning(), 0u);
  // One notice from the first stop and one from this early one.
  EXPECT_EQ(stoppedCount(), 2u);

  // A stop followed at once by another file still announces the stop once.
  audio.playAudio(voiceWav_);
  VirtualTime::advance(0.4);
  // Counting restarts at 0, so the stop below accounts for the single notice expected.
  recorder_.clear();
  ASSERT_TRUE(audio.stopPlayAudio());
  audio.playAudio(voiceWav_);
  // Long enough for the notice to be delivered, too short for the new clip to end and add its own.
  VirtualTime::advance(0.1);
  EXPECT_EQ(stoppedCount(), 1u);
  audio.stopPlayAudio();
}

TEST_F(VoicePlayerTest, AClipShorterThanTheBuffersEndsAndAnEmptyOneToo) {
  const std::string amr = bytesOf(platform::media::voiceAmrFixture());
  // The magic and 25 frames of 20 bytes, 506 bytes in all. They decode to 25 * 160 = 4000 samples,
  // or 8000 bytes, less than one 16,384-byte buffer, so the first read already meets the end of
  // the file.
  ASSERT_TRUE(platform::atomicWrite(path("short.amr"), amr.substr(0, 6 + 25 * 20)).isOk());
  ASSERT_EQ(convertAmrFileToWavFile(path("short.amr"), path("short.wav")), 25);  // 0.5 s, one buffer
  AudioPlayForIOS6 audio;
  audio.playAudio(path("short.wav"));
  VirtualTime::advance(1);
  EXPECT_EQ(audio.player()->isRunning(), 0u);
  EXPECT_EQ(played(audio).size(), 25u * 320u);
  EXPECT_EQ(stoppedCount(), 1u);

  // A header with no samples: nothing can be queued, yet the player must still come to rest and
  // announce it, which makes the second notice.
  ASSERT_TRUE(platform::atomicWrite(path("empty.wav"), decodedWavHeader(0)).isOk());
  audio.playAudio(path("empty.wav"));
  VirtualTime::advance(1);
  EXPECT_EQ(audio.player()->isRunning(), 0u);
  EXPECT_EQ(stoppedCount(), 2u);
}

TEST_F(VoicePlayerTest, SetUpFailuresArePrintedAndNothingPlays) {
  AudioPlayForIOS6 audio;
  auto gif = std::make_shared<platform::ui::ImageView>();
  gif->setAnimationImages({platform::ui::Image(), platform::ui::Image()});
  audio.setAutoGif(gif);
  const struct {
    const char* name;
    std::string path;
    std::optional<platform::Status> createFailure;
    const char* printed;
  } cases[] = {
      {"missing file", path("absent.wav"), std::nullopt, "Error: can't open file (-43)\n"},
      {"no path", "", std::nullopt, "can't parse file path\n"},
      {"not a WAV file", platform::media::voiceAmrFixture(), std::nullopt,
       "Error: couldn't get file's data format (-50)\n"},
      // The start sets the queue up once more for the file it holds.
      {"no queue", voiceWav_, platform::Status::error(platform::Status::Code::Unsupported, "no device"),
       "Error: AudioQueueNew failed ('fmt?')\nError: AudioQueueNew failed ('fmt?')\n"},
  };
  for (const auto& c : cases) {
    // Set anew for each case; std::nullopt lets queues be created normally, so the other cases
    // fail for their own reasons.
    AudioOutputQueue::setCreateFailure(c.createFailure);
    ::testing::internal::CaptureStderr();
    audio.playAudio(c.path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed) << c.name;
    EXPECT_FALSE(gif->isAnimating()) << c.name;
    EXPECT_EQ(audio.player()->isRunning(), 0u) << c.name;
    // A failed set-up leaves no queue at all, not even one from an earlier case.
    EXPECT_EQ(audio.player()->queue(), nullptr) << c.name;
  }
  AudioOutputQueue::setCreateFailure(std::nullopt);
  // A queue that will not start: a non-zero status, no animation.
  AudioOutputQueue::setStartFailure(platform::Status::error(platform::Status::Code::Internal, "busy"));
  audio.playAudio(voiceWav_);
  EXPECT_FALSE(gif->isAnimating());
  // Gives a late report from the queue time to arrive; it must not turn the player to running.
  VirtualTime::advance(1);
  EXPECT_EQ(audio.player()->isRunning(), 0u);
}

// Four printable bytes print as quoted text, highest byte first. Other codes print in decimal up
// to 199999 either side of zero, and beyond that as 32-bit hex, where a negative code shows its
// two's complement: -200000 is 2^32 - 200000, or 0xfffcf2c0. 0x7F000001 has unprintable bytes and
// is large, so it falls to hex.
TEST_F(VoicePlayerTest, StatusCodesPrintAsTextDecimalOrHex) {
  const struct {
    std::int32_t code;
    const char* text;
  } cases[] = {
      {0x666D743F, "'fmt?'"}, {-50, "-50"}, {0, "0"}, {199999, "199999"}, {-199999, "-199999"},
      {200000, "0x30d40"},    {-200000, "0xfffcf2c0"}, {0x7F000001, "0x7f000001"},
  };
  for (const auto& c : cases) EXPECT_EQ(audioStatusText(c.code), c.text) << c.code;
  EXPECT_EQ(audioStatusCode(platform::Status::ok()), 0);
}

}  // namespace
}  // namespace message
