// The AMR-to-WAV decoder: its header, frame walking (mixed modes, SID,
// NO_DATA, junk and cut-short frames), refusals, envelopes of the encrypted
// store, and the players it stops before rewriting a file.
#include "message/voice/amr_to_wav.h"

#include <opencore-amrnb/interf_enc.h>

#include <atomic>
#include <cmath>
#include <string>
#include <vector>

#include "files/encrypt_file_manege.h"
#include "foundation/uvarlo_config.h"
#include "message/voice/audio_play_for_ios6.h"
#include "message/voice/cl_audio_recorder.h"
#include "platform/media/amr_file.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/thread.h"

namespace message {
namespace {

using platform::media::AudioTest;
using platform::media::bytesOf;
using platform::media::voiceAmrFixture;

// Gives the decoder tests short ways to write an input, decode it and get the platform's own
// decoding as the reference to compare with.
class AmrDecoderTest : public AudioTest {
 protected:
  AmrDecoderTest() { platform::AppHome::setBundleRoot(platform::media::sourceRoot() + "/resources"); }
  // The flag lives in the shared config, and one test turns it on. Clearing it here also covers a
  // test that stops halfway at a failed ASSERT.
  ~AmrDecoderTest() override { foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false); }

  void write(const std::string& name, const std::string& bytes) {
    // ASSERT_TRUE returns from this helper alone: a failed write marks the test as failed, but the
    // caller carries on.
    ASSERT_TRUE(platform::atomicWrite(path(name), bytes).isOk()) << name;
  }
  // Decodes `amr` (bytes) and returns the WAV file's bytes ("" when none).
  std::string decode(const std::string& amr, int* frames = nullptr) {
    write("in.amr", amr);
    // Calls within one test share in.amr and out.wav, so a result has to be read before the next
    // decode. The bytes are returned by value and stay good afterwards.
    const int n = convertAmrFileToWavFile(path("in.amr"), path("out.wav"));
    if (frames) *frames = n;
    return bytesOf(path("out.wav"));
  }
  // The PCM of every frame, as the platform's file player decodes it.
  static std::string platformPcm(const std::string& amr) {
    auto clip = platform::media::decodeAmr(std::span(reinterpret_cast<const std::uint8_t*>(amr.data()), amr.size()));
    EXPECT_TRUE(clip.ok());
    return clip.ok() ? clip->bytes : "";
  }
  // Cuts whole frames out of the fixture, which works only because its frames are 20 bytes long,
  // header byte included. Frame 3, for example, starts 60 bytes after the magic. The result has no
  // magic, so callers put it in front.
  static std::string frames(const std::string& amr, std::size_t from, std::size_t count) {
    return amr.substr(platform::media::kAmrMagicSize + from * 20, count * 20);
  }
};

const std::string kDecoderTestMagic = "#!AMR\n";

TEST_F(AmrDecoderTest, TheHeaderIsTheGolden48BytesAndTheSizesFollowTheFrames) {
  const std::string voice = bytesOf(voiceAmrFixture());
  int n = 0;
  // Two frames are enough to check the size fields by hand, since both sizes in the header depend
  // on the frame count.
  const std::string wav = decode(kDecoderTestMagic + frames(voice, 0, 2), &n);
  ASSERT_EQ(n, 2);
  // The numbers are little-endian. 0x02A8 is 680, the file's 688 bytes less the first 8; 0x0280 is
  // 640, two frames of 320 bytes. The format chunk says 0x14, 20 bytes: the usual 16 (PCM, one
  // channel, 8000 Hz, 16000 bytes a second, 2 bytes a sample, 16 bits) and 4 zero bytes. That
  // makes 12 + 8 + 20 + 8 = 48 bytes in front of the samples.
  const unsigned char golden[48] = {'R', 'I', 'F', 'F', 0xA8, 0x02, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                    0x14, 0, 0, 0, 0x01, 0, 0x01, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0,
                                    0x02, 0, 0x10, 0, 0, 0, 0, 0, 'd', 'a', 't', 'a', 0x80, 0x02, 0, 0};
  ASSERT_EQ(wav.size(), 48u + 640u);
  EXPECT_EQ(wav.substr(0, 48), std::string(reinterpret_cast<const char*>(golden), 48));

  // The whole speech fixture: sizes agree with the file, samples with the
  // platform's own decoding.
  const std::string whole = decode(voice, &n);
  const std::size_t count = platform::media::amrFrameCount(std::span(reinterpret_cast<const std::uint8_t*>(voice.data()), voice.size()));
  // Keeps the comparisons below from passing on an empty or very short fixture.
  ASSERT_GT(count, 50u);
  EXPECT_EQ(n, static_cast<int>(count));
  const auto* h = reinterpret_cast<const unsigned char*>(whole.data());
  EXPECT_EQ(platform::media::le32(h + 4), whole.size() - 8);
  // The data size is the last field of the header, at offset 44, right before the samples at 48.
  EXPECT_EQ(platform::media::le32(h + 44), count * 320);
  EXPECT_EQ(whole.size() - 48, count * 320);
  EXPECT_EQ(whole.substr(48), platformPcm(voice));
  // The player's reader takes the 20-byte format chunk.
  auto file = platform::media::AudioFile::open(path("out.wav"));
  ASSERT_TRUE(file.ok()) << file.status().toString();
  // A packet here is one sample: a frame holds 160 of them, 2 bytes each, hence the 320 bytes per
  // frame above.
  EXPECT_EQ((*file)->packetCount(), count * 160);
}

TEST_F(AmrDecoderTest, WithoutTheMagicThereIsNoWavFile) {
  // The wide-band magic agrees with the narrow-band one in its first five characters and differs
  // in the sixth, '-' instead of the newline, so a check of "#!AMR" alone would let it through.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short magic", "#!AMR"},
      {"wide-band magic", "#!AMR-WB\n" + std::string(40, '\0')},
      {"a WAV file", bytesOf(platform::media::voiceWavFixture()).substr(0, 400)},
  };
  for (const auto& c : cases) {
    // Starts at -1 so that the 0 expected below must come from the converter.
    int n = -1;
    EXPECT_EQ(decode(c.bytes, &n), "") << c.name;
    EXPECT_EQ(n, 0) << c.name;
    EXPECT_FALSE(platform::pathExists(path("out.wav"))) << c.name;
  }
  // An absent input gives the same answer as a bad one: 0 frames and no output file.
  EXPECT_EQ(convertAmrFileToWavFile(path("absent.amr"), path("out.wav")), 0);
  EXPECT_FALSE(platform::pathExists(path("out.wav")));
  // A WAV file that cannot be created.
  write("in.amr", bytesOf(voiceAmrFixture()));
  // The input is good this time, so the 0 comes from the output path, whose folder does not exist.
  EXPECT_EQ(convertAmrFileToWavFile(path("in.amr"), path("no/such/folder/out.wav")), 0);
}

