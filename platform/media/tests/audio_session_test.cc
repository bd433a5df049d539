/*
 * Exercises the shared AudioSession and ProximitySensor, which stand in for device state that a
 * test can script: failures, plugged outputs, permission answers and sensor changes. Because both
 * are shared objects, a test sets up the state it needs and undoes its observers before its locals
 * go away. Route and proximity notices are posted to the main loop and seen after settle(),
 * whereas permission answers come on another thread. The call logs record requests whether or not
 * they took effect.
 */
#include "platform/media/audio_session.h"

#include <atomic>
#include <optional>

#include "platform/media/tests/audio_test_support.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/thread.h"

namespace platform::media {
namespace {

using Op = AudioSession::Operation;

class AudioSessionTest : public AudioTest {
 protected:
  // The same object for all tests here, so state set through it outlives the test body.
  AudioSession& session = AudioSession::shared();
};

TEST_F(AudioSessionTest, InjectedFailuresComeBackAndLeaveTheStateAlone) {
  const Status failure = Status::error(Status::Code::IoError, "busy");
  session.setFailure(Op::SetCategory, failure);
  session.setFailure(Op::SetActive, failure);
  session.setFailure(Op::OverrideOutput, failure);
  EXPECT_EQ(session.setCategory(AudioSessionCategory::PlayAndRecord).code(), Status::Code::IoError);
  EXPECT_EQ(session.setActive(true).code(), Status::Code::IoError);
  EXPECT_EQ(session.overrideOutputAudioPort(AudioPortOverride::Speaker).code(), Status::Code::IoError);
  // The refused calls must leave the starting values in place: Ambient, inactive and no override.
  EXPECT_EQ(session.category(), AudioSessionCategory::Ambient);
  EXPECT_FALSE(session.isActive());
  EXPECT_EQ(session.outputOverride(), AudioPortOverride::None);

  // Passing an empty value clears the failure for that one operation. The override's failure is
  // left in place, as it is not called again.
  session.setFailure(Op::SetCategory, std::nullopt);
  session.setFailure(Op::SetActive, std::nullopt);
  EXPECT_TRUE(session.setCategory(AudioSessionCategory::PlayAndRecord).isOk());
  EXPECT_TRUE(session.setActive(true).isOk());
  // Five entries for three refused and two accepted calls: the log is about what was asked, not
  // what succeeded.
  EXPECT_EQ(session.callSummary(),
            (std::vector<std::string>{"setCategory(AVAudioSessionCategoryPlayAndRecord)", "setActive(YES)",
                                      "overrideOutputAudioPort(Speaker)",
                                      "setCategory(AVAudioSessionCategoryPlayAndRecord)", "setActive(YES)"}));
}

TEST_F(AudioSessionTest, OutputRouteFollowsCategoryOverrideAndPluggedDevices) {
  struct Case {
    AudioSessionCategory category;
    AudioPortOverride port;
    const char* external;
    const char* expected;
  };
  // A plugged device wins over both category and speaker override. Without one, Playback uses the
  // speaker, and the two recording categories use the receiver unless the override moves
  // PlayAndRecord to the speaker.
  const Case cases[] = {
      {AudioSessionCategory::Playback, AudioPortOverride::None, "", kAudioPortSpeaker},
      {AudioSessionCategory::PlayAndRecord, AudioPortOverride::None, "", kAudioPortReceiver},
      {AudioSessionCategory::PlayAndRecord, AudioPortOverride::Speaker, "", kAudioPortSpeaker},
      {AudioSessionCategory::Record, AudioPortOverride::None, "", kAudioPortReceiver},
      {AudioSessionCategory::PlayAndRecord, AudioPortOverride::Speaker, kAudioPortHeadphones, kAudioPortHeadphones},
      {AudioSessionCategory::Playback, AudioPortOverride::None, kAudioPortHeadset, kAudioPortHeadset},
  };
  for (const Case& c : cases) {
    // All three settings are made again for each case, with an empty name for nothing plugged in,
    // so no value carries over from the case before.
    ASSERT_TRUE(session.setCategory(c.category).isOk());
    ASSERT_TRUE(session.overrideOutputAudioPort(c.port).isOk());
    session.setExternalOutput(c.external);
    EXPECT_EQ(session.currentOutputs(), std::vector<std::string>{c.expected}) << audioSessionCategoryName(c.category);
  }
  EXPECT_TRUE(session.isInputAvailable());
  session.setInputAvailable(false);
  EXPECT_FALSE(session.isInputAvailable());
}

// The answer arrives on another thread while the test reads, hence the atomics. onMain starts as
// true so that the later check for false fails if the handler never ran.
struct PermissionAnswerSeen {
  std::atomic<int> count{0};
  std::atomic<bool> granted{false};
  std::atomic<bool> onMain{true};
};

TEST_F(AudioSessionTest, AnUndeterminedPermissionIsAnsweredLaterOnAnotherThread) {
  struct Case {
    AudioSession::PermissionAnswer answer;
    RecordPermission after;
  };
  const Case cases[] = {{AudioSession::PermissionAnswer::Grant, RecordPermission::Granted},
                        {AudioSession::PermissionAnswer::Deny, RecordPermission::Denied}};
  for (const Case& c : cases) {
    // The first case ends with the permission Granted. Without the reset the second would get that
    // known answer at once instead of the scripted one.
    session.resetForTesting();
    session.scriptPermissionAnswer(c.answer, 3.0);
    PermissionAnswerSeen seen;
    session.requestRecordPermission([&seen](bool granted) {
      seen.granted = granted;
      seen.onMain = isMainThread();
      // The count goes up last, so a reader who sees 1 also sees the two values written before it.
      ++seen.count;
    });
    EXPECT_EQ(seen.count, 0);  // not inside the call
    // The answer is due at 3.0 s: nothing at 2.9 s, one answer at 3.1 s. Until then the permission
    // itself also stays Undetermined.
    VirtualTime::advance(2.9);
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(session.recordPermission(), RecordPermission::Undetermined);
    VirtualTime::advance(0.2);
    EXPECT_EQ(seen.count, 1);
    EXPECT_FALSE(seen.onMain);
    EXPECT_EQ(seen.granted, c.answer == AudioSession::PermissionAnswer::Grant);
    EXPECT_EQ(session.recordPermission(), c.after);

    // Once known, the answer is the known state, from a worker.
    PermissionAnswerSeen again;
    session.requestRecordPermission([&again](bool granted) {
      again.granted = granted;
      again.onMain = isMainThread();
      ++again.count;
    });
    // settle() is enough, without the scripted three seconds, because the answer is already known.
    // It is still handed over on another thread.
    VirtualTime::settle();
    EXPECT_EQ(again.count, 1);
    EXPECT_FALSE(again.onMain);
    EXPECT_EQ(again.granted, c.answer == AudioSession::PermissionAnswer::Grant);
  }
}

TEST_F(AudioSessionTest, APermissionScriptedNeverToAnswerLeavesTheCallerWaiting) {
  session.scriptPermissionAnswer(AudioSession::PermissionAnswer::Never);
  std::atomic<int> answers{0};
  session.requestRecordPermission([&answers](bool) { ++answers; });
  // An hour passes with neither an answer nor a timeout, so a caller has to cope with a handler
  // that does not run.
  VirtualTime::advance(3600);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(session.recordPermission(), RecordPermission::Undetermined);
}

TEST_F(AudioSessionTest, ATestRaisedRouteChangeReachesObserversOnMain) {
  NotificationRecorder recorder;
  // Empty means the observer was never called, which a plain bool could not tell apart from a call
  // off the main thread.
  std::optional<bool> onMain;
  NotificationCenter::defaultCenter().addObserver(this, AVAudioSessionRouteChangeNotification, Value(),
                                                  [&onMain](const Notification&) { onMain = isMainThread(); });
  session.setExternalOutput("");
  session.raiseRouteChange(kAudioRouteChangeReasonOldDeviceUnavailable);
  EXPECT_EQ(recorder.count(AVAudioSessionRouteChangeNotification), 0u);
  VirtualTime::settle();
  // The observer holds a reference to a local variable, so it is removed before the test returns.
  // this is the key it was added under.
  NotificationCenter::defaultCenter().removeObserver(this);
  const auto posts = recorder.named(AVAudioSessionRouteChangeNotification);
  ASSERT_EQ(posts.size(), 1u);
  // The reason passed to raiseRouteChange travels in the notice's user info, where
  // OldDeviceUnavailable has the value 2.
  EXPECT_EQ(posts[0].userInfo.intForKey(AVAudioSessionRouteChangeReasonKey), 2);
  EXPECT_EQ(onMain, true);
}

TEST_F(AudioSessionTest, ProximityNoticesFlowOnlyWhileMonitoringOnASupportingDevice) {
  ProximitySensor& sensor = ProximitySensor::shared();
  NotificationRecorder recorder;
  std::vector<bool> statesSeen;
  std::vector<bool> onMain;
  NotificationCenter::defaultCenter().addObserver(this, UIDeviceProximityStateDidChangeNotification, Value(),
                                                  [&](const Notification&) {
                                                    // The handler reads the sensor's state at delivery,
                                                    // not a value carried by the notice. Two changes
                                                    // raised without a settle() between them could both
                                                    // be seen as the last state.
                                                    statesSeen.push_back(sensor.proximityState());
                                                    onMain.push_back(isMainThread());
                                                  });
  // While monitoring is off, the change is dropped and not remembered: the same raise(true)
  // further down still counts as a change.
  sensor.raise(true);  // not monitoring
  VirtualTime::settle();
  EXPECT_TRUE(statesSeen.empty());

  sensor.setMonitoringEnabled(true);
  EXPECT_TRUE(sensor.isMonitoringEnabled());
  sensor.raise(true);
  EXPECT_TRUE(statesSeen.empty());  // on the main loop, later
  VirtualTime::settle();
  // The sensor is already at true, so this adds no notice, and the list ends up as true, false
  // instead of having true twice.
  sensor.raise(true);  // no change
  sensor.raise(false);
  VirtualTime::settle();
  EXPECT_EQ(statesSeen, (std::vector<bool>{true, false}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true}));

  sensor.setMonitoringEnabled(false);
  sensor.setSupported(false);
  // On a device without the sensor the request has no effect and reports nothing, so
  // isMonitoringEnabled() has to be read back to find out.
  sensor.setMonitoringEnabled(true);
  EXPECT_FALSE(sensor.isMonitoringEnabled());
  sensor.raise(true);
  VirtualTime::settle();
  NotificationCenter::defaultCenter().removeObserver(this);
  // Still the two notices from before: the raise on the unsupported device posted none.
  EXPECT_EQ(recorder.count(UIDeviceProximityStateDidChangeNotification), 2u);
  // The last entry is the request that had no effect; raise() and setSupported() leave no entry.
  EXPECT_EQ(sensor.callSummary(),
            (std::vector<std::string>{"setProximityMonitoringEnabled(YES)", "setProximityMonitoringEnabled(NO)",
                                      "setProximityMonitoringEnabled(YES)"}));
}

}  // namespace
}  // namespace platform::media
