/*
 * Records from a scripted AudioInput source into a WAV file on virtual time, then reads the file
 * back to check its bytes, sizes and samples. While a recording runs, the file grows with zero in
 * its size fields, and stopping or releasing the recorder writes the real ones. Most expected
 * sizes follow from 16000 bytes a second (8000 samples of 2 bytes). The recorder depends on the
 * shared AudioSession for its category, input and permission, so the fixture sets a recording
 * category and a steady tone before each test. Finish and error reports arrive later, on the main
 * thread.
 */
#include "platform/media/audio_recorder.h"

#include <cmath>
#include <optional>

#include "platform/media/tests/audio_test_support.h"
#include "platform/media/wav_format.h"
#include "platform/runloop.h"

namespace platform::media {
namespace {

class AudioRecorderTest : public AudioTest {
 protected:
  // EXPECT is used because the ASSERT macros return from the function, which a constructor does
  // not allow.
  AudioRecorderTest() {
    EXPECT_TRUE(AudioSession::shared().setCategory(AudioSessionCategory::PlayAndRecord).isOk());
    AudioInput::setSource(AudioSource::tone(440));
  }

  // Recorders made here share one path, so a later one in the same test writes over the earlier
  // file. On failure the result is null and the test is already marked as failed.
  std::shared_ptr<AudioRecorder> makeRecorder(RecorderSettings settings = {}) {
    Result<std::shared_ptr<AudioRecorder>> r = AudioRecorder::create(path("voice.wav"), settings);
    EXPECT_TRUE(r.ok()) << r.status().toString();
    return r.ok() ? *r : nullptr;
  }