TEST_F(AmrDecoderTest, TheFirstFrameIsDecodedWhenCutShortALaterShortOneNeverTheMagicAloneToNothing) {
  const std::string voice = bytesOf(voiceAmrFixture());
  int n = -1;
  // The magic is valid here but no frame follows, and that too counts as nothing to write: no file
  // with a bare header is left.
  EXPECT_EQ(decode(kDecoderTestMagic, &n), "");
  EXPECT_FALSE(platform::pathExists(path("out.wav")));
  EXPECT_EQ(n, 0);
  // Seven of the first frame's 20 bytes still count as one frame and give a full 320 bytes of
  // samples. Only the size is checked, not what those samples are.
  EXPECT_EQ(decode(kDecoderTestMagic + frames(voice, 0, 1).substr(0, 7), &n).size(), 48u + 320u);
  EXPECT_EQ(n, 1);
  // From the second frame on, one missing byte is enough to drop a frame: three whole frames and
  // 19 bytes of a fourth give 3, with the same samples as the three alone.
  const std::string wav = decode(kDecoderTestMagic + frames(voice, 0, 3) + frames(voice, 3, 1).substr(0, 19), &n);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(wav.substr(48), platformPcm(kDecoderTestMagic + frames(voice, 0, 3)));
}

// NO_DATA frames are one byte each and decode to 320: a received file of
// them would grow 320-fold on disk. The decoding stops at its cap.
TEST_F(AmrDecoderTest, AFileLongerThanTheCapIsRefusedWholeAndLeavesNoWav) {
  const std::uint32_t cap = voiceDecodeFrameCap();
  // A frame lasts 20 ms, so seconds turn into frames by a factor of 50.
  EXPECT_EQ(cap, static_cast<std::uint32_t>(kVoiceDecodeSecondsCap * 50));
  EXPECT_EQ(voiceDecodeFrameCap(2), static_cast<std::uint32_t>((2 + kVoiceDecodeSecondsMargin) * 50));
  EXPECT_EQ(voiceDecodeFrameCap(kVoiceSecondsLimit * 10), cap) << "a stated length never lifts the cap";
  // Frame type 15 in bits 3 to 6 with the quality bit 0x04 set, which makes 0x7C. The byte is a
  // complete frame by itself, so a string of n of them is n frames.
  const char noData = static_cast<char>((15 << 3) | 0x04);
  struct Case {
    std::size_t frames;
    std::uint32_t cap;
    int want;
  };
  // Both caps are tried exactly at the limit and one frame above it: 350 frames pass for a stated
  // 2 seconds, 351 do not. The 100 * 1024 case is a 100 KB file that would decode to 32,768,000
  // bytes of samples.
  for (const Case& c : {Case{cap, cap, static_cast<int>(cap)}, Case{cap + 1, cap, 0}, Case{100 * 1024, cap, 0},
                        Case{351, voiceDecodeFrameCap(2), 0}, Case{350, voiceDecodeFrameCap(2), 350}}) {
    write("in.amr", kDecoderTestMagic + std::string(c.frames, noData));
    // Puts a file at the output path beforehand, so a refusal has to remove it and not merely
    // write nothing.
    write("out.wav", "an earlier clip");
    EXPECT_EQ(convertAmrFileToWavFile(path("in.amr"), path("out.wav"), c.cap), c.want) << c.frames;
    if (c.want == 0) {
      EXPECT_FALSE(platform::pathExists(path("out.wav"))) << c.frames;
    } else {
      EXPECT_EQ(bytesOf(path("out.wav")).size(), 48u + 320u * c.frames) << c.frames;
    }
  }
}

