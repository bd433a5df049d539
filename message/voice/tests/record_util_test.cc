// RecordUtil on the audio stand-ins and the peer's file server on loopback,
// under the test clock: what it refuses and shows, the seconds counter, the
// clip recorded and encoded while it grows, its upload and download, and the
// test screen over it.
#include "message/voice/record_util.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "files/encrypt_file_manege.h"
#include "files/file_services.h"
#include "files/tests/peer_files_test_support.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/user_defaults.h"
#include "message/voice/amr_to_wav.h"
#include "message/voice/audio_play_for_ios6.h"
#include "message/voice/cl_audio_recorder.h"
#include "message/voice/test_record_view_controller.h"
#include "message/voice/voice_converter.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/media/audio_input.h"
#include "platform/media/audio_queue.h"
#include "platform/media/audio_recorder.h"
#include "platform/media/audio_session.h"
#include "platform/media/tests/audio_test_support.h"
#include "platform/media/wav_format.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"
#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"

namespace message {
namespace {

namespace ui = platform::ui;
using platform::VirtualTime;
using platform::media::AudioInput;
using platform::media::AudioSession;
using platform::media::AudioSessionCategory;
using platform::media::AudioSource;

// The peer's time constant, narrowed to 32 bits for the session's serverTime; SetUp stores it
// there before any test makes a request.
constexpr auto kPeerTime = static_cast<std::int32_t>(files::testing::PeerFiles::kTime);

// Every call RecordUtil makes, in order.
class RecordingDelegate : public RecordUtilDelegate {
 public:
  // Tests compare the whole vector, so a missing, extra or reordered call fails them.
  std::vector<std::string> calls;
  // Kept apart from `calls`, so takeCalls() leaves it alone; tests wait for it to become non-empty
  // as the sign that an upload has ended, well or badly.
  std::vector<std::shared_ptr<files::UploadFileObject>> uploaded;
  void willStartRecord() override { calls.push_back("willStartRecord"); }
  void recordTime(int seconds) override { calls.push_back("recordTime " + std::to_string(seconds)); }
  void willStopRecord() override { calls.push_back("willStopRecord"); }
  void willPlayVoice() override { calls.push_back("willPlayVoice"); }
  void willPauseVoice() override { calls.push_back("willPauseVoice"); }
  void willStopVoice() override { calls.push_back("willStopVoice"); }
  void uploadFinished(const std::vector<std::shared_ptr<files::UploadFileObject>>& objects) override {
    calls.push_back("uploadFinished");
    uploaded = objects;
  }
};

// A delegate that answers to nothing.
class SilentDelegate : public RecordUtilDelegate {};

// Fixture over process-wide state: the audio session, the sensor, the recorder, the queue and the
// RecordUtil instance outlive a test, so SetUp arranges them and TearDown puts them back. A test
// that stands for an app restart resets RecordUtil, fetches it again and, where it watches the
// calls, sets the delegate anew.
class RecordUtilTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();
    ConvStoreTest::SetUp();
    files::installFileServices();
    // This id comes back as `userid` in the signed download query, where one test checks it.
    session_ = loginAs("1001");
    session_->serverTime = kPeerTime;
    peer_.start();
    AudioInput::setSource(AudioSource::tone(440));
    window_->makeKeyAndVisible();
    window_->setRootViewController(nav_);
    util_ = RecordUtil::getUtil();
    // RecordUtil does not retain its delegate, so the fixture's own pointer is what keeps it alive
    // through the test.
    util_->setDelegate(delegate_);
  }
  void TearDown() override {
    // The fixture's reference goes first; held any longer, it would keep the old instance alive
    // past the reset.
    util_.reset();
    RecordUtil::resetForTesting();
    VirtualTime::settle();
    window_->setRootViewController(nullptr);
    // A dialog left open by one test would otherwise count among the alerts of the next.
    for (ui::Dialog* d : ui::visibleDialogs()) d->pressButton(0);
    VirtualTime::advance(1);
    // What the peer noted as violations fails the test here, even when the test's own expectations
    // all held.
    for (const auto& v : files_.violations()) ADD_FAILURE() << v;
    AudioSession::shared().resetForTesting();
    platform::media::ProximitySensor::shared().resetForTesting();
    AudioInput::resetForTesting();
    platform::media::AudioRecorder::resetForTesting();
    platform::media::AudioOutputQueue::resetForTesting();
    foundation::setEncryptedFileStore(nullptr);
    ConvStoreTest::TearDown();
  }

