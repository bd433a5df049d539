/*
 * Runs CL_AudioRecorder on a simulated tone and a virtual clock, mostly together with
 * VoiceConverter, which turns the WAV file into AMR while it is still being written.
 * startAndFollow sets the path, starts the recorder, raises the converter's record status and then
 * queues the conversion; finish stops the recorder and lowers that status. A stop takes effect a
 * tenth of a second later, so the conversion has to wait for the recorder's own status to end. The
 * other tests cover refused starts, level reports, timed recordings, deletion, encoding errors and
 * file names.
 */
#include "message/voice/cl_audio_recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "message/voice/voice_converter.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/queue.h"
#include "platform/test_clock.h"

namespace message {
namespace {

using platform::VirtualTime;
using platform::media::AudioInput;
using platform::media::AudioSession;
using platform::media::AudioSessionCategory;
using platform::media::AudioSource;
using platform::media::bytesOf;

// Sets up an active session that may record and a steady 440 Hz tone, so that sizes, levels and
// encoded bytes can be predicted exactly.
class ClAudioRecorderTest : public platform::media::AudioTest {
 protected:
  ClAudioRecorderTest() {
    EXPECT_TRUE(AudioSession::shared().setCategory(AudioSessionCategory::PlayAndRecord).isOk());
    EXPECT_TRUE(AudioSession::shared().setActive(true).isOk());
    AudioInput::setSource(AudioSource::tone(440));
  }
  // The record status is static in VoiceConverter. Lowering it here keeps a test that stops early
  // from leaving it raised for the next one.
  ~ClAudioRecorderTest() override { VoiceConverter::setRecordStatus(false); }

  static std::string inFolder(const std::string& name) { return CL_AudioRecorder::recordingFolder() + "/" + name; }

  // What converting the finished file gives.
  std::string convertedAfterwards(const std::string& wav) {
    // Converts the finished WAV in one pass. If the AMR made during the recording equals this one,
    // following the growing file neither lost nor repeated a frame.
    const std::string amr = path("afterwards.amr");
    EXPECT_EQ(VoiceConverter::wavToAmr(wav, amr), 0);
    return bytesOf(amr);
  }

  // The calling order of the chat screen and RecordUtil, up to the queued
  // conversion.
  std::shared_ptr<platform::Operation> startAndFollow(CL_AudioRecorder& recorder, const std::string& wav,
                                                      const std::string& amr, std::atomic<int>& result) {
    recorder.setRecorderingPath(wav);
    EXPECT_TRUE(recorder.startRecord());
    // Raised before the conversion is queued, so the converter finds a recording in progress from
    // its first look.
    VoiceConverter::setRecordStatus(true);
    // result is captured by reference: the caller must keep it alive until the operation has
    // finished. The paths are copied.
    return queue_.add([wav, amr, &result] { result = VoiceConverter::wavToAmr(wav, amr); });
  }

  static void finish(CL_AudioRecorder& recorder) {
    // The recorder is asked to stop first, yet it still writes for a tenth of a second after the
    // status below is lowered.
    recorder.stopRecord();
    VoiceConverter::setRecordStatus(false);
  }

  platform::OperationQueue queue_{"record queue"};
};

TEST_F(ClAudioRecorderTest, TheEncoderTakesTheLastTenthThatTheRecorderWritesAfterTheStop) {
  auto recorder = CL_AudioRecorder::make();
  const std::string wav = inFolder("clip.wav");
  const std::string amr = inFolder("clip.amr");
  std::atomic<int> result{-1};
  auto conversion = startAndFollow(*recorder, wav, amr, result);
  VirtualTime::advance(1.0);
  finish(*recorder);

  // Halfway through that last tenth: the shared status is already down, but the recorder's own
  // status must hold the conversion open.
  VirtualTime::advance(0.05);
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_TRUE(recorder->recordStatus()->isRecording()) << "released before the recorder finished";
  EXPECT_FALSE(conversion->isFinished());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return conversion->isFinished(); }, 1.0));
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(recorder->recordStatus()->isRecording());
  EXPECT_FALSE(AudioSession::shared().isActive());

  EXPECT_EQ(result, 0);
  const std::string live = bytesOf(amr);
  // One second before the stop and a tenth after it, at 50 frames a second, make 55 frames of 20
  // bytes behind the 6-byte magic.
  EXPECT_EQ(live.size(), 6u + 20u * 55u);  // 1.1 s
  // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure message.
  EXPECT_TRUE(live == convertedAfterwards(wav));
  // The first second is the 440 Hz golden.
  const std::string golden = bytesOf(std::string(UVARLO_TEST_SOURCE_ROOT) + "/message/voice/tests/fixtures/sine440.amr");
  // The live file is longer than the golden one, so only its beginning is compared.
  EXPECT_TRUE(live.substr(0, golden.size()) == golden);
}