TEST_F(AmrDecoderTest, BytesThatCannotStartAFrameAreSkipped) {
  const std::string voice = bytesOf(voiceAmrFixture());
  const std::string clean = kDecoderTestMagic + frames(voice, 0, 30);
  std::string junked = kDecoderTestMagic;
  // Junk goes in after frames 3, 10, 17 and 24. If one of its bytes passed as a header, the
  // decoder would take the bytes after it as that frame's payload and lose its place. 0x03 is
  // ruled out by its low bits alone, 0xA4 by its top bit alone.
  for (std::size_t i = 0; i < 30; ++i) {
    junked += frames(voice, i, 1);
    if (i % 7 == 3) junked += std::string("\xFF\x81\x87\x03\xA4", 5);  // F bit or padding bits set
  }
  int n = 0;
  const std::string fromJunked = decode(junked, &n);
  EXPECT_EQ(n, 30);
  // Equal bytes show that the decoder finds the next real frame right after the junk and that its
  // state is not disturbed by the skipping.
  EXPECT_EQ(fromJunked, decode(clean));
  for (int b = 0; b < 256; ++b) {
    // The five bits in between, frame type and quality, are free, so 32 of the 256 values are
    // accepted, reserved types among them.
    EXPECT_EQ(isAmrFrameHeaderByte(static_cast<std::uint8_t>(b)), (b & 0x80) == 0 && (b & 0x03) == 0) << b;
  }
}