  // The messages of the alerts shown since the last call, in order; each is
  // closed, which lets the next one show.
  static std::vector<std::string> alerts() {
    // Alerts raised by work that is still queued have to be on screen before the loop looks for
    // them.
    VirtualTime::settle();
    std::vector<std::string> out;
    // At most ten rounds, so a dialog that refuses to close ends the loop instead of hanging the
    // test.
    for (int guard = 0; guard < 10 && !ui::visibleDialogs().empty(); ++guard) {
      ui::Dialog* top = ui::visibleDialogs().front();
      out.push_back(top->dialogMessage());
      top->pressButton(0);
      // This moves the test clock: three alerts cost 1.5 s, and a recording in progress goes on
      // counting meanwhile. Read the delegate's calls before calling alerts() when the clock
      // matters.
      VirtualTime::advance(0.5);
    }
    return out;
  }
  // Records `seconds` of the tone through RecordUtil and waits for the
  // encoder to finish the clip.
  void recordClip(double seconds) {
    // A failed ASSERT leaves recordClip alone, not the test that called it; the test goes on and
    // fails again on what it expects of the clip.
    ASSERT_TRUE(util_->startRecord());
    // startRecord() answers before the permission does, so recording begins only once the queued
    // work has run.
    VirtualTime::settle();
    ASSERT_TRUE(util_->isRecording());
    VirtualTime::advance(seconds);
    ASSERT_TRUE(util_->stopRecord());
    // stopRecord() returns before the recorder has stopped and before the encoder has drained the
    // clip. Both conditions are needed before the files can be read; the limit is 5 s of test
    // time.
    ASSERT_TRUE(VirtualTime::runUntil(
        [&] { return !util_->isRecording() && util_->recordQueue().operationCount() == 0; }, 5));
  }
  // Hands over the calls and leaves the list empty, so each check sees just what came since the
  // one before.
  std::vector<std::string> takeCalls() { return std::exchange(delegate_->calls, {}); }

  files::testing::PeerFiles peer_;
  testpeer::PeerFileServer& files_ = peer_.files;
  std::shared_ptr<foundation::testing::FakeSession> session_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  std::shared_ptr<ui::NavigationController> nav_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  // Tests reassign this after RecordUtil::resetForTesting(); until then it still points to the
  // instance from before the reset.
  std::shared_ptr<RecordUtil> util_;
};

TEST_F(RecordUtilTest, RefusedMicrophoneShowsTheHintAndStartsNothing) {
  AudioSession::shared().setRecordPermission(platform::media::RecordPermission::Denied);
  EXPECT_TRUE(util_->startRecord()) << "answers before the permission does";
  EXPECT_EQ(alerts(), std::vector<std::string>{foundation::StringUtil::getLocalizableString(
                          "chats_talksession_record_hint")});
  // Both sides of the check above go through the same lookup, so it would also pass if a missing
  // entry came back as its own key. This rules that out.
  EXPECT_NE(foundation::StringUtil::getLocalizableString("chats_talksession_record_hint"),
            "chats_talksession_record_hint")
      << "the bundle holds the text";
  EXPECT_FALSE(util_->isRecording());
  // The refusal comes before the delegate is told anything: not even willStartRecord is sent.
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(platform::media::AudioRecorder::calls().empty());
}

TEST_F(RecordUtilTest, SessionFailuresAreShownAndNothingStarts) {
  struct Case {
    AudioSession::Operation op;
    const char* alert;
  };
  for (const Case c : {Case{AudioSession::Operation::SetCategory, RecordUtil::kAlertSetCategoryFailed},
                       Case{AudioSession::Operation::SetActive, RecordUtil::kAlertSetActiveFailed}}) {
    SCOPED_TRACE(c.alert);
    // The scripted failure stays in force until it is cleared at the end of the round, so each
    // case meets its own failure and not the previous one as well.
    AudioSession::shared().setFailure(c.op, platform::Status::ioError("scripted"));
    EXPECT_TRUE(util_->startRecord());
    EXPECT_EQ(alerts(), std::vector<std::string>{c.alert});
    EXPECT_FALSE(util_->isRecording());
    EXPECT_TRUE(takeCalls().empty());
    AudioSession::shared().setFailure(c.op, std::nullopt);
  }
  // Without the permission request (older systems) the start goes ahead at once.
  AudioSession::shared().setOffersRecordPermissionRequest(false);
  EXPECT_TRUE(util_->startRecord());
  VirtualTime::settle();
  EXPECT_TRUE(util_->isRecording());
  // A start that succeeds leaves the session in the category that allows both directions, with the
  // output sent to the speaker.
  EXPECT_EQ(AudioSession::shared().category(), AudioSessionCategory::PlayAndRecord);
  EXPECT_EQ(AudioSession::shared().outputOverride(), platform::media::AudioPortOverride::Speaker);
}

