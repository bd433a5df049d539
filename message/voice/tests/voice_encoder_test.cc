/*
 * Feeds the encoder WAV files built byte by byte and checks the AMR bytes and the result code that
 * come back. Small helpers assemble tone samples, chunks and RIFF wrappers; the fixture's convert
 * writes such a file, encodes it and reads the output. One test instead runs the encoder on its
 * own thread while its input grows, steering it through the process-wide record status and virtual
 * time. That status outlives a test, so it has to be 0 whenever a finished or broken file is
 * converted, or the encoder would wait for more data.
 */
#include "message/voice/voice_converter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/files.h"
#include "platform/media/audio_input.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/media/wav_format.h"
#include "platform/thread.h"

namespace message {
namespace {

using platform::media::AudioSource;
using platform::media::PcmFormat;
using platform::media::putLe16;
using platform::media::putLe32;

const char kEncoderTestMagic[] = "#!AMR\n";

std::string encoderFixture(const std::string& name) {
  return std::string(UVARLO_TEST_SOURCE_ROOT) + "/message/voice/tests/fixtures/" + name;
}

// Two little-endian bytes per sample at 8000 Hz, so 8000 samples make 16,000 bytes, one second.
// The cast keeps the bit pattern of negative samples.
std::string encoderToneSamples(std::size_t count) {
  const AudioSource tone = AudioSource::tone(440);
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) putLe16(bytes, static_cast<std::uint16_t>(tone.sampleAt(i, 8000)));
  return bytes;
}

// A "fmt " chunk of `size` bytes (extra bytes zero).
std::string wavTestFmtChunk(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                     std::uint32_t size = 16) {
  std::string c = "fmt ";
  putLe32(c, size);
  putLe16(c, tag);
  putLe16(c, channels);
  putLe32(c, rate);
  // Byte rate, then bytes per sample frame: 8000 Hz mono 16-bit gives 16,000 and 2.
  putLe32(c, rate * channels * bits / 8);
  putLe16(c, static_cast<std::uint16_t>(channels * bits / 8));
  putLe16(c, bits);
  // `size` must be at least 16: the subtraction is unsigned and would wrap to a huge count below
  // that.
  c.append(size - 16, '\0');
  return c;
}

std::string wavTestChunk(const std::string& id, const std::string& body) {
  std::string c = id;
  // The size field leaves out the pad byte: "abc" declares 3 but takes 8 + 4 = 12 bytes, so a
  // walker has to round up.
  putLe32(c, static_cast<std::uint32_t>(body.size()));
  c += body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

std::string wavTestRiff(const std::string& chunks) {
  std::string f = "RIFF";
  // The RIFF size counts the four bytes of "WAVE" and the chunks, not the eight bytes before them.
  putLe32(f, static_cast<std::uint32_t>(chunks.size() + 4));
  return f + "WAVE" + chunks;
}

std::string voiceTestFmt() { return wavTestFmtChunk(1, 1, 8000, 16); }

class VoiceEncoderTest : public platform::media::AudioTest {
 protected:
  // Runs even when an ASSERT left the test early, so a status still at 1 cannot keep the next
  // test's encoder waiting.
  ~VoiceEncoderTest() override { VoiceConverter::setRecordStatus(false); }

  // Converts `wav` bytes; the AMR bytes and the result.
  std::pair<std::string, int> convert(const std::string& wav) {
    // Both names are reused by each call; the encoder truncates its output file, so no bytes of an
    // earlier case remain.
    const std::string in = path("in.wav");
    const std::string out = path("out.amr");
    EXPECT_TRUE(platform::atomicWrite(in, wav).isOk());
    const int result = VoiceConverter::wavToAmr(in, out);
    return {platform::media::bytesOf(out), result};
  }
};

TEST_F(VoiceEncoderTest, OneSecondOf440HzGivesTheGoldenFiftyFrames) {
  const std::string golden = platform::media::bytesOf(encoderFixture("sine440.amr"));
  ASSERT_EQ(golden.size(), 1006u);
  const std::string samples = encoderToneSamples(8000);
  auto [amr, result] = convert(platform::media::wavHeader(PcmFormat{}, false, 16000) + samples);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(amr.size(), 1006u);
  EXPECT_EQ(amr.substr(0, 6), kEncoderTestMagic);
  // Frames are 20 bytes long, so their header bytes sit at 6, 26, 46 and so on. 0x24 is mode 4
  // shifted left by 3, plus the quality bit 0x04.
  for (std::size_t at = 6; at < amr.size(); at += 20) EXPECT_EQ(static_cast<unsigned char>(amr[at]), 0x24) << at;
  EXPECT_TRUE(amr == golden);
}

TEST_F(VoiceEncoderTest, ChunksAreWalkedByIdAndSize) {
  const std::string golden = platform::media::bytesOf(encoderFixture("sine440.amr"));
  const std::string samples = encoderToneSamples(8000);
  struct Case {
    const char* what;
    std::string wav;
  };
  // The samples are the same in each case, so one golden file serves them all. With sizes 0 the
  // encoder reads to the end of the file. The trailing "LIST" body is exactly one frame long, so
  // an encoder that ran past the declared data size would write a 51st frame.
  const Case cases[] = {
      {"filler chunk as the recorder writes it", platform::media::wavHeader(PcmFormat{}, true, 16000) + samples},
      {"sizes still 0 (a recording cut off)", platform::media::wavHeader(PcmFormat{}, true, 0) + samples},
      {"18-byte fmt", wavTestRiff(wavTestFmtChunk(1, 1, 8000, 16, 18) + wavTestChunk("data", samples))},
      {"odd-sized chunk before data", wavTestRiff(voiceTestFmt() + wavTestChunk("LIST", "abc") + wavTestChunk("data", samples))},
      {"fmt after another chunk", wavTestRiff(wavTestChunk("JUNK", std::string(28, 'j')) + voiceTestFmt() + wavTestChunk("data", samples))},
      {"chunk after the samples", wavTestRiff(voiceTestFmt() + wavTestChunk("data", samples) + wavTestChunk("LIST", std::string(320, 'x')))},
  };
  for (const Case& c : cases) {
    auto [amr, result] = convert(c.wav);
    EXPECT_EQ(result, 0) << c.what;
    EXPECT_TRUE(amr == golden) << c.what << ": " << amr.size() << " bytes";
  }
}

// The magic is written before the header is looked at, so a refused file still leaves those six
// bytes. 159 samples are 318 bytes, two short of a frame.
TEST_F(VoiceEncoderTest, AnythingButVoicePcmOrTooShortGivesTheMagicAlone) {
  const std::string samples = encoderToneSamples(8000);
  struct Case {
    const char* what;
    std::string wav;
  };
  const Case cases[] = {
      {"stereo", wavTestRiff(wavTestFmtChunk(1, 2, 8000, 16) + wavTestChunk("data", samples))},
      {"16 kHz", wavTestRiff(wavTestFmtChunk(1, 1, 16000, 16) + wavTestChunk("data", samples))},
      {"8-bit", wavTestRiff(wavTestFmtChunk(1, 1, 8000, 8) + wavTestChunk("data", samples))},
      {"float samples", wavTestRiff(wavTestFmtChunk(3, 1, 8000, 16) + wavTestChunk("data", samples))},
      {"no data chunk", wavTestRiff(voiceTestFmt() + wavTestChunk("LIST", samples))},
      {"data before fmt", wavTestRiff(wavTestChunk("data", samples) + voiceTestFmt())},
      {"not RIFF", "RIFX" + wavTestRiff(voiceTestFmt() + wavTestChunk("data", samples)).substr(4)},
      {"empty file", ""},
      {"159 samples", wavTestRiff(voiceTestFmt() + wavTestChunk("data", encoderToneSamples(159)))},
  };
  for (const Case& c : cases) {
    auto [amr, result] = convert(c.wav);
    EXPECT_EQ(result, 1) << c.what;
    EXPECT_EQ(amr, kEncoderTestMagic) << c.what;
  }
  // One whole frame is enough; a partial one after it is dropped.
  auto [amr, result] = convert(wavTestRiff(voiceTestFmt() + wavTestChunk("data", encoderToneSamples(319))));
  // 319 samples are 638 bytes: the first 320 become a frame, the other 318 do not, which leaves 6
  // + 20 bytes.
  EXPECT_EQ(result, 0);
  EXPECT_EQ(amr.size(), 26u);
}

TEST_F(VoiceEncoderTest, FilesThatCannotBeOpenedGiveResultOne) {
  EXPECT_EQ(VoiceConverter::wavToAmr(path("missing.wav"), path("out.amr")), 1);
  EXPECT_FALSE(platform::pathExists(path("out.amr")));
  // The input is valid and five frames long, so the 1 can come only from the output path.
  ASSERT_TRUE(platform::atomicWrite(path("in.wav"), wavTestRiff(voiceTestFmt() + wavTestChunk("data", encoderToneSamples(800)))).isOk());
  EXPECT_EQ(VoiceConverter::wavToAmr(path("in.wav"), path("no/such/folder/out.amr")), 1);
}

// The recorder appends in pieces of any size, even splitting a sample; the
// encoder follows and, once the status drops, has exactly what converting the
// finished file gives.
TEST_F(VoiceEncoderTest, FollowingAFileGrowingIn77BytePiecesEqualsConvertingItFinished) {
  const std::string speech = std::string(UVARLO_TEST_SOURCE_ROOT) + "/resources/VESKBundle.bundle/demo_voice.wav";
  const std::string whole = platform::media::bytesOf(speech);
  platform::Result<platform::media::WavLayout> layout = platform::media::readWavLayout(speech);
  ASSERT_TRUE(layout.ok());
  const std::string samples = whole.substr(layout->dataOffset, layout->dataSize);
  // As the recorder writes: sizes 0 until the end.
  const std::string wav = platform::media::wavHeader(PcmFormat{}, true, 0) + samples;
  const std::string growing = path("growing.wav");
  const std::string amrPath = path("growing.amr");
  // The file has to exist before the encoder opens it. Empty is enough, because the encoder waits
  // for a header while the status is 1.
  ASSERT_TRUE(platform::atomicWrite(growing, "").isOk());

  VoiceConverter::setRecordStatus(true);
  // -1 is no result of wavToAmr, so it shows that the encoder has not returned.
  std::atomic<int> result{-1};
  platform::Thread encoder("voice encoder test", [&] { result = VoiceConverter::wavToAmr(growing, amrPath); });
  std::size_t written = 0;
  std::size_t amrSizeAtHalf = 0;
  while (written < wav.size()) {
    // 77 is odd, so every other piece ends inside a sample, and a 320-byte frame needs at least
    // five pieces.
    const std::size_t n = std::min<std::size_t>(77, wav.size() - written);
    ASSERT_TRUE(platform::appendToFile(growing, std::string_view(wav).substr(written, n)).isOk());
    written += n;
    platform::VirtualTime::advance(0.003);
    // Read from disk while the encoder runs: it flushes before each wait, so finished frames are
    // visible here.
    if (amrSizeAtHalf == 0 && written >= wav.size() / 2) amrSizeAtHalf = platform::media::bytesOf(amrPath).size();
  }
  platform::VirtualTime::advance(0.05);
  const std::size_t frames = samples.size() / 320;
  // Everything whole is encoded before the recording ends.
  EXPECT_GT(amrSizeAtHalf, 6u + 20u * (frames / 4));
  EXPECT_EQ(platform::media::bytesOf(amrPath).size(), 6u + 20u * frames);
  EXPECT_EQ(result, -1) << "ended while the status was 1";

  // The status must drop before the join; at 1 the encoder would go on waiting for data and the
  // join would not return.
  VoiceConverter::setRecordStatus(false);
  encoder.join();
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(platform::atomicWrite(path("finished.wav"), wav).isOk());
  EXPECT_EQ(VoiceConverter::wavToAmr(path("finished.wav"), path("finished.amr")), 0);
  EXPECT_TRUE(platform::media::bytesOf(amrPath) == platform::media::bytesOf(path("finished.amr")));
}

TEST_F(VoiceEncoderTest, TheProcessWideStatusFlipsAndFilesOfNoRecorderFollowIt) {
  EXPECT_FALSE(VoiceConverter::recordStatus());
  VoiceConverter::changeStu();
  EXPECT_TRUE(VoiceConverter::recordStatus());
  EXPECT_TRUE(VoiceConverter::statusForFile(path("any.wav"))->isRecording());
  VoiceConverter::setRecordStatus(false);
  EXPECT_FALSE(VoiceConverter::statusForFile(path("any.wav"))->isRecording());

  // A recording's own status is its file's, whatever the process-wide one says.
  std::shared_ptr<RecordStatus> own = VoiceConverter::recordingStarted(path("rec/../own.wav"));
  // The table is keyed by the normalized path, so "rec/../own.wav" and "own.wav" find the same
  // status object.
  EXPECT_EQ(VoiceConverter::statusForFile(path("own.wav")), own);
  VoiceConverter::changeStu();
  VoiceConverter::changeStu();
  EXPECT_TRUE(own->isRecording());
  // The table outlives the test and sheds only entries whose status is 0, so this one is released.
  own->setRecording(false);
}

}  // namespace
}  // namespace message