TEST_F(AmrDecoderTest, MixedModesSidAndNoDataFramesEachReadByTheirOwnHeader) {
  // One frame of each speech mode, then comfort noise, NO_DATA and the
  // reserved modes, then speech again.
  void* encoder = Encoder_Interface_init(0);
  std::array<short, 160> tone{};
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<short>(6000 * std::sin(i * 0.35));
  std::string amr = kDecoderTestMagic;
  std::vector<std::size_t> sizes;
  // Appends one encoded frame and notes its length, header byte included, for the check on sizes
  // below.
  auto speech = [&](Mode mode) {
    unsigned char out[64];
    const int bytes = Encoder_Interface_Encode(encoder, mode, tone.data(), out, 1);
    amr.append(reinterpret_cast<const char*>(out), static_cast<std::size_t>(bytes));
    sizes.push_back(static_cast<std::size_t>(bytes));
  };
  for (int m = MR475; m <= MR122; ++m) speech(static_cast<Mode>(m));
  // 0x44 is type 8 with the quality bit: (8 << 3) | 0x04.
  amr += std::string("\x44\x12\x34\x56\x78\x9A", 6);  // SID: header and 5 bytes
  // Types 9 to 15 give the headers 0x4C to 0x7C. A decoder that expected payload after one of them
  // would swallow the start of the next frame.
  for (int m = 9; m <= 15; ++m) amr += static_cast<char>((m << 3) | 0x04);  // the header byte alone
  speech(MR74);
  speech(MR122);
  Encoder_Interface_exit(encoder);
  // Confirms that the encoder used the modes asked for. Neighbouring speech frames differ in
  // length, so a decoder with one fixed frame size would lose its place at once.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{13, 14, 16, 18, 20, 21, 27, 32, 20, 32}));

  int n = 0;
  const std::string wav = decode(amr, &n);
  // Eight speech modes, one SID, seven bare headers and two more speech frames make 18. Frames
  // without speech also take up their 320 bytes, which keeps the timing of the clip.
  EXPECT_EQ(n, 8 + 1 + 7 + 2);
  EXPECT_EQ(wav.size(), 48u + 18u * 320u);
  EXPECT_EQ(wav.substr(48), platformPcm(amr));
}

TEST_F(AmrDecoderTest, ASpeechRoundTripKeepsEveryWholeFrame) {
  const std::string wavIn = platform::media::voiceWavFixture();
  auto clip = platform::media::readWavFile(wavIn);
  ASSERT_TRUE(clip.ok());
  // Rounds down: samples at the end that do not fill 320 bytes are not expected in the AMR file.
  const std::size_t frameCount = clip->bytes.size() / 320;
  amrToWavMothod converter;
  ASSERT_EQ(converter.wavToAmr(wavIn, path("voice.amr")), 0);
  EXPECT_EQ(bytesOf(path("voice.amr")).size(), 6 + frameCount * 20);
  // -1 means not answered yet; a count of 0 would be a real answer, a failed decoding.
  int decodedFrames = -1;
  converter.startAMRtoWAV(path("voice.amr"), path("voice.wav"), voiceDecodeFrameCap(),
                          [&](int frames) { decodedFrames = frames; });
  // startAMRtoWAV returns before the answer is given. The callback runs while runUntil lets
  // virtual time pass, so nothing can have cleared the decoding state at this point.
  EXPECT_TRUE(converter.isDecoding());
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return decodedFrames >= 0; }, 5));
  EXPECT_FALSE(converter.isDecoding());
  EXPECT_EQ(decodedFrames, static_cast<int>(frameCount));
  auto decoded = platform::media::readWavFile(path("voice.wav"));
  ASSERT_TRUE(decoded.ok()) << decoded.status().toString();
  EXPECT_EQ(decoded->bytes.size() / 2, frameCount * 160);
  EXPECT_EQ(decoded->format, (platform::media::PcmFormat{8000, 1, 16}));
}