  // Reads four bytes, lowest first, without a bounds check: at + 4 must not pass the end of the
  // string.
  static std::uint32_t sizeAt(const std::string& bytes, std::size_t at) {
    return le32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
  }
  static std::int16_t sampleAt(const std::string& bytes, std::size_t at) {
    return static_cast<std::int16_t>(le16(reinterpret_cast<const unsigned char*>(bytes.data() + at)));
  }
};

TEST_F(AudioRecorderTest, TheFileGrowsInOddPiecesWithZeroSizesUntilStopFinalisesThem) {
  auto recorder = makeRecorder();
  ASSERT_TRUE(recorder->prepareToRecord());
  const std::string header = bytesOf(recorder->path());
  // Preparing alone already writes the complete header, with no samples after it yet.
  ASSERT_EQ(header.size(), kFilledDataOffset);
  EXPECT_EQ(header.substr(12, 4), "fmt ");
  EXPECT_EQ(header.substr(36, 4), "FLLR");  // between "fmt " and "data"
  // The data chunk's tag sits 8 bytes before the first sample and its size field 4 bytes before,
  // which is where the size checks below read.
  EXPECT_EQ(header.substr(kFilledDataOffset - 8, 4), "data");

  ASSERT_TRUE(recorder->record());
  std::size_t last = kFilledDataOffset;
  std::vector<std::size_t> pieces;
  for (int step = 0; step < 75; ++step) {  // 0.75 s in 10 ms steps
    VirtualTime::advance(0.01);
    const std::string now = bytesOf(recorder->path());
    // Both sizes stay 0 during recording, so whoever reads the growing file has to go by its
    // length, not by its header.
    EXPECT_EQ(sizeAt(now, kRiffSizeOffset), 0u);
    EXPECT_EQ(sizeAt(now, kFilledDataOffset - 4), 0u);
    // Steps in which nothing was written are left out, as the file does not have to grow every 10
    // ms.
    if (now.size() != last) pieces.push_back(now.size() - last);
    last = now.size();
  }
  ASSERT_FALSE(pieces.empty());
  // 320 bytes are 20 ms of sound. No piece is a multiple of that, so a reader following the file
  // must keep the remainder for its next read.
  for (std::size_t piece : pieces) EXPECT_NE(piece % 320, 0u) << piece;

  recorder->stop();
  const std::string done = bytesOf(recorder->path());
  EXPECT_EQ(done.size(), kFilledDataOffset + 12000);  // 0.75 s at 16000 bytes a second
  // The RIFF size counts everything after its own 8 bytes, while the data size counts just the
  // samples.
  EXPECT_EQ(sizeAt(done, kRiffSizeOffset), done.size() - 8);
  EXPECT_EQ(sizeAt(done, kFilledDataOffset - 4), done.size() - kFilledDataOffset);
  Result<WavLayout> layout = readWavLayout(recorder->path());
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->format, (PcmFormat{8000, 1, 16}));
  EXPECT_EQ(layout->dataSize, 12000u);
}

TEST_F(AudioRecorderTest, OneSecondOfA440HzSourceHoldsItsSamples) {
  auto recorder = makeRecorder(RecorderSettings{.fillerChunk = false});
  ASSERT_TRUE(recorder->record());
  VirtualTime::advance(1.0);
  recorder->stop();
  Result<PcmClip> clip = readWavFile(recorder->path());
  ASSERT_TRUE(clip.ok());
  ASSERT_EQ(clip->bytes.size(), 16000u);
  // With the filler off the header is the plain 44 bytes: 12 for RIFF and WAVE, 24 for the fmt
  // chunk and 8 for the data chunk's tag and size.
  EXPECT_EQ(bytesOf(recorder->path()).size(), 44u + 16000u);
  const AudioSource tone = AudioSource::tone(440);
  // Sample i lies at byte 2 * i. A stride of 97 compares 83 samples spread over the second instead
  // of all 8000.
  for (std::size_t i = 0; i < 8000; i += 97) EXPECT_EQ(sampleAt(clip->bytes, 2 * i), tone.sampleAt(i, 8000)) << i;
}

TEST_F(AudioRecorderTest, MetersReadThePowerOfTheSamples) {
  struct Case {
    AudioSource source;
    float peak;
    float average;
  };
  // A full-scale sine peaks at 0 dB and its RMS is 1/√2 of that, 20 * log10(0.707) = -3.01 dB.
  // Half the amplitude takes 6.02 dB off both, and silence sits at the floor.
  const Case cases[] = {
      {AudioSource::tone(440), 0.0f, -3.01f},
      {AudioSource::tone(440, 0.5), -6.02f, -9.03f},
      {AudioSource::silence(), AudioRecorder::kMinimumPower, AudioRecorder::kMinimumPower},
  };
  for (const Case& c : cases) {
    AudioInput::setSource(c.source);
    auto recorder = makeRecorder();
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->record());
    // Meters change when updateMeters() is called, so it is called again after time has passed;
    // this first reading has no samples behind it.
    recorder->updateMeters();
    EXPECT_EQ(recorder->peakPower(0), AudioRecorder::kMinimumPower);  // nothing heard yet
    VirtualTime::advance(0.1);
    recorder->updateMeters();
    EXPECT_NEAR(recorder->peakPower(0), c.peak, 0.05) << c.source.description();
    EXPECT_NEAR(recorder->averagePower(0), c.average, 0.05) << c.source.description();
    recorder->stop();
  }
}

TEST_F(AudioRecorderTest, CurrentTimeFollowsTheClockAcrossAPause) {
  auto recorder = makeRecorder();
  EXPECT_EQ(recorder->currentTime(), 0);
  ASSERT_TRUE(recorder->record());
  VirtualTime::advance(0.3);
  EXPECT_NEAR(recorder->currentTime(), 0.3, 1e-9);
  recorder->pause();
  EXPECT_FALSE(recorder->isRecording());
  VirtualTime::advance(5);
  EXPECT_NEAR(recorder->currentTime(), 0.3, 1e-9);
  // record() after a pause goes on with the same recording: 0.3 s and 0.2 s add up to 0.5 s, or
  // 8000 bytes in one file.
  ASSERT_TRUE(recorder->record());
  VirtualTime::advance(0.2);
  EXPECT_NEAR(recorder->currentTime(), 0.5, 1e-9);
  recorder->stop();
  // Stopping sets the time back to 0, so a caller who wants the length must read it before stop()
  // or take it from the file.
  EXPECT_EQ(recorder->currentTime(), 0);
  Result<WavLayout> layout = readWavLayout(recorder->path());
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->dataSize, 8000u);  // the pause recorded nothing
}