TEST_F(RecordUtilTest, SecondStartWhileRecordingIsRefusedAndTheFirstGoesOn) {
  ASSERT_TRUE(util_->startRecord());
  VirtualTime::settle();
  ASSERT_TRUE(util_->isRecording());
  const std::string first = util_->curAudioName();
  // True here means that the request was taken, not that a recording began; the refusal follows as
  // an alert once the queued work runs.
  EXPECT_TRUE(util_->startRecord());
  VirtualTime::settle();
  // Read before alerts(), which advances the clock by 0.5 s per dialog; the first clip's counter
  // would add "recordTime 1" in that time.
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"willStartRecord"});
  EXPECT_EQ(alerts(), std::vector<std::string>{RecordUtil::kAlertRecording});
  EXPECT_TRUE(util_->isRecording());
  // The refused start must not give the running clip a new name, or the paths built from
  // curAudioName() would point away from the file being written.
  EXPECT_EQ(util_->curAudioName(), first);
}

TEST_F(RecordUtilTest, SecondsCounterReadsOneAtHalfASecondThenOneMoreEachSecond) {
  ASSERT_TRUE(util_->startRecord());
  VirtualTime::settle();
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"willStartRecord"});
  // Each tick is checked from both sides. The total runs 0.49 s (nothing), 0.50 s (1), 1.49 s
  // (nothing), 1.50 s (2), 2.50 s (3), so the value told is the elapsed time rounded to the
  // nearest second, halves upward.
  VirtualTime::advance(0.49);
  EXPECT_TRUE(takeCalls().empty());
  VirtualTime::advance(0.01);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"recordTime 1"});
  VirtualTime::advance(0.99);
  EXPECT_TRUE(takeCalls().empty());
  VirtualTime::advance(0.01);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"recordTime 2"});
  VirtualTime::advance(1.0);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"recordTime 3"});
  EXPECT_EQ(util_->secondValue(), 3);

  ASSERT_TRUE(util_->stopRecord());
  // The stop comes at 2.5 s; a counter left running would tick at 3.5, 4.5 and 5.5 s, all within
  // these 3 s.
  VirtualTime::advance(3);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"willStopRecord"}) << "the counter ends with the stop";
  EXPECT_FALSE(util_->isRecording());
  // Nothing records now: no, and nothing told.
  EXPECT_FALSE(util_->stopRecord());
  EXPECT_TRUE(takeCalls().empty());
}

TEST_F(RecordUtilTest, ClipIsEncodedWhileItGrowsLastTenthIncluded) {
  recordClip(1.0);
  const auto wav = util_->getCurRecordPath();
  const auto amr = util_->getCurRecordPathOfAmr();
  // Both paths are optional and are dereferenced below, so the test has to end here if either is
  // missing.
  ASSERT_TRUE(wav && amr);
  EXPECT_EQ(*wav, CL_AudioRecorder::recordingFolder() + "/" + util_->curAudioName());
  // The stored name is what a new RecordUtil instance starts from, so it has to match the one in
  // memory.
  EXPECT_EQ(foundation::UserDefaults::getCurrentRecordName(), util_->curAudioName());
  auto layout = platform::media::readWavLayout(*wav);
  ASSERT_TRUE(layout.ok());
  // The recorder stops 0.1 s after the stop: those samples are in the AMR too.
  EXPECT_GE(layout->dataSize, 17600u);
  // The size follows from the formats: 320 bytes of 16-bit mono samples at 8000 Hz make one 20 ms
  // frame, and each frame takes 20 bytes after the 6-byte AMR header. At 17600 bytes, which is 1.1
  // s, that is 55 frames and 6 + 20 * 55 = 1106 bytes. The integer division leaves out a last
  // partial frame.
  auto bytes = platform::readWholeFile(*amr);
  ASSERT_TRUE(bytes.ok());
  EXPECT_EQ(bytes->size(), 6 + 20 * (layout->dataSize / 320));
  EXPECT_FALSE(VoiceConverter::recordStatus());

  // The next clip has a name of its own, even within the same second.
  const std::string first = util_->curAudioName();
  recordClip(0.2);
  EXPECT_NE(util_->curAudioName(), first);
  // Recording again leaves the earlier clip's file in place.
  EXPECT_TRUE(platform::pathExists(CL_AudioRecorder::recordingFolder() + "/" + first));
}