TEST_F(AmrDecoderTest, AVoiceKeptEncryptedIsDecodedWithoutAPlainCopyOnDisk) {
  // Must be on before the save below, which is expected to write an encrypted envelope.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  const std::string voice = bytesOf(voiceAmrFixture());
  ASSERT_TRUE(platform::createFolder(path("rcv")).isOk());
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(path("rcv/voice.amr"), platform::Data(voice.begin(), voice.end())));
  // Makes sure the set-up really produced an envelope; with a plain file the rest would pass
  // without testing anything.
  ASSERT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(path("rcv/voice.amr")));

  const int n = convertAmrFileToWavFile(path("rcv/voice.amr"), path("rcv/amrAudio.wav"));
  EXPECT_GT(n, 50);
  // The reference is the same voice decoded from plain bytes. decode keeps its files outside rcv,
  // so the folder listing below is not affected.
  EXPECT_EQ(bytesOf(path("rcv/amrAudio.wav")), decode(voice));
  // A decrypted temporary file left next to the voice would show up here as a third name.
  EXPECT_EQ(*platform::listFolder(path("rcv")), (std::vector<std::string>{"amrAudio.wav", "voice.amr"}));
  EXPECT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(path("rcv/voice.amr")));  // left as it was

  // A damaged envelope opens to nothing: no WAV file.
  std::string damaged = bytesOf(path("rcv/voice.amr"));
  // A single flipped bit has to refuse the whole file rather than yield a clip with a wrong
  // stretch in it.
  damaged[60] = static_cast<char>(damaged[60] ^ 0x01);
  write("rcv/damaged.amr", damaged);
  EXPECT_EQ(convertAmrFileToWavFile(path("rcv/damaged.amr"), path("rcv/damaged.wav")), 0);
  EXPECT_FALSE(platform::pathExists(path("rcv/damaged.wav")));
}

TEST_F(AmrDecoderTest, DecodingIntoTheScratchFileFirstStopsThePlayerReadingIt) {
  const std::string voice = bytesOf(voiceAmrFixture());
  write("long.amr", voice);
  write("short.amr", kDecoderTestMagic + frames(voice, 0, 10));
  const std::string scratch = path(kAmrScratchWavName);
  ASSERT_GT(convertAmrFileToWavFile(path("long.amr"), scratch), 0);
  AudioPlayForIOS6 other;  // plays another file: left alone
  ASSERT_GT(convertAmrFileToWavFile(path("long.amr"), path("other.wav")), 0);
  other.playAudio(path("other.wav"));
  AudioPlayForIOS6 player;
  player.playAudio(scratch);
  // The long clip has more than 50 frames, over a second, so both players are still in the middle
  // of it after half a second.
  platform::VirtualTime::advance(0.5);
  ASSERT_EQ(player.player()->isRunning(), 1u);
  platform::NotificationRecorder recorder;

  // The stop has to happen inside this call: the player is checked right after it, before virtual
  // time moves on.
  EXPECT_EQ(convertAmrFileToWavFile(path("short.amr"), scratch), 10);
  EXPECT_EQ(player.player()->isRunning(), 0u);
  // The player also forgets the path, so a later resume cannot take the rewritten file for the
  // clip it was playing.
  EXPECT_FALSE(player.player()->filePath().has_value());
  EXPECT_EQ(other.player()->isRunning(), 1u);
  // The notification is delivered through main's queue, so it is counted only after that has run.
  // Exactly one also shows that the other player sent none.
  platform::VirtualTime::settle();
  ASSERT_EQ(recorder.count(kPlaybackQueueStoppedNotification), 1u);
  EXPECT_EQ(recorder.named(kPlaybackQueueStoppedNotification)[0].thread, "main");

  // The same path now plays the new clip from its beginning, whole.
  player.playAudioSupportResume(scratch);
  // Ten frames last 0.2 s, so two seconds are ample for the clip to end by itself.
  platform::VirtualTime::advance(2);
  EXPECT_EQ(player.player()->isRunning(), 0u);
  auto played = player.player()->queue()->playedPcm();
  EXPECT_EQ(std::string(played.begin(), played.end()), bytesOf(scratch).substr(48));
  EXPECT_EQ(played.size(), 10u * 320u);
  other.stopPlayAudio();
}

