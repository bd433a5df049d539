/*
 * Plays the voice fixtures through AudioPlayer on virtual time and compares position, finish
 * reports and errors with numbers worked out from the file bytes. VirtualTime::advance moves the
 * clock and lets due callbacks run, while settle lets posted work arrive. Player and remote
 * control handlers are expected on the main thread and after the call that caused them, so the
 * tests look once before the loop runs and again afterwards. The last test puts NowPlaying through
 * the same pattern of raise, settle and check.
 */
#include "platform/media/audio_player.h"

#include <optional>

#include "platform/media/amr_file.h"
#include "platform/media/now_playing.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/runloop.h"

namespace platform::media {
namespace {

class AudioPlayerTest : public AudioTest {};

TEST_F(AudioPlayerTest, WavAndAmrFixturesPlayForTheirDurations) {
  const std::size_t amrFrames = amrFrameCount(*readWholeFile(voiceAmrFixture()));
  const std::size_t wavBytes = readWavFile(voiceWavFixture())->bytes.size();
  // Expected durations come from the files, not from the player: WAV sample bytes over 16000 (8000
  // frames a second, 2 bytes each), and the AMR frame count times the length of a frame.
  const struct {
    std::string path;
    double duration;
  } cases[] = {
      {voiceWavFixture(), wavBytes / 16000.0},
      {voiceAmrFixture(), amrFrames * kAmrFrameSeconds},
  };
  // More than 100 frames of 20 ms is over two seconds, so the one-second mark used below lies well
  // inside the clip.
  ASSERT_GT(amrFrames, 100u);
  for (const auto& c : cases) {
    Result<std::shared_ptr<AudioPlayer>> created = AudioPlayer::create(c.path);
    ASSERT_TRUE(created.ok()) << created.status().toString();
    std::shared_ptr<AudioPlayer> player = *created;
    EXPECT_NEAR(player->duration(), c.duration, 1e-9) << c.path;
    EXPECT_EQ(player->pcm().format, (PcmFormat{8000, 1, 16}));
    std::vector<bool> finished;
    // The handler sees the player already stopped, so it may look at isPlaying() or start
    // something else from here.
    player->onFinished = [&finished](AudioPlayer& p, bool ok) {
      EXPECT_TRUE(isMainThread());
      EXPECT_FALSE(p.isPlaying());
      finished.push_back(ok);
    };
    ASSERT_TRUE(player->prepareToPlay());
    ASSERT_TRUE(player->play());
    VirtualTime::advance(1.0);
    EXPECT_NEAR(player->currentTime(), 1.0, 1e-9);
    player->pause();
    // Ten seconds pass while paused, and the position must stay at 1.0 with no finish report.
    VirtualTime::advance(10);
    EXPECT_NEAR(player->currentTime(), 1.0, 1e-9);
    EXPECT_TRUE(finished.empty());
    ASSERT_TRUE(player->play());
    // One second is already played, so this lands 10 ms before the end. The next 0.02 s crosses it
    // by 10 ms, which pins the finish to the computed duration.
    VirtualTime::advance(c.duration - 1.0 - 0.01);
    EXPECT_TRUE(player->isPlaying());
    VirtualTime::advance(0.02);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(finished, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(audioFileDuration(c.path), c.duration);
  }
}

TEST_F(AudioPlayerTest, TheAmrFixtureDecodesToSpeechOfItsLength) {
  const Data amr = *readWholeFile(voiceAmrFixture());
  Result<PcmClip> pcm = decodeAmr(amr);
  ASSERT_TRUE(pcm.ok());
  // An AMR frame decodes to 160 samples of 2 bytes, 320 bytes in all, or 20 ms at 8000 samples a
  // second.
  EXPECT_EQ(pcm->bytes.size(), amrFrameCount(amr) * 320);
  // Speech, not silence: some sample is loud.
  bool loud = false;
  // The bound i + 1 keeps the two-byte read inside the clip, and the scan ends at the first loud
  // sample.
  for (std::size_t i = 0; i + 1 < pcm->bytes.size() && !loud; i += 2) {
    loud = std::abs(static_cast<std::int16_t>(le16(reinterpret_cast<const unsigned char*>(pcm->bytes.data() + i)))) > 3000;
  }
  EXPECT_TRUE(loud);
  // A last frame cut short is not counted; neither are bytes without the magic.
  Data cut(amr.begin(), amr.end() - 5);
  EXPECT_EQ(amrFrameCount(cut), amrFrameCount(amr) - 1);
  // Dropping the first byte shifts the magic, so the count is 0 although the frames themselves are
  // still there.
  EXPECT_EQ(amrFrameCount(Data(amr.begin() + 1, amr.end())), 0u);
}

TEST_F(AudioPlayerTest, OtherFormatsAreUnplayableAndMissingFilesNotFound) {
  // An MP3: an ID3 tag, then an MPEG-1 layer III frame header.
  std::string mp3 = std::string("ID3\x03\0\0\0\0\0\0", 10) + std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
  ASSERT_TRUE(atomicWrite(path("song.mp3"), mp3).isOk());
  // The literal is split after \x20 because the f of ftyp is a hex digit and would be read as part
  // of the escape. The length of 12 keeps the leading zero bytes.
  ASSERT_TRUE(atomicWrite(path("song.m4a"), std::string("\0\0\0\x20" "ftypM4A ", 12)).isOk());
  EXPECT_EQ(AudioPlayer::create(path("song.mp3")).status().code(), Status::Code::Unsupported);
  EXPECT_EQ(AudioPlayer::create(path("song.m4a")).status().code(), Status::Code::Unsupported);
  EXPECT_EQ(AudioPlayer::create(path("absent.wav")).status().code(), Status::Code::NotFound);
  // audioFileDuration reports an unplayable or absent file as 0, not as an error, so a caller
  // cannot tell the two apart from this value.
  EXPECT_EQ(audioFileDuration(path("song.mp3")), 0);
  EXPECT_EQ(audioFileDuration(path("absent.wav")), 0);
  // Refused creations are logged too, in call order, and the audioFileDuration calls above add no
  // entry.
  EXPECT_EQ(AudioPlayer::callSummary(),
            (std::vector<std::string>{"create(" + path("song.mp3") + ")", "create(" + path("song.m4a") + ")",
                                      "create(" + path("absent.wav") + ")"}));
}

TEST_F(AudioPlayerTest, PlayingAfterTheEndStartsAgainAndADecodeErrorIsReportedOnMain) {
  auto player = *AudioPlayer::create(voiceWavFixture());
  ASSERT_TRUE(player->play());
  // Running one second past the end leaves the position back at 0, which is why the next play()
  // starts from the beginning.
  VirtualTime::advance(player->duration() + 1);
  EXPECT_EQ(player->currentTime(), 0);
  ASSERT_TRUE(player->play());
  VirtualTime::advance(0.5);
  EXPECT_NEAR(player->currentTime(), 0.5, 1e-9);

  std::optional<Status> error;
  player->onDecodeError = [&error](AudioPlayer&, const Status& e) {
    EXPECT_TRUE(isMainThread());
    error = e;
  };
  // Playback stops within this call, but the handler runs later from the main loop. That is why
  // error is still empty until settle().
  player->raiseDecodeError(Status::corrupt("bad frame"));
  EXPECT_FALSE(player->isPlaying());
  EXPECT_FALSE(error);
  VirtualTime::settle();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), Status::Code::Corrupt);
}

TEST_F(AudioPlayerTest, NowPlayingKeepsItsInformationAndRemoteEventsReachHandlersOnMainWhileReceiving) {
  NowPlaying& center = NowPlaying::shared();
  center.setNowPlayingInfo(Dictionary{{MPMediaItemPropertyTitle, "voice.wav"},
                                      {MPMediaItemPropertyArtist, "voice.wav"},
                                      {MPMediaItemPropertyPlaybackDuration, 2.5},
                                      {MPNowPlayingInfoPropertyElapsedPlaybackTime, 0.0}});
  EXPECT_EQ(center.nowPlayingInfo().doubleForKey(MPMediaItemPropertyPlaybackDuration), 2.5);

  std::vector<int> events;
  const auto id = center.addRemoteControlHandler([&events](int subtype) {
    EXPECT_TRUE(isMainThread());
    events.push_back(subtype);
  });
  // An event raised before receiving begins is dropped, not kept for later: the list checked below
  // holds just the two events raised afterwards.
  center.raiseRemoteControlEvent(kRemoteControlPlay);  // not receiving yet
  VirtualTime::settle();
  center.beginReceivingRemoteControlEvents();
  center.raiseRemoteControlEvent(kRemoteControlPause);
  center.raiseRemoteControlEvent(kRemoteControlPlay);
  EXPECT_TRUE(events.empty());
  VirtualTime::settle();
  EXPECT_EQ(events, (std::vector<int>{kRemoteControlPause, kRemoteControlPlay}));
  center.removeRemoteControlHandler(id);
  // Receiving is still on here, so the count staying at 2 shows that removing the handler by its
  // id is what stops delivery.
  center.raiseRemoteControlEvent(kRemoteControlPause);
  VirtualTime::settle();
  EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace platform::media