TEST_F(RecordUtilTest, RecorderThatCannotStartRaisesNoStatusAndKeepsTheLastClip) {
  // This clip supplies the name that the failed start must leave untouched.
  recordClip(0.3);
  const std::string last = util_->curAudioName();
  takeCalls();
  AudioSession::shared().setInputAvailable(false);
  // The call still answers true, as the recorder's failure shows itself later. willStartRecord has
  // been sent by then, and no willStopRecord follows it.
  ASSERT_TRUE(util_->startRecord());
  // Long enough for the tick due at 0.5 s; its absence from the calls below shows that the counter
  // did not start.
  VirtualTime::advance(1);
  EXPECT_FALSE(util_->isRecording());
  EXPECT_FALSE(VoiceConverter::recordStatus());
  EXPECT_EQ(util_->recordQueue().operationCount(), 0);
  // The name in memory and the stored one both stay on the previous clip, so playing or uploading
  // still finds it.
  EXPECT_EQ(util_->curAudioName(), last);
  EXPECT_EQ(foundation::UserDefaults::getCurrentRecordName(), last);
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"willStartRecord"});
}

TEST_F(RecordUtilTest, MissingClipTokenAndAmrAreRefusedWithTheirAlerts) {
  // The name is cleared before the reset because a new instance takes its current clip from the
  // stored value.
  foundation::UserDefaults::saveCurrentRecordName(std::nullopt);
  RecordUtil::resetForTesting();
  util_ = RecordUtil::getUtil();
  util_->setDelegate(delegate_);
  EXPECT_FALSE(util_->getCurRecordPath());
  EXPECT_FALSE(util_->playVoice());
  EXPECT_FALSE(util_->uploadVoice());
  EXPECT_FALSE(util_->downloadVoice());
  // Three alerts for four refusals: playVoice, uploadVoice and downloadVoice show one each in that
  // order, while getCurRecordPath just returns nothing.
  EXPECT_EQ(alerts(), (std::vector<std::string>{RecordUtil::kAlertNoRecordFile, RecordUtil::kAlertRecordFirst,
                                                RecordUtil::kAlertNoToken}));
  EXPECT_TRUE(takeCalls().empty());

  // A name whose file is gone is as good as none.
  foundation::UserDefaults::saveCurrentRecordName(std::string("1700000000000.wav"));
  RecordUtil::resetForTesting();
  util_ = RecordUtil::getUtil();
  EXPECT_FALSE(util_->playVoice());
  EXPECT_FALSE(util_->uploadVoice());
  EXPECT_EQ(alerts(), (std::vector<std::string>{RecordUtil::kAlertNoRecordFile, RecordUtil::kAlertRecordFirst}));
  // A stored name that is not one plain name names nothing.
  foundation::UserDefaults::saveCurrentRecordName(std::string("../escape.wav"));
  RecordUtil::resetForTesting();
  EXPECT_FALSE(RecordUtil::getUtil()->getCurRecordPath());
}

// The stem is cut at the last dot: "a.b.wav" keeps "a.b". With no dot the suffix is appended, a
// name that starts with its one dot keeps an empty stem, and no name gives no name.
TEST(RecordUtilNames, AmrNameKeepsEverythingBeforeTheLastDot) {
  const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
      {"a.b.wav", "a.b.amr"}, {"123.wav", "123.amr"}, {"noext", "noext.amr"}, {".wav", ".amr"}, {std::nullopt, std::nullopt}};
  for (const auto& [wav, amr] : cases) EXPECT_EQ(RecordUtil::getAmrRecordNameByWavRecordName(wav), amr);
}