TEST_F(AmrDecoderTest, AFailedDecodingLeavesNoEarlierClipInTheScratchFile) {
  const std::string voice = bytesOf(voiceAmrFixture());
  write("good.amr", voice);
  write("bad.amr", "not a voice file");
  const std::string scratch = path(kAmrScratchWavName);
  const struct {
    const char* name;
    std::string amrPath;
  } cases[] = {{"no magic", path("bad.amr")}, {"absent", path("absent.amr")}};
  for (const auto& c : cases) {
    // Each case first puts a good clip back and plays it, because the case before has removed the
    // file.
    ASSERT_GT(convertAmrFileToWavFile(path("good.amr"), scratch), 0) << c.name;
    AudioPlayForIOS6 player;
    player.playAudio(scratch);
    platform::VirtualTime::advance(0.5);
    ASSERT_EQ(player.player()->isRunning(), 1u) << c.name;

    EXPECT_EQ(convertAmrFileToWavFile(c.amrPath, scratch), 0) << c.name;
    // The caller plays the scratch file next: the earlier clip must not.
    EXPECT_FALSE(platform::pathExists(scratch)) << c.name;
    // The player is stopped even though the decoding fails; otherwise it would go on reading a
    // file that has been removed.
    EXPECT_EQ(player.player()->isRunning(), 0u) << c.name;
    platform::VirtualTime::settle();
  }
}

TEST_F(AmrDecoderTest, ADecodingOffMainHasMainStopThePlayer) {
  const std::string voice = bytesOf(voiceAmrFixture());
  write("long.amr", voice);
  const std::string scratch = path(kAmrScratchWavName);
  ASSERT_GT(convertAmrFileToWavFile(path("long.amr"), scratch), 0);
  AudioPlayForIOS6 player;
  player.playAudio(scratch);
  platform::VirtualTime::advance(0.5);
  // Written by the worker and polled by main, hence atomic. -1 stands for still running.
  std::atomic<int> frames{-1};
  platform::Thread worker("voice decode", [&] { frames = convertAmrFileToWavFile(path("long.amr"), scratch); });
  // Main has to keep running its queued work here, since the worker needs it to stop the player.
  // Calling join straight away would hold main up.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return frames.load() >= 0; }, 10));
  worker.join();
  EXPECT_GT(frames.load(), 50);
  EXPECT_EQ(player.player()->isRunning(), 0u);
  EXPECT_FALSE(player.player()->filePath().has_value());
}

// A player's decoding answers only while it is the latest one asked: a later
// start, a cancel and the player's end each drop an earlier answer.
TEST_F(AmrDecoderTest, OnlyThePlayersLatestDecodingIsAnswered) {
  const std::string voice = bytesOf(voiceAmrFixture());
  write("long.amr", voice);
  write("short.amr", kDecoderTestMagic + frames(voice, 0, 10));
  std::vector<std::string> answers;
  // Makes a callback that records its name and frame count, so ten frames for "short " read "short
  // 10". It refers to answers, which must therefore outlive the decodings, including those of a
  // converter already destroyed.
  auto answer = [&](const char* name) { return [&answers, name](int n) { answers.push_back(name + std::to_string(n)); }; };
  amrToWavMothod player;
  player.startAMRtoWAV(path("long.amr"), path("a.wav"), voiceDecodeFrameCap(), answer("long "));
  // Asked while the first decoding is still unanswered, so "long" must not appear even if its work
  // gets done.
  player.startAMRtoWAV(path("short.amr"), path("b.wav"), voiceDecodeFrameCap(), answer("short "));
  platform::VirtualTime::settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"short 10"}));
  EXPECT_FALSE(player.isDecoding());

  player.startAMRtoWAV(path("short.amr"), path("c.wav"), voiceDecodeFrameCap(), answer("cancelled "));
  player.cancel();
  EXPECT_FALSE(player.isDecoding());
  {
    amrToWavMothod gone;
    // The converter goes out of scope with its decoding still pending; settle below gives a late
    // answer the chance to show up.
    gone.startAMRtoWAV(path("short.amr"), path("d.wav"), voiceDecodeFrameCap(), answer("gone "));
  }
  platform::VirtualTime::settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"short 10"}));

  // Refused under the cap: answered with no frames.
  player.startAMRtoWAV(path("short.amr"), path("e.wav"), 9, answer("capped "));
  // The file has ten frames and the cap is nine. Unlike a cancelled decoding, a refused one does
  // call back, with 0, so the caller is not left waiting.
  platform::VirtualTime::settle();
  EXPECT_EQ(answers.back(), "capped 0");
  EXPECT_FALSE(platform::pathExists(path("e.wav")));
}

}  // namespace
}  // namespace message