TEST_F(ClAudioRecorderTest, OverlappingRecordingsDoNotReleaseEachOther) {
  auto first = CL_AudioRecorder::make();
  auto second = CL_AudioRecorder::make();
  std::atomic<int> firstResult{-1};
  std::atomic<int> secondResult{-1};
  auto firstConversion = startAndFollow(*first, inFolder("a.wav"), inFolder("a.amr"), firstResult);
  VirtualTime::advance(0.3);
  auto secondConversion = startAndFollow(*second, inFolder("b.wav"), inFolder("b.amr"), secondResult);
  VirtualTime::advance(0.7);

  // Lowers the status shared by both conversions while the second recorder is still running. The
  // second conversion may go on only because it follows its own recorder.
  finish(*first);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return firstConversion->isFinished(); }, 1.0));
  EXPECT_TRUE(second->isRecording());
  EXPECT_FALSE(secondConversion->isFinished());
  const std::size_t secondSoFar = bytesOf(inFolder("b.amr")).size();
  VirtualTime::advance(1.0);
  // A second of sound is 50 frames; asking for more than 45 leaves room for a few that are not
  // written yet.
  EXPECT_GT(bytesOf(inFolder("b.amr")).size(), secondSoFar + 20u * 45u);

  finish(*second);
  ASSERT_TRUE(VirtualTime::runUntil([&] { return secondConversion->isFinished(); }, 1.0));
  EXPECT_EQ(firstResult, 0);
  EXPECT_EQ(secondResult, 0);
  EXPECT_EQ(bytesOf(inFolder("a.amr")).size(), 6u + 20u * 55u);  // 0 .. 1.1 s
  // From 0.3 s to 2.1 s is 1.8 s, or 90 frames. The exact end depends on when runUntil returned,
  // so this is a lower limit.
  EXPECT_GE(bytesOf(inFolder("b.amr")).size(), 6u + 20u * 90u);  // 0.3 .. past 2.1 s
  EXPECT_TRUE(bytesOf(inFolder("a.amr")) == convertedAfterwards(inFolder("a.wav")));
  EXPECT_TRUE(bytesOf(inFolder("b.amr")) == convertedAfterwards(inFolder("b.wav")));
}

TEST_F(ClAudioRecorderTest, ARefusedStartRecordsNothing) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  // Every case spoils one condition for recording, and the loop then expects the same outcome: no
  // file and no status object.
  const Case cases[] = {
      {"playback category", [] { (void)AudioSession::shared().setCategory(AudioSessionCategory::Playback); }},
      {"no audio input", [] { AudioSession::shared().setInputAvailable(false); }},
      {"folder blocked by a file",
       [] {
         (void)platform::createFolder(platform::AppHome::caches());
         (void)platform::atomicWrite(CL_AudioRecorder::recordingFolder(), "x");
       }},
      {"recorder cannot be made",
       [] { platform::media::AudioRecorder::setCreateFailure(platform::Status::ioError("no codec")); }},
  };
  for (const Case& c : cases) {
    c.arrange();
    // Made anew for each case, so the missing status really belongs to this refused start.
    auto recorder = CL_AudioRecorder::make();
    recorder->setRecorderingPath(path("refused.wav"));
    EXPECT_FALSE(recorder->startRecord()) << c.what;
    EXPECT_FALSE(platform::pathExists(path("refused.wav"))) << c.what;
    EXPECT_EQ(recorder->recordStatus(), nullptr) << c.what;
    // Back to a recording set-up.
    ASSERT_TRUE(AudioSession::shared().setCategory(AudioSessionCategory::Record).isOk());
    // The conditions are restored after every case, whichever was changed, so the next one is
    // refused for its own reason alone.
    AudioSession::shared().setInputAvailable(true);
    platform::media::AudioRecorder::setCreateFailure(std::nullopt);
    (void)platform::removeItem(CL_AudioRecorder::recordingFolder());
  }

  auto recorder = CL_AudioRecorder::make();
  ASSERT_TRUE(recorder->startRecord());
  // No path was set, so the recorder falls back to its default name in the recording folder.
  EXPECT_EQ(recorder->recordedPath(), inFolder("recordAudio.wav"));
  // The refusal must leave the running recording untouched, which the next check confirms.
  EXPECT_FALSE(recorder->startRecord()) << "already recording";
  EXPECT_TRUE(recorder->isRecording());
  recorder->stopRecord();
  // Longer than the tenth that a stop takes, so the recording is over before the test ends.
  VirtualTime::advance(0.2);
}