TEST_F(RecordUtilTest, LastClipPlaysAfterARestartPausesResumesAndStopsOnTheQueuesEnd) {
  recordClip(0.5);
  const std::string name = util_->curAudioName();
  // Stands for an app restart: the new instance knows the clip just by its stored name, and it has
  // no delegate until one is set.
  RecordUtil::resetForTesting();
  util_ = RecordUtil::getUtil();
  util_->setDelegate(delegate_);
  EXPECT_EQ(util_->curAudioName(), name);
  takeCalls();

  ASSERT_TRUE(util_->playVoice());
  // The clip lasts about 0.6 s with the recorder's extra tenth, so at 0.1 s it is still playing
  // when the pause comes.
  VirtualTime::advance(0.1);
  EXPECT_EQ(AudioSession::shared().category(), AudioSessionCategory::Playback);
  EXPECT_TRUE(platform::media::ProximitySensor::shared().isMonitoringEnabled());
  EXPECT_TRUE(util_->pauseVoice());
  EXPECT_FALSE(AudioSession::shared().isActive());
  // Resuming goes through playVoice() again, and the delegate hears a second willPlayVoice, not a
  // call of its own kind.
  ASSERT_TRUE(util_->playVoice());
  // Played to its end: the queue's stop ends the playback.
  VirtualTime::advance(2);
  // willStopVoice arrives although the test did not call stopVoice(): reaching the end goes
  // through the same notice.
  EXPECT_EQ(takeCalls(),
            (std::vector<std::string>{"willPlayVoice", "willPauseVoice", "willPlayVoice", "willStopVoice"}));
  EXPECT_FALSE(platform::media::ProximitySensor::shared().isMonitoringEnabled());
}