TEST_F(AudioRecorderTest, FinishedArrivesOnMainAfterAStopOrTheDurationLimit) {
  std::vector<bool> finished;
  auto recorder = makeRecorder();
  recorder->onFinished = [&](AudioRecorder& r, bool success) {
    EXPECT_TRUE(isMainThread());
    EXPECT_FALSE(r.isRecording());
    finished.push_back(success);
  };
  ASSERT_TRUE(recorder->recordForDuration(1.0));
  VirtualTime::advance(0.999);
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_TRUE(finished.empty());
  // The clock is now at 1.499 s, yet the file must hold 16000 bytes, exactly the one second asked
  // for.
  VirtualTime::advance(0.5);
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_EQ(finished, std::vector<bool>{true});
  Result<WavLayout> layout = readWavLayout(recorder->path());
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout->dataSize, 16000u);

  ASSERT_TRUE(recorder->record());  // a new recording over the same file
  VirtualTime::advance(0.25);
  recorder->stop();
  EXPECT_EQ(finished.size(), 1u);  // not inside stop()
  VirtualTime::settle();
  EXPECT_EQ(finished, (std::vector<bool>{true, true}));
  // 0.25 s gives 4000 bytes. A recording added to the old one would show 20000.
  EXPECT_EQ(readWavLayout(recorder->path())->dataSize, 4000u);

  EXPECT_TRUE(recorder->deleteRecording());
  EXPECT_FALSE(pathExists(recorder->path()));
  // The file is already gone, so a second deletion reports false.
  EXPECT_FALSE(recorder->deleteRecording());
}

TEST_F(AudioRecorderTest, RecordingNeedsARecordingCategoryAndAnInput) {
  AudioSession& session = AudioSession::shared();
  ASSERT_TRUE(session.setCategory(AudioSessionCategory::Playback).isOk());
  auto recorder = makeRecorder();
  // A category without recording does not stop the recorder from being created; the refusal comes
  // from record().
  EXPECT_FALSE(recorder->record());
  ASSERT_TRUE(session.setCategory(AudioSessionCategory::Record).isOk());
  session.setInputAvailable(false);
  EXPECT_FALSE(recorder->record());
  // Both refusals happen before the file is made, so nothing is left on disk.
  EXPECT_FALSE(pathExists(recorder->path()));
  session.setInputAvailable(true);

  // A denied microphone records silence, as on the phone.
  session.setRecordPermission(RecordPermission::Denied);
  ASSERT_TRUE(recorder->record());
  VirtualTime::advance(0.25);
  recorder->stop();
  Result<PcmClip> clip = readWavFile(recorder->path());
  ASSERT_TRUE(clip.ok());
  // 0.25 s is 4000 bytes, all zero although the source is still the 440 Hz tone. The recording
  // itself succeeds, so a caller learns of the denial from the session, not from here.
  EXPECT_EQ(clip->bytes, std::string(4000, '\0'));

  // The refused calls are logged as well. prepareToRecord appears once, after the third record,
  // because record() prepares by itself and does so after the category and input checks.
  std::vector<std::string> expected = {"create(" + recorder->path() + ")", "record", "record", "record",
                                       "prepareToRecord", "stop"};
  EXPECT_EQ(AudioRecorder::callSummary(), expected);
}