TEST_F(ClAudioRecorderTest, LevelsEveryTenthAsLinearAmplitudesThenStopAfterATenth) {
  struct Level {
    float peak, average, seconds;
  };
  std::vector<Level> levels;
  std::vector<bool> finished;
  auto recorder = CL_AudioRecorder::make(
      [&](CL_AudioRecorder&, bool success) { finished.push_back(success); }, nullptr,
      [&](CL_AudioRecorder&, float peak, float average, float seconds) { levels.push_back({peak, average, seconds}); });
  ASSERT_TRUE(recorder->startRecord());
  // Reports come at 0.1, 0.2 and 0.3 s; the half interval on top keeps the count clear of a
  // boundary.
  VirtualTime::advance(0.35);
  ASSERT_EQ(levels.size(), 3u);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    EXPECT_NEAR(levels[i].peak, 1.0, 0.01);
    // The mean level of a full-scale sine is its peak divided by the square root of 2, 0.707.
    // Values in decibels would be near 0 and -3 instead.
    EXPECT_NEAR(levels[i].average, 0.707, 0.01);
    EXPECT_NEAR(levels[i].seconds, 0.1 * (i + 1), 1e-4);
  }

  recorder->stopRecord();
  // 0.09 s after the stop it is still recording; the 0.02 s below carry it past the tenth. The
  // session must stay active until then.
  VirtualTime::advance(0.09);
  EXPECT_TRUE(recorder->isRecording());
  EXPECT_TRUE(AudioSession::shared().isActive());
  VirtualTime::advance(0.02);
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(AudioSession::shared().isActive());
  EXPECT_EQ(finished, std::vector<bool>{true});
  const std::size_t levelCount = levels.size();
  // Half a second would bring five more reports if the level timer had outlived the recording.
  VirtualTime::advance(0.5);
  EXPECT_EQ(levels.size(), levelCount);
  // 0.45 s recorded.
  EXPECT_EQ(bytesOf(recorder->recordedPath()).size(), platform::media::kFilledDataOffset + 7200u);
}

TEST_F(ClAudioRecorderTest, ADurationEndsTheRecordingAndItsStatus) {
  std::vector<bool> finished;
  auto recorder = CL_AudioRecorder::make([&](CL_AudioRecorder&, bool success) { finished.push_back(success); },
                                         nullptr, nullptr);
  ASSERT_TRUE(recorder->startRecordForDuration(0.5));
  VirtualTime::advance(0.6);
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_FALSE(recorder->recordStatus()->isRecording());
  // Exactly 0.5 s, 8000 bytes: a recording ended by its duration does not get the extra tenth that
  // stopRecord adds.
  EXPECT_EQ(bytesOf(recorder->recordedPath()).size(), platform::media::kFilledDataOffset + 8000u);
}