// An AMR clip is decoded off the main thread before it plays; one past the
// cap ends with willStopVoice and leaves no decoded file.
TEST_F(RecordUtilTest, AnAmrClipIsDecodedOffTheMainThreadAndAHostileOneStops) {
  const std::string folder = CL_AudioRecorder::recordingFolder();
  ASSERT_TRUE(platform::createFolder(folder).isOk());
  // The decoded sound goes to one fixed file in the home folder, whichever clip is played, so its
  // presence tells whether decoding produced anything.
  const std::string wav = foundation::StringUtil::getHomeDir() + "/" + kAmrScratchWavName;
  struct Case {
    const char* name;
    std::string bytes;
    bool plays;
    std::vector<std::string> calls;
  };
  // AMR has 50 frames a second, so the first clip runs 5 s past the cap and the second lasts 1 s.
  // The over-long one comes first: the WAV that the other leaves in the shared scratch path could
  // otherwise be taken for its own.
  const Case cases[] = {
      {"hostile.amr", platform::media::noDataAmr(50 * (kVoiceDecodeSecondsCap + 5)), false,
       {"willPlayVoice", "willStopVoice"}},
      {"sound.amr", platform::media::modeFourAmr(50), true, {"willPlayVoice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::atomicWrite(folder + "/" + c.name, c.bytes).isOk());
    // The stored name picks the clip, so an .amr file placed in the recording folder becomes the
    // current one after the reset.
    foundation::UserDefaults::saveCurrentRecordName(std::string(c.name));
    RecordUtil::resetForTesting();
    util_ = RecordUtil::getUtil();
    util_->setDelegate(delegate_);
    // Drops what stopVoice() at the end of the previous round may have told the delegate.
    takeCalls();
    // There may be no player yet when this is asked, so the pointer is tested before its state.
    auto playing = [&] {
      return util_->audioplayios6().player() && util_->audioplayios6().player()->isRunning() != 0;
    };
    ASSERT_TRUE(util_->playVoice());
    // Back from the call before any decoding.
    EXPECT_TRUE(util_->isDecoding());
    EXPECT_FALSE(playing());
    VirtualTime::settle();
    EXPECT_FALSE(util_->isDecoding());
    EXPECT_EQ(playing(), c.plays);
    EXPECT_EQ(platform::pathExists(wav), c.plays);
    // willPlayVoice is sent in both cases, before the outcome of the decoding is known; the
    // over-long clip is then closed with willStopVoice, so a listener can end its playing state.
    EXPECT_EQ(takeCalls(), c.calls);
    util_->stopVoice();
  }
}

TEST_F(RecordUtilTest, RoutesFollowTheHeadsetTheEarAndAnUnpluggedOutput) {
  recordClip(0.3);
  auto& session = AudioSession::shared();
  session.setExternalOutput(platform::media::kAudioPortHeadphones);
  EXPECT_TRUE(util_->hasHeadset());
  // Set by hand so that a switch to Playback would show; the same is done again before the route
  // changes below.
  ASSERT_TRUE(session.setCategory(AudioSessionCategory::PlayAndRecord).isOk());
  ASSERT_TRUE(util_->playVoice());
  EXPECT_EQ(session.category(), AudioSessionCategory::PlayAndRecord) << "a headset keeps the category";
  // Raised to the ear, the sound stays in PlayAndRecord; once the sensor clears, the category
  // becomes Playback, even with the headphones still set.
  platform::media::ProximitySensor::shared().raise(true);
  VirtualTime::settle();
  EXPECT_EQ(session.category(), AudioSessionCategory::PlayAndRecord);
  platform::media::ProximitySensor::shared().raise(false);
  VirtualTime::settle();
  EXPECT_EQ(session.category(), AudioSessionCategory::Playback);

  // An empty port name takes the headphones away again.
  session.setExternalOutput("");
  EXPECT_FALSE(util_->hasHeadset());
  ASSERT_TRUE(session.setCategory(AudioSessionCategory::PlayAndRecord).isOk());
  // A device that appears leaves the category as it is; one that goes away moves it to Playback.
  session.raiseRouteChange(platform::media::kAudioRouteChangeReasonNewDeviceAvailable);
  VirtualTime::settle();
  EXPECT_EQ(session.category(), AudioSessionCategory::PlayAndRecord);
  session.raiseRouteChange(platform::media::kAudioRouteChangeReasonOldDeviceUnavailable);
  VirtualTime::settle();
  EXPECT_EQ(session.category(), AudioSessionCategory::Playback);
}

TEST_F(RecordUtilTest, ClipIsUploadedAndDownloadedBackThroughTheSignedAddresses) {
  recordClip(0.6);
  const auto amr = util_->getCurRecordPathOfAmr();
  ASSERT_TRUE(amr);
  auto bytes = platform::readWholeFile(*amr);
  ASSERT_TRUE(bytes.ok());
  takeCalls();

  ASSERT_TRUE(util_->uploadVoice());
  // Waits on `uploaded` and not on the calls, since it also holds the object that the checks below
  // read.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !delegate_->uploaded.empty(); }, 60));
  EXPECT_EQ(takeCalls(), std::vector<std::string>{"uploadFinished"});
  ASSERT_EQ(delegate_->uploaded.size(), 1u);
  EXPECT_EQ(delegate_->uploaded[0]->uploadFilePath, *amr);
  EXPECT_EQ(delegate_->uploaded[0]->uploadFileType, 2);
  ASSERT_TRUE(util_->recordToken());
  const std::string token = *util_->recordToken();
  const auto held = files_.held(token);
  ASSERT_TRUE(held);
  // The peer must hold exactly the bytes that were in the AMR file before the upload, under the
  // clip's .amr name and not its .wav name.
  EXPECT_EQ(held->bytes, std::string(bytes->begin(), bytes->end()));
  EXPECT_EQ(held->name, util_->getAmrRecordNameByWavRecordName(util_->curAudioName()));

  ASSERT_TRUE(util_->downloadVoice());
  // The download reports its outcome in a dialog, not to the delegate. The condition is polled and
  // ends at the first dialog it sees, so each visible message is collected once.
  std::vector<std::string> shown;
  ASSERT_TRUE(VirtualTime::runUntil(
      [&] {
        for (ui::Dialog* d : ui::visibleDialogs()) shown.push_back(d->dialogMessage());
        return !shown.empty();
      },
      60));
  // The received file is named after the server's token, not after the clip that was recorded.
  const std::string local = foundation::StringUtil::newRcvFilePath() + "/" + token + ".amr";
  EXPECT_EQ(shown, std::vector<std::string>{"下载1个,成功1个,保存路径为" + local});
  // Read through EncryptFileManege, the download has to give back the same bytes that were
  // uploaded.
  EXPECT_EQ(files::EncryptFileManege::getDataWithPath(local), *bytes);
  // Every request was signed as the server checks it.
  EXPECT_TRUE(files_.refusals().empty());
  ASSERT_EQ(files_.getsOf(token), 1u);
  EXPECT_FALSE(files_.gets().back().query.at("mdkey").empty());
}

TEST_F(RecordUtilTest, RefusedUploadLeavesNoTokenAndTheDelegateIsStillTold) {
  recordClip(0.3);
  // The failure hits the token request.
  files_.force(testpeer::PeerFileServer::Route::Token, testpeer::PeerFileServer::Answer::Status500);
  ASSERT_TRUE(util_->uploadVoice());
  // uploadFinished comes after a failed upload too, with its object in the list, so being called
  // is no proof of success; the missing token is what tells.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !delegate_->uploaded.empty(); }, 60));
  EXPECT_FALSE(util_->recordToken());
  EXPECT_FALSE(util_->downloadVoice());
  EXPECT_EQ(alerts(), std::vector<std::string>{RecordUtil::kAlertNoToken});
}

TEST_F(RecordUtilTest, ServersTokenIsEscapedInTheAddressAndNamesAFileOnlyAsAPlainName) {
  // Feeds a server answer straight to uploadFinish(), with no upload behind it. The token is
  // pasted into the JSON as it is, so a test value must hold no quote or backslash.
  auto answer = [&](const std::string& token) {
    auto object = std::make_shared<files::UploadFileObject>();
    object->uploadResponse = R"({"result":"success","token":")" + token + R"("})";
    util_->uploadFinish(*files::UploadFileUtil::make(), {object});
    ASSERT_EQ(util_->recordToken(), token);
  };
  // Query characters stay inside the token's value.
  files_.putFile("v&userid=9", "x.amr", "voice");
  // Put into the address unescaped, this token would split into token=v and a second userid=9. The
  // peer has to see the whole value under `token` and the logged-in 1001 under `userid`.
  answer("v&userid=9");
  ASSERT_TRUE(util_->downloadVoice());
  ASSERT_TRUE(VirtualTime::runUntil([&] { return !ui::visibleDialogs().empty(); }, 60));
  ASSERT_EQ(files_.gets().size(), 1u);
  EXPECT_EQ(files_.gets()[0].query.at("token"), "v&userid=9");
  EXPECT_EQ(files_.gets()[0].query.at("userid"), "1001");
  EXPECT_EQ(files::EncryptFileManege::getDataWithPath(foundation::StringUtil::newRcvFilePath() + "/v&userid=9.amr"),
            platform::Data({'v', 'o', 'i', 'c', 'e'}));
  // Closes the download's dialog, so that the empty check at the end sees just what the second
  // token causes.
  alerts();

  // A token that is a path names no file: nothing is fetched.
  answer("../../evil");
  EXPECT_FALSE(util_->downloadVoice());
  // Gives a request that was started all the same the time to reach the peer; the count must stay
  // at the one download from before.
  VirtualTime::advance(1);
  EXPECT_EQ(files_.gets().size(), 1u);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(RecordUtilTest, DelegateThatAnswersToNothingIsToldNothing) {
  auto silent = std::make_shared<SilentDelegate>();
  util_->setDelegate(silent);
  // At 0.6 s the first tick has passed, so the start, the counter and the stop all run through the
  // delegate's default methods, and the playback below adds its own.
  recordClip(0.6);
  ASSERT_TRUE(util_->playVoice());
  EXPECT_TRUE(util_->stopVoice());
  EXPECT_EQ(util_->delegate(), silent);
  // This was the last owner, so the pointer RecordUtil hands out must now be empty.
  silent.reset();
  EXPECT_FALSE(util_->delegate()) << "not retained";
}

// ---- The test screen ----

class RecordTestScreenTest : public RecordUtilTest {
 protected:
  std::shared_ptr<TestRecordViewController> open() {
    // The screen is made by class name, so its class has to be registered first.
    installVoiceScreens();
    auto screen = std::dynamic_pointer_cast<TestRecordViewController>(
        ui::makeScreen(TestRecordViewController::kClassName));
    EXPECT_TRUE(screen);
    // ASSERT cannot be used in a function that returns a value, hence the EXPECT and the early
    // return; callers check the pointer themselves.
    if (!screen) return nullptr;
    // Once open, the screen is RecordUtil's delegate in place of the fixture's, so these tests
    // read the status label and not takeCalls().
    nav_->pushViewController(screen, false);
    window_->layoutIfNeeded();
    VirtualTime::settle();
    return screen;
  }
  static void tap(TestRecordViewController& screen, const char* name) {
    ui::Button* b = screen.buttonNamed(name);
    // On failure this leaves tap() alone; the caller carries on, and its next check of the label
    // fails.
    ASSERT_TRUE(b) << name;
    b->sendActionsForControlEvents(ui::kControlEventTouchUpInside);
  }
};

TEST_F(RecordTestScreenTest, LaysOutTheStatusLineAndOneButtonPerAction) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), "录音测试");
  EXPECT_EQ(screen->statusLabel()->text(), "录音测试");
  const double width = ui::Screen::bounds().size.width;
  EXPECT_EQ(screen->statusLabel()->frame(), ui::Rect(10, 0, width - 20, 30));
  std::vector<std::string> names;
  for (const auto& m : screen->functionButtons()) names.push_back(m.functionName());
  EXPECT_EQ(names, (std::vector<std::string>{"startRecord", "stopRecord", "playVoice", "pauseVoice", "stopVoice",
                                             "uploadVoice"}));
  for (std::size_t i = 0; i < names.size(); ++i) {
    ui::Button* b = screen->buttonNamed(names[i]);
    ASSERT_TRUE(b);
    // One row every 65 points from 50: the first button is at y = 50, the sixth at 50 + 65 * 5 =
    // 375, and with a height of 45 it ends at 420. That is also the content height checked below,
    // 30 + 65 * 6, so the last button can be scrolled fully into view.
    EXPECT_EQ(b->frame(), ui::Rect(10, 50 + 65.0 * static_cast<double>(i), width - 20, 45)) << names[i];
    EXPECT_EQ(b->currentTitleColor(), ui::Color::whiteColor());
  }
  EXPECT_EQ(screen->scrollView()->contentSize().height, 30 + 65 * 6);
  EXPECT_EQ(util_->delegate(), screen);
}