TEST_F(AudioRecorderTest, CreationRefusesOtherFormatsAndScriptedFailures) {
  EXPECT_EQ(AudioRecorder::create(path("a.wav"), RecorderSettings{.format = AudioFormatId::MPEG4AAC}).status().code(),
            Status::Code::Unsupported);
  EXPECT_EQ(AudioRecorder::create(path("a.wav"), RecorderSettings{.bitDepth = 8}).status().code(),
            Status::Code::Unsupported);
  AudioRecorder::setCreateFailure(Status::error(Status::Code::PermissionDenied, "no"));
  EXPECT_EQ(AudioRecorder::create(path("a.wav"), {}).status().code(), Status::Code::PermissionDenied);
  AudioRecorder::setCreateFailure(std::nullopt);
  EXPECT_TRUE(AudioRecorder::create(path("a.wav"), {}).ok());
  // A folder that is not there is not made: only the file asked for is written.
  auto recorder = *AudioRecorder::create(path("missing/a.wav"), {});
  // Creation accepts a path in a folder that does not exist; the failure shows up when the file
  // has to be opened.
  EXPECT_FALSE(recorder->prepareToRecord());
  EXPECT_FALSE(pathExists(path("missing")));
}

TEST_F(AudioRecorderTest, AnEncodeErrorStopsTheRecordingAndIsReportedOnMain) {
  auto recorder = makeRecorder();
  std::optional<Status> reported;
  recorder->onEncodeError = [&](AudioRecorder&, const Status& e) {
    EXPECT_TRUE(isMainThread());
    reported = e;
  };
  ASSERT_TRUE(recorder->record());
  recorder->raiseEncodeError(Status::ioError("codec"));
  // Recording ends inside the call that raises the error, but the handler waits for the main loop,
  // so reported is still empty on the next line.
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(reported);
  VirtualTime::settle();
  ASSERT_TRUE(reported);
  EXPECT_EQ(reported->message(), "codec");
}

TEST_F(AudioRecorderTest, ARecorderReleasedWhileRecordingLeavesAWellFormedFile) {
  std::string file;
  {
    auto recorder = makeRecorder();
    // The path is copied out because the recorder is gone by the time the file is read.
    file = recorder->path();
    ASSERT_TRUE(recorder->record());
    VirtualTime::advance(0.3);
  }
  // No stop() was called: releasing the last owner wrote the sizes. 0.3 s gives the 4800 bytes
  // expected here.
  const std::string bytes = bytesOf(file);
  EXPECT_EQ(bytes.size(), kFilledDataOffset + 4800);
  EXPECT_EQ(sizeAt(bytes, kRiffSizeOffset), bytes.size() - 8);
  EXPECT_EQ(sizeAt(bytes, kFilledDataOffset - 4), 4800u);
}

TEST_F(AudioRecorderTest, TheDefaultSourceIsTheBundleSpeechFixture) {
  // Drops the tone that the fixture's constructor set; otherwise the default source would not be
  // the one recorded.
  AudioInput::resetForTesting();
  AppHome::setBundleRoot(sourceRoot() + "/resources");
  auto recorder = makeRecorder();
  ASSERT_TRUE(recorder->record());
  VirtualTime::advance(0.5);
  recorder->stop();
  Result<PcmClip> recorded = readWavFile(recorder->path());
  Result<PcmClip> fixture = readWavFile(voiceWavFixture());
  ASSERT_TRUE(recorded.ok() && fixture.ok());
  // Half a second is 8000 bytes, and they must equal the start of the fixture, so the source plays
  // from its first sample.
  EXPECT_EQ(recorded->bytes, fixture->bytes.substr(0, 8000));

  // A fixture name from outside cannot leave the bundle.
  EXPECT_FALSE(AudioSource::fromBundle("../Info.plist").ok());
  EXPECT_FALSE(AudioSource::fromBundle("/etc/passwd").ok());
  AppHome::setBundleRoot(home_.base());
  // With the bundle root moved to the test's home folder, the default source turns into silence
  // without another reset.
  EXPECT_EQ(AudioInput::source().description(), "silence");
}

}  // namespace
}  // namespace platform::media