TEST_F(ClAudioRecorderTest, StopAndDeleteRemovesTheFileOnce) {
  auto recorder = CL_AudioRecorder::make();
  ASSERT_TRUE(recorder->startRecord());
  VirtualTime::advance(0.2);
  recorder->stopAndDeleteRecord();
  // The file goes away once the delayed stop has finished, so time has to pass before it is looked
  // for.
  VirtualTime::advance(0.2);
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_TRUE(recorder->deletedRecording());
  EXPECT_FALSE(platform::pathExists(recorder->recordedPath()));
  EXPECT_FALSE(recorder->recordStatus()->isRecording());

  // A file of the same name written since is not deleted a second time.
  ASSERT_TRUE(platform::atomicWrite(recorder->recordedPath(), "later").isOk());
  // The recorder is idle now, so this call has no recording of its own to delete.
  recorder->stopAndDeleteRecord();
  VirtualTime::advance(0.2);
  EXPECT_TRUE(platform::pathExists(recorder->recordedPath()));
}

TEST_F(ClAudioRecorderTest, AnEncodingErrorEndsTheStatusAndReachesItsBlock) {
  std::vector<std::string> errors;
  // The blocks of make come in the order finished, error, level; only the error block is given
  // here.
  auto recorder = CL_AudioRecorder::make(
      nullptr, [&](CL_AudioRecorder&, const platform::Status& error) { errors.push_back(error.toString()); }, nullptr);
  ASSERT_TRUE(recorder->startRecord());
  VirtualTime::advance(0.1);
  recorder->audioRecorder()->raiseEncodeError(platform::Status::ioError("disk full"));
  // The error reaches the block from queued work, not from within raiseEncodeError.
  VirtualTime::settle();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("disk full"), std::string::npos);
  EXPECT_FALSE(recorder->recordStatus()->isRecording());

  // Without blocks nothing is called.
  recorder->cleanAllBlocks();
  // Succeeds only if the error above ended the first recording, since a recorder that is still
  // running refuses a start.
  ASSERT_TRUE(recorder->startRecord());
  recorder->audioRecorder()->raiseEncodeError(platform::Status::ioError("disk full"));
  VirtualTime::settle();
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ClAudioRecorderTest, ReleasingTheRecorderWhileRecordingFinishesTheFileAndReleasesTheEncoder) {
  auto recorder = CL_AudioRecorder::make();
  std::atomic<int> result{-1};
  auto conversion = startAndFollow(*recorder, inFolder("gone.wav"), inFolder("gone.amr"), result);
  VirtualTime::advance(0.4);
  // Drops the test's only reference; the queued conversion captured paths, not the recorder.
  // finish is not called, so the shared status stays raised and the conversion can end only
  // through the recorder's own status.
  recorder.reset();
  ASSERT_TRUE(VirtualTime::runUntil([&] { return conversion->isFinished(); }, 1.0));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(bytesOf(inFolder("gone.amr")) == convertedAfterwards(inFolder("gone.wav")));
}

TEST_F(ClAudioRecorderTest, RecordingNamesAreMillisecondsWithACounter) {
  ASSERT_TRUE(platform::createFolder(CL_AudioRecorder::recordingFolder()).isOk());
  const std::string folder = CL_AudioRecorder::recordingFolder();
  const std::string first = CL_AudioRecorder::newRecordingFileName(folder);
  const std::string second = CL_AudioRecorder::newRecordingFileName(folder);
  // Thirteen digits are the milliseconds since 1970; the counter after the underscore is optional.
  EXPECT_TRUE(std::regex_match(first, std::regex("[0-9]{13}(_[0-9]+)?\\.wav"))) << first;
  EXPECT_NE(first, second);
  // The virtual clock stands still between the two calls, so the names can differ only by the
  // counter.
  EXPECT_EQ(first.substr(0, 13), second.substr(0, 13));  // the same millisecond on the test clock
  // A file already there is not overwritten.
  VirtualTime::advance(0.001);
  // Works out the name the next call would choose, so that the file written below takes exactly
  // that one.
  const std::string stamp = std::to_string(static_cast<long long>(platform::wallNow() * 1000));
  ASSERT_TRUE(platform::atomicWrite(folder + "/" + stamp + ".wav", "kept").isOk());
  const std::string third = CL_AudioRecorder::newRecordingFileName(folder);
  // Here the counter is required: the plain stamp is taken on disk, by a file that
  // newRecordingFileName did not name itself.
  EXPECT_TRUE(std::regex_match(third, std::regex(stamp + "_[0-9]+\\.wav"))) << third;
}

}  // namespace
}  // namespace message