TEST_F(RecordTestScreenTest, ButtonsDriveRecordUtilAndTheLineFollowsIt) {
  auto screen = open();
  ASSERT_TRUE(screen);
  tap(*screen, "startRecord");
  VirtualTime::settle();
  EXPECT_EQ(screen->statusLabel()->text(), "开始录音...");
  // The counter ticks at 0.5 s and 1.5 s, so the line shows 2 here.
  VirtualTime::advance(1.5);
  EXPECT_EQ(screen->statusLabel()->text(), "录音持续时间:2");
  tap(*screen, "stopRecord");
  EXPECT_EQ(screen->statusLabel()->text(), "停止录音");
  // The encoder must be done with the clip before it is played.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return util_->recordQueue().operationCount() == 0; }, 5));
  tap(*screen, "playVoice");
  EXPECT_EQ(screen->statusLabel()->text(), "播放录音...");
  tap(*screen, "pauseVoice");
  EXPECT_EQ(screen->statusLabel()->text(), "暂停播放录音");
  tap(*screen, "stopVoice");
  EXPECT_EQ(screen->statusLabel()->text(), "停止播放录音");
  // The line takes any text handed to it, not just the texts of the recording states.
  screen->dspStatus("任意");
  EXPECT_EQ(screen->statusLabel()->text(), "任意");
}

TEST_F(RecordTestScreenTest, RecordingScreenMatchesItsGolden) {
  // Text drawn with other fonts would change the pixels that are compared.
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  platform::DeviceProfile profile = platform::DeviceProfile::iPhone6();
  profile.scale = 1;  // a small golden; the layout is in points
  platform::ScopedDeviceProfile device(profile);
  // Made after the profile is in force, because the screen bounds come from it; the window from
  // SetUp keeps its 320 by 568.
  window_ = std::make_shared<ui::Window>(ui::Screen::bounds());
  window_->makeKeyAndVisible();
  window_->setRootViewController(nav_);
  auto screen = open();
  ASSERT_TRUE(screen);
  tap(*screen, "startRecord");
  VirtualTime::advance(1.5);
  // Checked before the picture, so a wrong counter is reported as text and not as a difference in
  // pixels.
  ASSERT_EQ(screen->statusLabel()->text(), "录音持续时间:2");
  const ui::GoldenResult r =
      ui::checkGolden(screen->view()->snapshot(), "message/voice/tests/goldens/record-test-recording.png");
  EXPECT_TRUE(r.passed) << r.message;
}

TEST_F(RecordTestScreenTest, LeavingStopsTheRecordingAndLetsGoOfRecordUtil) {
  auto screen = open();
  ASSERT_TRUE(screen);
  tap(*screen, "startRecord");
  VirtualTime::advance(0.6);
  ASSERT_TRUE(util_->isRecording());
  nav_->popViewController(false);
  // Popping drops the navigation controller's hold on the screen, and this drops the test's. No
  // stopRecord is tapped: leaving the screen has to end the recording by itself.
  screen.reset();
  // The encoder still has the rest of the clip to finish after the stop, so its queue is awaited
  // before the state is checked.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return util_->recordQueue().operationCount() == 0; }, 5));
  EXPECT_FALSE(util_->isRecording());
  EXPECT_FALSE(util_->delegate());
  EXPECT_FALSE(VoiceConverter::recordStatus());
}

}  // namespace
}  // namespace message
